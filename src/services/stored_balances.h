#pragma once

#include "utils/money.h"

#include <QString>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class Database;

// The balances the accounts store (`accounts.balance`: what the account lists, the
// credit limits and a period's opening figures read) against their vouchers. The
// program moves a stored balance with each voucher it writes; a voucher another
// client writes, replaces or changes (the sqlite3 shell beside the program) moves
// none, while the monthly sums and the balance engine follow it. So each opening of a
// store compares every stored balance with what its vouchers give, and mends those
// that differ.
//
// What an account's vouchers give is the balance engine's figure: the cents of every
// voucher of it and of the accounts below it, on the account's normal side, over the
// monthly sums in one grouped query. Every typed balance is a voucher by then (the
// conversions of OpeningBalances), so nothing else is kept in a stored balance.
//
// The stored balance is a figure of this device only: the server keeps none (an
// account's server forms carry no balance, and a recovery makes them again from the
// vouchers), so a mend queues nothing for the server.
namespace StoredBalances {

// Every account with its stored balance and its vouchers' figure, in the order the rows
// are stored (the first account of a number is the parent of the accounts that name it,
// as in the cached chart).
struct Figures
{
    std::vector<QString> ids;
    std::vector<QString> numbers;
    std::vector<QString> names;
    std::vector<std::optional<double>> stored;  // none when not a finite number
    std::vector<std::optional<double>> number;  // as it reads, finite or not; none when no number
    std::vector<Money::Cents> vouchers;         // on the account's normal side
    std::vector<int> sign;                      // +1 for a "debtor" account, -1 otherwise
    std::vector<int> parents;                   // -1 for none
    std::unordered_map<std::string, int> byNo;  // the first account of each number

    size_t size() const { return ids.size(); }
    bool off(size_t i) const;
};
// Read through `db` (inside the caller's transaction when there is one), one pass over
// the accounts with their ranges of the monthly sums.
Figures figures(Database &db);

// An account whose stored balance is not what its vouchers give.
struct Off
{
    QString accountId;
    QString accountNo;
    double stored = 0;    // as stored (0 when it is no number)
    qint64 expected = 0;  // cents, on the account's normal side
    QString name;
    std::optional<double> read; // as it reads, finite or not; none when it is no number
};

// The accounts whose stored balance differs from their vouchers' figure by a cent or
// more, or is not a finite number; read through `db`.
std::vector<Off> offTheirVouchers(Database &db);

// Sets every stored balance that differs to its vouchers' figure, inside the caller's
// transaction; gives the accounts it set.
std::vector<Off> setToVouchers(Database &db);

// Sets every stored balance that differs to its vouchers' figure, in one transaction,
// and writes one warning naming how many, then one for each account set, naming it with
// its balance before and after; gives that number. Only in a store whose
// typed balances are all vouchers (OpeningBalances::kCapitalMark): until then a stored
// balance holds typed parts that no voucher carries yet, and nothing is done. A failure
// is written as a warning and leaves the stored balances as they were.
int mend(Database &db);

} // namespace StoredBalances
