#pragma once

#include <QObject>
#include <QString>
#include <optional>

class QLineEdit;

// The one input formatter of the program's amount fields. Two ways of entry:
//
// Entry::Hundredths (the till's fields: invoice discount, payment, voucher amount, a
// purchase's discount): only digits are taken, they enter from the right as hundredths,
// and the field shows them with "," grouping and two decimals ("1234" shows 12.34).
//
// Entry::AsTyped (the forms' amounts: credit limit, opening balance, salary): the amount
// is the number typed, "100000" is 100,000, with at most one point and two decimals;
// the whole part is grouped with "," as it is typed ("1000.5" shows 1,000.5) and the
// field shows two decimals once it loses the focus. A field still showing its starting
// "0.00" takes what is typed at its end in place of it.
//
// Both read what is typed or pasted as every figure field does (AmountText::plainFigure):
// Arabic-Indic digits as the digits they are (and the Arabic separators as "." and ","),
// so the field always holds ASCII digits, and blanks as nothing: spaces of any width,
// tabs, line ends and other control or format characters (a spreadsheet's cell
// "12 345\t" gives what "12345" gives). Any other character (a letter, "1e5"), more digits
// than kMaxDigits and a text holding a "-" are refused: the field keeps its text, so an
// amount typed here is never negative, and refused() says why (told over the field's
// window unless setTellsRefusals(false)). Deleting every digit empties the field. What
// it leaves reads back through StringActions::unFormatCurrency.
//
// A key refused holds what is typed after it, as in the quantity and price dialogs: the
// digits typed after a refused "e" of "1e13" make no amount (not 113) until the field is
// cleared back to what it held when the key was refused (typedOverRefusal(), with
// heldChanged(); the field's owner keeps its Save disabled meanwhile). A text the program
// puts into the field ends the hold; a paste refused holds nothing.
//
// A field that may hold a negative amount (Sign::Allowed: an opening balance) takes a
// "-" too: typing one makes the amount negative, typing a second one or deleting it
// makes it positive again; the sign leads the text ("-1,250.00", "-" alone before any
// digit).
class CurrencyInputFormatter : public QObject
{
    Q_OBJECT

public:
    // More digits than this are refused: 13 whole digits and two decimals stay exact
    // in a double.
    static constexpr int kMaxDigits = 15;

    enum class Sign { Refused, Allowed };
    enum class Entry { Hundredths, AsTyped };

    // Installs itself on the field (as its child) and rewrites every edit the user makes.
    explicit CurrencyInputFormatter(QLineEdit *field, Sign sign = Sign::Refused, Entry entry = Entry::Hundredths);
    static CurrencyInputFormatter *attach(QLineEdit *field, Sign sign = Sign::Refused, Entry entry = Entry::Hundredths)
    {
        return new CurrencyInputFormatter(field, sign, entry);
    }

    // The text of an edit from `before` to `after`; none when the edit is refused.
    static std::optional<QString> format(const QString &before, const QString &after, Sign sign = Sign::Refused,
                                         Entry entry = Entry::Hundredths);
    // Why format() refuses the edit, in the interface's language; empty when it takes it.
    static QString refusal(const QString &before, const QString &after, Sign sign = Sign::Refused,
                           Entry entry = Entry::Hundredths);
    // An as-typed amount's text as the field shows it without the focus: two decimals
    // ("1,000.5" shows 1,000.50); a text that does not read stays as it is.
    static QString settled(const QString &text);
    // Digits read as hundredths, grouped, two decimals; empty for no digits, "00" or "000".
    static QString fromDigits(const QString &digits);

    // Keypad keys: a digit enters from the right, the point goes only into a field
    // without one, "C" empties the field. A digit the field cannot take (one too many)
    // changes nothing and gives why; empty when it is taken.
    static QString pressDigit(QLineEdit *field, int digit);
    static void pressPoint(QLineEdit *field);
    static void pressClear(QLineEdit *field);

    // An owner that shows the refusals in a place of its own turns the telling off and
    // listens to refused().
    void setTellsRefusals(bool tells) { m_tellsRefusals = tells; }

    // The formatter of a field, or null.
    static CurrencyInputFormatter *of(const QLineEdit *field);
    // Why the field holds no amount, keys having been typed after a refused one; empty
    // when it holds what it shows (or has no formatter).
    static QString heldReasonOf(const QLineEdit *field);
    // Keys were typed after a refused key: the field holds no amount until it is cleared
    // back. heldReason() is why the key was refused, with what to do.
    bool typedOverRefusal() const { return m_over; }
    QString heldReason() const;

Q_SIGNALS:
    // An edit was not taken, and why: sent once the field holds its text again, before
    // the field's later listeners of textEdited hear of the edit.
    void refused(const QString &reason);
    // typedOverRefusal() changed.
    void heldChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onEdited(const QString &text);
    // After the field's text changed: the hold goes once the field is cleared back.
    void settleHold();
    void endHold();
    static std::optional<QString> formatted(const QString &before, const QString &after, Sign sign, Entry entry,
                                            QString *why);
    static std::optional<QString> formatTyped(const QString &before, const QString &after, QString *why);

    QLineEdit *m_field;
    Sign m_sign;
    Entry m_entry;
    QString m_last;
    bool m_tellsRefusals = true;
    // The field is handling a key typed (not a paste), or an input method's text.
    bool m_typing = false;
    bool m_editing = false;
    // What the field held when a typed key was refused, and the edit refused.
    std::optional<QString> m_heldAt;
    QString m_refusedEdit;
    bool m_over = false;
};
