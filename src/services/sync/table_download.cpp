#include "services/sync/table_download.h"

#include "models/account.h"
#include "models/bond.h"
#include "models/buy.h"
#include "models/category.h"
#include "models/fields.h"
#include "models/financial_period.h"
#include "models/item.h"
#include "models/sell.h"
#include "models/session.h"
#include "models/stock_movement.h"
#include "models/unit.h"
#include "models/user.h"
#include "services/database.h"
#include "services/helpers/text_search.h"
#include "services/sync/bounded_json.h"
#include "utils/canonical_json.h"
#include "utils/amount_limit.h"
#include "utils/password_hash.h"
#include "utils/plain_text.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <tuple>
#include <unordered_set>
#include <vector>

namespace TableDownload {

namespace {

// One write of a downloaded record: an upsert of `row` into `table`, or (with `deleteBy`)
// the removal of the rows of `table` whose `deleteBy` column holds `key`.
struct Write
{
    const char *table = nullptr;
    Json row;
    const char *deleteBy = nullptr;
    Json key;

    static Write upsert(const char *table, Json row) { return Write{table, std::move(row), nullptr, Json()}; }
    static Write removeBy(const char *table, const char *column, Json key)
    {
        return Write{table, Json(), column, std::move(key)};
    }
};
using Writes = std::vector<Write>;

// What one element of a reply becomes: the writes that store it, or none and why the
// record is left out.
struct Converted
{
    Writes writes;
    std::string leftOut;
};

Writes one(const char *table, Json row)
{
    Writes w;
    w.push_back(Write::upsert(table, std::move(row)));
    return w;
}

// The row's id as the child rows' document id.
Json idOf(const Json &row)
{
    return row.at("id");
}

Writes itemWrites(const Json &element)
{
    const Item item = Item::fromServer(element);
    Writes w;
    w.push_back(Write::upsert("items", item.toMap()));
    // Variations without an id get a fresh one: drop the earlier download's rows first.
    w.push_back(Write::removeBy("item_units", "item", idOf(w.front().row)));
    for (const ItemUnit &unit : item.units)
        w.push_back(Write::upsert("item_units", unit.toMap()));
    return w;
}

Writes saleWrites(const Json &element)
{
    const Sell sale = Sell::fromServer(element);
    Writes w;
    w.push_back(Write::upsert("sales", sale.toMap()));
    const Json id = idOf(w.front().row);
    const QString documentId = qs(id.get<std::string>());
    w.push_back(Write::removeBy("sales_items", "invoiceId", id));
    for (const SellItem &line : sale.items)
        w.push_back(Write::upsert("sales_items", line.toMap(documentId)));
    return w;
}

Writes purchaseWrites(const Json &element)
{
    const Buy purchase = Buy::fromServer(element);
    Writes w;
    w.push_back(Write::upsert("purchases", purchase.toMap()));
    const Json id = idOf(w.front().row);
    const QString documentId = qs(id.get<std::string>());
    // Purchase lines carry no id on the server: a second download replaces them.
    w.push_back(Write::removeBy("purchases_items", "invoiceId", id));
    for (const BuyItem &line : purchase.items)
        w.push_back(Write::upsert("purchases_items", line.toMap(documentId)));
    return w;
}

Writes userWrites(const Json &element)
{
    User user = User::fromServer(element);
    user.password = PasswordHash::forStorage(user.password);
    return one("users", user.toMap());
}

// True when every number in `value` is finite (a reader takes "NaN" and "Infinity"
// for numbers; the store would keep a NaN as NULL and an infinity in every sum).
bool finiteNumbers(const Json &value)
{
    if (value.is_number_float())
        return std::isfinite(value.get<double>());
    if (value.is_structured()) {
        for (const Json &part : value)
            if (!finiteNumbers(part))
                return false;
    }
    return true;
}

void requireFiniteNumbers(const Writes &writes)
{
    for (const Write &w : writes) {
        if (w.deleteBy)
            continue;
        for (auto it = w.row.begin(); it != w.row.end(); ++it) {
            if (finiteNumbers(it.value()))
                continue;
            const Json id = w.row.value("id", Json());
            throw RecordFormatError("record " + (id.is_string() ? id.get<std::string>() : std::string("without id"))
                                    + ": field \"" + it.key() + "\" is not a finite number");
        }
    }
}

// The columns of a downloaded row that hold names, notes and searched texts: kept
// without control characters, as every text that enters is (notes and addresses, of
// several lines, keep their tabs and line ends). Ids and the references to them are
// left as they came; so is a password.
struct TextColumns
{
    const char *table;
    std::vector<const char *> oneLine;
    std::vector<const char *> severalLines;
};

const std::vector<TextColumns> &textColumns()
{
    static const std::vector<TextColumns> columns{
        {"users", {"name", "username"}, {}},
        {"items", {"name", "nameEn", "categoryName"}, {}},
        {"item_units", {"name", "nameEn", "serialNo"}, {}},
        {"categories", {"name", "nameEn"}, {}},
        {"units", {"name", "nameEn"}, {}},
        // An account's number is its parent's "parentNo": both are cleaned alike.
        {"accounts", {"name", "accountNo", "parentNo", "phone", "taxNo"}, {"address"}},
        {"financial_periods", {"periodName", "closedBy"}, {"notes"}},
        {"sessions", {"userName"}, {}},
        {"sales", {"invoiceNo", "customerName", "customerTaxNo", "userName"}, {"address"}},
        {"sales_items", {"name", "nameEn", "unitName", "unitNameEn"}, {}},
        {"purchases", {"invoiceNo", "supplierName", "supplierTaxNo", "userName"}, {}},
        {"purchases_items", {"name", "nameEn", "unitName", "unitNameEn"}, {}},
        {"bonds", {"serialNo", "fromName", "toName", "userName"}, {"note"}},
        {"stock_movements", {"reference"}, {"notes"}},
    };
    return columns;
}

const TextColumns *textColumnsOf(const char *table)
{
    for (const TextColumns &t : textColumns())
        if (std::strcmp(t.table, table) == 0)
            return &t;
    return nullptr;
}

// Whether the UTF-8 text may hold a control character (a byte below 0x20, DEL, or the
// lead byte of U+0080-U+009F): most texts hold none and are left untouched.
bool mayHoldControl(const std::string &text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f || byte == 0xc2;
    });
}

