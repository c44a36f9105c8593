// The client's own side of the protocol: the address it opens, its back-off,
// and its reactions to a peer scripted frame by frame.
#include "scripted_socket_server_fixture.h"
#include "socket_probe_fixture.h"
#include "sync_server_fixture.h"

#include <QHostAddress>
#include <QTest>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

// Covers the change of scheme (http to ws, https to wss, ws and wss kept), a base path kept in
// front of "socket.io/", a trailing slash not doubled, and the caller's parameters placed after
// the two fixed ones.
TEST(SocketIoEndpoint, SchemePathAndEncodedQuery)
{
    struct Case { const char *server; SocketIoClient::Query query; const char *expected; };
    const std::vector<Case> cases = {
        {"http://127.0.0.1:3000", {}, "ws://127.0.0.1:3000/socket.io/?EIO=4&transport=websocket"},
        {"https://sync.example.com", {{"uuid", "ab-12"}},
         "wss://sync.example.com/socket.io/?EIO=4&transport=websocket&uuid=ab-12"},
        {"ws://h:1/", {}, "ws://h:1/socket.io/?EIO=4&transport=websocket"},
        {"wss://h/base/", {}, "wss://h/base/socket.io/?EIO=4&transport=websocket"},
        // "+" would reach the server as a space; "&" and "=" would split the parameter.
        {"http://h", {{"uuid", "a+b c&d=e/\u00e9"}},
         "ws://h/socket.io/?EIO=4&transport=websocket&uuid=a%2Bb%20c%26d%3De%2F%C3%A9"},
    };
    for (const auto &c : cases) {
        SocketIoClient::Query query;
        for (const auto &[key, value] : c.query)
            query.emplace_back(key, value);
        // Compares the encoded form, the one that goes over the wire; a decoded URL would hide a
        // missing escape.
        EXPECT_EQ(SocketIoClient::endpoint(QUrl(QString::fromUtf8(c.server)), query).toEncoded().toStdString(),
                  c.expected)
            << c.server;
    }
}

TEST(SocketIoBackoff, DoublesDeviatesAndCaps)
{
    const SocketIoClient::Options options; // 1 s doubling to 5 s, randomisation 0.5
    struct Case { int attempt; double random; int expected; };
    // The first decimal of random gives the direction. For attempt 0, 0.15 adds 0.15 * 0.5 * 1000
    // = 75, giving 1075, and 0.25 takes off 125, giving 875. The cap comes last: attempt 3 with
    // 0.45 is 8000 less 1800, or 6200, cut to 5000, where capping first would give 3875. Attempt
    // 40 checks that a huge doubling still ends at the cap instead of overflowing.
    const std::vector<Case> cases = {
        {0, 0.0, 1000},   {0, 0.15, 1075}, // odd tenth: up by random * 0.5 * delay
        {0, 0.25, 875},   {0, 0.999, 1499}, // even tenth: down
        {0, 0.85, 575},   {1, 0.0, 2000},  {1, 0.95, 2950}, {2, 0.0, 4000},
        {2, 0.99, 5000},  {3, 0.0, 5000},  {3, 0.45, 5000}, {40, 0.5, 5000},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SocketIoClient::reconnectDelay(options, c.attempt, c.random), c.expected)
            << "attempt " << c.attempt << " random " << c.random;

    // With no randomisation the random number has no effect, leaving the plain doubling: 1000,
    // then 4000 for attempt 2.
    SocketIoClient::Options fixed;
    fixed.randomizationFactor = 0;
    EXPECT_EQ(SocketIoClient::reconnectDelay(fixed, 0, 0.7), 1000);
    EXPECT_EQ(SocketIoClient::reconnectDelay(fixed, 2, 0.7), 4000);
}

TEST(SocketIoProtocol, JoinEmitAcksAndPings)
{
    // A minute for both values, so that the peer's silence cannot end the session during the test.
    ScriptedSocketServer server(60000, 60000);
    ASSERT_TRUE(server.listen());
    SocketIoClient client(server.url(), QStringLiteral("/device"), {{QStringLiteral("uuid"), QStringLiteral("a+b")}},
                          fastOptions());
    SocketProbe probe(client);
    EXPECT_FALSE(client.emitEvent(QStringLiteral("register"), Json::object())); // nothing is buffered
    client.open();
    ASSERT_TRUE(waitUntil([&] { return client.isConnected(); }));
    EXPECT_EQ(QUrlQuery(server.lastRequestUrl()).queryItemValue(QStringLiteral("uuid"), QUrl::FullyDecoded),
              QStringLiteral("a+b"));

    ASSERT_TRUE(client.emitEvent(QStringLiteral("register"), Json{{"deviceId", "a+b"}}));
    Json ackArgs;
    // Only an event with a handler carries an acknowledgement id. "register" goes out without one
    // and "ask" takes the first, 0, which the scripted "43/device,0" frame answers.
    ASSERT_TRUE(client.emitEvent(QStringLiteral("ask"), Json{{"n", 1}}, &probe.context,
                                 [&](const Json &args) { ackArgs = args; }));
    server.sendToAll(QStringLiteral("2"));
    server.sendToAll(QStringLiteral("42/device,7[\"hello\",{\"x\":[1,2.5,null]}]"));
    server.sendToAll(QStringLiteral("42/other,[\"elsewhere\",1]")); // another namespace: not ours
    // A frame that names no namespace belongs to the default one, so it must be ignored like the
    // one for "/other".
    server.sendToAll(QStringLiteral("42[\"default\",1]"));
    server.sendToAll(QStringLiteral("43/device,0[\"ok\",2]"));
    // The acknowledgement is the last frame sent, so its arrival means the two foreign events have
    // already been passed over. The five received frames are awaited separately, as they travel
    // the other way.
    ASSERT_TRUE(waitUntil([&] { return !ackArgs.is_null() && server.received().size() >= 5; }));

    EXPECT_EQ(ackArgs, Json::parse(R"(["ok",2])"));
    // The exact list also proves that the "register" refused before open() was not sent later. The
    // pong precedes the acknowledgement because the client answers in the order of arrival.
    const QStringList expectedFrames = {
        QStringLiteral("40/device,"),
        QStringLiteral("42/device,[\"register\",{\"deviceId\":\"a+b\"}]"),
        QStringLiteral("42/device,0[\"ask\",{\"n\":1}]"),
        QStringLiteral("3"),
        QStringLiteral("43/device,7[]"), // the server asked for an acknowledgement
    };
    EXPECT_EQ(server.received(), expectedFrames);
    ASSERT_EQ(probe.events.size(), 1u);
    EXPECT_EQ(probe.events[0].first, QStringLiteral("hello"));
    EXPECT_EQ(probe.events[0].second, Json::parse(R"({"x":[1,2.5,null]})"));
    EXPECT_EQ(probe.connects, 1);
    EXPECT_EQ(probe.disconnects, 0);
}

