#pragma once

#include "models/quantity.h"

#include <QValidator>

#include <optional>

class QLineEdit;

// How a dialog's field takes a quantity or a price as the clerk types it: digits with at
// most one point and a given number of decimals. An Arabic-Indic digit or the Arabic
// decimal separator is taken as the digit or point it is; any other character (a letter,
// an exponent, a sign, a blank, a second point, a decimal too many) is not taken and the
// field keeps its text. Nothing else is rewritten while the clerk types: what the number
// means (more than is left, more than the largest amount) is for the field's owner to show,
// and the owner shows the stored number again (text()) once editing ends.
class NumberEntry : public QValidator
{
    Q_OBJECT

public:
    // The decimals of a quantity, and of a price typed into a note.
    static constexpr int kDecimals = Quantity::kDecimals;

    explicit NumberEntry(int decimals = kDecimals, QObject *parent = nullptr);

    // Puts the rule on the field (as the field's child).
    static NumberEntry *install(QLineEdit *field, int decimals = kDecimals);

    int decimals() const { return m_decimals; }
    State validate(QString &input, int &pos) const override;
    // Whether a text keeps to the rule as it stands (ASCII digits only).
    bool accepts(const QString &text) const;

    // The number a text of the field holds: none for an empty text or a lone point.
    static std::optional<double> read(const QString &text);
    // A number as the field shows it once editing ends: exactly, with the decimals it has
    // and no more than `decimals` (beyond them rounded half away from zero), without a
    // trailing point or zeros ("15", "1.26", "0.5").
    static QString text(double value, int decimals = kDecimals);

private:
    int m_decimals;
};