void cleanTexts(Writes &writes)
{
    for (Write &w : writes) {
        if (w.deleteBy)
            continue;
        const TextColumns *columns = textColumnsOf(w.table);
        if (!columns)
            continue;
        const auto clean = [&](const char *column, bool multiLine) {
            const auto value = w.row.find(column);
            if (value == w.row.end() || !value->is_string())
                return;
            std::string &text = value->get_ref<std::string &>();
            if (mayHoldControl(text))
                text = PlainText::clean(text, multiLine);
        };
        for (const char *column : columns->oneLine)
            clean(column, false);
        for (const char *column : columns->severalLines)
            clean(column, true);
    }
}

// The first number in `value` beyond the amount bound, if any.
const Json *beyondBound(const Json &value)
{
    if (value.is_number())
        return AmountLimit::within(value.get<double>()) ? nullptr : &value;
    if (value.is_structured()) {
        for (const Json &part : value)
            if (const Json *found = beyondBound(part))
                return found;
    }
    return nullptr;
}

// The columns that hold a map of amounts as its JSON text (a period's balances).
bool holdsAmountsAsText(const Write &w, const std::string &column)
{
    return std::strcmp(w.table, "financial_periods") == 0
           && (column == "openingBalances" || column == "closingBalances");
}

// Why the record is left out: a number of it (an amount, a quantity, any figure of its
// lines) beyond the amount bound, which no document takes and whose sums would
// overflow; or empty.
std::string outOfBound(const Writes &writes)
{
    for (const Write &w : writes) {
        if (w.deleteBy)
            continue;
        for (auto it = w.row.begin(); it != w.row.end(); ++it) {
            Json amounts;
            if (it.value().is_string() && holdsAmountsAsText(w, it.key()))
                amounts = Json::parse(it.value().get_ref<const std::string &>(), nullptr, false);
            const Json *number = beyondBound(amounts.is_discarded() || amounts.is_null() ? it.value() : amounts);
            if (!number)
                continue;
            const Json id = writes.front().row.value("id", Json());
            std::string where = "field \"" + it.key() + "\"";
            if (&w != &writes.front())
                where += std::string(" of its ") + w.table + " row";
            return "record " + (id.is_string() ? id.get<std::string>() : std::string("without id")) + ": " + where
                   + " is " + number->dump() + ", beyond the amount bound";
        }
    }
    return {};
}

Writes readerWrites(const QString &tableName, const Json &element);

// What one element becomes. Reads nothing from the store, so it may run on another
// thread than the writes. Throws RecordFormatError for an element its reader refuses
// or whose numbers are not all finite.
Converted convertedOf(const QString &tableName, const Json &element)
{
    Converted c{readerWrites(tableName, element), {}};
    requireFiniteNumbers(c.writes);
    c.leftOut = outOfBound(c.writes);
    if (!c.leftOut.empty())
        c.writes.clear();
    else
        cleanTexts(c.writes);
    return c;
}

Writes readerWrites(const QString &tableName, const Json &element)
{
    if (!element.is_object())
        throw RecordFormatError("a record of the reply is not a JSON object");
    if (tableName == u"users")
        return userWrites(element);
    if (tableName == u"items")
        return itemWrites(element);
    if (tableName == u"categories")
        return one("categories", Category::fromServer(element).toMap());
    if (tableName == u"units")
        return one("units", Unit::fromServer(element).toMap());
    if (tableName == u"accounts")
        return one("accounts", Account::fromServer(element).toMap());
    if (tableName == u"financial_periods")
        return one("financial_periods", FinancialPeriod::fromServer(element).toMap());
    if (tableName == u"sessions")
        return one("sessions", Session::fromServer(element).toMap());
    if (tableName == u"sales")
        return saleWrites(element);
    if (tableName == u"purchases")
        return purchaseWrites(element);
    if (tableName == u"bonds")
        return one("bonds", Bond::fromServer(element).toMap());
    if (tableName == u"stock_movements")
        return one("stock_movements", StockMovement::fromServer(element).toMap());
    throw RecordFormatError("not a downloadable table: " + tableName.toStdString());
}

