/*
 * Builds the widgets that the adjustment dialogs are put together from and runs the storing of the
 * adjusted document. The free functions return widgets and layouts without a parent; the layout
 * each one is later put in settles who owns it. Fields made through tileField are also kept in
 * m_fields, which heldReason searches, so one field without a readable number is enough to stop
 * save. The m_busy flag ties the rest together: takesText, done and save refuse while it is set,
 * and save alone switches it, around the call to store. buildButtons has to run before
 * retranslateButtons, since it creates the buttons.
 */
#include "widgets/adjustment_dialog.h"

#include "l10n/s.h"
#include "utils/amount_limit.h"
#include "widgets/amount_label.h"
#include "widgets/currency_symbol.h"
#include "widgets/dialog_scroll_area.h"
#include "widgets/divider.h"
#include "widgets/floating_message.h"
#include "widgets/form_parts.h"
#include "widgets/number_entry.h"
#include "widgets/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using Theme::Swatch;

namespace AdjustmentParts {

// The css must be bare declarations ending in a semicolon, because the background declaration is
// appended straight after it. Plain text format shows a name containing markup characters as
// written.
QLabel *text(const QString &css, const QString &objectName)
{
    auto *label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(css + QStringLiteral(" background: transparent;"));
    if (!objectName.isEmpty())
        label->setObjectName(objectName);
    return label;
}

// The rule is tied to the object name because a QLabel is a QFrame too: a plain QFrame rule would
// put the border round labels inside the card as well. The frame must therefore carry exactly this
// name.
QString cardCss(const QString &name, const QColor &fill, const QColor &border, int radius)
{
    return QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: %4px; }")
        .arg(name, Theme::cssColor(fill), Theme::cssColor(border), QString::number(radius));
}

// The tile leaves here without a style. Its object name is what tileCss needs later to reach it.
QFrame *lineTile(const QString &objectName, QLayout *texts, QLayout *controls)
{
    auto *tile = new QFrame;
    tile->setObjectName(objectName);
    auto *layout = new QHBoxLayout(tile);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->setSpacing(12);
    // Stretch 1 against the default 0 gives spare width to the texts, so the controls stay at the
    // trailing edge.
    layout->addLayout(texts, 1);
    layout->addLayout(controls);
    return tile;
}

QString tileCss(const QString &name, bool chosen, const QColor &tint, const QColor &accent, int radius)
{
    return cardCss(name, chosen ? tint : QColor(Qt::white), chosen ? accent : Theme::shade(Swatch::Grey, 300), radius);
}

// Border and padding add up to 6 px in the plain, focused and held states (1 + 5 or 2 + 4), so the
// text does not shift when the border thickens. The held rule stands last because it weighs the
// same as the focus rule, and the later one wins: a focused field with refused keys stays red.
QString fieldCss(const QColor &accent, bool bold)
{
    // Keys typed after a refused one (NumberEntry) show in red: the field holds no number.
    return QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 8px; padding: 5px;%4 background: white; }"
                          "QLineEdit:focus { border: 2px solid %2; padding: 4px; }"
                          "QLineEdit:disabled { background: %3; }"
                          "QLineEdit[held=\"true\"] { border: 2px solid %5; padding: 4px; background: %6; color: %5; }")
        .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 400)), Theme::cssColor(accent),
             Theme::cssColor(Theme::shade(Swatch::Grey, 100)), bold ? QStringLiteral(" font-weight: 700;") : QString(),
             Theme::cssColor(Theme::shade(Swatch::Red, 700)), Theme::cssColor(Theme::shade(Swatch::Red, 50)));
}

