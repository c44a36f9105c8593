/*
 * Keeps one Socket.IO namespace connected over a websocket and turns its frames into signals,
 * handlers and acknowledgement callbacks. An attempt passes through the socket's opening, the
 * Engine.IO open packet and the namespace's confirmation, and only then does the state become
 * Connected and are events sent. Incoming text goes from onText to onOpenPacket or onSocketPacket.
 * Failures from the timers, the socket and the server meet in lose, which clears the connection
 * before it emits anything and then may schedule another attempt. m_state decides which packets,
 * timeouts and calls still count.
 */
#include "services/sync/socket_io_client.h"

#include "services/sync/bounded_json.h"
#include "utils/log_categories.h"

#include <QAbstractSocket>
#include <QRandomGenerator>
#include <QWebSocket>
#include <algorithm>
#include <cmath>

namespace {

// Engine.IO packet types (the first character of a websocket frame).
constexpr char16_t kEngineOpen = u'0';
constexpr char16_t kEngineClose = u'1';
constexpr char16_t kEnginePing = u'2';
constexpr char16_t kEngineMessage = u'4';

// Socket.IO packet types (the first character of an Engine.IO message).
constexpr char kConnect = '0';
constexpr char kDisconnect = '1';
constexpr char kEvent = '2';
constexpr char kAck = '3';
constexpr char kConnectError = '4';

// Ack ids longer than this are not ours (they would not fit a qint64 either).
constexpr int kMaxAckIdDigits = 15;

// Compact JSON; a string that is not valid UTF-8 gets replacement characters, where the default
// handler would throw.
std::string dump(const Json &value)
{
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace

SocketIoClient::SocketIoClient(const QUrl &server, const QString &nameSpace, const Query &query,
                               const Options &options, QObject *parent)
    : QObject(parent), m_server(server), m_namespace(nameSpace.startsWith(u'/') ? nameSpace : u'/' + nameSpace),
      m_query(query), m_options(options)
{
    m_connectTimer.setSingleShot(true);
    m_pingTimer.setSingleShot(true);
    m_reconnectTimer.setSingleShot(true);
    // One timeout covers the whole attempt: it starts before the socket opens and stops only when
    // the namespace is confirmed or the attempt is given up.
    connect(&m_connectTimer, &QTimer::timeout, this, [this] {
        if (m_state == State::Connecting)
            lose(QStringLiteral("timeout"));
    });
    connect(&m_pingTimer, &QTimer::timeout, this, [this] { lose(QStringLiteral("ping timeout")); });
    connect(&m_reconnectTimer, &QTimer::timeout, this, [this] {
        if (m_state == State::WaitingToReconnect)
            startAttempt();
    });
}

SocketIoClient::~SocketIoClient()
{
    // No signals from a socket that outlives this object's own part of the destruction.
    if (m_socket) {
        // Cut off first, or abort() could report the loss to an object that is being destroyed.
        m_socket->disconnect(this);
        m_socket->abort();
        delete m_socket;
    }
}

QUrl SocketIoClient::endpoint(const QUrl &server, const Query &query)
{
    QUrl url = server;
    const QString scheme = server.scheme().toLower();
    url.setScheme(scheme == u"https" || scheme == u"wss" ? QStringLiteral("wss") : QStringLiteral("ws"));
    QString path = server.path();
    // Without trailing slashes the added path has a single one: "/api/" becomes "/api/socket.io/".
    while (path.endsWith(u'/'))
        path.chop(1);
    url.setPath(path + QStringLiteral("/socket.io/"));
    QString text = QStringLiteral("EIO=4&transport=websocket");
    for (const auto &[key, value] : query)
        text += u'&' + QString::fromLatin1(QUrl::toPercentEncoding(key)) + u'='
              + QString::fromLatin1(QUrl::toPercentEncoding(value));
    // The keys and values are already encoded, so a "+" in a value travels as "%2B" and cannot be
    // read as a space.
    url.setQuery(text, QUrl::StrictMode);
    url.setFragment(QString());
    return url;
}

int SocketIoClient::reconnectDelay(const Options &options, int attempt, double random)
{
    // With the defaults the waits grow as 1000, 2000, 4000 and 8000 ms before the cap. The
    // exponent stops at 30, so a long outage cannot push the product out of range.
    double ms = options.reconnectionDelayMs * std::pow(2.0, std::clamp(attempt, 0, 30));
    if (options.randomizationFactor > 0) {
        // One random number gives both the size and the direction, the latter by whether its first
        // decimal is even. For 1000 ms and a factor of 0.5, 0.25 gives a deviation of 125 and an
        // even 2, so 875 ms; 0.75 gives 375 and an odd 7, so 1375 ms.
        const double deviation = std::floor(random * options.randomizationFactor * ms);
        ms = (static_cast<int>(std::floor(random * 10)) & 1) == 0 ? ms - deviation : ms + deviation;
    }
    // The cap comes after the deviation, so no wait exceeds it: 8000 ms lowered to 7000 is still
    // cut to 5000 by default.
    return static_cast<int>(std::clamp(ms, 0.0, static_cast<double>(options.reconnectionDelayMaxMs)));
}

void SocketIoClient::open()
{
    if (m_state == State::Connecting || m_state == State::Connected)
        return;
    // Otherwise the waiting reconnection would stay armed beside the attempt started here.
    m_reconnectTimer.stop();
    startAttempt();
}

void SocketIoClient::close()
{
    const bool wasConnected = m_state == State::Connected;
    if (wasConnected)
        sendText(packetPrefix(kDisconnect));
    m_reconnectTimer.stop();
    m_connectTimer.stop();
    m_pingTimer.stop();
    // The graceful way lets the disconnect packet sent above leave before the socket closes.
    dropSocket(true);
    // Waiting acknowledgement callbacks are dropped without being called.
    m_acks.clear();
    m_attempt = 0;
    m_state = State::Idle;
    // Emitted last, with the state already Idle, so a handler may call open() at once.
    if (wasConnected)
        Q_EMIT disconnected();
}

bool SocketIoClient::emitEvent(const QString &name, const Json &payload)
{
    if (m_state != State::Connected)
        return false;
    sendText(packetPrefix(kEvent) + QString::fromStdString(dump(Json::array({ss(name), payload}))));
    return true;
}

bool SocketIoClient::emitEvent(const QString &name, const Json &payload, QObject *context, AckCallback onAck)
{
    if (m_state != State::Connected)
        return false;
    // The counter is not reset by a reconnection, so an id of an earlier connection is never given
    // out again. In the namespace "/device", id 7 makes the frame start with "42/device,7[".
    const qint64 id = m_nextAckId++;
    m_acks[id] = PendingAck{context, std::move(onAck)};
    sendText(packetPrefix(kEvent) + QString::number(id)
             + QString::fromStdString(dump(Json::array({ss(name), payload}))));
    return true;
}

void SocketIoClient::on(const QString &name, QObject *context, std::function<void(const Json &)> handler)
{
    // The connection is bound to `context`, so Qt drops the handler when that object is destroyed.
    // Each call adds another handler, also for a name that has one.
    connect(this, &SocketIoClient::event, context,
            [name, handler = std::move(handler)](const QString &eventName, const Json &payload) {
                if (eventName == name)
                    handler(payload);
            });
}

void SocketIoClient::startAttempt()
{
    dropSocket(false);
    m_state = State::Connecting;
    m_engineOpen = false;
    m_socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    connect(m_socket, &QWebSocket::textMessageReceived, this, &SocketIoClient::onText);
    // One failure can raise both this signal and error; the first to reach lose leaves the
    // Connecting or Connected state and cuts the socket off, so it is counted once.
    connect(m_socket, &QWebSocket::disconnected, this, [this] { lose(QStringLiteral("transport close")); });
    connect(m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this] {
        lose(m_socket ? m_socket->errorString() : QStringLiteral("transport error"));
    });
    qCDebug(lcSocketIo) << "connecting" << m_server.host() << m_namespace;
    m_connectTimer.start(m_options.connectTimeoutMs);
    m_socket->open(endpoint(m_server, m_query));
}

void SocketIoClient::dropSocket(bool graceful)
{
    // Cleared before anything else, so that nothing called from here on can still send on the old
    // socket.
    QWebSocket *socket = std::exchange(m_socket, nullptr);
    m_engineOpen = false;
    if (!socket)
        return;
    // Closing it must not come back through lose as a loss of the connection.
    socket->disconnect(this);
    if (graceful && socket->state() == QAbstractSocket::ConnectedState) {
        // Let the close handshake finish; the socket goes at the latest with this object.
        connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
        // A server that never answers the close gets two seconds. The socket is the timer's
        // context, so the shot falls away if the handshake ends first.
        QTimer::singleShot(2000, socket, &QObject::deleteLater);
        socket->close();
    } else {
        socket->abort();
        // Deleted later, because lose can be running inside a signal of this very socket.
        socket->deleteLater();
    }
}

void SocketIoClient::lose(const QString &reason)
{
    // Late reports, such as a timeout after close(), end here.
    if (m_state != State::Connecting && m_state != State::Connected)
        return;
    const bool wasConnected = m_state == State::Connected;
    qCDebug(lcSocketIo) << (wasConnected ? "lost" : "failed") << m_server.host() << m_namespace << reason;
    m_connectTimer.stop();
    m_pingTimer.stop();
    dropSocket(false);
    m_acks.clear();
    m_state = State::Idle;

    // A handler may close or delete this object: check after each signal.
    QPointer<SocketIoClient> self(this);
    if (wasConnected)
        Q_EMIT disconnected();
    else
        Q_EMIT connectError(reason);
    if (self && m_state == State::Idle && m_options.reconnection)
        scheduleReconnect();
}

void SocketIoClient::scheduleReconnect()
{
    // The delay is taken with the count before it is raised: the first wait uses exponent 0 and is
    // announced as attempt 1. Only a confirmed connection or close() sets the count back.
    const int delay = reconnectDelay(m_options, m_attempt, QRandomGenerator::global()->generateDouble());
    ++m_attempt;
    m_state = State::WaitingToReconnect;
    m_reconnectTimer.start(delay);
    Q_EMIT reconnectScheduled(m_attempt, delay);
}

void SocketIoClient::sendText(const QString &frame)
{
    if (m_socket)
        m_socket->sendTextMessage(frame);
}

QString SocketIoClient::packetPrefix(char type) const
{
    QString prefix = QString(QChar(kEngineMessage)) + QLatin1Char(type);
    // The default namespace is left out on the wire: an event starts with "42" there and with
    // "42/device," in "/device".
    if (m_namespace != u"/")
        prefix += m_namespace + u',';
    return prefix;
}

void SocketIoClient::onText(const QString &frame)
{
    if (frame.isEmpty())
        return;
    switch (frame.front().unicode()) {
    case kEngineOpen:
        onOpenPacket(frame.mid(1));
        break;
    case kEngineClose:
        lose(QStringLiteral("transport close"));
        break;
    case kEnginePing:
        if (m_engineOpen) {
            // The pong returns the ping's own data: "2probe" is answered with "3probe".
            sendText(u'3' + frame.mid(1));
            // Starts the full interval anew; only pings do this, not events.
            m_pingTimer.start();
        }
        break;
    case kEngineMessage:
        if (m_engineOpen)
            onSocketPacket(QStringView(frame).mid(1));
        break;
    default: // pong, upgrade, noop and anything unknown
        break;
    }
}

void SocketIoClient::onOpenPacket(const QString &data)
{
    // A second open packet must not restart the handshake or change the ping timing.
    if (m_engineOpen || m_state != State::Connecting)
        return;
    const QByteArray text = data.toUtf8();
    const Json handshake = BoundedJson::parse(std::string_view(text.constData(), size_t(text.size())));
    // Text that cannot be parsed is not an object either, so it fails the attempt here.
    if (!handshake.is_object() || !handshake.contains("sid")) {
        lose(QStringLiteral("invalid handshake"));
        return;
    }
    // A missing, non-numeric, zero, negative or oversized value takes the fallback. With 1e9 as
    // the limit the sum of the two is at most 2e9, which still fits an int.
    const auto millis = [&](const char *key, int fallback) {
        const auto it = handshake.find(key);
        if (it == handshake.end() || !it->is_number() || it->get<double>() <= 0 || it->get<double>() > 1e9)
            return fallback;
        return static_cast<int>(it->get<double>());
    };
    // The server pings every pingInterval; without one for pingInterval + pingTimeout it is gone.
    m_pingTimer.setInterval(millis("pingInterval", 25000) + millis("pingTimeout", 20000));
    m_pingTimer.start();
    m_engineOpen = true;
    // The open packet only opens the transport; the state stays Connecting until the server
    // answers this request for the namespace.
    sendText(packetPrefix(kConnect));
}

void SocketIoClient::onSocketPacket(QStringView packet)
{
    if (packet.isEmpty())
        return;
    const char16_t type = packet.front().unicode();
    qsizetype pos = 1;
    // Binary packets (5, 6) and unknown types are not part of this protocol's use here.
    if (type < u'0' || type > u'4')
        return;

    QStringView nsp = u"/";
    // In "2/device,7[...]" the comma is at 8, so the namespace is "/device" and reading goes on at
    // 9. Without a comma the whole rest is the namespace and there is no payload.
    if (pos < packet.size() && packet[pos] == u'/') {
        const qsizetype comma = packet.indexOf(u',', pos);
        const qsizetype end = comma < 0 ? packet.size() : comma;
        nsp = packet.mid(pos, end - pos);
        pos = comma < 0 ? end : comma + 1;
    }
    if (nsp != m_namespace)
        return;

    const qsizetype idStart = pos;
    while (pos < packet.size() && packet[pos].isDigit() && pos - idStart < kMaxAckIdDigits)
        ++pos;
    // A sixteenth digit means the number was cut off by the limit, so the packet is dropped
    // instead of being matched to a wrong id.
    if (pos < packet.size() && packet[pos].isDigit())
        return;
    std::optional<qint64> ackId;
    if (pos > idStart)
        ackId = packet.mid(idStart, pos - idStart).toLongLong();

    // A frame nested too deep, like one that is not JSON, is dropped: the channel stays open.
    Json payload;
    // An empty rest leaves the payload null, which the cases below tell apart from an empty list.
    const QStringView data = packet.mid(pos);
    if (!data.isEmpty()) {
        const QByteArray text = data.toUtf8();
        payload = BoundedJson::parse(std::string_view(text.constData(), size_t(text.size())));
        if (payload.is_discarded())
            return;
    }

    switch (static_cast<char>(type)) {
    case kConnect:
        // A confirmation without an object as its payload is ignored, and the connect timeout then
        // ends the attempt.
        if (m_state == State::Connecting && payload.is_object()) {
            m_connectTimer.stop();
            m_state = State::Connected;
            m_attempt = 0;
            qCDebug(lcSocketIo) << "connected" << m_server.host() << m_namespace;
            Q_EMIT connected();
        }
        break;
    case kDisconnect:
        lose(QStringLiteral("io server disconnect"));
        break;
    case kEvent: {
        if (m_state != State::Connected || !payload.is_array() || payload.empty() || !payload[0].is_string())
            return;
        // Sent before the handlers run, with an empty list: it confirms that the event arrived,
        // not that it was handled.
        if (ackId)
            sendText(packetPrefix(kAck) + QString::number(*ackId) + QStringLiteral("[]"));
        // The argument goes to the handlers by reference: a large payload is never copied.
        static const Json kNoArgument;
        const Json &arguments = payload;
        const Json &argument = arguments.size() > 1 ? arguments[1] : kNoArgument;
        Q_EMIT event(qs(arguments[0].get<std::string>()), argument);
        break;
    }
    case kAck: {
        if (!ackId)
            return;
        const auto it = m_acks.find(*ackId);
        if (it == m_acks.end())
            return;
        // Taken out of the map before the call, since the callback may emit again or close the
        // connection, which changes or clears the map.
        PendingAck pending = std::move(it->second);
        m_acks.erase(it);
        static const Json kNoArguments = Json::array();
        // A context that has been destroyed reads as null here, so its callback is not run. A
        // callback registered with a null context is never run either.
        if (pending.context && pending.callback)
            pending.callback(payload.is_array() ? payload : kNoArguments);
        break;
    }
    case kConnectError:
        // Once connected, a refusal is ignored; while connecting, its text becomes the reason that
        // connectError carries.
        if (m_state == State::Connecting) {
            QString message = QStringLiteral("connect error");
            if (payload.is_object() && payload.contains("message") && payload["message"].is_string())
                message = qs(payload["message"].get<std::string>());
            else if (payload.is_string())
                message = qs(payload.get<std::string>());
            lose(message);
        }
        break;
    }
}
