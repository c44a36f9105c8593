#include "utils/double_actions.h"

#include "utils/rounding.h"

#include <cmath>
#include <cstdio>

namespace DoubleActions {

QString formatCurrency(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    const bool negative = std::signbit(value);
    if (std::isinf(value))
        return negative ? QStringLiteral("-∞") : QStringLiteral("∞");

    const double magnitude = std::fabs(value);
    double whole = std::floor(magnitude);
    double cents = std::round((magnitude - whole) * 100); // std::round: halves away from zero
    if (cents >= 100) {
        whole += 1;
        cents = 0;
    }

    // A whole double prints exactly with "%.0f", however large.
    char digits[400];
    const int count = std::snprintf(digits, sizeof digits, "%.0f", whole);
    QString out;
    out.reserve(count + count / 3 + 4);
    if (negative)
        out.append(QLatin1Char('-'));
    for (int i = 0; i < count; ++i) {
        if (i > 0 && (count - i) % 3 == 0)
            out.append(QLatin1Char(','));
        out.append(QLatin1Char(digits[i]));
    }
    const int c = static_cast<int>(cents);
    out.append(QLatin1Char('.'));
    out.append(QLatin1Char(char('0' + c / 10)));
    out.append(QLatin1Char(char('0' + c % 10)));
    return out;
}

QString toFixed(double value, int decimals)
{
    if (!std::isfinite(value))
        return QString::number(value);
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, Rounding::halfAwayFromZero(value, decimals));
    return QString::fromLatin1(buf);
}

} // namespace DoubleActions
