/*
 * Lets the user choose what of a purchase goes back to the supplier, previews the amounts and has
 * the return stored. Construction works out what is left of each bought line, builds the widgets
 * once, and ends in retranslate, which fills the texts and calls refresh. A click or a typed
 * quantity changes just the mode flag or one entry's quantity and then calls refresh, which
 * derives the visible state from those two. The preview and the storing both take their lines from
 * linesToReturn and their mode from returnsWholePurchase, so the figures shown belong to the
 * request that is sent.
 */
#include "screens/purchases/purchase_return_dialog.h"

#include "l10n/s.h"
#include "services/database_service.h"
#include "services/helpers/purchase_helper.h"
#include "services/save_failure.h"
#include "utils/double_actions.h"
#include "utils/fine_amount.h"
#include "utils/log_categories.h"
#include "widgets/button_spinner.h"
#include "widgets/currency_symbol.h"
#include "widgets/dialog_header.h"
#include "widgets/dialog_scroll_area.h"
#include "widgets/document_type_badge.h"
#include "widgets/glyphs.h"
#include "widgets/theme.h"

#include <QDebug>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using Theme::Swatch;

namespace {

const QColor kReturnAccent = Theme::shade(Swatch::Orange, 700);
// Has to stay below kReturnAccent, which it reads: namespace-level objects of one source file are
// initialised in the order of their definitions.
const TileLook kReturnTiles{Theme::shade(Swatch::Orange, 50), kReturnAccent, 10};

// Latin texts (names, numbers) in a right-to-left dialog still start at its leading side.
void alignReturnDialogLabel(QLabel *label)
{
    // AlignAbsolute stops Qt from mirroring the side again. Without it AlignRight in a
    // right-to-left label would be flipped to the left edge, undoing the choice made here.
    label->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter
                        | (S::layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
}

QString returnStepButtonCss()
{
    // The radius of 16 is half of the fixed 32 pixel size that buildList gives these buttons,
    // which makes them round. A change of one needs a change of the other.
    return QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 16px;"
                          " font-size: 18px; font-weight: 700; padding: 0px; }"
                          "QPushButton:disabled { background: %2; }")
        .arg(Theme::cssColor(kReturnAccent), Theme::cssColor(Theme::shade(Swatch::Grey, 300)));
}

QString returnOptionCardCss(bool selected)
{
    // The arguments fill background, border and text colour in that order. refresh calls this for
    // the two cards with opposite flags, so exactly one of them looks selected.
    return QStringLiteral("QPushButton { background: %1; border: 2px solid %2; border-radius: 12px; color: %3;"
                          " font-size: 15px; font-weight: 700; padding: 14px; }")
        .arg(Theme::cssColor(selected ? Theme::shade(Swatch::Orange, 50) : QColor(Qt::white)),
             Theme::cssColor(selected ? kReturnAccent : Theme::shade(Swatch::Grey, 300)),
             Theme::cssColor(selected ? kReturnAccent : Theme::shade(Swatch::Grey, 700)));
}

// The documents stored against the purchase; none when they cannot be read.
std::vector<Buy> earlierDocumentsOf(DatabaseService &service, const Buy &purchase)
{
    // A purchase without an id has no key to look documents up by, and dereferencing the empty
    // optional below would be undefined behaviour.
    if (!purchase.id)
        return {};
    // This runs inside the constructor's initialiser list, so an exception let through would abort
    // the construction of the dialog. It is logged instead, and the purchase then counts as having
    // no earlier documents.
    try {
        return service.rows().purchases().against(*purchase.id);
    } catch (const std::exception &error) {
        qCWarning(lcPurchases).noquote() << "Error reading earlier returns:" << error.what();
        return {};
    }
}

} // namespace

QString PurchaseReturnDialog::getTypeLabel(const QString &type)
{
    // The stored type is compared exactly, including case: "Dual" gets its own label, while "dual"
    // would fall through to the last line and read as cash.
    if (type == QLatin1String("E-Payment"))
        return S::t("Deposit", "دفع إلكتروني");
    if (type == QLatin1String("Return"))
        return S::t("Return", "مرتجع");
    if (type == QLatin1String("Dual"))
        return S::t("Dual", "مزدوج");
    if (type == QLatin1String("Delayed"))
        return S::t("Delayed", "مؤجل");
    return S::t("Cash", "نقدي");
}

