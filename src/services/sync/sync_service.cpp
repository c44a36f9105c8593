/*
 * Records local changes in the sync_queue table and pushes them to the server, oldest first and
 * one request at a time. syncAllTables reads the queue into m_pass; pushNext sends a change, reads
 * the next one ahead into m_next, and continues from the reply until endPass. Results gather in
 * m_taken and m_retried and reach the table in batches, so the table lags behind what was sent.
 * markForSync consults the same state to decide whether a new change can join a queued one.
 */
#include "services/sync/sync_service.h"

#include "models/fields.h"
#include "services/database.h"
#include "services/helpers/account_helper.h"
#include "services/helpers/bond_helper.h"
#include "services/helpers/category_helper.h"
#include "services/helpers/device_helper.h"
#include "services/helpers/financial_period_helper.h"
#include "services/helpers/item_helper.h"
#include "services/helpers/purchase_helper.h"
#include "services/helpers/sales_helper.h"
#include "services/helpers/session_helper.h"
#include "services/helpers/stock_movement_helper.h"
#include "services/helpers/unit_helper.h"
#include "services/helpers/user_helper.h"
#include "services/shop_state.h"
#include "services/sync/http_connection.h"
#include "services/sync/recovery_folder.h"
#include "services/sync/sync_service_parts.h"
#include "services/sync/table_download.h"
#include "utils/date_time.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>