// One statement of the writing connection, bound by position. Texts are bound without
// a copy: the row must outlive run().
class RowStatement
{
public:
    RowStatement(sqlite3 *db, std::string sql) : m_db(db), m_sql(std::move(sql))
    {
        if (sqlite3_prepare_v3(m_db, m_sql.c_str(), int(m_sql.size()), SQLITE_PREPARE_PERSISTENT, &m_stmt, nullptr)
            != SQLITE_OK)
            throw DatabaseError("cannot prepare (" + m_sql + "): " + sqlite3_errmsg(m_db),
                                sqlite3_extended_errcode(m_db));
    }
    ~RowStatement() { sqlite3_finalize(m_stmt); }
    RowStatement(const RowStatement &) = delete;
    RowStatement &operator=(const RowStatement &) = delete;

    // Binds the row's values in order and runs the statement: SQLITE_DONE, or SQLite's
    // extended error code (its message is the connection's until the next call).
    int run(const Json &row)
    {
        int i = 1;
        for (auto it = row.begin(); it != row.end(); ++it)
            bind(i++, it.value());
        int rc = sqlite3_step(m_stmt);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            rc = sqlite3_extended_errcode(m_db);
        if (rc != SQLITE_DONE) {
            // Keeps the message for the caller: reset would give it again anyway.
            m_error = sqlite3_errmsg(m_db);
        }
        sqlite3_reset(m_stmt);
        return rc == SQLITE_ROW ? SQLITE_DONE : rc;
    }

