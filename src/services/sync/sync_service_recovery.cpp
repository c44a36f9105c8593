#include "services/sync/sync_service.h"

#include "services/account_chart.h"
#include "services/atomically.h"
#include "services/database.h"
#include "services/helpers/item_helper.h"
#include "services/sync/download_pipeline.h"
#include "services/sync/download_sink.h"
#include "services/sync/recovered_totals.h"
#include "services/sync/recovery_folder.h"
#include "services/sync/sync_service_parts.h"
#include "services/sync/table_download.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QNetworkReply>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <QThread>
#include <functional>
#include <map>
#include <memory>
#include <sqlite3.h>

using SyncServiceParts::kRecoveryMark;
using SyncServiceParts::statusOf;

namespace {

constexpr qint64 kDownloadSliceBytes = qint64(1) << 20;
// How long the end of a recovery waits for the background's copy of the tables' log
// into the file to end.
constexpr int kLogCopyWaitMs = 120000;
// How far the downloads of a recovery may run ahead of its stores: the downloaded
// files waiting for their store hold at most this much.
constexpr qint64 kRecoveryAheadBytes = qint64(512) << 20;

} // namespace

// ---------------------------------------------------------------- recovery

bool SyncService::recoveryPending() const
{
    return m_db.scalar("SELECT COUNT(*) FROM sync_metadata WHERE tableName = ?", Json::array({kRecoveryMark}))
               .get<qint64>()
           > 0;
}

namespace {

// Runs `work` on a thread of its own, through a connection of its own to the store at
// `path`, while the interface's event loop keeps turning (user input waits until it is
// done); rethrows its failure.
void onOwnConnection(const QString &path, const std::function<void(Database &)> &work)
{
    std::exception_ptr error;
    QEventLoop loop;
    QThread *worker = QThread::create([&] {
        try {
            const std::unique_ptr<Database> own = Database::open(path);
            work(*own);
        } catch (...) {
            error = std::current_exception();
        }
    });
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    worker->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    delete worker;
    if (error)
        std::rethrow_exception(error);
}

} // namespace

void SyncService::finishRecovery()
{
    // On a store in a file the work is done by threads of their own, through connections
    // of their own; nothing else writes while a recovery finishes. A store in memory (or
    // inside a transaction of this connection) can only be written here.
    const QString path = m_db.path();
    const bool here = path.isEmpty() || path == u":memory:" || path.startsWith(u"file:") || m_db.inTransaction();
    // The tables' writers left the copy of their log into the file to the background
    // (storeDownload): what is still to copy is copied now, and the log (as long as the
    // tables) cut back, so that the write below neither copies it inside its commit nor
    // cuts it back there, on this thread (cutting 2 GB took 0.45 s).
    // Only a speed-up: where it fails, the commit below copies the rest.
    if (!here) {
        try {
            onOwnConnection(path, [](Database &own) {
                // One copy runs at a time: this one waits for the background's to end
                // (SQLite then refuses it at once, copying nothing: the log's length is
                // given as -1). A reader (a report, a statement) holding the log is not
                // waited for: the copy takes what it can and the commit below, or a
                // later one, the rest. Waiting for the reader (as SQLite's copy does
                // with a timeout for the lock) held the end of a recovery as long as
                // the reader read.
                own.exec("PRAGMA busy_timeout=0");
                const QDeadlineTimer deadline(kLogCopyWaitMs);
                for (;;) {
                    const auto copied = own.queryOne("PRAGMA wal_checkpoint(TRUNCATE)");
                    if (!copied || (*copied)["busy"] == 0 || (*copied)["log"] != -1 || deadline.hasExpired())
                        return;
                    QThread::msleep(10);
                }
            });
        } catch (const std::exception &e) {
            qCInfo(lcSync) << "the recovered store's log is left to the commit:" << e.what();
        }
    }
    // A shop whose server holds no rounding service (one recovered from an older version)
    // gets it now, queued for the server; one downloaded is the row there is. Made before
    // the mark goes, so that a failure leaves the recovery pending.
    m_parts.items.ensureRoundingService();
    // The totals are made from every voucher and stock movement of the shop.
    RecoveredTotals::Outcome outcome;
    if (here) {
        m_parts.atomically([&] {
            outcome = RecoveredTotals::rebuild(m_db, m_parts.chart);
            m_db.execute("DELETE FROM sync_metadata WHERE tableName = ?", Json::array({kRecoveryMark}));
        });
    } else {
        try {
            onOwnConnection(path, [&](Database &own) {
                own.transaction([&] {
                    outcome = RecoveredTotals::rebuild(own);
                    own.execute("DELETE FROM sync_metadata WHERE tableName = ?", Json::array({kRecoveryMark}));
                });
            });
        } catch (...) {
            // Nothing was stored; the cached chart still reads as the store does.
            m_parts.chart.reload();
            throw;
        }
    }
    m_parts.chart.reload();
    qCInfo(lcSync) << "recovery finished:" << outcome.vouchers << "vouchers posted," << outcome.itemsMended
                   << "items' stock mended";
}

