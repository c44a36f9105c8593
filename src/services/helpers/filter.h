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
