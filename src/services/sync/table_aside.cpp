#include "services/sync/table_aside.h"

#include "models/fields.h"
#include "services/balance_engine.h"
#include "services/database.h"
#include "services/sync/download_pipeline.h"
#include "services/sync/write_statements.h"
#include "utils/log_categories.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace TableDownload {

namespace {

// The page cache of a table written aside, in KiB.
constexpr int kScratchCacheKiB = 16384;
// The page size of a scratch file, SQLite's largest.
constexpr int kScratchPageBytes = 65536;
// The scratch file's table of the vouchers' monthly sums.
constexpr const char *kMonthSums = "bond_month_sums";


// The scratch file attached to the store as "aside" while it lives.
class AttachedAside
{
public:
    AttachedAside(Database &db, const TableAside &aside) : m_db(db)
    {
        db.execute("ATTACH DATABASE ? AS aside", Json::array({ss(aside.scratchPath())}));
    }
    ~AttachedAside()
    {
        try {
            m_db.exec("DETACH DATABASE aside");
        } catch (...) {
        }
    }
    AttachedAside(const AttachedAside &) = delete;
    AttachedAside &operator=(const AttachedAside &) = delete;

private:
    Database &m_db;
};

} // namespace

struct TableAside::State
{
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    bool ok = false;
    bool rowsOk = false;
    qint64 rows = 0;
    LeftOut leftOut;
    std::string error;
    std::atomic<bool> stop{false};
};

TableAside::TableAside(const QString &tableName, std::vector<std::string> tableSql, const QString &replyPath,
                       const QString &folder)
    : m_tableName(tableName), m_tableSql(std::move(tableSql)), m_replyPath(replyPath), m_state(std::make_unique<State>())
{
    m_scratch.setFileTemplate((folder.isEmpty() ? QDir::tempPath() : folder) + QLatin1Char('/') + tableName
                              + QStringLiteral("-aside-XXXXXX.db"));
    if (!m_scratch.open()) {
        m_state->done = true;
        m_state->error = "no scratch file";
        return;
    }
    m_scratch.close();
    m_thread = std::thread([this, replyPath] { build(replyPath); });
}

