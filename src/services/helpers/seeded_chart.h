#pragma once

#include "models/account.h"

#include <vector>

// The chart of accounts a new installation is seeded with (EnhancedSalesExtension::
// initDeviceData), and where a posting names an account the store lacks.
namespace SeededChart {

// The 60 accounts, in the order they are created.
std::vector<Account> accounts();

} // namespace SeededChart
