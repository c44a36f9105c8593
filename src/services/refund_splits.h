#pragma once

class AccountChart;
class Atomically;
class Database;
class ShopState;
class SyncService;

// Returns and credit notes carry, as their cash and e-payment, what their vouchers
// took out of the cash box "12101" and the e-payment account "12102" (below zero; above
// where a voucher put money back there); the shift's figures are read from them.
// Stores written before kept a return's whole amount as cash and a credit note's as
// nothing.
namespace RefundSplits {

// The mark of a converted store: a row of sync_metadata under this table name.
inline constexpr const char *kConvertedMark = "converted:refund-splits";

struct Conversion
{
    bool done = false; // the store is marked converted (now or before)
    int changed = 0;   // documents whose parts were changed now
};

// At start, once per store, in one transaction: every return and credit note gets
// the parts its vouchers (note "Return <no>" / "Credit Note <no>") give, to the cent
// (none when it has no voucher); each document that changes is stamped and queued for
// the server as an update, and the store is marked. Left for a later start (nothing
// written): a store without its device record, or one whose recovery is not finished.
// A failure writes nothing and is printed.
Conversion convertStoredRows(Database &db, const ShopState &state, const AccountChart &chart,
                             const Atomically &atomically, SyncService &sync);

} // namespace RefundSplits
