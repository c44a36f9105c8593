/*
 * Edits three invoice options held by AppProvider: fast-sell mode, whether order numbers are used,
 * and their counter. User input goes through updateInvoiceOptions(), which writes a full set of
 * options, and the display comes back through refresh(), which runs on AppProvider::changed and
 * after a refused write. The page therefore keeps no options of its own. The two build functions
 * must run before retranslate() and refresh(), because they create the widgets those methods use.
 */
#include "screens/settings/invoice_options_page.h"

#include "l10n/s.h"
#include "providers/app_provider.h"
#include "screens/settings/settings_card.h"
#include "services/save_failure.h"
#include "widgets/floating_message.h"
#include "widgets/settings_switch.h"
#include "widgets/theme.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using Theme::Swatch;

namespace {
// Amber marks fast-sell mode when it is on; the grey tints either card's content when its option
// is off.
const QColor kAmber = Theme::shade(Swatch::Amber, 700);
const QColor kGrey = Theme::shade(Swatch::Grey, 500);

// Shared by both switch titles, whose colour follows the state. The transparent background lets
// the card show through.
QString titleCss(const QColor &color)
{
    return QStringLiteral("color: %1; font-size: 15px; font-weight: 600; background: transparent;").arg(Theme::cssColor(color));
}
} // namespace

// The page stores a reference to app, which therefore has to outlive it.
InvoiceOptionsPage::InvoiceOptionsPage(AppProvider &app, QWidget *parent)
    : QWidget(parent)
    , m_app(app)
{
    setObjectName(QStringLiteral("invoiceOptionsPage"));
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("invoiceOptionsColumn"));
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(24, 24, 24, 24);
    columnLayout->setSpacing(20);
    columnLayout->addWidget(buildFastSellCard());
    columnLayout->addWidget(buildOrderNumberCard());
    columnLayout->addStretch(1);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, #invoiceOptionsColumn { background: transparent; }"));
    scroll->setWidget(column);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    // With the page as receiver, Qt ends this connection when the page is destroyed.
    connect(&app, &AppProvider::changed, this, &InvoiceOptionsPage::refresh);
    retranslate();
}

// Creates the widgets and connects the switch, but sets neither texts nor state; retranslate() and
// refresh() do that.
QWidget *InvoiceOptionsPage::buildFastSellCard()
{
    m_fastCard = new SettingsCard;
    m_fastToggle = new QLabel;
    m_fastTitle = new QLabel;
    m_fastHint = new QLabel;
    m_fastHint->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; background: transparent;").arg(Theme::cssColor(kGrey)));
    m_fastSwitch = new SettingsSwitch;
    m_fastSwitch->setObjectName(QStringLiteral("fastSellSwitch"));
    m_fastSwitch->setOnColor(kAmber);
    // clicked comes from the user's action and not from setChecked(), so refresh() can set the
    // switch without causing another write. Options passed as nullopt keep their stored value.
    connect(m_fastSwitch, &QAbstractButton::clicked, this, [this](bool on) { updateInvoiceOptions(on, std::nullopt, std::nullopt); });
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_fastTitle);
    texts->addWidget(m_fastHint);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(m_fastToggle);
    row->addLayout(texts, 1);
    row->addWidget(m_fastSwitch);
    m_fastCard->body()->addLayout(row);
    return m_fastCard;
}

