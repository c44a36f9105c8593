#pragma once

// An in-process websocket peer that speaks just enough Engine.IO / Socket.IO to
// open a session and confirm namespace joins, then only does what a test says:
// it never pings, so it stands for a server that went silent.
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QWebSocketServer>

class QWebSocket;

class ScriptedSocketServer : public QObject
{
    Q_OBJECT

public:
    ScriptedSocketServer(int pingIntervalMs, int pingTimeoutMs, QObject *parent = nullptr);
    ~ScriptedSocketServer() override;

    bool listen();
    QUrl url() const; // ws://127.0.0.1:<port>
    int connections() const { return m_connections; }
    QStringList received() const { return m_received; }
    QUrl lastRequestUrl() const { return m_lastRequestUrl; }
    void sendToAll(const QString &frame);

private:
    void onNewConnection();

    QWebSocketServer m_server;
    QList<QWebSocket *> m_clients;
    int m_pingIntervalMs;
    int m_pingTimeoutMs;
    int m_connections = 0;
    QStringList m_received;
    QUrl m_lastRequestUrl;
};