// ---------------------------------------------------------------- download

void SyncService::recoverDataFromServer(const QString &tableName, QObject *context,
                                        std::function<void(const TableDownloadResult &)> done)
{
    recoverTables({tableName}, context, [done = std::move(done)](const TableDownloadResult &result) {
        done(result);
        return true;
    });
}

// One run of recoverTables: which table downloads and which one is stored.
struct SyncService::RecoveryRun
{
    struct Fetched
    {
        std::shared_ptr<QTemporaryFile> file;
        TableDownloadResult result;
        // The table's rows, written from the file into a scratch file while the tables
        // before it are stored.
        std::shared_ptr<TableDownload::TableAside> aside;
    };

    QStringList tables;
    // Holds the downloads and scratch files; removed once the run and its stores end.
    std::shared_ptr<RecoveryFolder> folder;
    QPointer<QObject> context;
    bool hasContext = false;
    std::function<bool(const TableDownloadResult &)> stepDone;
    std::map<int, Fetched> fetched; // downloaded (or failed), waiting for their store
    qint64 waitingBytes = 0;        // the files of `fetched`
    int nextDownload = 0;
    int nextStore = 0;
    bool downloading = false;
    bool storing = false;
    bool downloadFailed = false;
    bool ended = false;

    void end()
    {
        ended = true;
        for (auto &[index, waiting] : fetched)
            if (waiting.file)
                waiting.file->remove();
        fetched.clear();
    }
};

void SyncService::recoverTables(const QStringList &tables, QObject *context,
                                std::function<bool(const TableDownloadResult &)> stepDone)
{
    if (tables.isEmpty())
        return;
    RecoveryFolder::sweepLeftovers();
    auto run = std::make_shared<RecoveryRun>();
    run->tables = tables;
    run->folder = RecoveryFolder::create();
    run->context = context;
    run->hasContext = context != nullptr;
    run->stepDone = std::move(stepDone);
    advanceRecovery(run);
}

void SyncService::advanceRecovery(const std::shared_ptr<RecoveryRun> &run)
{
    if (run->ended)
        return;
    // The next table is stored once its download is there and the one before is stored.
    const auto ready = run->fetched.find(run->nextStore);
    if (!run->storing && ready != run->fetched.end()) {
        RecoveryRun::Fetched next = std::move(ready->second);
        run->fetched.erase(ready);
        if (next.file)
            run->waitingBytes -= next.file->size();
        run->storing = true;
        auto stored = [this, run](const TableDownloadResult &result) {
            run->storing = false;
            ++run->nextStore;
            if (run->ended)
                return;
            const bool wanted = run->context || !run->hasContext;
            const bool goOn = wanted && run->stepDone(result);
            if (!result.ok || !goOn || run->nextStore == run->tables.size())
                return run->end();
            advanceRecovery(run);
        };
        if (!next.result.error.isEmpty())
            stored(next.result);
        else
            storeDownload(next.file, std::move(next.result), stored, std::move(next.aside), run->folder);
        if (run->ended)
            return;
    }
    // One download at a time, in the tables' order: the next one is needed now, or
    // runs ahead of the stores while the files waiting for theirs stay small enough.
    const int index = run->nextDownload;
    if (run->downloading || run->downloadFailed || index >= run->tables.size())
        return;
    if (index > run->nextStore && run->waitingBytes >= kRecoveryAheadBytes)
        return;
    run->downloading = true;
    ++run->nextDownload;
    downloadTable(run->tables[index], run->folder, [this, run, index](std::shared_ptr<QTemporaryFile> file,
                                                                      TableDownloadResult result) {
        run->downloading = false;
        if (run->ended) {
            if (file)
                file->remove();
            return;
        }
        if (!result.error.isEmpty()) {
            // The tables after a failed one are not needed: the run ends at it.
            run->downloadFailed = true;
            file.reset();
        } else {
            run->waitingBytes += file->size();
        }
        std::shared_ptr<TableDownload::TableAside> aside;
        if (file && storesAside()) {
            try {
                aside = TableDownload::TableAside::start(m_db, result.tableName, file->fileName(),
                                                         run->folder->path());
            } catch (const std::exception &e) {
                // The rows are then written, and the index made, by the store.
                qCInfo(lcSync) << result.tableName << "is not written aside:" << e.what();
            }
        }
        run->fetched.emplace(index, RecoveryRun::Fetched{std::move(file), std::move(result), std::move(aside)});
        advanceRecovery(run);
    });
}

