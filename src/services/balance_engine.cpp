#include "services/balance_engine.h"

#include "services/account_chart.h"
#include "services/database.h"
#include "services/models/replaced_rows.h"
#include "utils/date_time.h"
#include "utils/log_categories.h"
#include "utils/money.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <QDebug>
#include <QElapsedTimer>
#include <mutex>
#include <unordered_set>

namespace {
// A voucher's amount in whole cents, by the one rounding of money (Money::cents).
constexpr const char *kBalanceEngineCents = "money_cents(price)";

// The condition every sum of vouchers takes: an amount beyond the program's bound is left
// out (see amountWithinSql).
std::string counted(const std::string &row = {})
{
    return amountWithinSql(row.empty() ? std::string("price") : row + ".price");
}

// The cents of the voucher row `row` ("new", "old", or "" for the table's own row), in
// SQLite's own SQL (centsSql), so that any SQLite client can write the vouchers.
std::string centsOf(const std::string &row)
{
    return "ifnull(" + centsSql(row.empty() ? std::string("price") : row + ".price") + ", 0)";
}

// The month of a voucher row: the first seven characters of a text date ("yyyy-MM"); ""
// for a number (which sorts before every text) and "~" for a blob (after every date).
std::string monthOf(const std::string &row)
{
    const std::string column = (row.empty() ? std::string() : row + ".") + "createdAt";
    return "(CASE typeof(" + column + ") WHEN 'text' THEN substr(" + column + ", 1, 7) WHEN 'blob' THEN '~' ELSE '' END)";
}

// The vouchers an INSERT OR REPLACE or UPDATE OR REPLACE deletes without their delete
// trigger, copied before the write (shared with the vouchers' search index).
const ReplacedRows &replacedVouchers()
{
    static const ReplacedRows rows("bonds");
    return rows;
}

// Adds (sign +1) or takes away (-1) the voucher row `row` in the monthly sums; `source`
// (a table, as `row`) and `condition` when the rows are read from a table.
std::string monthSumsMove(const std::string &row, int sign, const std::string &source = {},
                          const std::string &condition = {})
{
    const std::string cents = std::string(sign < 0 ? "-" : "") + centsOf(row);
    std::string sql;
    for (const bool toSide : {true, false}) {
        const std::string account = row + (toSide ? ".toAccount" : ".fromAccount");
        sql += "INSERT INTO bond_month_sums (account, month, debit, credit) SELECT " + account + ", " + monthOf(row)
               + ", " + (toSide ? cents + ", 0" : "0, " + cents) + (source.empty() ? "" : " FROM " + source) + " WHERE "
               + account + " IS NOT NULL AND " + row + ".createdAt IS NOT NULL AND " + counted(row)
               + (condition.empty() ? "" : " AND " + condition) + " ON CONFLICT (account, month) DO UPDATE SET "
               + (toSide ? "debit = debit + excluded.debit" : "credit = credit + excluded.credit") + "; ";
    }
    return sql;
}

// The statements making the sums' triggers, by name: each voucher counts once in its
// month, whatever a plain SQLite client writes (recursive_triggers off too): what a
// replaced voucher added is taken out with the written row.
const std::vector<std::pair<std::string, std::string>> &monthSumsTriggers()
{
    static const std::vector<std::pair<std::string, std::string>> triggers = [] {
        const ReplacedRows &replaced = replacedVouchers();
        const std::string copies = replaced.copies() + " AS s";
        return std::vector<std::pair<std::string, std::string>>{
            {"bond_month_sums_insert", "CREATE TRIGGER bond_month_sums_insert AFTER INSERT ON bonds BEGIN "
                                           + monthSumsMove("s", -1, copies, replaced.gone("s"))
                                           + monthSumsMove("new", 1) + "END"},
            {"bond_month_sums_delete", "CREATE TRIGGER bond_month_sums_delete AFTER DELETE ON bonds BEGIN "
                                           + monthSumsMove("old", -1) + replaced.forgetSql() + "END"},
            {"bond_month_sums_update",
             "CREATE TRIGGER bond_month_sums_update AFTER UPDATE OF "
                 + replaced.updateOf({"toAccount", "fromAccount", "price", "createdAt"}) + " ON bonds BEGIN "
                 + monthSumsMove("s", -1, copies, replaced.keysChanged() + " AND " + replaced.gone("s"))
                 + monthSumsMove("old", -1) + monthSumsMove("new", 1) + "END"},
        };
    }();
    return triggers;
}

// Once per voucher and run: the vouchers found beyond the bound are named in a warning.
std::mutex g_warnedMutex;
std::unordered_set<std::string> g_warned;

} // namespace

