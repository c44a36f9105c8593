#pragma once

// The node test double of the sync server (tests/sync_server) as a child process
// on a free loopback port, with blocking helpers for its control API.
#include "utils/json.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>

// Processes events until `condition` holds; false when timeoutMs passes first.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 15000);

class SyncServerProcess
{
public:
    ~SyncServerProcess();

    // Empty when node and the double's npm packages are installed, else what is missing.
    static QString unavailableReason();

    // Starts the double on `port` (0: a free one) and waits for its "listening <port>" line.
    bool start(quint16 port = 0, const QStringList &extraArgs = {});
    // Terminates it (the port is kept, so start(port()) brings the same address back).
    void stop();
    bool isRunning() const;

    quint16 port() const { return m_port; }
    QUrl url() const; // http://127.0.0.1:<port>
    QString errorOutput() const { return m_stderr; }

    struct Reply
    {
        int status = 0; // 0: no reply (refused, dropped or timed out)
        Json body;      // null when the body is not JSON
        QByteArray raw;
    };
    // A blocking request to the double; a null body sends nothing.
    Reply send(const QByteArray &method, const QString &path, const Json &body = Json(), int timeoutMs = 10000);
    Json get(const QString &path) { return send("GET", path).body; }
    Json post(const QString &path, const Json &body = Json::object()) { return send("POST", path, body).body; }
    // The /device sockets the double sees, each {id, uuid, registered, registrations}.
    Json deviceSockets() { return get(QStringLiteral("/__control/sockets")); }

private:
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
    QString m_stderr;
};

// One record of every table a new installation downloads, in the server's shapes
// (a reminder flag sent as true and a year-end flag sent as 1, as the server may).
Json sampleTables();

// Starts a fresh double for every test; skips the test when node or the packages are missing.
class SyncServerTest : public ::testing::Test
{
protected:
    void SetUp() override;

    SyncServerProcess m_server;
};
