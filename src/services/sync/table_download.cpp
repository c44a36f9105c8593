#include "services/sync/table_download.h"

#include "models/fields.h"
#include "services/database.h"
#include "services/helpers/text_search.h"
#include "services/sync/download_pipeline.h"
#include "services/sync/write_statements.h"
#include "utils/log_categories.h"

#include <QElapsedTimer>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace TableDownload {

namespace {

// The page cache of a table being stored, in KiB.
constexpr qint64 kWriteCacheKiB = 131072;

// The plain (not unique) indexes of the written tables that are empty now, dropped in
// the rows' transaction (a failed table rolls the drop back) and made again after it
// commits: an index made at once from sorted keys costs a fraction of one kept in step
// row by row. Each is made by a statement of its own, outside any transaction (inside a
// large one SQLite journals each statement's former pages for nothing); a store closed
// before they are all made gets the missing ones at its next start, as every store
// does (AutoMigration). The unique indexes stay, so that a record named twice is still
// refused as it is written.
class DeferredIndexes
{
public:
    DeferredIndexes(Database &db, const std::string &table) : m_db(db)
    {
        for (const std::string &written : writtenTables(table)) {
            if (db.scalar("SELECT EXISTS (SELECT 1 FROM " + written + ")") != 0)
                continue;
            auto st = db.prepare("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? "
                                 "AND sql IS NOT NULL ORDER BY rowid");
            st.bind(1, std::string_view(written));
            while (st.step()) {
                const std::string sql = st.stdText(1);
                if (sql.rfind("CREATE INDEX", 0) == 0)
                    m_indexes.emplace_back(st.stdText(0), sql);
            }
        }
        for (const auto &[name, sql] : m_indexes)
            db.exec("DROP INDEX " + name);
    }
    // After the rows' transaction committed.
    void makeAgain()
    {
        for (const auto &[name, sql] : m_indexes)
            m_db.exec(sql);
        m_indexes.clear();
    }

private:
    Database &m_db;
    std::vector<std::pair<std::string, std::string>> m_indexes;
};

} // namespace

const QStringList &tableNames()
{
    static const QStringList names{
        QStringLiteral("users"),    QStringLiteral("items"),    QStringLiteral("categories"),
        QStringLiteral("units"),    QStringLiteral("accounts"), QStringLiteral("financial_periods"),
        QStringLiteral("sessions"), QStringLiteral("sales"),    QStringLiteral("purchases"),
        QStringLiteral("bonds"),    QStringLiteral("stock_movements"),
    };
    return names;
}

bool isDownloadable(const QString &tableName)
{
    return tableNames().contains(tableName);
}

int storeFile(Database &db, const QString &tableName, const QString &path, TableAside *aside, LeftOut *leftOut)
{
    if (!isDownloadable(tableName))
        throw RecordFormatError("not a downloadable table: " + tableName.toStdString());
    const std::string table = tableName.toStdString();
    // Rows written aside are taken only into tables that are empty now: the table's own
    // and its records' lines (lines left by an earlier download would otherwise stay
    // beside the copied ones).
    for (const std::string &written : writtenTables(table))
        if (aside && db.scalar("SELECT NOT EXISTS (SELECT 1 FROM " + written + ")") != 1)
            aside = nullptr;
    int stored = 0;
    LeftOut left;
    // The table's search index and sums are made once after its rows, not row by row:
    // their triggers are dropped with the rows' transaction (a failed table rolls the drop
    // back), and made again with their contents after it commits (a store closed in
    // between gets them at its next start, see TextSearch::ensure).
    std::optional<TextSearch::BulkWrite> derived;
    bool rowsCopied = false;
    if (aside && aside->rowsOf(path)) {
        try {
            stored = aside->copyRows(db, [&] { derived.emplace(db, table); },
                                     [&](const std::string &monthSums) {
                                         if (!monthSums.empty())
                                             derived->takeMonthSums(monthSums);
                                     });
            left = aside->leftOut();
            rowsCopied = true;
        } catch (const std::exception &e) {
            // Nothing of the copy is kept: the rows are written from the reply instead.
            qCWarning(lcSync, "The %s written aside cannot be copied in: %s", table.c_str(), e.what());
            derived.reset();
        }
    }
    if (!rowsCopied) {
        // A long table's indexes stay in memory while it is written: without it SQLite
        // spills and re-reads the same pages for every row. (Rows copied in are appended,
        // each index in its order: the usual cache does.)
        const Json cacheSize = db.scalar("PRAGMA cache_size");
        db.exec("PRAGMA cache_size = -" + std::to_string(kWriteCacheKiB));
        struct RestoreCache
        {
            Database &db;
            qint64 pages;
            ~RestoreCache()
            {
                try {
                    db.exec("PRAGMA cache_size = " + std::to_string(pages));
                } catch (...) {
                }
            }
        } restoreCache{db, cacheSize.is_number_integer() ? cacheSize.get<qint64>() : -2000};
        // Three converting threads (the readers' fresh ids come from a generator per
        // thread); the writes still run in the reply's order.
        PipelineRun run(tableName, path, 3,
                        [&tableName](const std::string &text) { return convertElement(tableName, text); });
        std::optional<DeferredIndexes> deferred;
        db.transaction([&] {
            derived.emplace(db, table);
            deferred.emplace(db, table);
            WriteStatements statements(true);
            std::vector<Converted> batch;
            while (run.pipeline().popConverted(batch)) {
                for (const Converted &c : batch) {
                    if (!c.leftOut.empty()) {
                        left.note(c.leftOut);
                        continue;
                    }
                    if (c.direct.empty())
                        statements.apply(db, c.writes);
                    else
                        statements.apply(db, c.direct);
                    ++stored;
                }
            }
            // A refused element or a broken reply: nothing of the table is kept.
            if (std::exception_ptr error = run.pipeline().error())
                std::rethrow_exception(error);
        });
        deferred->makeAgain();
        run.join();
    }
    QElapsedTimer clock;
    clock.start();
    derived->finish();
    qCDebug(lcSync).noquote() << tableName << "search index and sums made in" << clock.elapsed() << "ms";
    for (const std::string &reason : left.reasons)
        qCWarning(lcSync, "A downloaded record of %s is left out: %s", table.c_str(), reason.c_str());
    if (left.count > int(left.reasons.size()))
        qCWarning(lcSync, "%d more downloaded records of %s are left out", left.count - int(left.reasons.size()),
                  table.c_str());
    if (leftOut)
        *leftOut = std::move(left);
    return stored;
}

} // namespace TableDownload
