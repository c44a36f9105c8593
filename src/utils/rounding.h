#pragma once

// Rounding rules. Each rule has one function; callers name the rule they need. Money
// has a rule of its own (Money::cents, utils/money.h); this one is for figures that are
// not amounts, such as a line's tax rate.
namespace Rounding {

// Rounds the exact decimal value of x to `decimals` places (0 to 4), halves away
// from zero, and gives the nearest double to that decimal (the way a fixed-point
// text of the double is read back as a real).
double halfAwayFromZero(double x, int decimals);

} // namespace Rounding
