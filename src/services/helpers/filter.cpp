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

} // namespace Query
