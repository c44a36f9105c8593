#pragma once

#include "utils/money.h"

#include <QtGlobal>
#include <stdexcept>
#include <string>

// Money in billionths of the currency unit and quantities in whole thousandths, held in
// integers: every figure the program decides (a line's amount, tax and discount, a
// document's header, what is left of it, what a rounding line carries, the stock after a
// movement) is worked in these units, from the doubles read (each taken as the decimal it
// stands for, its shortest decimal form as the one rounding of money reads it, to the
// billionth or thousandth: 427570000.36 is 427570000.360000000, not the
// 427570000.3600000143 the double holds) to the double written (the one nearest the
// decimal). The store keeps doubles; no binary sum ever decides a cent.
//
// Exact over every figure the program accepts (amounts and quantities up to 10^12, their
// products, sums and shares): a figure beyond the range is refused with OutOfRange, never
// degraded.
namespace FineAmount {

using Fine = __int128;

inline constexpr Fine kPerUnit = 1'000'000'000;
inline constexpr Fine kPerCent = kPerUnit / 100;
// The largest magnitude of any figure, sum or product held: 10^36 billionths (10^27 of
// the currency), far beyond a line of 10^12 units at 10^12 a unit, with room for sums.
inline constexpr Fine kLargest = Fine(1'000'000'000'000'000'000) * Fine(1'000'000'000'000'000'000);
// The largest quantity read, in units: its thousandths are doubles of their own.
inline constexpr double kLargestQuantity = 1e12;

// A figure that is not a number, or lies beyond the range.
class OutOfRange : public std::range_error
{
public:
    explicit OutOfRange(const std::string &what) : std::range_error(what) {}
};

// The amount's shortest decimal form to the billionth (halves away from zero). Throws
// OutOfRange for what is not finite or beyond kLargest.
Fine of(double amount);
// The double nearest the decimal the billionths write.
double toDouble(Fine amount);
// The billionths a unit figure is stored as: the double nearest it, read back. Below a
// million of the currency every billionth is its own double; above, the nearest figure
// a double can hold, so that a figure decided here reads back the same.
Fine storable(Fine amount);
// The decimal with nine places ("-12.300000000"), for messages and tests.
std::string text(Fine amount);

Fine ofCents(Money::Cents cents);
// Rounded to the cent as the one rounding of money rounds: halves away from zero.
Money::Cents cents(Fine amount);
// The amount rounded to the cent, in billionths.
Fine roundedToCent(Fine amount);

// The quantity's shortest decimal form to the thousandth, with its sign (0.37000000000000011
// is 370). Throws OutOfRange for what is
// not finite or beyond kLargestQuantity.
qint64 thousandths(double qty);
// The double nearest so many thousandths.
double quantity(qint64 thousandths);

// The billionths of so many thousandths of a unit at a unit figure: a line's amount,
// rounded once to the billionth (halves away from zero).
Fine line(qint64 thousandths, Fine unitFigure);
inline Fine line(qint64 thousandths, double unitFigure) { return line(thousandths, of(unitFigure)); }
// One unit's figure of a line's amount over so many thousandths, to the billionth (0 over
// none).
Fine unit(Fine lineAmount, qint64 thousandths);
// That figure as the double to store.
double unitFigure(Fine lineAmount, qint64 thousandths);

// amount × part ÷ over, rounded once to the billionth, halves away from zero (0 when over
// is 0): exact whatever the sizes (a wider intermediate holds the product). Throws
// OutOfRange when the share itself lies beyond the range.
Fine share(Fine amount, Fine part, Fine over);
// n ÷ d rounded once, halves away from zero (d not 0).
Fine divided(Fine n, Fine d);

// a × b against c × d, exactly (a wider intermediate holds the products): below 0, 0 or
// above 0.
int compareProducts(Fine a, Fine b, Fine c, Fine d);

long double toLongDouble(Fine amount);

// A range of amounts, both ends in it.
struct Span
{
    Fine low = 0;
    Fine high = 0;
    bool holds(Fine amount) const { return amount >= low && amount <= high; }
    // How far an amount lies outside (0 inside).
    Fine gap(Fine amount) const;
};

} // namespace FineAmount