// Builds the order number switch and, below it, the counter field with its save button. Confirming
// with Enter and with the button differ just in the success message.
QWidget *InvoiceOptionsPage::buildOrderNumberCard()
{
    m_orderCard = new SettingsCard;
    m_orderToggle = new QLabel;
    m_orderTitle = new QLabel;
    m_orderSwitch = new SettingsSwitch;
    m_orderSwitch->setObjectName(QStringLiteral("orderNoSwitch"));
    connect(m_orderSwitch, &QAbstractButton::clicked, this, [this](bool on) { updateInvoiceOptions(std::nullopt, std::nullopt, on); });
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(m_orderToggle);
    row->addWidget(m_orderTitle, 1);
    row->addWidget(m_orderSwitch);
    m_orderCard->body()->addLayout(row);

    m_counterLabel = new QLabel;
    m_counter = new QLineEdit;
    m_counter->setObjectName(QStringLiteral("orderNoCounterField"));
    m_counter->setMinimumHeight(40);
    // The action starts with an empty icon, because its colour depends on the state; refresh()
    // supplies it.
    m_counterIcon = m_counter->addAction(QIcon(), QLineEdit::LeadingPosition);
    // Digits only: whatever else is typed or pasted is dropped.
    connect(m_counter, &QLineEdit::textEdited, this, [this](const QString &text) {
        QString digits;
        // The comparison lets through just the ASCII digits 0 to 9, so digits of other scripts are
        // dropped as well.
        for (QChar c : text)
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                digits += c;
        if (digits != text) {
            // setText() moves the cursor to the end, so its position is worked out first, less the
            // number of dropped characters. If "a" is typed after the 12 of 123, the text is 12a3
            // with the cursor at 3; one character goes, and the cursor returns to 2, behind the
            // 12. setText() does not emit textEdited, so this handler is not entered again.
            const int cursor = m_counter->cursorPosition() - int(text.size() - digits.size());
            m_counter->setText(digits);
            m_counter->setCursorPosition(qMax(0, cursor));
        }
    });
    connect(m_counter, &QLineEdit::returnPressed, this, [this] { confirmCounter(false); });
    m_counterSave = new QToolButton;
    m_counterSave->setObjectName(QStringLiteral("orderNoCounterSave"));
    m_counterSave->setAutoRaise(true);
    m_counterSave->setIconSize(QSize(24, 24));
    m_counterSave->setCursor(Qt::PointingHandCursor);
    connect(m_counterSave, &QToolButton::clicked, this, [this] { confirmCounter(true); });
    auto *fieldRow = new QHBoxLayout;
    fieldRow->setSpacing(8);
    fieldRow->addWidget(m_counter, 1);
    fieldRow->addWidget(m_counterSave);
    auto *field = new QVBoxLayout;
    field->setSpacing(4);
    field->addWidget(m_counterLabel);
    field->addLayout(fieldRow);
    m_orderCard->body()->addLayout(field);
    return m_orderCard;
}

// Leading zeros are harmless, since the base is fixed at ten: "007" gives 7 and "010" gives 10.
// Zero is accepted.
std::optional<qint64> InvoiceOptionsPage::counterFromText(const QString &text)
{
    if (text.isEmpty())
        return 1;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    // ok is false when the text is no number or does not fit: 9223372036854775807 is the largest
    // value taken, and one more gives no result.
    if (!ok || value < 0)
        return std::nullopt;
    return value;
}

bool InvoiceOptionsPage::updateInvoiceOptions(std::optional<bool> fastSellMode, std::optional<qint64> orderNoCounter,
                                              std::optional<bool> orderNoEnabled)
{
    // Works on a copy, so options without a new value are written back as they were, and a failed
    // write leaves this copy behind without effect on the display.
    InvoiceOptionsDetails options = m_app.invoiceOptions();
    if (fastSellMode)
        options.fastSellMode = *fastSellMode;
    if (orderNoCounter)
        options.orderNoCounter = *orderNoCounter;
    if (orderNoEnabled)
        options.orderNoEnabled = *orderNoEnabled;
    // A failed write is reported by an exception. The clicked switch has already moved by then, so
    // refresh() sets it back to the stored state. After a success nothing is drawn here; that is
    // left to the changed signal.
    try {
        m_app.setInvoiceOptions(options);
    } catch (const std::exception &error) {
        FloatingMessage::show(this, SaveFailure::text(error), FloatingMessage::Kind::Error, FloatingMessage::kUntilClosed);
        refresh();
        return false;
    }
    return true;
}

