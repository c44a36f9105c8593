#pragma once

#include "utils/json.h"

#include <QString>
#include <optional>
#include <string>
#include <vector>

// A filter of the record helpers: one WHERE clause with "?" placeholders and its
// arguments. The clause comes from the program's own code; user text only ever
// travels in the arguments. An empty clause selects every row.
struct Filter
{
    std::string clause;
    Json args = Json::array();
    // The search of a text found in more rows than its index serves (TextSearch): counting
    // them all reads the whole table, so a list reads its page counting them only up to
    // the page and one row more (countUpTo), and counts them whole after, apart (see
    // WholeCount).
    bool tooManyToCount = false;
    // Rows are counted no further than this many (Query::count); none: all of them.
    std::optional<int> countUpTo;

    Filter() = default;
    Filter(std::string where, Json arguments = Json::array()) : clause(std::move(where)), args(std::move(arguments)) {}
    bool empty() const { return clause.empty(); }
    // The same condition with the same arguments: the same rows of a table.
    bool sameRowsAs(const Filter &other) const { return clause == other.clause && args == other.args; }
};

// The orders a list can be read in. Screens name one; the record helpers turn it into
// the store's ordering (orderClause). Ids begin with their creation time, so the newest
// first is the highest id first.
enum class ListOrder {
    Unordered,
    NewestFirst,
    OldestFirst,
    NameAscending,
    NameDescending,
    TotalDescending,
    TotalAscending,
    SalaryDescending,
    SalaryAscending,
    BalanceDescending,
    PriceDescending,
    PriceAscending,
};

// The ordering of a ListOrder ("" for Unordered).
std::string orderClause(ListOrder order);

// Paging and order of a list query: `order` from the screens, or the helpers' own
// `orderBy` (which wins when both are set).
struct ListOptions
{
    std::optional<int> limit;
    std::optional<int> offset;
    std::string orderBy;
    ListOrder order = ListOrder::Unordered;

    // The ordering the query takes: orderBy, else the order's.
    std::string ordering() const { return orderBy.empty() ? orderClause(order) : orderBy; }
};

namespace Query {
// "SELECT <columns> FROM <table> [WHERE ...] [ORDER BY ...] [LIMIT ...] [OFFSET ...]"
std::string select(const std::string &table, const Filter &filter, const ListOptions &options = {},
                   const std::string &columns = "*");
// "SELECT COUNT(*) FROM <table> [WHERE ...]"; with the filter's countUpTo, the count of
// no more rows than that ("SELECT COUNT(*) FROM (SELECT 1 FROM <table> [WHERE ...] LIMIT n)"),
// which stops reading once it has them.
std::string count(const std::string &table, const Filter &filter);

// Searches by LIKE take the typed text literally: its "%", "_" and "\" match only
// themselves. Every LIKE built from user text is a clause part of like() with a
// pattern of likeContaining().
// "<column> LIKE ? ESCAPE '\'"
std::string like(const std::string &column);
// like() of each column, joined by " OR ".
std::string likeAny(const std::vector<std::string> &columns);
// The pattern of a value holding the text anywhere: "%", the text with each "\", "%"
// and "_" preceded by "\", "%".
QString likeContaining(const QString &text);
} // namespace Query