namespace {

constexpr int kPushIntervalMs = 5000;
// The taken rows of a pass are removed by the batch: at this many, or this long after
// the first of them, or when the pass ends.
constexpr size_t kTakenBatch = 256;
constexpr int kTakenDelayMs = 250;
constexpr int kTransferTimeoutMs = 10000;
const char *const kUserAgent = "ZentraboPOS/1.0.0";

// Only the name "localhost" and literal loopback addresses count. Other names are not looked up:
// QHostAddress stays null for them.
bool isLoopback(const QString &host)
{
    if (host.compare(u"localhost", Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// A queued change's record, as one key.
QString recordKey(const SyncQueue &row)
{
    // The separator keeps pairs apart that would read the same when joined, such as "ab" with "c"
    // and "a" with "bc".
    return row.tableName + QChar(0x1f) + row.recordId;
}

// A row of "SELECT id, tableName, recordId, operation, retryCount, createdAt", read as
// SyncQueue::fromMap reads it (a row it refuses throws).
SyncQueue queueRow(const Statement &st)
{
    // A null id leaves q.id unset, and updateQueue then records nothing for the row.
    SyncQueue q;
    if (!st.isNull(0))
        q.id = st.integer(0);
    for (int col : {1, 2, 3})
        if (!st.isText(col))
            throw RecordFormatError(std::string("field \"") + st.columnName(col) + "\": not a text");
    q.tableName = st.text(1);
    q.recordId = st.text(2);
    q.operation = st.text(3);
    if (!st.isInteger(4))
        throw RecordFormatError("field \"retryCount\": not an integer");
    q.retryCount = st.integer(4);
    // The short way for a date in the canonical form; any other value goes through the general
    // reader, which decides whether to refuse it.
    if (const auto at = st.repeatedCanonicalDate(5))
        q.createdAt = *at;
    else
        q.createdAt = Fields::date(Json{{"createdAt", st.value(5)}}, "createdAt");
    return q;
}

} // namespace

int SyncServiceParts::statusOf(QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

using SyncServiceParts::statusOf;

// ---------------------------------------------------------------- construction

SyncService::SyncService(Database &db, SyncParts parts, const QUrl &server, QObject *parent)
    : QObject(parent), m_db(db), m_parts(std::move(parts)), m_server(server)
{
    m_http = new QNetworkAccessManager(this);
    m_pushTimer.setInterval(kPushIntervalMs);
    connect(&m_pushTimer, &QTimer::timeout, this, &SyncService::onTick);
    m_takenTimer.setSingleShot(true);
    m_takenTimer.setInterval(kTakenDelayMs);
    connect(&m_takenTimer, &QTimer::timeout, this, &SyncService::writeQueueBookkeeping);
    // What a recovery killed before it ended left in the temporary folder.
    RecoveryFolder::sweepLeftovers();
}

SyncService::~SyncService()
{
    // Results still waiting for the timer are written now, or changes the server has confirmed
    // would be sent again after the next start.
    writeQueueBookkeeping();
    // A table still being written finishes first (or rolls back on its own).
    for (QThread *writer : m_writers) {
        // Destroying a QThread that is still running ends the program, so each one is waited for
        // before it is deleted.
        writer->wait();
        delete writer;
    }
}

QUrl SyncService::serverFromEnvironment()
{
    const QString text = qEnvironmentVariable("SYNC_SERVER_URL").trimmed();
    // An unset variable gives an empty address without a warning; only one that is set and refused
    // is logged.
    if (text.isEmpty())
        return {};
    const QUrl url = checkedServerUrl(text);
    if (url.isEmpty())
        qCWarning(lcSync) << "SYNC_SERVER_URL is not an https address (plain http only for loopback); working offline";
    return url;
}

QUrl SyncService::checkedServerUrl(const QString &text)
{
    QUrl url(text.trimmed(), QUrl::StrictMode);
    // An address that carries a user name or password is refused, not stripped.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return {};
    const QString scheme = url.scheme().toLower();
    // Websocket schemes are accepted but stored as their HTTP counterparts, so the rest of the
    // service builds on http or https alone.
    if (scheme == u"https" || scheme == u"wss")
        url.setScheme(QStringLiteral("https"));
    else if ((scheme == u"http" || scheme == u"ws") && isLoopback(url.host()))
        url.setScheme(QStringLiteral("http"));
    else
        return {};
    QString path = url.path();
    // syncUrl appends "/sync" to this path, so "/api/" has to become "/api" to avoid a double
    // slash.
    while (path.endsWith(u'/'))
        path.chop(1);
    url.setPath(path);
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

void SyncService::setLimits(const SyncLimits &limits)
{
    m_limits = limits;
    // A push connection that does not exist yet gets the limits when sendOutgoing creates it.
    if (m_push) {
        m_push->setReplyLimit(m_limits.maxPushReplyBytes);
        m_push->setDeadline(m_limits.pushDeadlineMs);
    }
}

// ---------------------------------------------------------------- queue

void SyncService::markForSync(const QString &tableName, const QString &recordId, const QString &operation)
{
    const QString key = tableName + QChar(0x1f) + recordId;
    // Two edits of one record need only one UPDATE row, because the record is read when the row is
    // taken for sending. Creates and deletes always get a row of their own, which also becomes the
    // newest, so an UPDATE after them is never merged into an older one.
    if (operation == u"UPDATE") {
        // The record's newest row, as this service queued it: still there (not pushed,
        // nor rolled back with its transaction, its number not taken by another row
        // since), an UPDATE, and its record not yet read for a request (on its way or
        // leaving next).
        const auto newest = m_newestRows.find(key);
        if (newest != m_newestRows.end() && newest->second != m_sending
            && !(m_next && newest->second == m_next->row.id) && !m_taken.count(newest->second)) {
            // The id alone proves nothing: a rolled-back insert can leave its number to another
            // row, so the table, record and operation are compared too.
            auto st = m_db.prepare("SELECT 1 FROM sync_queue WHERE id = ? AND tableName = ? AND recordId = ? "
                                   "AND operation = 'UPDATE'");
            st.bind(1, newest->second).bind(2, tableName).bind(3, recordId);
            if (st.step())
                return;
        }
    }
    appendQueueRow(m_db, tableName, recordId, operation);
    // Must follow the insert directly: another insert on this connection would change the last row
    // id.
    m_newestRows[key] = m_db.lastInsertRowId();
    noteQueueChanged();
}

void SyncService::appendQueueRow(Database &db, const QString &tableName, const QString &recordId,
                                 const QString &operation)
{
    // Static and given its database, so a row can be queued without a service object; such a
    // caller then has to announce it through noteQueuedElsewhere.
    auto st = db.prepare("INSERT INTO sync_queue (tableName, recordId, operation, retryCount, createdAt) "
                         "VALUES (?, ?, ?, 0, ?)");
    st.bind(1, tableName).bind(2, recordId).bind(3, operation).bind(4, DateTimes::toIso(DateTimes::now()));
    st.run();
}

void SyncService::noteQueuedElsewhere()
{
    noteQueueChanged();
}

void SyncService::holdWrites()
{
    // Holds are counted, so they may nest. While one is in place no bookkeeping is written and no
    // new pass starts, but a pass already running goes on and its results pile up in memory.
    ++m_writesHeld;
}

void SyncService::releaseWrites()
{
    // Only the last release writes what has piled up; a release without a hold does nothing.
    if (m_writesHeld > 0 && --m_writesHeld == 0)
        writeQueueBookkeeping();
}

int SyncService::pendingChanges() const
{
    // Rows the server has taken may still be in the table: with 10 rows there and 3 in m_taken, 7
    // are pending.
    return int(m_db.scalar("SELECT COUNT(*) FROM sync_queue").get<qint64>()) - int(m_taken.size());
}

void SyncService::noteQueueChanged()
{
    // Posted, so that the count is read once the change's transaction has ended
    // (committed or rolled back), and once for a burst of changes.
    if (m_queueChangePosted)
        return;
    // Stays set until the posted call runs, so further changes in the same burst post nothing.
    m_queueChangePosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_queueChangePosted = false;
            Q_EMIT queueChanged();
        },
        Qt::QueuedConnection);
}

// Gives the body of a POST, or nothing when the record no longer exists. Four tables have a create
// form of their own; the others send their update form.
std::optional<Json> SyncService::getCreatedData(const SyncQueue &row) const
{
    const QString &t = row.tableName;
    const QString &id = row.recordId;
    if (t == u"items") {
        if (auto r = m_parts.items.findItemById(id))
            return r->toServerCreate();
    } else if (t == u"sales") {
        if (auto r = m_parts.sales.findSale(id))
            return r->toServerCreate();
    } else if (t == u"purchases") {
        if (auto r = m_parts.purchases.findPurchase(id))
            return r->toServerCreate();
    } else if (t == u"accounts") {
        if (auto r = m_parts.accounts.findAccount(id))
            return r->toServerCreate();
    } else {
        return getUpdatedData(row);
    }
    return std::nullopt;
}

std::optional<Json> SyncService::getUpdatedData(const SyncQueue &row) const
{
    const QString &t = row.tableName;
    const QString &id = row.recordId;
    if (t == u"items") {
        if (auto r = m_parts.items.findItemById(id))
            return r->toServerUpdate();
    } else if (t == u"sales") {
        if (auto r = m_parts.sales.findSale(id))
            return r->toServerUpdate();
    } else if (t == u"purchases") {
        if (auto r = m_parts.purchases.findPurchase(id))
            return r->toServerUpdate();
    } else if (t == u"users") {
        if (auto r = m_parts.users.findUser(id))
            return r->toServerUpdate();
    } else if (t == u"categories") {
        if (auto r = m_parts.categories.findCategory(id))
            return r->toServerUpdate();
    } else if (t == u"units") {
        if (auto r = m_parts.units.findUnit(id))
            return r->toServerUpdate();
    } else if (t == u"accounts") {
        if (auto r = m_parts.accounts.findAccount(id))
            return r->toServerUpdate();
    } else if (t == u"financial_periods") {
        // Financial periods use their create form for updates as well.
        if (auto r = m_parts.periods.getFinancialPeriodById(id))
            return r->toServerCreate();
    } else if (t == u"sessions") {
        if (auto r = m_parts.sessions.findSession(id))
            return r->toServerUpdate();
    } else if (t == u"bonds") {
        if (auto r = m_parts.bonds.findBond(id))
            return r->toServerUpdate();
    } else if (t == u"stock_movements") {
        if (auto r = m_parts.movements.findStockMovement(id))
            return r->toServerUpdate();
    }
    return std::nullopt;
}

// Decides what a reply does to the queued row: a done one is removed later, any other gets its
// retry count raised. The new count is computed from the value read at the start of the pass, so
// writing it twice gives the same result.
void SyncService::updateQueue(const SyncResponse &response, const SyncQueue &row)
{
    if (!row.id)
        return;
    if (response.isDone())
        return noteTaken(*row.id);
    // Only the count changes: the row's other columns keep their values.
    m_retried[*row.id] = row.retryCount + 1;
    noteBookkeeping();
}

void SyncService::noteTaken(qint64 rowId)
{
    m_taken.insert(rowId);
    noteBookkeeping();
}

void SyncService::noteBookkeeping()
{
    // Removals and raised counts share the limit: 200 of one and 56 of the other reach 256 and are
    // written at once.
    if (m_taken.size() + m_retried.size() >= kTakenBatch)
        writeQueueBookkeeping();
    else if (!m_takenTimer.isActive())
        m_takenTimer.start();
}

void SyncService::writeQueueBookkeeping()
{
    m_takenTimer.stop();
    // While writes are held both collections are kept, and the last releaseWrites comes back here.
    if (m_writesHeld > 0 || (m_taken.empty() && m_retried.empty()))
        return;
    try {
        // One transaction for the whole batch: either all its removals and counts are stored or
        // none.
        m_db.transaction([&] {
            if (!m_taken.empty()) {
                auto remove = m_db.prepare("DELETE FROM sync_queue WHERE id = ?");
                for (const qint64 id : m_taken)
                    remove.bind(1, id).run();
            }
            if (!m_retried.empty()) {
                auto count = m_db.prepare("UPDATE sync_queue SET retryCount = ? WHERE id = ?");
                for (const auto &[id, retries] : m_retried)
                    count.bind(1, retries).bind(2, id).run();
            }
        });
    } catch (const std::exception &e) {
        // The rows stay: their changes are sent again by a later pass, and taken again.
        qCWarning(lcSync) << "the sync queue cannot be written:" << e.what();
    }
    // Remembered before the clear. Raised retry counts alone do not change the number of rows, so
    // they are not announced.
    const bool removed = !m_taken.empty();
    m_taken.clear();
    m_retried.clear();
    if (removed)
        noteQueueChanged();
}

// ---------------------------------------------------------------- HTTP

void SyncService::ensureDeviceInfo()
{
    // A device that was not found is not remembered, so the next request looks for it again.
    if (m_cachedDevice)
        return;
    m_cachedDevice = m_parts.devices.getDevice();
    if (!m_parts.state.device())
        m_parts.initDevice();
}

QUrl SyncService::syncUrl(const QString &path) const
{
    QUrl url = m_server;
    // The path arrives percent-encoded, and tolerant mode keeps its escapes; decoded mode would
    // encode each "%" a second time.
    url.setPath(m_server.path() + QStringLiteral("/sync") + path, QUrl::TolerantMode);
    return url;
}

QNetworkReply *SyncService::send(const QByteArray &method, const QString &path, const std::optional<Json> &body)
{
    // The header below needs the cached device, so it is loaded before the request is built.
    ensureDeviceInfo();
    const QUrl url = syncUrl(path);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromLatin1(kUserAgent));
    if (m_cachedDevice)
        request.setRawHeader("Device-ID", m_cachedDevice->uuid.toUtf8());
    request.setTransferTimeout(kTransferTimeoutMs);
    // A redirect is a failure: the Device-ID would go along to wherever it points.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    qCDebug(lcSync).noquote() << "request" << method << url.toDisplayString();
    const QByteArray data = body ? QByteArray::fromStdString(body->dump()) : QByteArray();
    // The call without data is separate, so a request without a body differs from one with an
    // empty body.
    QNetworkReply *reply = body ? m_http->sendCustomRequest(request, method, data)
                                : m_http->sendCustomRequest(request, method);
    connect(reply, &QNetworkReply::finished, reply, [reply, method] {
        if (reply->error() != QNetworkReply::NoError)
            qCDebug(lcSync).noquote() << "failure" << method << reply->url().toDisplayString() << statusOf(reply)
                                      << reply->errorString();
        else
            qCDebug(lcSync).noquote() << "reply" << method << reply->url().toDisplayString() << statusOf(reply);
    });
    return reply;
}

std::optional<SyncService::Outgoing> SyncService::takeNextOutgoing()
{
    // Runs until a row can be sent or the pass is empty; rows passed over on the way are either
    // held back or marked as taken.
    while (!m_pass.empty()) {
        SyncQueue row = std::move(m_pass.front());
        m_pass.pop_front();
        // An earlier change of this record is still unsent: this one waits behind it.
        if (m_heldRecords.count(recordKey(row)))
            continue;
        const bool isCreate = row.operation == u"CREATE";
        // Whatever is neither CREATE nor UPDATE is sent as a delete.
        const bool isDelete = !isCreate && row.operation != u"UPDATE";
        const bool known = TableDownload::isDownloadable(row.tableName);
        // The server form is read once, for the check and for the request.
        std::optional<Json> body;
        if (known && !isDelete)
            body = isCreate ? getCreatedData(row) : getUpdatedData(row);
        // A delete needs no body, so it goes out although its record is gone. A create or update
        // without a record is marked as taken, or it would come up in every pass.
        if (!known || (!isDelete && !body)) {
            // No server form, or the record is gone: it can never be sent.
            if (row.id)
                noteTaken(*row.id);
            continue;
        }
        Outgoing out;
        // Encoded as one path segment: a "/" in an id becomes "%2F" and does not add a level to
        // the path.
        const QString id = QString::fromLatin1(QUrl::toPercentEncoding(row.recordId));
        QString path = u'/' + row.tableName + u'/' + id;
        // A create goes to the table, as POST /items, and carries its id in the body at most; the
        // other two name the record, as PUT or DELETE /items/<id>.
        if (isCreate) {
            out.method = "POST";
            path = u'/' + row.tableName;
        } else {
            out.method = isDelete ? "DELETE" : "PUT";
        }
        out.url = syncUrl(path);
        // What the request line needs: the path and query, without scheme, host or fragment.
        out.target = out.url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
        // The content is fixed from here on. A later edit is not in it, which is why markForSync
        // does not merge into a row held in m_next or m_sending.
        if (!isDelete)
            out.body = QByteArray::fromStdString(body->dump());
        out.row = std::move(row);
        return out;
    }
    return std::nullopt;
}

void SyncService::sendOutgoing(const Outgoing &outgoing, std::function<void(const SyncResponse &)> done)
{
    // Pushes go one at a time over one kept-alive connection of their own (see HttpConnection).
    ensureDeviceInfo();
    if (!m_push) {
        m_push = new HttpConnection(m_server, kTransferTimeoutMs, this);
        m_push->setReplyLimit(m_limits.maxPushReplyBytes);
        m_push->setDeadline(m_limits.pushDeadlineMs);
    }
    HttpConnection::Headers headers{{"Content-Type", "application/json"}, {"User-Agent", kUserAgent}};
    // Added per request, since the device may become known after the connection was made.
    if (m_cachedDevice)
        headers.append({"Device-ID", m_cachedDevice->uuid.toUtf8()});
    const QByteArray method = outgoing.method;
    qCDebug(lcSync).noquote() << "request" << method << outgoing.url.toDisplayString();
    m_push->request(method, outgoing.target, headers, outgoing.body,
                    [method, url = outgoing.url, done = std::move(done)](const HttpConnection::Reply &reply) {
                        qCDebug(lcSync).noquote() << (reply.complete ? "reply" : "failure") << method
                                                  << url.toDisplayString() << reply.status;
                        // A 409 or 404 is still an answer: its JSON body decides.
                        SyncResponse response =
                            reply.complete ? SyncResponse::fromBody(std::string_view(reply.body.constData(),
                                                                                     size_t(reply.body.size())))
                                           : SyncResponse::networkError();
                        // Overwrites the status in both cases; pushNext reads 0 as no answer at
                        // all.
                        response.status = reply.status;
                        done(response);
                    });
}

// ---------------------------------------------------------------- push

void SyncService::startAutoSync()
{
    // Set before the check, so the request to synchronise is recorded even when the timer cannot
    // start yet.
    m_autoSyncStarted = true;
    if (!isOnline() || m_pushTimer.isActive())
        return;
    m_pushTimer.start();
}

void SyncService::setPushInterval(int ms)
{
    m_pushTimer.setInterval(ms);
}

void SyncService::onTick()
{
    // A tick during a pass is skipped, so a slow pass is never overlapped by a second one.
    if (isSyncConnected() && !m_pushing)
        syncAllTables();
}

// Starts a pass, or gives false when none can start. With nothing to send the pass ends inside
// this call, so pushFinished can be emitted before true is returned.
bool SyncService::syncAllTables()
{
    if (!isOnline() || m_pushing || m_writesHeld > 0)
        return false;
    // Rows already taken must leave the table first, or the query below would read them and send
    // them again.
    writeQueueBookkeeping();
    std::deque<SyncQueue> rows;
    try {
        auto st = m_db.prepare("SELECT id, tableName, recordId, operation, retryCount, createdAt FROM sync_queue "
                               "ORDER BY id ASC");
        // One unreadable row throws and stops the pass before anything is sent, so the order of
        // changes is kept.
        while (st.step())
            rows.push_back(queueRow(st));
    } catch (const std::exception &e) {
        qCWarning(lcSync) << "the sync queue cannot be read:" << e.what();
        return false;
    }
    // The pass works on this snapshot; changes queued from now on wait for the next one.
    m_pass = std::move(rows);
    m_heldRecords.clear();
    m_pushing = true;
    pushNext();
    return true;
}

void SyncService::pushNext()
{
    std::optional<Outgoing> outgoing;
    try {
        if (!m_passBroken) {
            // The change read ahead goes first, and m_next is emptied so that it cannot be sent
            // twice.
            outgoing = std::exchange(m_next, std::nullopt);
            // It was read before the reply to the change ahead of it: a refusal of that
            // one may have held its record since.
            if (outgoing && m_heldRecords.count(recordKey(outgoing->row)))
                outgoing.reset();
            if (!outgoing)
                outgoing = takeNextOutgoing();
        }
    } catch (const std::exception &e) {
        qCWarning(lcSync) << "the sync queue cannot be pushed:" << e.what();
        outgoing.reset();
    }
    if (!outgoing)
        return endPass();

    // Copied for the reply handler, which runs after `outgoing` is gone.
    const SyncQueue row = outgoing->row;
    // The reply handler can run before sendOutgoing returns, and may then have sent the next
    // change itself. If this is request 5, m_awaitedRequest is by then 0 or a higher number, and
    // the reading ahead below is left to that later call.
    const quint64 request = ++m_requestSerial;
    m_awaitedRequest = request;
    // While this is set, markForSync queues a new row for the record, because the request no
    // longer picks up its edits.
    m_sending = row.id;
    sendOutgoing(*outgoing, [this, row](const SyncResponse &response) {
        m_awaitedRequest = 0;
        m_sending.reset();
        // Recorded before the next change is chosen, so the result counts even if the pass ends
        // here.
        updateQueue(response, row);
        if (!response.isDone()) {
            // No answer at all: the server is unreachable, and the next tick starts
            // again from the oldest row.
            if (response.status == 0)
                return endPass();
            // Refused, failing or answering nonsense: this record's later changes
            // wait for the next pass; other records go on.
            m_heldRecords.insert(recordKey(row));
        }
        pushNext();
    });
    // While the request is on its way (unless it already failed), the next change is read.
    if (m_awaitedRequest != request)
        return;
    try {
        m_next = takeNextOutgoing();
    } catch (const std::exception &e) {
        qCWarning(lcSync) << "the sync queue cannot be pushed:" << e.what();
        // The request on its way is not given up: its reply is still recorded, and the pushNext
        // after it finds the flag and ends the pass.
        m_passBroken = true;
    }
}

void SyncService::endPass()
{
    // Written at once instead of waiting for the timer, unless writes are held.
    writeQueueBookkeeping();
    m_pass.clear();
    m_next.reset();
    m_passBroken = false;
    m_heldRecords.clear();
    // Cleared before the signal, so that a handler of pushFinished may start the next pass
    // directly.
    m_pushing = false;
    Q_EMIT pushFinished();
}
