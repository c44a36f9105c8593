#pragma once

// The one wrapper around the SQLite file: cached prepared statements, typed
// binding from JSON values, rows as ordered JSON maps, and transactions.
#include "l10n/text_pair.h"
#include "utils/json.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class DatabaseError : public std::runtime_error
{
public:
    DatabaseError(const std::string &message, int code = 0)
        : std::runtime_error(message), m_code(code) {}
    int code() const { return m_code; }
    // True for a refused UNIQUE / NOT NULL / CHECK constraint.
    bool isConstraint() const { return (m_code & 0xff) == 19; }

private:
    int m_code;
};

// A failure whose message is already the program's own words, in the interface language,
// saying why and what to do (SQLite's own words are in the log): a statement refused while
// another connection holds the store (Database::holdElsewhere), a store or folder that
// cannot be written at its opening (StoreAccess::refusedAtOpening), a store that can no
// longer be written (StoreUnwritable).
class StoreRefused : public DatabaseError
{
public:
    using DatabaseError::DatabaseError;
};

// A write that the store's file or folder refused while the program ran (it became
// read-only or protected from changes): its message says so, and what to do, in the
// interface language (SQLite's own words are in the log). Nothing of the transaction
// was stored; once the store can be written again, the next one is.
class StoreUnwritable : public StoreRefused
{
public:
    using StoreRefused::StoreRefused;
};

// `amount` (an SQL expression of a number, read several times) in whole cents by the one
// rounding of money, in SQLite's own SQL: the figure Money::cents gives (the test of
// money_sql pins it over half cents of every size below 1e13), where the store's own
// SQL function money_cents needs this program. For the triggers and views of the store,
// which any SQLite client runs. NULL stays NULL.
//
// An amount whose hundredfold is not within a rounding error of a half cent is rounded as
// its hundredfold is (as Money::cents does). Near a half cent the amount's shortest
// decimal form is read: printf's 15 significant digits when they read back as the amount,
// else 16, else 17 (the '!' flag: SQLite writes 16 digits at most without it); that
// decimal cut after its third decimal is a whole number of thousandths (text, no
// floating arithmetic), and adding 5 then dividing by 10 rounds the third decimal half
// up. About half a microsecond an amount. From 1e13 on (ten thousand billion), the
// hundredfold rounded (which may differ from Money::cents by a cent); the infinities give
// 0.
std::string centsSql(const std::string &amount);

// True when `amount` (an SQL expression of a number) is within the program's bound of
// amounts (AmountLimit::kMax, by size); NULL for NULL. A stored amount beyond it (a row a
// plain SQLite client wrote, say 1e300) is left out of every sum, so no sum overflows.
// The same text everywhere: the partial index of such vouchers is found by it.
std::string amountWithinSql(const std::string &amount);

class Database;

// A prepared statement of a Database, borrowed from its cache (or, while the cached one
// is out, one of its own); reset when it goes out of scope. The one way this program
// binds, runs and reads a statement: every call's failure is seen.
//
// A bind SQLite refuses (no memory for a copy of a text, a parameter out of range, a
// statement still running) throws DatabaseError, as does a column read that SQLite could
// not give (a NULL text or name while the connection's error is SQLITE_NOMEM): never a
// NULL or an empty text in place of the value. Both, and a failed step, are failures of
// the open transaction as Database::transaction() describes them: one for want of
// memory loses it. step() refuses to run in a lost transaction, and a statement whose
// step failed is reset, ready to be bound again. So a statement held across a caught
// failure writes nothing more of a lost transaction, and a caller never reads a field
// as missing that SQLite only failed to copy.
class Statement
{
public:
    Statement(Statement &&other) noexcept
        : m_stmt(other.m_stmt), m_db(other.m_db), m_owner(other.m_owner), m_lent(other.m_lent), m_layout(other.m_layout),
          m_lastTexts(std::move(other.m_lastTexts)), m_lastDates(std::move(other.m_lastDates))
    {
        other.m_stmt = nullptr;
        other.m_lent = nullptr;
    }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    ~Statement();

