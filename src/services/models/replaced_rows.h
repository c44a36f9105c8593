#pragma once

#include <string>
#include <vector>

class Database;

// The rows of a table that a write deletes without running their delete triggers, for the
// triggers that keep something derived from the table in step with it (its search index,
// the vouchers' monthly sums).
//
// INSERT OR REPLACE and UPDATE OR REPLACE delete the rows they conflict with, and with
// recursive_triggers off (SQLite's default, the sqlite3 shell's) no delete trigger runs for
// them: what they added to the derived data would stay. So, in SQLite's own SQL, a BEFORE
// INSERT trigger (and a BEFORE UPDATE trigger of a row whose keys change) empties the
// table's copies ("<table>_replaced") and copies into it the rows the written row conflicts
// with, by rowid or by any unique key of the table. The derived data's own AFTER INSERT and
// AFTER UPDATE triggers take out what the copied rows added once those rows are gone
// (gone()). A delete trigger that did run for a row (recursive_triggers on) drops its
// copy (forgetSql()), so nothing is taken out twice. A copy left by a write that replaced
// nothing (INSERT OR IGNORE, an upsert's update, a refused row) is of a row still there,
// which no trigger takes out; the next copying write empties the copies.
//
// One set for the table, whatever derived data reads it: each BEFORE trigger costs an
// insert some microseconds however little it does.
class ReplacedRows
{
public:
    explicit ReplacedRows(std::string table);

    const std::string &table() const { return m_table; }
    // The table of copies: "replaced" (the copied row's rowid) and the table's declared
    // columns.
    const std::string &copies() const { return m_copies; }
    std::string createSql() const;
    // The copying triggers (BEFORE INSERT, BEFORE UPDATE), and their names.
    std::vector<std::string> triggerSql() const;
    std::vector<std::string> triggerNames() const;

    // Whether the store holds the copies and the copying triggers as made here.
    bool stored(Database &db) const;
    // Makes what the store lacks of them, or holds otherwise (the copies are emptied then).
    void ensure(Database &db) const;
    void dropTriggers(Database &db) const;

    // For a statement of an AFTER INSERT or AFTER UPDATE trigger: the copies (as `alias`)
    // of the rows the write took away.
    std::string gone(const std::string &alias) const;
    // For an AFTER UPDATE trigger: true when the row's rowid or a unique key changed (the
    // update copied the rows it conflicts with).
    std::string keysChanged() const;
    // The column list of an AFTER UPDATE OF trigger that follows `columns` and takes out
    // the copies: those columns, the keys' and the rowid's names.
    std::string updateOf(const std::vector<std::string> &columns) const;
    // For a delete trigger: drops the copy of the deleted row ("; " ended).
    std::string forgetSql() const;

    // The unique keys of a table of the store (its primary key, its unique indexes), as
    // declared.
    static std::vector<std::vector<std::string>> keysOf(const std::string &table);

private:
    // "rowid = <row>.rowid OR id = <row>.id OR ..." of the keys.
    std::string conflicts(const std::string &row) const;
    std::vector<std::string> keyColumns() const;

    std::string m_table;
    std::string m_copies;
    std::vector<std::string> m_columns;
    std::vector<std::vector<std::string>> m_keys;
};
