#include "services/helpers/filter.h"

namespace Query {

std::string select(const std::string &table, const Filter &filter, const ListOptions &options,
                   const std::string &columns)
{
    std::string sql = "SELECT " + columns + " FROM " + table;
    if (!filter.empty())
        sql += " WHERE " + filter.clause;
    if (!options.orderBy.empty())
        sql += " ORDER BY " + options.orderBy;
    if (options.limit)
        sql += " LIMIT " + std::to_string(*options.limit);
    if (options.offset) {
        if (!options.limit)
            sql += " LIMIT -1";
        sql += " OFFSET " + std::to_string(*options.offset);
    }
    return sql;
}

std::string count(const std::string &table, const Filter &filter)
{
    std::string sql = "SELECT COUNT(*) FROM " + table;
    if (!filter.empty())
        sql += " WHERE " + filter.clause;
    return sql;
}

std::string like(const std::string &column)
{
    return column + " LIKE ? ESCAPE '\\'";
}

std::string likeAny(const std::vector<std::string> &columns)
{
    std::string clause;
    for (const std::string &column : columns)
        clause += (clause.empty() ? "" : " OR ") + like(column);
    return clause;
}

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
