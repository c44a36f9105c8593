#pragma once

#include "services/sync/direct_rows.h"
#include "utils/json.h"

#include <QString>

#include <string>
#include <vector>

// A downloaded record as the writes that store it: its server form read by its record's
// reader (Item::fromServer, Sell::fromServer, ...), turned into row forms, checked and
// cleaned on the way.
namespace TableDownload {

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

// The tables a download of `table` writes: its own and its records' lines (an item's
// unit variations, a sale's and a purchase's lines).
std::vector<std::string> writtenTables(const std::string &table);

// What one element of a reply becomes: the writes that store it (as rows read straight
// from its text, or as the row forms of its record), or none and why the record is left
// out.
struct Converted
{
    Writes writes;
    std::string leftOut;
    DirectRows direct;
};

// The records of a downloaded table left out: each holds a number (an amount, a
// quantity, any figure of its lines) beyond the amount bound (AmountLimit), which no
// document takes and whose sums would overflow. The rest of the table is stored.
struct LeftOut
{
    static constexpr size_t kReasonsKept = 20;
    int count = 0;
    std::vector<std::string> reasons; // of the first kReasonsKept, for the log

    void note(const std::string &reason);
};

// What one element becomes. Reads nothing from the store, so it may run on another
// thread than the writes. Throws RecordFormatError for an element its reader refuses
// or whose numbers are not all finite.
Converted convertedOf(const QString &tableName, const Json &element);

// An element's text read as JSON, as the rest of the reply was checked: its nesting
// within the reply's limit.
Json parseElement(const std::string &text);

// What the element's text becomes: its rows read straight from it where it is plain
// (readDirect), else convertedOf(parseElement(text)).
Converted convertElement(const QString &tableName, const std::string &text);

} // namespace TableDownload
