#pragma once

#include <cmath>

// The largest amount or quantity the program takes, in one place: every document, line
// and voucher is refused above it. Below it a double still tells cents apart (about 16
// significant digits), and a sum of many such values stays far from overflow.
namespace AmountLimit {

inline constexpr double kMax = 1e12;

// A finite number whose size is at most kMax.
inline bool within(double value)
{
    return std::isfinite(value) && std::abs(value) <= kMax;
}

// A line's unit price, its quantity and what they come to together, each within.
inline bool lineWithin(double price, double quantity)
{
    return within(price) && within(quantity) && within(price * quantity);
}

} // namespace AmountLimit