void SyncService::downloadTable(
    const QString &tableName, const std::shared_ptr<RecoveryFolder> &folder,
    std::function<void(std::shared_ptr<QTemporaryFile> file, TableDownloadResult result)> done)
{
    TableDownloadResult result;
    result.tableName = tableName;
    if (!isOnline()) {
        result.error = QStringLiteral("no sync server is configured");
        return done(nullptr, result);
    }
    if (!TableDownload::isDownloadable(tableName)) {
        result.error = QStringLiteral("not a downloadable table");
        return done(nullptr, result);
    }
    if (!folder) {
        result.error = QStringLiteral("no folder for the downloads in the temporary folder ") + QDir::tempPath();
        return done(nullptr, result);
    }
    auto file = std::make_shared<QTemporaryFile>(folder->fileTemplate(tableName + QStringLiteral("-XXXXXX.json")));
    if (!file->open()) {
        result.error = QStringLiteral("no temporary file for the download: ") + file->errorString();
        return done(nullptr, result);
    }
    // The reply goes to disk: it may not grow past the cap nor past the free space.
    qint64 freeSpace = QStorageInfo(folder->path()).bytesAvailable();
    if (m_limits.tempFolderFreeBytes >= 0 && (freeSpace < 0 || m_limits.tempFolderFreeBytes < freeSpace))
        freeSpace = m_limits.tempFolderFreeBytes;
    const bool diskBound = freeSpace >= 0 && freeSpace < m_limits.maxTableReplyBytes;
    const qint64 cap = diskBound ? freeSpace : m_limits.maxTableReplyBytes;
    const QString tempFolder = QDir::tempPath();
    QNetworkReply *reply = send("GET", u'/' + tableName, std::nullopt);
    // The network thread reads ahead only this far: a long reply then reaches the file
    // in short slices instead of one copy of everything that arrived meanwhile.
    reply->setReadBufferSize(kDownloadSliceBytes);
    auto tooLarge = std::make_shared<bool>(false);
    auto written = std::make_shared<qint64>(0);
    // The slices reach the file through a thread of its own: a disk that holds up a
    // write never holds up the interface.
    auto sink = std::make_shared<DownloadSink>(file);
    auto take = [reply, sink, tooLarge, written, cap](const QByteArray &chunk) {
        if (*tooLarge || chunk.isEmpty())
            return;
        *written += chunk.size();
        if (*written > cap) {
            *tooLarge = true;
            reply->abort();
            return;
        }
        sink->append(chunk);
    };
    // Reads what arrived while the sink has room; once it has none, reading goes on when
    // the sink has caught up (the network thread meanwhile waits, its buffer full).
    auto pump = std::make_shared<std::function<void()>>();
    *pump = [weakReply = QPointer<QNetworkReply>(reply), sink, take, weakPump = std::weak_ptr(pump)] {
        if (!weakReply || !weakReply->isOpen())
            return;
        if (!sink->acceptsMore([weakPump] {
                if (const auto again = weakPump.lock())
                    (*again)();
            }))
            return;
        take(weakReply->readAll());
    };
    connect(reply, &QNetworkReply::readyRead, reply, [pump] { (*pump)(); });
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, file, sink, tooLarge, cap, diskBound, tempFolder, take, result,
             done = std::move(done)]() mutable {
                reply->deleteLater();
                if (!*tooLarge && reply->isOpen())
                    take(reply->readAll());
                const int status = statusOf(reply);
                if (*tooLarge && diskBound) {
                    result.error = QStringLiteral("the disk is full: the temporary folder %1 has %2 bytes free, "
                                                  "the reply is larger")
                                       .arg(tempFolder)
                                       .arg(cap);
                    result.reason = TableDownloadResult::kDiskFull;
                } else if (*tooLarge)
                    result.error = QStringLiteral("the reply is larger than %1 bytes").arg(cap);
                else if (status == 0)
                    result.error = QStringLiteral("no reply: ") + reply->errorString();
                else if (status < 200 || status > 299)
                    result.error = QStringLiteral("status %1").arg(status);
                else if (reply->error() != QNetworkReply::NoError)
                    result.error = QStringLiteral("transfer failed: ") + reply->errorString();
                if (!result.error.isEmpty()) {
                    sink->stop();
                    file->close();
                    qCInfo(lcSync).noquote() << "download of" << result.tableName << "failed:" << result.error;
                    return done(nullptr, result);
                }
                // Stored once the file holds the whole reply.
                sink->finish([self = QPointer<SyncService>(this), sink, file, result = std::move(result),
                              done](const QString &writeError, bool diskFull) mutable {
                    sink->stop();
                    if (!self)
                        return;
                    if (!writeError.isEmpty()) {
                        result.error = QStringLiteral("the download cannot be written: ") + writeError;
                        if (diskFull)
                            result.reason = TableDownloadResult::kDiskFull;
                        file->close();
                        qCInfo(lcSync).noquote() << "download of" << result.tableName << "failed:" << result.error;
                        return done(nullptr, result);
                    }
                    done(file, std::move(result));
                });
            });
}

