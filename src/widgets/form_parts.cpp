/*
 * Builds the pieces that forms share and carries out the steps around checking and saving them.
 * keepTextFieldsPlain() sets a filter on the whole application that hands text fields to
 * keepPlain(), which takes control characters out at each change. When an entry is refused,
 * amountError() words the reason, showError() puts it under the field and bringIntoView() scrolls
 * to it; announceSave() reports how the save ended. The layouts come back without a parent, so the
 * caller must install them.
 */
#include "widgets/form_parts.h"

#include "l10n/s.h"
#include "services/helpers/document_support.h"
#include "utils/amount_text.h"
#include "utils/plain_text.h"
#include "widgets/currency_label.h"
#include "widgets/floating_message.h"
#include "widgets/overlay_dialog.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

using Theme::Swatch;

namespace FormParts {

namespace {

// The mark lives on the field as a dynamic property, so a field polished again, or handed to
// keepPlain() twice, is connected only once.
const char *const kKeptPlain = "keptPlain";

// Marks the field as watched; false when it was already.
bool watchOnce(QWidget *field)
{
    if (field->property(kKeptPlain).toBool())
        return false;
    field->setProperty(kKeptPlain, true);
    return true;
}

// Takes the control characters out of a document in place (one step of its undo), its
// text's line ends and tabs kept: the characters around them, their formats and the
// cursor stay as they are.
void cleanDocument(QTextDocument *document)
{
    const QString text = document->toPlainText();
    const std::vector<bool> dropped = PlainText::droppedAt(text, true);
    // This return also ends a loop: the removal below changes the text, which brings textChanged
    // and this function back, now with nothing to drop.
    if (std::find(dropped.begin(), dropped.end(), true) == dropped.end())
        return;
    // toPlainText() gives each character at its place in the document (a paragraph's end
    // as a line end), so the places read there are the document's.
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    // Goes backwards so that a removal does not move the places still to come: with 2 and 5 to
    // drop, 5 goes first and 2 is still 2.
    for (qsizetype at = text.size() - 1; at >= 0; --at) {
        if (!dropped[size_t(at)])
            continue;
        cursor.setPosition(int(at));
        cursor.setPosition(int(at) + 1, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    cursor.endEditBlock();
}

// Watches the program's widgets as they are first polished (just before they first
// show), and keeps the text fields among them plain.
class PlainTextFields : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish) {
            if (auto *line = qobject_cast<QLineEdit *>(watched))
                keepPlain(line);
            else if (auto *plain = qobject_cast<QPlainTextEdit *>(watched))
                keepPlain(plain);
            else if (auto *rich = qobject_cast<QTextEdit *>(watched))
                keepPlain(rich);
        }
        // The event goes on in either case, as the field still needs its polish.
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void keepPlain(QLineEdit *field)
{
    if (!watchOnce(field))
        return;
    QObject::connect(field, &QLineEdit::textChanged, field, [field] {
        // The field's own text, not the signal's: a field's formatter rewrites a pasted text
        // as it is edited (an amount's digits from the right), and the signal of that edit
        // still carries the text as it was pasted.
        const QString text = field->text();
        // setText() below emits textChanged again; the cleaned text stops here, which ends the
        // recursion.
        if (field->isReadOnly() || !PlainText::hasControl(text))
            return;
        // The cursor stays after the characters before it that remain.
        const int cursor = field->cursorPosition();
        // Counted before setText(), which moves the cursor to the end. With the cursor at 5 and
        // two dropped characters before it, it goes back to 3.
        const int kept = PlainText::keptBefore(text, cursor);
        field->setText(PlainText::clean(text));
        field->setCursorPosition(kept);
    });
    // A text set before the field was watched has raised no signal here, so it is cleaned once
    // now.
    if (!field->isReadOnly() && PlainText::hasControl(field->text()))
        field->setText(PlainText::clean(field->text()));
}

void keepPlain(QPlainTextEdit *field)
{
    if (!watchOnce(field))
        return;
    // The document is edited in place because setPlainText() would throw away the undo history and
    // the cursor's place.
    QObject::connect(field, &QPlainTextEdit::textChanged, field, [field] {
        if (!field->isReadOnly())
            cleanDocument(field->document());
    });
    if (!field->isReadOnly())
        cleanDocument(field->document());
}

void keepPlain(QTextEdit *field)
{
    if (!watchOnce(field))
        return;
    QObject::connect(field, &QTextEdit::textChanged, field, [field] {
        if (!field->isReadOnly())
            cleanDocument(field->document());
    });
    if (!field->isReadOnly())
        cleanDocument(field->document());
}

void keepTextFieldsPlain()
{
    // The application owns the filter. The pointer turns null when the filter is deleted, so a
    // later application object in the same process can get its own.
    static QPointer<QObject> installed;
    if (installed || !qApp)
        return;
    installed = new PlainTextFields(qApp);
    qApp->installEventFilter(installed);
}

// Bare declarations without a selector: the caller puts them inside a rule, as fieldsCss() does.
QString outlinedEditorCss()
{
    return QStringLiteral("border: 1px solid %1; border-radius: 8px; padding: 4px 10px; font-size: 14px; background: white;")
        .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 400)));
}

