/*
 * Plain differences, neither clamped nor rounded: 100 handed for 80 gives 20.
 */
#include "models/tendered.h"

namespace Tendered {

double change(double total, double handed)
{
    return handed - total;
}

double cardPart(double total, double cashPart)
{
    return total - cashPart;
}

} // namespace Tendered
