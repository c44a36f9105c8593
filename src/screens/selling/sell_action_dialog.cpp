/*
 * Builds and runs a payment sheet in which one line edit holds the amount, whether it comes from
 * the keyboard, the keypad or a quick amount button. Each text change leads to refreshState, which
 * asks validationMessage for the first objection, sets the message and the two buttons from it,
 * and lets refreshRow work out the row under the field. submit runs the same validation again,
 * emits completed once and then closes the sheet. The amount is not cached: amount() reads it from
 * the field's text each time, so the field is the single source of truth. The provider supplies
 * the currency and the quick amounts, and its change signal rebuilds the latter.
 */
#include "screens/selling/sell_action_dialog.h"

#include "l10n/s.h"
#include "models/invoice_discount.h"
#include "models/tendered.h"
#include "providers/app_provider.h"
#include "services/helpers/document_support.h"
#include "utils/double_actions.h"
#include "utils/money.h"
#include "widgets/currency_input_formatter.h"
#include "widgets/currency_label.h"
#include "widgets/dialog_header.h"
#include "widgets/entry_refusal.h"
#include "widgets/glyphs.h"
#include "widgets/key_pad.h"
#include "widgets/printing_icons.h"
#include "widgets/sell_dialog_parts.h"
#include "widgets/theme.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using Theme::Swatch;

namespace {
// The three colours go in through one multi-argument arg call. The disabled rule stands last
// because, of rules equally specific, the later one wins, so a disabled button stays grey even
// under the pointer.
QString filledButtonCss(const QColor &colour)
{
    return QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 12px;"
                          " font-size: 15px; font-weight: 700; padding: 6px 14px; }"
                          "QPushButton:hover { background: %2; }"
                          "QPushButton:disabled { background: %3; }")
        .arg(Theme::cssColor(colour), Theme::cssColor(colour.darker(115)), Theme::cssColor(Theme::shade(Swatch::Grey, 400)));
}
} // namespace

