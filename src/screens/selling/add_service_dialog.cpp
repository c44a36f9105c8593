#include "screens/selling/add_service_dialog.h"

#include "l10n/s.h"
#include "models/service_price.h"
#include "screens/selling/modern_keypad.h"
#include "services/helpers/document_support.h"
#include "utils/amount_limit.h"
#include "utils/double_actions.h"
#include "utils/log_categories.h"
#include "utils/plain_text.h"
#include "widgets/change_quantity.h"
#include "widgets/currency_symbol.h"
#include "widgets/dialog_scroll_area.h"
#include "widgets/entry_refusal.h"
#include "widgets/glyphs.h"
#include "widgets/number_entry.h"
#include "widgets/sell_dialog_parts.h"
#include "widgets/theme.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

using Theme::Swatch;

namespace {
QString serviceFieldCss()
{
    // The focused field's wider border comes out of its padding and height: focusing a
    // field changes no size (the card keeps the height it opened with).
    return QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 10px; padding: 0 10px; font-size: 16px;"
                          " min-height: 42px; } QLineEdit:focus { border: 2px solid %2; padding: 0 9px; min-height: 40px; }")
        .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 400)), Theme::cssColor(Theme::main(Swatch::Indigo)));
}
std::optional<double> serviceNumber(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}
// A name typed or pasted keeps no control characters; the cursor stays among the rest.
void keepPlain(QLineEdit *field)
{
    QObject::connect(field, &QLineEdit::textEdited, field, [field](const QString &text) {
        if (!PlainText::hasControl(text))
            return;
        const int cursor = PlainText::keptBefore(text, field->cursorPosition());
        field->setText(PlainText::clean(text));
        field->setCursorPosition(cursor);
    });
}
} // namespace

bool AddServiceDialog::withinLimit(double price, double quantity)
{
    return AmountLimit::lineWithin(price, quantity);
}

bool AddServiceDialog::isOptionalService(const Item &service)
{
    return service.name == QStringLiteral("إختياري") && service.nameEn == QStringLiteral("Optional");
}