    [[noreturn]] void raise(int code) const
    {
        throw DatabaseError("statement failed (" + m_sql + "): " + m_error, code);
    }
    const std::string &error() const { return m_error; }

private:
    void bind(int index, const Json &value)
    {
        switch (value.type()) {
        case Json::value_t::null:
        case Json::value_t::discarded:
            sqlite3_bind_null(m_stmt, index);
            break;
        case Json::value_t::boolean:
            sqlite3_bind_int64(m_stmt, index, value.get<bool>() ? 1 : 0);
            break;
        case Json::value_t::number_integer:
            sqlite3_bind_int64(m_stmt, index, value.get<qint64>());
            break;
        case Json::value_t::number_unsigned:
            sqlite3_bind_int64(m_stmt, index, static_cast<qint64>(value.get<quint64>()));
            break;
        case Json::value_t::number_float:
            sqlite3_bind_double(m_stmt, index, value.get<double>());
            break;
        case Json::value_t::string: {
            const auto &text = value.get_ref<const std::string &>();
            sqlite3_bind_text(m_stmt, index, text.data(), int(text.size()), SQLITE_STATIC);
            break;
        }
        default: {
            // Maps and lists are stored as their JSON text.
            const std::string text = value.dump();
            sqlite3_bind_text(m_stmt, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }

    sqlite3 *m_db;
    std::string m_sql;
    sqlite3_stmt *m_stmt = nullptr;
    std::string m_error;
};

// The store's unique index besides the id that a reply must not repeat, if the table
// has one.
const char *uniqueColumnOf(const std::string &table)
{
    if (table == "users")
        return "username";
    if (table == "accounts")
        return "accountNo";
    if (table == "sales")
        return "invoiceNo";
    if (table == "bonds")
        return "serialNo";
    return nullptr;
}

// The text of a record's id for a message.
std::string idTextOf(const Json &row)
{
    const Json id = row.value("id", Json());
    return id.is_string() ? id.get<std::string>() : id.dump();
}

// The keys that name one row of a downloaded table: its id and its unique columns. A
// reply naming one row twice would have the second silently replace the first (or move
// a line from one document to another), so it fails its table instead.
class RepeatedKeys
{
public:
    void check(const Write &w)
    {
        Seen &seen = seenOf(w.table);
        const auto id = w.row.find("id");
        const std::string idText = idTextOf(w.row);
        if (id != w.row.end() && !id->is_null() && !seen.ids.insert(idText).second)
            throw RecordFormatError("Repeated record " + idText);
        if (!seen.uniqueColumn)
            return;
        const auto key = w.row.find(seen.uniqueColumn);
        if (key != w.row.end() && key->is_string() && !seen.keys.insert(key->get<std::string>()).second)
            throw RecordFormatError("Repeated record " + idText + " (" + seen.uniqueColumn + " "
                                    + key->get<std::string>() + ")");
    }

private:
    struct Seen
    {
        const char *table = nullptr;
        const char *uniqueColumn = nullptr;
        std::unordered_set<std::string> ids;
        std::unordered_set<std::string> keys;
    };

    // Tables are named by the writers' own string constants: found by address first.
    Seen &seenOf(const char *table)
    {
        if (m_last && m_last->table == table)
            return *m_last;
        for (Seen &s : m_seen)
            if (s.table == table || std::strcmp(s.table, table) == 0) {
                m_last = &s;
                return s;
            }
        Seen &s = m_seen.emplace_back();
        s.table = table;
        s.uniqueColumn = uniqueColumnOf(table);
        m_last = &s;
        return s;
    }

    std::deque<Seen> m_seen;
    Seen *m_last = nullptr;
};

// Writes one table's records: each upsert through a statement made once per table and
// column list (every row of a table has the same columns in the same order, so a
// statement is looked for only when the columns differ from the row before).
//
// A table that was empty when the download began (a new installation's, the usual
// case) takes plain INSERTs: the store's own unique indexes then find a record the
// reply names twice, with nothing kept in memory. A table that already held rows (a
// table downloaded again) takes INSERT OR REPLACE, and the repeated keys are found in
// memory. Both store the same rows: a row the INSERT refuses for any other reason is
// written as INSERT OR REPLACE writes it.
class WriteStatements
{
public:
    // `wholeDownload`: the writes are those of one whole reply, whose repeated keys
    // fail it (and whose empty tables take plain INSERTs); otherwise every upsert
    // replaces.
    explicit WriteStatements(bool wholeDownload) : m_wholeDownload(wholeDownload) {}

    void apply(Database &db, const Writes &writes)
    {
        const Table *parent = nullptr;
        for (const Write &w : writes) {
            Table &table = tableOf(db, w.table);
            if (w.deleteBy) {
                if (!alreadyEmpty(table, parent, w)) {
                    auto st = db.prepare(deleteSql(w));
                    st.bind(1, w.key).run();
                }
                continue;
            }
            parent = &table;
            if (m_wholeDownload && !table.fresh)
                m_keys.check(w);
            Upsert &u = upsertOf(db, table, w);
            const int rc = u.statement->run(w.row);
            if (rc != SQLITE_DONE)
                failed(db, table, *u.statement, rc, w);
        }
    }

private:
    struct Upsert
    {
        std::vector<std::string> columns;
        std::unique_ptr<RowStatement> statement;
    };
    struct Table
    {
        const char *name = nullptr;
        bool fresh = false;      // empty when the download began: plain INSERTs
        bool wasEmpty = false;
        std::deque<Upsert> upserts;
        Upsert *last = nullptr;
        std::unordered_set<std::string> deletedKeys; // of alreadyEmpty
    };

    Table &tableOf(Database &db, const char *name)
    {
        if (m_last && m_last->name == name)
            return *m_last;
        for (Table &t : m_tables)
            if (t.name == name || std::strcmp(t.name, name) == 0)
                return *(m_last = &t);
        Table &t = m_tables.emplace_back();
        t.name = name;
        t.wasEmpty = !db.queryOne(std::string("SELECT 1 FROM ") + name + " LIMIT 1").has_value();
        t.fresh = m_wholeDownload && t.wasEmpty;
        return *(m_last = &t);
    }

    // True when the rows to delete cannot exist: their table was empty when this
    // download began and no earlier record of it had this key (a fresh parent's
    // INSERT has just made sure of that).
    bool alreadyEmpty(Table &children, const Table *parent, const Write &w)
    {
        if (!children.wasEmpty || !w.key.is_string())
            return false;
        if (parent && parent->fresh)
            return true;
        return children.deletedKeys.insert(w.key.get<std::string>()).second;
    }

    static bool sameColumns(const std::vector<std::string> &columns, const Json &row)
    {
        if (columns.size() != row.size())
            return false;
        size_t i = 0;
        for (auto it = row.begin(); it != row.end(); ++it, ++i)
            if (it.key() != columns[i])
                return false;
        return true;
    }

    Upsert &upsertOf(Database &db, Table &table, const Write &w)
    {
        if (table.last && sameColumns(table.last->columns, w.row))
            return *table.last;
        for (Upsert &u : table.upserts)
            if (sameColumns(u.columns, w.row))
                return *(table.last = &u);
        Upsert &u = table.upserts.emplace_back();
        std::string sql = std::string(table.fresh ? "INSERT INTO " : "INSERT OR REPLACE INTO ") + table.name + " (";
        std::string marks;
        for (auto it = w.row.begin(); it != w.row.end(); ++it) {
            if (!u.columns.empty()) {
                sql += ", ";
                marks += ", ";
            }
            u.columns.push_back(it.key());
            sql += it.key();
            marks += '?';
        }
        sql += ") VALUES (" + marks + ")";
        u.statement = std::make_unique<RowStatement>(db.handle(), std::move(sql));
        return *(table.last = &u);
    }

    // A row an empty table's INSERT refused: a record the reply names twice fails it, as
    // the in-memory check would (its id first, then its unique column's text); any other
    // refusal (another unique index, a NULL that a column's default replaces) is met as
    // INSERT OR REPLACE meets it.
    void failed(Database &db, Table &table, const RowStatement &st, int code, const Write &w)
    {
        if (!table.fresh || (code & 0xff) != SQLITE_CONSTRAINT)
            st.raise(code);
        auto present = [&](const char *column, const Json &value) {
            return db.queryOne(std::string("SELECT 1 FROM ") + table.name + " WHERE " + column + " = ?",
                               Json::array({value}))
                .has_value();
        };
        const std::string id = idTextOf(w.row);
        const auto idValue = w.row.find("id");
        if (idValue != w.row.end() && !idValue->is_null() && present("id", *idValue))
            throw RecordFormatError("Repeated record " + id);
        if (const char *column = uniqueColumnOf(table.name)) {
            const auto key = w.row.find(column);
            if (key != w.row.end() && key->is_string() && present(column, *key))
                throw RecordFormatError("Repeated record " + id + " (" + column + " " + key->get<std::string>() + ")");
        }
        db.upsert(table.name, w.row);
        m_replaced = true;
    }

    const std::string &deleteSql(const Write &w)
    {
        for (const auto &[table, column, sql] : m_deletes)
            if (table == w.table && column == w.deleteBy)
                return sql;
        m_deletes.emplace_back(w.table, w.deleteBy,
                               std::string("DELETE FROM ") + w.table + " WHERE " + w.deleteBy + " = ?");
        return std::get<2>(m_deletes.back());
    }

public:
    // Whether a row the plain INSERT refused was written as INSERT OR REPLACE writes it
    // (its values, or the rows it replaced, may then differ from the reply's).
    bool replacedAny() const { return m_replaced; }

private:
    bool m_replaced = false;
    const bool m_wholeDownload;
    std::deque<Table> m_tables;
    Table *m_last = nullptr;
    RepeatedKeys m_keys;
    std::deque<std::tuple<const char *, const char *, std::string>> m_deletes;
};

// The page cache of a table being stored, in KiB.
constexpr qint64 kWriteCacheKiB = 131072;

class ArrayError : public RecordFormatError
{
public:
    ArrayError() : RecordFormatError("the reply is not a JSON array of records") {}
};

// Thrown into the parser to stop it once the writing side has given up.
struct Stopped
{
};

// The stages of storing a long table, each on its own thread: one reads the reply's
// records (in batches), one (or more) turn the batches into writes, and the caller's thread
// runs the writes in the order of the reply. Each stage holds only a few batches, so
// memory stays bounded whatever the length of the reply. A failure anywhere stops
// every stage; the caller then rolls the table back.
class Pipeline
{
public:
    static constexpr size_t kBatch = 256;
    static constexpr size_t kMaxRead = 8;   // batches read but not yet converted
    static constexpr qint64 kWindow = 16;   // batches converted ahead of the writes

    explicit Pipeline(int converters) : m_converters(converters) {}

    // ---- the reading thread
    // False once the pipeline stopped.
    bool pushRead(std::vector<std::string> &&batch)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_stopped || m_read.size() < kMaxRead; });
        if (m_stopped)
            return false;
        m_read.emplace_back(m_nextReadSeq++, std::move(batch));
        m_changed.notify_all();
        return true;
    }
    void readFinished()
    {
        std::lock_guard lock(m_mutex);
        m_readDone = true;
        m_changed.notify_all();
    }

