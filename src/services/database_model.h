#pragma once

// The schema declared in code and turned into SQL; the database file is created
// from it and, at every start, completed with whatever it lacks.
#include "services/database.h"
#include "services/models/database_table.h"

#include <QString>
#include <memory>
#include <string>
#include <variant>
#include <vector>

class LocalShared;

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