AddServiceDialog::AddServiceDialog(const Item &service, QWidget *parent, const std::optional<Category> &category)
    : OverlayDialog(parent)
    , m_service(service)
    , m_category(category)
    , m_isOptionalService(isOptionalService(service))
    , m_title(new QLabel)
    , m_subtitle(new QLabel)
    , m_serviceName(new QLabel)
    , m_categoryName(new QLabel)
    , m_badge(new QLabel)
    , m_nameLabel(new QLabel)
    , m_name(new QLineEdit)
    , m_priceLabel(new QLabel)
    , m_price(new QLineEdit)
    , m_qtyLabel(new QLabel)
    , m_qty(new QLineEdit)
    , m_limitNote(new QLabel)
    , m_minus(new QPushButton(QStringLiteral("−")))
    , m_plus(new QPushButton(QStringLiteral("+")))
    , m_summaryTitle(new QLabel)
    , m_unitPriceLabel(new QLabel)
    , m_unitPrice(new QLabel)
    , m_summaryQtyLabel(new QLabel)
    , m_summaryQty(new QLabel)
    , m_subtotalLabel(new QLabel)
    , m_subtotal(new QLabel)
    , m_taxLabel(new QLabel)
    , m_tax(new QLabel)
    , m_totalLabel(new QLabel)
    , m_total(new QLabel)
    , m_cancel(new QPushButton)
    , m_add(new QPushButton)
    , m_keypad(new ModernKeypad)
    , m_keypadHide(new QTimer(this))
{
    setObjectName(QStringLiteral("addServiceDialog"));
    setCardWidthRange(360, 550);
    setOpeningAnimation(300, QEasingCurve::InOutCubic, 0.8, 300, QEasingCurve::OutBack);
    card()->setStyleSheet(QStringLiteral("QFrame#dialogCard { background: white; border-radius: 16px; }"));
    const QColor indigo = Theme::main(Swatch::Indigo);

    auto *icon = new QLabel;
    icon->setPixmap(Glyphs::pixmap(Glyph::Receipt, Qt::white, 26));
    auto *close = new QPushButton;
    QFrame *header = SellDialogParts::header(QStringLiteral("serviceHeader"), indigo, icon, m_title, m_subtitle, close);
    connect(close, &QPushButton::clicked, this, [this] { done(NoValue); });

    // The service card.
    auto *serviceCard = new QFrame;
    serviceCard->setObjectName(QStringLiteral("serviceCard"));
    serviceCard->setStyleSheet(QStringLiteral("QFrame#serviceCard { background: %1; border-radius: 12px; }")
                                   .arg(Theme::cssColor(Theme::shade(Swatch::Indigo, 50))));
    auto *serviceIcon = new QLabel;
    serviceIcon->setPixmap(Glyphs::pixmap(Glyph::Receipt, indigo, 28));
    m_serviceName->setObjectName(QStringLiteral("serviceName"));
    m_serviceName->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700; background: transparent;"));
    m_categoryName->setStyleSheet(QStringLiteral("font-size: 12px; color: %1; background: transparent;")
                                      .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 600))));
    m_badge->setObjectName(QStringLiteral("customizableBadge"));
    m_badge->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 8px; padding: 2px 8px; font-size: 11px;"
                                          " font-weight: 600;")
                               .arg(Theme::cssColor(Theme::main(Swatch::Orange))));
    m_badge->setVisible(m_isOptionalService);
    m_categoryName->setObjectName(QStringLiteral("serviceCategory"));

    // Fields.
    m_name->setObjectName(QStringLiteral("nameField"));
    m_price->setObjectName(QStringLiteral("priceField"));
    m_qty->setObjectName(QStringLiteral("quantityField"));
    for (QLineEdit *f : {m_name, m_price, m_qty})
        f->setStyleSheet(serviceFieldCss());
    m_price->setPlaceholderText(QStringLiteral("0.00"));
    m_price->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_qty->setText(QStringLiteral("1"));
    m_qty->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Two decimals each, typed or pasted as every figure field takes them; what they do
    // not take is told on the summary's title line.
    m_priceEntry = NumberEntry::install(m_price, 2);
    NumberEntry *qtyEntry = NumberEntry::install(m_qty, 2);
    m_priceRefusal = new RefusalNote(m_price);
    m_qtyRefusal = new RefusalNote(m_qty);
    for (auto [entry, note] : {std::pair{m_priceEntry, m_priceRefusal}, std::pair{qtyEntry, m_qtyRefusal}}) {
        entry->setTellsRefusals(false);
        connect(entry, &NumberEntry::refused, note, &RefusalNote::hold);
        connect(note, &RefusalNote::changed, this, &AddServiceDialog::showNotes);
        // Keys typed after a refused one make no number: nothing is added until it is cleared back.
        connect(entry, &NumberEntry::heldChanged, this, [this] {
            showNotes();
            refresh();
        });
    }
    if (!m_isOptionalService)
        m_name->setText(service.name);

    // The card: one line of the name, its category and the badge; the open service's name
    // is typed in the card itself, under its caption and category, so that the entry
    // keeps the room of the others.
    auto *serviceRow = new QHBoxLayout(serviceCard);
    serviceRow->setContentsMargins(12, 8, 12, 8);
    serviceRow->setSpacing(10);
    serviceRow->addWidget(serviceIcon);
    if (m_isOptionalService) {
        m_serviceName->hide();
        m_nameLabel->setStyleSheet(QStringLiteral("font-weight: 600; background: transparent;"));
        auto *caption = new QHBoxLayout;
        caption->setSpacing(10);
        caption->addWidget(m_nameLabel);
        caption->addWidget(m_categoryName, 1);
        caption->addWidget(m_badge);
        auto *column = new QVBoxLayout;
        column->setSpacing(4);
        column->addLayout(caption);
        column->addWidget(m_name);
        serviceRow->addLayout(column, 1);
    } else {
        serviceRow->addWidget(m_serviceName);
        serviceRow->addWidget(m_categoryName, 1);
        serviceRow->addWidget(m_badge);
        m_nameLabel->setParent(serviceCard);
        m_nameLabel->hide();
        m_name->setParent(serviceCard);
        m_name->hide();
    }

    auto *symbol = new QLabel;
    symbol->setPixmap(CurrencySymbol::pixmap(16, Theme::shade(Swatch::Grey, 700)));
    auto *priceRow = new QHBoxLayout;
    priceRow->addWidget(m_price, 1);
    priceRow->addWidget(symbol);
    auto *priceBox = new QVBoxLayout;
    priceBox->addWidget(m_priceLabel);
    priceBox->addLayout(priceRow);
    for (QPushButton *b : {m_minus, m_plus}) {
        b->setFixedSize(36, 42);
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 8px; background: white; font-size: 18px; }"
                                        "QPushButton:disabled { color: %1; }")
                             .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 400))));
    }
    m_minus->setObjectName(QStringLiteral("minusButton"));
    m_plus->setObjectName(QStringLiteral("plusButton"));
    auto *qtyRow = new QHBoxLayout;
    qtyRow->setSpacing(4);
    qtyRow->addWidget(m_minus);
    qtyRow->addWidget(m_qty, 1);
    qtyRow->addWidget(m_plus);
    auto *qtyBox = new QVBoxLayout;
    qtyBox->addWidget(m_qtyLabel);
    qtyBox->addLayout(qtyRow);
    auto *fieldsRow = new QHBoxLayout;
    fieldsRow->addLayout(priceBox, 2);
    fieldsRow->addLayout(qtyBox, 1);
    m_limitNote->setObjectName(QStringLiteral("limitNote"));
    m_limitNote->setStyleSheet(QStringLiteral("font-size: 12px; font-weight: 600; color: %1; background: transparent;")
                                   .arg(Theme::cssColor(Theme::shade(Swatch::Red, 700))));
    m_limitNote->hide();
    // What a field did not take, told in the same place while no refusal of the limit is.
    m_entryNote = new QLabel;
    m_entryNote->setObjectName(QStringLiteral("entryNote"));
    m_entryNote->setStyleSheet(m_limitNote->styleSheet());
    m_entryNote->hide();

    // Summary.
    auto *summary = new QFrame;
    summary->setObjectName(QStringLiteral("serviceSummary"));
    summary->setStyleSheet(QStringLiteral("QFrame#serviceSummary { background: %1; border-radius: 12px; }")
                               .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 100))));
    m_unitPrice->setObjectName(QStringLiteral("summaryUnitPrice"));
    m_summaryQty->setObjectName(QStringLiteral("summaryQuantity"));
    m_subtotal->setObjectName(QStringLiteral("summarySubtotal"));
    m_tax->setObjectName(QStringLiteral("summaryTax"));
    m_total->setObjectName(QStringLiteral("summaryTotal"));
    m_summaryTitle->setStyleSheet(QStringLiteral("font-weight: 700; background: transparent;"));
    m_total->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 700; background: transparent;"));
    m_totalLabel->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 700; background: transparent;"));
    // Two figures a row, so that the whole summary, Total included, shows above the
    // buttons and the keypad on a screen 768 pixels high.
    auto *grid = new QGridLayout(summary);
    grid->setContentsMargins(12, 8, 12, 8);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(4);
    grid->setColumnMinimumWidth(2, 16);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
    // A refusal of the price or the quantity takes the title's line while it shows: it
    // reads right under the fields and takes no room from the figures.
    grid->addWidget(m_summaryTitle, 0, 0, 1, 5);
    grid->addWidget(m_limitNote, 0, 0, 1, 5);
    grid->addWidget(m_entryNote, 0, 0, 1, 5);
    const QList<QPair<QLabel *, QLabel *>> pairs = {{m_unitPriceLabel, m_unitPrice}, {m_summaryQtyLabel, m_summaryQty},
                                                    {m_subtotalLabel, m_subtotal}, {m_taxLabel, m_tax}};
    for (int i = 0; i < pairs.size(); ++i) {
        const int row = 1 + i / 2;
        const int column = i % 2 == 0 ? 0 : 3;
        grid->addWidget(pairs[i].first, row, column);
        grid->addWidget(pairs[i].second, row, column + 1, Qt::AlignTrailing);
    }
    grid->addWidget(m_totalLabel, 3, 0, 1, 3);
    grid->addWidget(m_total, 3, 3, 1, 2, Qt::AlignTrailing);

    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_add->setObjectName(QStringLiteral("addButton"));
    SellDialogParts::styleOutlined(m_cancel, indigo);
    SellDialogParts::styleFilled(m_add, indigo);
    m_cancel->setIcon(Glyphs::icon(Glyph::Close, indigo, 16));
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(NoValue); });
    connect(m_add, &QPushButton::clicked, this, &AddServiceDialog::addService);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_cancel, 1);
    buttons->addWidget(m_add, 1);

    // The keypad keeps its room while it is hidden, so that the card's size and the buttons
    // above it stay put as the price field takes and leaves the focus.
    m_keypad->setObjectName(QStringLiteral("serviceKeypad"));
    QSizePolicy keypadPolicy = m_keypad->sizePolicy();
    keypadPolicy.setRetainSizeWhenHidden(true);
    m_keypad->setSizePolicy(keypadPolicy);
    m_keypad->hide();

    // The entry scrolls when a short window cannot hold it above the buttons and the keypad.
    auto *entry = new QWidget;
    entry->setObjectName(QStringLiteral("serviceEntry"));
    auto *entryLayout = new QVBoxLayout(entry);
    entryLayout->setContentsMargins(20, 12, 20, 0);
    entryLayout->setSpacing(10);
    entryLayout->addWidget(serviceCard);
    entryLayout->addLayout(fieldsRow);
    entryLayout->addWidget(summary);
    entryLayout->addStretch(1);
    auto *controls = new QVBoxLayout;
    controls->setContentsMargins(20, 10, 20, 16);
    controls->setSpacing(10);
    controls->addLayout(buttons);
    controls->addWidget(m_keypad);
    auto *layout = new QVBoxLayout(card());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    m_entryScroll = new DialogScrollArea(entry);
    layout->addWidget(m_entryScroll, 1);
    layout->addLayout(controls);

    // Every change, typed or written by the keypad, is bounded.
    connect(m_price, &QLineEdit::textChanged, this, &AddServiceDialog::onPriceChanged);
    connect(m_price, &QLineEdit::returnPressed, this, [this] {
        m_price->clearFocus();
        addService();
    });
    connect(m_name, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(m_name, &QLineEdit::returnPressed, this, [this] { m_price->setFocus(); });
    connect(m_qty, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (NumberEntry::holds(m_qty))
            return;
        QString f = text;
        const auto v = serviceNumber(f);
        const bool refused = v && *v > 0 && !withinLimit(readPrice().value_or(0.0), *v);
        if (refused)
            f = ChangeQuantity::initialText(m_quantity);
        if (f != text)
            m_qty->setText(f);
        if (v && *v > 0 && !refused)
            m_quantity = *v;
        setLimitShown(refused);
        refresh();
    });
    keepPlain(m_name);
    connect(m_minus, &QPushButton::clicked, this, &AddServiceDialog::decreaseQuantity);
    connect(m_plus, &QPushButton::clicked, this, &AddServiceDialog::increaseQuantity);
    connect(m_keypad, &ModernKeypad::numberPressed, this, &AddServiceDialog::onKeypadNumber);
    connect(m_keypad, &ModernKeypad::decimalPressed, this, &AddServiceDialog::onKeypadDecimal);
    connect(m_keypad, &ModernKeypad::clearPressed, this, &AddServiceDialog::onKeypadClear);
    connect(m_keypad, &ModernKeypad::backspacePressed, this, &AddServiceDialog::onKeypadBackspace);
    connect(m_keypad, &ModernKeypad::enterPressed, this, &AddServiceDialog::onKeypadEnter);
    m_price->installEventFilter(this);
    m_keypadHide->setSingleShot(true);
    m_keypadHide->setInterval(2000);
    connect(m_keypadHide, &QTimer::timeout, this, [this] {
        if (!m_price->hasFocus())
            setKeypadShown(false);
    });
    if (!m_isOptionalService)
        QTimer::singleShot(0, m_price, [this] { m_price->setFocus(); });
    retranslate();
}

