#pragma once

#include "services/helpers/opening_vouchers.h"

#include <QDateTime>
#include <QString>

#include <vector>

class AccountHelper;
class Atomically;
class BalanceEngine;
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

// Per account of the engine's chart, its balance that no voucher carries, in cents, debit-positive: the
// stored balance on the debit side less the stored amounts of every voucher of it and
// of the accounts below it, all time. 0 for every account whose balance is the sum of
// its vouchers, for one whose stored balance does not read as a number, and for one
// whose stored balance is not finite, or whose part is, or that holds a part while its
// stored balance or its part is above AmountLimit (outOfBounds names those).
std::vector<qint64> unvouchedBalances(Database &db, const BalanceEngine &engine);

struct Unvouched
{
    struct Beyond
    {
        size_t index; // in the engine's chart
        double stored; // the stored balance as the store holds it
    };
    std::vector<qint64> parts;      // as unvouchedBalances gives them
    std::vector<Beyond> outOfBounds; // accounts whose stored balance or part is beyond AmountLimit or not finite
};
Unvouched unvouched(Database &db, const BalanceEngine &engine);


struct Conversion
{
    bool done = false;      // the balances are marked converted (now or before)
    int vouchers = 0;       // opening vouchers posted now against "31"
    int outOfBounds = 0;    // stored balances beyond AmountLimit or not finite, reported, no typed part
    bool capitalDone = false; // the capital chain's typed openings are marked converted (now or before)
    bool capitalNow = false;  // ... at this opening
    int capitalVouchers = 0;  // opening vouchers posted now on the capital chain
    bool stockDone = false; // the typed stock is marked converted (now or before)
    int movements = 0;      // opening stock movements stored now
    int stockOutOfBounds = 0; // stored stock figures beyond AmountLimit or not finite, reported and left
};

// Stores made before typed balances and typed stock were vouchers and movements hold
// them in the accounts' stored balances and the items' stored stock only. At start,
// once per store and each in one transaction of its own:
// - balances: each account's unvouched balance, its stored balance on the debit side
//   less the stored amounts of every voucher of it and of the accounts below it (all
//   time, to the cent), becomes an opening voucher against "31" dated just before the
//   store's first voucher (now in a store without vouchers), so the figures of every
//   period stay what they were. The account keeps its stored balance; the accounts above
//   it now hold its part. The capital account and the accounts above it are left to the
//   next step. A stored balance beyond AmountLimit (or not finite) is no typed part: a
//   warning names it, and the opening's mend sets it to what its vouchers give.
// - the capital chain ("31" and the accounts above it), in a store whose balances are
//   converted (now, or by an earlier version, which left the chain's typed parts in the
//   stored balances alone): the part of each one's stored balance that is a typed opening
//   (StoredBalances::ChainAccount says how it is told from another client's vouchers)
//   becomes an opening voucher between it and the account above it, dated alike; a
//   warning names each such figure, and each difference that is no typed opening, which
//   the opening's mend then sets to the vouchers. The record of kept parts an earlier
//   version of the program wrote (`kept_opening_balances`, a table of this device only)
//   is dropped. From then on every stored balance is its vouchers (StoredBalances::mend).
// - stock: each item's stock that its movements do not give becomes one "Opening
//   stock" movement of the difference, dated just before the store's first movement
//   (now without any), by "system"; the stock figure stays. A figure beyond
//   AmountLimit (or not finite) is reported and left alike.
// A store an earlier build marked converted with PRAGMA user_version 2 had its
// balances converted: it is marked so and its version goes back to 1.
// Left for a later start (nothing written): a store without its device record, one
// whose recovery is not finished, or (balances) one with unvouched balances and no
// "31" in its chart. A failure writes nothing of its step and is written as a warning.
Conversion convertStoredParts(const ConversionParts &parts);

} // namespace OpeningBalances
