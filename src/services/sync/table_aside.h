#pragma once

#include "services/sync/record_writes.h"

#include <QString>
#include <QTemporaryFile>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class Database;

namespace TableDownload {

// A downloaded table written aside: from the downloaded reply, on a thread of its own,
// into a scratch file, while the store is busy with the tables before it: the table's
// rows and its records' lines with all their indexes, as the store defines them. Storing
// the table into an empty one then copies the rows in instead of writing them (the same
// rows under the same row numbers; storeFile checks that they are): SQLite copies them
// record by record, each index in its order, for about half of what writing and indexing
// them costs the store's one writer. Its search index is made from them as after any bulk
// write. Destroyed, it stops and removes its file.
class TableAside
{
public:
    // The long tables: items, sales, purchases and vouchers.
    static bool writes(const QString &tableName);
    // Starts writing `tableName` from the reply in `replyPath` with the definitions in
    // `store`, into a scratch file in `folder` (the system's temporary folder when
    // empty); none for a table that is not written aside.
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

    // Copies the rows written aside into `store`'s tables, empty now, in one transaction
    // that first runs `beforeRows`: SQLite copies a table into an empty one of the same
    // definition record by record, its indexes with it, without decoding a row. Gives
    // the number of records; throws (nothing copied) unless the tables then hold exactly
    // the rows written aside. `afterRows` runs in the same transaction once the rows are
    // there, with the scratch file still attached: for the vouchers it is given the
    // table of their monthly sums made aside from the same rows ("" for another table).
    int copyRows(Database &store, const std::function<void()> &beforeRows,
                 const std::function<void(const std::string &monthSums)> &afterRows = {});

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

} // namespace TableDownload
