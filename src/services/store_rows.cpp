/*
 * Reads the store through the one connection the object was built over: whole tables as JSON, the
 * catalog's counts, search filters and the statements' figures. The SQL of the tables and most of
 * the counts is written here; filters, the search index's read-ahead and statements go to the
 * services' helpers, which are handed the same connection. A job of the store reader thus stays
 * within its own snapshot whichever method it calls. Nothing is kept between calls.
 */
#include "services/store_rows.h"

#include "services/balance_engine.h"
#include "services/cash_flow.h"
#include "services/cost_centers.h"
#include "services/database.h"
#include "services/general_ledger.h"
#include "services/helpers/list_filters.h"
#include "services/helpers/text_search.h"

namespace {
// Every row of a query, in its order.
Json rowsOf(Database &db, const std::string &sql)
{
    // An array from the start, so that a table without rows gives an empty array and not a null
    // value.
    Json out = Json::array();
    for (auto &row : db.query(sql))
        out.push_back(std::move(row));
    return out;
}
} // namespace

Json StoreRows::categoryRows() const
{
    return rowsOf(m_db, "SELECT * FROM categories ORDER BY name ASC");
}

Json StoreRows::unitRows() const
{
    return rowsOf(m_db, "SELECT * FROM units ORDER BY name ASC");
}

StoreRows::CatalogCounts StoreRows::catalogCounts() const
{
    // The argument is put after FROM as it stands, so it can carry a condition along with the
    // table's name, as the item_units count does.
    auto count = [&](const std::string &table) -> qint64 {
        const auto row = m_db.queryOne("SELECT COUNT(*) as count FROM " + table);
        if (!row)
            return 0;
        const Json &v = (*row)["count"];
        // A value that is not an integer counts as 0, as a missing row does, rather than throwing
        // from get().
        return v.is_number_integer() ? v.get<qint64>() : 0;
    };
    CatalogCounts counts;
    counts.categories = count("categories");
    counts.items = ItemRows(m_db).count(); // the rounding service is never exported
    counts.itemUnits = count("item_units WHERE " + ItemRows::kOfferedUnit);
    counts.units = count("units");
    return counts;
}

Filter StoreRows::itemsOfTypeMatching(const QString &type, const QString &text) const
{
    return Filters::itemsOfTypeMatching(type, text, &m_db);
}

Filter StoreRows::itemsInCategoryMatching(const QString &categoryId, const QString &text) const
{
    return Filters::itemsInCategoryMatching(categoryId, text, &m_db);
}

Filter StoreRows::documentsFound(const std::string &table, const QString &text, const QStringList &columns,
                                 const std::optional<QString> &type, const std::optional<DateRange> &range) const
{
    return Filters::documentsFound(&m_db, table, text, columns, type, range);
}

// The piece returned is the `after` of the next call, so a caller can go through a large index in
// short steps; an empty result ends them.
std::optional<qint64> StoreRows::readSearchAhead(const std::string &table, std::optional<qint64> after,
                                                 int pieces) const
{
    return TextSearch::readAhead(m_db, table, after, pieces);
}

// The chart is taken by value and moved on: a caller that gives up its own copy with std::move
// causes no copy here.
BalanceEngine StoreRows::balances(std::vector<Account> chart) const
{
    return BalanceEngine(m_db, std::move(chart));
}

BalanceEngine StoreRows::balances() const
{
    return BalanceEngine(m_db);
}

std::vector<CostCenters::CenterFigures> StoreRows::costCenters(const std::vector<Account> &chart,
                                                               const QDateTime &from, const QDateTime &to) const
{
    return CostCenters::allocate(m_db, chart, from, to);
}

CashFlow::Figures StoreRows::cashFlow(const std::vector<Account> &chart, const QDateTime &from,
                                      const QDateTime &to) const
{
    return CashFlow::figures(m_db, chart, from, to);
}

GeneralLedgerSheet StoreRows::ledgerSheet(const BalanceEngine &engine,
                                          const std::vector<GeneralLedger::AccountFigures> &figures,
                                          const std::vector<int> &listed, const QDateTime &from, const QDateTime &to,
                                          bool withEntries, const QString &startText, const QString &endText) const
{
    return GeneralLedger::sheet(m_db, engine, figures, listed, from, to, withEntries, startText, endText);
}
