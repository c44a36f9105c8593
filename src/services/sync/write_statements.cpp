#include "services/sync/write_statements.h"

#include "models/fields.h"
#include "services/database.h"

#include <cstring>
#include <deque>
#include <optional>
#include <tuple>
#include <unordered_set>
#include <vector>

namespace TableDownload {

namespace {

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

} // namespace

// The keys that name one row of a downloaded table: its id and its unique columns. A
// reply naming one row twice would have the second silently replace the first (or move
// a line from one document to another), so it fails its table instead.
class WriteStatements::RepeatedKeys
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

class WriteStatements::Tables
{
public:
    explicit Tables(bool wholeDownload) : m_wholeDownload(wholeDownload) {}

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
            try {
                u.statement->bindValues(w.row).run();
            } catch (const DatabaseError &e) {
                failed(db, table, e, w);
            }
        }
    }

private:
    struct Upsert
    {
        std::vector<std::string> columns;
        // Held from row to row, as the store's own wrapper hands it out: a failure of
        // the download's transaction stops it too.
        std::optional<Statement> statement;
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
        u.statement.emplace(db.prepare(sql));
        return *(table.last = &u);
    }

    // A row an empty table's INSERT refused: a record the reply names twice fails it, as
    // the in-memory check would (its id first, then its unique column's text); any other
    // refusal (another unique index, a NULL that a column's default replaces) is met as
    // INSERT OR REPLACE meets it.
    void failed(Database &db, Table &table, const DatabaseError &error, const Write &w)
    {
        if (!table.fresh || !error.isConstraint())
            throw error;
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
    bool replacedAny() const { return m_replaced; }

private:
    bool m_replaced = false;
    const bool m_wholeDownload;
    std::deque<Table> m_tables;
    Table *m_last = nullptr;
    RepeatedKeys m_keys;
    std::deque<std::tuple<const char *, const char *, std::string>> m_deletes;
};

WriteStatements::WriteStatements(bool wholeDownload) : m_tables(std::make_unique<Tables>(wholeDownload)) {}

WriteStatements::~WriteStatements() = default;

void WriteStatements::apply(Database &db, const Writes &writes)
{
    m_tables->apply(db, writes);
}

bool WriteStatements::replacedAny() const
{
    return m_tables->replacedAny();
}

} // namespace TableDownload
