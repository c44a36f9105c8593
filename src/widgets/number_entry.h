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
//
// A key typed that the rule refuses (a letter, a sign; not a paste) holds what is typed
// after it, as in the quantity and price dialogs: the digits typed after the "e" of "1e13"
// make no number (not 113) until the field is cleared back to what it held when the key
// was refused, or less (typedOverRefusal(), with heldChanged(); the field's "held"
// property is true meanwhile, for its look). While it holds, each key typed tells why
// again, where the refusals are told. A text the program puts into the field ends the
// hold; its owner shows no stored number over what is held, and stores nothing of it.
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

    // The rule of a field, or null.
    static NumberEntry *of(const QLineEdit *field);
    // Keys were typed after a refused key: the field holds no number that was typed.
    bool typedOverRefusal() const { return m_over; }
    // Why, with what to do, in the interface's language; empty when it holds what it shows.
    QString heldReason() const;
    // Whether the field's rule holds keys typed after a refused one (a field without a rule
    // holds none).
    static bool holds(const QLineEdit *field);
    // A key that reaches the field other than from the keyboard (a keypad's) and makes
    // `text`: taken as a typed key is, or refused (refused()), holding what follows it.
    void typeKey(const QString &text);

    // The number a text of the field holds: none for an empty text or a lone point.
    static std::optional<double> read(const QString &text);
    // A number as the field shows it once editing ends: exactly, with the decimals it has
    // and no more than `decimals` (beyond them rounded half away from zero), without a
    // trailing point or zeros ("15", "1.26", "0.5").
    static QString text(double value, int decimals = kDecimals);

Q_SIGNALS:
    // A text typed or pasted was not taken, and why.
    void refused(const QString &reason) const;
    // typedOverRefusal() changed.
    void heldChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Follows the field's edits: a refused key typed holds what follows it.
    void watch(QLineEdit *field);
    void onRefused();
    void onEdited(const QString &text);
    void onChanged();
    void setOver(bool over);

    int m_decimals;
    bool m_tellsRefusals = true;
    QLineEdit *m_field = nullptr;
    // The text last taken; while a refused key holds, what the field held then and the
    // text refused (its reason is told in the language of the moment it is asked).
    QString m_last;
    std::optional<QString> m_heldAt;
    QString m_refusedText;
    mutable QString m_lastRefused;
    bool m_typing = false;
    bool m_over = false;
};
