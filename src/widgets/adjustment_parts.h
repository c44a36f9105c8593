#pragma once

#include <QColor>
#include <QList>
#include <QMargins>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QFrame;
class QHBoxLayout;
class QLayout;
class QLineEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The parts the adjustment dialogs build from: texts, cards, amounts with their currency
// symbol, the summary box, the reason field and the numbers typed into the line tiles.
namespace AdjustmentParts {

// A plain-text label on a transparent ground in the given style.
QLabel *text(const QString &css, const QString &objectName = QString());
// A rounded card named `name`, filled and bordered.
QString cardCss(const QString &name, const QColor &fill, const QColor &border, int radius = 12);
// A line tile: the line's texts at the leading side, taking the room, its field and
// what goes with it at the trailing side.
QFrame *lineTile(const QString &objectName, QLayout *texts, QLayout *controls);
// A line tile's card: tinted and bordered in the accent while its line takes part.
QString tileCss(const QString &name, bool chosen, const QColor &tint, const QColor &accent, int radius);
// The style of a tile's field: the accent round it while it has the focus.
QString fieldCss(const QColor &accent, bool bold);

// An amount label and the currency symbol beside it (after it, or before it when
// `symbolFirst`), in one row widget; the label is named `objectName`.
QWidget *amountRow(QLabel *&value, const QString &objectName, const QColor &colour, int pixelSize, bool bold,
                   bool symbolFirst = false);

// A quantity as the sale dialogs write it: at least one digit after the point ("2.0",
// "1.5", "0.333").
QString quantityText(double value);

// A line's quantity or price field: it takes a number as typed (NumberEntry), is not
// rewritten while the clerk types a number it takes, and shows the stored number once
// editing ends (showStored on editingFinished); a quantity brought down to what is left
// shows what is left at once. Its objectName is `objectName`.
QLineEdit *numberField(const QString &objectName);
// What a quantity typed into a line's field stores: the number, at most `most` (what is
// left of the line); `clamped` when the text asked for more (or for a number the program
// cannot take), which the dialog shows in the field with its reason.
struct TypedQuantity
{
    double value = 0;
    bool clamped = false;
};
TypedQuantity typedQuantity(const QString &text, double most);
// Why a typed quantity was brought down: only `left` of the line named is left to return.
QString leftToReturnText(const QString &name, double left);
// Shows what is stored in the field once its editing ends: the number exactly, or nothing
// (its placeholder) for none.
void showStored(QLineEdit *field, std::optional<double> value);

// A row of `parts` at the leading side, `spacing` apart, the rest of the row empty.
QHBoxLayout *leadingRow(const QList<QWidget *> &parts, int spacing);

// A widget of `parts` one under the other, `spacing` apart, with no margins.
QWidget *column(const QList<QWidget *> &parts, int spacing);

// The part of a dialog that scrolls (DialogScrollArea, named `scrollName`): a white page
// named `pageName` of `parts` one under the other, the room left below them.
QScrollArea *scrollingPage(const QString &pageName, const QString &scrollName, const QMargins &margins, int spacing,
                           const QList<QWidget *> &parts);

// The widget keeps its place in its layout while it is hidden, so that what lies below it
// does not move when it shows.
void keepPlaceWhenHidden(QWidget *widget);

// Lays the reason field's text out in the interface's direction: an Arabic reason
// starts at the right of an Arabic dialog.
void directReason(QPlainTextEdit *field);

// The box of figures: a card, its title, then rows of a caption and an amount, with a
// divider before the total.
struct SummaryLook
{
    QString css;          // the box's style, naming it by its object name
    QMargins margins;
    QString titleCss;
};
class Summary
{
public:
    Summary(const QString &objectName, const SummaryLook &look);
    QFrame *box() const { return m_box; }
    QLabel *title() const { return m_title; }
    QVBoxLayout *layout() const { return m_layout; }
    // A row of `caption` and `amount`, the amount at the trailing end; the row widget.
    QWidget *addRow(QLabel *caption, QWidget *amount);
    void addDivider(const QColor &colour);
    // The title and the rows' captions, in the order of the rows, each followed by
    // `suffix`, in the interface's language.
    void retranslate(const QString &title, const QStringList &captions, const QString &suffix = QString());

private:
    QFrame *m_box;
    QLabel *m_title;
    QVBoxLayout *m_layout;
    QList<QLabel *> m_captions;
};

// The reason the document is stored with: a few lines tall, bordered in grey, in the
// accent while it has the focus when `focusAccent` is given.
QPlainTextEdit *reasonField(int lines, int radius, const std::optional<QColor> &focusAccent);

} // namespace AdjustmentParts
