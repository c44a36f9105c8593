#pragma once

#include <QString>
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
// monthly sums in one grouped query. To it is added the account's kept part: a typed
// opening balance that the conversion of an older store could not turn into a voucher
// (one on the capital account "31" or an account above it, OpeningBalances) stays in
// the stored balance alone, and is kept in the table `kept_opening_balances` (account
// id, cents on the account's normal side) so that no mend takes it away.
//
// The stored balance is a figure of this device only: the server keeps none (an
// account's server forms carry no balance, and a recovery makes them again from the
// vouchers), so a mend queues nothing for the server.
namespace StoredBalances {

// An account whose stored balance is not what its vouchers and kept part give.
struct Off
{
    QString accountId;
    QString accountNo;
    double stored = 0;    // as stored (0 when it is no number)
    qint64 expected = 0;  // cents, on the account's normal side
};

// The accounts whose stored balance differs from their vouchers' figure and kept part
// by a cent or more, or is not a finite number; read through `db`.
std::vector<Off> offTheirVouchers(Database &db);

// Sets every stored balance that differs to its vouchers' figure and kept part, in
// one transaction, and prints one console line naming how many; gives that number.
// Only in a store whose typed balances are vouchers already: until the conversion
// (OpeningBalances) a stored balance holds typed parts that no voucher carries yet,
// and nothing is done. A store converted by an earlier version, which kept no record
// of the parts it left, has them taken from the capital chain's stored balances at
// the first mend. A failure is printed and leaves the stored balances as they were.
int mend(Database &db);

// Records the part of a typed balance that no voucher carries, for the account
// (inside the caller's transaction); the table is made when missing.
void keep(Database &db, const QString &accountId, qint64 cents);
// Makes the table of kept parts when missing (a store whose parts are all recorded).
void ensureKeptTable(Database &db);

} // namespace StoredBalances
