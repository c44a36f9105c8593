#pragma once

// The schema declared in code and turned into SQL; the database file is created
// from it and, at every start, completed with whatever it lacks.
#include "services/database.h"

#include <QString>
#include <memory>
#include <string>
#include <variant>
#include <vector>

class LocalShared;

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

class DatabaseModel
{
public:
    DatabaseModel(QString fileName, LocalShared *settings, std::vector<DatabaseTable> tables);

    // Opens or creates the file at `path` and migrates it. Throws DatabaseError
    // (naming the file and SQLite's reason) when it cannot be opened or created.
    void init(const QString &path);

    Database *database() const { return m_db.get(); }
    std::unique_ptr<Database> takeDatabase() { return std::move(m_db); }
    const std::vector<DatabaseTable> &tables() const { return m_tables; }
    QString fileName() const { return m_fileName; }

private:
    QString m_fileName;
    LocalShared *m_settings;
    std::vector<DatabaseTable> m_tables;
    std::unique_ptr<Database> m_db;

    friend struct AutoMigration;
};

struct AutoMigration
{
    // Adds the declared tables, columns and indexes the open file lacks; never
    // drops, renames or alters anything. Does nothing without an open database.
    static void autoMigrate(DatabaseModel &model);
    // The statements it would execute (for inspection); empty when up to date.
    static std::vector<std::string> pendingStatements(Database &db, const std::vector<DatabaseTable> &tables);
};
