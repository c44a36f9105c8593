#pragma once

#include "documents/general_ledger_doc.h"
#include "services/balance_engine.h"

#include <QDateTime>
#include <QString>
#include <vector>

class Database;

// The general ledger's figures, from the balance engine and the vouchers, debit-positive
// and in whole cents. For an account a and a period [from, to):
//   opening = own(a, from); debits = its to-side vouchers of the period ("من " + the
//   voucher's fromName), credits = its from-side ones ("إلى " + toName); each entry's
//   running figure = the one before (the opening first) + debit - credit; closing =
//   own(a, to) = opening + debits - credits.
// The figures of every account come from aggregates; the entries of one account from
// that account's vouchers of the period alone (the covering indexes on each side).
namespace GeneralLedger {

using Cents = BalanceEngine::Cents;

// The class of an account by the first character of its number: "assets" ("1"),
// "liabilities" ("2"), "equity" ("3"), "revenue" ("4"), "expenses" ("5"),
// "trading" ("6"), else "other".
QString classOf(const QString &accountNo);

// One account's figures of the period.
struct AccountFigures
{
    Cents opening = 0;
    Cents debit = 0;
    Cents credit = 0;
    Cents closing = 0;
    // Whether a voucher of the period names the account (on either side).
    bool moved = false;
};

// Every account of the engine's chart, in its order.
std::vector<AccountFigures> figures(const BalanceEngine &engine, const QDateTime &from, const QDateTime &to);

struct Entry
{
    QDateTime date;
    QString description;
    QString reference; // the voucher's number
    Cents debit = 0;
    Cents credit = 0;
    Cents balance = 0; // the running figure after the entry
};

// The entries of the account at `index` of the engine's chart in [from, to), oldest
// first (vouchers of one moment by number, a voucher naming the account on both sides
// debit first), carried from `opening`.
std::vector<Entry> entries(Database &db, const BalanceEngine &engine, int index, const QDateTime &from,
                           const QDateTime &to, Cents opening);

struct Ledger
{
    AccountFigures figures;
    std::vector<Entry> entries;
};

// One account's ledger: its opening from the index aggregates of its own vouchers
// before the period, its entries from its own vouchers of the period.
Ledger ledgerOf(Database &db, const BalanceEngine &engine, int index, const QDateTime &from, const QDateTime &to);

// The page's listing: the search text (empty, or in the name in lower case, or in the
// number as typed), the class ("all" or classOf) and the movements switch; sorted by
// number as text. Indexes into the engine's chart.
std::vector<int> listed(const BalanceEngine &engine, const std::vector<AccountFigures> &figures,
                        const QString &search, const QString &accountClass, bool movedOnly);

// The documents' sheet of the listed accounts (`listed` into the engine's chart, with
// `figures` of every account): per account its figures, and with `withEntries` its
// entries read as `entries` does; the totals of the listed accounts; the trial balance
// of their closing figures (positive under debit, negative as its absolute value under
// credit), balanced when the two totals agree to the cent. `startText` and `endText`
// are the period as the documents write it.
GeneralLedgerSheet sheet(Database &db, const BalanceEngine &engine, const std::vector<AccountFigures> &figures,
                         const std::vector<int> &listed, const QDateTime &from, const QDateTime &to,
                         bool withEntries, const QString &startText, const QString &endText);

} // namespace GeneralLedger