TableAside::~TableAside()
{
    m_state->stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

bool TableAside::writes(const QString &tableName)
{
    return tableName == u"bonds" || tableName == u"sales" || tableName == u"purchases" || tableName == u"items";
}

std::shared_ptr<TableAside> TableAside::start(Database &store, const QString &tableName, const QString &replyPath,
                                              const QString &folder)
{
    if (!writes(tableName))
        return nullptr;
    // The tables with their indexes as the store defines them.
    std::vector<std::string> tableSql;
    for (const std::string &table : writtenTables(tableName.toStdString())) {
        const size_t before = tableSql.size();
        for (const Json &part : store.query("SELECT sql FROM sqlite_master WHERE tbl_name = ? AND type IN ('table', "
                                            "'index') AND sql IS NOT NULL ORDER BY type = 'index', rowid",
                                            Json::array({table})))
            if (part["sql"].is_string())
                tableSql.push_back(part["sql"].get<std::string>());
        if (tableSql.size() == before)
            return nullptr;
    }
    return std::shared_ptr<TableAside>(new TableAside(tableName, std::move(tableSql), replyPath, folder));
}

void TableAside::build(const QString &replyPath)
{
    yieldToTheInterface();
    QElapsedTimer clock;
    clock.start();
    qint64 rowsMs = 0;
    std::unique_ptr<Database> scratch;
    qint64 rows = 0;
    LeftOut leftOut;
    bool rowsOk = false;
    std::string error;
    try {
        scratch = Database::open(m_scratch.fileName());
        // A scratch file: nothing in it needs to survive a crash.
        scratch->exec("PRAGMA journal_mode=OFF;");
        // Large pages: SQLite reads and writes a file a page per system call, and the
        // scratch file is written, read back for its indexes and read again by the copy
        // (64 KiB pages took an eighth off the recovery's processor time). The file is
        // still empty: made again with them at once. The copy into the store's pages
        // goes record by record, whatever the page size.
        scratch->exec("PRAGMA page_size=" + std::to_string(kScratchPageBytes) + "; VACUUM;");
        // A small cache: several tables are written aside at once, and a larger one (64
        // MiB) made each slower, its fresh pages the system's to find. Set after the page
        // size: SQLite keeps a cache set in KiB as a number of pages (set before, it
        // grew sixteenfold).
        scratch->exec("PRAGMA synchronous=OFF; PRAGMA cache_size=-" + std::to_string(kScratchCacheKiB) + ";");
        // The table and its unique indexes before the rows (a record named twice is
        // refused as the store refuses it), the other indexes after them.
        std::vector<std::string> afterRows;
        for (const std::string &sql : m_tableSql) {
            if (sql.rfind("CREATE INDEX", 0) == 0)
                afterRows.push_back(sql);
            else
                scratch->exec(sql);
        }
        PipelineRun run(m_tableName, replyPath, 2,
                        [this](const std::string &text) { return convertElement(m_tableName, text); });
        WriteStatements statements(true);
        scratch->transaction([&] {
            std::vector<Converted> batch;
            while (!m_state->stop && run.pipeline().popConverted(batch)) {
                for (const Converted &c : batch) {
                    if (!c.leftOut.empty()) {
                        leftOut.note(c.leftOut);
                        continue;
                    }
                    if (c.direct.empty())
                        statements.apply(*scratch, c.writes);
                    else
                        statements.apply(*scratch, c.direct);
                    ++rows;
                }
            }
            if (m_state->stop)
                throw RecordFormatError("stopped");
            if (std::exception_ptr failure = run.pipeline().error())
                std::rethrow_exception(failure);
        });
        run.join();
        rowsMs = clock.elapsed();
        // The rows are taken only as the store would have written them: each by a plain
        // INSERT, numbered 1 to their count in the reply's order (a record's own row one
        // a record), with every index made.
        for (const std::string &sql : afterRows)
            scratch->exec(sql);
        const std::string table = m_tableName.toStdString();
        // The vouchers' monthly sums too, summed here as the store would sum these rows.
        if (table == "bonds")
            for (const std::string &sql : BalanceEngine::monthSumsSql(kMonthSums, table))
                scratch->exec(sql);
        rowsOk = !statements.replacedAny();
        for (const std::string &written : writtenTables(table)) {
            const auto shape = scratch->queryOne("SELECT count(*) AS n, ifnull(max(rowid), 0) AS last FROM " + written);
            rowsOk = rowsOk && shape && (*shape)["n"] == (*shape)["last"] && (written != table || (*shape)["n"] == rows);
        }
    } catch (const std::exception &e) {
        error = e.what();
    }
    scratch.reset();
    qCDebug(lcSync).noquote() << m_tableName << "written aside:" << rows << "records in" << clock.elapsed()
                              << "ms, their rows in" << rowsMs << "ms" << (error.empty() ? "" : error.c_str());
    // A failed build gives its disk back at once (a full disk may be why it failed): the
    // store is about to write the same rows itself.
    if (!error.empty())
        QFile::remove(m_scratch.fileName());
    std::lock_guard lock(m_state->mutex);
    m_state->done = true;
    m_state->ok = error.empty();
    m_state->rowsOk = error.empty() && rowsOk;
    m_state->rows = rows;
    m_state->leftOut = std::move(leftOut);
    m_state->error = error;
    m_state->changed.notify_all();
}

std::optional<qint64> TableAside::wait()
{
    std::unique_lock lock(m_state->mutex);
    m_state->changed.wait(lock, [&] { return m_state->done; });
    if (!m_state->ok)
        return std::nullopt;
    return m_state->rows;
}

LeftOut TableAside::leftOut()
{
    wait();
    std::lock_guard lock(m_state->mutex);
    return m_state->leftOut;
}

bool TableAside::rowsOf(const QString &replyPath)
{
    if (replyPath != m_replyPath || !wait())
        return false;
    std::lock_guard lock(m_state->mutex);
    return m_state->rowsOk;
}

QString TableAside::scratchPath() const
{
    return m_scratch.fileName();
}

int TableAside::copyRows(Database &db, const std::function<void()> &beforeRows,
                         const std::function<void(const std::string &monthSums)> &afterRows)
{
    QElapsedTimer clock;
    clock.start();
    const std::optional<qint64> rows = wait();
    const qint64 waitedMs = clock.restart();
    const std::string table = m_tableName.toStdString();
    const AttachedAside attached(db, *this);
    db.transaction([&] {
        beforeRows();
        for (const std::string &written : writtenTables(table)) {
            if (db.scalar("SELECT EXISTS (SELECT 1 FROM main." + written + ")") != 0)
                throw RecordFormatError("the table " + written + " is not empty");
            const int copied = db.execute("INSERT INTO main." + written + " SELECT * FROM aside." + written);
            // A plain INSERT of every row copies them all or throws: only the rows the
            // download counted are checked.
            if (!rows || (written == table && copied != *rows))
                throw RecordFormatError("the rows written aside are not all there");
        }
        if (afterRows)
            afterRows(table == "bonds" ? std::string("aside.") + kMonthSums : std::string());
    });
    qCDebug(lcSync).noquote() << m_tableName << "copied in" << clock.elapsed() << "ms, after waiting" << waitedMs
                              << "ms for it";
    return int(*rows);
}

} // namespace TableDownload
