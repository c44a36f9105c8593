/*
 * Accepts websocket connections on a loopback port, greets each with an Engine.IO open packet,
 * then records what arrives and answers only namespace joins. The listening port is picked by the
 * system, so url() has meaning only after listen() has succeeded. Accepted sockets stay in one
 * list, which sendToAll() walks and a disconnect shortens.
 */
#include "scripted_socket_server_fixture.h"

#include <QHostAddress>
#include <QWebSocket>
#include <utility>

ScriptedSocketServer::ScriptedSocketServer(int pingIntervalMs, int pingTimeoutMs, QObject *parent)
    : QObject(parent), m_server(QStringLiteral("scripted"), QWebSocketServer::NonSecureMode),
      m_pingIntervalMs(pingIntervalMs), m_pingTimeoutMs(pingTimeoutMs)
{
    connect(&m_server, &QWebSocketServer::newConnection, this, &ScriptedSocketServer::onNewConnection);
}

ScriptedSocketServer::~ScriptedSocketServer()
{
    // Before the members go: closing the server makes its sockets signal into this object.
    for (QWebSocket *client : std::exchange(m_clients, {})) {
        // Deleting a connected socket can emit disconnected, and its handler would call
        // deleteLater() on an object already being destroyed.
        client->disconnect(this);
        delete client;
    }
    m_server.close();
}

bool ScriptedSocketServer::listen()
{
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QUrl ScriptedSocketServer::url() const
{
    return QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(m_server.serverPort()));
}

void ScriptedSocketServer::sendToAll(const QString &frame)
{
    for (QWebSocket *client : std::as_const(m_clients))
        client->sendTextMessage(frame);
}

void ScriptedSocketServer::onNewConnection()
{
    while (QWebSocket *client = m_server.nextPendingConnection()) {
        // The socket is born a child of m_server; from here this object owns it.
        client->setParent(this);
        ++m_connections;
        m_lastRequestUrl = client->requestUrl();
        m_clients.append(client);
        connect(client, &QWebSocket::disconnected, this, [this, client] {
            m_clients.removeAll(client);
            client->deleteLater();
        });
        connect(client, &QWebSocket::textMessageReceived, this, [this, client](const QString &frame) {
            m_received.append(frame);
            // Confirms every namespace join: "40/ns," -> "40/ns,{"sid":..}".
            if (frame.startsWith(u"40"))
                client->sendTextMessage(frame + QStringLiteral("{\"sid\":\"n%1\"}").arg(m_connections));
        });
        // The sid carries the running connection count: the second client of a server built with
        // (100, 100) is greeted with sid "s2", pingInterval 100 and pingTimeout 100.
        client->sendTextMessage(QStringLiteral("0{\"sid\":\"s%1\",\"upgrades\":[],\"pingInterval\":%2,"
                                               "\"pingTimeout\":%3,\"maxPayload\":1000000}")
                                    .arg(m_connections)
                                    .arg(m_pingIntervalMs)
                                    .arg(m_pingTimeoutMs));
    }
}