void AddServiceDialog::onPriceChanged()
{
    if (m_revertingPrice)
        return;
    const QString text = m_price->text();
    const auto price = serviceNumber(text);
    if (price && !withinLimit(*price, m_quantity)) {
        // Not taken: the field goes back to the last price it took and says why.
        m_revertingPrice = true;
        m_price->setText(m_priceText);
        m_revertingPrice = false;
        setLimitShown(true);
    } else {
        m_priceText = text;
        setLimitShown(false);
    }
    refresh();
}

void AddServiceDialog::setLimitShown(bool shown)
{
    m_limitNote->setText(shown ? DocumentSupport::amountLimitText() : QString());
    m_limitNote->setVisible(shown);
    showNotes();
    m_add->setEnabled(canAddService());
}

void AddServiceDialog::showNotes()
{
    // One line: the refusal of the limit, else what a field did not take, else the title.
    const bool limit = !m_limitNote->isHidden();
    const bool held = NumberEntry::holds(m_price) || NumberEntry::holds(m_qty);
    const QString entry = held                                  ? EntryRefusal::clearToRetype()
                          : !m_priceRefusal->reason().isEmpty() ? m_priceRefusal->reason()
                                                                : m_qtyRefusal->reason();
    m_entryNote->setText(entry);
    m_entryNote->setVisible(!limit && !entry.isEmpty());
    m_summaryTitle->setVisible(!limit && entry.isEmpty());
}

