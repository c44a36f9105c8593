#include "services/sync/sync_service.h"

#include "models/fields.h"
#include "services/database.h"
#include "services/database_service.h"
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
#include "services/sync/bounded_json.h"
#include "services/sync/download_sink.h"
#include "services/sync/http_connection.h"
#include "services/sync/recovered_totals.h"
#include "services/sync/recovery_folder.h"
#include "services/sync/socket_io_client.h"
#include "services/sync/table_download.h"
#include "utils/date_time.h"
#include "utils/plain_text.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <QThread>
#include <map>
#include <sqlite3.h>
#include <memory>

// Requests are logged with their method, address and status only: never a header
// (the Device-ID identifies the shop) and never a body (users carry passwords).
Q_LOGGING_CATEGORY(lcSync, "sarvo.sync", QtInfoMsg)

namespace {

constexpr int kPushIntervalMs = 5000;
// The taken rows of a pass are removed by the batch: at this many, or this long after
// the first of them, or when the pass ends.
constexpr size_t kTakenBatch = 256;
constexpr int kTakenDelayMs = 250;
constexpr int kTransferTimeoutMs = 10000;
constexpr qint64 kDownloadSliceBytes = qint64(1) << 20;
// How far the downloads of a recovery may run ahead of its stores: the downloaded
// files waiting for their store hold at most this much.
constexpr qint64 kRecoveryAheadBytes = qint64(512) << 20;
const char *const kUserAgent = "ZentraboPOS/1.0.0";
const char *const kRecoveryMark = "__recovery__";

bool isLoopback(const QString &host)
{
    if (host.compare(u"localhost", Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

int statusOf(QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// A queued change's record, as one key.
QString recordKey(const SyncQueue &row)
{
    return row.tableName + QChar(0x1f) + row.recordId;
}

// A row of "SELECT id, tableName, recordId, operation, retryCount, createdAt", read as
// SyncQueue::fromMap reads it (a row it refuses throws).
SyncQueue queueRow(const Statement &st)
{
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
    if (const auto at = st.repeatedCanonicalDate(5))
        q.createdAt = *at;
    else
        q.createdAt = Fields::date(Json{{"createdAt", st.value(5)}}, "createdAt");
    return q;
}

// The device record's names, notes and contact lines without control characters, as
// every text that enters is kept (the address and the note, of several lines, keep
// their tabs and line ends).
Device cleanedTexts(Device device)
{
    const auto clean = [](std::optional<QString> &text, bool multiLine = false) {
        if (text)
            text = PlainText::clean(*text, multiLine);
    };
    device.companyName = PlainText::clean(device.companyName);
    device.shopName = PlainText::clean(device.shopName);
    clean(device.shopNameEn);
    clean(device.regNo);
    clean(device.taxNo);
    clean(device.address, true);
    clean(device.addressEn, true);
    clean(device.note, true);
    for (QString &contact : device.contacts)
        contact = PlainText::clean(contact);
    return device;
}

} // namespace

// ---------------------------------------------------------------- SyncResponse

SyncResponse SyncResponse::fromMap(const Json &object)
{
    if (!object.is_object())
        return networkError();
    SyncResponse r;
    const auto success = object.find("success");
    if (success != object.end() && !success->is_null()) {
        if (!success->is_boolean())
            return networkError();
        r.success = success->get<bool>();
    }
    const auto code = object.find("code");
    if (code != object.end() && !code->is_null()) {
        if (!code->is_string())
            return networkError();
        r.code = qs(code->get<std::string>());
    }
    return r;
}

namespace {

// Reads a reply's body without building it: the whole text is checked to be one JSON
// document within BoundedJson's nesting limit, and only the kinds of the top object's
// "success" and "code" members (the last of each, as the parsed object keeps) are kept.
class ReplyReader
{
public:
    enum class Kind { Absent, Null, Boolean, String, Other };
    struct Member
    {
        Kind kind = Kind::Absent;
        bool flag = false;
        std::string text;
    };

    bool topIsObject = false;
    Member success;
    Member code;

    bool null() { return value(Kind::Null); }
    bool boolean(bool v)
    {
        if (Member *m = watched()) {
            m->kind = Kind::Boolean;
            m->flag = v;
        }
        return true;
    }
    bool number_integer(Json::number_integer_t) { return value(Kind::Other); }
    bool number_unsigned(Json::number_unsigned_t) { return value(Kind::Other); }
    bool number_float(Json::number_float_t, const Json::string_t &) { return value(Kind::Other); }
    bool string(Json::string_t &v)
    {
        if (Member *m = watched()) {
            m->kind = Kind::String;
            m->text = std::move(v);
        }
        return true;
    }
    bool binary(Json::binary_t &) { return value(Kind::Other); }
    bool start_object(std::size_t) { return open(true); }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(false); }
    bool end_array() { return close(); }
    bool key(Json::string_t &k)
    {
        if (m_depth == 1)
            m_key = k == "success" ? &success : k == "code" ? &code : nullptr;
        return true;
    }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) { return false; }

private:
    // The member the value now read belongs to, when it is one of the two.
    Member *watched() const { return m_depth == 1 ? m_key : nullptr; }
    bool value(Kind kind)
    {
        if (Member *m = watched())
            m->kind = kind;
        return true;
    }
    bool open(bool object)
    {
        if (BoundedJson::tooDeep(m_depth))
            return false;
        if (m_depth == 0)
            topIsObject = object;
        else if (Member *m = watched())
            m->kind = Kind::Other;
        ++m_depth;
        return true;
    }
    bool close()
    {
        --m_depth;
        return true;
    }

    int m_depth = 0;
    Member *m_key = nullptr;
};

} // namespace

SyncResponse SyncResponse::fromBody(std::string_view body)
{
    ReplyReader reader;
    if (!Json::sax_parse(body.begin(), body.end(), &reader) || !reader.topIsObject)
        return networkError();
    using Kind = ReplyReader::Kind;
    SyncResponse r;
    switch (reader.success.kind) {
    case Kind::Absent:
    case Kind::Null:
        break;
    case Kind::Boolean:
        r.success = reader.success.flag;
        break;
    default:
        return networkError();
    }
    switch (reader.code.kind) {
    case Kind::Absent:
    case Kind::Null:
        break;
    case Kind::String:
        r.code = qs(reader.code.text);
        break;
    default:
        return networkError();
    }
    return r;
}

SyncResponse SyncResponse::networkError(int status)
{
    return SyncResponse{false, QStringLiteral("NETWORK_ERROR"), status};
}

bool SyncResponse::isDone() const
{
    return success || code == QStringLiteral("DUPLICATE_RECORD") || code == QStringLiteral("RECORD_NOT_FOUND");
}

// ---------------------------------------------------------------- construction

SyncService::SyncService(Database &db, DatabaseService &service, QObject *parent)
    : SyncService(db, service, serverFromEnvironment(), parent)
{
}

SyncService::SyncService(Database &db, DatabaseService &service, const QUrl &server, QObject *parent)
    : QObject(parent), m_db(db), m_service(service), m_server(server)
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
    writeQueueBookkeeping();
    // A table still being written finishes first (or rolls back on its own).
    for (QThread *writer : m_writers) {
        writer->wait();
        delete writer;
    }
}

QUrl SyncService::serverFromEnvironment()
{
    const QString text = qEnvironmentVariable("SYNC_SERVER_URL").trimmed();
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
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return {};
    const QString scheme = url.scheme().toLower();
    if (scheme == u"https" || scheme == u"wss")
        url.setScheme(QStringLiteral("https"));
    else if ((scheme == u"http" || scheme == u"ws") && isLoopback(url.host()))
        url.setScheme(QStringLiteral("http"));
    else
        return {};
    QString path = url.path();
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
    if (m_push) {
        m_push->setReplyLimit(m_limits.maxPushReplyBytes);
        m_push->setDeadline(m_limits.pushDeadlineMs);
    }
}

// ---------------------------------------------------------------- queue

void SyncService::markForSync(const QString &tableName, const QString &recordId, const QString &operation)
{
    const QString key = tableName + QChar(0x1f) + recordId;
    if (operation == u"UPDATE") {
        // The record's newest row, as this service queued it: still there (not pushed,
        // nor rolled back with its transaction, its number not taken by another row
        // since), an UPDATE, and its record not yet read for a request (on its way or
        // leaving next).
        const auto newest = m_newestRows.find(key);
        if (newest != m_newestRows.end() && newest->second != m_sending
            && !(m_next && newest->second == m_next->row.id) && !m_taken.count(newest->second)) {
            auto st = m_db.prepare("SELECT 1 FROM sync_queue WHERE id = ? AND tableName = ? AND recordId = ? "
                                   "AND operation = 'UPDATE'");
            st.bind(1, newest->second).bind(2, tableName).bind(3, recordId);
            if (st.step())
                return;
        }
    }
    auto st = m_db.prepare("INSERT INTO sync_queue (tableName, recordId, operation, retryCount, createdAt) "
                           "VALUES (?, ?, ?, 0, ?)");
    st.bind(1, tableName).bind(2, recordId).bind(3, operation).bind(4, DateTimes::toIso(DateTimes::now()));
    st.run();
    m_newestRows[key] = m_db.lastInsertRowId();
    noteQueueChanged();
}

int SyncService::pendingChanges() const
{
    return int(m_db.scalar("SELECT COUNT(*) FROM sync_queue").get<qint64>()) - int(m_taken.size());
}

void SyncService::noteQueueChanged()
{
    // Posted, so that the count is read once the change's transaction has ended
    // (committed or rolled back), and once for a burst of changes.
    if (m_queueChangePosted)
        return;
    m_queueChangePosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_queueChangePosted = false;
            Q_EMIT queueChanged();
        },
        Qt::QueuedConnection);
}

