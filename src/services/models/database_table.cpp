/*
 * Turns declared tables, columns and indexes into SQLite statements, as strings that the caller
 * has to execute. One column clause serves both CREATE TABLE and ALTER TABLE, so a column is
 * described the same way in a new file and in an existing one. Names and index conditions go in
 * unquoted, exactly as declared, so they must be valid SQL as they stand.
 */
#include "services/models/database_table.h"

#include <algorithm>

const char *sqlTypeWord(ColumnType type)
{
    switch (type) {
    case ColumnType::text: return "TEXT";
    case ColumnType::integer: return "INTEGER";
    case ColumnType::real: return "REAL";
    case ColumnType::blob: return "BLOB";
    case ColumnType::datetime: return "DATETIME";
    }
    return "TEXT";
}

std::string DatabaseColumn::formatDefault(const Default &value)
{
    if (const auto *s = std::get_if<std::string>(&value))
        return "'" + *s + "'";
    if (const auto *i = std::get_if<qint64>(&value))
        return std::to_string(*i);
    if (const auto *d = std::get_if<double>(&value)) {
        // A whole real keeps its ".0" (0.0, not 0).
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.17g", *d);
        std::string s(buf);
        // 17 digits bring a double back unchanged. 2.0 prints as "2" and gets ".0"; 1e+20 already
        // has its "e" and stays as printed.
        if (s.find_first_of(".eEn") == std::string::npos)
            s += ".0";
        return s;
    }
    return {};
}

std::string DatabaseColumn::sql() const
{
    std::string s = name + " " + sqlTypeWord(type);
    if (primaryKey)
        s += " PRIMARY KEY";
    // SQLite takes this word only right after PRIMARY KEY, and only on an INTEGER column.
    if (autoIncrement)
        s += " AUTOINCREMENT";
    if (notNull)
        s += " NOT NULL";
    if (!std::holds_alternative<std::monostate>(defaultValue))
        s += " DEFAULT " + formatDefault(defaultValue);
    return s;
}

static std::string joined(const std::vector<std::string> &parts, const char *sep)
{
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i)
            out += sep;
        out += parts[i];
    }
    return out;
}

std::string DatabaseIndex::createSql() const
{
    return std::string("CREATE ") + (unique ? "UNIQUE " : "") + "INDEX IF NOT EXISTS " + indexName + " ON "
           + tableName + " (" + joined(columns, ", ") + ")" + (where.empty() ? "" : " WHERE " + where) + ";";
}

std::string DatabaseTable::createSql() const
{
    std::vector<std::string> clauses;
    for (const auto &c : columns)
        clauses.push_back(c.sql());
    return "CREATE TABLE IF NOT EXISTS " + tableName + " (" + joined(clauses, ", ") + ");";
}

std::vector<std::string> DatabaseTable::createIndexesSql() const
{
    std::vector<std::string> out;
    for (const auto &i : indexes)
        out.push_back(i.createSql());
    return out;
}

// SQLite refuses to add a NOT NULL column without a non-null default, or a primary key, so a
// column declared later for an existing table must avoid both.
std::vector<std::string> DatabaseTable::generateAlterSql(const std::vector<std::string> &existing) const
{
    std::vector<std::string> out;
    for (const auto &c : columns) {
        if (std::find(existing.begin(), existing.end(), c.name) == existing.end())
            out.push_back("ALTER TABLE " + tableName + " ADD COLUMN " + c.sql() + ";");
    }
    return out;
}

// Only names are compared: an index whose columns or condition change under its old name is not
// rebuilt.
std::vector<std::string> DatabaseTable::generateIndexAlterSql(const std::vector<std::string> &existing) const
{
    std::vector<std::string> out;
    for (const auto &i : indexes) {
        if (std::find(existing.begin(), existing.end(), i.indexName) == existing.end())
            out.push_back(i.createSql());
    }
    return out;
}