QString AddServiceDialog::entryMessage() const
{
    return m_entryNote->isHidden() ? QString() : m_entryNote->text();
}

QString AddServiceDialog::limitMessage() const
{
    return m_limitNote->isHidden() ? QString() : m_limitNote->text();
}

void AddServiceDialog::showEvent(QShowEvent *event)
{
    // The entry's texts have their fonts now: the card opens as tall as they ask.
    if (m_entryScroll)
        m_entryScroll->updateGeometry();
    OverlayDialog::showEvent(event);
}

bool AddServiceDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_price) {
        if (event->type() == QEvent::FocusIn) {
            m_keypadHide->stop();
            setKeypadShown(true);
        } else if (event->type() == QEvent::FocusOut) {
            m_keypadHide->start();
        }
    }
    return OverlayDialog::eventFilter(watched, event);
}

void AddServiceDialog::setKeypadShown(bool shown)
{
    m_showKeypad = shown;
    m_keypad->setVisible(shown);
}

std::optional<double> AddServiceDialog::readPrice() const
{
    // Keys typed after a refused one are no price.
    if (NumberEntry::holds(m_price))
        return std::nullopt;
    return serviceNumber(m_price->text());
}

bool AddServiceDialog::canAddService() const
{
    // While the refusal of a price or a quantity shows, nothing is added: what the dialog
    // kept is not what was typed.
    if (!m_limitNote->isHidden() || NumberEntry::holds(m_qty))
        return false;
    const auto price = readPrice();
    return !m_price->text().trimmed().isEmpty() && price && *price > 0 && withinLimit(*price, m_quantity)
        && !m_name->text().trimmed().isEmpty();
}