std::optional<Json> SyncService::getCreatedData(const SyncQueue &row) const
{
    const QString &t = row.tableName;
    const QString &id = row.recordId;
    if (t == u"items") {
        if (auto r = m_service.itemHelper().findItemById(id))
            return r->toServerCreate();
    } else if (t == u"sales") {
        if (auto r = m_service.salesHelper().findSale(id))
            return r->toServerCreate();
    } else if (t == u"purchases") {
        if (auto r = m_service.purchaseHelper().findPurchase(id))
            return r->toServerCreate();
    } else if (t == u"accounts") {
        if (auto r = m_service.accountHelper().findAccount(id))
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
        if (auto r = m_service.itemHelper().findItemById(id))
            return r->toServerUpdate();
    } else if (t == u"sales") {
        if (auto r = m_service.salesHelper().findSale(id))
            return r->toServerUpdate();
    } else if (t == u"purchases") {
        if (auto r = m_service.purchaseHelper().findPurchase(id))
            return r->toServerUpdate();
    } else if (t == u"users") {
        if (auto r = m_service.userHelper().findUser(id))
            return r->toServerUpdate();
    } else if (t == u"categories") {
        if (auto r = m_service.categoryHelper().findCategory(id))
            return r->toServerUpdate();
    } else if (t == u"units") {
        if (auto r = m_service.unitHelper().findUnit(id))
            return r->toServerUpdate();
    } else if (t == u"accounts") {
        if (auto r = m_service.accountHelper().findAccount(id))
            return r->toServerUpdate();
    } else if (t == u"financial_periods") {
        if (auto r = m_service.financialPeriodHelper().getFinancialPeriodById(id))
            return r->toServerCreate();
    } else if (t == u"sessions") {
        if (auto r = m_service.sessionHelper().findSession(id))
            return r->toServerUpdate();
    } else if (t == u"bonds") {
        if (auto r = m_service.bondHelper().findBond(id))
            return r->toServerUpdate();
    } else if (t == u"stock_movements") {
        if (auto r = m_service.stockMovementHelper().findStockMovement(id))
            return r->toServerUpdate();
    }
    return std::nullopt;
}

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
    if (m_taken.size() + m_retried.size() >= kTakenBatch)
        writeQueueBookkeeping();
    else if (!m_takenTimer.isActive())
        m_takenTimer.start();
}

