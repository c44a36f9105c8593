#pragma once

// A Socket.IO client (Engine.IO protocol 4, websocket transport only) for one
// namespace over one connection of its own: the query travels in the
// connection's URL, so each namespace with its own query needs its own socket.
#include "utils/json.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

class QWebSocket;

// The settings of a SocketIoClient (not nested: GCC refuses a nested struct's member defaults
// in a default argument of the enclosing class).
struct SocketIoOptions
{
    bool reconnection = true; // after a loss or a failed attempt, without a limit on attempts
    int reconnectionDelayMs = 1000;
    int reconnectionDelayMaxMs = 5000;
    double randomizationFactor = 0.5;
    int connectTimeoutMs = 20000; // from opening the socket to the namespace's confirmation
};

class SocketIoClient : public QObject
{
    Q_OBJECT

public:
    using Query = std::vector<std::pair<QString, QString>>;
    using AckCallback = std::function<void(const Json &args)>;
    using Options = SocketIoOptions;

    enum class State { Idle, Connecting, Connected, WaitingToReconnect };

    // `server` is the server's address (http, https, ws or wss); `nameSpace` e.g. "/device".
    // Nothing is sent before open().
    SocketIoClient(const QUrl &server, const QString &nameSpace, const Query &query = {},
                   const Options &options = Options(), QObject *parent = nullptr);
    ~SocketIoClient() override;

    // Starts connecting (at once also while a reconnection is waiting); nothing when connecting or connected.
    void open();
    // Leaves the namespace and stops reconnecting; emits disconnected() when it was connected.
    void close();

    bool isConnected() const { return m_state == State::Connected; }
    State state() const { return m_state; }
    QString nameSpace() const { return m_namespace; }

    // Sends the event [name, payload]; false (nothing sent, nothing buffered) while not connected.
    bool emitEvent(const QString &name, const Json &payload);
    // The same, asking for an acknowledgement: onAck gets the acknowledgement's argument list,
    // unless the connection is lost first or `context` is gone by then.
    bool emitEvent(const QString &name, const Json &payload, QObject *context, AckCallback onAck);

    // Calls handler with the first argument (null when none) of every event called `name`.
    void on(const QString &name, QObject *context, std::function<void(const Json &payload)> handler);

    // The websocket address: ws/wss, the path "/socket.io/", EIO=4, transport=websocket, then the
    // query with every reserved character (also "+") percent-encoded.
    static QUrl endpoint(const QUrl &server, const Query &query);
    // The wait before reconnection attempt `attempt` (0 for the first after a loss): the delay
    // doubles from reconnectionDelayMs, deviates by up to randomizationFactor of itself (down or
    // up, decided by `random` in [0, 1)), and is capped at reconnectionDelayMaxMs.
    static int reconnectDelay(const Options &options, int attempt, double random);

Q_SIGNALS:
    void connected();
    void disconnected();
    // A failed attempt: a socket error, "timeout", or the server's refusal of the namespace.
    void connectError(const QString &message);
    void event(const QString &name, const Json &payload);
    // Another attempt follows after delayMs; attempt counts from 1 since the last connection.
    void reconnectScheduled(int attempt, int delayMs);

private:
    void startAttempt();
    void dropSocket(bool graceful);
    void lose(const QString &reason);
    void scheduleReconnect();
    void onText(const QString &frame);
    void onOpenPacket(const QString &data);
    void onSocketPacket(QStringView packet);
    void sendText(const QString &frame);
    QString packetPrefix(char type) const;

    struct PendingAck
    {
        QPointer<QObject> context;
        AckCallback callback;
    };

    QUrl m_server;
    QString m_namespace;
    Query m_query;
    Options m_options;
    State m_state = State::Idle;
    QWebSocket *m_socket = nullptr;
    bool m_engineOpen = false;
    int m_attempt = 0;
    qint64 m_nextAckId = 0;
    std::map<qint64, PendingAck> m_acks;
    QTimer m_connectTimer;
    QTimer m_pingTimer;
    QTimer m_reconnectTimer;
};