bool SyncService::storesAside() const
{
    const QString path = m_db.path();
    return !(path.isEmpty() || path == u":memory:" || path.startsWith(u"file:") || m_db.inTransaction());
}

void SyncService::storeDownload(std::shared_ptr<QTemporaryFile> file, TableDownloadResult result,
                                std::function<void(const TableDownloadResult &)> done,
                                std::shared_ptr<TableDownload::TableAside> aside, std::shared_ptr<RecoveryFolder> folder)
{
    auto finish = [file, done = std::move(done)](TableDownloadResult &stored) {
        file->close();
        if (!stored.ok)
            qCInfo(lcSync).noquote() << "download of" << stored.tableName << "failed:" << stored.error;
        done(stored);
    };
    auto store = [file](Database &db, TableDownloadResult &stored, TableDownload::TableAside *aside) {
        try {
            TableDownload::LeftOut leftOut;
            stored.records = TableDownload::storeFile(db, stored.tableName, file->fileName(), aside, &leftOut);
            stored.leftOut = leftOut.count;
            stored.ok = true;
        } catch (const DatabaseError &e) {
            stored.error = QString::fromUtf8(e.what());
            if ((e.code() & 0xff) == SQLITE_FULL)
                stored.reason = TableDownloadResult::kDiskFull;
        } catch (const std::exception &e) {
            stored.error = QString::fromUtf8(e.what());
        }
    };
    // A store in a file is written by a thread of its own, through a connection of its
    // own, so that a long table never holds up the interface; nothing else writes
    // while a recovery downloads. A store in memory (or inside a transaction of this
    // connection) can only be written here.
    const QString path = m_db.path();
    if (!storesAside()) {
        // A store in memory (no file to attach a scratch file beside) writes every row.
        store(m_db, result, nullptr);
        return finish(result);
    }
    auto outcome = std::make_shared<TableDownloadResult>(std::move(result));
    // Wakes the interface connection's copying thread; it outlives the writers (the
    // service waits for them).
    auto wakeCopy = std::make_shared<std::function<void()>>([db = &m_db] { db->copyLogInBackground(); });
    QThread *writer = QThread::create([path, outcome, store, file, aside, folder, wakeCopy]() mutable {
        TableDownload::yieldToTheInterface();
        try {
            const std::unique_ptr<Database> own = Database::open(path);
            // A table's long commits leave their copy into the file to the interface
            // connection's copying thread, woken after each of them (the rows, then the
            // search index), which copies it while the writes go on; and they return
            // without waiting for the disk: a power cut may then lose the tables stored
            // last, never damage the store, and the recovery is done only once its end
            // (finishRecovery) has reached the disk. (Woken only once the table was
            // stored, the copy of the last tables was left to that end, 2 s of it.)
            own->exec("PRAGMA wal_autocheckpoint=0; PRAGMA synchronous=NORMAL;");
            sqlite3_wal_hook(
                own->handle(),
                [](void *wake, sqlite3 *, const char *, int) {
                    (*static_cast<std::function<void()> *>(wake))();
                    return SQLITE_OK;
                },
                wakeCopy.get());
            store(*own, *outcome, aside.get());
        } catch (const std::exception &e) {
            outcome->error = QString::fromUtf8(e.what());
        }
        // Closing and removing a long reply's file (and what was written aside from it)
        // takes a while too: here, not on the interface thread.
        aside.reset();
        file->close();
        file->remove();
        folder.reset();
    });
    m_writers.push_back(writer);
    connect(writer, &QThread::finished, this, [this, writer, outcome, finish = std::move(finish)]() mutable {
        std::erase(m_writers, writer);
        writer->deleteLater();
        m_db.copyLogInBackground();
        finish(*outcome);
    });
    writer->start();
}
