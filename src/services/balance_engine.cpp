#include "services/balance_engine.h"

#include "services/database.h"
#include "services/database_service.h"
#include "utils/date_time.h"
#include "utils/money.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
// A voucher's amount in whole cents, by the one rounding of money (Money::cents).
constexpr const char *kBalanceEngineCents = "money_cents(price)";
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

BalanceEngine::SideSums BalanceEngine::sideSums(bool toSide, const std::optional<QDateTime> &from,
                                                const std::optional<QDateTime> &to, bool withOutside) const
{
    // For each account of the chart (json_each over its ids, in chart order), the sums
    // of its vouchers' ranges, each a seek in the side's covering index: every voucher
    // row is read once, and a side naming no account of the chart is never read.
    const std::string column = toSide ? "toAccount" : "fromAccount";
    const std::string fromText = from ? DateTimes::toIsoUtf8(*from) : std::string();
    const std::string toText = to ? DateTimes::toIsoUtf8(*to) : std::string();
    auto sum = [&](const std::string &condition) {
        return std::string("(SELECT SUM(") + kBalanceEngineCents + ") FROM bonds WHERE " + column + " = j.value"
               + (condition.empty() ? std::string() : " AND " + condition) + ")";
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

BalanceEngine::Figures BalanceEngine::asAt(const QDateTime &t) const
{
    const SideSums debits = sideSums(true, std::nullopt, t, false);
    const SideSums credits = sideSums(false, std::nullopt, t, false);
    Figures f;
    f.own.resize(m_chart.size());
    for (size_t i = 0; i < f.own.size(); ++i)
        f.own[i] = debits.inside[i] - credits.inside[i];
    f.rolled = rollUp(f.own);
    return f;
}

BalanceEngine::Movements BalanceEngine::movement(const QDateTime &from, const QDateTime &to) const
{
    Movements m;
    m.ownDebit = sideSums(true, from, to, false).inside;
    m.ownCredit = sideSums(false, from, to, false).inside;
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
                               + " = ?1 AND createdAt < ?2");
        st.bind(1, *own);
        st.bind(2, std::string_view(before));
        const Cents side = st.step() && !st.isNull(0) ? st.integer(0) : 0;
        total += column[0] == 't' ? side : -side;
    }
    return total;
}

BalanceEngine::Cents BalanceEngine::toCents(double amount)
{
    return Money::cents(amount);
}

QString BalanceEngine::format(Cents cents)
{
    return Money::text(cents);
}
