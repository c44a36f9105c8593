#pragma once

class AccountChart;
class Database;

// The running totals of a recovered store, made again from its downloaded documents.
// The server keeps an account's balance as it was created (0) and an item's stock as
// it last received it, so neither can be taken from the download: every balance is
// posted again from the vouchers, by the same walk a voucher takes when it is made
// (its from-account and to-account and their ancestors), and every item with stock
// movements gets the stock those movements add up to.
namespace RecoveredTotals {

struct Outcome
{
    int vouchers = 0;     // vouchers posted
    int itemsMended = 0;  // items whose stored stock was stale
};

// Runs inside the caller's transaction (one that reloads the caches on a failure); writes
// no sync queue rows (the server holds no balances and no stock of its own to correct);
// the cached chart then reloads. Throws when a voucher cannot be read or the store
// refuses a write.
Outcome rebuild(Database &db, AccountChart &chart);

// The same on a connection alone (a writer thread's own): the chart is read from `db`,
// and no cache is touched. Runs inside the caller's transaction on `db`.
Outcome rebuild(Database &db);

} // namespace RecoveredTotals
