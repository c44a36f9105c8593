#pragma once

#include <QObject>
#include <QString>
#include <optional>

class QLineEdit;

// The one input formatter of the program's amount fields (invoice discount, payment,
// credit limit): only digits are taken, they enter from the right as hundredths, and
// the field shows them with "," grouping and two decimals ("1234" shows 12.34). A
// text holding a space or a "-" is refused (the field keeps its text), so an amount
// typed here is never negative; deleting every digit empties the field. What it leaves
// reads back through StringActions::unFormatCurrency.
class CurrencyInputFormatter : public QObject
{
    Q_OBJECT

public:
    // More digits than this are refused: 13 whole digits and two decimals stay exact
    // in a double.
    static constexpr int kMaxDigits = 15;

    // Installs itself on the field (as its child) and rewrites every edit the user makes.
    explicit CurrencyInputFormatter(QLineEdit *field);
    static CurrencyInputFormatter *attach(QLineEdit *field) { return new CurrencyInputFormatter(field); }

    // The text of an edit from `before` to `after`; none when the edit is refused.
    static std::optional<QString> format(const QString &before, const QString &after);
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
    QString m_last;
};
