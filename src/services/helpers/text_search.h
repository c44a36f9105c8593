#pragma once

#include "services/helpers/filter.h"

#include <QString>
#include <optional>
#include <string>
#include <vector>

class Database;
struct sqlite3;

// Indexes of the texts the lists search, so that a search reads only the rows holding
// the typed text rather than every row of a large table.
//
// Each index is an FTS5 table "<table>_search" over some of the table's text columns, kept
// in step by triggers on the table (insert, delete, update of those columns), so every
// writer keeps it in the same transaction; rows an INSERT OR REPLACE deletes without
// their delete trigger (recursive_triggers off) leave it too (see ReplacedRows). It uses SQLite's own trigram tokenizer (case
// folded), and its triggers use nothing but SQLite's own SQL, so any SQLite client, the
// sqlite3 shell too, can write the table. Every row LIKE "%text%" matches holds the
// text's trigrams in a row, so a phrase of a text of three characters or more finds every
// match among its candidates, and the search's own LIKE decides which candidates match;
// a text of one or two characters is looked up among the trigrams it begins (every
// indexed text is followed by two characters U+001F, so every character of a text begins
// a trigram). A search keeps its LIKE clause as it is; the index only narrows the rows
// it reads.
namespace TextSearch {

struct Index
{
    std::string table;
    std::vector<std::string> columns;
};

// The indexes of the store: items (name, nameEn, categoryName), sales and purchases
// (invoiceNo, the other party's name, userName), vouchers (id, serialNo, fromName, toName,
// userName).
const std::vector<Index> &indexes();
// "<table>_search"
std::string indexName(const std::string &table);

// Makes each index the store lacks, or holds over other columns, and fills it from the
// table's rows (one transaction per index). False when SQLite cannot make one (a build
// without FTS5); searches then read every row (see narrows()).
bool ensure(Database &db);
// Whether ensure() made every index on this process's stores (false after a failure).
bool available();

// True when the index can narrow a search of this text: any text but the empty one and
// one holding a control character (U+0000 ends the index's query text; such a text is
// searched by its LIKE alone).
bool narrows(const QString &text);
// The text a search field searches for: the typed text without its control characters
// (a NUL, a tab or a line end pasted or sent by a scanner), which no name shows
// (PlainText::clean).
QString cleaned(const QString &text);
// A column's text as the index takes it from the store's triggers: the text followed by
// two characters U+001F (for an index built away from the store, from the same texts).
std::string indexedText(const std::string &text);
// True when the text holds three characters (code points) or more: a phrase query of it
// finds the rows holding it. A shorter text matches no phrase of the trigram index.
bool holdsTrigram(const QString &text);

// Candidates above this many read every row instead: a text found in most rows is
// paged sooner by walking the table in the list's order, and is not counted whole (see
// Filter::tooManyToCount).
constexpr int kMostCandidates = 5000;

// `search` (a filter whose rows hold the text in one of `columns`, by LIKE, and maybe
// other conditions) limited to the rows whose index holds the text in one of those
// columns, read from `store`'s index now: "rowid IN (SELECT value FROM json_each(?)) AND
// CASE WHEN (<search>) THEN 1 END" with the candidates' rowids as a JSON array. So the
// filter holds for the store as it is now (a reader builds it in the snapshot it reads
// with), and the candidates are read by rowid: the search's own conditions, inside the
// CASE, lead the planner to no index (an index it could walk in the list's order, such
// as the items' (type, id), would read every row). The same rows as `search`; `search`
// itself when the text is empty or holds a control character, the indexes are not
// available, no store is given, or the store's index holds the text in more than
// `mostCandidates` rows, or its index cannot be read (the search then reads every row,
// as without the index). `columns` must be columns of the table's index. In the case of
// more than `mostCandidates` rows, `search` comes back marked tooManyToCount: a count of
// its rows would read the whole table.
Filter narrowed(Database *store, const std::string &table, const std::vector<std::string> &columns,
                const QString &text, const Filter &search, int mostCandidates = kMostCandidates);

// Reads the pages of the table's search index ahead, `pieces` of its pieces (a page each)
// after the piece `after` (from the first without one), in their order, so that a list's
// first searches find them in memory rather than on the disk: on a store opened after a
// restart of the machine a list's first search read them there, page by page, and took
// several times as long as the next. Gives the last piece read, or none once the index
// (or a table without one) has been read to its end.
std::optional<qint64> readAhead(Database &db, const std::string &table, std::optional<qint64> after, int pieces);

// Many rows of one table written in one transaction (a recovery): made inside the
// writer's transaction, the table's search index, and for the vouchers their monthly
// sums, stop following each row (their triggers are dropped, and those copying the rows a
// write replaces; a failed write rolls the drop back with the rows); finish(), called after the transaction commits, makes them
// afresh from the table's rows in a transaction of its own. A store closed in between
// lacks their triggers and gets them made again at its next start (ensure()). Filling
// the index inside the rows' own transaction fails with SQLITE_FULL on a large table.
class BulkWrite
{
public:
    BulkWrite(Database &db, const std::string &table);
    // The vouchers' monthly sums made now, copied from `summedIn` (summed from the very
    // rows the table now holds), in place of summing the table again in finish().
    void takeMonthSums(const std::string &summedIn);
    void finish();

private:
    Database &m_db;
    std::string m_table;
    const Index *m_index = nullptr;
    bool m_monthSums = false;
    bool m_copying = false; // the table's triggers copying replaced rows were dropped
};
} // namespace TextSearch
