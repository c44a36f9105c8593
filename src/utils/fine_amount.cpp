#include "utils/fine_amount.h"

#include <algorithm>
#include <cmath>

namespace FineAmount {

namespace {

Fine magnitude(Fine amount)
{
    return amount < 0 ? -amount : amount;
}

// A whole number of billionths; what is not a number gives 0 and what lies beyond the
// range of Fine (far beyond any amount the program takes) its nearest end.
Fine whole(long double billionths)
{
    constexpr long double kEnd = 1e36L;
    if (!std::isfinite(billionths))
        return 0;
    return Fine(std::roundl(std::clamp(billionths, -kEnd, kEnd)));
}

} // namespace

Fine of(long double amount)
{
    return whole(amount * 1e9L);
}

Fine line(qint64 thousandths, double unitFigure)
{
    // Thousandths times the figure in millionths: one rounding, of a product held in
    // 64 bits of mantissa.
    return whole((long double)thousandths * (long double)unitFigure * 1e6L);
}

Fine ofCents(Money::Cents cents)
{
    return Fine(cents) * kPerCent;
}

Money::Cents cents(Fine amount)
{
    const Fine half = kPerCent / 2;
    const Fine whole = (magnitude(amount) + half) / kPerCent;
    return Money::Cents(amount < 0 ? -whole : whole);
}

double unitFigure(Fine lineAmount, qint64 thousandths)
{
    if (thousandths == 0)
        return 0;
    return double(toLongDouble(lineAmount) / ((long double)thousandths * 1e6L));
}

long double toLongDouble(Fine amount)
{
    return (long double)amount;
}

qint64 thousandths(double qty)
{
    // Beyond any quantity a field takes: its nearest end.
    return std::isfinite(qty) ? std::llround(std::min(std::fabs(qty), 1e15) * 1000) : 0;
}

Fine share(Fine amount, Fine part, Fine over)
{
    if (over == 0)
        return 0;
    // Exact in 128 bits up to amounts far beyond a shop's; past them, in long double.
    constexpr Fine kExact = Fine(1'000'000'000'000'000'000);
    if (magnitude(amount) < kExact && magnitude(part) < kExact) {
        const Fine n = amount * part;
        const Fine d = magnitude(over);
        const Fine q = (magnitude(n) + d / 2) / d;
        return (n < 0) != (over < 0) ? -q : q;
    }
    return whole(toLongDouble(amount) * toLongDouble(part) / toLongDouble(over));
}

Fine Span::gap(Fine amount) const
{
    return amount < low ? low - amount : amount > high ? amount - high : 0;
}

Span spanOf(Money::Cents cent)
{
    // Twenty billionths, and a part in 10^14 of the amount where sums get large: far
    // above what adding doubles loses, far below what a printed figure shows.
    const Fine half = kPerCent / 2;
    const Fine inside = std::min<Fine>(20 + magnitude(ofCents(cent)) / 100'000'000'000'000, half / 4);
    const Fine middle = ofCents(cent);
    // Halves away from zero: a positive cent takes its lower edge, a negative one its
    // upper edge, 0 neither.
    Span s;
    s.low = middle - half + (cent > 0 ? 0 : 1);
    s.high = middle + half - (cent < 0 ? 0 : 1);
    s.low += inside;
    s.high -= inside;
    return s;
}

} // namespace FineAmount