// Hands the new label back through `value`, replacing whatever pointer was there, while the
// returned row holds both parts. The symbol is named after the label, so "total" gives
// "totalSymbol".
QWidget *amountRow(QLabel *&value, const QString &objectName, const QColor &colour, int pixelSize, bool bold,
                   bool symbolFirst)
{
    auto *row = new QWidget;
    row->setStyleSheet(QStringLiteral("background: transparent;"));
    value = new AmountLabel;
    value->setObjectName(objectName);
    value->setTextFormat(Qt::PlainText);
    value->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: %3; background: transparent;")
                             .arg(colour.name(), QString::number(pixelSize), bold ? QStringLiteral("700") : QStringLiteral("400")));
    auto *symbol = new QLabel;
    symbol->setObjectName(objectName + QStringLiteral("Symbol"));
    symbol->setPixmap(CurrencySymbol::pixmap(pixelSize, colour));
    symbol->setStyleSheet(QStringLiteral("background: transparent;"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    if (symbolFirst)
        layout->addWidget(symbol);
    layout->addWidget(value);
    if (!symbolFirst)
        layout->addWidget(symbol);
    return row;
}

// Whole numbers below 1e15 take the short way: 2 gives "2.0". Others are rounded to three decimals
// and lose their trailing zeros: 1.5 goes from "1.500" to "1.5". When the zeros run back to the
// point, one is put back: 0.0004 goes from "0.000" through "0." to "0.0".
QString quantityText(double value)
{
    if (value == std::floor(value) && std::abs(value) < 1e15)
        return QString::number(value == 0 ? 0.0 : value, 'f', 1);
    QString text = QString::number(value, 'f', 3);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('0');
    return text;
}

QLineEdit *numberField(const QString &objectName)
{
    auto *field = new QLineEdit;
    field->setObjectName(objectName);
    NumberEntry::install(field);
    return field;
}

// Text that gives no number counts as 0. With 3 left, "2" gives 2, "5" gives 3 and clamped, and
// "-1" gives 0 without being clamped. The result is not below zero even when `most` is.
TypedQuantity typedQuantity(const QString &text, double most)
{
    const double value = NumberEntry::read(text).value_or(0.0);
    // Above what is left, or a number no document can carry: what is left.
    if (!(value <= most) || !AmountLimit::within(value))
        return {std::max(0.0, most), true};
    return {std::max(0.0, value), false};
}

// Both values go into one arg call, which fills the places in a single pass: a line name that
// itself contains "%1" is left as it is. The Arabic sentence uses the places in the other order.
QString leftToReturnText(const QString &name, double left)
{
    const QString amount = NumberEntry::text(left);
    return S::t(QStringLiteral("Only %1 of %2 left to return").arg(amount, name),
                QStringLiteral("المتبقي للإرجاع من %2: %1 فقط").arg(amount, name));
}

// The text is compared first because setText moves the cursor to the end and drops the undo
// history even when nothing changes. It does not emit textEdited, so the tile's typing handler is
// not run again.
void showStored(QLineEdit *field, std::optional<double> value)
{
    const QString shown = value ? NumberEntry::text(*value) : QString();
    if (field->text() != shown)
        field->setText(shown);
}

QHBoxLayout *leadingRow(const QList<QWidget *> &parts, int spacing)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(spacing);
    for (QWidget *part : parts)
        row->addWidget(part);
    row->addStretch(1);
    return row;
}

QWidget *column(const QList<QWidget *> &parts, int spacing)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget *part : parts)
        layout->addWidget(part);
    return box;
}

// The white background is bound to the page's name so that it does not spread to the parts inside.
// The closing stretch keeps the parts at the top when the page is taller than they are.
QScrollArea *scrollingPage(const QString &pageName, const QString &scrollName, const QMargins &margins, int spacing,
                           const QList<QWidget *> &parts)
{
    auto *page = new QWidget;
    page->setObjectName(pageName);
    page->setStyleSheet(QStringLiteral("QWidget#%1 { background: white; }").arg(pageName));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);
    for (QWidget *part : parts)
        layout->addWidget(part);
    layout->addStretch(1);
    auto *scroll = new DialogScrollArea(page);
    scroll->setObjectName(scrollName);
    return scroll;
}

// sizePolicy returns a copy, so the changed policy has to be set back on the widget.
void keepPlaceWhenHidden(QWidget *widget)
{
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

// Has to run again when the interface's direction changes, as the choice is fixed in the
// document's default option. That option is read, altered and written back, which keeps its other
// settings.
void directReason(QPlainTextEdit *field)
{
    // A plain text field aligns its lines to the left whatever the direction: the
    // leading side is given as a physical one.
    const bool rtl = S::layoutDirection() == Qt::RightToLeft;
    QTextOption option = field->document()->defaultTextOption();
    option.setTextDirection(S::layoutDirection());
    // Without AlignAbsolute Qt would mirror left and right in a right-to-left text, and the
    // alignment chosen here would be turned round.
    option.setAlignment(Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft));
    field->document()->setDefaultTextOption(option);
}

