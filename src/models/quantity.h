#pragma once

#include "utils/fine_amount.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// How many decimals a quantity of a document's line may have: the fields take no more
// (NumberEntry), and the helpers that store documents refuse more, so that no line
// holds a part of a unit nobody could type (0.0001 of a bottle, which sells for 0.00
// and still moves stock).
namespace Quantity {

inline constexpr int kDecimals = 3;

// Whether the quantity has at most kDecimals decimals. Quantities added or subtracted
// in binary carry a last-bit error (0.1 + 0.2 holds 0.30000000000000004): a quantity
// within such an error of a whole number of thousandths fits. A quantity other than 0
// whose thousandths round to 0 (1e-12) does not: it sells for 0.00 and still moves
// stock, as 0.0004 would. Not a number and the infinities do not.
bool fits(double qty);

// The refusal of a line's quantity with more decimals, naming the line and the
// quantity, in the interface language.
QString refusal(const QString &name, double qty);

// Stock figures are worked exactly, in billionths of the item's primary unit
// (FineAmount): each figure read as the decimal it stands for, to the billionth
// (1.2600000000093132, an older binary sum's noise, reads as 1.26), and written as the
// double nearest the result, so that a whole number of thousandths stays one (999,980 −
// 999,978.74 gives the double "1.26" reads as) and a unit factor with decimals keeps its
// part of a thousandth (0.001 of a box of 0.25 is 0.00025).

// So many units of a unit variation (`factor` of the primary unit in one) in the
// primary unit: quantity × factor, exact to the billionth. Throws FineAmount::OutOfRange
// for a figure that is not finite or beyond the range.
FineAmount::Fine base(double qty, double factor);

// A stored quantity, stock or movement as the whole number of thousandths it is: none
// when the double is not exactly the one nearest a whole number of thousandths (a part
// of a thousandth, 0.00025; the noise of a binary difference, 100.00000000000001 or
// -0.37000000000000011), is not finite, or lies beyond the range of quantities. What the
// store's check and the tests ask of every figure the program writes.
std::optional<qint64> thousandths(double figure);

// `figure + change`, exact, as the nearest double; in binary where either is not finite
// or beyond the range (such a figure is refused before it is stored).
double add(double figure, double change);

// A sum of stock figures worked as `add` works, exact whatever their order and number.
class Sum
{
public:
    void add(double figure);
    double value() const;

private:
    FineAmount::Fine m_sum = 0;
    double m_unreadable = 0; // figures beyond the range, added in binary apart
};

} // namespace Quantity
