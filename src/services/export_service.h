#pragma once

#include "models/device.h"
#include "models/export_metadata.h"
#include "utils/json.h"

#include <QString>
#include <functional>
#include <optional>
#include <string_view>
#include <stdexcept>

class DatabaseService;
class StoreRows;

// A failure of the catalog export; its text starts with what failed ("Export failed: ",
// "Failed to get export preview: ").
class ExportError : public std::runtime_error
{
public:
    // `ownCause`: the cause is a failure the program raises with a message of its own
    // (no device record), not one of the system's.
    ExportError(const std::string &prefix, const std::string &cause, bool ownCause)
        : std::runtime_error(prefix + cause), m_prefix(prefix), m_cause(cause), m_ownCause(ownCause)
    {
    }

    // The text a screen shows: "Exception: ", the prefix and the cause, itself after
    // "Exception: " when the program raised it.
    QString shownText() const
    {
        return QStringLiteral("Exception: ") + QString::fromStdString(m_prefix)
               + (m_ownCause ? QStringLiteral("Exception: ") : QString()) + QString::fromStdString(m_cause);
    }

private:
    std::string m_prefix;
    std::string m_cause;
    bool m_ownCause;
};

// Writes the catalog file (".qpos"): categories, every catalog entry with its unit
// variations, and units, under a header and a SHA-256 checksum of their canonical text.
class ExportService
{
public:
    explicit ExportService(DatabaseService &service) : m_service(service) {}

    // Writes the file into targetDirectory (the user's documents folder when none;
    // created when missing) under fileName, ".qpos" appended unless it ends so; an
    // existing file of that name is replaced. Gives the file's full path. Throws
    // ExportError, also for a name that is not isSafeFileName.
    QString exportCatalog(const std::optional<QString> &targetDirectory, const QString &fileName) const;
    // The same through `rows`, of any connection on any thread (the store reader's, so
    // that the window answers while a large catalog is written), with the device record
    // the interface held when the export was asked for.
    static QString exportCatalog(const StoreRows &rows, const std::optional<Device> &device,
                                 const std::optional<QString> &targetDirectory, const QString &fileName);

    // The file's text without writing it: "metadata", "tables" and "checksum".
    // Throws what the reads and the encoder throw, or std::runtime_error("Device
    // information not available").
    std::string catalogText() const;
    static std::string catalogText(const StoreRows &rows, const std::optional<Device> &device);
    // The same text handed to `put` in chunks of about kChunkBytes, in order, as it is
    // made; throws as catalogText, and what `put` throws.
    static void writeCatalog(const StoreRows &rows, const std::optional<Device> &device,
                             const std::function<void(std::string_view)> &put);
    static constexpr size_t kChunkBytes = 1 << 20;

    // The row counts of the four catalog tables with the device's header. Throws
    // ExportError.
    ExportMetadata getExportPreview() const;
    // The same through `rows` (of any connection on any thread), with that device record.
    static ExportMetadata getExportPreview(const StoreRows &rows, const std::optional<Device> &device);

    static constexpr const char *kExtension = ".qpos";
    // Where an export goes when no folder is chosen: the user's documents folder.
    static QString defaultFolder();

    // A name typed for the file names no folder: no "/", "\\" or "..".
    static bool isSafeFileName(const QString &fileName);

private:
    static ExportMetadata header(const std::optional<Device> &device, qint64 categories, qint64 items,
                                 qint64 itemUnits, qint64 units);

    DatabaseService &m_service;
};
