#pragma once

#include "utils/money.h"

#include <QtGlobal>

// An amount in billionths of the currency unit, held in an integer wide enough for any
// sum of figures the program allows: where the program decides a figure itself (which
// cent a sum lands on, where a leftover cent goes) it decides in this unit and turns the
// result into the stored double only at the end, so that no binary sum decides a cent.
// A figure read from a double is taken at its nearest billionth, which is the decimal a
// price or a tax the program stores means (2.3 is 2.300000000, not 2.29999999999999982).
namespace FineAmount {

using Fine = __int128;

inline constexpr Fine kPerUnit = 1'000'000'000;
inline constexpr Fine kPerCent = kPerUnit / 100;

// The nearest billionth of an amount.
Fine of(long double amount);
// The billionths of so many thousandths of a unit at a unit figure: a line's amount.
Fine line(qint64 thousandths, double unitFigure);
Fine ofCents(Money::Cents cents);
// Rounded to the cent as the one rounding of money rounds: halves away from zero.
Money::Cents cents(Fine amount);
// One unit's figure of a line's amount over so many thousandths, as the stored double.
double unitFigure(Fine lineAmount, qint64 thousandths);
long double toLongDouble(Fine amount);
// amount × part ÷ over to the billionth, halves away from zero (0 when over is 0).
Fine share(Fine amount, Fine part, Fine over);

// A quantity in whole thousandths, taken positive.
qint64 thousandths(double qty);

// The amounts that round to `cent`, kept `inside` billionths away from its edges:
// every sum of doubles that is within what doubles lose of a figure in here rounds to
// that cent, whatever order it is added up in.
struct Span
{
    Fine low = 0;
    Fine high = 0;
    bool holds(Fine amount) const { return amount >= low && amount <= high; }
    // How far an amount lies outside (0 inside).
    Fine gap(Fine amount) const;
};
Span spanOf(Money::Cents cent);

} // namespace FineAmount