// The labels, the field and the buttons start without a parent and are taken over by the layouts
// they are put into. Texts are left out here on purpose: retranslate at the end sets them, so that
// there is one place for both the first language and a later change.
SellActionDialog::SellActionDialog(const QString &type, double total, AppProvider &app, QWidget *parent)
    : OverlayDialog(parent)
    , m_app(app)
    , m_type(type)
    , m_total(total)
    , m_title(new QLabel)
    , m_subtitle(new QLabel)
    , m_totalLabel(new QLabel)
    , m_totalValue(new QLabel)
    , m_fieldLabel(new QLabel)
    , m_field(new QLineEdit)
    , m_error(new QLabel)
    , m_rowLabel(new QLabel)
    , m_rowValue(new QLabel)
    , m_rowSymbol(nullptr)
    , m_keyPad(new KeyPad)
    , m_quickColumn(new QWidget)
    , m_quickHeading(new QLabel)
    , m_quickList(new QVBoxLayout)
    , m_save(new QPushButton)
    , m_print(new QPushButton)
{
    setObjectName(QStringLiteral("sellActionDialog"));
    setCardWidthRange(500, 600);
    setOpeningAnimation(300, QEasingCurve::OutCubic, 0.8, 300, QEasingCurve::OutBack);
    card()->setMaximumHeight(720);
    card()->setStyleSheet(QStringLiteral("QFrame#dialogCard { background: white; border-radius: 20px; }"));

    // Header in the type's colour.
    auto *headerIcon = new QLabel;
    // Any type other than "Cash" and "Dual" is accepted too: it gets the receipt icon, the blue of
    // actionColor and its own type string as the title, and follows the non-cash rules throughout.
    headerIcon->setPixmap(isCash() ? Glyphs::pixmap(Glyph::Money, Qt::white, 26)
                                   : PrintingIcons::pixmap(m_type == QLatin1String("Dual") ? PrintingIcon::Bolt
                                                                                           : PrintingIcon::Receipt,
                                                           Qt::white, 26));
    m_title->setObjectName(QStringLiteral("dialogTitle"));
    auto *close = new QPushButton;
    QFrame *header = DialogHeader::build(QStringLiteral("actionHeader"), actionColor(), actionColor(), headerIcon, m_title,
                                         close, SellDialogParts::checkoutHeaderLook(m_subtitle, 20));

    // The total.
    auto *totalRow = new QFrame;
    totalRow->setObjectName(QStringLiteral("totalRow"));
    totalRow->setStyleSheet(QStringLiteral("QFrame#totalRow { background: %1; border-radius: 12px; }")
                                .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 100))));
    m_totalLabel->setObjectName(QStringLiteral("totalLabel"));
    m_totalLabel->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 600; background: transparent;"));
    m_totalValue->setObjectName(QStringLiteral("totalValue"));
    m_totalValue->setText(DoubleActions::formatCurrency(total));
    m_totalValue->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 700; color: %1; background: transparent;")
                                    .arg(Theme::cssColor(Theme::primary)));
    auto *totalLayout = new QHBoxLayout(totalRow);
    totalLayout->setContentsMargins(16, 10, 16, 10);
    totalLayout->addWidget(m_totalLabel);
    totalLayout->addStretch(1);
    totalLayout->addWidget(m_totalValue);
    totalLayout->addWidget(CurrencyLabel::make(app.currency(), Theme::primary, 18));

    // The amount field with the row under it and the keypad.
    m_fieldLabel->setObjectName(QStringLiteral("fieldLabel"));
    m_fieldLabel->setStyleSheet(QStringLiteral("font-size: 13px; color: %1;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 700))));
    auto *fieldFrame = new QFrame;
    fieldFrame->setObjectName(QStringLiteral("amountFrame"));
    fieldFrame->setStyleSheet(QStringLiteral("QFrame#amountFrame { border: 2px solid %1; border-radius: 12px; background: white; }")
                                  .arg(Theme::cssColor(actionColor())));
    auto *moneyIcon = new QLabel;
    moneyIcon->setPixmap(Glyphs::pixmap(Glyph::Money, actionColor(), 22));
    moneyIcon->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
    m_field->setObjectName(QStringLiteral("amountField"));
    m_field->setAlignment(Qt::AlignCenter);
    // Amounts read from left to right even when the rest of the dialog is mirrored for Arabic.
    m_field->setLayoutDirection(Qt::LeftToRight);
    m_field->setPlaceholderText(QStringLiteral("0.00"));
    m_field->setStyleSheet(QStringLiteral("QLineEdit { border: none; font-size: 24px; font-weight: 700; background: transparent; }"));
    // Filled before textChanged is connected, so the prefilled total does not count as an edit and
    // m_edited is still false when the dialog opens.
    m_field->setText(DoubleActions::formatCurrency(total));
    // What the field does not take is told on the field's caption line.
    auto *formatter = CurrencyInputFormatter::attach(m_field);
    formatter->setTellsRefusals(false);
    // Two sources feed this note: the formatter's refused signal and, for keypad digits, the
    // reason returned by pressDigit. Both end in refreshState through its changed signal.
    m_refusal = new RefusalNote(m_field);
    connect(formatter, &CurrencyInputFormatter::refused, m_refusal, &RefusalNote::hold);
    connect(m_refusal, &RefusalNote::changed, this, &SellActionDialog::refreshState);
    connect(formatter, &CurrencyInputFormatter::heldChanged, this, &SellActionDialog::refreshState);
    auto *fieldLayout = new QHBoxLayout(fieldFrame);
    fieldLayout->setContentsMargins(14, 6, 14, 6);
    fieldLayout->addWidget(moneyIcon);
    fieldLayout->addWidget(m_field, 1);
    auto *fieldSymbol = CurrencyLabel::make(app.currency(), Theme::shade(Swatch::Grey, 700), 20);
    fieldSymbol->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
    fieldLayout->addWidget(fieldSymbol);

    // The refusal stands on the field's caption line, across from it: the keypad and the
    // buttons below stay where they are when it appears.
    m_error->setObjectName(QStringLiteral("amountError"));
    // The trailing edge follows the layout direction: right in English, left in Arabic, so the
    // message stays opposite the caption in both.
    m_error->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    m_error->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; font-weight: 600;")
                               .arg(Theme::cssColor(Theme::shade(Swatch::Red, 700))));
    m_error->hide();
    auto *captionLine = new QHBoxLayout;
    captionLine->setContentsMargins(0, 0, 0, 0);
    captionLine->addWidget(m_fieldLabel);
    captionLine->addStretch(1);
    captionLine->addWidget(m_error);

    auto *row = new QFrame;
    row->setObjectName(QStringLiteral("remainingRow"));
    m_rowLabel->setObjectName(QStringLiteral("remainingLabel"));
    m_rowLabel->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: 600;"));
    m_rowValue->setObjectName(QStringLiteral("remainingValue"));
    // The green is only a starting colour; refreshRow recolours the symbol together with the
    // value, or hides both when there is nothing to show.
    m_rowSymbol = CurrencyLabel::make(app.currency(), Theme::main(Swatch::Green), 16);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(4, 0, 4, 0);
    rowLayout->addWidget(m_rowLabel);
    rowLayout->addStretch(1);
    rowLayout->addWidget(m_rowValue);
    rowLayout->addWidget(m_rowSymbol);

    auto *left = new QVBoxLayout;
    left->setSpacing(8);
    left->addLayout(captionLine);
    left->addWidget(fieldFrame);
    left->addWidget(row);
    left->addWidget(m_keyPad, 1);

    // Quick amounts.
    m_quickColumn->setObjectName(QStringLiteral("quickAmounts"));
    m_quickHeading->setObjectName(QStringLiteral("quickHeading"));
    m_quickHeading->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: 700;"));
    auto *quickLayout = new QVBoxLayout(m_quickColumn);
    quickLayout->setContentsMargins(0, 0, 0, 0);
    quickLayout->setSpacing(8);
    quickLayout->addWidget(m_quickHeading);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *listHost = new QWidget;
    // The list gets its host here and its buttons later from rebuildQuicks. The layout has to be
    // on the host before setWidget, since a scroll area does not show a widget whose layout is
    // added afterwards.
    listHost->setLayout(m_quickList);
    m_quickList->setContentsMargins(0, 0, 0, 0);
    m_quickList->setSpacing(6);
    scroll->setWidget(listHost);
    quickLayout->addWidget(scroll, 1);

    auto *columns = new QHBoxLayout;
    columns->setSpacing(16);
    columns->addLayout(left, 3);
    columns->addWidget(m_quickColumn, 2);

    // Footer.
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_print->setObjectName(QStringLiteral("printButton"));
    m_save->setIcon(PrintingIcons::icon(PrintingIcon::Save, Qt::white, 20));
    m_print->setIcon(PrintingIcons::icon(PrintingIcon::Printer, Qt::white, 20));
    m_save->setStyleSheet(filledButtonCss(Theme::primary));
    m_print->setStyleSheet(filledButtonCss(Theme::main(Swatch::Green)));
    for (QPushButton *button : {m_save, m_print}) {
        button->setMinimumHeight(48);
        button->setCursor(Qt::PointingHandCursor);
        // Clicking a button must not take the focus from the amount field, so that typing and
        // Enter go on working there.
        button->setFocusPolicy(Qt::NoFocus);
        // Enter belongs to the field's returnPressed; an auto-default button could answer the same
        // key.
        button->setAutoDefault(false);
    }
    auto *footer = new QHBoxLayout;
    footer->setSpacing(12);
    footer->addWidget(m_save, 1);
    footer->addWidget(m_print, 1);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(20, 16, 20, 20);
    body->setSpacing(14);
    body->addWidget(totalRow);
    body->addLayout(columns, 1);
    body->addLayout(footer);

    auto *layout = new QVBoxLayout(card());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addLayout(body, 1);

    // pressDigit edits the field itself and returns a reason only when the digit was not taken. An
    // accepted digit therefore reaches refreshState through textChanged, a refused one through the
    // note.
    connect(m_keyPad, &KeyPad::numberPressed, this, [this](int digit) {
        if (const QString why = CurrencyInputFormatter::pressDigit(m_field, digit); !why.isEmpty())
            m_refusal->hold(why);
    });
    connect(m_keyPad, &KeyPad::decimalPressed, this, [this] { CurrencyInputFormatter::pressPoint(m_field); });
    connect(m_keyPad, &KeyPad::clearPressed, this, [this] { CurrencyInputFormatter::pressClear(m_field); });
    // An amount that cannot be used (above the program's bound, a cash part that leaves
    // nothing to pay by card, none at all) is refused as it is typed: the field keeps it
    // and says why, and Save and Print stay disabled until it is mended.
    connect(m_field, &QLineEdit::textChanged, this, [this] {
        // Set on any change of the text, so a keypad key or a quick amount counts as typing too.
        m_edited = true;
        refreshState();
    });
    connect(m_field, &QLineEdit::returnPressed, this, [this] { submit(false); });
    connect(m_save, &QPushButton::clicked, this, [this] { submit(false); });
    connect(m_print, &QPushButton::clicked, this, [this] { submit(true); });
    // Closes without emitting completed, so whoever waits for the result gets none.
    connect(close, &QPushButton::clicked, this, [this] { done(NoValue); });
    // The signal does not say what changed in the provider, so rebuildQuicks compares the list
    // itself and returns early when it is the same.
    connect(&m_app, &AppProvider::changed, this, &SellActionDialog::rebuildQuicks);

    rebuildQuicks();
    // Must come last: it ends in refreshState, which uses the note, the error label, both buttons
    // and the row symbol, and the symbol is null until it is made above.
    retranslate();
}