    // ---- the converting threads
    // False when everything read was taken (or the pipeline stopped).
    bool popRead(std::vector<std::string> &batch, qint64 &seq)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_stopped || m_readDone || !m_read.empty(); });
        if (m_stopped || m_read.empty())
            return false;
        seq = m_read.front().first;
        batch = std::move(m_read.front().second);
        m_read.pop_front();
        m_changed.notify_all();
        return true;
    }
    // False once the pipeline stopped. Also frees batches already written, so that
    // memory is released off the writing thread.
    bool pushConverted(qint64 seq, std::vector<Converted> &&batch)
    {
        std::deque<std::vector<Converted>> spent;
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_stopped || seq < m_nextWriteSeq + kWindow; });
        spent.swap(m_spent);
        if (m_stopped)
            return false;
        m_converted.emplace(seq, std::move(batch));
        m_changed.notify_all();
        lock.unlock();
        return true; // `spent` is freed here, outside the lock
    }
    void converterFinished()
    {
        std::lock_guard lock(m_mutex);
        ++m_convertersDone;
        m_changed.notify_all();
    }

    // ---- the writing thread
    // Hands back the batch written last and takes the next one in the reply's order.
    // False at the end, or once the pipeline stopped (see error()).
    bool popConverted(std::vector<Converted> &batch)
    {
        std::unique_lock lock(m_mutex);
        if (!batch.empty())
            m_spent.push_back(std::move(batch));
        batch = {};
        m_changed.wait(lock, [&] {
            return m_stopped || m_converted.count(m_nextWriteSeq) > 0 || m_convertersDone == m_converters;
        });
        const auto next = m_converted.find(m_nextWriteSeq);
        if (m_stopped || next == m_converted.end())
            return false;
        batch = std::move(next->second);
        m_converted.erase(next);
        ++m_nextWriteSeq;
        m_changed.notify_all();
        return true;
    }

    // ---- any thread
    void fail(std::exception_ptr error)
    {
        std::lock_guard lock(m_mutex);
        if (!m_error)
            m_error = error;
        m_stopped = true;
        m_changed.notify_all();
    }
    void stop() { fail(nullptr); }
    std::exception_ptr error()
    {
        std::lock_guard lock(m_mutex);
        return m_error;
    }

private:
    const int m_converters;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::pair<qint64, std::vector<std::string>>> m_read;
    std::map<qint64, std::vector<Converted>> m_converted;
    std::deque<std::vector<Converted>> m_spent;
    qint64 m_nextReadSeq = 0;
    qint64 m_nextWriteSeq = 0;
    int m_convertersDone = 0;
    bool m_readDone = false;
    bool m_stopped = false;
    std::exception_ptr m_error;
};