QString fieldsCss()
{
    return QStringLiteral("QLineEdit, QPlainTextEdit { %1 } QLineEdit { min-height: 30px; }").arg(outlinedEditorCss());
}

QLineEdit *amountField(const QString &objectName, CurrencyInputFormatter::Sign sign)
{
    auto *field = new QLineEdit;
    field->setObjectName(objectName);
    // Figures keep their order and their side in a right to left window too.
    field->setLayoutDirection(Qt::LeftToRight);
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Set before the formatter is attached, so that the start value is not an edit to it.
    field->setText(QStringLiteral("0.00"));
    field->setPlaceholderText(QStringLiteral("0.00"));
    CurrencyInputFormatter::attach(field, sign, CurrencyInputFormatter::Entry::AsTyped);
    return field;
}

QLabel *currencyMark(const QByteArray &currency)
{
    return CurrencyLabel::make(currency, Theme::shade(Swatch::Grey, 700), 18);
}

QLabel *errorLabel(const QString &objectName)
{
    auto *label = new QLabel;
    label->setObjectName(objectName);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(Theme::cssColor(Theme::shade(Swatch::Red, 700))));
    // Hidden by an explicit call, as otherwise the label would appear empty together with its
    // parent.
    label->hide();
    return label;
}

// Returns true when there is an error to show, so a form can gather the results of several fields.
// An empty message clears the label and hides it.
bool showError(QLabel *errorLabel, const QString &message)
{
    errorLabel->setText(message);
    errorLabel->setVisible(!message.isEmpty());
    return !message.isEmpty();
}

void keepRoom(QLabel *errorLabel, int lines)
{
    QSizePolicy policy = errorLabel->sizePolicy();
    // A hidden widget normally gives up its place, and the form would jump each time an error came
    // or went.
    policy.setRetainSizeWhenHidden(true);
    errorLabel->setSizePolicy(policy);
    // The font size of the style sheet counts only once the label is polished; measured before,
    // the lines could have another height.
    errorLabel->ensurePolished();
    // A line of either language: Arabic comes from a fallback font whose lines stand
    // taller than the label's own font says.
    int lineHeight = errorLabel->fontMetrics().lineSpacing();
    for (const QString &sample : {QStringLiteral("Ag"), QStringLiteral("عربي")}) {
        QTextLayout layout(sample, errorLabel->font());
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(1000);
        layout.endLayout();
        // Rounded up so that no part of a line is cut: 17.2 becomes 18.
        lineHeight = std::max(lineHeight, int(std::ceil(line.height())));
    }
    // Two lines of 18 reserve 38 pixels. It is a minimum, so a longer message can still grow.
    errorLabel->setMinimumHeight(lines * lineHeight + 2);
    errorLabel->setAlignment(Qt::AlignLeading | Qt::AlignTop);
}