// Brings everything that depends on the field into line with it. The buttons follow the validation
// alone, while the text shown may differ: an untouched Dual dialog has disabled buttons and no
// message, and a refused key shows its reason while the amount already in the field may still be
// saved.
void SellActionDialog::refreshState()
{
    const QString message = validationMessage();
    // Told once the cashier has typed: a Dual dialog opens with the whole total as its
    // cash part, which its row already shows leaves nothing to the card. What the field
    // just did not take comes first.
    const QString told = !m_refusal->reason().isEmpty() ? m_refusal->reason() : m_edited ? message : QString();
    m_error->setText(told);
    m_error->setVisible(!told.isEmpty());
    m_save->setEnabled(message.isEmpty());
    m_print->setEnabled(message.isEmpty());
    refreshRow();
}

bool SellActionDialog::isCash() const
{
    return m_type == QLatin1String("Cash");
}

// One colour ties the header, the frame of the field and its money icon to the kind of payment.
QColor SellActionDialog::actionColor() const
{
    if (isCash())
        return Theme::main(Swatch::Green);
    if (m_type == QLatin1String("Dual"))
        return Theme::main(Swatch::Orange);
    return Theme::main(Swatch::Blue);
}

// None stands for both a blank field and a text that cannot be read. The bound is not checked
// here, so a caller that uses the number has to ask boundMessage or validationMessage as well.
std::optional<double> SellActionDialog::amount() const
{
    const QString text = m_field->text();
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return InvoiceDiscount::read(text);
}

