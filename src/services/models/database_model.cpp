/*
 * Builds SQLite statements from the declared tables, columns and indexes, and runs them when the
 * store is opened. init() makes the whole schema if the file's user_version is 0, then
 * AutoMigration compares the declarations with what the file holds and creates what is missing.
 * Migration only adds: it neither drops nor alters an existing column or index. The text search
 * and month sums are prepared last, once the declared tables are in place.
 */
#include "services/models/database_model.h"

#include "services/balance_engine.h"
#include "services/helpers/text_search.h"

#include <algorithm>
#include <cstdio>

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
        // 17 significant digits are enough to read back the same double, so 0.1 is written as
        // 0.10000000000000001.
        std::snprintf(buf, sizeof buf, "%.17g", *d);
        std::string s(buf);
        // 5.0 prints as "5" and gets ".0", while 0.5 and 1e+20 already read as reals; the "n"
        // keeps the suffix off "inf" and "nan".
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
    // SQLite accepts AUTOINCREMENT only after PRIMARY KEY on an INTEGER column, so this must
    // follow the key clause.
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
    // A non-empty `where` makes the index partial: it covers, and if unique constrains, just the
    // rows that match.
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

std::vector<std::string> DatabaseTable::generateAlterSql(const std::vector<std::string> &existing) const
{
    std::vector<std::string> out;
    for (const auto &c : columns) {
        // SQLite refuses to add a PRIMARY KEY column this way, and a NOT NULL one needs a non-null
        // default, so columns declared later must keep to that.
        if (std::find(existing.begin(), existing.end(), c.name) == existing.end())
            out.push_back("ALTER TABLE " + tableName + " ADD COLUMN " + c.sql() + ";");
    }
    return out;
}

std::vector<std::string> DatabaseTable::generateIndexAlterSql(const std::vector<std::string> &existing) const
{
    std::vector<std::string> out;
    for (const auto &i : indexes) {
        // Matched by name alone: an index whose columns or condition change under the same name is
        // not rebuilt, so a changed definition needs a new name.
        if (std::find(existing.begin(), existing.end(), i.indexName) == existing.end())
            out.push_back(i.createSql());
    }
    return out;
}

DatabaseModel::DatabaseModel(QString fileName, LocalShared *settings, std::vector<DatabaseTable> tables)
    : m_fileName(std::move(fileName)), m_settings(settings), m_tables(std::move(tables))
{
}

void DatabaseModel::init(const QString &path)
{
    m_db = Database::open(path);
    // SQLite gives a newly made file user_version 0.
    const qint64 version = m_db->scalar("PRAGMA user_version").get<qint64>();
    if (version == 0) {
        // A new file: every table and its indexes, in declared order. One
        // transaction, so a crash cannot leave a half-made file marked as made.
        m_db->transaction([&] {
            for (const auto &t : m_tables) {
                m_db->exec(t.createSql());
                for (const auto &sql : t.createIndexesSql())
                    m_db->exec(sql);
            }
            m_db->exec("PRAGMA user_version = 1");
        });
    }
    // Runs at every opening; after the block above has just made the schema, it finds nothing to
    // add.
    AutoMigration::autoMigrate(*this);
    TextSearch::ensure(*m_db);
    BalanceEngine::ensureMonthSums(*m_db);
}

std::vector<std::string> AutoMigration::pendingStatements(Database &db, const std::vector<DatabaseTable> &tables)
{
    std::vector<std::string> out;
    for (const auto &t : tables) {
        const Json name = Json::array({t.tableName});
        // A missing table is created with all its columns and indexes, so there is nothing left to
        // compare for it.
        if (db.queryOne("SELECT name FROM sqlite_master WHERE type='table' AND name=?", name) == std::nullopt) {
            out.push_back(t.createSql());
            for (const auto &sql : t.createIndexesSql())
                out.push_back(sql);
            continue;
        }
        std::vector<std::string> columns;
        for (const auto &row : db.query("SELECT name FROM pragma_table_info(?)", name))
            columns.push_back(row["name"].get<std::string>());
        // Columns go before indexes, since a new index may name a column that is only now being
        // added.
        for (const auto &sql : t.generateAlterSql(columns))
            out.push_back(sql);
        std::vector<std::string> indexes;
        // SQLite's own indexes, such as those behind unique constraints, have names starting with
        // "sqlite_" and are never declared here.
        for (const auto &row : db.query(
                 "SELECT name FROM sqlite_master WHERE type='index' AND tbl_name=? AND name NOT LIKE 'sqlite_%'", name))
            indexes.push_back(row["name"].get<std::string>());
        for (const auto &sql : t.generateIndexAlterSql(indexes))
            out.push_back(sql);
    }
    return out;
}

void AutoMigration::autoMigrate(DatabaseModel &model)
{
    if (!model.m_db)
        return;
    // Each statement stands alone: what SQLite refuses ends the migration there,
    // with what came before it kept.
    for (const auto &sql : pendingStatements(*model.m_db, model.m_tables))
        model.m_db->exec(sql);
}