// The order of the steps matters. The entries must exist before buildList, which makes one tile
// per entry, and every build method must have run before retranslate, which writes to the widgets
// they make without checking for null.
PurchaseReturnDialog::PurchaseReturnDialog(const Buy &purchase, DatabaseService &service,
                                           std::function<void()> onReturned, QWidget *parent)
    : AdjustmentDialog(parent, QStringLiteral("purchaseReturnDialog"), 520, kMaxWidth)
    , m_purchase(purchase)
    , m_service(service)
    , m_onReturned(std::move(onReturned))
    , m_remains(purchase, earlierDocumentsOf(service, purchase))
    , m_headerIcon(new QLabel)
    , m_title(new QLabel)
    , m_invoiceNo(new QLabel)
    , m_close(new QPushButton)
{
    card()->setMaximumHeight(kMaxHeight);
    setOpeningAnimation(500, QEasingCurve::InOutCubic, 0.7, 500, QEasingCurve::OutElastic);

    // One entry per bought line: what is left to return of it, bought less what
    // earlier returns of this purchase took, counted as the purchase helper counts them.
    for (size_t i = 0; i < m_remains.lines().size(); ++i) {
        Entry entry;
        // The same number indexes both m_remains.lines() and m_purchase.items further down, so the
        // two lists must keep the same order.
        entry.line = int(i);
        entry.most = FineAmount::quantity(m_remains.lines()[i].left());
        // The position, price and step button pointers are still null in the stored copy;
        // buildList fills them in.
        m_entries.push_back(entry);
    }

    m_title->setObjectName(QStringLiteral("headerTitle"));
    m_invoiceNo->setObjectName(QStringLiteral("invoiceNoText"));
    m_invoiceNo->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 220); font-size: 13px; background: transparent;"));
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; border-radius: 16px;"
                                          " background: rgba(255, 255, 255, 40); }"
                                          "QPushButton:hover { background: rgba(255, 255, 255, 80); }"));
    // The header places the title on its own in a row. The block below rearranges that row
    // afterwards, so it depends on the header's layout being horizontal and on the title being a
    // direct item of it.
    QFrame *header = DialogHeader::build(QStringLiteral("returnHeader"), Theme::shade(Swatch::Orange, 800),
                                         Theme::shade(Swatch::Orange, 500), m_headerIcon, m_title, m_close, 12);
    if (auto *row = qobject_cast<QHBoxLayout *>(header->layout())) {
        // The title and the invoice number stacked in the title's place.
        const int at = row->indexOf(m_title);
        // indexOf gives -1 when the title is not directly in this row; the header then stays as it
        // was built.
        if (at >= 0) {
            // The title has to leave the row before it joins the stack, because a widget may sit
            // in one layout at a time. It stays a child of the header meanwhile.
            row->removeWidget(m_title);
            auto *stack = new QVBoxLayout;
            stack->setSpacing(2);
            stack->addWidget(m_title);
            stack->addWidget(m_invoiceNo);
            // The index taken before the removal still marks the title's old place, since removing
            // an item shifts just the items after it. The stretch of 1 gives the two texts the
            // spare width of the row.
            row->insertLayout(at, stack, 1);
        }
    }

    auto *body = new QVBoxLayout;
    body->setContentsMargins(20, 16, 20, 18);
    body->setSpacing(12);
    body->addWidget(buildInfo());
    body->addWidget(buildOptions());
    body->addWidget(buildList());
    body->addWidget(buildSummary());
    body->addWidget(buildButtons());

    // The widgets above were made without a parent. Installing this layout on the card makes them
    // its descendants, so Qt deletes them together with it.
    auto *layout = new QVBoxLayout(card());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addLayout(body);

    connect(m_close, &QPushButton::clicked, this, [this] { done(NoValue); });
    // Comes last: until now the captions are empty, and the refresh at its end sets the first
    // state of the cards, buttons and amounts.
    retranslate();
}

