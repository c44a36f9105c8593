/*
 * Runs the SQL that puts converted records into the store, one record per call, whether it comes
 * as JSON rows or as cells read straight from the reply. Each row goes first to its table's entry,
 * which notes at the first write whether the table was empty; that decides between plain INSERT
 * and INSERT OR REPLACE, who looks for repeated keys, and whether deletes can be skipped.
 * Statements are prepared once and kept in that entry for the rows that follow. Both forms of
 * record share the same entries and seen keys, so one object has to serve a whole reply, its
 * records applied in order.
 */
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

// The text of a record's id for a message.
std::string idTextOf(const Json &row)
{
    // A missing id reads as null and gives the text "null"; the number 7 and the string "7" both
    // give 7, so the in-memory check takes them for the same record.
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
    // Reduces a JSON row to its table, id text and unique text for the shared check below. A
    // unique column that is missing or holds something other than a string is passed as nullptr
    // and not compared.
    void check(const Write &w)
    {
        const auto id = w.row.find("id");
        const char *uniqueColumn = seenOf(w.table).uniqueColumn;
        const auto key = uniqueColumn ? w.row.find(uniqueColumn) : w.row.end();
        check(w.table, id != w.row.end() && !id->is_null(), idTextOf(w.row),
              key != w.row.end() && key->is_string() ? &key->get_ref<const std::string &>() : nullptr);
    }
    // The same for direct cells, where the id is cell 0 and a negative uniqueColumn means the
    // table has none. Both overloads end in the same sets, so a record read directly still
    // collides with one that came as JSON.
    void check(const DirectRows &rows, const DirectRows::Write &w)
    {
        const DirectRows::Cell *cells = rows.cellsOf(w);
        const int unique = w.table->uniqueColumn;
        const bool keyed = unique >= 0 && cells[unique].kind == DirectRows::Cell::Kind::Text;
        const std::string key = keyed ? std::string(rows.text(cells[unique])) : std::string();
        check(w.table->name, cells[0].kind != DirectRows::Cell::Kind::Null, std::string(rows.idOf(w)),
              keyed ? &key : nullptr);
    }

private:
    // `key`: the text of the row's unique column, if it holds one.
    void check(const char *table, bool hasId, const std::string &idText, const std::string *key)
    {
        // The id is tested before the unique key, so a row repeating both is reported by its id
        // alone. A row without an id skips the first test but can still be refused for its key.
        Seen &seen = seenOf(table);
        if (hasId && !seen.ids.insert(idText).second)
            throw RecordFormatError("Repeated record " + idText);
        if (seen.uniqueColumn && key && !seen.keys.insert(*key).second)
            throw RecordFormatError("Repeated record " + idText + " (" + seen.uniqueColumn + " " + *key + ")");
    }

    // What one table has shown so far in this reply; the sets grow with every checked row.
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
        // uniqueColumnOf is asked once per table, here, and its answer kept with the sets.
        Seen &s = m_seen.emplace_back();
        s.table = table;
        s.uniqueColumn = uniqueColumnOf(table);
        m_last = &s;
        return s;
    }

    // A deque, because m_last and the references handed out must stay valid when another table is
    // appended; a vector would move its elements.
    std::deque<Seen> m_seen;
    Seen *m_last = nullptr;
};

// Holds the state that lasts from record to record: the tables met, their statements, the seen
// keys and the delete statements.
class WriteStatements::Tables
{
public:
    explicit Tables(bool wholeDownload) : m_wholeDownload(wholeDownload) {}

