// The statement of the store's wrapper (declared in services/database.h): binding,
// stepping and reading a row, each call's failure noted with its connection.
#include "services/database.h"

#include "utils/date_time.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

Statement::~Statement()
{
    if (!m_stmt)
        return;
    // A lent statement belongs to its lender: it is handed back ready for the next use and its
    // flag cleared, while one that is not lent is finalized here.
    if (!m_lent) {
        sqlite3_finalize(m_stmt);
        return;
    }
    // The reset ends a read left halfway, such as a query stopped after its first row. Clearing
    // the bindings then drops pointers to texts bound without a copy, whose owners may be gone
    // before the next use.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    *m_lent = false;
}

// Notes the failure with the connection before throwing, so the owner knows of it even when a
// caller catches the error.
void Statement::fail(int code, const std::string &message) const
{
    m_owner->noteFailure(code, message);
    throw DatabaseError(message, code);
}

void Statement::checkBind(int rc, int index)
{
    if (rc == SQLITE_OK)
        return;
    // A bind's own code (the connection's error may be another's).
    fail(rc, "cannot bind parameter " + std::to_string(index) + " of (" + sqlite3_sql(m_stmt)
                 + "): " + sqlite3_errstr(rc));
}

// Parameters count from 1, whereas the column numbers of the reading methods count from 0.
Statement &Statement::bindNull(int index)
{
    checkBind(sqlite3_bind_null(m_stmt, index), index);
    return *this;
}

Statement &Statement::bind(int index, qint64 value)
{
    checkBind(sqlite3_bind_int64(m_stmt, index, value), index);
    return *this;
}

Statement &Statement::bind(int index, double value)
{
    checkBind(sqlite3_bind_double(m_stmt, index, value), index);
    return *this;
}

Statement &Statement::bind(int index, const QString &value)
{
    // The UTF-8 bytes live only until this method returns, so SQLite has to take its own copy.
    const QByteArray utf8 = value.toUtf8();
    return bindText(index, std::string_view(utf8.constData(), size_t(utf8.size())), true);
}

Statement &Statement::bind(int index, std::string_view value)
{
    return bindText(index, value, true);
}

// The length is passed in bytes, so the text needs no terminating zero. With `copy` false SQLite
// keeps only the pointer: the caller's buffer must stay alive and unchanged until the parameter is
// bound again or cleared, or the statement is finalized.
Statement &Statement::bindText(int index, std::string_view value, bool copy)
{
    checkBind(sqlite3_bind_text(m_stmt, index, value.data(), static_cast<int>(value.size()),
                                copy ? SQLITE_TRANSIENT : SQLITE_STATIC),
              index);
    return *this;
}

// Picks the SQLite type from the JSON type: true is stored as integer 1, and [1,2] as the text
// "[1,2]". `copyTexts` matters for JSON strings alone, which are bound from the value's own
// storage.
Statement &Statement::bindJson(int index, const Json &value, bool copyTexts)
{
    switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
        return bindNull(index);
    case Json::value_t::boolean:
        return bind(index, static_cast<qint64>(value.get<bool>() ? 1 : 0));
    case Json::value_t::number_integer:
        return bind(index, value.get<qint64>());
    case Json::value_t::number_unsigned:
        return bind(index, static_cast<qint64>(value.get<quint64>()));
    case Json::value_t::number_float:
        return bind(index, value.get<double>());
    case Json::value_t::string:
        return bindText(index, value.get_ref<const std::string &>(), copyTexts);
    default:
        // Maps and lists are stored as their JSON text (a temporary: always copied).
        return bindText(index, value.dump(), true);
    }
}

Statement &Statement::bind(int index, const Json &value)
{
    return bindJson(index, value, true);
}

// Binds the elements in order from parameter 1, copying the texts, so `args` may be gone before
// the statement is stepped.
Statement &Statement::bindAll(const Json &args)
{
    int i = 1;
    for (const auto &a : args)
        bindJson(i++, a, true);
    return *this;
}

// Spares the copies that bindAll makes: `values` must outlive the stepping of the statement and
// stay unmodified meanwhile.
Statement &Statement::bindValues(const Json &values)
{
    int i = 1;
    for (const auto &v : values)
        bindJson(i++, v, false);
    return *this;
}

// True means a row is ready to read, false that the statement has ended; a failure leaves through
// the owner's raise().
bool Statement::step()
{
    // A statement prepared before its transaction was lost writes nothing more of it.
    if (m_owner->m_depth > 0 || m_owner->m_rollbackOwed)
        m_owner->checkTransactionKept();
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    // A statement stepped again after its end starts over, and may be prepared anew.
    m_layout = nullptr;
    if (rc == SQLITE_DONE)
        return false;
    // Read before the statement is reset and the transaction rolled back.
    const int code = sqlite3_extended_errcode(m_db);
    std::string message = std::string("statement failed (") + sqlite3_sql(m_stmt) + "): " + sqlite3_errmsg(m_db);
    // Asked while the statement and its transaction are still as the failure left them; the answer
    // goes to both noteFailure and raise.
    const bool refused = m_owner->writeRefused(code, message);
    // Ready to be bound again (a bind of a statement that is not reset is refused).
    sqlite3_reset(m_stmt);
    m_owner->noteFailure(code, message, refused);
    m_owner->checkpointAfterRoomFailure();
    m_owner->raise(code, message, refused);
}

// For statements whose rows are of no interest: any they return are skipped. The bindings survive
// the reset, so a second run needs only the changed parameters bound.
void Statement::run()
{
    while (step()) {
    }
    // Ready to be bound and run again.
    sqlite3_reset(m_stmt);
    m_layout = nullptr;
}