std::vector<std::string> BalanceEngine::monthSumsTriggerNames()
{
    std::vector<std::string> names;
    for (const auto &[name, sql] : monthSumsTriggers())
        names.push_back(name);
    return names;
}

// Whether the store keeps the monthly sums by this rule: every trigger as made here, and
// the copies of replaced vouchers they read.
bool BalanceEngine::hasMonthSums(Database &db)
{
    std::string names;
    for (const auto &[name, sql] : monthSumsTriggers())
        names += (names.empty() ? "'" : ", '") + name + "'";
    auto st = db.prepare("SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND name IN (" + names + ")");
    size_t found = 0;
    while (st.step()) {
        const std::string name = st.stdText(0);
        const auto &triggers = monthSumsTriggers();
        const auto it = std::find_if(triggers.begin(), triggers.end(), [&](const auto &t) { return t.first == name; });
        if (it == triggers.end() || it->second != st.stdText(1))
            return false;
        ++found;
    }
    return found == monthSumsTriggers().size() && replacedVouchers().stored(db);
}

std::vector<std::string> BalanceEngine::monthSumsSql(const std::string &table, const std::string &vouchers)
{
    return {"CREATE TABLE " + table + " (account TEXT NOT NULL, month TEXT NOT NULL, "
            "debit INTEGER NOT NULL DEFAULT 0, credit INTEGER NOT NULL DEFAULT 0, "
            "PRIMARY KEY (account, month)) WITHOUT ROWID",
            "INSERT INTO " + table + " (account, month, debit, credit) "
            "SELECT account, month, SUM(debit), SUM(credit) FROM ("
            "SELECT toAccount AS account, " + monthOf("") + " AS month, " + centsOf("") + " AS debit, 0 AS credit "
            "FROM " + vouchers + " WHERE toAccount IS NOT NULL AND createdAt IS NOT NULL AND " + counted() + " UNION ALL "
            "SELECT fromAccount, " + monthOf("") + ", 0, " + centsOf("") + " "
            "FROM " + vouchers + " WHERE fromAccount IS NOT NULL AND createdAt IS NOT NULL AND " + counted()
            + ") GROUP BY account, month"};
}

bool BalanceEngine::ensureMonthSums(Database &db, const std::string &summedIn)
{
    try {
        if (hasMonthSums(db))
            return true;
        QElapsedTimer timer;
        timer.start();
        db.transaction([&] {
            for (const std::string &name : monthSumsTriggerNames())
                db.exec("DROP TRIGGER IF EXISTS " + name);
            db.exec("DROP TABLE IF EXISTS bond_month_sums");
            const std::vector<std::string> make = monthSumsSql("bond_month_sums", "bonds");
            db.exec(make[0]);
            replacedVouchers().ensure(db);
            if (summedIn.empty())
                db.exec(make[1]);
            else
                db.exec("INSERT INTO bond_month_sums (account, month, debit, credit) SELECT account, month, debit, "
                        "credit FROM " + summedIn);
            for (const auto &[name, sql] : monthSumsTriggers())
                db.exec(sql);
        });
        if (timer.elapsed() >= 100)
            qCInfo(lcStore, "The monthly sums of the vouchers were made in %lld ms", qint64(timer.elapsed()));
        return true;
    } catch (const std::exception &e) {
        qCWarning(lcStore, "The monthly sums of the vouchers cannot be made: %s", e.what());
        return false;
    }
}

