#pragma once

#include <string>
#include <vector>

// Rows a write deletes without running their delete triggers, for the triggers that keep
// something derived from a table in step with it (a search index, the vouchers' monthly
// sums).
//
// INSERT OR REPLACE and UPDATE OR REPLACE delete the rows they conflict with, and with
// recursive_triggers off (SQLite's default, the sqlite3 shell's) no delete trigger runs for
// them: what they added to the derived data would stay. So, in SQLite's own SQL, a BEFORE
// INSERT trigger (and a BEFORE UPDATE trigger of a row whose keys change) copies the rows
// the written row conflicts with, by rowid or by any unique key of the table, into a
// table of copies; the derived data's own AFTER INSERT and AFTER UPDATE triggers take out
// what the copied rows added once those rows are gone, and empty the copies. A delete
// trigger that did run (recursive_triggers on) drops its row's copy, so nothing is taken
// out twice. A copy left by a write that replaced nothing (INSERT OR IGNORE, an upsert's
// update, a refused row) is of a row still there, which no trigger takes out; the next
// copying write drops it.
class ReplacedRows
{
public:
    // `name`: the derived data's name ("<name>_replaced" holds the copies, its triggers are
    // "<name>_copy_insert" and "<name>_copy_update"); `columns`: those kept of a copied row.
    ReplacedRows(std::string name, std::string table, std::vector<std::string> columns);

    const std::string &table() const { return m_table; }
    // The table of copies: "replaced" (the copied row's rowid) and the kept columns.
    const std::string &copies() const { return m_copies; }
    std::string createSql() const;
    // The copying triggers (BEFORE INSERT, BEFORE UPDATE), and their names.
    std::vector<std::string> triggerSql() const;
    std::vector<std::string> triggerNames() const;

    // For a statement of an AFTER INSERT or AFTER UPDATE trigger: the copies (as `alias`)
    // of the rows the write took away.
    std::string gone(const std::string &alias) const;
    // For an AFTER UPDATE trigger: true when the row's rowid or a unique key changed (the
    // update copied the rows it conflicts with).
    std::string keysChanged() const;
    // The column list of an AFTER UPDATE OF trigger that follows `columns` and takes out
    // the copies: those columns, the keys' and the rowid's names.
    std::string updateOf(const std::vector<std::string> &columns) const;
    // Empties the copies ("; " ended), when `condition` holds.
    std::string clearSql(const std::string &condition = {}) const;
    // For a delete trigger: drops the copy of the deleted row ("; " ended).
    std::string forgetSql() const;

    // The unique keys of a table of the store (its primary key, its unique indexes), as
    // declared.
    static std::vector<std::vector<std::string>> keysOf(const std::string &table);

private:
    // "rowid = <row>.rowid OR id = <row>.id OR ..." of the keys.
    std::string conflicts(const std::string &row) const;
    std::vector<std::string> keyColumns() const;

    std::string m_name;
    std::string m_table;
    std::vector<std::string> m_columns;
    std::string m_copies;
    std::vector<std::vector<std::string>> m_keys;
};
