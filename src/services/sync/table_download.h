#pragma once

#include "utils/json.h"

#include <QString>
#include <QStringList>
#include <QTemporaryFile>

#include <memory>
#include <optional>
#include <string>
#include <thread>

class Database;

// Stores one downloaded table: the server's reply, a JSON array of records in their
// server form, read element by element from a file so that a large table is never
// held in memory whole. Every record is written by its id, replacing the row of an
// earlier download of the table instead of duplicating it.
namespace TableDownload {

// The eleven tables a new installation downloads, in the order it downloads them.
const QStringList &tableNames();
bool isDownloadable(const QString &tableName);

// Stores one element of `tableName`. Throws RecordFormatError for an element its
// reader refuses and DatabaseError for a failed write.
void storeElement(Database &db, const QString &tableName, const Json &element);

// A downloaded table's search index built aside: from the downloaded reply, on a
// thread of its own, into a scratch file, while the store is busy with the tables
// before it. Storing the table then copies the index in instead of making it from the
// stored rows (the same index: the same texts of the same rows under the same row
// numbers; storeFile checks that they are). Destroyed, it stops and removes its file.
class SearchIndexAside
{
public:
    // Starts building the index of `tableName` from the reply in `replyPath` with the
    // index's definition in `store`; none for a table whose index is not built aside
    // (only the vouchers' is).
    static std::shared_ptr<SearchIndexAside> start(Database &store, const QString &tableName,
                                                   const QString &replyPath);
    ~SearchIndexAside();
    SearchIndexAside(const SearchIndexAside &) = delete;
    SearchIndexAside &operator=(const SearchIndexAside &) = delete;

    // Waits for the build: the number of rows indexed, or none when it failed (an
    // element it could not index exactly as the store will hold it, a broken reply, a
    // failed write).
    std::optional<qint64> wait();
    QString scratchPath() const;

private:
    SearchIndexAside(const QString &tableName, std::string createSql, const QString &replyPath);
    void build(const QString &replyPath);

    // The index's terms gathered in memory before each write of it.
    static constexpr int kAsideHashBytes = 32 << 20;

    struct State;
    QString m_tableName;
    std::string m_createSql;
    QTemporaryFile m_scratch;
    std::unique_ptr<State> m_state;
    std::thread m_thread;
};

// Reads the JSON array in the file at `path` and stores its elements, all in one
// transaction: on any failure (not an array, a refused element, a failed write)
// nothing of the table is stored and the error is thrown. Returns the number of
// records stored. The file is read and its records converted on worker threads while
// the calling thread (the only one that touches `db`) writes them in order. With
// `aside` (built from the same file), the table's search index is copied from it.
int storeFile(Database &db, const QString &tableName, const QString &path, SearchIndexAside *aside = nullptr);

} // namespace TableDownload