// Also empty when there is no amount at all, so an empty answer alone does not mean the field is
// usable; callers test for a missing amount themselves.
QString SellActionDialog::boundMessage() const
{
    const std::optional<double> value = amount();
    return value ? DocumentSupport::amountRefusal(DocumentSupport::checkAmounts({*value})) : QString();
}

// The first objection wins, in this order: held digits, no amount, above the bound, nothing left
// for the card. The order matters because the later checks need a value that could be read.
QString SellActionDialog::validationMessage() const
{
    // Digits typed after a refused key are no amount.
    if (const QString held = CurrencyInputFormatter::heldReasonOf(m_field); !held.isEmpty())
        return held;
    const std::optional<double> value = amount();
    if (!value)
        return S::t("Field is required", "الحقل مطلوب");
    if (const QString bound = boundMessage(); !bound.isEmpty())
        return bound;
    // With a Dual total of 100, a cash part of 100 leaves 0 for the card and is refused, while 60
    // leaves 40 and passes. Cash skips this check, so less than the total can be submitted and the
    // row shows the rest in red.
    if (!isCash() && Tendered::cardPart(m_total, *value) <= 0)
        return S::t("Incorrect Amount", "مبلغ غير صحيح");
    return QString();
}

// Validates again although the buttons are disabled for a bad amount, because Enter in the field
// comes here without passing through a button.
void SellActionDialog::submit(bool shouldPrint)
{
    if (m_submitted || isClosed())
        return;
    const QString message = validationMessage();
    if (!message.isEmpty()) {
        // Lets the message appear even if nothing was typed, for example when Enter is pressed in
        // a Dual dialog that still holds the whole total.
        m_edited = true;
        refreshState();
        return;
    }
    // Set before the signal and never reset, so a second Enter or click, or a receiver that calls
    // back into submit, cannot report the payment twice.
    m_submitted = true;
    // paidAmount is the sale's total, not what was handed over. For a Cash sale of 80 with 100
    // typed it is 80 and cashAmount is 100; in a Dual sale cashAmount is the cash part. The
    // validation above guarantees that amount() holds a value.
    const TransactionResult result{.paidAmount = m_total, .cashAmount = amount(), .shouldPrint = shouldPrint};
    Q_EMIT completed(result);
    done(True);
}

// Shows the change for Cash and the part left for the card otherwise, always from the field's
// current text.
void SellActionDialog::refreshRow()
{
    const std::optional<double> value = amount();
    // A refused amount gives no change and leaves nothing to pay by card.
    if (!value || !boundMessage().isEmpty()) {
        m_rowValue->clear();
        m_rowSymbol->hide();
        return;
    }
    QColor colour;
    double shown = 0;
    if (isCash()) {
        // Change in green; a rest still to pay (less than the total handed over) in red.
        shown = Tendered::change(m_total, *value);
        // The sign is judged in cents rather than on the raw double. Exact payment gives 0, which
        // is not below zero and stays green.
        colour = Money::cents(shown) < 0 ? Theme::shade(Swatch::Red, 700) : Theme::main(Swatch::Green);
    } else {
        shown = Tendered::cardPart(m_total, *value);
        // The same limit as in validationMessage: a card part of 0 or less is red here and refused
        // there.
        colour = shown <= 0 ? Theme::shade(Swatch::Red, 700) : Theme::primary;
    }
    m_rowValue->setText(DoubleActions::formatCurrency(shown));
    m_rowValue->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700; color: %1;").arg(Theme::cssColor(colour)));
    // Keeps the colour as a value on the label, beside the style sheet text that only contains it
    // as a string.
    m_rowValue->setProperty("valueColour", colour);
    CurrencyLabel::recolour(m_rowSymbol, m_app.currency(), colour, 16);
    m_rowSymbol->show();
}

