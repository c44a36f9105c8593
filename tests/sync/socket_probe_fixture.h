/*
 * Turns the signals of one SocketIoClient into counters and lists, and builds client options with
 * short delays. The constructor connects a lambda per signal; a test then lets events run and
 * polls the fields. Those lambdas write through the probe's own address, so it must stay where it
 * was built.
 */
#pragma once

// Records what a SocketIoClient signals, for tests to wait on and inspect.
#include "services/sync/socket_io_client.h"

#include <QObject>
#include <QStringList>
#include <utility>
#include <vector>

struct SocketProbe
{
    explicit SocketProbe(SocketIoClient &client)
    {
        QObject::connect(&client, &SocketIoClient::connected, &context, [this] { ++connects; });
        QObject::connect(&client, &SocketIoClient::disconnected, &context, [this] { ++disconnects; });
        QObject::connect(&client, &SocketIoClient::connectError, &context,
                         [this](const QString &message) { errors.append(message); });
        QObject::connect(&client, &SocketIoClient::event, &context,
                         [this](const QString &name, const Json &payload) { events.emplace_back(name, payload); });
        QObject::connect(&client, &SocketIoClient::reconnectScheduled, &context,
                         [this](int attempt, int delayMs) { reconnects.emplace_back(attempt, delayMs); });
    }

    // Receiver of every connection above: destroying it disconnects them, so a client that
    // outlives the probe calls no lambda with a dead `this`. As a QObject it also keeps the probe
    // from being copied.
    QObject context;
    int connects = 0;
    int disconnects = 0;
    QStringList errors;
    std::vector<std::pair<QString, Json>> events;
    std::vector<std::pair<int, int>> reconnects; // (attempt, delay)
};

// Quick reconnection and time-outs, so tests do not wait on the production values.
inline SocketIoClient::Options fastOptions(int connectTimeoutMs = 5000)
{
    SocketIoClient::Options options;
    options.reconnectionDelayMs = 50;
    options.reconnectionDelayMaxMs = 200;
    options.connectTimeoutMs = connectTimeoutMs;
    return options;
}
