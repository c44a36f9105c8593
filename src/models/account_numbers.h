#pragma once

#include "models/account.h"

#include <QString>

#include <vector>

// How the finance dialogs number a new account of the chart.
namespace AccountNumbers {

// The parent's number followed by the first counter 1, 2, ... (written with at least
// three digits: "001" ... "999", then "1000") that no account of `accounts` carries as
// its number, whatever its parent.
QString nextSubAccountNo(const QString &parentNo, const std::vector<Account> &accounts);

} // namespace AccountNumbers
