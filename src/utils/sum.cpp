/*
 * Totals doubles without rounding; an empty list gives 0.
 */
#include "utils/sum.h"

namespace Sum {

double sum(const QList<double> &values)
{
    double total = 0;
    for (const double v : values)
        total += v;
    return total;
}

} // namespace Sum