QLabel *PurchaseReturnDialog::infoValue(const QString &objectName)
{
    auto *value = new QLabel;
    value->setObjectName(objectName);
    value->setStyleSheet(QStringLiteral("color: %1; font-size: 14px; font-weight: 700;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 900))));
    return value;
}

QWidget *PurchaseReturnDialog::buildInfo()
{
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("purchaseInfo"));
    box->setStyleSheet(QStringLiteral("QFrame#purchaseInfo { background: %1; border-radius: 10px; }")
                           .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 100))));
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(14, 10, 14, 10);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(8);
    // The order fixes the positions in m_infoLabels and m_infoValues: 0 supplier, 1 date, 2 total,
    // 3 payment method. The caption array in retranslate follows the same order and must be
    // changed with this one.
    const char *names[4] = {"supplierValue", "dateValue", "totalPriceValue", "paymentMethodValue"};
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel;
        label->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 700))));
        auto *pair = new QHBoxLayout;
        pair->setSpacing(4);
        pair->addWidget(label);
        // Null until one of the branches sets it; for the total, amountRow hands its label back
        // through this variable.
        QLabel *value = nullptr;
        if (i == 2) {
            // The purchase's total with the program's currency symbol after it.
            pair->addWidget(AdjustmentParts::amountRow(value, QString::fromLatin1(names[i]), Theme::shade(Swatch::Grey, 900), 14, true));
            pair->addStretch(1);
        } else {
            value = infoValue(QString::fromLatin1(names[i]));
            pair->addWidget(value, 1);
        }
        // Two pairs to a row: i = 2 gives row 1, column 0, and i = 3 gives row 1, column 1.
        grid->addLayout(pair, i / 2, i % 2);
        m_infoLabels.append(label);
        m_infoValues.append(value);
    }
    // These three values are set once, here. The payment method is missing because its text
    // depends on the language, so retranslate writes it.
    m_infoValues[0]->setText(m_purchase.supplierName);
    m_infoValues[1]->setText(m_purchase.createdAt.toString(QStringLiteral("yyyy-MM-dd")));
    m_infoValues[2]->setText(DoubleActions::formatCurrency(m_purchase.total));
    return box;
}

QWidget *PurchaseReturnDialog::buildOptions()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // Made without text or icon: retranslate gives the cards their words, and refresh their icons
    // and style, which depend on the chosen mode.
    m_fullCard = new QPushButton;
    m_fullCard->setObjectName(QStringLiteral("fullReturnCard"));
    m_partialCard = new QPushButton;
    m_partialCard->setObjectName(QStringLiteral("partialReturnCard"));
    for (QPushButton *card : {m_fullCard, m_partialCard}) {
        card->setCursor(Qt::PointingHandCursor);
        card->setMinimumHeight(64);
        card->setIconSize(QSize(24, 24));
        layout->addWidget(card, 1);
    }
    // Each card sets its own mode rather than toggling, so a second click on the selected card
    // changes nothing.
    connect(m_fullCard, &QPushButton::clicked, this, [this] { setFullReturn(true); });
    connect(m_partialCard, &QPushButton::clicked, this, [this] { setFullReturn(false); });
    return row;
}