void SyncService::writeQueueBookkeeping()
{
    m_takenTimer.stop();
    if (m_taken.empty() && m_retried.empty())
        return;
    try {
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
    const bool removed = !m_taken.empty();
    m_taken.clear();
    m_retried.clear();
    if (removed)
        noteQueueChanged();
}

// ---------------------------------------------------------------- HTTP

void SyncService::ensureDeviceInfo()
{
    if (m_cachedDevice)
        return;
    m_cachedDevice = m_service.deviceHelper().getDevice();
    if (!m_service.device())
        m_service.initDevice();
}

QUrl SyncService::syncUrl(const QString &path) const
{
    QUrl url = m_server;
    url.setPath(m_server.path() + QStringLiteral("/sync") + path, QUrl::TolerantMode);
    return url;
}

QNetworkReply *SyncService::send(const QByteArray &method, const QString &path, const std::optional<Json> &body)
{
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
    while (!m_pass.empty()) {
        SyncQueue row = std::move(m_pass.front());
        m_pass.pop_front();
        // An earlier change of this record is still unsent: this one waits behind it.
        if (m_heldRecords.count(recordKey(row)))
            continue;
        const bool isCreate = row.operation == u"CREATE";
        const bool isDelete = !isCreate && row.operation != u"UPDATE";
        const bool known = TableDownload::isDownloadable(row.tableName);
        // The server form is read once, for the check and for the request.
        std::optional<Json> body;
        if (known && !isDelete)
            body = isCreate ? getCreatedData(row) : getUpdatedData(row);
        if (!known || (!isDelete && !body)) {
            // No server form, or the record is gone: it can never be sent.
            if (row.id)
                noteTaken(*row.id);
            continue;
        }
        Outgoing out;
        const QString id = QString::fromLatin1(QUrl::toPercentEncoding(row.recordId));
        QString path = u'/' + row.tableName + u'/' + id;
        if (isCreate) {
            out.method = "POST";
            path = u'/' + row.tableName;
        } else {
            out.method = isDelete ? "DELETE" : "PUT";
        }
        out.url = syncUrl(path);
        out.target = out.url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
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
                        response.status = reply.status;
                        done(response);
                    });
}

