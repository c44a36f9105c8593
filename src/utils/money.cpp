/*
 * Rounds amounts on their shortest decimal digits instead of on the binary value, and turns the
 * result into whole cents, a double or text. scaledDigits() does the exact rounding on a string of
 * digits; cents() goes to it only when plain arithmetic is too close to a half to decide. fixed()
 * and text() share one formatter that places the point and the commas, and rounded() falls back on
 * fixed() where cents are too large for a double to hold exactly.
 */
#include "utils/money.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace Money {

std::string scaledDigits(double amount, int decimals, bool &negative)
{
    // The shortest form, in scientific notation: "9.03895e+02".
    char buf[64];
    // Without a precision, to_chars gives the fewest digits that read back as the same double, and
    // 64 characters are ample for that.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(amount), std::chars_format::scientific);
    std::string mantissa;
    const char *p = buf;
    for (; p < end && *p != 'e'; ++p)
        if (*p != '.')
            mantissa.push_back(*p);
    int exponent = 0;
    if (p < end) {
        const char *e = p + 1;
        // from_chars accepts a minus sign but no plus sign, so the plus is stepped over.
        if (e < end && *e == '+')
            ++e;
        std::from_chars(e, end, exponent);
    }
    // The value is 0.<mantissa> x 10^(exponent + 1); scaled, its first `whole` digits
    // lie before the point.
    const long long whole = static_cast<long long>(exponent) + 1 + decimals;
    // These defaults also serve a negative `whole`: 0.0005 at two decimals gives -1, less than a
    // tenth of a cent, and stays "0".
    std::string digits(1, '0');
    char firstDropped = '0';
    const long long length = static_cast<long long>(mantissa.size());
    // The first digit dropped stands right after the last unit kept: 0.005 at two decimals has
    // `whole` 0, drops '5' and becomes "1".
    if (whole == 0) {
        firstDropped = mantissa.front();
    } else if (whole >= length) {
        digits = mantissa;
        digits.append(size_t(whole - length), '0');
    } else if (whole > 0) {
        // For 903.895 at two decimals the mantissa is "903895" and `whole` is 5: "90389" is kept,
        // '5' is dropped, and the carry below gives "90390".
        digits.assign(mantissa, 0, size_t(whole));
        firstDropped = mantissa[size_t(whole)];
    }
    // Everything dropped is at least half of the last unit kept exactly when its first
    // digit is 5 or more.
    if (firstDropped >= '5') {
        int i = int(digits.size()) - 1;
        for (; i >= 0 && digits[size_t(i)] == '9'; --i)
            digits[size_t(i)] = '0';
        // Every digit was a nine and is now zero, so the number grows by one digit: "99999"
        // becomes "100000".
        if (i < 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[size_t(i)];
    }
    // Zero arrives here as "000" at two decimals and must leave as a single "0", which the sign
    // test below relies on.
    const size_t first = digits.find_first_not_of('0');
    digits = first == std::string::npos ? std::string("0") : digits.substr(first);
    negative = std::signbit(amount) && digits != "0";
    return digits;
}

namespace {

QString withPoint(const std::string &digits, bool negative, int decimals, bool grouped)
{
    // Zeros in front ensure at least one digit before the point: "5" with two decimals becomes
    // "005" and prints as 0.05.
    std::string padded = digits;
    if (int(padded.size()) <= decimals)
        padded.insert(padded.begin(), size_t(decimals + 1 - int(padded.size())), '0');
    const int wholeCount = int(padded.size()) - decimals;
    QString out;
    out.reserve(wholeCount + wholeCount / 3 + decimals + 2);
    if (negative)
        out.append(QLatin1Char('-'));
    for (int i = 0; i < wholeCount; ++i) {
        if (grouped && i > 0 && (wholeCount - i) % 3 == 0)
            out.append(QLatin1Char(','));
        out.append(QLatin1Char(padded[size_t(i)]));
    }
    if (decimals > 0) {
        out.append(QLatin1Char('.'));
        out.append(QLatin1String(padded.data() + wholeCount, decimals));
    }
    return out;
}

} // namespace

Cents cents(double amount)
{
    if (!std::isfinite(amount))
        return 0;
    // Most amounts are nowhere near half a cent: there the double times 100 rounds as
    // its shortest decimal does (the two differ by less than |y| x 2.3e-16).
    const double y = amount * 100.0;
    // Below this bound, just under 2^52, a double can still carry a fraction of one half. The
    // margin grows with the amount, so values near a half take the exact path: 1.005 x 100 comes
    // out slightly under 100.5 and would round to 100, while its digits give 101.
    if (std::fabs(y) < 4.5e15) {
        const double fraction = std::fabs(y) - std::floor(std::fabs(y));
        if (std::fabs(fraction - 0.5) > std::fabs(y) * 1e-14 + 1e-300)
            return static_cast<Cents>(std::llround(y));
    }
    bool negative = false;
    const std::string digits = scaledDigits(amount, 2, negative);
    constexpr Cents kMax = std::numeric_limits<Cents>::max();
    Cents magnitude = 0;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    // from_chars leaves `magnitude` untouched on overflow, so the limit is returned explicitly;
    // the lower limit is -kMax, the mirror of the upper one.
    if (ec == std::errc::result_out_of_range)
        return negative ? -kMax : kMax;
    return negative ? -magnitude : magnitude;
}

double rounded(double amount)
{
    if (!std::isfinite(amount))
        return amount;
    const Cents c = cents(amount);
    // Exact below 2^53 cents; beyond, read the decimal text back.
    if (c > -(Cents(1) << 53) && c < (Cents(1) << 53))
        return double(c) / 100.0;
    // Amounts that cents() had to cap also come this way, so the cap never shows in the result.
    return fixed(amount, 2, false).toDouble();
}

QString fixed(double amount, int decimals, bool grouped)
{
    if (std::isnan(amount))
        return QStringLiteral("NaN");
    if (std::isinf(amount))
        return amount < 0 ? QStringLiteral("-∞") : QStringLiteral("∞");
    decimals = std::clamp(decimals, 0, 6);
    bool negative = false;
    const std::string digits = scaledDigits(amount, decimals, negative);
    return withPoint(digits, negative, decimals, grouped);
}

QString text(Cents cents, bool grouped)
{
    // Negating as unsigned keeps the lowest Cents value defined, since its magnitude does not fit
    // the signed type.
    const unsigned long long magnitude =
        cents < 0 ? 0ULL - static_cast<unsigned long long>(cents) : static_cast<unsigned long long>(cents);
    return withPoint(std::to_string(magnitude), cents < 0, 2, grouped);
}

} // namespace Money