    Statement &bind(int index, const Json &value); // 1-based
    Statement &bindAll(const Json &args);           // a JSON array
    // The values of a row map (or array), in order, from parameter 1. Their texts are
    // bound without a copy: `values` must stay unchanged until the statement is reset
    // (run() does so) or bound again.
    Statement &bindValues(const Json &values);
    Statement &bindNull(int index);
    Statement &bind(int index, qint64 value);
    Statement &bind(int index, double value);
    Statement &bind(int index, const QString &value);
    Statement &bind(int index, std::string_view value);
    // The text without a copy: it must stay unchanged until the statement is reset (run()
    // does so) or bound again.
    Statement &bindUncopied(int index, std::string_view value) { return bindText(index, value, false); }

    // Steps once; true while a row is available.
    bool step();
    // Runs to completion (for writes), then resets.
    void run();

    int columnCount() const;
    bool isNull(int col) const;
    bool isText(int col) const; // stored as text (not a number, blob or NULL)
    bool isInteger(int col) const;
    bool isReal(int col) const; // stored as a floating-point number
    qint64 integer(int col) const;
    double real(int col) const;
    // A NULL reads as an empty text.
    QString text(int col) const;
    std::string stdText(int col) const;
    // The text's bytes, valid until the statement steps, is reset or reads the column
    // in another form.
    std::string_view textView(int col) const;
    Json value(int col) const;
    const char *columnName(int col) const;
    // True when the statement's columns are exactly `names`, in order. A positive
    // answer is kept for the same list until the statement finishes or is reset.
    bool hasColumns(const char *const *names, int count) const;
    // The column's text, handed out shared (without a copy) when it is the same as
    // this column's text in the row before: for columns whose values repeat.
    QString repeatedText(int col) const;
    // The column's text read as the stored date form (DateTimes::parseCanonical); a
    // text repeated from the row before is not read again.
    std::optional<QDateTime> repeatedCanonicalDate(int col) const;
    // The current row as a map of column names to values.
    Json row() const;

private:
    friend class Database;
    // `lent`: the cache's mark of the statement as out, cleared when it comes back;
    // none for a statement of its own, finalized then.
    Statement(sqlite3_stmt *stmt, sqlite3 *db, Database &owner, bool *lent)
        : m_stmt(stmt), m_db(db), m_owner(&owner), m_lent(lent) {}

    Statement &bindText(int index, std::string_view value, bool copy);
    Statement &bindJson(int index, const Json &value, bool copyTexts);
    void checkBind(int rc, int index);
    // The column's text; null for a NULL. Throws when SQLite had no memory for it.
    const char *columnText(int col, int &bytes) const;
    // Notes the failure with the owner (which may lose its transaction) and throws it.
    [[noreturn]] void fail(int code, const std::string &message) const;

    sqlite3_stmt *m_stmt;
    sqlite3 *m_db;
    Database *m_owner;
    bool *m_lent;
    mutable const char *const *m_layout = nullptr;
    struct LastText
    {
        std::string bytes;
        QString text;
        bool set = false;
    };
    struct LastDate
    {
        std::string bytes;
        std::optional<QDateTime> date;
        bool set = false;
    };
    mutable std::vector<LastText> m_lastTexts;
    mutable std::vector<LastDate> m_lastDates;
};

class QObject;

class Database
{
public:
    // Opens (creating when missing) the file; throws DatabaseError naming the file
    // and SQLite's reason. ":memory:" opens a private in-memory store. A file this
    // process cannot write (read-only, or protected from changes), or a folder where
    // SQLite cannot make the store's log beside it, is refused with a message saying so
    // in the interface language: every write would fail on it.
    static std::unique_ptr<Database> open(const QString &path);
    // A connection that only reads an existing store file (never creates or changes it);
    // throws DatabaseError naming the file and SQLite's reason.
    static std::unique_ptr<Database> openReadOnly(const QString &path);
    ~Database();

    QString path() const { return m_path; }

