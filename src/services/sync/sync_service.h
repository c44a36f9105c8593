#pragma once

#include "l10n/text_pair.h"
#include "models/device.h"
#include "models/sync_queue.h"
#include "services/sync/sync_parts.h"
#include "services/sync/sync_response.h"
#include "utils/json.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class Database;
class HttpConnection;
class QNetworkAccessManager;
class QNetworkReply;
class QTemporaryFile;
class QThread;
class RecoveryFolder;
class SocketIoClient;
namespace TableDownload {
class TableAside;
}

// The limits on what the server may send back. Tests make them smaller.
struct SyncLimits
{
    qint64 maxPushReplyBytes = qint64(1) << 20;      // 1 MiB
    int pushDeadlineMs = 60000;                       // one push request, all in all
    qint64 maxTableReplyBytes = qint64(4) << 30;     // 4 GiB, and never more than the free disk space
    // The temporary folder's free space as the downloads see it, at most this (-1: as
    // its disk says).
    qint64 tempFolderFreeBytes = -1;
};

// The outcome of downloading one table.
struct TableDownloadResult
{
    QString tableName;
    bool ok = false;
    int records = 0;
    // Records left out of a stored table (a number beyond the amount bound; the log
    // names them).
    int leftOut = 0;
    QString error; // why it failed (never holds a header or a password)
    // For a failure the shop can mend itself (a full disk): what to tell it, in the
    // language active when it is shown; none otherwise.
    TextPair reason;

    // The reason of a download or a store that found no room on its disk.
    static constexpr TextPair kDiskFull{"The disk is full: free some space on it, then retry.",
                                        "القرص ممتلئ: أفرغ بعض المساحة عليه، ثم أعد المحاولة."};
};

// The sync server's client. Every local change is queued here (markForSync) and
// pushed to the server, oldest first, while the device channel is connected. The
// server's address comes from SYNC_SERVER_URL; without it the program works offline.
class SyncService : public QObject
{
    Q_OBJECT
public:
    // With the parts of the store it uses (DatabaseService makes them) and the server's
    // address (empty: offline; the program's is serverFromEnvironment()).
    SyncService(Database &db, SyncParts parts, const QUrl &server, QObject *parent = nullptr);
    ~SyncService() override;

    // SYNC_SERVER_URL checked with checkedServerUrl.
    static QUrl serverFromEnvironment();
    // https (or wss) for any host; http (or ws) only for a loopback address; anything
    // else gives an empty address.
    static QUrl checkedServerUrl(const QString &text);

    bool isOnline() const { return m_server.isValid() && !m_server.isEmpty(); }

    const SyncLimits &limits() const { return m_limits; }
    // Applies to requests made from now on.
    void setLimits(const SyncLimits &limits);
    QUrl serverUrl() const { return m_server; }

    // Appends one row to sync_queue (table, record id, operation, retry count 0,
    // created now): the one way a change is queued (the record helpers' change slots,
    // the catalog import and the refunds' conversion all come here; nothing else adds
    // queue rows). Inside a document's transaction the row is part of it. An UPDATE
    // whose record's newest row queued here is still an UPDATE waiting in the queue
    // adds nothing: a push reads the record as it stands when it sends it, so that row
    // carries this change too. A row whose request is on its way was read before this
    // change, and the change is queued anew.
    void markForSync(const QString &tableName, const QString &recordId,
                     const QString &operation = QStringLiteral("UPDATE"));
    // The row markForSync appends, appended through `db`: the connection of a writer on
    // another thread (the catalog import's), inside its transaction. That writer tells
    // this service once it has ended (noteQueuedElsewhere).
    static void appendQueueRow(Database &db, const QString &tableName, const QString &recordId,
                               const QString &operation);
    // Rows were appended through another connection: the queue's count is read again.
    void noteQueuedElsewhere();
    // While a writer on another thread holds the store (the catalog import's long
    // transaction), this service writes nothing there: its writes would wait for that
    // transaction on the interface thread. The queue's bookkeeping waits, and no new push
    // pass starts (one running goes on, it only reads); released, the bookkeeping is
    // written. Each hold is released once.
    void holdWrites();
    void releaseWrites();

