/*
 * Writes the SQL that keeps copies of the rows a replacing write deletes, and installs it in the
 * store. The constructor reads the table's columns and unique keys from the schema definitions,
 * and the conditions, column lists and triggers are all built from those two lists. stored()
 * compares that SQL with what SQLite holds, and ensure() rebuilds the whole set on any difference,
 * so a changed column or key reaches an existing file by itself.
 */
#include "services/models/replaced_rows.h"

#include "services/database.h"
#include "services/models/table_definitions.h"

#include <algorithm>

namespace {
std::string joined(const std::vector<std::string> &parts, const std::string &separator)
{
    std::string out;
    for (const std::string &p : parts)
        out += (out.empty() ? "" : separator) + p;
    return out;
}

// The names an UPDATE may change a row's rowid by (each names the rowid while no column
// takes it).
const char *const kRowidNames = "rowid, _rowid_, oid";

// The table must be one of the declared ones: for another name the list is empty and the SQL built
// from it would not parse.
std::vector<std::string> declaredColumns(const std::string &table)
{
    std::vector<std::string> out;
    for (const DatabaseTable &t : TableDefinitions::getAllTables())
        if (t.tableName == table)
            for (const DatabaseColumn &c : t.columns)
                out.push_back(c.name);
    return out;
}
} // namespace

// Members are initialized in the order the class declares them, so m_table must stay first:
// `table` has been moved from, and the others read m_table.
ReplacedRows::ReplacedRows(std::string table)
    : m_table(std::move(table)), m_copies(m_table + "_replaced"), m_columns(declaredColumns(m_table)),
      m_keys(keysOf(m_table))
{
}

// Each inner list is one key, whose columns must all match for a conflict. "financial_periods"
// gives {id} and {startDate, endDate}. A partial unique index is left out, since equal columns
// alone do not conflict there.
std::vector<std::vector<std::string>> ReplacedRows::keysOf(const std::string &table)
{
    std::vector<std::vector<std::string>> keys;
    for (const DatabaseTable &t : TableDefinitions::getAllTables()) {
        if (t.tableName != table)
            continue;
        std::vector<std::string> primary;
        for (const DatabaseColumn &c : t.columns)
            if (c.primaryKey)
                primary.push_back(c.name);
        if (!primary.empty())
            keys.push_back(primary);
        for (const DatabaseIndex &i : t.indexes)
            if (i.unique && i.where.empty())
                keys.push_back(i.columns);
    }
    return keys;
}

std::vector<std::string> ReplacedRows::keyColumns() const
{
    std::vector<std::string> out;
    for (const auto &key : m_keys)
        for (const std::string &column : key)
            if (std::find(out.begin(), out.end(), column) == out.end())
                out.push_back(column);
    return out;
}

// For "bonds" and "new" this gives rowid = new.rowid OR id = new.id OR serialNo = new.serialNo. A
// key of several columns is joined by AND in parentheses. The plain "=" is never true for NULL,
// just as SQLite lets a unique index hold several NULLs.
std::string ReplacedRows::conflicts(const std::string &row) const
{
    std::string out = "rowid = " + row + ".rowid";
    for (const auto &key : m_keys) {
        std::string all;
        for (const std::string &column : key)
            all += (all.empty() ? "" : " AND ") + column + " = " + row + "." + column;
        out += " OR " + (key.size() > 1 ? "(" + all + ")" : all);
    }
    return out;
}

// IS NOT also sees a change from or to NULL, which "<>" would miss. The outer parentheses let a
// caller join the result to other conditions with AND.
std::string ReplacedRows::keysChanged() const
{
    std::string out = "new.rowid IS NOT old.rowid";
    for (const std::string &column : keyColumns())
        out += " OR new." + column + " IS NOT old." + column;
    return "(" + out + ")";
}

// UPDATE OF looks at the columns an UPDATE names, not at whether their values change, hence the
// separate keysChanged(). With no columns given, "bonds" yields id, serialNo, rowid, _rowid_, oid.
std::string ReplacedRows::updateOf(const std::vector<std::string> &columns) const
{
    std::vector<std::string> all = columns;
    for (const std::string &column : keyColumns())
        if (std::find(all.begin(), all.end(), column) == all.end())
            all.push_back(column);
    return joined(all, ", ") + ", " + kRowidNames;
}

