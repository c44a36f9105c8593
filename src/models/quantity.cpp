#include "models/quantity.h"

#include "l10n/s.h"

#include <charconv>
#include <cmath>

namespace Quantity {

bool fits(double qty)
{
    if (!std::isfinite(qty))
        return false;
    const double thousandths = qty * 1000.0;
    // Ten units in the last place of the figure, and a tiny absolute margin near 0: a
    // fourth decimal is 0.1 thousandths away or more.
    return std::abs(thousandths - std::round(thousandths)) <= 1e-9 + std::abs(thousandths) * 1e-14;
}

QString refusal(const QString &name, double qty)
{
    // The shortest decimal form, without an exponent, shows the decimals too many
    // (0.0001, 1.2345).
    char buffer[400];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, qty, std::chars_format::fixed);
    const QString shown = written.ec == std::errc() ? QString::fromLatin1(buffer, int(written.ptr - buffer))
                                                    : QString::number(qty);
    return S::t(QStringLiteral("The quantity of %1 (%2) can have at most 3 decimals").arg(name, shown),
                QStringLiteral("لا يمكن أن تزيد كمية %1 (%2) على 3 منازل عشرية")
                    .arg(name, QChar(0x2066) + shown + QChar(0x2069)));
}

} // namespace Quantity
