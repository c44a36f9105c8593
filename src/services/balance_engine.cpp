#include "services/balance_engine.h"

#include "services/database.h"
#include "services/database_service.h"
#include "utils/date_time.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
// A voucher's amount in whole cents, as SQLite computes it per row.
constexpr const char *kBalanceEngineCents = "CAST(ROUND(price * 100) AS INTEGER)";
} // namespace

BalanceEngine::BalanceEngine(Database &db) : BalanceEngine(db, DatabaseService::readAccounts(db)) {}

BalanceEngine::BalanceEngine(Database &db, std::vector<Account> chart) : m_db(db), m_chart(std::move(chart))
{
    index();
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

BalanceEngine::SideSums BalanceEngine::sideSums(bool toSide, bool withAll, const std::optional<QDateTime> &from,
                                                const std::optional<QDateTime> &to) const
{
    const std::string column = toSide ? "toAccount" : "fromAccount";
    std::string condition;
    Json args = Json::array();
    if (from) {
        condition = "createdAt >= ?";
        args.push_back(ss(DateTimes::toIso(*from)));
    }
    if (to) {
        condition += condition.empty() ? "createdAt < ?" : " AND createdAt < ?";
        args.push_back(ss(DateTimes::toIso(*to)));
    }
    // Grouped by the account column, the covering index (account, createdAt, price)
    // serves the query without reading the vouchers' rows.
    std::string sql = "SELECT " + column + ", ";
    if (withAll) {
        sql += std::string("SUM(") + kBalanceEngineCents + "), ";
        sql += condition.empty() ? std::string("SUM(") + kBalanceEngineCents + ")"
                                 : "SUM(CASE WHEN " + condition + " THEN " + kBalanceEngineCents + " ELSE 0 END)";
        sql += " FROM bonds GROUP BY " + column;
    } else {
        sql += std::string("SUM(") + kBalanceEngineCents + ") FROM bonds";
        if (!condition.empty())
            sql += " WHERE " + condition;
        sql += " GROUP BY " + column;
    }

    SideSums out;
    out.ranged.assign(m_chart.size(), 0);
    if (withAll)
        out.all.assign(m_chart.size(), 0);
    auto st = m_db.prepare(sql);
    st.bindAll(args);
    while (st.step()) {
        if (st.isNull(0))
            continue;
        const auto it = m_byId.find(st.text(0));
        if (it == m_byId.end())
            continue; // a side naming no account of the chart counts nowhere
        const size_t i = static_cast<size_t>(it->second);
        if (withAll) {
            out.all[i] += st.isNull(1) ? 0 : st.integer(1);
            out.ranged[i] += st.isNull(2) ? 0 : st.integer(2);
        } else {
            out.ranged[i] += st.isNull(1) ? 0 : st.integer(1);
        }
    }
    return out;
}

std::vector<BalanceEngine::Cents> BalanceEngine::rollUp(const std::vector<Cents> &own) const
{
    std::vector<Cents> rolled(own);
    std::vector<int> seen;
    for (size_t i = 0; i < own.size(); ++i) {
        if (own[i] == 0)
            continue;
        seen.assign(1, static_cast<int>(i));
        for (int p = m_parent[i]; p >= 0; p = m_parent[static_cast<size_t>(p)]) {
            if (std::find(seen.begin(), seen.end(), p) != seen.end())
                break; // the parent links loop: each account above counted once
            seen.push_back(p);
            rolled[static_cast<size_t>(p)] += own[i];
        }
    }
    return rolled;
}

BalanceEngine::Figures BalanceEngine::openingFrom(const std::vector<Cents> &allTimeOwn) const
{
    const std::vector<Cents> allTimeRolled = rollUp(allTimeOwn);
    Figures f;
    f.own.resize(m_chart.size());
    for (size_t i = 0; i < m_chart.size(); ++i)
        f.own[i] = m_sign[i] * toCents(m_chart[i].balance) - allTimeRolled[i];
    f.rolled = rollUp(f.own);
    return f;
}

BalanceEngine::Figures BalanceEngine::opening() const
{
    const SideSums debits = sideSums(true, false, std::nullopt, std::nullopt);
    const SideSums credits = sideSums(false, false, std::nullopt, std::nullopt);
    std::vector<Cents> all(m_chart.size());
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = debits.ranged[i] - credits.ranged[i];
    return openingFrom(all);
}

BalanceEngine::Figures BalanceEngine::asAt(const QDateTime &t) const
{
    const SideSums debits = sideSums(true, true, std::nullopt, t);
    const SideSums credits = sideSums(false, true, std::nullopt, t);
    std::vector<Cents> all(m_chart.size());
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = debits.all[i] - credits.all[i];
    Figures f = openingFrom(all);
    for (size_t i = 0; i < all.size(); ++i)
        f.own[i] += debits.ranged[i] - credits.ranged[i];
    f.rolled = rollUp(f.own);
    return f;
}

BalanceEngine::Movements BalanceEngine::movement(const QDateTime &from, const QDateTime &to) const
{
    Movements m;
    m.ownDebit = sideSums(true, false, from, to).ranged;
    m.ownCredit = sideSums(false, false, from, to).ranged;
    m.rolledDebit = rollUp(m.ownDebit);
    m.rolledCredit = rollUp(m.ownCredit);
    return m;
}

BalanceEngine::Cents BalanceEngine::toCents(double amount)
{
    if (!std::isfinite(amount))
        return 0;
    return static_cast<Cents>(std::llround(amount * 100.0));
}

QString BalanceEngine::format(Cents cents)
{
    const unsigned long long magnitude =
        cents < 0 ? 0ULL - static_cast<unsigned long long>(cents) : static_cast<unsigned long long>(cents);
    QString text = QString::number(magnitude / 100) + QLatin1Char('.')
                   + QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
    if (cents < 0)
        text.prepend(QLatin1Char('-'));
    return text;
}