TEST(SocketIoProtocol, MissingPingsCountAsALostConnection)
{
    // The client learns these limits from the open packet and must itself notice that about 200 ms
    // went by without a ping.
    ScriptedSocketServer server(100, 100); // never pings
    ASSERT_TRUE(server.listen());
    SocketIoClient client(server.url(), QStringLiteral("/recover"), {}, fastOptions());
    SocketProbe probe(client);
    client.open();
    ASSERT_TRUE(waitUntil([&] { return probe.disconnects >= 1; }));
    EXPECT_TRUE(probe.errors.isEmpty()); // a loss, not a failed attempt
    ASSERT_FALSE(probe.reconnects.empty());
    EXPECT_EQ(probe.reconnects.front().first, 1);
    // It comes back by itself, and the back-off starts over after each success.
    ASSERT_TRUE(waitUntil([&] { return probe.connects >= 2; }));
    EXPECT_GE(server.connections(), 2);
    ASSERT_TRUE(waitUntil([&] { return probe.reconnects.size() >= 2; }));
    // The second loss is announced as attempt 1 again, not 2, because a successful join lay
    // between the two.
    EXPECT_EQ(probe.reconnects[1].first, 1);
}

TEST(SocketIoProtocol, CloseLeavesTheNamespaceAndStopsReconnecting)
{
    ScriptedSocketServer server(60000, 60000);
    ASSERT_TRUE(server.listen());
    SocketIoClient client(server.url(), QStringLiteral("/device"), {}, fastOptions());
    SocketProbe probe(client);
    client.open();
    ASSERT_TRUE(waitUntil([&] { return client.isConnected(); }));
    client.close();
    // Checked without running the event loop: close() reports the disconnect and reaches Idle
    // before it returns.
    EXPECT_EQ(probe.disconnects, 1);
    EXPECT_EQ(client.state(), SocketIoClient::State::Idle);
    EXPECT_FALSE(client.emitEvent(QStringLiteral("register"), Json::object()));
    // The leave packet must still get out although the client is already Idle.
    ASSERT_TRUE(waitUntil([&] { return server.received().contains(QStringLiteral("41/device,")); }));
    QTest::qWait(300); // longer than the longest back-off of fastOptions()
    EXPECT_EQ(server.connections(), 1);
    EXPECT_TRUE(probe.reconnects.empty());
}

TEST(SocketIoConnect, FailedAttemptsAreReportedAndRetried)
{
    // A server that accepts the TCP connection and never answers the websocket handshake.
    QTcpServer silent;
    // The system completes the TCP connection by itself, so the client gets as far as its
    // handshake and then waits in vain.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    // A port where nothing listens any more.
    QTcpServer closed;
    // Listening briefly lets the system pick a free port; closing it again gives an address that
    // refuses connections.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 closedPort = closed.serverPort();
    closed.close();

    struct Case { quint16 port; bool timeout; };
    for (const Case c : {Case{silent.serverPort(), true}, Case{closedPort, false}}) {
        SocketIoClient client(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(c.port)), QStringLiteral("/device"),
                              {}, fastOptions(300));
        SocketProbe probe(client);
        client.open();
        ASSERT_TRUE(waitUntil([&] { return probe.errors.size() >= 2; })) << c.port;
        // One comparison serves both cases: the silent server must give exactly "timeout", the
        // closed port any other text, since that wording comes from the system.
        EXPECT_EQ(probe.errors.front() == QStringLiteral("timeout"), c.timeout) << probe.errors.front().toStdString();
        EXPECT_EQ(probe.connects, 0);
        // An attempt that never joined has nothing to lose, so it counts as an error and not as a
        // disconnect. Without a success the numbering climbs, 1 then 2.
        EXPECT_EQ(probe.disconnects, 0);
        ASSERT_GE(probe.reconnects.size(), 2u);
        EXPECT_EQ(probe.reconnects[0].first, 1);
        EXPECT_EQ(probe.reconnects[1].first, 2);
        for (const auto &[attempt, delay] : probe.reconnects)
            EXPECT_LE(delay, 200);
        // Closes in the middle of the retries, where the client has no session to leave but must
        // still end up Idle.
        client.close();
        EXPECT_EQ(client.state(), SocketIoClient::State::Idle);
    }
}

} // namespace
