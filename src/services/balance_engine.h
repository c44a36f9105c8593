#pragma once

#include "models/account.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class Database;

// The one source of the financial statements' figures, over one snapshot of the
// chart of accounts and the vouchers of one store connection.
//
// Figures are whole cents, debit-positive: a voucher adds its amount (rounded to the
// cent) to its `toAccount` and subtracts it from its `fromAccount`. A voucher side that
// names no account of the chart counts nowhere. Every balance is the sum of its vouchers
// (a typed opening balance is an opening voucher, see OpeningBalances), so the stored
// balances are never read here. For an account a, with s = +1 for a "debtor" account
// and -1 for any other type:
//   own(a, t)    = a's own vouchers dated before t;
//   rolled(a, t) = own(a, t) + the rolled figures of its children (accounts whose
//                  `parentNo` is a's number): plain addition, each account below counted
//                  once even where the parent links loop;
//   movement(a, from, to) = a's own debits and credits dated in [from, to), rolled the
//                  same way;
//   normal side  = s x figure.
// Every sum is an SQL aggregate per account and side over the covering indexes
// bonds(toAccount, createdAt, price) and bonds(fromAccount, createdAt, price); the whole
// chart's figures for one moment or range take one statement per side. Dates are
// compared as the stored ISO-8601 texts of local time. Rounding each voucher to the cent
// keeps every sum exact: the debits and credits of any set of vouchers agree to the cent.
//
// The figures before a moment t come from the monthly sums (bond_month_sums: per
// account and month, the first seven characters of `createdAt`, the cents of its
// vouchers on each side, kept by triggers on bonds in the writer's transaction): every
// month before t's month whole, and t's own month from the vouchers dated from its start
// ("yyyy-MM") to t. A text is before t exactly when its month is before t's month, or is
// t's month and the text sorts before t, so the figures are the same as the vouchers'
// own sums; a store without the sums (or with sums of another rounding) is read from
// the vouchers alone. The triggers keep the sums equal to the vouchers after any write a
// plain SQLite client can make (INSERT OR REPLACE and UPDATE OR REPLACE with
// recursive_triggers off too, see ReplacedRows).
//
// A voucher whose amount is beyond the program's bound (AmountLimit::kMax by size: none
// the program writes, one a plain SQLite client may) counts nowhere: the sums, the
// statements' own queries and every figure here leave it out, so none of them overflows,
// and the engine names it in a warning (warnOfUncounted).
class BalanceEngine
{
public:
    using Cents = qint64;

    // Reads the chart from `db` (any connection, any thread).
    explicit BalanceEngine(Database &db);
    // Works over the given chart (a copy of the cached one, for instance).
    BalanceEngine(Database &db, std::vector<Account> chart);

    const std::vector<Account> &chart() const { return m_chart; }
    // Index in chart() of the account with that id / number; none when absent.
    std::optional<int> indexOfId(const QString &id) const;
    std::optional<int> indexOfNo(const QString &accountNo) const;
    // +1 for a "debtor" account, -1 otherwise.
    int sign(int index) const { return m_sign[static_cast<size_t>(index)]; }
    Cents normal(int index, Cents figure) const { return sign(index) * figure; }
    // The accounts whose `parentNo` is the account's number, by number as text.
    const std::vector<int> &children(int index) const { return m_children[static_cast<size_t>(index)]; }
    // The parent's index, or none for a root or a parent missing from the chart.
    std::optional<int> parent(int index) const;
    // The chart's ids as a JSON array in chart order (null for an account without one),
    // for json_each.
    const std::string &idsJson() const { return m_idsJson; }

    // One figure per account of chart(), in its order.
    struct Figures
    {
        std::vector<Cents> own;
        std::vector<Cents> rolled;
    };
    struct Movements
    {
        std::vector<Cents> ownDebit;
        std::vector<Cents> ownCredit;
        std::vector<Cents> rolledDebit;
        std::vector<Cents> rolledCredit;
    };

    // The figures as at t: every voucher dated before t.
    Figures asAt(const QDateTime &t) const;
    // The debits and credits of the vouchers dated in [from, to).
    Movements movement(const QDateTime &from, const QDateTime &to) const;
    // own(a, t) of one account, the same figure as asAt(t).own[index], reading only the
    // vouchers of that account.
    Cents ownAsAt(int index, const QDateTime &t) const;
    // An SQL expression of the account `account` (an SQL expression of its id): its own
    // figure over all its vouchers whatever their dates, in cents (NULL for none). It
    // reads the account's range of the monthly sums (which leave out a voucher without a
    // date, as every figure as at a moment does), or its vouchers alike in a store without
    // them (hasMonthSums).
    static std::string ownTotalSql(bool monthSums, const std::string &account);

    // Adds each account's own figure into every account above it (along `parentNo`,
    // each account at most once): own figures in, rolled figures out.
    std::vector<Cents> rollUp(const std::vector<Cents> &own) const;
    // The same over any chart, given each account's parent index (-1: none).
    static std::vector<Cents> rollUp(const std::vector<Cents> &own, const std::vector<int> &parents);

    // Makes the monthly sums and their triggers when the store lacks them or keeps them by
    // another rule, filled from the vouchers in one transaction. False when they cannot
    // be made (the figures are then read from the vouchers). With `summedIn` (a table made
    // by monthSumsSql() from the very vouchers the store holds, e.g. in an attached scratch
    // file), the sums are copied from it instead of summed again.
    static bool ensureMonthSums(Database &db, const std::string &summedIn = {});
    // The statements making the table `table` of monthly sums and filling it from the
    // vouchers of `vouchers` (both of the same database).
    static std::vector<std::string> monthSumsSql(const std::string &table, const std::string &vouchers);
    // Whether the store keeps the monthly sums by this engine's rule, with their triggers.
    static bool hasMonthSums(Database &db);
    // The names of the sums' triggers (dropped while a table of vouchers is written whole).
    static std::vector<std::string> monthSumsTriggerNames();
    // Names, once per voucher and run, the vouchers whose amount is beyond the program's
    // bound (AmountLimit): every figure here leaves them out. The engine does so when made.
    static void warnOfUncounted(Database &db);

    // An amount in cents by the one rounding of money (Money::cents).
    static Cents toCents(double amount);
    // "1920.00", "-100.00"; never "-0.00".
    static QString format(Cents cents);

private:
    struct SideSums
    {
        std::vector<Cents> inside;  // the vouchers dated in [from, to); an absent end is open
        std::vector<Cents> outside; // the others (when asked for)
    };
    // Per account of the chart, the cents of the vouchers naming it on one side: one
    // statement seeking each account's range in the side's covering index.
    // The ends are stored date texts.
    SideSums sideSums(bool toSide, const std::optional<std::string> &from, const std::optional<std::string> &to,
                      bool withOutside) const;
    // Per account of the chart, the cents of the vouchers dated before t, debit side
    // and credit side.
    std::pair<std::vector<Cents>, std::vector<Cents>> before(const QDateTime &t) const;
    void index();

    Database &m_db;
    std::vector<Account> m_chart;
    std::vector<int> m_sign;
    std::vector<int> m_parent; // -1: none
    std::vector<std::vector<int>> m_children;
    std::unordered_map<QString, int> m_byId;
    std::unordered_map<QString, int> m_byNo;
    std::string m_idsJson; // the chart's ids as a JSON array, in chart order
    bool m_monthSums = false; // the store keeps monthly sums by this engine's rule
};