void bringIntoView(QWidget *field, QWidget *refusal)
{
    if (!field)
        return;
    QScrollArea *area = nullptr;
    // Takes the nearest scroll area whose page holds the field, since only then can the field's
    // place be mapped to that page.
    for (QWidget *up = field->parentWidget(); up && !area; up = up->parentWidget())
        if (auto *scroll = qobject_cast<QScrollArea *>(up); scroll && scroll->widget() && scroll->widget()->isAncestorOf(field))
            area = scroll;
    if (!area)
        return;
    // The room a refusal just shown takes is laid out first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QWidget *page = area->widget();
    // The caption over the field, and a little room around.
    constexpr int kAbove = 28;
    constexpr int kBelow = 6;
    QRect wanted(field->mapTo(page, QPoint(0, 0)), field->size());
    // The field and its message are taken as one area, so the scroll does not stop with the
    // message below the edge.
    if (refusal && refusal->isVisibleTo(page))
        wanted |= QRect(refusal->mapTo(page, QPoint(0, 0)), refusal->size());
    wanted.adjust(0, -kAbove, 0, kBelow);
    QScrollBar *bar = area->verticalScrollBar();
    const int height = area->viewport()->height();
    int value = bar->value();
    // With a viewport of 300 at value 0 and an area ending at 399, the value becomes 100 and row
    // 399 is the last one seen. An area already in view leaves the value alone.
    if (wanted.bottom() >= value + height)
        value = wanted.bottom() - height + 1;
    // Comes second so that it wins when the area is taller than the viewport: the caption and the
    // top of the field stay in view.
    if (wanted.top() < value)
        value = wanted.top();
    bar->setValue(value);
}

QString amountError(const QString &text, bool withSign)
{
    if (text.isEmpty())
        return S::t("Field is required", "الحقل مطلوب");
    const std::optional<double> amount = withSign ? AmountText::readSigned(text) : AmountText::read(text);
    if (!amount)
        return S::t("Enter valid amount", "أدخل مبلغاً صالحاً");
    // A text that reads as a number must still pass the checks on amounts, whose refusal becomes
    // the message.
    return DocumentSupport::amountRefusal(DocumentSupport::checkAmounts({*amount}));
}

QString amountError(const QLineEdit *field, bool withSign)
{
    // The held reason comes first: the field kept its earlier text, which may be a valid amount
    // and would hide that the last entry was refused.
    if (const QString held = CurrencyInputFormatter::heldReasonOf(field); !held.isEmpty())
        return held;
    return amountError(field->text(), withSign);
}

// True only for a save that was stored. A failure is shown and gives false; no failure but nothing
// stored gives false without a message.
bool announceSave(OverlayDialog *dialog, const QString &failure, bool stored)
{
    if (!failure.isEmpty()) {
        FloatingMessage::show(dialog, failure, FloatingMessage::Kind::Error, FloatingMessage::kUntilClosed);
        return false;
    }
    if (!stored)
        return false;
    // Success is told over the widget the dialog was opened from, or else its parent. With
    // neither, nothing is shown and the result is still true.
    QWidget *host = dialog->opener() ? dialog->opener() : dialog->parentWidget();
    if (host)
        FloatingMessage::show(host, S::t("Saved successfully", "تم الحفظ بنجاح"), FloatingMessage::Kind::Success);
    return true;
}