// Cuts the reply, a JSON array of objects, into the texts of its elements without
// reading them: only the array's own syntax, the strings' ends and the nesting are
// followed. Each element's text is then read on a converting thread (a text that is
// not JSON is found there).
class ReplySplitter
{
public:
    explicit ReplySplitter(std::function<void(std::string &&element)> onElement) : m_onElement(std::move(onElement)) {}

    void feed(const char *p, size_t n)
    {
        const char *const end = p + n;
        while (p < end) {
            if (m_state == State::InElement) {
                p = scanElement(p, end);
                continue;
            }
            const char c = *p;
            if (m_atStart) {
                m_atStart = false;
                // An opening byte-order mark is passed over.
                if (static_cast<unsigned char>(c) == 0xEF) {
                    m_bom = 1;
                    ++p;
                    continue;
                }
            }
            if (m_bom > 0 && m_bom < 3) {
                if (static_cast<unsigned char>(c) != (m_bom == 1 ? 0xBB : 0xBF))
                    notJson();
                ++m_bom;
                ++p;
                continue;
            }
            ++p;
            if (c == ' ' || c == '\n' || c == '\r' || c == '\t')
                continue;
            switch (m_state) {
            case State::BeforeArray:
                if (c != '[')
                    startsValue(c) ? throw ArrayError() : notJson();
                m_state = State::FirstElement;
                break;
            case State::FirstElement:
            case State::NextElement:
                if (c == ']' && m_state == State::FirstElement) {
                    m_state = State::AfterArray;
                } else if (c == '{') {
                    m_state = State::InElement;
                    m_element.assign(1, '{');
                    m_depth = 1;
                } else if (startsValue(c)) {
                    throw RecordFormatError("a record of the reply is not a JSON object");
                } else {
                    notJson();
                }
                break;
            case State::AfterElement:
                if (c == ',')
                    m_state = State::NextElement;
                else if (c == ']')
                    m_state = State::AfterArray;
                else
                    notJson();
                break;
            case State::AfterArray:
            case State::InElement:
                notJson();
            }
        }
    }

    // The reply has ended.
    void finish()
    {
        if (m_state != State::AfterArray)
            notJson();
    }

private:
    enum class State { BeforeArray, FirstElement, NextElement, InElement, AfterElement, AfterArray };

    [[noreturn]] static void notJson()
    {
        // Never the parser's message: it would quote the reply, which may hold a password.
        throw RecordFormatError("the reply is not valid JSON");
    }

    static bool startsValue(char c)
    {
        return c == '{' || c == '[' || c == '"' || c == '-' || (c >= '0' && c <= '9') || c == 't' || c == 'f'
               || c == 'n';
    }

    // Copies the element's text up to its end (or the end of the slice).
    const char *scanElement(const char *p, const char *end)
    {
        const char *from = p;
        while (p < end) {
            if (m_escaped) {
                m_escaped = false;
                ++p;
                continue;
            }
            if (m_inString) {
                // To the next quote or backslash.
                while (p < end && *p != '"' && *p != '\\')
                    ++p;
                if (p == end)
                    break;
                if (*p == '\\') {
                    if (++p == end) {
                        m_escaped = true;
                        break;
                    }
                    ++p;
                } else {
                    ++p;
                    m_inString = false;
                }
                continue;
            }
            const char c = *p++;
            if (c == '"') {
                m_inString = true;
            } else if (c == '{' || c == '[') {
                // Inside the reply's own array and the element's open containers.
                if (BoundedJson::tooDeep(1 + m_depth))
                    throw RecordFormatError("the reply nests deeper than " + std::to_string(BoundedJson::kMaxDepth)
                                            + " levels");
                ++m_depth;
            } else if (c == '}' || c == ']') {
                if (--m_depth == 0) {
                    m_element.append(from, p);
                    m_state = State::AfterElement;
                    m_onElement(std::move(m_element));
                    m_element = std::string();
                    return p;
                }
            }
        }
        m_element.append(from, p);
        return p;
    }

    std::function<void(std::string &&)> m_onElement;
    State m_state = State::BeforeArray;
    bool m_atStart = true;
    int m_bom = 0;
    std::string m_element;
    int m_depth = 0; // of the element being read, its own object counted
    bool m_inString = false;
    bool m_escaped = false; // a backslash in a string ended the slice before
};

// Reads the reply in `path` and hands its elements' texts on in batches.
void readFile(const QString &path, Pipeline &pipeline)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> in(std::fopen(QFile::encodeName(path).constData(), "rb"),
                                                        &std::fclose);
    if (!in)
        throw RecordFormatError("the downloaded table cannot be read back");
    std::vector<std::string> batch;
    batch.reserve(Pipeline::kBatch);
    ReplySplitter splitter([&](std::string &&element) {
        batch.push_back(std::move(element));
        if (batch.size() >= Pipeline::kBatch) {
            if (!pipeline.pushRead(std::move(batch)))
                throw Stopped();
            batch = {};
            batch.reserve(Pipeline::kBatch);
        }
    });
    std::vector<char> buffer(size_t(1) << 20);
    for (;;) {
        const size_t n = std::fread(buffer.data(), 1, buffer.size(), in.get());
        if (n == 0)
            break;
        splitter.feed(buffer.data(), n);
    }
    if (std::ferror(in.get()))
        throw RecordFormatError("the downloaded table cannot be read back");
    splitter.finish();
    if (!batch.empty() && !pipeline.pushRead(std::move(batch)))
        throw Stopped();
}

