#include "services/import_service.h"

#include "l10n/s.h"
#include "services/catalog_import.h"
#include "services/database.h"
#include "services/database_service.h"
#include "services/catalog_row_writer.h"
#include "services/import_run.h"
#include "services/save_failure.h"
#include "services/sync/sync_service.h"
#include "utils/app_paths.h"
#include "utils/log_categories.h"

#include <QFileInfo>
#include <QTimer>

#include <unordered_map>

namespace {

// An import that failed whole: the file's refusals and the program's as they stand; the
// store's failure in the program's words, its own (SQLite's) in the log.
ImportResult runFailure(const std::exception &error)
{
    if (dynamic_cast<const DatabaseError *>(&error))
        return ImportResult::failure(SaveFailure::text(error));
    if (dynamic_cast<const ImportBroken *>(&error)) {
        qCWarning(lcImport, "The import failed: %s", error.what());
        return ImportResult::failure(
            S::t("The import stopped on a failure of the store, and nothing of it was stored. Try again; if it fails "
                 "again, the log (app_log.txt in the program's data folder) says why.",
                 "توقف الاستيراد بسبب خطأ في ملف البيانات، ولم يُحفظ منه شيء. أعد المحاولة؛ وإن تكرر الخطأ فسببه في "
                 "السجل (app_log.txt في مجلد بيانات البرنامج)."));
    }
    return ImportResult::failure(QString::fromUtf8(error.what()));
}

// Keeps SQLite's temporary files in memory and its page cache large while it lives.
// Each row's savepoint journals the pages it changes; once that journal has spilled to
// a file SQLite never shortens it within the transaction, and a large import then
// writes it over and over. With the usual small cache, the one transaction of a large
// catalog spills its pages and reads them back for every row.
class MemoryTempStore
{
public:
    static constexpr qint64 kCacheKiB = 131072;

    explicit MemoryTempStore(Database &db) : m_db(db)
    {
        if (m_db.inTransaction())
            return; // the settings cannot change inside a transaction
        m_previous = m_db.scalar("PRAGMA temp_store").get<qint64>();
        m_previousCache = m_db.scalar("PRAGMA cache_size").get<qint64>();
        m_db.exec("PRAGMA temp_store = MEMORY");
        m_db.exec("PRAGMA cache_size = -" + std::to_string(kCacheKiB));
    }
    ~MemoryTempStore()
    {
        try {
            if (m_previous >= 0) {
                m_db.exec("PRAGMA temp_store = " + std::to_string(m_previous));
                m_db.exec("PRAGMA cache_size = " + std::to_string(m_previousCache));
            }
        } catch (const std::exception &) {
            // Only where temporary files live and how many pages stay cached; the
            // import's outcome stands.
        }
    }
    MemoryTempStore(const MemoryTempStore &) = delete;
    MemoryTempStore &operator=(const MemoryTempStore &) = delete;

private:
    Database &m_db;
    qint64 m_previous = -1;
    qint64 m_previousCache = 0;
};

} // namespace

Json ImportService::readQposFile(const QString &path) const
{
    return readFile(path);
}

Json ImportService::readFile(const QString &path, ImportProgress *progress)
{
    if (!progress)
        return CatalogFileReader::read(path);
    progress->step = ImportStep::reading;
    return CatalogFileReader::read(path, [progress] { progress->step = ImportStep::validating; });
}

Json ImportService::verifyText(std::string_view text)
{
    return CatalogFileReader::verify(text);
}

ExportMetadata ImportService::getMetadata(const QString &path) const
{
    return metadataOf(readQposFile(path));
}

ExportMetadata ImportService::metadataOf(const Json &file)
{
    return CatalogFileReader::metadataOf(file);
}

QString ImportService::failureText(const std::exception &error)
{
    return CatalogFileReader::failureText(error);
}

ImportResult ImportService::importCatalog(ConflictResolution resolution, const QString &path)
{
    if (!administratorSignedIn())
        return notAdministrator();
    Json file;
    try {
        file = readQposFile(path);
    } catch (const std::exception &e) {
        return ImportResult::failure(failureText(e));
    }
    return importFile(resolution, file);
}

