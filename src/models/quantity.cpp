#include "models/quantity.h"

#include "l10n/s.h"

#include <charconv>
#include <cmath>

namespace Quantity {

namespace {

// 2^53: up to here every whole number of thousandths is a double of its own.
constexpr double kExactThousandths = 9007199254740992.0;

} // namespace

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

std::optional<qint64> thousandths(double figure)
{
    const double scaled = figure * 1000.0;
    if (!std::isfinite(scaled) || std::abs(scaled) >= kExactThousandths)
        return std::nullopt;
    const double whole = std::round(scaled);
    // A ten-millionth of a unit, or some units in the last place of a large figure;
    // the smallest part a two-decimal factor leaves (0.001 of 0.01) is 1e-5.
    if (std::abs(scaled - whole) > 1e-4 + std::abs(scaled) * 1e-14)
        return std::nullopt;
    return qint64(whole);
}

double add(double figure, double change)
{
    const auto a = thousandths(figure);
    const auto b = thousandths(change);
    if (!a || !b)
        return figure + change;
    // Both below 2^53: the sum is exact in 64 bits, and one division rounds it once.
    return double(*a + *b) / 1000.0;
}

void Sum::add(double figure)
{
    const auto whole = thousandths(figure);
    qint64 total = 0;
    if (whole && !__builtin_add_overflow(m_thousandths, *whole, &total))
        m_thousandths = total;
    else
        m_rest += figure;
}

double Sum::value() const
{
    return double(m_thousandths) / 1000.0 + m_rest;
}

} // namespace Quantity
