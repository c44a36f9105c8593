#include "utils/rounding.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Rounding {

double halfAwayFromZero(double x, int decimals)
{
    if (!std::isfinite(x))
        return x;
    static const long double scales[] = {1.0L, 10.0L, 100.0L, 1000.0L, 10000.0L};
    if (decimals < 0)
        decimals = 0;
    if (decimals > 4)
        decimals = 4;
    // An exact tie is x * 2 * 10^d being an odd integer; in long double (64-bit
    // mantissa) that product is exact for d <= 4.
    const long double twice = static_cast<long double>(x) * 2.0L * scales[decimals];
    if (std::fabs(twice) < 9.0e18L && twice == std::trunc(twice)
        && std::fmod(std::fabs(twice), 2.0L) == 1.0L) {
        const long double away = (std::fabs(twice) + 1.0L) / 2.0L;
        char out[128];
        // Place the decimal point textually so the result is rounded only once.
        std::snprintf(out, sizeof out, "%s%.0Lfe-%d", x < 0 ? "-" : "", away, decimals);
        return std::strtod(out, nullptr);
    }
    // Not a tie: printf rounds the exact binary value correctly.
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, x);
    return std::strtod(buf, nullptr);
}

} // namespace Rounding
