#pragma once

#include "services/helpers/opening_vouchers.h"

#include <QDateTime>
#include <QString>

class AccountHelper;
class Atomically;
class Database;
class StockMovementHelper;
class SyncService;

// Every balance is the sum of its vouchers: a balance typed for an account is posted as
// an opening voucher between the account and the capital account "31", on the side
// that gives the account that balance (type "opening_balance", note "Opening balance").
// The voucher goes through the voucher writer, so it moves the account's and the
// capital's chains, is queued for the server, and a recovery, which rebuilds every
// balance from the vouchers, gives the account its balance again.
namespace OpeningBalances {

// What the conversion at start uses of the store's service.
struct ConversionParts
{
    Database &db;
    const Atomically &atomically;
    AccountChart &chart;
    DocumentCounters &counters;
    const ShopState &state;
    AccountHelper &accounts;
    BondHelper &bonds;
    StockMovementHelper &movements;
    SyncService &sync;
};

struct Conversion
{
    bool done = false;      // the balances are marked converted (now or before)
    int vouchers = 0;       // opening vouchers posted now against "31"
    int outOfBounds = 0;    // stored balances beyond AmountLimit or not finite, reported, no typed part
    bool capitalDone = false; // the capital chain's typed openings are marked converted (now or before)
    int capitalVouchers = 0;  // opening vouchers posted now on the capital chain
    bool stockDone = false; // the typed stock is marked converted (now or before)
    int movements = 0;      // opening stock movements stored now
    int stockOutOfBounds = 0; // stored stock figures beyond AmountLimit or not finite, reported and left
};

// Stores made before typed balances and typed stock were vouchers and movements hold
// them in the accounts' stored balances and the items' stored stock only. At start,
// once per store and each in one transaction of its own:
// - balances: each account's typed opening that its stored balance holds beyond its
//   vouchers (TypedOpenings tells it from what vouchers that moved no stored balance
//   left, and from a group's copy of its sub-accounts' typed figures) becomes an opening
//   voucher dated just before the store's first voucher (now in a store without
//   vouchers), so the figures of every period stay what they were: against "31", or, for
//   "31" and the accounts above it (the capital chain, which no voucher against "31" can
//   give a figure of its own), against the account above it. The top of the capital
//   chain has no account to post against: its typed part is named and left. Then every
//   stored balance is set to its vouchers, and a warning names every figure posted or
//   set, account by account, with why. A stored balance that does not read as a number,
//   or beyond AmountLimit (or not finite), is no typed part, and is set alike. The record
//   of kept parts an earlier version of the program wrote (`kept_opening_balances`, a table
//   of this device only) is dropped. From then on every stored balance is its vouchers
//   (StoredBalances::mend). A store an earlier version converted (kBalancesMark without
//   kCapitalMark) posted every other account's part then: only the capital chain's are
//   posted now, and any other difference is set to its vouchers.
// - stock: each item's stock that its movements do not give becomes one "Opening
//   stock" movement of the difference, dated just before the store's first movement
//   (now without any), by "system"; the stock figure stays. A figure beyond
//   AmountLimit (or not finite) is reported and left alike.
// A store an earlier build marked converted with PRAGMA user_version 2 had its
// balances converted: it is marked so and its version goes back to 1.
// Left for a later start (nothing written): a store without its device record, one
// whose recovery is not finished, or (balances) one with typed parts to post and no
// "31" in its chart. A failure writes nothing of its step and is written as a warning.
Conversion convertStoredParts(const ConversionParts &parts);

} // namespace OpeningBalances