// m_layout is built on m_box, so m_box must stay declared before it in the class. The summary
// deletes none of its widgets; the box belongs to whatever it is placed in.
Summary::Summary(const QString &objectName, const SummaryLook &look)
    : m_box(new QFrame), m_title(text(look.titleCss)), m_layout(new QVBoxLayout(m_box))
{
    m_box->setObjectName(objectName);
    m_box->setStyleSheet(look.css);
    m_layout->setContentsMargins(look.margins);
    m_layout->setSpacing(6);
    m_layout->addWidget(m_title);
}

// The order of calls matters: captions are remembered in it, and retranslate gives them their
// texts by index. Dividers are not counted.
QWidget *Summary::addRow(QLabel *caption, QWidget *amount)
{
    auto *row = new QWidget;
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addWidget(caption);
    rowLayout->addStretch(1);
    rowLayout->addWidget(amount);
    m_layout->addWidget(row);
    m_captions.append(caption);
    return row;
}

// Stops at the shorter of the two lists: surplus texts are ignored, and rows without a text keep
// the one they had. "Total" with the suffix ":" becomes "Total:".
void Summary::retranslate(const QString &title, const QStringList &captions, const QString &suffix)
{
    m_title->setText(title);
    for (qsizetype i = 0; i < m_captions.size() && i < captions.size(); ++i)
        m_captions[i]->setText(captions[i] + suffix);
}

void Summary::addDivider(const QColor &colour)
{
    m_layout->addWidget(Divider::line(colour));
}

// The height follows the font: with a line spacing of 17 px, three lines make 3 * 17 + 20 = 71 px.
// Tab moves on to the next widget instead of being typed into the reason.
QPlainTextEdit *reasonField(int lines, int radius, const std::optional<QColor> &focusAccent)
{
    auto *field = new QPlainTextEdit;
    field->setObjectName(QStringLiteral("reasonField"));
    field->setTabChangesFocus(true);
    field->setFixedHeight(field->fontMetrics().lineSpacing() * lines + 20);
    QString css = QStringLiteral("QPlainTextEdit { border: 1px solid %1; border-radius: %2px; padding: 4px; background: white; }")
                      .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 400)), QString::number(radius));
    if (focusAccent)
        css += QStringLiteral("QPlainTextEdit:focus { border: 2px solid %1; }").arg(Theme::cssColor(*focusAccent));
    field->setStyleSheet(css);
    return field;
}

} // namespace AdjustmentParts

AdjustmentDialog::AdjustmentDialog(QWidget *parent, const QString &objectName, int minWidth, int maxWidth)
    : OverlayDialog(parent)
{
    setObjectName(objectName);
    setCardWidthRange(minWidth, maxWidth);
    card()->setStyleSheet(QStringLiteral("QFrame#dialogCard { background: white; border-radius: 16px; }"));
}

void AdjustmentDialog::retranslateButtons()
{
    m_cancel->setText(S::t("Cancel", "إلغاء"));
}

// Call it once, before anything uses cancelButton or actionButton, which are null until then.
// Without a frame name the row is a plain widget and has neither the band's line nor its rounded
// corners.
QWidget *AdjustmentDialog::buildButtons(const ButtonsLook &look)
{
    QWidget *row = nullptr;
    if (look.frameName.isEmpty()) {
        row = new QWidget;
    } else {
        auto *band = new QFrame;
        band->setObjectName(look.frameName);
        band->setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border-top: 1px solid %2;"
                                           " border-bottom-left-radius: 16px; border-bottom-right-radius: 16px; }")
                                .arg(look.frameName, Theme::cssColor(Theme::shade(Swatch::Grey, 200))));
        row = band;
    }
    m_cancel = new QPushButton;
    m_action = new QPushButton;
    FormParts::FooterStyle style;
    style.row = {look.packedAtEnd ? FormParts::FooterWidths::AtEnd : FormParts::FooterWidths::SaveWider, look.margins};
    style.saveFill = look.accent;
    style.saveDisabled = look.disabled;
    style.height = look.height;
    style.fontSize = look.fontSize;
    style.padding = look.padding;
    row->setLayout(FormParts::footer(m_cancel, m_action, style));
    m_action->setObjectName(look.actionName);
    // Goes through the overridden done, so "Cancel" has no effect while the document is being
    // stored.
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(NoValue); });
    connect(m_action, &QPushButton::clicked, this, &AdjustmentDialog::save);
    return row;
}

