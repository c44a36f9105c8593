#pragma once

#include "models/export_metadata.h"
#include "models/import_result.h"
#include "services/catalog_file_reader.h"
#include "services/import_parts.h"
#include "utils/json.h"

#include <QString>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

class Database;
class DatabaseService;
class QObject;

// Reads and verifies catalog files (".qpos") and imports their units, categories and
// items into the store under fresh ids.
class ImportService
{
public:
    explicit ImportService(DatabaseService &service) : m_service(service) {}

    // Files above this size are refused before they are read.
    static constexpr qint64 kMaxFileBytes = CatalogFileReader::kMaxFileBytes;
    // Deeper nesting of arrays and objects is refused before parsing.
    static constexpr int kMaxDepth = CatalogFileReader::kMaxDepth;

    // The verified file, its members in file order, "checksum" included (CatalogFileReader).
    // Throws CatalogFileError with the reader's message, or std::runtime_error for a file
    // that cannot be opened or holds values of the wrong kind. Touches no store: it may run
    // on any thread (readFile is the same without a service).
    Json readQposFile(const QString &path) const;
    // `progress`, when given, is moved on to ImportStep::validating once the text is parsed.
    static Json readFile(const QString &path, ImportProgress *progress = nullptr);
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
    // The same for a file that readQposFile gave.
    ImportResult importFile(ConflictResolution resolution, const Json &file);

    // What a running import has done (see ImportProgress).
    using Progress = ImportProgress;
    // What a running import tells now and then: its step, and the share of the file's
    // rows handled, from 0 to 1 (0 before its rows are written).
    using ProgressReport = std::function<void(ImportStep step, double rows)>;
    // importCatalog on a thread of its own, through a connection of its own to the store's
    // file, so that the window answers while a large file is read and written (a store in
    // memory, or one inside a transaction, is imported on this thread at the next turn of
    // the event loop). The thread is given at its start all it uses (the store's and the
    // file's paths, the pictures' folder, the rule) and touches nothing of the service.
    // `done` gets the result on this thread once the import's transaction has ended and
    // the sync queue's count is read again; `progress`, when given, gets what the import
    // is doing now and then meanwhile. Neither is called once `context` is gone. A
    // started import always runs to its end (ImportRun::running tells whether one runs):
    // the database service waits for it when it closes, and the sync service holds back
    // its own writes meanwhile (they would wait for the import's transaction). Nothing
    // else may write to the store until `done`.
    void startImport(ConflictResolution resolution, const QString &path, QObject *context,
                     std::function<void(const ImportResult &)> done, ProgressReport progress = {});

    // How the import queues a change of a row for the sync server.
    using Queue = ImportQueue;

private:
    // The import of a verified file's tables through `db`, its changes queued by `queue`.
    static ImportResult importTables(Database &db, const Queue &queue, const QString &supportDir,
                                     ConflictResolution resolution, const Json &file, Progress *progress);
    // The application-support folder, the only one imported pictures may lie in.
    static QString supportDirOfImages();
    bool administratorSignedIn() const;
    static ImportResult notAdministrator();

    DatabaseService &m_service;
};