// An element's text read as JSON, as the rest of the reply was checked: its nesting
// within the reply's limit.
Json parseElement(const std::string &text)
{
    std::optional<Json> element = CanonicalJson::parse(text, BoundedJson::kMaxDepth - 1);
    if (!element)
        throw RecordFormatError("the reply is not valid JSON");
    return std::move(*element);
}

// Turns one element's text into what the consuming side takes of it.
using ElementConverter = std::function<Converted(const std::string &text)>;

std::vector<Converted> convertBatch(const QString &tableName, const std::vector<std::string> &read,
                                    const ElementConverter &convertOne)
{
    std::vector<Converted> converted(read.size());
    auto one = [&](size_t i) { converted[i] = convertOne(read[i]); };
    // A user's password is hashed here, a long computation: users are converted side
    // by side, the first failure in the reply's order reported.
    if (tableName == u"users" && read.size() > 1) {
        const size_t threads = std::min<size_t>(read.size(), std::max(2u, std::thread::hardware_concurrency()));
        std::atomic<size_t> next{0};
        std::vector<std::exception_ptr> errors(read.size());
        std::vector<std::thread> workers;
        for (size_t t = 0; t < threads; ++t)
            workers.emplace_back([&] {
                for (size_t i = next++; i < read.size(); i = next++) {
                    try {
                        one(i);
                    } catch (...) {
                        errors[i] = std::current_exception();
                    }
                }
            });
        for (std::thread &w : workers)
            w.join();
        for (const std::exception_ptr &error : errors)
            if (error)
                std::rethrow_exception(error);
        return converted;
    }
    for (size_t i = 0; i < read.size(); ++i)
        one(i);
    return converted;
}

void convert(const QString &tableName, Pipeline &pipeline, const ElementConverter &convertOne)
{
    std::vector<std::string> read;
    qint64 seq = 0;
    while (pipeline.popRead(read, seq)) {
        std::vector<Converted> converted = convertBatch(tableName, read, convertOne);
        read = {};
        if (!pipeline.pushConverted(seq, std::move(converted)))
            return;
    }
}

// The threads of one pipeline over a downloaded reply: one reads it, `converters` turn
// its elements into writes; the owner takes the batches in the reply's order through
// pipeline().popConverted(). Destroyed, it stops the threads and waits for them.
class PipelineRun
{
public:
    PipelineRun(const QString &tableName, const QString &path, int converters, ElementConverter convertOne)
        : m_pipeline(converters), m_convertOne(std::move(convertOne))
    {
        m_threads.emplace_back([this, path] {
            try {
                readFile(path, m_pipeline);
            } catch (const Stopped &) {
            } catch (...) {
                m_pipeline.fail(std::current_exception());
            }
            m_pipeline.readFinished();
        });
        for (int i = 0; i < converters; ++i) {
            m_threads.emplace_back([this, tableName] {
                try {
                    convert(tableName, m_pipeline, m_convertOne);
                } catch (...) {
                    m_pipeline.fail(std::current_exception());
                }
                m_pipeline.converterFinished();
            });
        }
    }
    ~PipelineRun()
    {
        m_pipeline.stop();
        join();
    }
    PipelineRun(const PipelineRun &) = delete;
    PipelineRun &operator=(const PipelineRun &) = delete;

    Pipeline &pipeline() { return m_pipeline; }
    void join()
    {
        for (std::thread &t : m_threads)
            if (t.joinable())
                t.join();
    }

private:
    Pipeline m_pipeline;
    ElementConverter m_convertOne;
    std::vector<std::thread> m_threads;
};

// What an element becomes when it is one row of the table itself and no other, or is
// left out. Throws for any other element: its rows are then written by the store from
// the reply.
Converted asideWrites(const QString &tableName, const std::string &text)
{
    Converted c = convertedOf(tableName, parseElement(text));
    if (c.leftOut.empty()
        && (c.writes.size() != 1 || c.writes.front().deleteBy || tableName != QLatin1String(c.writes.front().table)))
        throw RecordFormatError("not a record of the table alone");
    return c;
}

} // namespace

// ---------------------------------------------------------------- table aside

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

std::shared_ptr<TableAside> TableAside::start(Database &store, const QString &tableName, const QString &replyPath,
                                              const QString &folder)
{
    // Only the vouchers: a voucher is one row, written aside while the sales are stored.
    // A record that carries lines (a sale, a purchase, an item) writes tables of its
    // own kind, and the sales, stored first, are the longest table.
    if (tableName != u"bonds")
        return nullptr;
    // The table with its indexes as the store defines them.
    std::vector<std::string> tableSql;
    for (const Json &part : store.query("SELECT sql FROM sqlite_master WHERE tbl_name = ? AND type IN ('table', "
                                        "'index') AND sql IS NOT NULL ORDER BY type = 'index', rowid",
                                        Json::array({tableName.toStdString()})))
        if (part["sql"].is_string())
            tableSql.push_back(part["sql"].get<std::string>());
    if (tableSql.empty())
        return nullptr;
    return std::shared_ptr<TableAside>(new TableAside(tableName, std::move(tableSql), replyPath, folder));
}