// ---------------------------------------------------------------- push

void SyncService::startAutoSync()
{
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
    if (isSyncConnected() && !m_pushing)
        syncAllTables();
}

bool SyncService::syncAllTables()
{
    if (!isOnline() || m_pushing)
        return false;
    writeQueueBookkeeping();
    std::deque<SyncQueue> rows;
    try {
        auto st = m_db.prepare("SELECT id, tableName, recordId, operation, retryCount, createdAt FROM sync_queue "
                               "ORDER BY id ASC");
        while (st.step())
            rows.push_back(queueRow(st));
    } catch (const std::exception &e) {
        qCWarning(lcSync) << "the sync queue cannot be read:" << e.what();
        return false;
    }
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

    const SyncQueue row = outgoing->row;
    const quint64 request = ++m_requestSerial;
    m_awaitedRequest = request;
    m_sending = row.id;
    sendOutgoing(*outgoing, [this, row](const SyncResponse &response) {
        m_awaitedRequest = 0;
        m_sending.reset();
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
        m_passBroken = true;
    }
}

void SyncService::endPass()
{
    writeQueueBookkeeping();
    m_pass.clear();
    m_next.reset();
    m_passBroken = false;
    m_heldRecords.clear();
    m_pushing = false;
    Q_EMIT pushFinished();
}

// ---------------------------------------------------------------- channels

SocketIoClient *SyncService::syncSocket() const
{
    return m_syncSocket.data();
}

SocketIoClient *SyncService::recoverySocket() const
{
    return m_recoverySocket.data();
}

bool SyncService::isSyncConnected() const
{
    return m_syncSocket && m_syncSocket->isConnected();
}

bool SyncService::isRecoveryConnected() const
{
    return m_recoverySocket && m_recoverySocket->isConnected();
}

void SyncService::initializeSyncSocket()
{
    ++m_syncSocketRequests;
    if (!isOnline() || m_syncSocket)
        return;
    try {
        ensureDeviceInfo();
    } catch (const std::exception &) {
        return;
    }
    // ensureDeviceInfo may have reloaded the device, which opens the channel itself.
    if (m_syncSocket || !m_cachedDevice || m_cachedDevice->uuid.isEmpty())
        return;
    const QString uuid = m_cachedDevice->uuid;
    auto *socket = new SocketIoClient(m_server, QStringLiteral("/device"), {{QStringLiteral("uuid"), uuid}},
                                      SocketIoOptions(), this);
    m_syncSocket = socket;
    connect(socket, &SocketIoClient::connected, this, [this, socket, uuid] {
        qCInfo(lcSync) << "Sync socket connected to device namespace successfully";
        socket->emitEvent(QStringLiteral("register"), Json{{"deviceId", ss(uuid)}});
        Q_EMIT syncConnectionChanged(true);
    });
    connect(socket, &SocketIoClient::disconnected, this, [this] {
        qCInfo(lcSync) << "Sync socket disconnected";
        Q_EMIT syncConnectionChanged(false);
    });
    socket->open();
}

void SyncService::initializeRecoverySocket()
{
    ++m_recoverySocketRequests;
    if (!isOnline() || m_recoverySocket)
        return;
    auto *socket = new SocketIoClient(m_server, QStringLiteral("/recover"), {}, SocketIoOptions(), this);
    m_recoverySocket = socket;
    connect(socket, &SocketIoClient::connected, this, [this] {
        qCInfo(lcSync) << "Recovery socket connected to recover namespace successfully";
        Q_EMIT recoveryConnectionChanged(true);
    });
    connect(socket, &SocketIoClient::disconnected, this, [this] {
        qCInfo(lcSync) << "Recovery socket disconnected";
        Q_EMIT recoveryConnectionChanged(false);
    });
    connect(socket, &SocketIoClient::connectError, this,
            [](const QString &error) { qCInfo(lcSync).noquote() << "Error socket " + error; });
    socket->open();
}

bool SyncService::waitForDeviceRecord(const QString &code)
{
    if (!m_recoverySocket || code.isEmpty())
        return false;
    if (m_recoveryListener && code == m_recoveryCode)
        return true;
    if (m_recoveryListener)
        m_recoveryListener->deleteLater();
    m_recoveryListener = new QObject(this);
    m_recoveryCode = code;
    m_recoverySocket->on(code, m_recoveryListener, [this](const Json &payload) { handleDeviceRecovery(payload); });
    return true;
}

void SyncService::closeRecoveryChannel()
{
    // Called from inside the listener: the listener goes once the event is handled.
    if (m_recoveryListener)
        m_recoveryListener->deleteLater();
    m_recoveryListener = nullptr;
    m_recoveryCode.clear();
    if (m_recoverySocket) {
        disconnect(m_recoverySocket.data(), &SocketIoClient::event, nullptr, nullptr);
        m_recoverySocket->close();
    }
}

bool SyncService::handleDeviceRecovery(const Json &payload)
{
    try {
        const Device device = cleanedTexts(Device::fromServer(payload));
        bool stored = false;
        m_db.transaction([&] {
            if (!m_service.deviceHelper().createDevice(device))
                return;
            m_db.upsert("sync_metadata", Json{{"tableName", kRecoveryMark},
                                              {"lastSync", ss(DateTimes::toIso(DateTimes::now()))}});
            stored = true;
        });
        if (!stored)
            return false;
        closeRecoveryChannel();
        m_cachedDevice.reset();
        ensureDeviceInfo();
        Q_EMIT deviceRecovered();
        return true;
    } catch (const std::exception &e) {
        qCDebug(lcSync) << "device record refused:" << e.what();
        return false;
    }
}

bool SyncService::recoveryPending() const
{
    return m_db.scalar("SELECT COUNT(*) FROM sync_metadata WHERE tableName = ?", Json::array({kRecoveryMark}))
               .get<qint64>()
           > 0;
}

void SyncService::finishRecovery()
{
    // The totals are made from every voucher and stock movement of the shop: on a store
    // in a file they are made by a thread of its own, through a connection of its own,
    // while the interface's event loop keeps turning (user input waits until they are
    // done); nothing else writes while a recovery finishes. A store in memory (or inside
    // a transaction of this connection) can only be written here.
    RecoveredTotals::Outcome outcome;
    const QString path = m_db.path();
    if (path.isEmpty() || path == u":memory:" || path.startsWith(u"file:") || m_db.inTransaction()) {
        m_service.atomically([&] {
            outcome = RecoveredTotals::rebuild(m_service);
            m_db.execute("DELETE FROM sync_metadata WHERE tableName = ?", Json::array({kRecoveryMark}));
        });
    } else {
        std::exception_ptr error;
        QEventLoop loop;
        QThread *worker = QThread::create([&] {
            try {
                const std::unique_ptr<Database> own = Database::open(path);
                own->transaction([&] {
                    outcome = RecoveredTotals::rebuild(*own);
                    own->execute("DELETE FROM sync_metadata WHERE tableName = ?", Json::array({kRecoveryMark}));
                });
            } catch (...) {
                error = std::current_exception();
            }
        });
        connect(worker, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        worker->start();
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        worker->wait();
        delete worker;
        if (error) {
            // Nothing was stored; the cached chart still reads as the store does.
            m_service.reloadAccounts();
            std::rethrow_exception(error);
        }
    }
    m_service.reloadAccounts();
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
    QThread *writer = QThread::create([path, outcome, store, file, aside, folder]() mutable {
        try {
            const std::unique_ptr<Database> own = Database::open(path);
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
        finish(*outcome);
    });
    writer->start();
}
