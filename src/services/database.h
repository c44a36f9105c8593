#pragma once

// The one wrapper around the SQLite file: cached prepared statements, typed
// binding from JSON values, rows as ordered JSON maps, and transactions.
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

// A prepared statement borrowed from the cache; reset when it goes out of scope.
class Statement
{
public:
    // `owner`: the Database whose transaction a failure of this statement concerns.
    explicit Statement(sqlite3_stmt *stmt, sqlite3 *db, Database *owner = nullptr)
        : m_stmt(stmt), m_db(db), m_owner(owner) {}
    Statement(Statement &&other) noexcept
        : m_stmt(other.m_stmt), m_db(other.m_db), m_owner(other.m_owner), m_layout(other.m_layout),
          m_lastTexts(std::move(other.m_lastTexts)), m_lastDates(std::move(other.m_lastDates))
    {
        other.m_stmt = nullptr;
    }
    Statement(const Statement &) = delete;
    ~Statement();

    Statement &bind(int index, const Json &value); // 1-based
    Statement &bindAll(const Json &args);           // a JSON array
    Statement &bindNull(int index);
    Statement &bind(int index, qint64 value);
    Statement &bind(int index, double value);
    Statement &bind(int index, const QString &value);
    Statement &bind(int index, std::string_view value);

    // Steps once; true while a row is available.
    bool step();
    // Runs to completion (for writes).
    void run();

    int columnCount() const;
    bool isNull(int col) const;
    bool isText(int col) const; // stored as text (not a number, blob or NULL)
    bool isInteger(int col) const;
    bool isReal(int col) const; // stored as a floating-point number
    qint64 integer(int col) const;
    double real(int col) const;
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
    sqlite3_stmt *m_stmt;
    sqlite3 *m_db;
    Database *m_owner;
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

class Database
{
public:
    // Opens (creating when missing) the file; throws DatabaseError naming the file
    // and SQLite's reason. ":memory:" opens a private in-memory store.
    static std::unique_ptr<Database> open(const QString &path);
    // A connection that only reads an existing store file (never creates or changes it);
    // throws DatabaseError naming the file and SQLite's reason.
    static std::unique_ptr<Database> openReadOnly(const QString &path);
    ~Database();

    QString path() const { return m_path; }

    // Executes one or more statements without arguments.
    void exec(const std::string &sql);
    // A cached prepared statement (reset and cleared when handed out); the text is
    // looked up without a copy, so a fixed statement costs no allocation.
    // Both refuse to run inside transaction() once the transaction is lost: SQLite ended
    // it by itself (a trigger's RAISE(ROLLBACK)), or a statement in it failed on the disk
    // or the memory or found the file damaged (see transaction()). A body that went on
    // after such a failure would otherwise write each later row on its own, kept whatever
    // the transaction's outcome.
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
    // (SQLITE_IOERR*, SQLITE_FULL, SQLITE_NOMEM, SQLITE_CORRUPT) loses the whole
    // transaction, savepoints and all: it is rolled back at once, even where fn catches
    // the failure and SQLite itself would have taken back only that statement (a full
    // disk met by a statement's own journal, for one). Every later statement of it and
    // its COMMIT then throw DatabaseError with the first failure's code and reason.
    void transaction(const std::function<void()> &fn);
    bool inTransaction() const { return m_depth > 0; }

    // From here on the write-ahead log is copied back into the file by a thread of its
    // own, through a connection of its own, once a commit leaves it at 1,000 pages or
    // more (SQLite's own threshold) instead of inside that commit; a log that reaches
    // 4,000 pages all the same (writes without a pause outrun the copy) is copied inside
    // the commit. The log then starts over at the next write and stays near 16 MiB at
    // most. The commits keep their synchronous level; a checkpoint that cannot finish (a
    // reader holds an older snapshot) is tried again after the next commit. Not for a
    // store in memory.
    void checkpointInBackground();

    qint64 lastInsertRowId() const;
    int changes() const;
    sqlite3 *handle() const { return m_db; }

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
    std::unordered_map<std::string, sqlite3_stmt *, TextHash, std::equal_to<>> m_cache;
    int m_depth = 0;
    // The failure that lost the open transaction (code 0: none).
    int m_lostCode = 0;
    std::string m_lostReason;
    friend class Statement;
    // Called with every failure of a statement on this connection.
    void noteFailure(int code, const std::string &reason);
    void checkTransactionKept() const;
    class Checkpointer;
    std::unique_ptr<Checkpointer> m_checkpointer;
};