// Runs once while the dialog is built and again on each change of the provider. The visibility is
// set before the early return, so an empty list hides the whole column and leaves its width to the
// keypad side.
void SellActionDialog::rebuildQuicks()
{
    const QStringList quicks = m_app.quicks();
    m_quickColumn->setVisible(!quicks.isEmpty());
    // The count tells a list never built from one already built. A built list has at least the
    // closing stretch, so three quick amounts give a count of 4 and none gives 1; only the first
    // call finds 0.
    if (quicks == m_quicksShown && m_quickList->count() > 0)
        return;
    m_quicksShown = quicks;
    // takeAt hands the item over to the caller, and deleting a layout item does not delete its
    // widget, so both are deleted. For the stretch, widget() is null and deleting null does
    // nothing.
    while (QLayoutItem *item = m_quickList->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QString &quick : quicks) {
        auto *button = new QPushButton(quick);
        button->setObjectName(QStringLiteral("quick_") + quick);
        button->setIcon(Glyphs::icon(Glyph::Money, Theme::shade(Swatch::Green, 700), 18));
        button->setMinimumHeight(44);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
        button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 10px;"
                                             " font-size: 16px; font-weight: 700; padding: 4px 12px; }"
                                             "QPushButton:hover { background: %3; }")
                                  .arg(Theme::cssColor(Theme::shade(Swatch::Green, 50)),
                                       Theme::cssColor(Theme::shade(Swatch::Green, 800)),
                                       Theme::cssColor(Theme::shade(Swatch::Green, 200))));
        // The text is captured by value, because the list it comes from is gone by the time of the
        // click. A quick amount that cannot be read leaves the field as it was.
        connect(button, &QPushButton::clicked, this, [this, quick] {
            const std::optional<double> value = InvoiceDiscount::read(quick);
            if (!value)
                return;
            // Replaces the amount instead of adding to it: pressing 50 and then 100 gives 100. The
            // new text goes through textChanged and is validated like a typed one.
            m_field->setText(DoubleActions::formatCurrency(*value));
            m_field->setCursorPosition(int(m_field->text().size()));
        });
        m_quickList->addWidget(button);
    }
    // Keeps the buttons together at the top and makes the count above zero, which the early return
    // relies on.
    m_quickList->addStretch(1);
}

// Sets each fixed text anew and can be called at any time after construction. The quick amounts
// are shown as the provider gives them and need no translation.
void SellActionDialog::retranslate()
{
    if (isCash())
        m_title->setText(S::t("Cash", "نقدي"));
    else if (m_type == QLatin1String("Dual"))
        m_title->setText(S::t("Dual", "مزدوج"));
    else
        m_title->setText(m_type);
    m_subtitle->setText(S::t("Deposit", "دفع إلكتروني"));
    m_totalLabel->setText(S::t("Total Price", "إجمالي الفاتورة"));
    m_fieldLabel->setText(S::t("Cash", "نقدي"));
    // The row has two meanings: change or rest for Cash, the card's part for the other types.
    // refreshRow makes the same distinction for the value.
    m_rowLabel->setText(isCash() ? S::t("Remaining", "متبقي") : S::t("Deposit", "دفع إلكتروني"));
    m_quickHeading->setText(S::t("Quick Amounts", "مبالغ سريعه"));
    m_save->setText(S::t("Save", "حفظ"));
    m_print->setText(S::t("Print", "طباعه"));
    // The validation message is made in the current language when asked for, so a message on
    // display has to be fetched again.
    refreshState();
}

void SellActionDialog::changeEvent(QEvent *event)
{
    OverlayDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// The field takes the focus as the dialog appears, with the cursor behind the prefilled total, so
// the keyboard works without a click first.
void SellActionDialog::showEvent(QShowEvent *event)
{
    OverlayDialog::showEvent(event);
    m_field->setFocus();
    m_field->setCursorPosition(int(m_field->text().size()));
}
