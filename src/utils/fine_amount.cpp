#include "utils/fine_amount.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

namespace FineAmount {

namespace {

using Whole = unsigned __int128;

Whole magnitude(Fine amount)
{
    return amount < 0 ? Whole(0) - Whole(amount) : Whole(amount);
}

// An unsigned number of 256 bits: a product of two figures, before it is divided.
struct Wide
{
    Whole high = 0;
    Whole low = 0;
};

Wide product(Whole a, Whole b)
{
    const Whole mask = ~std::uint64_t(0);
    const Whole a0 = a & mask, a1 = a >> 64, b0 = b & mask, b1 = b >> 64;
    const Whole p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    // The middle column, with what it carries.
    const Whole middle = (p00 >> 64) + (p01 & mask) + (p10 & mask);
    Wide out;
    out.low = (middle << 64) | (p00 & mask);
    out.high = p11 + (p01 >> 64) + (p10 >> 64) + (middle >> 64);
    return out;
}

Wide plus(Wide a, Whole b)
{
    Wide out{a.high, a.low + b};
    if (out.low < a.low)
        ++out.high;
    return out;
}

// a ÷ d, d not 0 and below 2^127; none when the quotient is 2^127 or more.
std::optional<Whole> quotient(Wide a, Whole d)
{
    if (a.high == 0)
        return a.low / d;
    if (a.high >= d)
        return std::nullopt; // the quotient needs more than 128 bits
    // Long division, a bit at a time: the remainder stays below d < 2^127, so shifting it
    // left by one never overflows.
    Whole rest = a.high;
    Whole q = 0;
    for (int bit = 127; bit >= 0; --bit) {
        rest = (rest << 1) | ((a.low >> bit) & 1);
        q <<= 1;
        if (rest >= d) {
            rest -= d;
            q |= 1;
        }
    }
    return q;
}

// The shortest decimal form of a double (the decimal it stands for: 427570000.36, not the
// 427570000.36000001430... it holds) in whole `decimals`ths, halves away from zero; none
// when it is not finite or lies beyond `largest` of them.
std::optional<Fine> scaled(double value, int decimals, Fine largest)
{
    if (!std::isfinite(value))
        return std::nullopt;
    bool negative = false;
    const std::string digits = Money::scaledDigits(value, decimals, negative);
    if (digits.size() > 38)
        return std::nullopt;
    Whole out = 0;
    for (char c : digits)
        out = out * 10 + Whole(c - '0');
    if (out > Whole(largest))
        return std::nullopt;
    return negative ? -Fine(out) : Fine(out);
}

} // namespace

Fine of(double amount)
{
    // Most figures are doubles of a decimal of at most nine places: where the nearest
    // billionths write the very double back, they are its shortest decimal form to the
    // billionth, without writing it out. Below 2^22 two billionths a billionth apart are
    // more than a double's step apart, so no other decimal of nine places reads as it.
    constexpr double kDistinct = double(1 << 22);
    if (amount > -kDistinct && amount < kDistinct) {
        const Fine near = Fine(std::llround(amount * 1e9));
        if (double(near) / 1e9 == amount)
            return near;
    }
    const std::optional<Fine> out = scaled(amount, 9, kLargest);
    if (!out)
        throw OutOfRange("An amount beyond the range of amounts: " + std::to_string(amount));
    return *out;
}

std::string text(Fine amount)
{
    Whole m = magnitude(amount);
    std::string digits;
    do {
        digits.insert(digits.begin(), char('0' + int(m % 10)));
        m /= 10;
    } while (m != 0);
    if (digits.size() < 10)
        digits.insert(digits.begin(), 10 - digits.size(), '0');
    digits.insert(digits.end() - 9, '.');
    if (amount < 0)
        digits.insert(digits.begin(), '-');
    return digits;
}

double toDouble(Fine amount)
{
    // Below 2^53 both figures are doubles of their own and one division rounds once.
    constexpr Fine kExact = Fine(1) << 53;
    if (amount > -kExact && amount < kExact)
        return double(amount) / 1e9;
    // strtod reads a decimal to its nearest double.
    return std::strtod(text(amount).c_str(), nullptr);
}

Fine storable(Fine amount)
{
    return of(toDouble(amount));
}

Fine ofCents(Money::Cents cents)
{
    return Fine(cents) * kPerCent;
}

Money::Cents cents(Fine amount)
{
    const Fine out = divided(amount, kPerCent);
    if (out > std::numeric_limits<Money::Cents>::max() || out < -std::numeric_limits<Money::Cents>::max())
        throw OutOfRange("An amount beyond the cents a figure holds: " + text(amount));
    return Money::Cents(out);
}

Fine roundedToCent(Fine amount)
{
    return ofCents(cents(amount));
}

qint64 thousandths(double qty)
{
    const std::optional<Fine> out = scaled(qty, 3, Fine(kLargestQuantity) * 1000);
    if (!out)
        throw OutOfRange("A quantity beyond the range of quantities: " + std::to_string(qty));
    return qint64(*out);
}

double quantity(qint64 thousandths)
{
    // Within the range, the thousandths are a double of their own: one division.
    return double(thousandths) / 1000.0;
}

Fine line(qint64 thousandths, Fine unitFigure)
{
    return share(unitFigure, Fine(thousandths), 1000);
}

Fine unit(Fine lineAmount, qint64 thousandths)
{
    if (thousandths == 0)
        return 0;
    return share(lineAmount, 1000, Fine(thousandths));
}

double unitFigure(Fine lineAmount, qint64 thousandths)
{
    return toDouble(unit(lineAmount, thousandths));
}

Fine divided(Fine n, Fine d)
{
    return share(n, 1, d);
}

Fine share(Fine amount, Fine part, Fine over)
{
    if (over == 0)
        return 0;
    const bool negative = ((amount < 0) != (part < 0)) != (over < 0);
    const Whole d = magnitude(over);
    // |amount × part| + ⌊d / 2⌋, then ÷ d: halves away from zero (an exact half needs an
    // even d, and then the ⌊d / 2⌋ is all of it).
    const Wide n = plus(product(magnitude(amount), magnitude(part)), d / 2);
    const std::optional<Whole> q = quotient(n, d);
    if (!q || *q > Whole(kLargest))
        throw OutOfRange("A share beyond the range of amounts: " + text(amount) + " × " + text(part) + " ÷ "
                         + text(over));
    const Fine out = Fine(*q);
    return negative && out != 0 ? -out : out;
}

int compareProducts(Fine a, Fine b, Fine c, Fine d)
{
    const int left = (a == 0 || b == 0) ? 0 : ((a < 0) != (b < 0) ? -1 : 1);
    const int right = (c == 0 || d == 0) ? 0 : ((c < 0) != (d < 0) ? -1 : 1);
    if (left != right)
        return left < right ? -1 : 1;
    if (left == 0)
        return 0;
    const Wide x = product(magnitude(a), magnitude(b)), y = product(magnitude(c), magnitude(d));
    const int bigger = x.high != y.high ? (x.high < y.high ? -1 : 1) : x.low != y.low ? (x.low < y.low ? -1 : 1) : 0;
    return left > 0 ? bigger : -bigger;
}

long double toLongDouble(Fine amount)
{
    return (long double)amount;
}

Fine Span::gap(Fine amount) const
{
    return amount < low ? low - amount : amount > high ? amount - high : 0;
}

} // namespace FineAmount
