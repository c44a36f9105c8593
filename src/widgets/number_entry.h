#pragma once

#include "models/quantity.h"

#include <QValidator>

#include <optional>

class QLineEdit;

// How a dialog's field takes a quantity or a price as the clerk types or pastes it: what
// every figure field takes (AmountText::plainFigure: blanks read as nothing, Arabic-Indic
// digits and separators as their ASCII ones) without its thousands separators, these
// fields show none ("2.5" with a line end, " 2.5", "1,500" give 2.5, 2.5 and 1500), read
// as typed: digits with at most one point and a given number of decimals. What holds
// anything else (a letter, an exponent, a sign, a second point, a decimal too many) is
// not taken, the field keeps its text, and refused() says why. Nothing else is rewritten
// while the clerk types: what the number means (more than is left, more than the largest
// amount) is for the field's owner to show, and the owner shows the stored number again
// (text()) once editing ends.
class NumberEntry : public QValidator
{
    Q_OBJECT

public:
    // The decimals of a quantity, and of a price typed into a note.
    static constexpr int kDecimals = Quantity::kDecimals;

    explicit NumberEntry(int decimals = kDecimals, QObject *parent = nullptr);

    // Puts the rule on the field (as the field's child). What it refuses is told over the
    // field's window (EntryRefusal::tell) until setTellsRefusals(false).
    static NumberEntry *install(QLineEdit *field, int decimals = kDecimals);

    int decimals() const { return m_decimals; }
    State validate(QString &input, int &pos) const override;
    // Whether a text keeps to the rule as it stands (ASCII digits only).
    bool accepts(const QString &text) const;
    // Why a text as the rule cleans it is not taken, in the interface's language; empty
    // when it is.
    QString refusal(const QString &text) const;
    // An owner that shows the refusals in a place of its own turns the telling off and
    // listens to refused().
    void setTellsRefusals(bool tells) { m_tellsRefusals = tells; }
    bool tellsRefusals() const { return m_tellsRefusals; }

    // The number a text of the field holds: none for an empty text or a lone point.
    static std::optional<double> read(const QString &text);
    // A number as the field shows it once editing ends: exactly, with the decimals it has
    // and no more than `decimals` (beyond them rounded half away from zero), without a
    // trailing point or zeros ("15", "1.26", "0.5").
    static QString text(double value, int decimals = kDecimals);

Q_SIGNALS:
    // A text typed or pasted was not taken, and why.
    void refused(const QString &reason) const;

private:
    int m_decimals;
    bool m_tellsRefusals = true;
};
