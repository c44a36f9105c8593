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

// The share of a running import shown to the user, from 0 to 1: a fixed point while the
// file is read, another while it is checked; while the rows are written it follows their
// share, from kRowsFrom up to kRowsFrom and kRowsShare of the rest (the search index and
// the commit follow the last row).
namespace ImportShare {
inline constexpr double kReadingAt = 0.1;
inline constexpr double kValidatingAt = 0.2;
inline constexpr double kRowsFrom = 0.25;
inline constexpr double kRowsShare = 0.96;

constexpr double shown(ImportStep step, double rows)
{
    switch (step) {
    case ImportStep::reading: return kReadingAt;
    case ImportStep::validating: return kValidatingAt;
    case ImportStep::importing: break;
    }
    return kRowsFrom + (1 - kRowsFrom) * rows * kRowsShare;
}
} // namespace ImportShare

// How the import queues a change of a row for the sync server.
using ImportQueue = std::function<void(const char *table, const std::string &id, const char *operation)>;