ImportResult ImportService::importFile(ConflictResolution resolution, const Json &file)
{
    if (!administratorSignedIn())
        return notAdministrator();
    SyncService &sync = m_service.syncService();
    const Queue queue = [&sync](const char *table, const std::string &id, const char *operation) {
        sync.markForSync(QString::fromLatin1(table), QString::fromStdString(id), QString::fromLatin1(operation));
    };
    return importTables(m_service.database(), queue, supportDirOfImages(), resolution, file, nullptr);
}

QString ImportService::supportDirOfImages()
{
    return QFileInfo(AppPaths::supportDir()).canonicalFilePath();
}

ImportResult ImportService::importTables(Database &db, const Queue &queue, const QString &supportDir,
                                         ConflictResolution resolution, const Json &file, Progress *progress)
{
    try {
        const Json &tables = file.at("tables");
        if (!tables.is_object())
            CatalogFileReader::typeError("\"tables\" is not an object");
        CatalogImport import(db, queue, resolution, supportDir, progress);
        const MemoryTempStore memory(db);
        return import.run(tables);
    } catch (const std::exception &e) {
        return runFailure(e);
    }
}

void ImportService::startImport(ConflictResolution resolution, const QString &path, QObject *context,
                                std::function<void(const ImportResult &)> done, ProgressReport progress)
{
    if (!administratorSignedIn()) {
        if (done && context) {
            const ImportResult refused = notAdministrator();
            QTimer::singleShot(0, context, [done = std::move(done), refused] { done(refused); });
        }
        return;
    }
    Database &db = m_service.database();
    const QString store = db.path();
    // A store in memory has no file for a second connection, and inside a transaction of
    // the interface's connection another one could not write: imported here.
    if (store.isEmpty() || store == u":memory:" || store.startsWith(u"file:") || db.inTransaction()) {
        new ImportRun(
            m_service,
            [&service = m_service, resolution, path](Progress &) {
                Json file;
                try {
                    file = readFile(path);
                } catch (const std::exception &e) {
                    return ImportResult::failure(failureText(e));
                }
                return ImportService(service).importFile(resolution, file);
            },
            ImportRun::Here, context, std::move(done), std::move(progress));
        return;
    }
    // All the thread uses, taken here: the service may be closing by the time it runs.
    const QString supportDir = supportDirOfImages();
    new ImportRun(
        m_service,
        [store, supportDir, resolution, path](Progress &running) {
            try {
                // Read, verified and imported on this thread: the file's tree is also
                // let go here, not on the interface thread.
                Json file;
                try {
                    file = readFile(path, &running);
                } catch (const std::exception &e) {
                    return ImportResult::failure(failureText(e));
                }
                const std::unique_ptr<Database> own = Database::open(store);
                // As markForSync: an UPDATE whose record's row queued by this import is
                // still an UPDATE waiting (not taken back with its row) adds nothing.
                std::unordered_map<std::string, qint64> newest;
                const Queue queue = [&](const char *table, const std::string &id, const char *operation) {
                    const std::string key = std::string(table) + '\x1f' + id;
                    const auto last = newest.find(key);
                    if (last != newest.end() && std::string_view(operation) == "UPDATE") {
                        Statement st = own->prepare("SELECT 1 FROM sync_queue WHERE id = ? AND operation = 'UPDATE'");
                        st.bind(1, last->second);
                        if (st.step())
                            return;
                    }
                    SyncService::appendQueueRow(*own, QString::fromLatin1(table), QString::fromStdString(id),
                                                QString::fromLatin1(operation));
                    newest[key] = own->lastInsertRowId();
                };
                return importTables(*own, queue, supportDir, resolution, file, &running);
            } catch (const std::exception &e) {
                return runFailure(e);
            }
        },
        ImportRun::OnItsOwnThread, context, std::move(done), std::move(progress));
}

bool ImportService::administratorSignedIn() const
{
    const auto &user = m_service.user();
    return user && user->isAdministrator();
}

ImportResult ImportService::notAdministrator()
{
    return ImportResult::failure(S::t("Only administrators can import data", "المسؤولون فقط يمكنهم استيراد البيانات"));
}