void AddServiceDialog::addService()
{
    if (!canAddService() || isClosed())
        return;
    if (!m_service.id || !m_service.category) {
        qCWarning(lcSelling, "A service without an id or a category cannot be sold");
        return;
    }
    SellItem line;
    line.item = *m_service.id;
    line.category = *m_service.category;
    if (m_isOptionalService) {
        line.name = m_name->text().trimmed();
        line.nameEn = line.name;
    } else {
        line.name = m_service.name;
        line.nameEn = m_service.nameEn;
    }
    line.qty = m_quantity;
    line.setPriceWithTax(*readPrice(), m_service.taxPerc);
    line.discount = 0;
    Q_EMIT added(line);
    done(True);
}

void AddServiceDialog::increaseQuantity()
{
    if (!withinLimit(readPrice().value_or(0.0), m_quantity + 1)) {
        setLimitShown(true);
        return;
    }
    setLimitShown(false);
    m_quantity += 1;
    m_qty->setText(ChangeQuantity::initialText(m_quantity));
    refresh();
}

void AddServiceDialog::decreaseQuantity()
{
    if (!(m_quantity > 1))
        return;
    m_quantity -= 1;
    m_qty->setText(ChangeQuantity::initialText(m_quantity));
    refresh();
}

void AddServiceDialog::onKeypadNumber(const QString &digit)
{
    // As the field takes a key typed: a decimal too many is not taken, and says so.
    const QString text = m_price->text() + digit;
    if (const QString why = m_priceEntry->refusal(text); !why.isEmpty())
        m_priceRefusal->hold(why);
    else
        m_price->setText(text);
    m_price->setFocus();
}