QWidget *PurchaseReturnDialog::buildList()
{
    // The lines of a partial return, or in their place what a full return takes: both
    // in one place of one size, so that switching moves nothing else.
    m_listBox = new QStackedWidget;
    m_listBox->setObjectName(QStringLiteral("returnLines"));
    auto *linesPage = new QWidget;
    auto *layout = new QVBoxLayout(linesPage);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_listHeading = new QLabel;
    m_listHeading->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 700; color: %1;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 900))));
    layout->addWidget(m_listHeading);

    auto *tiles = new QWidget;
    // retranslate finds this widget by its name to move the margin beside the scroll bar, so the
    // two strings must stay equal.
    tiles->setObjectName(QStringLiteral("returnTiles"));
    auto *tilesLayout = new QVBoxLayout(tiles);
    // A start value for left-to-right reading; retranslate puts the 6 pixels on whichever side the
    // scroll bar is on.
    tilesLayout->setContentsMargins(0, 0, 6, 0);
    tilesLayout->setSpacing(8);
    for (size_t i = 0; i < m_entries.size(); ++i) {
        // A reference, because the widget pointers set below must land in the stored entry and not
        // in a copy.
        Entry &entry = m_entries[i];
        // The callbacks capture this number by value and look the entry up when they run, so they
        // hold no reference to the vector's elements.
        const int index = int(i);
        entry.frame = new QFrame;
        entry.frame->setObjectName(QStringLiteral("returnTile_%1").arg(i));
        // The user counts from 1 while the object names count from 0: the tile showing 1 holds
        // quantityField_0.
        entry.position = new QLabel(QString::number(i + 1));
        entry.position->setFixedSize(30, 30);
        entry.position->setAlignment(Qt::AlignCenter);
        entry.position->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 15px; font-weight: 700;")
                                          .arg(Theme::cssColor(kReturnAccent)));
        entry.name = new QLabel;
        entry.name->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: 700; background: transparent;"));
        entry.unitPrice = new QLabel;
        entry.unitPrice->setStyleSheet(QStringLiteral("font-size: 12px; color: %1; background: transparent;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 700))));
        // The unit and its price, then the currency symbol.
        entry.unitPrice->setObjectName(QStringLiteral("unitPriceText_%1").arg(i));
        auto *symbol = new QLabel;
        symbol->setObjectName(QStringLiteral("unitPriceSymbol_%1").arg(i));
        symbol->setPixmap(CurrencySymbol::pixmap(12, Theme::shade(Swatch::Grey, 700)));
        symbol->setStyleSheet(QStringLiteral("background: transparent;"));
        entry.limit = new QLabel;
        entry.limit->setObjectName(QStringLiteral("availableLabel_%1").arg(i));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(entry.name);
        texts->addLayout(AdjustmentParts::leadingRow({entry.unitPrice, symbol}, 4));
        texts->addWidget(entry.limit);

        entry.minus = new QPushButton(QStringLiteral("−"));
        entry.minus->setObjectName(QStringLiteral("minusButton_%1").arg(i));
        entry.plus = new QPushButton(QStringLiteral("+"));
        entry.plus->setObjectName(QStringLiteral("plusButton_%1").arg(i));
        for (QPushButton *b : {entry.minus, entry.plus}) {
            b->setFixedSize(32, 32);
            b->setCursor(Qt::PointingHandCursor);
            b->setStyleSheet(returnStepButtonCss());
        }
        // entry.field can be used only after this call. The first callback takes the text as it is
        // typed, the second supplies the text of the stored quantity.
        tileField(entry, QStringLiteral("quantityField_%1").arg(i), [this, index](const QString &text) { enterQuantity(index, text); },
                  [this, index] { return m_entries[size_t(index)].shown(); });
        entry.field->setPlaceholderText(QStringLiteral("0"));
        entry.field->setAlignment(Qt::AlignCenter);
        entry.field->setFixedWidth(90);
        entry.field->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 8px; padding: 4px; font-weight: 700; }")
                                       .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 400))));
        // The steps are whole units even when the quantity is a fraction, and updateQuantity
        // clamps the result: 0.5 less 1 would be -0.5 and becomes 0. With 3 left, 2.5 plus 1 would
        // be 3.5 and becomes 3.
        connect(entry.minus, &QPushButton::clicked, this, [this, index] { updateQuantity(index, m_entries[size_t(index)].qty - 1); });
        connect(entry.plus, &QPushButton::clicked, this, [this, index] { updateQuantity(index, m_entries[size_t(index)].qty + 1); });

        auto *tileLayout = new QHBoxLayout(entry.frame);
        tileLayout->setContentsMargins(12, 8, 12, 8);
        tileLayout->setSpacing(10);
        tileLayout->addWidget(entry.position);
        tileLayout->addLayout(texts, 1);
        tileLayout->addWidget(entry.minus);
        tileLayout->addWidget(entry.field);
        tileLayout->addWidget(entry.plus);
        tilesLayout->addWidget(entry.frame);
    }
    // Takes up the spare height, so that a few tiles stay together at the top instead of being
    // spread over the page.
    tilesLayout->addStretch(1);
    // As tall as the lines within the window; it scrolls when there are more.
    auto *scroll = new DialogScrollArea(tiles);
    scroll->setObjectName(QStringLiteral("returnScroll"));
    layout->addWidget(scroll, 1);
    // Becomes page 0, and the full return's page, added further down, page 1. refresh selects them
    // by these numbers, so the order of the two calls must not change.
    m_listBox->addWidget(linesPage);

    auto *fullPage = new QFrame;
    // Named before the next line, which reads the name back to build the style sheet.
    fullPage->setObjectName(QStringLiteral("fullReturnPage"));
    fullPage->setStyleSheet(AdjustmentParts::cardCss(fullPage->objectName(), Theme::shade(Swatch::Grey, 50), Theme::shade(Swatch::Grey, 300), 10));
    auto *fullLayout = new QVBoxLayout(fullPage);
    fullLayout->setContentsMargins(16, 12, 16, 12);
    m_fullText = AdjustmentParts::text(QStringLiteral("font-size: 14px; color: %1;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 800))),
                                       QStringLiteral("fullReturnText"));
    m_fullText->setWordWrap(true);
    m_fullText->setAlignment(Qt::AlignCenter);
    fullLayout->addWidget(m_fullText, 1);
    m_listBox->addWidget(fullPage);
    return m_listBox;
}

