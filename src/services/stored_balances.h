#pragma once

#include <QString>
#include <optional>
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

// An account whose stored balance is not what its vouchers give.
struct Off
{
    QString accountId;
    QString accountNo;
    double stored = 0;    // as stored (0 when it is no number)
    qint64 expected = 0;  // cents, on the account's normal side
};

// The accounts whose stored balance differs from their vouchers' figure by a cent or
// more, or is not a finite number; read through `db`.
std::vector<Off> offTheirVouchers(Database &db);

// Sets every stored balance that differs to its vouchers' figure, in one transaction,
// and writes one warning naming how many; gives that number. Only in a store whose
// typed balances are all vouchers (OpeningBalances::kCapitalMark): until then a stored
// balance holds typed parts that no voucher carries yet, and nothing is done. A failure
// is written as a warning and leaves the stored balances as they were.
int mend(Database &db);

// One account of the capital chain ("31" and each account above it) as an older store
// left it: what its stored balance holds beyond its vouchers, and the part of that which
// is a typed opening.
//
// A typed opening was written into the one account's stored balance and moved no account
// above it, while a voucher moves the account and every account above it alike. So a
// difference the account above holds as well (beyond the differences of its other
// sub-accounts and its own typed part) was left by vouchers that moved no stored balance
// (another client's), and only the rest is the account's typed opening. The top of the
// chain has no account above it to tell the two apart: none of its difference is taken
// as typed; neither is any below an account whose stored balance cannot be read.
struct ChainAccount
{
    QString accountId;
    QString accountNo;
    QString name;
    QString aboveId;        // the account above it on the chain; empty at the top
    QString aboveNo;
    bool readable = true;   // the stored balance is a finite number within AmountLimit
    std::optional<double> stored; // as stored; none when it does not read as a number
    qint64 difference = 0;  // the stored balance less its vouchers, cents on its normal side
    qint64 typed = 0;       // the typed opening in it, cents on its normal side
};
// From "31" up; empty when the chart has no "31". Read through `db` (inside the
// caller's transaction when there is one).
std::vector<ChainAccount> capitalChain(Database &db);

} // namespace StoredBalances
