#include "services/models/replaced_rows.h"

#include "services/models/table_definitions.h"

#include <algorithm>

namespace {
std::string joined(const std::vector<std::string> &parts, const std::string &prefix, const std::string &separator)
{
    std::string out;
    for (const std::string &p : parts)
        out += (out.empty() ? "" : separator) + prefix + p;
    return out;
}

// The names an UPDATE may change a row's rowid by (each names the rowid while no column
// takes it).
const char *const kRowidNames = "rowid, _rowid_, oid";
} // namespace

ReplacedRows::ReplacedRows(std::string name, std::string table, std::vector<std::string> columns)
    : m_name(std::move(name)), m_table(std::move(table)), m_columns(std::move(columns)), m_copies(m_name + "_replaced"),
      m_keys(keysOf(m_table))
{
}

std::vector<std::vector<std::string>> ReplacedRows::keysOf(const std::string &table)
{
    std::vector<std::vector<std::string>> keys;
    for (const DatabaseTable &t : TableDefinitions::getAllTables()) {
        if (t.tableName != table)
            continue;
        std::vector<std::string> primary;
        for (const DatabaseColumn &c : t.columns)
            if (c.primaryKey)
                primary.push_back(c.name);
        if (!primary.empty())
            keys.push_back(primary);
        for (const DatabaseIndex &i : t.indexes)
            if (i.unique)
                keys.push_back(i.columns);
    }
    return keys;
}

std::string ReplacedRows::conflicts(const std::string &row) const
{
    std::string out = "rowid = " + row + ".rowid";
    for (const auto &key : m_keys) {
        std::string all;
        for (const std::string &column : key)
            all += (all.empty() ? "" : " AND ") + column + " = " + row + "." + column;
        out += " OR " + (key.size() > 1 ? "(" + all + ")" : all);
    }
    return out;
}

std::string ReplacedRows::keysChanged() const
{
    std::string out = "new.rowid IS NOT old.rowid";
    for (const auto &key : m_keys)
        for (const std::string &column : key)
            out += " OR new." + column + " IS NOT old." + column;
    return "(" + out + ")";
}

std::string ReplacedRows::createSql() const
{
    // No column types: a copy keeps each value as it was stored.
    return "CREATE TABLE " + m_copies + " (replaced INTEGER PRIMARY KEY, " + joined(m_columns, "", ", ") + ")";
}

std::vector<std::string> ReplacedRows::triggerNames() const
{
    return {m_name + "_copy_insert", m_name + "_copy_update"};
}

std::vector<std::string> ReplacedRows::triggerSql() const
{
    const std::string copy = "INSERT INTO " + m_copies + " (replaced, " + joined(m_columns, "", ", ") + ") SELECT rowid, "
                             + joined(m_columns, "", ", ") + " FROM " + m_table + " WHERE ";
    const std::vector<std::string> names = triggerNames();
    // An insert copies only when it meets a row (a row of the table seldom does), and
    // empties the copies first. An update of a row's keys always empties them: a copy left
    // behind could be of this very row, which the update then moves away from its rowid.
    return {"CREATE TRIGGER " + names[0] + " BEFORE INSERT ON " + m_table + " WHEN EXISTS (SELECT 1 FROM " + m_table
                + " WHERE " + conflicts("new") + ") BEGIN " + clearSql() + copy + conflicts("new") + "; END",
            "CREATE TRIGGER " + names[1] + " BEFORE UPDATE OF " + updateOf({}) + " ON " + m_table + " WHEN " + keysChanged() + " BEGIN " + clearSql() + copy + "rowid <> old.rowid AND ("
                + conflicts("new") + "); END"};
}

std::vector<std::string> ReplacedRows::keyColumns() const
{
    std::vector<std::string> out;
    for (const auto &key : m_keys)
        for (const std::string &column : key)
            if (std::find(out.begin(), out.end(), column) == out.end())
                out.push_back(column);
    return out;
}

std::string ReplacedRows::updateOf(const std::vector<std::string> &columns) const
{
    std::vector<std::string> all = columns;
    for (const std::string &column : keyColumns())
        if (std::find(all.begin(), all.end(), column) == all.end())
            all.push_back(column);
    return joined(all, "", ", ") + ", " + kRowidNames;
}

std::string ReplacedRows::gone(const std::string &alias) const
{
    // Taken by the written row's rowid, or no longer in the table.
    return "(" + alias + ".replaced = new.rowid OR NOT EXISTS (SELECT 1 FROM " + m_table + " WHERE rowid = " + alias
           + ".replaced))";
}

std::string ReplacedRows::clearSql(const std::string &condition) const
{
    // A condition keeps SQLite from emptying the table by rewriting its first page, which
    // it would do on every insert even with no copy in it.
    return "DELETE FROM " + m_copies + " WHERE replaced IS NOT NULL" + (condition.empty() ? "" : " AND " + condition)
           + "; ";
}

std::string ReplacedRows::forgetSql() const
{
    return "DELETE FROM " + m_copies + " WHERE replaced = old.rowid; ";
}
