#pragma once

#include "models/export_metadata.h"
#include "models/import_result.h"
#include "utils/json.h"

#include <QString>
#include <string_view>
#include <stdexcept>

class DatabaseService;

// What a catalog import does with a row that duplicates a stored one.
enum class ConflictResolution { skip, replace, keepBoth };

// A catalog file the reader refuses; the text is the reader's message.
class CatalogFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Reads and verifies catalog files (".qpos") and imports their units, categories and
// items into the store under fresh ids.
class ImportService
{
public:
    explicit ImportService(DatabaseService &service) : m_service(service) {}

    // Files above this size are refused before they are read.
    static constexpr qint64 kMaxFileBytes = 200LL * 1024 * 1024;
    // Deeper nesting of arrays and objects is refused before parsing.
    static constexpr int kMaxDepth = 64;

    // Files at least this large are checked and hashed beside their parsing.
    static constexpr size_t kBesideParsingFrom = 1 << 20;

    // The verified file, its members in file order, "checksum" included. Throws
    // CatalogFileError with the reader's message, or std::runtime_error for a file
    // that cannot be opened or holds values of the wrong kind. Touches no store: it
    // may run on any thread (readFile is the same without a service).
    Json readQposFile(const QString &path) const;
    static Json readFile(const QString &path);
    // The verification of a file's bytes: readFile after reading them.
    static Json verifyText(std::string_view text);
    // The file's header. Throws as readQposFile, and RecordFormatError for an
    // ill-typed "metadata".
    ExportMetadata getMetadata(const QString &path) const;
    // The header of a file readQposFile gave.
    static ExportMetadata metadataOf(const Json &file);

    // What a screen shows for a failure of reading: "Exception: " and the reader's
    // message, or the text of any other error as it stands.
    static QString failureText(const std::exception &error);

    // Imports the file under one rule for duplicates. Only a signed-in administrator
    // imports. Never throws: a refused file or an ill-formed "tables" gives a failed
    // result with nothing written; a row that cannot be written is listed in the
    // result's errors and the other rows are written.
    ImportResult importCatalog(ConflictResolution resolution, const QString &path);
    // The same for a file that readQposFile gave (read, for instance, on another
    // thread).
    ImportResult importFile(ConflictResolution resolution, const Json &file);

private:
    bool administratorSignedIn() const;
    static ImportResult notAdministrator();

    DatabaseService &m_service;
};