void TableAside::build(const QString &replyPath)
{
    std::unique_ptr<Database> scratch;
    qint64 rows = 0;
    LeftOut leftOut;
    bool rowsOk = false;
    std::string error;
    try {
        scratch = Database::open(m_scratch.fileName());
        // A scratch file: nothing in it needs to survive a crash.
        scratch->exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-65536;");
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
                        [this](const std::string &text) { return asideWrites(m_tableName, text); });
        WriteStatements statements(true);
        scratch->transaction([&] {
            std::vector<Converted> batch;
            while (!m_state->stop && run.pipeline().popConverted(batch)) {
                for (const Converted &c : batch) {
                    if (!c.leftOut.empty()) {
                        leftOut.note(c.leftOut);
                        continue;
                    }
                    statements.apply(*scratch, c.writes);
                    ++rows;
                }
            }
            if (m_state->stop)
                throw RecordFormatError("stopped");
            if (std::exception_ptr failure = run.pipeline().error())
                std::rethrow_exception(failure);
        });
        run.join();
        // The rows are taken only as the store would have written them: each by a plain
        // INSERT, numbered 1 to `rows` in the reply's order, with every index made.
        for (const std::string &sql : afterRows)
            scratch->exec(sql);
        const std::string table = m_tableName.toStdString();
        const auto shape = scratch->queryOne("SELECT count(*) AS n, max(rowid) AS last FROM " + table);
        rowsOk = !statements.replacedAny() && shape && (*shape)["n"] == rows && (rows == 0 || (*shape)["last"] == rows);
    } catch (const std::exception &e) {
        error = e.what();
    }
    scratch.reset();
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

namespace {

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

// Copies the rows written aside into the store's table, empty now, in one transaction
// that first runs `beforeRows`: SQLite copies a table into an empty one of the same
// definition record by record, its indexes with it, without decoding a row. Gives the
// number of rows; throws (nothing copied) unless the table then holds exactly the rows
// written aside.
int copyRowsAside(Database &db, const std::string &table, TableAside &aside, const std::function<void()> &beforeRows)
{
    const std::optional<qint64> rows = aside.wait();
    const AttachedAside attached(db, aside);
    db.transaction([&] {
        beforeRows();
        if (db.scalar("SELECT EXISTS (SELECT 1 FROM main." + table + ")") != 0)
            throw RecordFormatError("the table is not empty");
        const int copied = db.execute("INSERT INTO main." + table + " SELECT * FROM aside." + table);
        if (!rows || copied != *rows)
            throw RecordFormatError("the rows written aside are not all there");
    });
    return int(*rows);
}

// The tables a download of `table` writes: its own and its documents' lines.
std::vector<std::string> writtenTables(const std::string &table)
{
    if (table == "items")
        return {table, "item_units"};
    if (table == "sales")
        return {table, "sales_items"};
    if (table == "purchases")
        return {table, "purchases_items"};
    return {table};
}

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

void LeftOut::note(const std::string &reason)
{
    if (reasons.size() < kReasonsKept)
        reasons.push_back(reason);
    ++count;
}

int storeFile(Database &db, const QString &tableName, const QString &path, TableAside *aside, LeftOut *leftOut)
{
    if (!isDownloadable(tableName))
        throw RecordFormatError("not a downloadable table: " + tableName.toStdString());
    const std::string table = tableName.toStdString();
    // Rows written aside are taken only into a table that is empty now.
    if (aside && db.scalar("SELECT NOT EXISTS (SELECT 1 FROM " + table + ")") != 1)
        aside = nullptr;
    // A long table's indexes stay in memory while it is written: without it SQLite
    // spills and re-reads the same pages for every row.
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
            stored = copyRowsAside(db, table, *aside, [&] { derived.emplace(db, table); });
            left = aside->leftOut();
            rowsCopied = true;
        } catch (const std::exception &e) {
            // Nothing of the copy is kept: the rows are written from the reply instead.
            qWarning("The %s written aside cannot be copied in: %s", table.c_str(), e.what());
            derived.reset();
        }
    }
    if (!rowsCopied) {
        // Three converting threads (the readers' fresh ids come from a generator per
        // thread); the writes still run in the reply's order.
        PipelineRun run(tableName, path, 3, [&tableName](const std::string &text) {
            return convertedOf(tableName, parseElement(text));
        });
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
                    statements.apply(db, c.writes);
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
    derived->finish();
    for (const std::string &reason : left.reasons)
        qWarning("A downloaded record of %s is left out: %s", table.c_str(), reason.c_str());
    if (left.count > int(left.reasons.size()))
        qWarning("%d more downloaded records of %s are left out", left.count - int(left.reasons.size()), table.c_str());
    if (leftOut)
        *leftOut = std::move(left);
    return stored;
}

} // namespace TableDownload
