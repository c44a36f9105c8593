#pragma once

#include "services/sync/record_writes.h"
#include "services/sync/table_aside.h"

#include <QString>
#include <QStringList>

class Database;

// Stores one downloaded table: the server's reply, a JSON array of records in their
// server form, read element by element from a file so that a large table is never
// held in memory whole. Every record is written by its id, replacing the row of an
// earlier download of the table instead of duplicating it.
namespace TableDownload {

// The eleven tables a new installation downloads, in the order it downloads them.
const QStringList &tableNames();
bool isDownloadable(const QString &tableName);

// Reads the JSON array in the file at `path` and stores its elements, all in one
// transaction: on any failure (not an array, a refused element, a failed write)
// nothing of the table is stored and the error is thrown. Returns the number of
// records stored; the records left out are warned of and given in `leftOut`. The file
// is read and its records converted on worker threads while the calling thread (the
// only one that touches `db`) writes them in order. With `aside`, the table's rows are
// copied from it when it was written from the same file and the table is empty. The
// table's search index is made from its rows afterwards, through FTS5's own statements.
int storeFile(Database &db, const QString &tableName, const QString &path, TableAside *aside = nullptr,
              LeftOut *leftOut = nullptr);

} // namespace TableDownload