QWidget *PurchaseReturnDialog::buildSummary()
{
    // The reference stays good for the lambda below because the summary lives in the member
    // optional and is not replaced while the rows are added.
    AdjustmentParts::Summary &summary =
        m_summary.emplace(QStringLiteral("returnSummary"),
                          AdjustmentParts::SummaryLook{AdjustmentParts::cardCss(QStringLiteral("returnSummary"), Theme::shade(Swatch::Orange, 50),
                                                                                Theme::shade(Swatch::Orange, 200)),
                                                       QMargins(16, 10, 16, 10),
                                                       QStringLiteral("font-size: 15px; font-weight: 700; color: %1;").arg(Theme::cssColor(kReturnAccent))});
    // value is a reference to one of the label members, so a call both builds a row and fills in
    // the member that refresh later writes the amount to.
    const auto addRow = [&](QLabel *&value, const QString &name, bool emphasised) {
        auto *label = new QLabel;
        const QColor colour = emphasised ? kReturnAccent : Theme::shade(Swatch::Grey, 800);
        // Has to run before value is styled below: the member is null until amountRow sets it.
        QWidget *amount = AdjustmentParts::amountRow(value, name, colour, emphasised ? 16 : 14, emphasised);
        const QString css = emphasised ? QStringLiteral("font-size: 16px; font-weight: 800; color: %1; background: transparent;").arg(Theme::cssColor(colour))
                                       : QStringLiteral("font-size: 14px; color: %1; background: transparent;").arg(Theme::cssColor(colour));
        label->setStyleSheet(css);
        value->setStyleSheet(css);
        summary.addRow(label, amount);
    };
    // retranslate passes the captions as a plain list in this order: subtotal, tax, discount,
    // total. A row added or moved here needs its caption at the same place there; the divider
    // takes no caption.
    addRow(m_subtotal, QStringLiteral("subtotalValue"), false);
    addRow(m_tax, QStringLiteral("taxValue"), false);
    addRow(m_discount, QStringLiteral("discountValue"), false);
    summary.addDivider(Theme::shade(Swatch::Orange, 200));
    addRow(m_total, QStringLiteral("totalValue"), true);
    return summary.box();
}

QWidget *PurchaseReturnDialog::buildButtons()
{
    ButtonsLook look;
    look.actionName = QStringLiteral("processButton");
    look.accent = kReturnAccent;
    look.disabled = Theme::shade(Swatch::Orange, 200);
    look.margins = QMargins(0, 4, 0, 0);
    // The qualified name is needed: this class has a buildButtons of its own, which hides the
    // base's version taking a look.
    QWidget *row = AdjustmentDialog::buildButtons(look);
    // Made after the base has built the row, because the spinner is tied to the action button.
    m_spinner = new ButtonSpinner(actionButton(), this);
    return row;
}

