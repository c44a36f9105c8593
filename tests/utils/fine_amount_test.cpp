// Money in billionths and quantities in thousandths: exact over the whole range of figures
// the program takes, checked against a reference of its own (decimal digits multiplied
// and divided by hand) rather than against the code's own wide arithmetic.
#include "utils/fine_amount.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using FineAmount::Fine;

// A non-negative whole number as decimal digits, most significant first.
using Digits = std::string;

Digits digitsOf(Fine n)
{
    const std::string t = FineAmount::text(n < 0 ? -n : n);
    Digits out;
    for (char c : t)
        if (c != '.')
            out.push_back(c);
    const size_t first = out.find_first_not_of('0');
    return first == std::string::npos ? "0" : out.substr(first);
}

// Without leading zeros the longer number is the larger one, and at equal length the order of the
// characters is the numeric order.
int compare(const Digits &a, const Digits &b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
}

// Long multiplication: the products are first added up by column without carrying. The result
// never needs more places than both factors have together.
Digits times(const Digits &a, const Digits &b)
{
    std::vector<int> out(a.size() + b.size(), 0);
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = 0; j < b.size(); ++j)
            out[i + j + 1] += (a[i] - '0') * (b[j] - '0');
    // Carries from the right. For 12 × 34 the columns 0, 3, 10, 8 become 0, 4, 0, 8, which is 408
    // once the leading zero is stripped.
    for (size_t k = out.size() - 1; k > 0; --k) {
        out[k - 1] += out[k] / 10;
        out[k] %= 10;
    }
    Digits d;
    for (int v : out)
        d.push_back(char('0' + v));
    const size_t first = d.find_first_not_of('0');
    return first == std::string::npos ? "0" : d.substr(first);
}

// If b were larger, the borrow left after the first digit would be lost and the result would be
// wrong.
Digits minus(const Digits &a, const Digits &b) // a >= b
{
    Digits out = a;
    int borrow = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const size_t ia = out.size() - 1 - i;
        // Lies between -10 (0 - 1 - 9) and 9, so adding 10 before the remainder always yields a
        // digit. Positions beyond the end of b count as 0.
        int v = (out[ia] - '0') - borrow - (i < b.size() ? b[b.size() - 1 - i] - '0' : 0);
        borrow = v < 0;
        out[ia] = char('0' + (v + 10) % 10);
    }
    const size_t first = out.find_first_not_of('0');
    return first == std::string::npos ? "0" : out.substr(first);
}

// a ÷ d by long division: the quotient and the remainder.
std::pair<Digits, Digits> divide(const Digits &a, const Digits &d)
{
    Digits q, rest = "0";
    for (char c : a) {
        // A rest of "0" is replaced, not extended, since "07" would break the comparison by
        // length.
        rest = rest == "0" ? Digits(1, c) : rest + c;
        int k = 0;
        // Runs at most nine times, because the rest was below d before the digit was brought down.
        // With d equal to "0" it would never end, so callers must rule that out.
        while (compare(rest, d) >= 0) {
            rest = minus(rest, d);
            ++k;
        }
        q.push_back(char('0' + k));
    }
    const size_t first = q.find_first_not_of('0');
    return {first == std::string::npos ? "0" : q.substr(first), rest};
}

// Trailing nines turn to 0 and the digit before them goes up: "199" becomes "200". When all are
// nines, a new leading 1 makes "99" into "100".
Digits increment(Digits d)
{
    int i = int(d.size()) - 1;
    while (i >= 0 && d[size_t(i)] == '9')
        d[size_t(i--)] = '0';
    if (i < 0)
        d.insert(d.begin(), '1');
    else
        ++d[size_t(i)];
    return d;
}

// amount × part ÷ over, halves away from zero: its magnitude as digits, and its sign.
std::pair<Digits, bool> referenceShare(Fine amount, Fine part, Fine over)
{
    const Digits d = digitsOf(over);
    auto [q, rest] = divide(times(digitsOf(amount), digitsOf(part)), d);
    // Up when twice the remainder reaches the divisor.
    if (compare(times(rest, "2"), d) >= 0)
        q = increment(q);
    // Each negative figure flips the sign. A quotient rounded to zero carries none, so -1 × 1 ÷ 3
    // is plain "0", as the text of a zero Fine is.
    const bool negative = ((amount < 0) != (part < 0)) != (over < 0);
    return {q, negative && q != "0"};
}

// Writes the raw count of billionths without a point, the form in which the reference gives its
// magnitude.
std::string plain(Fine n)
{
    return (n < 0 ? "-" : "") + digitsOf(n);
}

// Builds figures too large for a 64-bit literal from two parts; the factor is widened to Fine
// before multiplying so that the product does not overflow.
Fine fine(long long high, long long low) // high × 10^18 + low
{
    return Fine(high) * Fine(1'000'000'000'000'000'000) + Fine(low);
}

