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
#include "services/sync/bounded_json.h"
#include "utils/password_hash.h"

#include <cmath>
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

Writes readerWrites(const QString &tableName, const Json &element);

// The writes that store one element. Reads nothing from the store, so it may run on
// another thread than the writes. Throws RecordFormatError for an element its reader
// refuses or whose numbers are not all finite.
Writes writesOf(const QString &tableName, const Json &element)
{
    Writes writes = readerWrites(tableName, element);
    requireFiniteNumbers(writes);
    return writes;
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

// The statements of one table's writes, made once: every row of a table has the
// same columns in the same order, so the text of its statement is built only when the
// columns differ from the row before.
class WriteStatements
{
public:
    void apply(Database &db, const Writes &writes)
    {
        for (const Write &w : writes) {
            if (w.deleteBy) {
                if (!alreadyEmpty(db, w)) {
                    auto st = db.prepare(deleteSql(w));
                    st.bind(1, w.key).run();
                }
            } else {
                // Held for the whole table: the row's statement is found without
                // hashing its text again.
                Statement &st = upsertOf(db, w);
                int i = 1;
                for (auto it = w.row.begin(); it != w.row.end(); ++it)
                    st.bind(i++, it.value());
                st.run();
            }
        }
    }

private:
    // True when the rows to delete cannot exist: their table was empty when this
    // download began and no earlier record of it had this key.
    bool alreadyEmpty(Database &db, const Write &w)
    {
        auto found = m_emptyChildren.find(w.table);
        if (found == m_emptyChildren.end()) {
            const bool empty =
                !db.queryOne(std::string("SELECT 1 FROM ") + w.table + " LIMIT 1").has_value();
            found = m_emptyChildren.emplace(w.table, empty).first;
        }
        if (!found->second || !w.key.is_string())
            return false;
        return m_seenKeys[w.table].insert(w.key.get<std::string>()).second;
    }

    struct Upsert
    {
        const char *table;
        std::vector<std::string> columns;
        std::string sql;
        std::optional<Statement> statement;
    };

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

    Statement &upsertOf(Database &db, const Write &w)
    {
        if (m_last && m_last->table == w.table && sameColumns(m_last->columns, w.row))
            return *m_last->statement;
        for (Upsert &u : m_upserts) {
            if (u.table == w.table && sameColumns(u.columns, w.row)) {
                m_last = &u;
                return *u.statement;
            }
        }
        Upsert &u = newUpsert(w);
        u.statement.emplace(db.prepare(u.sql));
        m_last = &u;
        return *u.statement;
    }

    Upsert &newUpsert(const Write &w)
    {
        Upsert u{w.table, {}, std::string("INSERT OR REPLACE INTO ") + w.table + " (", std::nullopt};
        std::string marks;
        for (auto it = w.row.begin(); it != w.row.end(); ++it) {
            if (!u.columns.empty()) {
                u.sql += ", ";
                marks += ", ";
            }
            u.columns.push_back(it.key());
            u.sql += it.key();
            marks += '?';
        }
        u.sql += ") VALUES (" + marks + ")";
        m_upserts.push_back(std::move(u));
        return m_upserts.back();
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

    std::map<std::string, bool> m_emptyChildren;
    std::map<std::string, std::unordered_set<std::string>> m_seenKeys;
    std::deque<Upsert> m_upserts; // before m_last, whose statement it holds
    Upsert *m_last = nullptr;     // the statement of the row before
    std::deque<std::tuple<const char *, const char *, std::string>> m_deletes;
};

void applyWrites(Database &db, const Writes &writes)
{
    WriteStatements().apply(db, writes);
}

// The keys that name one row of a downloaded table: its id and its unique columns. A
// reply naming one row twice would have the second silently replace the first (or move
// a line from one document to another), so it fails its table instead.
class RepeatedKeys
{
public:
    void check(const Writes &writes)
    {
        for (const Write &w : writes) {
            if (w.deleteBy)
                continue;
            Seen &seen = seenOf(w.table);
            const Json id = w.row.value("id", Json());
            const std::string idText = id.is_string() ? id.get<std::string>() : id.dump();
            if (!id.is_null() && !seen.ids.insert(idText).second)
                throw RecordFormatError("Repeated record " + idText);
            if (!seen.uniqueColumn)
                continue;
            const auto key = w.row.find(seen.uniqueColumn);
            if (key != w.row.end() && key->is_string() && !seen.keys.insert(key->get<std::string>()).second)
                throw RecordFormatError("Repeated record " + idText + " (" + seen.uniqueColumn + " "
                                        + key->get<std::string>() + ")");
        }
    }

private:
    struct Seen
    {
        const char *table = nullptr;
        const char *uniqueColumn = nullptr;
        std::unordered_set<std::string> ids;
        std::unordered_set<std::string> keys;
    };

    // The store's unique index besides the id, if the table has one.
    static const char *uniqueColumn(const std::string &table)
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
        s.uniqueColumn = uniqueColumn(table);
        m_last = &s;
        return s;
    }

    std::deque<Seen> m_seen;
    Seen *m_last = nullptr;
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
    bool pushRead(std::vector<Json> &&batch)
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
    bool popRead(std::vector<Json> &batch, qint64 &seq)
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
    bool pushConverted(qint64 seq, std::vector<Writes> &&batch)
    {
        std::deque<std::vector<Writes>> spent;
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
    bool popConverted(std::vector<Writes> &batch)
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
    std::deque<std::pair<qint64, std::vector<Json>>> m_read;
    std::map<qint64, std::vector<Writes>> m_converted;
    std::deque<std::vector<Writes>> m_spent;
    qint64 m_nextReadSeq = 0;
    qint64 m_nextWriteSeq = 0;
    int m_convertersDone = 0;
    bool m_readDone = false;
    bool m_stopped = false;
    std::exception_ptr m_error;
};

// Reads the JSON array in `path` element by element, in batches; each element is
// handed on as soon as it is complete.
void readFile(const QString &path, Pipeline &pipeline)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    if (!in)
        throw RecordFormatError("the downloaded table cannot be read back");
    bool sawArray = false;
    std::vector<Json> batch;
    batch.reserve(Pipeline::kBatch);
    Json::parser_callback_t callback = [&](int depth, Json::parse_event_t event, Json &parsed) {
        if ((event == Json::parse_event_t::array_start || event == Json::parse_event_t::object_start)
            && BoundedJson::tooDeep(depth))
            throw RecordFormatError("the reply nests deeper than " + std::to_string(BoundedJson::kMaxDepth)
                                    + " levels");
        if (depth == 0) {
            if (event == Json::parse_event_t::array_start)
                sawArray = true;
            else if (event != Json::parse_event_t::array_end)
                throw ArrayError();
            return true;
        }
        if (depth == 1) {
            if (event == Json::parse_event_t::object_end) {
                batch.push_back(std::move(parsed));
                if (batch.size() >= Pipeline::kBatch) {
                    if (!pipeline.pushRead(std::move(batch)))
                        throw Stopped();
                    batch = {};
                    batch.reserve(Pipeline::kBatch);
                }
                return false;
            }
            if (event == Json::parse_event_t::value || event == Json::parse_event_t::array_end)
                throw RecordFormatError("a record of the reply is not a JSON object");
        }
        return true;
    };
    try {
        [[maybe_unused]] const Json emptied = Json::parse(in, callback, true);
    } catch (const Json::parse_error &) {
        // The parser's message quotes the reply's text, which may hold a password.
        throw RecordFormatError("the reply is not valid JSON");
    }
    if (!sawArray)
        throw ArrayError();
    if (!batch.empty() && !pipeline.pushRead(std::move(batch)))
        throw Stopped();
}

void convert(const QString &tableName, Pipeline &pipeline)
{
    std::vector<Json> read;
    qint64 seq = 0;
    while (pipeline.popRead(read, seq)) {
        std::vector<Writes> converted;
        converted.reserve(read.size());
        for (const Json &element : read)
            converted.push_back(writesOf(tableName, element));
        read = {};
        if (!pipeline.pushConverted(seq, std::move(converted)))
            return;
    }
}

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

void storeElement(Database &db, const QString &tableName, const Json &element)
{
    applyWrites(db, writesOf(tableName, element));
}

int storeFile(Database &db, const QString &tableName, const QString &path)
{
    if (!isDownloadable(tableName))
        throw RecordFormatError("not a downloadable table: " + tableName.toStdString());
    // Two converting threads (the readers' fresh ids come from a generator per thread);
    // the writes still run in the reply's order.
    const int converters = 2;
    Pipeline pipeline(converters);
    std::vector<std::thread> threads;
    threads.emplace_back([&] {
        try {
            readFile(path, pipeline);
        } catch (const Stopped &) {
        } catch (...) {
            pipeline.fail(std::current_exception());
        }
        pipeline.readFinished();
    });
    for (int i = 0; i < converters; ++i) {
        threads.emplace_back([&] {
            try {
                convert(tableName, pipeline);
            } catch (...) {
                pipeline.fail(std::current_exception());
            }
            pipeline.converterFinished();
        });
    }
    auto joinAll = [&] {
        for (std::thread &t : threads)
            t.join();
    };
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
    try {
        db.transaction([&] {
            WriteStatements statements;
            RepeatedKeys keys;
            std::vector<Writes> batch;
            while (pipeline.popConverted(batch)) {
                for (const Writes &writes : batch) {
                    keys.check(writes);
                    statements.apply(db, writes);
                }
                stored += int(batch.size());
            }
            // A refused element or a broken reply: nothing of the table is kept.
            if (std::exception_ptr error = pipeline.error())
                std::rethrow_exception(error);
        });
    } catch (...) {
        pipeline.stop();
        joinAll();
        throw;
    }
    joinAll();
    return stored;
}

} // namespace TableDownload
