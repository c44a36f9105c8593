#include "models/quantity.h"

#include "l10n/s.h"

#include <charconv>
#include <cmath>

namespace Quantity {

bool fits(double qty)
{
    if (!std::isfinite(qty))
        return false;
    if (qty == 0)
        return true;
    const double thousandths = qty * 1000.0;
    const double whole = std::round(thousandths);
    if (whole == 0)
        return false; // less than half a thousandth
    // Ten units in the last place of the figure, and a tiny absolute margin near 0: a
    // fourth decimal is 0.1 thousandths away or more.
    return std::abs(thousandths - whole) <= 1e-9 + std::abs(thousandths) * 1e-14;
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

FineAmount::Fine base(double qty, double factor)
{
    return FineAmount::line(FineAmount::thousandths(qty), FineAmount::of(factor));
}

std::optional<qint64> thousandths(double figure)
{
    if (!std::isfinite(figure) || !(std::abs(figure) <= FineAmount::kLargestQuantity))
        return std::nullopt;
    const qint64 whole = FineAmount::thousandths(figure);
    if (FineAmount::quantity(whole) != figure)
        return std::nullopt;
    return whole;
}

double add(double figure, double change)
{
    try {
        return FineAmount::toDouble(FineAmount::of(figure) + FineAmount::of(change));
    } catch (const FineAmount::OutOfRange &) {
        return figure + change;
    }
}

void Sum::add(double figure)
{
    try {
        m_sum += FineAmount::of(figure);
    } catch (const FineAmount::OutOfRange &) {
        m_unreadable += figure;
    }
}

double Sum::value() const
{
    return m_unreadable == 0 ? FineAmount::toDouble(m_sum) : FineAmount::toDouble(m_sum) + m_unreadable;
}

} // namespace Quantity
