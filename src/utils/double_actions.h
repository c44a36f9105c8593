#pragma once

#include <QString>

// Amounts as text, rounded by the one rounding of money (Money::fixed): the amount's
// shortest decimal form, halves away from zero.
namespace DoubleActions {

// "#,##0.00" of locale en_US, whatever the interface language: "-" when the amount
// rounds below zero (never "-0.00"), ASCII digits grouped by threes, two decimals.
// Not a number gives "NaN", the infinities "∞" and "-∞".
QString formatCurrency(double value);

// Fixed decimals without grouping ("1250.50"), by the same rounding; used where an
// amount is written into an input field.
QString toFixed(double value, int decimals);

} // namespace DoubleActions
