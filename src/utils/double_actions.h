#pragma once

#include <QString>

// Amounts as text. Each function is one rounding rule.
namespace DoubleActions {

// "#,##0.00" of locale en_US, whatever the interface language: an optional "-"
// (negative zero included), ASCII digits grouped by threes, two decimals. The
// fraction times 100 is rounded as a double, halves away from zero.
QString formatCurrency(double value);

// Fixed decimals without grouping ("1250.50"), from the exact decimal value of the
// double, halves away from zero; used where an amount is written into an input field.
QString toFixed(double value, int decimals);

} // namespace DoubleActions
