#pragma once

#include <QString>

class QLineEdit;

// Why a quantity or an amount field did not take what was typed or pasted into it (the
// field keeps its text), in the interface's language: one set of words for every such
// field (NumberEntry, CurrencyInputFormatter).
namespace EntryRefusal {

// A character that is no part of a figure: a letter, an exponent, a second point.
QString characters();
// A sign: the field takes no number below zero.
QString negative();
// More decimals than the field takes ("At most 3 decimals can be entered"); with none,
// whole numbers only.
QString decimals(int most);
// A figure above the largest amount or quantity the program takes (AmountLimit).
QString limit();

// Tells the refusal over the window of the field (an overlay dialog counts as one), as a
// warning that goes by itself.
void tell(QLineEdit *field, const QString &reason);

} // namespace EntryRefusal
