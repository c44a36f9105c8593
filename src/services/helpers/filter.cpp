/*
 * Builds the SQL text of list, count and search queries; it runs nothing. Condition values stay as
 * "?" marks, so whoever runs the text must bind the filter's args in the order of the marks, while
 * limits and offsets are written in as numbers. likeContaining escapes with the same backslash
 * that like() names in its ESCAPE, so the two must change together.
 */
#include "services/helpers/filter.h"

#include <algorithm>

std::string orderClause(ListOrder order)
{
    switch (order) {
    case ListOrder::Unordered:
        return {};
    case ListOrder::NewestFirst:
        return "id DESC";
    case ListOrder::OldestFirst:
        return "id ASC";
    case ListOrder::NameAscending:
        return "name ASC";
    case ListOrder::NameDescending:
        return "name DESC";
    case ListOrder::TotalDescending:
        return "total DESC";
    case ListOrder::TotalAscending:
        return "total ASC";
    // An employee's salary is kept as the creditLimit of the salary account
    // (AccountHelper::saveEmployee).
    case ListOrder::SalaryDescending:
        return "creditLimit DESC";
    case ListOrder::SalaryAscending:
        return "creditLimit ASC";
    case ListOrder::BalanceDescending:
        return "balance DESC";
    case ListOrder::PriceDescending:
        return "price DESC";
    case ListOrder::PriceAscending:
        return "price ASC";
    }
    return {};
}

namespace Query {

std::string select(const std::string &table, const Filter &filter, const ListOptions &options,
                   const std::string &columns)
{
    std::string sql = "SELECT " + columns + " FROM " + table;
    if (!filter.empty())
        sql += " WHERE " + filter.clause;
    const std::string ordering = options.ordering();
    if (!ordering.empty())
        sql += " ORDER BY " + ordering;
    if (options.limit)
        sql += " LIMIT " + std::to_string(*options.limit);
    if (options.offset) {
        // SQLite takes OFFSET only after a LIMIT, and a negative limit means no bound: an offset
        // of 20 alone gives "LIMIT -1 OFFSET 20".
        if (!options.limit)
            sql += " LIMIT -1";
        sql += " OFFSET " + std::to_string(*options.offset);
    }
    return sql;
}

std::string count(const std::string &table, const Filter &filter)
{
    std::string rows = table;
    if (!filter.empty())
        rows += " WHERE " + filter.clause;
    // The limit sits inside the subquery because COUNT itself returns a single row, which an outer
    // limit would not shorten. With countUpTo 51, 10,000 matches count as 51. A negative value is
    // raised to 0, as it would otherwise lift the bound.
    if (filter.countUpTo)
        return "SELECT COUNT(*) FROM (SELECT 1 FROM " + rows + " LIMIT " + std::to_string(std::max(0, *filter.countUpTo)) + ")";
    return "SELECT COUNT(*) FROM " + rows;
}

std::string like(const std::string &column)
{
    return column + " LIKE ? ESCAPE '\\'";
}

// The clause has no brackets around it, so a caller joining it to another condition by AND must
// add them. It holds one "?" for each column, and the pattern must be bound as many times.
std::string likeAny(const std::vector<std::string> &columns)
{
    std::string clause;
    for (const std::string &column : columns)
        clause += (clause.empty() ? "" : " OR ") + like(column);
    return clause;
}

// "50%_a" becomes "%50\%\_a%". An empty text gives "%%", which matches any value but NULL.
QString likeContaining(const QString &text)
{
    QString pattern;
    pattern.reserve(text.size() + 8);
    pattern.append(QLatin1Char('%'));
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            pattern.append(QLatin1Char('\\'));
        pattern.append(c);
    }
    pattern.append(QLatin1Char('%'));
    return pattern;
}

} // namespace Query
