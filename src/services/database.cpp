#include "services/database.h"
#include "services/database_checkpointer.h"
#include "services/store_access.h"

#include "l10n/s.h"
#include "models/quantity.h"
#include "utils/amount_limit.h"
#include "utils/log_categories.h"
#include "utils/money.h"

#include <QAbstractEventDispatcher>
#include <QObject>
#include <QTimer>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iterator>

namespace {
// money_cents(x): the amount in whole cents by the one rounding of money, so that sums
// in SQL round as the rest of the program does; NULL stays NULL.
void moneyCents(sqlite3_context *context, int, sqlite3_value **args)
{
    if (sqlite3_value_type(args[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3_result_int64(context, Money::cents(sqlite3_value_double(args[0])));
}

// stock_plus(stock, change): the stock after a change, exact in billionths of a unit
// (Quantity::add), where `stock + change` in binary would leave noise (100 less 0.37
// plus 0.37 giving 100.00000000000001); NULL when either is NULL, as a sum is.
void stockPlus(sqlite3_context *context, int, sqlite3_value **args)
{
    if (sqlite3_value_type(args[0]) == SQLITE_NULL || sqlite3_value_type(args[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3_result_double(context, Quantity::add(sqlite3_value_double(args[0]), sqlite3_value_double(args[1])));
}

int addFunctions(sqlite3 *db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    const int cents = sqlite3_create_function_v2(db, "money_cents", 1, flags, nullptr, &moneyCents, nullptr, nullptr, nullptr);
    if (cents != SQLITE_OK)
        return cents;
    return sqlite3_create_function_v2(db, "stock_plus", 2, flags, nullptr, &stockPlus, nullptr, nullptr, nullptr);
}
} // namespace

std::string centsSql(const std::string &amount)
{
    const std::string magnitude = "abs(" + amount + ")";
    const std::string hundredfold = magnitude + " * 100";
    const std::string sign = "(CASE WHEN " + amount + " < 0 THEN -1 ELSE 1 END)";
    // The shortest decimal form of the magnitude, then its thousandths (whole part and
    // the first three decimals, padded with zeros).
    const std::string shortest = "SELECT CASE WHEN CAST(s AS REAL) = a THEN s WHEN CAST(printf('%.16g', a) AS REAL) = a THEN "
                                 "printf('%.16g', a) ELSE printf('%!.17g', a) END AS t FROM (SELECT a, printf('%.15g', a) AS s "
                                 "FROM (SELECT " + magnitude + " AS a))";
    const std::string thousandths = "(SELECT CAST(CASE p WHEN 0 THEN t || '000' ELSE substr(t, 1, p - 1) || substr(substr(t, p + 1) "
                                    "|| '000', 1, 3) END AS INTEGER) FROM (SELECT t, instr(t, '.') AS p FROM (" + shortest + ")))";
    return "(CASE WHEN " + amount + " IS NULL THEN NULL WHEN " + magnitude + " >= 1e13 THEN (CASE WHEN " + magnitude
           + " = 9e999 THEN 0 ELSE CAST(round(" + amount + " * 100) AS INTEGER) END) WHEN abs(" + hundredfold + " - CAST("
           + hundredfold + " AS INTEGER) - 0.5) > " + hundredfold + " * 1e-14 + 1e-300 THEN " + sign + " * CAST(" + hundredfold
           + " + 0.5 AS INTEGER) ELSE " + sign + " * ((" + thousandths + " + 5) / 10) END)";
}

std::string amountWithinSql(const std::string &amount)
{
    char bound[32];
    std::snprintf(bound, sizeof bound, "%.0f", AmountLimit::kMax);
    return "abs(" + amount + ") <= " + bound;
}

// The connection's own name for the background copy (database.h declares it).
class Database::Checkpointer : public WalCheckpointer
{
public:
    using WalCheckpointer::WalCheckpointer;
};

Database::Database(sqlite3 *db, QString path) : m_db(db), m_path(std::move(path)) {}

void Database::checkpointInBackground()
{
    if (m_checkpointer || !m_logged || m_path.isEmpty() || m_path.startsWith(u"file:"))
        return;
    sqlite3 *own = nullptr;
    const QByteArray file = m_path.toUtf8();
    if (sqlite3_open_v2(file.constData(), &own, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, StoreAccess::kFileLayer)
        != SQLITE_OK) {
        sqlite3_close(own);
        return; // the commits keep checkpointing themselves
    }
    // Its own commits (none) never checkpoint; closing it leaves the log to the owner.
    sqlite3_exec(own, "PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr);
    // A connection that has never read the store has not opened its log, and SQLite
    // takes its checkpoints for no-ops: one read opens it.
    if (sqlite3_exec(own, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(own);
        return;
    }
    sqlite3_db_config(own, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    m_checkpointer = std::make_unique<Checkpointer>(own);
    // Replaces SQLite's own hook, which checkpoints inside the commit.
    sqlite3_wal_hook(m_db, &WalCheckpointer::onCommit, static_cast<WalCheckpointer *>(m_checkpointer.get()));
}

void Database::copyLogInBackground()
{
    if (m_checkpointer)
        m_checkpointer->wake();
}


namespace {
// A savepoint inside a document's transaction (each voucher, each stock movement)
// keeps the former pages of what it changes in a journal of its own. SQLite writes
// that journal to a file once it passes 64 KiB, less than one sale; it now stays in
// memory up to 128 KiB. Not more: SQLite (3.40) copies the journal to its file in pieces
// of that size, and SQLite's own file layer writes no piece of 256 KiB or more whole, so
// a larger limit failed every statement whose journal passed it with "database or disk
// is full" (dropping a table of a few megabytes inside a transaction, as the first start
// of a store with an older program's search indexes does: SQLite overwrites each freed
// page, and journals it, when it deletes securely as Debian's build does). SQLite's count of the memory it holds (which nothing here reads)
// takes a lock around every allocation, a thousand and more in a sale: it is not kept.
// Possible only before SQLite starts: set before the first open. Both only tune SQLite: where
// it had started already, its defaults store the same.
void configureOnce()
{
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, 128 << 10);
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)configured;
}
} // namespace

std::unique_ptr<Database> Database::open(const QString &path)
{
    configureOnce();
    sqlite3 *db = nullptr;
    const QByteArray file = path.toUtf8();
    const int rc = sqlite3_open_v2(file.constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   StoreAccess::kFileLayer);
    if (rc != SQLITE_OK) {
        const std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        // A new store in a folder the program cannot write.
        if (const QString part = StoreAccess::unwritablePart(path); !part.isEmpty())
            throw StoreRefused(StoreAccess::refusedAtOpening(path, part), rc);
        throw DatabaseError("cannot open database file \"" + path.toStdString() + "\": " + reason, rc);
    }
    // SQLite opens a file it may not write (its permissions, an immutable file, a
    // read-only file system) for reading instead, without a word.
    if (sqlite3_db_readonly(db, "main") == 1) {
        sqlite3_close(db);
        throw StoreRefused(StoreAccess::refusedAtOpening(path, path), SQLITE_READONLY);
    }
    std::unique_ptr<Database> out(new Database(db, path));
    out->m_writer = true;
    sqlite3_busy_timeout(db, kBusyMs);
    try {
        if (addFunctions(db) != SQLITE_OK)
            throw DatabaseError("cannot add the store's functions", sqlite3_extended_errcode(db));
        // Reading the schema fails early on a file that is not a database.
        // A page cache of 8 MiB (SQLite's default is 2 MiB): the interior pages of the large
        // tables' indexes, which every write walks, stay in memory between writes. Not
        // more: a larger cache made each write slower. SQLite clears the pages past the
        // store's end from the cache at every commit, and once a commit's index pages were
        // renumbered (SQLite does so through a page number past 1 GiB) it looks through
        // the whole cache to find them in a store smaller than that; a bigger cache also
        // keeps taking fresh memory for pages. With 32 MiB a sale took 0.2-0.3 ms more
        // processor time and a purchase of 50 lines 2-4 ms more; a page read again comes
        // from the system's file cache.
        // A log that grew while a long read held back its copy is cut back to 16 MiB
        // when it starts over. Each commit reaches the disk before it returns (FULL): a
        // sale whose receipt came out survives a power cut.
        // SQLite answers a log it cannot keep (no shared memory for it) with the journal it
        // keeps instead: such a store is still whole after a power cut, but its readers hold
        // up its writes.
        const Json mode = out->scalar("PRAGMA journal_mode=WAL");
        out->m_logged = mode == "wal";
        if (mode != "wal" && mode != "memory")
            qCWarning(lcStore, "The store %s keeps no write-ahead log (journal mode %s): its readers hold up its writes",
                      qUtf8Printable(path), mode.dump().c_str());
        out->exec("PRAGMA synchronous=FULL; PRAGMA foreign_keys=OFF; PRAGMA cache_size=-8192; "
                  "PRAGMA journal_size_limit=16777216;");
        // A row replaced by INSERT OR REPLACE runs the delete triggers too (the search
        // indexes drop the old row's texts).
        out->exec("PRAGMA recursive_triggers=ON;");
        out->scalar("SELECT count(*) FROM sqlite_master");
    } catch (const DatabaseError &e) {
        // The file can be written, but SQLite cannot make its log beside it (a folder the
        // program may not write), or a file it left there cannot be written.
        if (const QString part = StoreAccess::unwritablePart(path); !part.isEmpty())
            throw StoreRefused(StoreAccess::refusedAtOpening(path, part), e.code());
        throw DatabaseError("cannot open database file \"" + path.toStdString() + "\": "
                                + sqlite3_errmsg(db),
                            e.code());
    }
    return out;
}

std::unique_ptr<Database> Database::openReadOnly(const QString &path)
{
    configureOnce();
    sqlite3 *db = nullptr;
    const QByteArray file = path.toUtf8();
    const int rc = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                                   StoreAccess::kFileLayer);
    if (rc != SQLITE_OK) {
        const std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        throw DatabaseError("cannot open database file \"" + path.toStdString() + "\": " + reason, rc);
    }
    std::unique_ptr<Database> out(new Database(db, path));
    sqlite3_busy_timeout(db, kBusyMs);
    try {
        if (addFunctions(db) != SQLITE_OK)
            throw DatabaseError("cannot add the store's functions", sqlite3_extended_errcode(db));
        // Its reads are long scans of large indexes (statements, reports): mapped into
        // memory, the pages are read in place instead of copied through read calls.
        out->exec("PRAGMA query_only=ON; PRAGMA cache_size=-32768; PRAGMA mmap_size=4294967296;");
        out->scalar("SELECT count(*) FROM sqlite_master");
    } catch (const DatabaseError &e) {
        throw DatabaseError("cannot open database file \"" + path.toStdString() + "\": " + sqlite3_errmsg(db),
                            e.code());
    }
    return out;
}

Database::~Database()
{
    if (m_checkpointer) {
        sqlite3_wal_hook(m_db, nullptr, nullptr);
        m_checkpointer.reset();
    }
    for (auto &[sql, cached] : m_cache)
        sqlite3_finalize(cached.stmt);
    sqlite3_close_v2(m_db);
}

namespace {
// Failures after which nothing a transaction wrote can be trusted to be whole.
bool losesTransaction(int code)
{
    switch (code & 0xff) {
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_NOMEM:
    case SQLITE_CORRUPT:
        return true;
    default:
        return false;
    }
}

// A write the disk or the file's size limit had no room for: SQLite's file layer reports
// ENOSPC, and a short write, as a full disk, and any other failed write (EFBIG past the
// process's file size limit) as a failed write.
bool failsForRoom(int code)
{
    return (code & 0xff) == SQLITE_FULL || code == SQLITE_IOERR_WRITE;
}
} // namespace

void Database::noteFailure(int code, const std::string &reason, bool refused)
{
    // A write the file's permissions refused found no want of room: copying the log
    // back after it would only make every later commit copy it sooner.
    if (failsForRoom(code) && !refused)
        m_roomFailure = true;
    if (m_depth == 0 || m_lostCode != 0 || !losesTransaction(code))
        return;
    loseTransaction(code, reason, refused);
}

bool Database::writeRefused(int code, std::string &message) const
{
    if (!m_writer)
        return false;
    switch (code & 0xff) {
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        break;
    case SQLITE_READONLY:
        // A store file moved or deleted under the program: SQLite's words say so.
        if (code == SQLITE_READONLY_DBMOVED)
            return false;
        break;
    default:
        return false;
    }
    // The system's answer to the failed call is not always kept (a write of the log
    // refused at a commit leaves none): the store's files are asked as well.
    const int error = sqlite3_system_errno(m_db);
    if (error != EPERM && error != EACCES && error != EROFS && StoreAccess::unwritablePart(m_path).isEmpty())
        return false;
    qCWarning(lcStore, "The store %s cannot be written: %s", qUtf8Printable(m_path), message.c_str());
    message = StoreAccess::refusedWhileRunning();
    return true;
}

void Database::raise(int code, const std::string &message, bool refused)
{
    if (refused)
        throw StoreUnwritable(message, code);
    if ((code & 0xff) == SQLITE_BUSY && m_heldElsewhere.given())
        throw StoreRefused(failureText(code, message), code);
    throw DatabaseError(message, code);
}

void Database::failPrepare(std::string_view sql)
{
    const int code = sqlite3_extended_errcode(m_db);
    std::string message = "cannot prepare (" + std::string(sql) + "): " + sqlite3_errmsg(m_db);
    const bool refused = writeRefused(code, message);
    noteFailure(code, message, refused);
    if (refused)
        throw StoreUnwritable(message, code);
    throw DatabaseError(message, code);
}

void Database::loseTransaction(int code, const std::string &reason, bool refused)
{
    m_lostCode = code;
    m_lostReason = reason;
    m_lostRefused = refused;
    // Rolled back now, not at the end of the body: SQLite may have taken back only the
    // failed statement and kept the transaction (and its write lock) open.
    rollBack();
}

void Database::rollBack()
{
    if (!sqlite3_get_autocommit(m_db) && sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK)
        m_rollbackCode = sqlite3_extended_errcode(m_db);
    // SQLite ends the transaction whenever it runs the ROLLBACK; one it could not even
    // prepare (no memory) leaves it open.
    m_rollbackOwed = !sqlite3_get_autocommit(m_db);
    if (!m_rollbackOwed)
        m_rollbackRetries = 0;
    else
        retryRollBack();
}

void Database::retryRollBack()
{
    // A thread without an event loop (an import's own connection) tries again at its next
    // statement only.
    if (m_rollbackRetrying || !QAbstractEventDispatcher::instance())
        return;
    if (!m_timers)
        m_timers = std::make_unique<QObject>();
    m_rollbackRetrying = true;
    // At once; then, while it still fails (no memory), a little later each time.
    static constexpr int kDelaysMs[] = {0, 10, 100, 1000};
    const int delay = kDelaysMs[std::min<size_t>(size_t(m_rollbackRetries), std::size(kDelaysMs) - 1)];
    ++m_rollbackRetries;
    QTimer::singleShot(delay, m_timers.get(), [this] {
        m_rollbackRetrying = false;
        if (!m_rollbackOwed)
            return;
        // A body still runs (an event loop inside it): its own end rolls back.
        if (m_depth > 0) {
            retryRollBack();
            return;
        }
        rollBack();
    });
}

void Database::holdElsewhere(TextPair why, std::function<void(const QString &)> refused)
{
    m_heldElsewhere = why;
    m_heldRefused = why.given() ? std::move(refused) : nullptr;
    sqlite3_busy_timeout(m_db, why.given() ? 0 : kBusyMs);
}

std::string Database::failureText(int code, std::string message)
{
    if ((code & 0xff) != SQLITE_BUSY || !m_heldElsewhere.given())
        return message;
    const QString why = m_heldElsewhere.shown();
    if (m_heldRefused)
        m_heldRefused(why);
    return why.toStdString();
}

void Database::checkpointAfterRoomFailure()
{
    if (!m_roomFailure || m_depth > 0 || !sqlite3_get_autocommit(m_db))
        return;
    m_roomFailure = false;
    // The log's frames copied back into the file (which may have room where the log
    // has none), so that the next write starts the log over. Passive: it stops at a
    // reader's older snapshot (the next failure for room tries again); it fails without
    // harm where the file has no room either. From then on the log is copied back long
    // before it grows to where it met the limit.
    int frames = -1;
    if (m_checkpointer) {
        frames = m_checkpointer->copyNow(m_db);
        if (frames > 0)
            m_checkpointer->keepBelow(frames);
    } else {
        // SQLite's own copy inside the commit, at 1,000 pages unless an earlier failure
        // lowered it.
        sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, nullptr);
        if (frames > 0 && frames / 2 < m_autocheckpointPages) {
            m_autocheckpointPages = std::max(16, frames / 2);
            sqlite3_wal_autocheckpoint(m_db, m_autocheckpointPages);
        }
    }
}

void Database::checkTransactionKept()
{
    if (m_rollbackOwed) {
        rollBack();
        if (m_rollbackOwed)
            throw DatabaseError("a failed transaction could not be rolled back: nothing more is written until it is",
                                m_rollbackCode);
    }
    if (m_depth == 0)
        return;
    if (m_lostCode != 0) {
        // The program's own words already say that nothing of it was stored.
        if (m_lostRefused)
            throw StoreUnwritable(m_lostReason, m_lostCode);
        throw DatabaseError("the transaction was rolled back after a failure: " + m_lostReason, m_lostCode);
    }
    if (sqlite3_get_autocommit(m_db))
        throw DatabaseError("the store ended the transaction after an earlier failure: nothing more is written in it",
                            SQLITE_ABORT_ROLLBACK);
}

void Database::exec(const std::string &sql)
{
    checkTransactionKept();
    char *err = nullptr;
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string message = std::string("statement failed (") + sql + "): " + (err ? err : "unknown error");
        sqlite3_free(err);
        const int code = sqlite3_extended_errcode(m_db);
        const bool refused = writeRefused(code, message);
        noteFailure(code, message, refused);
        checkpointAfterRoomFailure();
        raise(code, message, refused);
    }
}

Statement Database::prepare(std::string_view sql)
{
    checkTransactionKept();
    auto it = m_cache.find(sql);
    if (it != m_cache.end() && it->second.lent) {
        // The cached statement is out: one of its own, finalized when it comes back.
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v3(m_db, sql.data(), static_cast<int>(sql.size()), 0, &stmt, nullptr) != SQLITE_OK) {
            sqlite3_finalize(stmt);
            failPrepare(sql);
        }
        return Statement(stmt, m_db, *this, nullptr);
    }
    if (it == m_cache.end()) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v3(m_db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                               &stmt, nullptr)
            != SQLITE_OK) {
            sqlite3_finalize(stmt);
            failPrepare(sql);
        }
        it = m_cache.emplace(std::string(sql), Cached{stmt}).first;
    }
    // Reset and cleared when it came back.
    it->second.lent = true;
    return Statement(it->second.stmt, m_db, *this, &it->second.lent);
}

int Database::execute(const std::string &sql, const Json &args)
{
    auto st = prepare(sql);
    st.bindAll(args).run();
    return sqlite3_changes(m_db);
}

std::vector<Json> Database::query(const std::string &sql, const Json &args)
{
    auto st = prepare(sql);
    st.bindAll(args);
    std::vector<Json> rows;
    while (st.step())
        rows.push_back(st.row());
    return rows;
}

std::optional<Json> Database::queryOne(const std::string &sql, const Json &args)
{
    auto st = prepare(sql);
    st.bindAll(args);
    if (st.step())
        return st.row();
    return std::nullopt;
}

Json Database::scalar(const std::string &sql, const Json &args)
{
    auto st = prepare(sql);
    st.bindAll(args);
    if (st.step())
        return st.value(0);
    return Json(nullptr);
}

qint64 Database::insertWith(const char *verb, const std::string &table, const Json &row)
{
    std::string sql = std::string(verb) + " INTO " + table + " (";
    std::string marks;
    bool first = true;
    for (auto it = row.begin(); it != row.end(); ++it) {
        if (!first) {
            sql += ", ";
            marks += ", ";
        }
        first = false;
        sql += it.key();
        marks += "?";
    }
    sql += ") VALUES (" + marks + ")";
    auto st = prepare(sql);
    int i = 1;
    for (auto it = row.begin(); it != row.end(); ++it)
        st.bind(i++, it.value());
    st.run();
    return sqlite3_last_insert_rowid(m_db);
}

qint64 Database::insert(const std::string &table, const Json &row)
{
    return insertWith("INSERT", table, row);
}

qint64 Database::upsert(const std::string &table, const Json &row)
{
    return insertWith("INSERT OR REPLACE", table, row);
}

int Database::update(const std::string &table, const Json &row, const std::string &where, const Json &whereArgs)
{
    std::string sql = "UPDATE " + table + " SET ";
    bool first = true;
    for (auto it = row.begin(); it != row.end(); ++it) {
        if (!first)
            sql += ", ";
        first = false;
        sql += it.key() + " = ?";
    }
    if (!where.empty())
        sql += " WHERE " + where;
    auto st = prepare(sql);
    int i = 1;
    for (auto it = row.begin(); it != row.end(); ++it)
        st.bind(i++, it.value());
    for (const auto &a : whereArgs)
        st.bind(i++, a);
    st.run();
    return sqlite3_changes(m_db);
}

void Database::transaction(const std::function<void()> &fn)
{
    // A savepoint is named by its depth, which names it apart from every savepoint open
    // around it.
    // The control statements are prepared once, as every other statement.
    if (m_depth == 0) {
        prepare("BEGIN IMMEDIATE").run();
        ++m_depth;
        try {
            fn();
            prepare("COMMIT").run();
            --m_depth;
        } catch (...) {
            --m_depth;
            m_lostCode = 0;
            m_lostReason.clear();
            m_lostRefused = false;
            rollBack();
            checkpointAfterRoomFailure();
            throw;
        }
        return;
    }
    const std::string name = "sp" + std::to_string(m_depth);
    prepare("SAVEPOINT " + name).run();
    ++m_depth;
    try {
        fn();
        prepare("RELEASE " + name).run();
        --m_depth;
    } catch (...) {
        --m_depth;
        // A lost transaction has no savepoint left: the outermost transaction ends it.
        // A savepoint SQLite could not take back (no memory to prepare the statement) would
        // leave what fn wrote in a transaction that may still be committed: it is lost.
        if (m_lostCode == 0 && !sqlite3_get_autocommit(m_db)) {
            const std::string undo = "ROLLBACK TO " + name + "; RELEASE " + name;
            if (const int rc = sqlite3_exec(m_db, undo.c_str(), nullptr, nullptr, nullptr); rc != SQLITE_OK)
                loseTransaction(rc, "statement failed (" + undo + "): " + sqlite3_errmsg(m_db));
        }
        throw;
    }
}

qint64 Database::lastInsertRowId() const { return sqlite3_last_insert_rowid(m_db); }
int Database::changes() const { return sqlite3_changes(m_db); }