    // Opens the device channel (one for the run, however often asked).
    virtual void initializeSyncSocket();
    // Opens the recovery channel of an installation without a device record.
    virtual void initializeRecoverySocket();
    // Starts the five-second push (one timer for the run, however often asked).
    virtual void startAutoSync();

    bool autoSyncStarted() const { return m_autoSyncStarted; }
    int syncSocketRequests() const { return m_syncSocketRequests; }
    int recoverySocketRequests() const { return m_recoverySocketRequests; }

    // The channels (null until opened).
    SocketIoClient *syncSocket() const;
    SocketIoClient *recoverySocket() const;
    bool isSyncConnected() const;
    bool isRecoveryConnected() const;

    // How many changes wait in the queue (those the server has taken are not counted,
    // even while their rows still wait to be removed).
    int pendingChanges() const;

    // Starts one push pass over the queue; false (nothing started) while offline, while
    // a pass runs or while writes are held. pushFinished() follows the pass. Each record's changes go in
    // the order they were made, but one record does not hold back another: a change
    // refused (5xx, an unreadable or oversized reply) is tried again by a later pass,
    // and only the later changes of the same record wait behind it. A request without
    // any answer ends the pass.
    bool syncAllTables();
    bool isPushing() const { return m_pushing; }
    // The push timer's period; 5 seconds unless changed (tests shorten it).
    void setPushInterval(int ms);

    // The server form of a queued create or update, or none when the record is gone
    // or its table has no server form.
    std::optional<Json> getCreatedData(const SyncQueue &row) const;
    std::optional<Json> getUpdatedData(const SyncQueue &row) const;
    // Removes the row when the reply counts as done, else counts a retry (the row's
    // retry count as read plus one). Both are written with the next batch of the
    // queue's bookkeeping, not by a commit of their own.
    void updateQueue(const SyncResponse &response, const SyncQueue &row);
    // Writes, in one transaction, the queue's bookkeeping collected since the last
    // batch: the rows of changes the server has taken are removed and the retry counts
    // of refused ones raised. A pass writes it by the batch (at 256 rows, 250 ms after
    // the first, and when it ends); public for the tests.
    void writeQueueBookkeeping();

    // Stores a device record received on the recovery channel. False when nothing was
    // stored (an unreadable payload, or a device record already exists). After a stored
    // record the recovery channel is closed and a recovery is marked as pending.
    bool handleDeviceRecovery(const Json &payload);
    // Listens on the recovery channel for the event named `code` and stores its
    // payload (deviceRecovered() follows). False without a recovery channel.
    bool waitForDeviceRecord(const QString &code);
    // A device record was stored but its data not yet fully downloaded.
    bool recoveryPending() const;
    // Once every table is downloaded: makes the rounding service when none came down
    // (ItemHelper::ensureRoundingService), then posts every balance again from the
    // downloaded vouchers, mends stale stock from the downloaded stock movements and
    // clears the pending mark, all in one transaction. Throws (the mark stays) on failure.
    void finishRecovery();