void PurchaseReturnDialog::changeEvent(QEvent *event)
{
    OverlayDialog::changeEvent(event);
    // The texts are rewritten in place, so the language can change while the dialog is open,
    // without building it again.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void PurchaseReturnDialog::retranslate()
{
    m_title->setText(S::t("Process Return", "معالجة الإرجاع"));
    m_invoiceNo->setText(S::t("Invoice No", "رقم الفاتورة") + QStringLiteral(": ") + m_purchase.invoiceNo);
    m_headerIcon->setPixmap(DocumentTypes::pixmap(DocumentTypes::Symbol::Undo, Qt::white, 26));
    m_close->setIcon(Glyphs::icon(Glyph::Close, Qt::white, 18));
    const QString labels[4] = {S::t("Supplier", "المورد"), S::t("Date", "التاريخ"),
                               S::t("Total Price", "إجمالي الفاتورة"), S::t("Payment Method", "طريقة الدفع")};
    for (int i = 0; i < 4; ++i)
        m_infoLabels[i]->setText(labels[i] + QStringLiteral(" : "));
    // The one info value that is translated, at the position buildInfo gave the payment method.
    m_infoValues[3]->setText(getTypeLabel(m_purchase.type));
    // Aligned again on each call, because a new language can also turn the reading direction.
    for (QLabel *value : m_infoValues)
        alignReturnDialogLabel(value);
    m_fullCard->setText(S::t("Full Return", "إرجاع كامل"));
    m_partialCard->setText(S::t("Partial Return", "إرجاع جزئي"));
    m_listHeading->setText(S::t("Select Items to Return", "اختر العناصر المراد إرجاعها"));
    // A little room between the tiles and the scroll bar, on the bar's side.
    if (auto *tiles = m_listBox->findChild<QWidget *>(QStringLiteral("returnTiles")))
        tiles->layout()->setContentsMargins(S::layoutDirection() == Qt::RightToLeft ? QMargins(6, 0, 0, 0) : QMargins(0, 0, 6, 0));
    m_fullText->setText(S::t("Everything left of this purchase goes back to the supplier",
                             "يُرجَع إلى المورد كل ما تبقى من هذه الفاتورة"));
    for (Entry &entry : m_entries) {
        const BuyItem &line = m_purchase.items[entry.line];
        entry.retranslate(line.displayName(), QString());
        entry.retranslateLimit(S::t("Available", "متاح"));
        // In the interface's direction whatever script the unit is named in, so that the
        // price ends the line next to its symbol.
        const QChar mark = S::layoutDirection() == Qt::RightToLeft ? QChar(0x200F) : QChar(0x200E);
        // The mark is invisible but has a strong direction. The first strong character of a text
        // decides its base direction, so without the mark an Arabic unit name in an English dialog
        // would turn the whole line round.
        entry.unitPrice->setText(mark + line.unitDisplayName() + QStringLiteral(" • ") + DoubleActions::formatCurrency(line.price));
        for (QLabel *label : {entry.name, entry.limit})
            alignReturnDialogLabel(label);
    }
    m_summary->retranslate(S::t("Return Summary", "ملخص الإرجاع"), {S::t("Subtotal", "المجموع الفرعي"), S::t("Tax", "الضريبة"),
                                                                   S::t("Discount", "تخفيض"), S::t("Total Return Amount", "إجمالي مبلغ الإرجاع")});
    retranslateButtons();
    // Follows retranslateButtons because refresh has the last word on the action button's text,
    // which differs while a return is being stored.
    refresh();
}

QList<BuyItem> PurchaseReturnDialog::returnLines() const
{
    // qty and most are members inherited from QuantityTile; a pointer to a base's member converts
    // to a pointer to the derived type's member, so linesOf can serve both quantities.
    return linesOf(&Entry::qty);
}

QList<BuyItem> PurchaseReturnDialog::restLines() const
{
    return linesOf(&Entry::most);
}

QList<BuyItem> PurchaseReturnDialog::linesOf(double Entry::*quantity) const
{
    QList<BuyItem> lines;
    // Entries without a quantity leave no line: quantities of 0, 2 and 0.5 give two lines, for the
    // second and third entries. The result's positions therefore do not match those of m_entries.
    for (const Entry &entry : m_entries) {
        // Written as a negated comparison so that a quantity that is not a number is skipped too;
        // "<= 0" would let it pass.
        if (!(entry.*quantity > 0))
            continue;
        // The bought line itself, named by its id, with the quantity to return.
        BuyItem line = m_remains.boughtLine(entry.line, entry.*quantity);
        line.id = m_purchase.items[entry.line].id;
        lines.append(line);
    }
    return lines;
}

bool PurchaseReturnDialog::returnsWholePurchase() const
{
    return m_full && !m_remains.returnedBefore();
}

QList<BuyItem> PurchaseReturnDialog::linesToReturn() const
{
    // An empty list has two meanings: the whole purchase when returnsWholePurchase is true, and
    // nothing to return when it is false. Callers therefore have to ask for both, as amounts,
    // refusalBeforeStoring and store do.
    if (returnsWholePurchase())
        return {};
    return m_full ? restLines() : returnLines();
}

PurchaseHelper::ReturnAmounts PurchaseReturnDialog::amounts() const
{
    // Plans the return afresh on every call and keeps no result, so the figures cannot lag behind
    // the entries. The calculate methods each pay for a plan of their own; refresh asks once and
    // reads its figures from that one result.
    return PurchaseHelper::planReturn(m_remains, linesToReturn(), returnsWholePurchase()).amounts;
}

double PurchaseReturnDialog::calculateReturnSubtotal() const
{
    return amounts().subtotal();
}

double PurchaseReturnDialog::calculateReturnTax() const
{
    return amounts().tax;
}

double PurchaseReturnDialog::calculateReturnDiscount() const
{
    return amounts().discount;
}

double PurchaseReturnDialog::calculateReturnTotal() const
{
    return amounts().amount;
}

void PurchaseReturnDialog::setFullReturn(bool full)
{
    // The quantities entered for a partial return stay in the entries, so switching to a full
    // return and back finds them again.
    m_full = full;
    refresh();
}

void PurchaseReturnDialog::updateQuantity(int index, double value)
{
    // An index outside the entries is ignored. The test for a negative value must come before the
    // cast to size_t, which would turn -1 into a huge position.
    if (index < 0 || index >= int(m_entries.size()))
        return;
    m_entries[size_t(index)].set(value);
    refresh();
}

void PurchaseReturnDialog::enterQuantity(int index, const QString &text)
{
    if (index < 0 || index >= int(m_entries.size()))
        return;
    Entry &entry = m_entries[size_t(index)];
    // updateQuantity would write the stored number back into the field; doing so on each key would
    // disturb typing, for instance the "2." on the way to "2.5".
    takeQuantity(entry, text, m_purchase.items[entry.line].displayName());
    refresh();
}

void PurchaseReturnDialog::refresh()
{
    // From here on the method reads m_full, the entries and the busy state and stores no quantity
    // itself, so it may be called as often as needed.
    m_fullCard->setStyleSheet(returnOptionCardCss(m_full));
    m_partialCard->setStyleSheet(returnOptionCardCss(!m_full));
    m_fullCard->setIcon(QIcon(DocumentTypes::pixmap(DocumentTypes::Symbol::Undo, m_full ? kReturnAccent : Theme::shade(Swatch::Grey, 600), 24)));
    m_partialCard->setIcon(QIcon(DocumentTypes::pixmap(DocumentTypes::Symbol::Receipt, !m_full ? kReturnAccent : Theme::shade(Swatch::Grey, 600), 24)));
    m_listBox->setCurrentIndex(m_full ? 1 : 0);
    for (Entry &entry : m_entries) {
        const bool chosen = entry.qty > 0;
        entry.showChosen(chosen, kReturnTiles);
        // More was typed than is left: what is left is in red until the next edit.
        entry.showLimit(Theme::shade(Swatch::Green, 700));
        // The buttons stop at the ends of the range: with 6 left, minus is off at 0 and plus is
        // off at 6. A line with nothing left has both off.
        entry.minus->setEnabled(entry.qty > 0);
        entry.plus->setEnabled(entry.qty < entry.most);
    }
    // One plan supplies all four figures, so they always belong to the same choice of lines.
    const PurchaseHelper::ReturnAmounts figures = amounts();
    const double tax = figures.tax;
    const double discount = figures.discount;
    const double total = figures.amount;
    m_subtotal->setText(DoubleActions::formatCurrency(figures.subtotal()));
    m_tax->setText(DoubleActions::formatCurrency(tax));
    // Taken off the return; no discount reads 0.00, never "-0.00".
    m_discount->setText(DoubleActions::formatCurrency(-discount));
    m_total->setText(DoubleActions::formatCurrency(total));
    // Needs an idle dialog, an amount above zero and no reason held against it. The amount is what
    // keeps the button off when nothing is left to return.
    actionButton()->setEnabled(!isBusy() && total > 0 && heldReason().isEmpty());
    cancelButton()->setEnabled(!isBusy());
    // The text is chosen here for both states, so a refresh is needed whenever the busy state
    // changes.
    actionButton()->setText(isBusy() ? S::t("Processing...", "جارٍ المعالجة...") : S::t("Process Return", "معالجة الإرجاع"));
}

void PurchaseReturnDialog::showBusy(bool busy)
{
    if (busy) {
        m_spinner->start();
    } else {
        m_spinner->stop();
        // The button carries no icon while idle, so it is cleared once the spinner has stopped.
        actionButton()->setIcon(QIcon());
    }
}

QString PurchaseReturnDialog::refusalBeforeStoring() const
{
    // An empty string means there is no objection. The whole purchase has to be tested too,
    // because it is sent without lines and would otherwise be refused as an empty choice.
    if (returnsWholePurchase() || !linesToReturn().isEmpty())
        return QString();
    return S::t("Please fill in all required fields", "يرجى تعبئة جميع الحقول المطلوبة");
}

void PurchaseReturnDialog::processReturn()
{
    // The base runs the saving and calls back into this class through the overrides:
    // refusalBeforeStoring, store, reportStored, showBusy and refresh.
    save();
}

std::optional<AdjustmentDialog::Stored> PurchaseReturnDialog::store(QString &error)
{
    // A full return after earlier ones gives back what they left, line by line.
    const bool whole = returnsWholePurchase();
    // Read once, together with the flag above, so that the condition and the call below work on
    // the same choice.
    const QList<BuyItem> lines = linesToReturn();
    QString reason;
    SavedDocument<Buy> stored;
    PurchaseHelper &helper = m_service.purchaseHelper();
    try {
        const auto &user = m_service.user();
        // Without a signed-in user, a purchase id or something to return the helper is not called.
        // stored then stays empty and the refusal further down is reported without a reason.
        if (user && m_purchase.id && (whole || !lines.isEmpty())) {
            stored = helper.processReturn(whole, *m_purchase.id, kReason.trimmed(), lines, user->id.value_or(QString()),
                                          user->name);
            // The helper decides inside its transaction and hands back why it refused.
            if (stored.refusal())
                reason = stored.refusal()->text();
        }
    } catch (const std::exception &failure) {
        // Logs only the exceptions that SaveFailure does not class as the store's own; the user
        // gets a message in either case.
        if (!SaveFailure::ofStore(failure))
            qCWarning(lcPurchases).noquote() << "Error processing the return:" << failure.what();
        stored = std::nullopt;
        // The store's failure in the program's words, with what to do.
        error = SaveFailure::textOr(failure, SaveFailure::refused());
        return std::nullopt;
    }
    // Reached with nothing stored either because the helper refused or because it was not called.
    // Only a refusal can have left a reason, which goes on a second line under the general
    // message.
    if (!stored) {
        error = SaveFailure::refused();
        if (!reason.isEmpty())
            error += QLatin1Char('\n') + reason;
        return std::nullopt;
    }
    // The dialog closes with no value.
    return Stored{NoValue, S::t("Saved successfully", "تم الحفظ بنجاح")};
}

void PurchaseReturnDialog::reportStored()
{
    // The callback may be empty, and calling an empty std::function throws.
    if (m_onReturned)
        m_onReturned();
}