TEST(FineAmount, ReadsEachDoubleAtTheDecimalItMeans)
{
    struct Case
    {
        double value;
        const char *billionths;
    };
    // The nearest billionth is taken, which removes the noise of binary fractions:
    // -1.7999999999999998 reads as -1.8.
    const Case cases[] = {
        {2.3, "2.300000000"},
        {0.0225, "0.022500000"},
        {0.5325, "0.532500000"},
        {-1.7999999999999998, "-1.800000000"},
        {427570000.36, "427570000.360000000"},
        {0.0000000005, "0.000000001"}, // a half billionth: away from zero
        {-0.0000000005, "-0.000000001"},
        {0.0000000004, "0.000000000"},
        {1e12, "1000000000000.000000000"},
        {1e-300, "0.000000000"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FineAmount::text(FineAmount::of(c.value)), c.billionths) << c.value;
}

TEST(FineAmount, EveryDecimalOfUpToNinePlacesComesBack)
{
    // The fixed seed draws the same values on each run, so a failure can be repeated.
    std::mt19937_64 random(20261217);
    for (int i = 0; i < 200'000; ++i) {
        // Up to fifteen significant digits (a double holds them all), at most nine after
        // the point, of every size up to 10^12 of the currency.
        const int places = int(random() % 10);
        const int digits = 1 + int(random() % 15);
        long long whole = 1;
        for (int k = 0; k < digits; ++k)
            whole *= 10;
        long long n = (long long)(random() % (unsigned long long)whole);
        if (random() % 2)
            n = -n;
        // Reads n as a number with that many decimals and scales it to billionths: 12345 with 2
        // places is 123.45, so it is multiplied by 10 seven times.
        Fine value = Fine(n);
        for (int k = places; k < 9; ++k)
            value *= 10;
        // 10^21 billionths are 10^12 of the currency; larger draws are skipped.
        if (value > Fine(1'000'000'000'000'000'000) * 1000 || value < -Fine(1'000'000'000'000'000'000) * 1000)
            continue;
        // Must be the very double that the C library reads from the decimal text, and must lead
        // back to the same billionths. A value that survives this trip is one that storable leaves
        // unchanged.
        const double written = FineAmount::toDouble(value);
        EXPECT_EQ(FineAmount::of(written), value) << FineAmount::text(value);
        EXPECT_EQ(written, std::strtod(FineAmount::text(value).c_str(), nullptr)) << FineAmount::text(value);
        EXPECT_EQ(FineAmount::storable(value), value);
    }
}

TEST(FineAmount, SharesAreTheExactRationalRounding)
{
    std::mt19937_64 random(7);
    // Mixes sizes so that tiny shares, ordinary ones and refused ones all come up. Two figures
    // near 10^33 multiply to about 10^66, so the intermediate product needs far more room than the
    // result.
    const auto figure = [&]() -> Fine {
        switch (random() % 4) {
        case 0: return Fine(random() % 1000);                                        // tiny
        case 1: return Fine(random() % 1'000'000'000'000ULL);                        // a few thousand
        case 2: return fine((long long)(random() % 1'000'000), (long long)(random() % 1'000'000'000'000'000'000ULL)); // up to 10^24
        default: return fine((long long)(random() % 1'000'000'000'000'000ULL), 0);    // up to 10^33
        }
    };
    for (int i = 0; i < 20'000; ++i) {
        Fine a = figure(), p = figure(), o = figure();
        // The reference division cannot take a divisor of zero; the table of edges below covers
        // that case.
        if (o == 0)
            continue;
        if (random() % 2)
            a = -a;
        if (random() % 3 == 0)
            o = -o;
        const auto [magnitude, negative] = referenceShare(a, p, o);
        // Beyond the range the share is refused; within it, exact.
        if (compare(magnitude, digitsOf(FineAmount::kLargest)) > 0) {
            // Refusal depends on the rounded result, not on the size of the product.
            EXPECT_THROW(FineAmount::share(a, p, o), FineAmount::OutOfRange);
            continue;
        }
        EXPECT_EQ(plain(FineAmount::share(a, p, o)), (negative ? "-" : "") + magnitude)
            << plain(a) << " x " << plain(p) << " / " << plain(o);
    }
    struct Edge
    {
        Fine amount, part, over;
        Fine expected;
    };
    // Covers signs on each of the three figures and the rounding on both sides of a half: 15 ÷ -10
    // is -1.5 and gives -2, while 4 ÷ 10 gives 0. The last row has an exact quotient of 36 digits,
    // more than a double could hold.
    const Edge edges[] = {
        {5, 1, 10, 1},    // a half: away from zero
        {-5, 1, 10, -1},
        {5, -1, 10, -1},
        {15, 1, -10, -2},
        {4, 1, 10, 0},
        {1, 1, 3, 0},
        {2, 1, 3, 1},
        {7, 3, 0, 0},     // over nothing: nothing
        {fine(1'000'000'000'000'000'000LL, 0), 3, 7, fine(428'571'428'571'428'571LL, 428'571'428'571'428'571LL)},
    };
    for (const Edge &e : edges)
        EXPECT_EQ(plain(FineAmount::share(e.amount, e.part, e.over)), plain(e.expected)) << plain(e.amount);
}

TEST(FineAmount, LinesOfTheLargestFiguresAreExact)
{
    // 3.249 × 427,570,000.36 = 1,389,174,931.169640000 exactly.
    EXPECT_EQ(FineAmount::text(FineAmount::line(3249, 427570000.36)), "1389174931.169640000");
    // 10^12 units at 10^12 a unit, and one thousandth at a billionth.
    EXPECT_EQ(FineAmount::text(FineAmount::line(1'000'000'000'000'000LL, 1e12)),
              "1000000000000000000000000.000000000");
    // A thousandth of a billionth rounds away to nothing, while the 500 thousandths below make
    // exactly half a billionth and round up to one.
    EXPECT_EQ(FineAmount::text(FineAmount::line(1, 0.000000001)), "0.000000000");
    EXPECT_EQ(FineAmount::text(FineAmount::line(500, 0.000000001)), "0.000000001");
    // A unit figure of a line: 0.01 over 3 units is 0.003333333 a unit.
    EXPECT_EQ(FineAmount::text(FineAmount::unit(FineAmount::ofCents(1), 3000)), "0.003333333");
    // The same unit figure as a double: 10,000,000 billionths over 3 units is 3,333,333.33,
    // rounded to 3,333,333.
    EXPECT_EQ(FineAmount::unitFigure(FineAmount::ofCents(1), 3000), 0.003333333);
}

TEST(FineAmount, QuantitiesAreWholeThousandths)
{
    // Subtracting doubles leaves a result slightly off 0.001; rounding to the nearest thousandth
    // recovers the 1, where truncation could give 0.
    EXPECT_EQ(FineAmount::thousandths(3.249 - 0.974 - 2.274), 1);
    EXPECT_EQ(FineAmount::thousandths(-1.7999999999999998), -1800);
    EXPECT_EQ(FineAmount::thousandths(2.309 - 1.385 - 0.554), 370);
    EXPECT_EQ(FineAmount::quantity(370), 0.37);
    EXPECT_EQ(FineAmount::quantity(-1), -0.001);
    EXPECT_EQ(FineAmount::thousandths(1e12), 1'000'000'000'000'000LL);
    EXPECT_EQ(FineAmount::quantity(1'000'000'000'000'000LL), 1e12);
}

TEST(FineAmount, CentsRoundHalvesAwayFromZero)
{
    EXPECT_EQ(FineAmount::cents(FineAmount::of(0.555)), 56);
    EXPECT_EQ(FineAmount::cents(FineAmount::of(-0.555)), -56);
    EXPECT_EQ(FineAmount::cents(FineAmount::of(0.554999999)), 55);
    // Adding billionths is exact, so the sum is precisely 0.555 and its half cent goes up to 56.
    EXPECT_EQ(FineAmount::cents(FineAmount::of(0.0225) + FineAmount::of(0.5325)), 56);
    // One cent is 10,000,000 billionths, so 5,000,000 is the half and one billionth less falls to
    // 0.
    EXPECT_EQ(FineAmount::cents(5'000'000), 1);
    EXPECT_EQ(FineAmount::cents(4'999'999), 0);
    EXPECT_EQ(FineAmount::roundedToCent(FineAmount::of(463314.125)), FineAmount::of(463314.13));
}

TEST(FineAmount, RefusesWhatLiesBeyondItsRange)
{
    EXPECT_THROW(FineAmount::of(std::nan("")), FineAmount::OutOfRange);
    EXPECT_THROW(FineAmount::of(HUGE_VAL), FineAmount::OutOfRange);
    // Finite, yet too large for the range: checking only for NaN and infinity would not be enough.
    EXPECT_THROW(FineAmount::of(1e30), FineAmount::OutOfRange);
    EXPECT_THROW(FineAmount::thousandths(1e13), FineAmount::OutOfRange);
    EXPECT_THROW(FineAmount::thousandths(-HUGE_VAL), FineAmount::OutOfRange);
    EXPECT_THROW(FineAmount::line(1'000'000'000'000'000LL, FineAmount::kLargest), FineAmount::OutOfRange);
    EXPECT_THROW(FineAmount::share(FineAmount::kLargest, 2, 1), FineAmount::OutOfRange);
    // A figure can be a valid Fine and still have more cents than the result may hold.
    EXPECT_THROW(FineAmount::cents(FineAmount::kLargest), FineAmount::OutOfRange);
    // Only the result is bounded: the product here is far beyond the range, but the quotient is
    // kLargest again.
    EXPECT_NO_THROW(FineAmount::share(FineAmount::kLargest, FineAmount::kLargest, FineAmount::kLargest));
}

} // namespace