// Sets tile.field, so it has to come before AdjustmentTile::layOut, which places that field.
// textEdited fires for the user's edits and not for setText, which lets the dialog rewrite the
// field without calling `typed` again. `stored` is asked each time editing ends, so it must give
// the current value, and what it captures must live as long as the field.
void AdjustmentDialog::tileField(AdjustmentTile &tile, const QString &objectName, std::function<void(const QString &)> typed,
                                 std::function<std::optional<double>()> stored)
{
    QLineEdit *field = AdjustmentParts::numberField(objectName);
    tile.field = field;
    m_fields.append(field);
    connect(field, &QLineEdit::textEdited, this, std::move(typed));
    // What is typed after a refused key stays as typed: no number is stored to show.
    connect(field, &QLineEdit::editingFinished, this, [field, stored = std::move(stored)] {
        if (!NumberEntry::holds(field))
            AdjustmentParts::showStored(field, stored());
    });
}

// Gives the reason of the first such field, in the order the fields were made. NumberEntry::of is
// followed only once holds has confirmed the field.
QString AdjustmentDialog::heldReason() const
{
    for (const QLineEdit *field : m_fields)
        if (NumberEntry::holds(field))
            return NumberEntry::of(field)->heldReason();
    return QString();
}

bool AdjustmentDialog::takesText(AdjustmentTile &tile, const QString &text)
{
    // What the field would not take changes nothing.
    if (m_busy || !NumberEntry().accepts(text))
        return false;
    // Text that came from the field itself is already there; setting it again would throw the
    // cursor to the end in the middle of typing.
    if (tile.field->text() != text)
        tile.field->setText(text);
    return true;
}

// take returns true just when it brought the number down. With 3 left, typing "5" stores 3, shows
// it in the field and raises the warning; typing "2" raises none.
void AdjustmentDialog::takeQuantity(QuantityTile &tile, const QString &text, const QString &lineName)
{
    if (tile.take(text))
        FloatingMessage::show(this, AdjustmentParts::leftToReturnText(lineName, tile.most), FloatingMessage::Kind::Warning);
}

void AdjustmentDialog::done(int outcome)
{
    if (m_busy)
        return;
    OverlayDialog::done(outcome);
}

// The flag changes before showBusy and refresh run, so both see the new state through isBusy.
void AdjustmentDialog::setBusy(bool busy)
{
    m_busy = busy;
    showBusy(busy);
    refresh();
}

// A held field's reason goes before the kind's own refusal, and neither of them reaches store.
// After a refusal by store the dialog stays open with its entries, and the error stays up until it
// is closed.
void AdjustmentDialog::save()
{
    if (m_busy || isClosed())
        return;
    const QString held = heldReason();
    const QString early = held.isEmpty() ? refusalBeforeStoring() : held;
    if (!early.isEmpty()) {
        FloatingMessage::show(this, early, FloatingMessage::Kind::Error);
        return;
    }
    // Set before store so that a second press or a close arriving while it runs is turned away.
    setBusy(true);
    QString error;
    const std::optional<Stored> stored = store(error);
    // Cleared before the result is looked at: a refused dialog must be usable again, and done
    // below would do nothing while the flag is set.
    setBusy(false);
    if (!stored) {
        FloatingMessage::show(this, error, FloatingMessage::Kind::Error, FloatingMessage::kUntilClosed);
        return;
    }
    // Stored: reported whatever happens to the dialog now.
    QWidget *beneath = opener() ? opener() : parentWidget();
    done(stored->outcome);
    if (beneath)
        FloatingMessage::show(beneath, stored->message, FloatingMessage::Kind::Success);
    // Runs on this object after done, so closing must not delete the dialog on the spot.
    reportStored();
}