void BalanceEngine::warnOfUncounted(Database &db)
{
    // Through the partial index of such vouchers, or not at all: never a scan of every
    // voucher (a store without the index is not one this program migrated).
    std::vector<std::pair<std::string, std::string>> found;
    try {
        auto st = db.prepare("SELECT id, quote(price) FROM bonds INDEXED BY idx_bonds_beyond_bound WHERE NOT ("
                             + counted() + ")");
        while (st.step())
            found.emplace_back(st.isNull(0) ? std::string("?") : st.stdText(0), st.stdText(1));
    } catch (const std::exception &) {
        return;
    }
    std::lock_guard lock(g_warnedMutex);
    for (const auto &[id, price] : found)
        if (g_warned.insert(id).second)
            qCWarning(lcStore,
                      "Voucher %s holds an amount beyond the program's bound (%s): it is left out of every balance, "
                      "statement and sum",
                      id.c_str(), price.c_str());
}

BalanceEngine::BalanceEngine(Database &db) : BalanceEngine(db, AccountChart::readAccounts(db)) {}

BalanceEngine::BalanceEngine(Database &db, std::vector<Account> chart) : m_db(db), m_chart(std::move(chart))
{
    index();
    m_monthSums = hasMonthSums(m_db);
    warnOfUncounted(m_db);
}

void BalanceEngine::index()
{
    const size_t n = m_chart.size();
    m_sign.assign(n, 1);
    m_parent.assign(n, -1);
    m_children.assign(n, {});
    m_byId.clear();
    m_byNo.clear();
    for (size_t i = 0; i < n; ++i) {
        const Account &a = m_chart[i];
        m_sign[i] = a.type == QLatin1String("debtor") ? 1 : -1;
        if (a.id)
            m_byId.emplace(*a.id, static_cast<int>(i));
        m_byNo.emplace(a.accountNo, static_cast<int>(i));
    }
    for (size_t i = 0; i < n; ++i) {
        const Account &a = m_chart[i];
        if (!a.parentNo)
            continue;
        const auto it = m_byNo.find(*a.parentNo);
        if (it == m_byNo.end())
            continue;
        m_parent[i] = it->second;
        m_children[static_cast<size_t>(it->second)].push_back(static_cast<int>(i));
    }
    Json ids = Json::array();
    for (const Account &a : m_chart)
        ids.push_back(a.id ? Json(ss(*a.id)) : Json(nullptr));
    m_idsJson = ids.dump();
    for (auto &list : m_children)
        std::sort(list.begin(), list.end(),
                  [&](int x, int y) { return m_chart[size_t(x)].accountNo < m_chart[size_t(y)].accountNo; });
}

std::optional<int> BalanceEngine::indexOfId(const QString &id) const
{
    const auto it = m_byId.find(id);
    return it == m_byId.end() ? std::nullopt : std::optional<int>(it->second);
}

std::optional<int> BalanceEngine::indexOfNo(const QString &accountNo) const
{
    const auto it = m_byNo.find(accountNo);
    return it == m_byNo.end() ? std::nullopt : std::optional<int>(it->second);
}

std::optional<int> BalanceEngine::parent(int index) const
{
    const int p = m_parent[static_cast<size_t>(index)];
    return p < 0 ? std::nullopt : std::optional<int>(p);
}

