/*
 * Formats amounts through Money::fixed, either grouped with two decimals or plain with a chosen
 * number.
 */
#include "utils/double_actions.h"

#include "utils/money.h"

#include <cmath>

namespace DoubleActions {

QString formatCurrency(double value)
{
    return Money::fixed(value, 2, true);
}

QString toFixed(double value, int decimals)
{
    // Infinities and NaN never reach Money::fixed from here.
    if (!std::isfinite(value))
        return QString::number(value);
    return Money::fixed(value, decimals, false);
}

} // namespace DoubleActions
