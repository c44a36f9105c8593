#pragma once

#include "services/sync/record_writes.h"

#include <memory>

class Database;

namespace TableDownload {

// Writes one table's records: each upsert through a statement of the store's wrapper made
// once per table and column list and held from row to row (every row of a table has the
// same columns in the same order, so a statement is looked for only when the columns
// differ from the row before); a row's texts are bound without a copy.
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
    explicit WriteStatements(bool wholeDownload);
    ~WriteStatements();
    WriteStatements(const WriteStatements &) = delete;
    WriteStatements &operator=(const WriteStatements &) = delete;

    // Runs the writes of one record, in order. Throws RecordFormatError for a record
    // the reply names twice, DatabaseError for a failed write.
    void apply(Database &db, const Writes &writes);
    // The same for a record's rows read straight from its text: each table's rows through
    // one statement of its direct columns.
    void apply(Database &db, const DirectRows &rows);
    // Whether a row the plain INSERT refused was written as INSERT OR REPLACE writes it
    // (its values, or the rows it replaced, may then differ from the reply's).
    bool replacedAny() const;

private:
    class RepeatedKeys;
    class Tables;
    std::unique_ptr<Tables> m_tables;
};

} // namespace TableDownload
