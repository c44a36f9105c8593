#pragma once

// The schema's parts declared in code (tables, columns, indexes) and their SQL.
#include <QtGlobal>

#include <string>
#include <variant>
#include <vector>

enum class ColumnType { text, integer, real, blob, datetime };

const char *sqlTypeWord(ColumnType type);

struct DatabaseColumn
{
    using Default = std::variant<std::monostate, qint64, double, std::string>;

    std::string name;
    ColumnType type;
    bool notNull = false;
    bool primaryKey = false;
    bool autoIncrement = false;
    Default defaultValue;

    std::string sql() const;
    static std::string formatDefault(const Default &value);
};

struct DatabaseIndex
{
    std::string indexName;
    std::string tableName;
    std::vector<std::string> columns;
    bool unique = false;
    // A partial index's condition (SQL over the table's columns); empty for a whole index.
    std::string where;

    std::string createSql() const;
};

struct DatabaseTable
{
    std::string tableName;
    std::vector<DatabaseColumn> columns;
    std::vector<DatabaseIndex> indexes;

    std::string createSql() const;
    std::vector<std::string> createIndexesSql() const;
    std::vector<std::string> generateAlterSql(const std::vector<std::string> &existingColumnNames) const;
    std::vector<std::string> generateIndexAlterSql(const std::vector<std::string> &existingIndexNames) const;
};