void AddServiceDialog::onKeypadDecimal()
{
    if (m_price->text().contains(QLatin1Char('.')))
        return;
    m_price->setText(m_price->text() + QLatin1Char('.'));
    m_price->setFocus();
}

void AddServiceDialog::onKeypadClear()
{
    m_price->clear();
    m_price->setFocus();
}

void AddServiceDialog::onKeypadBackspace()
{
    if (m_price->text().isEmpty())
        return;
    m_price->setText(m_price->text().chopped(1));
    m_price->setFocus();
}

void AddServiceDialog::onKeypadEnter()
{
    m_price->clearFocus();
    m_keypadHide->stop();
    setKeypadShown(false);
}

void AddServiceDialog::refresh()
{
    const double p = readPrice().value_or(0.0);
    const ServicePrice figures = ServicePrice::of(p, m_service.taxPerc, m_quantity);
    m_unitPrice->setText(DoubleActions::formatCurrency(p));
    m_summaryQty->setText(ChangeQuantity::initialText(m_quantity));
    // A taxed service shows its subtotal and tax from the start (0.00 before a price), so
    // that the summary does not grow under the buttons as the price is typed.
    const bool taxed = m_service.taxPerc > 0;
    for (QLabel *l : {m_subtotalLabel, m_subtotal, m_taxLabel, m_tax})
        l->setVisible(taxed);
    m_subtotal->setText(DoubleActions::formatCurrency(figures.subtotal));
    m_tax->setText(DoubleActions::formatCurrency(figures.tax));
    m_total->setText(DoubleActions::formatCurrency(figures.total));
    m_minus->setEnabled(m_quantity > 1);
    m_add->setEnabled(canAddService());
    // What has been typed is not lost to a stray click beside the card.
    const bool typed = !m_price->text().isEmpty() || m_quantity != 1
        || (m_isOptionalService && !m_name->text().trimmed().isEmpty());
    setBarrierDismissible(!typed);
}

void AddServiceDialog::retranslate()
{
    m_title->setText(S::t("Add Service", "إضافة خدمة"));
    m_subtitle->setText(S::t("Configure service price and details", "تهيئة سعر الخدمة والتفاصيل"));
    m_serviceName->setText(m_service.displayName());
    // The category in the interface's language; without it, the name the service was saved with.
    const QString category = m_category ? m_category->displayName() : m_service.categoryName.value_or(QString());
    m_categoryName->setText(category);
    m_categoryName->setVisible(!category.isEmpty());
    if (!m_limitNote->isHidden())
        setLimitShown(true);
    // The texts set the entry's height: the card is laid out again for it (a scroll area
    // is not told when its page's size changes), so that the whole summary shows.
    if (m_entryScroll)
        m_entryScroll->updateGeometry();
    m_badge->setText(S::t("Customizable", "قابل للتخصيص"));
    m_nameLabel->setText(S::t("Service Name", "اسم الخدمة"));
    m_name->setPlaceholderText(S::t("Enter service name...", "أدخل اسم الخدمة..."));
    m_priceLabel->setText(S::t("Service Price", "سعر الخدمة"));
    m_qtyLabel->setText(S::t("Quantity", "كمية"));
    m_summaryTitle->setText(S::t("Order Summary", "ملخص الطلب"));
    m_unitPriceLabel->setText(S::t("Unit Price", "سعر الوحدة"));
    m_summaryQtyLabel->setText(S::t("Quantity", "كمية"));
    m_subtotalLabel->setText(S::t("Subtotal", "المجموع الفرعي"));
    m_taxLabel->setText(S::t("Tax", "الضريبة"));
    m_totalLabel->setText(S::t("Total", "الإجمالي"));
    m_cancel->setText(S::t("Cancel", "إلغاء"));
    m_add->setText(S::t("Add to Order", "إضافة إلى الطلب"));
    refresh();
}
