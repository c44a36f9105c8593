#include "services/database_model.h"

#include "services/balance_engine.h"
#include "services/helpers/text_search.h"
#include "services/stored_balances.h"

#include <algorithm>
#include <cstdio>

DatabaseModel::DatabaseModel(QString fileName, LocalShared *settings, std::vector<DatabaseTable> tables)
    : m_fileName(std::move(fileName)), m_settings(settings), m_tables(std::move(tables))
{
}

void DatabaseModel::init(const QString &path)
{
    m_db = Database::open(path);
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
    AutoMigration::autoMigrate(*this);
    TextSearch::ensure(*m_db);
    BalanceEngine::ensureMonthSums(*m_db);
    // A voucher another client wrote moved no stored balance.
    StoredBalances::mend(*m_db);
}

std::vector<std::string> AutoMigration::pendingStatements(Database &db, const std::vector<DatabaseTable> &tables)
{
    std::vector<std::string> out;
    for (const auto &t : tables) {
        const Json name = Json::array({t.tableName});
        if (db.queryOne("SELECT name FROM sqlite_master WHERE type='table' AND name=?", name) == std::nullopt) {
            out.push_back(t.createSql());
            for (const auto &sql : t.createIndexesSql())
                out.push_back(sql);
            continue;
        }
        std::vector<std::string> columns;
        for (const auto &row : db.query("SELECT name FROM pragma_table_info(?)", name))
            columns.push_back(row["name"].get<std::string>());
        for (const auto &sql : t.generateAlterSql(columns))
            out.push_back(sql);
        std::vector<std::string> indexes;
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
