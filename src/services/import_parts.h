#pragma once

#include <QtGlobal>

#include <atomic>
#include <functional>
#include <string>

// What a catalog import does with a row that duplicates a stored one.
enum class ConflictResolution { skip, replace, keepBoth };

// What a running import is doing: the file is read and parsed, then its checksum, its
// structure and its rows' ids are checked, then its rows are written.
enum class ImportStep { reading, validating, importing };

// What a running import has done: its step, and rows handled of the file's rows (read
// on another thread while it runs).
struct ImportProgress
{
    std::atomic<ImportStep> step{ImportStep::reading};
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
};

// How the import queues a change of a row for the sync server.
using ImportQueue = std::function<void(const char *table, const std::string &id, const char *operation)>;
