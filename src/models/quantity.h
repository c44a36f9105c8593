#pragma once

#include <QString>

// How many decimals a quantity of a document's line may have: the fields take no more
// (NumberEntry), and the helpers that store documents refuse more, so that no line
// holds a part of a unit nobody could type (0.0001 of a bottle, which sells for 0.00
// and still moves stock).
namespace Quantity {

inline constexpr int kDecimals = 3;

// Whether the quantity has at most kDecimals decimals. Quantities added or subtracted
// in binary carry a last-bit error (0.1 + 0.2 holds 0.30000000000000004): a quantity
// within such an error of a whole number of thousandths fits. Not a number and the
// infinities do not.
bool fits(double qty);

// The refusal of a line's quantity with more decimals, naming the line and the
// quantity, in the interface language.
QString refusal(const QString &name, double qty);

} // namespace Quantity