BalanceEngine::SideSums BalanceEngine::sideSums(bool toSide, const std::optional<std::string> &from,
                                                const std::optional<std::string> &to, bool withOutside) const
{
    // For each account of the chart (json_each over its ids, in chart order), the sums
    // of its vouchers' ranges, each a seek in the side's covering index: every voucher
    // row is read once, and a side naming no account of the chart is never read.
    const std::string column = toSide ? "toAccount" : "fromAccount";
    const std::string fromText = from.value_or(std::string());
    const std::string toText = to.value_or(std::string());
    auto sum = [&](const std::string &condition) {
        return std::string("(SELECT SUM(") + kBalanceEngineCents + ") FROM bonds WHERE " + column + " = j.value AND "
               + counted() + (condition.empty() ? std::string() : " AND " + condition) + ")";
    };
    std::string inside;
    if (from)
        inside = "createdAt >= ?2";
    if (to)
        inside += std::string(inside.empty() ? "" : " AND ") + "createdAt < ?3";
    std::string sql = "SELECT j.key, " + sum(inside);
    int outsideColumns = 0;
    if (withOutside) {
        if (from) {
            sql += ", " + sum("createdAt < ?2");
            ++outsideColumns;
        }
        if (to) {
            sql += ", " + sum("createdAt >= ?3");
            ++outsideColumns;
        }
    }
    sql += " FROM json_each(?1) AS j";

    SideSums out;
    out.inside.assign(m_chart.size(), 0);
    if (withOutside)
        out.outside.assign(m_chart.size(), 0);
    auto st = m_db.prepare(sql);
    st.bind(1, std::string_view(m_idsJson));
    if (from)
        st.bind(2, std::string_view(fromText));
    if (to)
        st.bind(3, std::string_view(toText));
    while (st.step()) {
        const qint64 i = st.integer(0);
        if (i < 0 || i >= qint64(m_chart.size()))
            continue;
        out.inside[size_t(i)] = st.isNull(1) ? 0 : st.integer(1);
        for (int c = 0; c < outsideColumns; ++c)
            out.outside[size_t(i)] += st.isNull(2 + c) ? 0 : st.integer(2 + c);
    }
    return out;
}

std::vector<BalanceEngine::Cents> BalanceEngine::rollUp(const std::vector<Cents> &own) const
{
    return rollUp(own, m_parent);
}

std::vector<BalanceEngine::Cents> BalanceEngine::rollUp(const std::vector<Cents> &own, const std::vector<int> &parents)
{
    std::vector<Cents> rolled(own);
    std::vector<int> seen;
    for (size_t i = 0; i < own.size(); ++i) {
        if (own[i] == 0)
            continue;
        seen.assign(1, static_cast<int>(i));
        for (int p = parents[i]; p >= 0; p = parents[static_cast<size_t>(p)]) {
            if (std::find(seen.begin(), seen.end(), p) != seen.end())
                break; // the parent links loop: each account above counted once
            seen.push_back(p);
            rolled[static_cast<size_t>(p)] += own[i];
        }
    }
    return rolled;
}

std::pair<std::vector<BalanceEngine::Cents>, std::vector<BalanceEngine::Cents>>
BalanceEngine::before(const QDateTime &t) const
{
    const std::string end = DateTimes::toIsoUtf8(t);
    if (!m_monthSums || end.size() < 7)
        return {sideSums(true, std::nullopt, end, false).inside, sideSums(false, std::nullopt, end, false).inside};
    // The months before t's month from the sums, t's month from its vouchers.
    const std::string month = end.substr(0, 7);
    std::vector<Cents> debit = sideSums(true, month, end, false).inside;
    std::vector<Cents> credit = sideSums(false, month, end, false).inside;
    auto st = m_db.prepare("SELECT account, SUM(debit), SUM(credit) FROM bond_month_sums WHERE month < ?1 GROUP BY account");
    st.bind(1, std::string_view(month));
    while (st.step()) {
        const auto it = m_byId.find(st.text(0));
        if (it == m_byId.end())
            continue;
        debit[size_t(it->second)] += st.integer(1);
        credit[size_t(it->second)] += st.integer(2);
    }
    return {std::move(debit), std::move(credit)};
}