namespace {

void styleFooterButtons(QPushButton *cancel, QPushButton *save, const FooterStyle &style)
{
    cancel->setObjectName(QStringLiteral("cancelButton"));
    save->setObjectName(QStringLiteral("saveButton"));
    for (QPushButton *button : {cancel, save}) {
        button->setMinimumHeight(style.height);
        button->setCursor(Qt::PointingHandCursor);
    }
    const QString padding = style.padded ? QStringLiteral(" padding: 6px %1px;").arg(style.padding) : QString();
    const QString size = QString::number(style.fontSize);
    QString cancelCss = QStringLiteral("QPushButton { background: white; border: 1px solid %1; border-radius: 10px;"
                                       " color: %2; font-size: %3px; font-weight: 600;%4 }")
                            .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 400)),
                                 Theme::cssColor(Theme::shade(Swatch::Grey, 800)), size, padding);
    // Without this rule a disabled cancel button keeps the dark text of the rule above.
    if (style.greyCancelWhenDisabled)
        cancelCss += QStringLiteral("QPushButton:disabled { color: %1; }").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 400)));
    cancel->setStyleSheet(cancelCss);
    const QColor fill = style.saveFill.isValid() ? style.saveFill : Theme::primary;
    // The numbers name the arguments, not their order in the text: %3 and %4 come before %2 and
    // still take the size and the padding.
    save->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: 10px; color: white;"
                                       " font-size: %3px; font-weight: 700;%4 }"
                                       "QPushButton:disabled { background: %2; }")
                            .arg(Theme::cssColor(fill), Theme::cssColor(style.saveDisabled), size, padding));
}

} // namespace

// Names and styles the buttons before laying them out; footerRow() called alone leaves both to the
// caller.
QHBoxLayout *footer(QPushButton *cancel, QPushButton *save, const FooterStyle &style)
{
    styleFooterButtons(cancel, save, style);
    return footerRow(cancel, save, style.row);
}

QHBoxLayout *footerRow(QPushButton *cancel, QPushButton *save, const FooterRow &row)
{
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(row.margins);
    layout->setSpacing(row.spacing);
    // The stretch factors share the width left after margins and spacing: of 300 pixels, SaveWider
    // gives cancel 100 and save 200, Equal 150 each, as long as the buttons' own limits allow it.
    switch (row.widths) {
    case FooterWidths::SaveWider:
        layout->addWidget(cancel, 1);
        layout->addWidget(save, 2);
        break;
    case FooterWidths::Equal:
        layout->addWidget(cancel, 1);
        layout->addWidget(save, 1);
        break;
    case FooterWidths::AtEnd:
        // The empty stretch takes the spare width, so the buttons keep their own and stand at the
        // end, which is the left in a right to left layout.
        layout->addStretch(1);
        layout->addWidget(cancel);
        layout->addWidget(save);
        break;
    }
    return layout;
}

} // namespace FormParts

QLabel *FormParts::caption()
{
    auto *label = new QLabel;
    label->setStyleSheet(QStringLiteral("font-size: 13px; font-weight: 600; color: %1;")
                             .arg(Theme::cssColor(Theme::shade(Theme::Swatch::Grey, 800))));
    return label;
}

QLabel *FormParts::sectionTitle(const QString &objectName)
{
    auto *label = new QLabel;
    if (!objectName.isEmpty())
        label->setObjectName(objectName);
    label->setStyleSheet(
        QStringLiteral("font-size: 15px; font-weight: 700; color: %1;").arg(Theme::cssColor(Theme::primaryDark)));
    return label;
}

// The error label and the widget after the field may both be null; the caption and the field are
// required.
QVBoxLayout *FormParts::fieldColumn(QLabel *caption, QWidget *field, QLabel *error, QWidget *after)
{
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(caption);
    if (after) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        // Only the field stretches; the widget after it keeps its own width.
        row->addWidget(field, 1);
        row->addWidget(after);
        column->addLayout(row);
    } else {
        column->addWidget(field);
    }
    if (error)
        column->addWidget(error);
    // Takes up spare height, so a field standing beside a taller column stays right under its
    // caption.
    column->addStretch(1);
    return column;
}
