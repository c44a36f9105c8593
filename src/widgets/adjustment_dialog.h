#pragma once

#include "widgets/adjustment_tile.h"
#include "widgets/overlay_dialog.h"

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

// One dialog adjusting a stored document: a sale's return, credit or debit note, a
// purchase's return. The kinds share this frame: the line tiles whose quantities or
// prices make the document, the summary of what it carries, the footer of "Cancel" and
// the button that stores, and the flow that stores it. While it stores, the dialog
// cannot be closed and its fields stand still; a refusal shows its reason in the red bar
// and keeps everything entered; a stored document closes the dialog, is announced over
// what lies beneath, and is reported by the kind.
class AdjustmentDialog : public OverlayDialog
{
    Q_OBJECT

public:
    bool isBusy() const { return m_busy; }
    QPushButton *cancelButton() const { return m_cancel; }

    // Refused while the document is being stored.
    void done(int outcome) override;

protected:
    // A white card of the given widths, the dialog named `objectName`.
    AdjustmentDialog(QWidget *parent, const QString &objectName, int minWidth, int maxWidth);

    // The footer: "Cancel" and the button that stores, in the kind's look.
    struct ButtonsLook
    {
        QString actionName;          // the storing button's object name
        QColor accent;               // the storing button's fill
        QColor disabled;             // its fill while it cannot store
        int height = 46;
        int fontSize = 15;
        int padding = 14;            // on either side of a button's text
        bool packedAtEnd = false;    // both at the trailing end at their own widths, else sharing the row 1 : 2
        QString frameName;           // a white band with a line above it and the card's lower corners, else bare
        QMargins margins;
    };
    QWidget *buildButtons(const ButtonsLook &look);
    // The footer's texts in the interface's language.
    void retranslateButtons();
    QPushButton *actionButton() const { return m_action; }

    // The field of a tile (numberField, named `objectName`): each text typed goes to
    // `typed`, and once its editing ends it shows what `stored` gives.
    void tileField(AdjustmentTile &tile, const QString &objectName, std::function<void(const QString &)> typed,
                   std::function<std::optional<double>()> stored);
    // Whether a text typed into a tile's field is taken: not while the document is being
    // stored, nor one the field would not take (it changes nothing); the field shows it.
    bool takesText(AdjustmentTile &tile, const QString &text);
    // A quantity typed into a tile (QuantityTile::take): more than is left says why, over
    // the dialog, of the line named `lineName`.
    void takeQuantity(QuantityTile &tile, const QString &text, const QString &lineName);

    // Stores the document (the storing button). Refused when already storing or closed.
    void save();
    // A reason the document cannot be stored that is told before storing starts; none by default.
    virtual QString refusalBeforeStoring() const { return QString(); }
    // What a stored document closes the dialog with and tells.
    struct Stored
    {
        int outcome = True;
        QString message;
    };
    // Stores the document; none with `error` set when it is refused.
    virtual std::optional<Stored> store(QString &error) = 0;
    // Reports the stored document, once the dialog has closed.
    virtual void reportStored() = 0;

    // Shows the state of every part.
    virtual void refresh() = 0;
    // The storing button's face while storing, and back.
    virtual void showBusy(bool busy) = 0;

private:
    void setBusy(bool busy);

    bool m_busy = false;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_action = nullptr;
};