    // Executes one or more statements without arguments.
    void exec(const std::string &sql);
    // A cached prepared statement, reset and without bindings; the text is looked up
    // without a copy, so a fixed statement costs no allocation. While a statement of the
    // same text is still out (a caller holds it, or steps through its rows), a statement
    // of its own is made, so the one out is never reset under its holder.
    //
    // exec(), prepare() and Statement::step() refuse to run inside transaction() once the
    // transaction is lost: SQLite ended it by itself (a trigger's RAISE(ROLLBACK)), or a
    // statement, a bind or a column read in it failed on the disk or the memory or found
    // the file damaged (see transaction()). A body that went on after such a failure, with
    // a statement prepared before it or after it, would otherwise write each later row on
    // its own, kept whatever the transaction's outcome. A transaction whose ROLLBACK SQLite
    // could not run (no memory) is rolled back by the next of them, which throws
    // DatabaseError while that still fails: nothing is written in it.
    Statement prepare(std::string_view sql);

    // Executes a write; gives the number of rows changed.
    int execute(const std::string &sql, const Json &args = Json::array());
    // Runs a query; rows as ordered maps of column name to value.
    std::vector<Json> query(const std::string &sql, const Json &args = Json::array());
    std::optional<Json> queryOne(const std::string &sql, const Json &args = Json::array());
    // First column of the first row, or null.
    Json scalar(const std::string &sql, const Json &args = Json::array());

    // INSERT of a row map. The table and the map's keys come from the program's
    // own declarations, never from user input; only the values are bound.
    qint64 insert(const std::string &table, const Json &row);
    // INSERT OR REPLACE of a row map.
    qint64 upsert(const std::string &table, const Json &row);
    // UPDATE table SET <keys of row> WHERE <where>; the row's values bound first.
    int update(const std::string &table, const Json &row, const std::string &where,
               const Json &whereArgs = Json::array());

    // Runs fn inside a transaction (BEGIN IMMEDIATE ... COMMIT), or inside a
    // savepoint when one is already open. An exception rolls back what fn wrote
    // and is rethrown.
    //
    // A statement that fails with an I/O error, a full disk, no memory or a damaged file
    // (SQLITE_IOERR*, SQLITE_FULL, SQLITE_NOMEM, SQLITE_CORRUPT), and a bind or a column
    // read that SQLite could not do for want of memory, lose the whole transaction,
    // savepoints and all: it is rolled back at once, even where fn catches the failure and
    // SQLite itself would have taken back only that statement (a full disk met by a
    // statement's own journal, for one). Every later statement of it (one prepared before
    // the failure too) and its COMMIT then throw DatabaseError with the first failure's
    // code and reason. So does a savepoint whose writes SQLite could not take back when
    // its fn threw.
    //
    // A write that failed for room (a full disk, SQLITE_FULL; a file grown to the size
    // the system allows it, SQLITE_IOERR_WRITE) is followed, once its transaction has
    // ended, by a copy of the write-ahead log back into the file: the next write then
    // starts the log over instead of growing it, and is stored once the file itself has
    // room. From then on the log is copied back when it reaches a quarter (in the
    // background) or half (inside the commit) of the length at which it met the limit.
    // Without it a log that met the limit before it was due for a copy would refuse every
    // later write until the store was opened again.
    void transaction(const std::function<void()> &fn);
    bool inTransaction() const { return m_depth > 0; }

    // From here on the write-ahead log is copied back into the file by a thread of its
    // own, through a connection of its own, once a commit leaves it at 1,000 pages or
    // more (SQLite's own threshold) instead of inside that commit; a log that reaches
    // 4,000 pages all the same (writes without a pause outrun the copy) is copied inside
    // the commit (both lower after a write failed for room: see transaction()). The log
    // then starts over at the next write and stays near 16 MiB at most. The commits keep
    // their synchronous level; a checkpoint that cannot finish (a reader holds an older
    // snapshot) is tried again after the next commit. Not for a store in memory.
    void checkpointInBackground();
    // Wakes that copy now: for what other connections of this program committed (a
    // recovery's writers, which copy nothing inside their long commits). Nothing without
    // checkpointInBackground().
    void copyLogInBackground();