std::string ReplacedRows::createSql() const
{
    // No column types: a copy keeps each value as it was stored.
    return "CREATE TABLE " + m_copies + " (replaced INTEGER PRIMARY KEY, " + joined(m_columns, ", ") + ")";
}

std::vector<std::string> ReplacedRows::triggerNames() const
{
    return {m_table + "_copy_insert", m_table + "_copy_update"};
}

// The copying must come BEFORE the write, while the replaced rows can still be read. In the
// update, the row itself matches its own unchanged keys: if row 5 takes the serialNo of row 9, the
// condition finds both, and rowid <> old.rowid leaves only 9. The parentheses around the conflicts
// keep that exclusion over every OR.
std::vector<std::string> ReplacedRows::triggerSql() const
{
    // The copies are emptied first, whatever the write meets: the AFTER triggers of this
    // row then read this row's copies alone, and need not empty them (each derived data
    // reads them). A condition keeps SQLite from emptying the table by rewriting its
    // first page, which it would do on every insert even with no copy in it.
    const std::string empty = "DELETE FROM " + m_copies + " WHERE replaced IS NOT NULL; ";
    const std::string copy = "INSERT INTO " + m_copies + " (replaced, " + joined(m_columns, ", ") + ") SELECT rowid, "
                             + joined(m_columns, ", ") + " FROM " + m_table + " WHERE ";
    const std::vector<std::string> names = triggerNames();
    return {"CREATE TRIGGER " + names[0] + " BEFORE INSERT ON " + m_table + " BEGIN " + empty + copy + conflicts("new")
                + "; END",
            "CREATE TRIGGER " + names[1] + " BEFORE UPDATE OF " + updateOf({}) + " ON " + m_table + " WHEN "
                + keysChanged() + " BEGIN " + empty + copy + "rowid <> old.rowid AND (" + conflicts("new") + "); END"};
}

// Names and texts are paired by position, so triggerNames() and triggerSql() must keep the same
// order. The match is exact; SQLite drops IF NOT EXISTS from the text it keeps, so adding it to
// these statements would make this false every time.
bool ReplacedRows::stored(Database &db) const
{
    std::vector<std::string> names = triggerNames();
    std::vector<std::string> wanted = triggerSql();
    names.push_back(m_copies);
    wanted.push_back(createSql());
    for (size_t i = 0; i < names.size(); ++i) {
        const Json sql = db.scalar("SELECT sql FROM sqlite_master WHERE name = ?", Json::array({names[i]}));
        if (!sql.is_string() || sql.get<std::string>() != wanted[i])
            return false;
    }
    return true;
}

void ReplacedRows::ensure(Database &db) const
{
    if (stored(db))
        return;
    db.transaction([&] {
        // The triggers belong to the main table and would outlive the dropped copies, and CREATE
        // TRIGGER fails on a name already in use.
        dropTriggers(db);
        db.exec("DROP TABLE IF EXISTS " + m_copies);
        db.exec(createSql());
        for (const std::string &sql : triggerSql())
            db.exec(sql);
    });
}

void ReplacedRows::dropTriggers(Database &db) const
{
    for (const std::string &name : triggerNames())
        db.exec("DROP TRIGGER IF EXISTS " + name);
}

// The first test is for a replace that reuses the rowid: row 7 then exists, but it is the new one.
// An upsert's update also keeps its rowid and would match its own copy, so an AFTER UPDATE trigger
// must ask keysChanged() as well.
std::string ReplacedRows::gone(const std::string &alias) const
{
    // Taken by the written row's rowid, or no longer in the table.
    return "(" + alias + ".replaced = new.rowid OR NOT EXISTS (SELECT 1 FROM " + m_table + " WHERE rowid = " + alias
           + ".replaced))";
}

std::string ReplacedRows::forgetSql() const
{
    return "DELETE FROM " + m_copies + " WHERE replaced = old.rowid; ";
}