    void apply(Database &db, const Writes &writes)
    {
        // The table of the latest upsert of this record, reset for each record. A delete that
        // comes after it is taken to clear that row's children, which is what alreadyEmpty relies
        // on.
        const Table *parent = nullptr;
        for (const Write &w : writes) {
            Table &table = tableOf(db, w.table);
            if (w.deleteBy) {
                // A key that is not text cannot be looked up in alreadyEmpty, so its DELETE always
                // runs.
                if (!w.key.is_string() || !alreadyEmpty(table, parent, w.key.get_ref<const std::string &>())) {
                    auto st = db.prepare(deleteSql(w.table, w.deleteBy));
                    st.bind(1, w.key).run();
                }
                continue;
            }
            parent = &table;
            // A fresh table needs no check in memory: its INSERT fails on a repeated key and
            // failed() sorts out why. INSERT OR REPLACE would silently accept the repeat, so there
            // the keys are checked before the row is written.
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

    // Follows the same steps as the JSON form; a delete carries its key in cell 0, and an upsert
    // has one cell per column of its table.
    void apply(Database &db, const DirectRows &rows)
    {
        const Table *parent = nullptr;
        for (const DirectRows::Write &w : rows.writes()) {
            Table &table = tableOf(db, w.table->name);
            const DirectRows::Cell *cells = rows.cellsOf(w);
            if (w.deleteBy) {
                const bool keyText = cells[0].kind == DirectRows::Cell::Kind::Text;
                if (!keyText || !alreadyEmpty(table, parent, rows.text(cells[0]))) {
                    auto st = db.prepare(deleteSql(w.table->name, w.deleteBy));
                    bindCell(st, 1, rows, cells[0]);
                    st.run();
                }
                continue;
            }
            parent = &table;
            if (m_wholeDownload && !table.fresh)
                m_keys.check(rows, w);
            Statement &st = directOf(db, table, *w.table);
            try {
                // Cells are in the order of the table's columns and SQLite numbers parameters from
                // 1, so cell 0 goes to parameter 1.
                for (size_t i = 0; i < w.table->columns.size(); ++i)
                    bindCell(st, int(i) + 1, rows, cells[i]);
                st.run();
            } catch (const DatabaseError &e) {
                // The JSON row is built only on this path, since failed() looks values up by
                // column name.
                failed(db, table, e, Write::upsert(w.table->name, rows.rowOf(w)));
            }
        }
    }

private:
    // Text is bound without a copy, so `rows` must stay alive and unchanged until the statement
    // has run.
    static void bindCell(Statement &st, int index, const DirectRows &rows, const DirectRows::Cell &c)
    {
        switch (c.kind) {
        case DirectRows::Cell::Kind::Null:
            st.bindNull(index);
            break;
        case DirectRows::Cell::Kind::Integer:
            st.bind(index, c.integer);
            break;
        case DirectRows::Cell::Kind::Real:
            st.bind(index, c.real);
            break;
        case DirectRows::Cell::Kind::Text:
            st.bindUncopied(index, rows.text(c));
            break;
        }
    }

    // One prepared statement for one exact list of columns.
    struct Upsert
    {
        std::vector<std::string> columns;
        // Held from row to row, as the store's own wrapper hands it out: a failure of
        // the download's transaction stops it too.
        std::optional<Statement> statement;
    };
    // A table's entry, made at its first write. `wasEmpty` is the plain fact; `fresh` also needs a
    // whole download, so outside one a table can have been empty and still take INSERT OR REPLACE.
    struct Table
    {
        const char *name = nullptr;
        bool fresh = false;      // empty when the download began: plain INSERTs
        bool wasEmpty = false;
        std::deque<Upsert> upserts;
        Upsert *last = nullptr;
        // The statement of the rows read straight from the reply (their columns are fixed).
        const DirectTable *direct = nullptr;
        std::optional<Statement> directStatement;
        std::unordered_set<std::string> deletedKeys; // of alreadyEmpty
    };

    // Must be called before the table's first row is written, as it asks the store then and never
    // again: rows added by this download do not change the answer.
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
    bool alreadyEmpty(Table &children, const Table *parent, std::string_view key)
    {
        if (!children.wasEmpty)
            return false;
        if (parent && parent->fresh)
            return true;
        // Without a fresh parent the keys are remembered: the first delete for key "A" finds
        // nothing to remove and is skipped, while a second one returns false and runs, since lines
        // may have been written under "A" in between.
        return children.deletedKeys.insert(std::string(key)).second;
    }

    // Kept by the address of the DirectTable: the same one reuses its statement, another one for
    // the same table replaces it.
    Statement &directOf(Database &db, Table &table, const DirectTable &direct)
    {
        if (table.direct == &direct)
            return *table.directStatement;
        std::string sql = std::string(table.fresh ? "INSERT INTO " : "INSERT OR REPLACE INTO ") + table.name + " (";
        std::string marks;
        for (const char *column : direct.columns) {
            if (!marks.empty()) {
                sql += ", ";
                marks += ", ";
            }
            sql += column;
            marks += '?';
        }
        sql += ") VALUES (" + marks + ")";
        table.directStatement.reset();
        table.directStatement.emplace(db.prepare(sql));
        table.direct = &direct;
        return *table.directStatement;
    }

    // Order counts as well as names, because values are bound by position: a statement for (id,
    // name) would put the values of (name, id) in the wrong columns.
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
        // Rows that alternate between a few column lists find their earlier statement here instead
        // of preparing it again.
        for (Upsert &u : table.upserts)
            if (sameColumns(u.columns, w.row))
                return *(table.last = &u);
        Upsert &u = table.upserts.emplace_back();
        std::string sql = std::string(table.fresh ? "INSERT INTO " : "INSERT OR REPLACE INTO ") + table.name + " (";
        std::string marks;
        // Builds the column list and its marks together: a row with the keys id and name gives
        // "(id, name) VALUES (?, ?)".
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
        // Only a constraint refused by a plain INSERT is looked into. INSERT OR REPLACE has
        // already replaced what it could, and other errors, such as a failed write, must end the
        // download.
        if (!table.fresh || !error.isConstraint())
            throw error;
        // The refused row itself is not in the table, so a match found here is a row that was
        // written earlier.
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
        // Neither key is repeated, so the row is written after all, and the flag records that the
        // table may no longer match the reply value for value.
        db.upsert(table.name, w.row);
        m_replaced = true;
    }

    // Keeps one DELETE text per table and column; the deque keeps the returned reference valid as
    // more are added.
    const std::string &deleteSql(const char *table, const char *column)
    {
        for (const auto &[t, c, sql] : m_deletes)
            if (std::strcmp(t, table) == 0 && std::strcmp(c, column) == 0)
                return sql;
        m_deletes.emplace_back(table, column, std::string("DELETE FROM ") + table + " WHERE " + column + " = ?");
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

// Defined here, where Tables is complete, as unique_ptr needs in order to destroy it.
WriteStatements::~WriteStatements() = default;

void WriteStatements::apply(Database &db, const Writes &writes)
{
    m_tables->apply(db, writes);
}

void WriteStatements::apply(Database &db, const DirectRows &rows)
{
    m_tables->apply(db, rows);
}

bool WriteStatements::replacedAny() const
{
    return m_tables->replacedAny();
}

} // namespace TableDownload
