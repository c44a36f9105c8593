#pragma once

#include <QString>
#include <QtGlobal>
#include <string>

// The one rounding of money. An amount is read as its shortest decimal form (the
// fewest significant digits that read back as the same double: 903.895, not the
// 903.894999... the double holds) and that decimal is rounded to the cent, halves away
// from zero: 903.895 -> 903.90, 2.675 -> 2.68, 1.005 -> 1.01, -0.005 -> -0.01. The
// balance engine (in C++ and, through the store's SQL function money_cents, in SQL),
// the statements, the documents, the summaries and the screens all round through it,
// so their figures never differ by a cent.
namespace Money {

using Cents = qint64;

// The amount in whole cents. Not a number and the infinities give 0; beyond the range
// of Cents (about 9.2e16 as an amount) the nearest end of that range.
Cents cents(double amount);

// The amount rounded to the cent, as the double nearest to that decimal.
double rounded(double amount);

// The amount rounded to `decimals` places (0 to 6) by the same rule, as text: "-" when
// the rounded value is below zero (never "-0.00"), the whole part in ASCII digits
// (grouped by threes with "," when `grouped`), then "." and the decimals. Any finite
// size is written in full (1e20 gives 100,000,000,000,000,000,000.00); not a number
// gives "NaN", the infinities "∞" and "-∞".
QString fixed(double amount, int decimals, bool grouped);

// The magnitude of the amount's shortest decimal form times 10^decimals, rounded to a
// whole number with halves away from zero, as decimal digits without leading zeros
// ("0" for zero); `negative` tells whether that rounded value is below zero. A finite
// amount only.
std::string scaledDigits(double amount, int decimals, bool &negative);

// Cents as text with two decimals: "1920.00", "-0.05", "1,920.00" when grouped.
QString text(Cents cents, bool grouped = false);

} // namespace Money