int Statement::columnCount() const { return sqlite3_column_count(m_stmt); }
bool Statement::isNull(int col) const { return sqlite3_column_type(m_stmt, col) == SQLITE_NULL; }
// Ask for the type before reading the text of a number: once SQLite has converted a value, its
// reported type is undefined.
bool Statement::isText(int col) const { return sqlite3_column_type(m_stmt, col) == SQLITE_TEXT; }
bool Statement::isInteger(int col) const { return sqlite3_column_type(m_stmt, col) == SQLITE_INTEGER; }
bool Statement::isReal(int col) const { return sqlite3_column_type(m_stmt, col) == SQLITE_FLOAT; }
// A NULL reads as 0 here and in real(), so isNull() is needed to tell the two apart.
qint64 Statement::integer(int col) const { return sqlite3_column_int64(m_stmt, col); }
double Statement::real(int col) const { return sqlite3_column_double(m_stmt, col); }

const char *Statement::columnName(int col) const
{
    const char *name = sqlite3_column_name(m_stmt, col);
    if (!name && sqlite3_errcode(m_db) == SQLITE_NOMEM)
        fail(SQLITE_NOMEM, "no memory for the name of column " + std::to_string(col) + " of (" + sqlite3_sql(m_stmt) + ")");
    return name;
}

const char *Statement::columnText(int col, int &bytes) const
{
    // SQLite gives a null pointer for a NULL, and for a value it had no memory to
    // convert or terminate (then the connection's error says so).
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, col));
    if (!p) {
        if (sqlite3_errcode(m_db) == SQLITE_NOMEM)
            fail(SQLITE_NOMEM, "no memory to read column " + std::to_string(col) + " of (" + sqlite3_sql(m_stmt) + ")");
        bytes = 0;
        return nullptr;
    }
    // Asked after the text, since the conversion to UTF-8 can change the length.
    bytes = sqlite3_column_bytes(m_stmt, col);
    return p;
}

QString Statement::text(int col) const
{
    int bytes = 0;
    const char *p = columnText(col, bytes);
    return p ? QString::fromUtf8(p, bytes) : QString();
}

// NULL and empty text both give an empty string.
std::string Statement::stdText(int col) const
{
    int bytes = 0;
    const char *p = columnText(col, bytes);
    return p ? std::string(p, size_t(bytes)) : std::string();
}

bool Statement::hasColumns(const char *const *names, int count) const
{
    // Compares the address of the array, not its names, so after a first full match each further
    // row costs one comparison. The array must therefore keep its address and contents, as a
    // static table does.
    if (m_layout == names)
        return true;
    if (sqlite3_column_count(m_stmt) != count)
        return false;
    for (int i = 0; i < count; ++i) {
        const char *name = columnName(i);
        if (!name || std::strcmp(name, names[i]) != 0)
            return false;
    }
    m_layout = names;
    return true;
}

// Keeps the last text of each column, so a run of equal values is decoded once: the rows "A", "A",
// "B" decode twice, and the second "A" shares the first one's string.
QString Statement::repeatedText(int col) const
{
    const std::string_view bytes = textView(col);
    if (m_lastTexts.size() <= size_t(col))
        m_lastTexts.resize(size_t(col) + 1);
    LastText &last = m_lastTexts[size_t(col)];
    if (!last.set || last.bytes != bytes) {
        last.bytes.assign(bytes);
        last.text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        last.set = true;
    }
    return last.text;
}

std::optional<QDateTime> Statement::repeatedCanonicalDate(int col) const
{
    const std::string_view bytes = textView(col);
    if (m_lastDates.size() <= size_t(col))
        m_lastDates.resize(size_t(col) + 1);
    LastDate &last = m_lastDates[size_t(col)];
    // `set` tells a fresh entry from one holding empty bytes; without it a first empty value would
    // match and skip the parse.
    if (!last.set || last.bytes != bytes) {
        last.bytes.assign(bytes);
        last.date = DateTimes::parseCanonical(bytes);
        last.set = true;
    }
    return last.date;
}

// The view points into SQLite's memory and ends with the next step, reset or finalize, so callers
// that keep the bytes copy them.
std::string_view Statement::textView(int col) const
{
    int bytes = 0;
    const char *p = columnText(col, bytes);
    return p ? std::string_view(p, size_t(bytes)) : std::string_view();
}

// Types follow storage, not what was bound: a bound true comes back as 1, and a list as its JSON
// text, unparsed.
Json Statement::value(int col) const
{
    switch (sqlite3_column_type(m_stmt, col)) {
    case SQLITE_INTEGER:
        return Json(static_cast<qint64>(sqlite3_column_int64(m_stmt, col)));
    case SQLITE_FLOAT:
        return Json(sqlite3_column_double(m_stmt, col));
    case SQLITE_NULL:
        return Json(nullptr);
    default:
        return Json(stdText(col));
    }
}

Json Statement::row() const
{
    Json r = Json::object();
    // Members are appended directly to the underlying container, which does not check for
    // duplicates; the search below keeps the names unique.
    auto &members = r.get_ref<Json::object_t &>();
    const int n = columnCount();
    members.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        // A later column of a name already read (a join's) takes the earlier one's place.
        const char *column = columnName(i);
        const std::string_view name = column ? column : "";
        const auto same = std::find_if(members.begin(), members.end(),
                                       [&](const auto &member) { return std::string_view(member.first) == name; });
        if (same != members.end())
            same->second = value(i);
        else
            members.emplace_back(std::string(name), value(i));
    }
    return r;
}
