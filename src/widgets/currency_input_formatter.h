#pragma once

#include <QObject>
#include <QString>
#include <optional>

class QLineEdit;

// The one input formatter of the program's amount fields (invoice discount, payment,
// credit limit, voucher amount, salary): only digits are taken, they enter from the
// right as hundredths, and the field shows them with "," grouping and two decimals
// ("1234" shows 12.34). A text holding a space or a "-" is refused (the field keeps its
// text), so an amount typed here is never negative; deleting every digit empties the
// field. What it leaves reads back through StringActions::unFormatCurrency.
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

    // Installs itself on the field (as its child) and rewrites every edit the user makes.
    explicit CurrencyInputFormatter(QLineEdit *field, Sign sign = Sign::Refused);
    static CurrencyInputFormatter *attach(QLineEdit *field, Sign sign = Sign::Refused)
    {
        return new CurrencyInputFormatter(field, sign);
    }

    // The text of an edit from `before` to `after`; none when the edit is refused.
    static std::optional<QString> format(const QString &before, const QString &after, Sign sign = Sign::Refused);
    // Digits read as hundredths, grouped, two decimals; empty for no digits, "00" or "000".
    static QString fromDigits(const QString &digits);

    // Keypad keys: a digit enters from the right, the point goes only into a field
    // without one, "C" empties the field.
    static void pressDigit(QLineEdit *field, int digit);
    static void pressPoint(QLineEdit *field);
    static void pressClear(QLineEdit *field);

private:
    void onEdited(const QString &text);

    QLineEdit *m_field;
    Sign m_sign;
    QString m_last;
};
