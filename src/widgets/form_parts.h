#pragma once

#include "widgets/currency_input_formatter.h"

#include <QByteArray>
#include <QColor>
#include <QMargins>
#include <QString>

class OverlayDialog;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;
class QVBoxLayout;
class QWidget;

// Pieces the program's forms share: the outlined editor, the amount field and its
// currency mark, the red line under a field and its messages, the cancel and save
// buttons at the foot and what a save says; and the one way texts are kept plain as they
// are typed.
namespace FormParts {

// Texts entered without control characters (PlainText::clean): a line field takes none, a
// field of several lines keeps its tabs and line ends. Whatever brings them in (keys, a
// scanner, a paste, a drop, a text set by the program), the field's text loses them as it
// changes, its cursor staying where it was; a read-only field is left as it is.
void keepPlain(QLineEdit *field);
void keepPlain(QPlainTextEdit *field);
void keepPlain(QTextEdit *field);
// Every text field of the program from now on, each as it is first shown (names, notes
// and search texts of every form, list and dialog): the program calls this once.
void keepTextFieldsPlain();

// The body of an editor's style sheet (to wrap in its type's selector): a grey outline
// with rounded corners on white.
QString outlinedEditorCss();
// The style sheet of a form's text fields: outlined, a line field at least 30 px high.
QString fieldsCss();
// An amount field (named `objectName`) showing "0.00", its digits left to right, fed
// through the currency input formatter; the amount is the number typed (Entry::AsTyped).
QLineEdit *amountField(const QString &objectName,
                       CurrencyInputFormatter::Sign sign = CurrencyInputFormatter::Sign::Refused);
// The currency symbol after an amount field: 18 px, dark grey.
QLabel *currencyMark(const QByteArray &currency);

// The caption over a field: 13 px, semi-bold, dark grey.
QLabel *caption();
// The title of a group of fields: 15 px, bold, in the dark primary colour.
QLabel *sectionTitle(const QString &objectName = QString());
// A caption over its field (with `after` beside it, a currency mark for instance) over the
// field's error line.
QVBoxLayout *fieldColumn(QLabel *caption, QWidget *field, QLabel *error = nullptr, QWidget *after = nullptr);

// A hidden red line for a field's error, named for tests.
QLabel *errorLabel(const QString &objectName);
// Shows the message on the error line, or hides the line for none; true for a message.
bool showError(QLabel *errorLabel, const QString &message);
// Gives an error or notice line a place of its own: at least `lines` lines of its text high
// (in either language), kept whether it shows or not, so that a refusal stands under its
// field whole and nothing around it grows or moves as it comes and goes (an amount's is two
// lines: why a key was refused, and to clear the field). A line that wraps is set to by its
// owner first.
void keepRoom(QLabel *errorLabel, int lines);
// Scrolls the form that holds `field` (the scroll area of a dialog or a page taller than
// its room) so that the field, its caption above it and `refusal` under it (where it shows)
// are in view whole, once the form has made room for the refusal: what a save refused is
// read where it stands. A field in view is left where it is.
void bringIntoView(QWidget *field, QWidget *refusal = nullptr);
// What is wrong with an amount field's text: "Field is required" when empty, "Enter valid
// amount" when it does not read (with a sign where `withSign`), the helpers' refusal
// when it is above the amounts the program takes (AmountLimit), else nothing.
QString amountError(const QString &text, bool withSign = false);
// As above for an amount field, and first why it holds no amount while keys typed after a
// refused one are held ("1e13" is no 113).
QString amountError(const QLineEdit *field, bool withSign = false);

// How the two buttons of a form's foot share its row: the save button twice as wide as
// the cancel button, both as wide, or each as wide as its text at the row's trailing end.
enum class FooterWidths { SaveWider, Equal, AtEnd };

// The row of a form's foot: the cancel button, then the save button.
struct FooterRow
{
    FooterRow(FooterWidths widths = FooterWidths::SaveWider, QMargins margins = {}, int spacing = 12)
        : widths(widths), margins(margins), spacing(spacing)
    {
    }

    FooterWidths widths;
    QMargins margins; // around the buttons
    int spacing;      // between them
};

struct FooterStyle
{
    FooterRow row{};
    bool padded = true;                  // inner room of 6 pixels by `padding`
    bool greyCancelWhenDisabled = true;  // the cancel text greys out while disabled
    QColor saveDisabled{};               // the save button's fill while disabled (always given)
    QColor saveFill{};                   // the save button's fill; the primary colour when not given
    int height = 44;                     // the buttons' least height
    int fontSize = 15;
    int padding = 14;                    // on either side of a button's text, when padded
};

// The foot of a form: the outlined "cancel" and filled "save" buttons (named cancelButton
// and saveButton, at least `height` pixels high) in their row. The caller adds the row to its
// layout or sets it on a widget of its own.
QHBoxLayout *footer(QPushButton *cancel, QPushButton *save, const FooterStyle &style);
// The row alone, for a foot whose buttons keep a look of their own.
QHBoxLayout *footerRow(QPushButton *cancel, QPushButton *save, const FooterRow &row);

// What a form's save says: `failure` (SaveFailure's words for what the save threw) on the
// dialog when it failed, until it is closed, else "Saved successfully" on the screen that opened it when a
// record was stored. True for a stored record: the form reports it and closes.
bool announceSave(OverlayDialog *dialog, const QString &failure, bool stored);

} // namespace FormParts
