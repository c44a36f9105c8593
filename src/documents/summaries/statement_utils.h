#pragma once

#include "models/account.h"
#include "models/bond.h"

#include <QList>
#include <optional>

// One row of an account statement.
struct Segment
{
    Bond bond;
    // The running balance after this voucher.
    double balance = 0;
    // True when the voucher raises the account's balance.
    bool isIncrease = false;

    bool operator==(const Segment &) const = default;
};

// An account statement: the account's vouchers with a running balance from 0.
// Vouchers name accounts by id, so the account is matched by its id.
class StatementUtils
{
public:
    std::optional<Account> account;
    QList<Segment> segments;

    // A voucher raises a "creditor" account when it comes from it, any other
    // account when it goes into it.
    void generateData(const QList<Bond> &vouchers, const Account &statementAccount);
};
