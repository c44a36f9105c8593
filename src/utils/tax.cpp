/*
 * Takes the tax out of a gross amount: 115 at 15 percent gives about 100 and 15.
 */
#include "utils/tax.h"

std::pair<double, double> splitTaxInclusive(double amount, double taxPerc)
{
    if (taxPerc > 0)
        return {(100 / (taxPerc + 100)) * amount, amount - amount / (taxPerc / 100 + 1)};
    return {amount, 0.0};
}