    qint64 lastInsertRowId() const;
    int changes() const;
    sqlite3 *handle() const { return m_db; }

    // While another connection holds the store for a write that runs long (a catalog
    // import on a thread of its own), a statement here that finds the store locked is
    // refused at once, its DatabaseError saying `why` in the interface language, and
    // `refused` (when given) is handed that text; otherwise such a statement waits up to
    // kBusyMs for the lock. An empty pair ends it. For the thread that uses this
    // connection.
    static constexpr int kBusyMs = 5000;
    void holdElsewhere(TextPair why, std::function<void(const QString &)> refused = {});

private:
    Database(sqlite3 *db, QString path);
    qint64 insertWith(const char *verb, const std::string &table, const Json &row);

    sqlite3 *m_db;
    QString m_path;
    struct TextHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    struct Cached
    {
        sqlite3_stmt *stmt = nullptr;
        bool lent = false;
    };
    std::unordered_map<std::string, Cached, TextHash, std::equal_to<>> m_cache;
    // The store keeps a write-ahead log (open() set it so).
    bool m_logged = false;
    // Opened to write the store (open()), not only to read it.
    bool m_writer = false;
    int m_depth = 0;
    // The failure that lost the open transaction (code 0: none).
    int m_lostCode = 0;
    std::string m_lostReason;
    // That failure was a write the store's file or folder refused (writeRefused()).
    bool m_lostRefused = false;
    // A transaction ended by a failure whose ROLLBACK SQLite could not run: it is tried
    // again before anything else runs on the connection (checkTransactionKept()), and
    // from the event loop of the connection's thread at once, so the store's write lock
    // is not kept until the next statement (retryRollBack()).
    bool m_rollbackOwed = false;
    int m_rollbackCode = 0;
    bool m_rollbackRetrying = false;
    int m_rollbackRetries = 0;
    // Lives on the thread that opened the connection: the retries' timers.
    std::unique_ptr<QObject> m_timers;
    TextPair m_heldElsewhere;
    std::function<void(const QString &)> m_heldRefused;
    // A write failed for room since the log was last copied back after one.
    bool m_roomFailure = false;
    // SQLite's own threshold of a copy inside the commit (without checkpointInBackground).
    int m_autocheckpointPages = 1000;
    friend class Statement;
    // Called with every failure of a statement on this connection; `refused`: a write the
    // store's file or folder refused (writeRefused()).
    void noteFailure(int code, const std::string &reason, bool refused = false);
    // Loses the open transaction for `code`: rolled back now, every later statement of it
    // refused.
    void loseTransaction(int code, const std::string &reason, bool refused = false);
    // Whether the failure `code` of a writing connection was a write that the store's file
    // or its folder refused (either became read-only or protected from changes: the
    // system's answer to the failed call, or the store's files as they are now). If so,
    // SQLite's words `message` go to the log and it becomes the program's own
    // (StoreAccess::refusedWhileRunning).
    bool writeRefused(int code, std::string &message) const;
    // Throws the failure: StoreUnwritable when `refused`, StoreRefused with the holder's
    // words for a lock held elsewhere (failureText()), else DatabaseError.
    [[noreturn]] void raise(int code, const std::string &message, bool refused);
    // A statement SQLite could not prepare, noted and thrown.
    [[noreturn]] void failPrepare(std::string_view sql);
    // Rolls back the open transaction, if any.
    void rollBack();
    void retryRollBack();
    // The message of a failure: the holder's, for a lock that another connection of this
    // program holds (holdElsewhere()).
    std::string failureText(int code, std::string message);
    void checkTransactionKept();
    // After a write that failed for room, outside any transaction: the log copied back.
    void checkpointAfterRoomFailure();
    class Checkpointer;
    std::unique_ptr<Checkpointer> m_checkpointer;
};
