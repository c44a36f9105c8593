#pragma once

#include "utils/json.h"

#include <QString>
#include <QStringList>
#include <QTemporaryFile>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class Database;

// Stores one downloaded table: the server's reply, a JSON array of records in their
// server form, read element by element from a file so that a large table is never
// held in memory whole. Every record is written by its id, replacing the row of an
// earlier download of the table instead of duplicating it.
namespace TableDownload {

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

// The eleven tables a new installation downloads, in the order it downloads them.
const QStringList &tableNames();
bool isDownloadable(const QString &tableName);

// A downloaded table written aside: from the downloaded reply, on a thread of its own,
// into a scratch file, while the store is busy with the tables before it: the table's
// rows with all its indexes, as the store defines them. Storing the table into an empty
// one then copies the rows in instead of writing them (the same rows under the same row
// numbers; storeFile checks that they are); its search index is made from them as after
// any bulk write. Destroyed, it stops and removes its file.
class TableAside
{
public:
    // Starts writing `tableName` from the reply in `replyPath` with the definitions in
    // `store`, into a scratch file in `folder` (the system's temporary folder when
    // empty); none for a table that is not written aside (only the vouchers are).
    static std::shared_ptr<TableAside> start(Database &store, const QString &tableName, const QString &replyPath,
                                             const QString &folder = QString());
    ~TableAside();
    TableAside(const TableAside &) = delete;
    TableAside &operator=(const TableAside &) = delete;

    // Waits for the build: the number of rows written, or none when it failed (an
    // element it could not write exactly as the store will hold it, a broken reply, a
    // record the store would refuse, a failed write).
    std::optional<qint64> wait();
    // Waits for the build: whether it holds the table's rows, with every index of the
    // table, as storing the reply in `replyPath` into the empty table writes them.
    bool rowsOf(const QString &replyPath);
    // Waits for the build: the records it left out.
    LeftOut leftOut();
    QString scratchPath() const;

private:
    TableAside(const QString &tableName, std::vector<std::string> tableSql, const QString &replyPath,
               const QString &folder);
    void build(const QString &replyPath);

    struct State;
    QString m_tableName;
    std::vector<std::string> m_tableSql; // the table's and its indexes' definitions
    QString m_replyPath;
    QTemporaryFile m_scratch;
    std::unique_ptr<State> m_state;
    std::thread m_thread;
};

// Reads the JSON array in the file at `path` and stores its elements, all in one
// transaction: on any failure (not an array, a refused element, a failed write)
// nothing of the table is stored and the error is thrown. Returns the number of
// records stored; the records left out are warned of and given in `leftOut`. The file is read and its records converted on worker threads while
// the calling thread (the only one that touches `db`) writes them in order. With
// `aside`, the table's rows are copied from it when it was written from the same file
// and the table is empty. The table's search index is made from its rows afterwards,
// through FTS5's own statements.
int storeFile(Database &db, const QString &tableName, const QString &path, TableAside *aside = nullptr,
              LeftOut *leftOut = nullptr);

} // namespace TableDownload
