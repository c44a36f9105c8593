#pragma once

#include "utils/json.h"

#include <QString>
#include <QtGlobal>

#include <string>
#include <string_view>
#include <vector>

// A downloaded record's rows read straight from its text, for the long tables of a
// recovery (items, sales, purchases, vouchers, stock movements): the same rows its
// record's reader and row form give (Sell::fromServer, then Sell::toMap, ...), cleaned
// and checked as convertedOf() cleans and checks them, without building the record or
// a JSON tree of its rows. Only a record whose every field read is of the plain kind
// its reader takes (a text as a text, a number as a number, a date in a form the
// reader reads) is read here; any other (a number given as a text, a field missing or
// repeated, a figure beyond the amount bound, a hidden unit variation, the reserved
// rounding service, a text the parser refuses) is left to the reader, whose rules
// then decide it: what it stores, leaves out or refuses.
namespace TableDownload {

// The store's unique index besides the id that a reply must not repeat, if the table
// has one.
const char *uniqueColumnOf(std::string_view table);

// A table the direct rows write, with the columns of its rows in their order.
struct DirectTable
{
    const char *name;
    std::vector<const char *> columns;
    // The column of the store's unique index besides the id, or -1.
    int uniqueColumn = -1;
};

class DirectRows
{
public:
    struct Cell
    {
        enum class Kind : quint8 { Null, Integer, Real, Text };
        Kind kind = Kind::Null;
        qint64 integer = 0;
        double real = 0;
        quint32 offset = 0; // a text's bytes in texts()
        quint32 size = 0;
    };
    // An upsert of a row of `table` (its cells from firstCell, one a column), or the
    // removal of the rows of `table` whose `deleteBy` column holds the one cell at
    // firstCell.
    struct Write
    {
        const DirectTable *table = nullptr;
        quint32 firstCell = 0;
        const char *deleteBy = nullptr;
    };

    const std::vector<Write> &writes() const { return m_writes; }
    const Cell *cellsOf(const Write &w) const { return m_cells.data() + w.firstCell; }
    std::string_view text(const Cell &c) const { return std::string_view(m_texts).substr(c.offset, c.size); }
    bool empty() const { return m_writes.empty(); }
    void clear();

    // The row of an upsert (or the key of a removal) as the JSON path writes it.
    Json rowOf(const Write &w) const;
    // The text of the row's id column, empty when it has none.
    std::string_view idOf(const Write &w) const;

    // ---- filled by the readers
    void beginRow(const DirectTable &table);
    void removal(const DirectTable &table, const char *column, quint32 keyCell);
    quint32 nextCell() const { return quint32(m_cells.size()); }
    void addNull();
    void addInteger(qint64 value);
    void addReal(double value);
    void addText(std::string_view value);

private:
    std::vector<Write> m_writes;
    std::vector<Cell> m_cells;
    std::string m_texts;
};

// The tables the direct rows are read for.
bool readsDirect(const QString &tableName);
// Reads the element's text (one element of a reply) into `rows` (cleared first); false,
// with `rows` empty, when the element is to be read by its record's reader instead.
// Reads nothing from the store; each thread reads with a parser of its own.
bool readDirect(const QString &tableName, std::string_view elementText, DirectRows &rows);

} // namespace TableDownload
