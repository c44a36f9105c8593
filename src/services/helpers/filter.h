#pragma once

#include "utils/json.h"

#include <QString>
#include <optional>
#include <string>

// A filter of the record helpers: one WHERE clause with "?" placeholders and its
// arguments. The clause comes from the program's own code; user text only ever
// travels in the arguments. An empty clause selects every row.
struct Filter
{
    std::string clause;
    Json args = Json::array();

    Filter() = default;
    Filter(std::string where, Json arguments = Json::array()) : clause(std::move(where)), args(std::move(arguments)) {}
    bool empty() const { return clause.empty(); }
};

// Paging and order of a list query. orderBy is taken from the screens' fixed lists.
struct ListOptions
{
    std::optional<int> limit;
    std::optional<int> offset;
    std::string orderBy;
};

namespace Query {
// "SELECT <columns> FROM <table> [WHERE ...] [ORDER BY ...] [LIMIT ...] [OFFSET ...]"
std::string select(const std::string &table, const Filter &filter, const ListOptions &options = {},
                   const std::string &columns = "*");
// "SELECT COUNT(*) FROM <table> [WHERE ...]"
std::string count(const std::string &table, const Filter &filter);
} // namespace Query
