#pragma once

#include "models/account.h"
#include "models/bond.h"

#include <QList>
#include <optional>

// One row of an account statement.
struct Segment
{
    Bond bond;
    // The running balance after this voucher, on the account's normal side.
    double balance = 0;
    // True when the voucher raises the account's balance.
    bool isIncrease = false;
    // The voucher's sides the account is on: its `toAccount` (the debit, "Debtor")
    // and its `fromAccount` (the credit, "Creditor"); a voucher from the account to
    // itself is both.
    bool isDebit = false;
    bool isCredit = false;

    bool operator==(const Segment &) const = default;
};

// An account statement: the account's vouchers with a running balance on the
// account's normal side (a "debtor" account's debits raise it, any other account's
// credits do), starting from the balance brought forward to the span. Vouchers name
// accounts by id, so the account is matched by its id.
class StatementUtils
{
public:
    std::optional<Account> account;
    // The balance brought forward, on the account's normal side.
    double opening = 0;
    QList<Segment> segments;

    void generateData(const QList<Bond> &vouchers, const Account &statementAccount, double openingBalance = 0);
};
