#pragma once

#include "models/account.h"

#include <optional>

// An employee as the three accounts that represent one: the salary account and
// the withdrawals ("12801") and petty-expenses ("518") accounts, whose relatedTo
// names the salary account's id. Stored only as those accounts.
struct Employee
{
    Account account;
    std::optional<Account> advanceAccount;
    std::optional<Account> expenseAccount;

    bool operator==(const Employee &) const = default;
};