BalanceEngine::Figures BalanceEngine::asAt(const QDateTime &t) const
{
    const auto [debits, credits] = before(t);
    Figures f;
    f.own.resize(m_chart.size());
    for (size_t i = 0; i < f.own.size(); ++i)
        f.own[i] = debits[i] - credits[i];
    f.rolled = rollUp(f.own);
    return f;
}

BalanceEngine::Movements BalanceEngine::movement(const QDateTime &from, const QDateTime &to) const
{
    Movements m;
    const std::string fromText = DateTimes::toIsoUtf8(from);
    const std::string toText = DateTimes::toIsoUtf8(to);
    // The months from `from`'s to `to`'s ("yyyy-MM" texts); -1 when either is no date.
    auto monthsApart = [&]() {
        bool okFrom = false, okTo = false;
        const int fromMonth = QByteArray::fromStdString(fromText.substr(0, 4)).toInt(&okFrom) * 12
                              + QByteArray::fromStdString(fromText.substr(5, 2)).toInt();
        const int toMonth = QByteArray::fromStdString(toText.substr(0, 4)).toInt(&okTo) * 12
                            + QByteArray::fromStdString(toText.substr(5, 2)).toInt();
        return okFrom && okTo ? toMonth - fromMonth : -1;
    };
    if (m_monthSums && fromText.size() >= 7 && toText.size() >= 7 && fromText < toText && monthsApart() > 1) {
        // Over more than a month and the next: the vouchers before `to` less those before
        // `from` (the same vouchers as from <= date < to, dates ordering as SQLite orders
        // them). A month's range (to the next month's start) reads its vouchers sooner.
        auto [debitTo, creditTo] = before(to);
        const auto [debitFrom, creditFrom] = before(from);
        for (size_t i = 0; i < debitTo.size(); ++i) {
            debitTo[i] -= debitFrom[i];
            creditTo[i] -= creditFrom[i];
        }
        m.ownDebit = std::move(debitTo);
        m.ownCredit = std::move(creditTo);
    } else {
        m.ownDebit = sideSums(true, fromText, toText, false).inside;
        m.ownCredit = sideSums(false, fromText, toText, false).inside;
    }
    m.rolledDebit = rollUp(m.ownDebit);
    m.rolledCredit = rollUp(m.ownCredit);
    return m;
}

BalanceEngine::Cents BalanceEngine::ownAsAt(int index, const QDateTime &t) const
{
    // As asAt() does, for one account: its own vouchers dated before t, each to the cent.
    const auto &own = m_chart[size_t(index)].id;
    if (!own)
        return 0;
    const std::string before = DateTimes::toIsoUtf8(t);
    Cents total = 0;
    for (const char *column : {"toAccount", "fromAccount"}) {
        auto st = m_db.prepare(std::string("SELECT SUM(") + kBalanceEngineCents + ") FROM bonds WHERE " + column
                               + " = ?1 AND createdAt < ?2 AND " + counted());
        st.bind(1, *own);
        st.bind(2, std::string_view(before));
        const Cents side = st.step() && !st.isNull(0) ? st.integer(0) : 0;
        total += column[0] == 't' ? side : -side;
    }
    return total;
}

std::string BalanceEngine::ownTotalSql(bool monthSums, const std::string &account)
{
    if (monthSums)
        return "(SELECT SUM(debit) - SUM(credit) FROM bond_month_sums WHERE account = " + account + ")";
    std::string sql;
    for (const char *column : {"toAccount", "fromAccount"})
        sql += std::string(sql.empty() ? "(ifnull(" : " - ifnull(") + "(SELECT SUM(" + centsOf("") + ") FROM bonds WHERE "
               + column + " = " + account + " AND createdAt IS NOT NULL AND " + counted() + "), 0)";
    return sql + ")";
}

BalanceEngine::Cents BalanceEngine::toCents(double amount)
{
    return Money::cents(amount);
}

QString BalanceEngine::format(Cents cents)
{
    return Money::text(cents);
}