// An empty field is a valid entry and writes 1.
void InvoiceOptionsPage::confirmCounter(bool fromSaveButton)
{
    // The field and button are disabled in this state too, but the slot is public and can be
    // called without them.
    if (!m_app.invoiceOptions().orderNoEnabled)
        return;
    const auto counter = counterFromText(m_counter->text());
    if (!counter) {
        // Too large a number is refused; the stored counter stays.
        FloatingMessage::show(this, S::t("Error saving data", "خطأ في حفظ البيانات"), FloatingMessage::Kind::Error);
        // Replaces the refused text in the field with the stored number.
        refresh();
        return;
    }
    // The write comes first in the condition, so it happens for Enter as well. After a failure
    // updateInvoiceOptions() has shown its own message, and no success message follows.
    if (updateInvoiceOptions(std::nullopt, *counter, std::nullopt) && fromSaveButton)
        FloatingMessage::show(this, S::t("Saved successfully", "تم الحفظ بنجاح"), FloatingMessage::Kind::Success);
}

// The order card's header is set here and not in refresh(), so it keeps its colour whether the
// option is on or off.
void InvoiceOptionsPage::retranslate()
{
    m_fastCard->setHeader(PrintingIcon::Bolt, kAmber, S::t("Fast Sell Mode", "وضع البيع السريع"));
    m_fastTitle->setText(S::t("Fast Sell Mode", "وضع البيع السريع"));
    m_fastHint->setText(S::t("Enable one-click checkout", "تفعيل الدفع بنقرة واحدة"));
    m_orderCard->setHeader(PrintingIcon::NumberedList, Theme::primary, S::t("Order Number Settings", "إعدادات رقم الطلب"));
    m_orderTitle->setText(S::t("Enable Order Number", "تفعيل رقم الطلب"));
    m_counterLabel->setText(S::t("Order Number Counter", "عداد رقم الطلب"));
    // Gives the fast-sell card the header symbol and colour of its current state in place of the
    // ones set above.
    refresh();
}

// Can be called at any time after construction, since it sets widgets from the stored options and
// writes nothing back.
void InvoiceOptionsPage::refresh()
{
    const InvoiceOptionsDetails &options = m_app.invoiceOptions();
    const qreal dpr = devicePixelRatioF();

    const bool fast = options.fastSellMode;
    m_fastCard->setHeader(fast ? PrintingIcon::Bolt : PrintingIcon::BoltOff, fast ? kAmber : kGrey,
                          S::t("Fast Sell Mode", "وضع البيع السريع"));
    m_fastToggle->setPixmap(PrintingIcons::pixmap(fast ? PrintingIcon::ToggleOn : PrintingIcon::ToggleOff, fast ? kAmber : kGrey, 32, dpr));
    m_fastTitle->setStyleSheet(titleCss(fast ? kAmber : kGrey));
    m_fastSwitch->setChecked(fast);

    const bool enabled = options.orderNoEnabled;
    const QColor tint = enabled ? Theme::primary : kGrey;
    m_orderToggle->setPixmap(PrintingIcons::pixmap(enabled ? PrintingIcon::ToggleOn : PrintingIcon::ToggleOff, tint, 32, dpr));
    m_orderTitle->setStyleSheet(titleCss(tint));
    m_orderSwitch->setChecked(enabled);

    m_counterLabel->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; font-weight: 500; background: transparent;")
                                      .arg(Theme::cssColor(tint)));
    // Typed digits that were not confirmed are replaced by the stored number here.
    m_counter->setText(QString::number(options.orderNoCounter));
    m_counter->setReadOnly(!enabled);
    m_counter->setEnabled(enabled);
    m_counter->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 8px; padding: 4px 10px;"
                                            " font-size: 15px; color: %2; background: %3; }")
                                 .arg(Theme::cssColor(enabled ? Theme::primary : Theme::shade(Swatch::Grey, 300)),
                                      Theme::cssColor(enabled ? Theme::shade(Swatch::Grey, 900) : kGrey),
                                      Theme::cssColor(enabled ? QColor(Qt::white) : Theme::shade(Swatch::Grey, 100))));
    m_counterIcon->setIcon(PrintingIcons::icon(PrintingIcon::Tag, tint, 20));
    m_counterSave->setIcon(PrintingIcons::icon(PrintingIcon::Save, tint, 24));
    m_counterSave->setEnabled(enabled);
}