    // Downloads one table and stores it in one transaction; `done` gets the result
    // (also when offline or on failure) unless `context` is gone by then. A store in a
    // file is written on a thread of its own, so the event loop keeps turning; nothing
    // else may write to the store until `done` is called.
    void recoverDataFromServer(const QString &tableName, QObject *context,
                               std::function<void(const TableDownloadResult &)> done);
    // Downloads and stores `tables` in their order, each as recoverDataFromServer does,
    // while the tables after the one being stored download meanwhile (one download at a
    // time, ahead of the stores by a bounded amount of disk). `stepDone` gets each
    // table's result in order unless `context` is gone; the run ends after a failed
    // table or once `stepDone` returns false. Nothing else may write to the store until
    // the run has ended.
    void recoverTables(const QStringList &tables, QObject *context,
                       std::function<bool(const TableDownloadResult &)> stepDone);

Q_SIGNALS:
    void syncConnectionChanged(bool connected);
    void recoveryConnectionChanged(bool connected);
    void pushFinished();
    void deviceRecovered();
    // The queue gained or lost rows (signalled once the changes are written, one
    // signal for a burst of them).
    void queueChanged();

private:
    void ensureDeviceInfo();
    QUrl syncUrl(const QString &path) const;
    QNetworkReply *send(const QByteArray &method, const QString &path, const std::optional<Json> &body);
    // A queued change ready to leave: its row, and its request with the record as read.
    struct Outgoing
    {
        SyncQueue row;
        QByteArray method;
        QUrl url;
        QByteArray target;
        QByteArray body;
    };
    // The next change of the pass that can be sent (its record read now), or none when
    // the pass has no more. Rows that can never be sent are noted taken on the way.
    std::optional<Outgoing> takeNextOutgoing();
    void sendOutgoing(const Outgoing &outgoing, std::function<void(const SyncResponse &)> done);
    void pushNext();
    void endPass();
    // A change the server has taken (or that can never be sent): its row is removed with
    // the next batch.
    void noteTaken(qint64 rowId);
    void noteBookkeeping();
    void closeRecoveryChannel();
    void onTick();
    void noteQueueChanged();
    struct RecoveryRun;
    void advanceRecovery(const std::shared_ptr<RecoveryRun> &run);
    // Downloads one table's reply into a file of the recovery's folder; `done` gets the
    // file, or none and the result with its error.
    void downloadTable(const QString &tableName, const std::shared_ptr<RecoveryFolder> &folder,
                       std::function<void(std::shared_ptr<QTemporaryFile> file, TableDownloadResult result)> done);
    // Stores a downloaded table's file (off the interface thread when the store is a
    // file) and hands the result to `done` on this object's thread.
    // `aside`, when given, is the table's rows written aside from the same file. The
    // folder holding them is kept until they are removed.
    void storeDownload(std::shared_ptr<QTemporaryFile> file, TableDownloadResult result,
                       std::function<void(const TableDownloadResult &)> done,
                       std::shared_ptr<TableDownload::TableAside> aside, std::shared_ptr<RecoveryFolder> folder);
    // Whether downloaded tables are stored by a thread of their own (a store in a file).
    bool storesAside() const;

    Database &m_db;
    SyncParts m_parts;
    QUrl m_server;
    QNetworkAccessManager *m_http = nullptr;
    HttpConnection *m_push = nullptr;
    QPointer<SocketIoClient> m_syncSocket;
    QPointer<SocketIoClient> m_recoverySocket;
    QPointer<QObject> m_recoveryListener;
    QString m_recoveryCode;
    std::optional<Device> m_cachedDevice;
    QTimer m_pushTimer;
    SyncLimits m_limits;
    bool m_pushing = false;
    bool m_queueChangePosted = false;
    std::deque<SyncQueue> m_pass;
    // The records of this pass with a change still unsent: their later changes wait.
    std::unordered_set<QString> m_heldRecords;
    // The queue row whose request is on its way (its record already read), if any.
    std::optional<qint64> m_sending;
    // The change that leaves next, read while the request before it is on its way (the
    // server's work on one request and the reading of the next overlap). Its record is
    // read: a change made meanwhile is queued anew, as for the row on its way.
    std::optional<Outgoing> m_next;
    // Reading the next change failed: the pass ends once the request on its way is
    // answered.
    bool m_passBroken = false;
    // Numbers the pass's requests; the one whose reply is awaited (0: none).
    quint64 m_requestSerial = 0;
    quint64 m_awaitedRequest = 0;
    // Rows of changes the server has taken, still in the table until the batch that
    // removes them commits. A commit of the store is durable and costs a flush of the
    // disk: removing each row on its own commit would halve the push's pace. A crash
    // before the batch commits sends those changes again, which the server takes as
    // done (DUPLICATE_RECORD for a create, RECORD_NOT_FOUND for a delete, the same
    // state again for an update).
    std::unordered_set<qint64> m_taken;
    // Refused changes' rows and their raised retry counts, written with the same batch
    // (a crash before it commits loses only these counts).
    std::unordered_map<qint64, qint64> m_retried;
    QTimer m_takenTimer;
    // The newest queue row this service added for each record ("table\x1frecord"); it
    // is checked against the queue before an update joins it.
    std::unordered_map<QString, qint64> m_newestRows;
    bool m_autoSyncStarted = false;
    int m_syncSocketRequests = 0;
    int m_recoverySocketRequests = 0;
    std::vector<QThread *> m_writers; // tables being stored
    int m_writesHeld = 0;
};
