#pragma once

#include <utility>

// Splits a price with tax at a rate in percent into net price and tax (unrounded).
std::pair<double, double> splitTaxInclusive(double amount, double taxPerc);
