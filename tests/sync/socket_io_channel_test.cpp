// SocketIoClient against the real Socket.IO server of the sync server double.
#include "socket_probe_fixture.h"
#include "sync_server_fixture.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each kind of character here breaks differently when a query is badly encoded: a bare "+" is read
// as a space, and the last letter needs UTF-8 percent-encoding. The tests find their socket by
// this value, so a damaged uuid shows up as a registration that never comes.
const QString kUuid = QStringLiteral("5f0c+device 1/\u00e9");

// The double's entry for the socket with that uuid; an empty object when there is none.
Json socketWithUuid(const Json &sockets, const QString &uuid)
{
    if (sockets.is_array())
        for (const auto &socket : sockets)
            if (socket.is_object() && socket.value("uuid", Json()) == Json(ss(uuid)))
                return socket;
    // An object rather than null, so that callers can ask it for value("registered", false) and
    // get the default while the socket is not there yet.
    return Json::object();
}

// Pairs a client that registers itself with a check made on the server's side, so a test can tell
// "the client believes it is connected" from "the server has its registration".
class SocketIoChannelTest : public SyncServerTest
{
protected:
    // A device channel that registers on every connect, as the sync service does.
    std::unique_ptr<SocketIoClient> deviceChannel(const SocketIoClient::Options &options = fastOptions())
    {
        auto client = std::make_unique<SocketIoClient>(
            m_server.url(), QStringLiteral("/device"), SocketIoClient::Query{{QStringLiteral("uuid"), kUuid}},
            options);
        // The handler outlives this function while ownership moves to the caller, so it captures
        // the plain pointer. The client is also the connection's context object, which ends the
        // connection with it. Hooking up before open() makes sure the first connect registers too.
        SocketIoClient *raw = client.get();
        QObject::connect(raw, &SocketIoClient::connected, raw,
                         [raw] { raw->emitEvent(QStringLiteral("register"), Json{{"deviceId", ss(kUuid)}}); });
        return client;
    }

    // Asks the double again on every poll, because a successful emitEvent() alone does not show
    // that the event arrived.
    bool registeredOnServer()
    {
        return waitUntil([&] { return socketWithUuid(m_server.deviceSockets(), kUuid).value("registered", false); });
    }
};

TEST_F(SocketIoChannelTest, JoinsTheDeviceNamespaceAndRegisters)
{
    auto client = deviceChannel();
    // The probe is attached before open(), so that no early signal escapes its counts.
    SocketProbe probe(*client);
    client->open();
    ASSERT_TRUE(waitUntil([&] { return client->isConnected(); })) << probe.errors.join(u',').toStdString();
    // The uuid arrives intact ("+", space, "/" and non-ASCII included).
    ASSERT_TRUE(registeredOnServer());
    const Json socket = socketWithUuid(m_server.deviceSockets(), kUuid);
    // Compares the whole list: a second registration on the same connection would fail here as
    // surely as a missing one.
    EXPECT_EQ(socket["registrations"], Json::parse(R"([{"deviceId":")" + ss(kUuid) + R"("}])"));
    EXPECT_EQ(probe.connects, 1);
    EXPECT_TRUE(probe.errors.isEmpty());

    Json echoed;
    // The acknowledgement handler gets the full argument array, so the one object sent comes back
    // inside a one-element array.
    ASSERT_TRUE(client->emitEvent(QStringLiteral("echo"), Json{{"n", 1}, {"s", "\u00e9"}}, &probe.context,
                                  [&](const Json &args) { echoed = args; }));
    ASSERT_TRUE(waitUntil([&] { return !echoed.is_null(); }));
    EXPECT_EQ(echoed, Json::parse(R"([{"n":1,"s":"\u00e9"}])"));
}

// The event's name is the recovery code itself, so a handler is bound to a name known only at run
// time. The payload mixes nesting, an array, non-ASCII text, a numeric string and null, and has to
// come through unchanged.
TEST_F(SocketIoChannelTest, RecoveryEventArrivesUnderItsCode)
{
    SocketIoClient client(m_server.url(), QStringLiteral("/recover"), {}, fastOptions());
    SocketProbe probe(client);
    const QString code = QStringLiteral("0b6f7c1e-4a0f-4d52-9a63-2f4c9e1d7b10");
    Json received;
    int others = 0;
    client.on(code, &probe.context, [&](const Json &payload) { received = payload; });
    client.on(QStringLiteral("another-code"), &probe.context, [&](const Json &) { ++others; });
    client.open();
    ASSERT_TRUE(waitUntil([&] { return client.isConnected(); }));

    const Json device = Json::parse(R"({"_id":"d1","uuid":"u-1","company":{"name":"Shop"},"taxPerc":15,
        "contacts":["a","\u0628"],"closeEvery":"12","logo":null})");
    const Json sent = m_server.post(QStringLiteral("/__control/recover"), Json{{"code", ss(code)}, {"device", device}});
    EXPECT_EQ(sent["data"]["sockets"], 1);
    ASSERT_TRUE(waitUntil([&] { return !received.is_null(); }));
    EXPECT_EQ(received, device);
    // The second handler shows that dispatch goes by exact name, and the probe's single entry that
    // the event was delivered once.
    EXPECT_EQ(others, 0);
    ASSERT_EQ(probe.events.size(), 1u);
    EXPECT_EQ(probe.events[0].first, code);
}

TEST_F(SocketIoChannelTest, ReconnectsAfterTheServerRestarts)
{
    auto client = deviceChannel();
    SocketProbe probe(*client);
    client->open();
    ASSERT_TRUE(registeredOnServer());

    // Read before stop(): the client keeps the address it was built with, so the new server must
    // listen on the same port to be found.
    const quint16 port = m_server.port();
    m_server.stop();
    ASSERT_TRUE(waitUntil([&] { return probe.disconnects == 1; }));
    EXPECT_FALSE(client->isConnected());
    // Attempts against the stopped server fail and back off further each time.
    ASSERT_TRUE(waitUntil([&] { return probe.errors.size() >= 2; }));
    // Refused while offline, and not kept for later: the new server counts a single registration
    // at the end, the one sent by the connected handler.
    EXPECT_FALSE(client->emitEvent(QStringLiteral("register"), Json::object()));

    ASSERT_TRUE(m_server.start(port)) << m_server.errorOutput().toStdString();
    ASSERT_TRUE(registeredOnServer()); // registered anew on the new server
    EXPECT_EQ(probe.connects, 2);
    EXPECT_EQ(probe.disconnects, 1);
    // Two failed attempts were awaited above and one more had to succeed, hence at least three
    // announcements. Their numbers run 1, 2, 3 without a gap, since no success came between to
    // restart the count, and no delay passes 200.
    ASSERT_GE(probe.reconnects.size(), 3u);
    for (size_t i = 0; i < probe.reconnects.size(); ++i) {
        EXPECT_EQ(probe.reconnects[i].first, static_cast<int>(i) + 1);
        EXPECT_LE(probe.reconnects[i].second, 200);
    }
    EXPECT_EQ(socketWithUuid(m_server.deviceSockets(), kUuid)["registrations"].size(), 1u);
}

// Covers two ways for the server to end a session: leaving the namespace with the websocket still
// up, and closing the websocket. The client must treat both as a loss and come back without
// another open().
TEST_F(SocketIoChannelTest, ServerSideDisconnectsAreFollowedByAReconnection)
{
    auto client = deviceChannel();
    SocketProbe probe(*client);
    client->open();
    ASSERT_TRUE(registeredOnServer());

    // A Socket.IO disconnect packet, then the whole connection closed by the server.
    for (const bool closeConnection : {false, true}) {
        // Taken anew in each round, so the wait is for exactly one more connect: 1 to 2 in the
        // first round, 2 to 3 in the second.
        const int before = probe.connects;
        m_server.post(QStringLiteral("/__control/disconnect"), Json{{"close", closeConnection}});
        ASSERT_TRUE(waitUntil([&] { return probe.connects == before + 1; })) << closeConnection;
        ASSERT_TRUE(registeredOnServer());
    }
    EXPECT_EQ(probe.disconnects, 2);
    // One entry left means the sockets of the earlier sessions are gone from the double and the
    // client did not open a spare one.
    EXPECT_EQ(m_server.deviceSockets().size(), 1u);
}

TEST_F(SocketIoChannelTest, RefusedNamespaceIsAConnectError)
{
    // The double refuses "/device" without a uuid.
    SocketIoClient client(m_server.url(), QStringLiteral("/device"), {}, fastOptions());
    SocketProbe probe(client);
    client.open();
    // Waiting for a second error shows that a refusal does not end the attempts. The text checked
    // next is the server's own message, handed on as the error.
    ASSERT_TRUE(waitUntil([&] { return probe.errors.size() >= 2; }));
    EXPECT_EQ(probe.errors.front(), QStringLiteral("uuid required"));
    EXPECT_EQ(probe.connects, 0);
    EXPECT_FALSE(probe.reconnects.empty());
}

TEST_F(SocketIoChannelTest, UnconfirmedJoinTimesOutThenSucceedsLater)
{
    // With hold on, the join is left unanswered. An open websocket is not enough to count as
    // connected, so the attempt ends in "timeout" with connects still at 0; once hold is off, a
    // later attempt gets through by itself.
    m_server.post(QStringLiteral("/__control/hold"), Json{{"on", true}});
    auto client = deviceChannel(fastOptions(1000));
    SocketProbe probe(*client);
    client->open();
    ASSERT_TRUE(waitUntil([&] { return probe.errors.size() >= 1; }));
    EXPECT_EQ(probe.errors.front(), QStringLiteral("timeout"));
    EXPECT_EQ(probe.connects, 0);

    m_server.post(QStringLiteral("/__control/hold"), Json{{"on", false}});
    ASSERT_TRUE(registeredOnServer());
    EXPECT_EQ(probe.connects, 1);
}

TEST_F(SocketIoChannelTest, GarbageFramesAreIgnored)
{
    auto client = deviceChannel();
    SocketProbe probe(*client);
    client->open();
    ASSERT_TRUE(registeredOnServer());

    // Besides plain noise, these are near misses: a second open packet and a second join
    // confirmation, events whose body is an object, an empty array or starts with a number, an
    // acknowledgement id beyond 64 bits, an acknowledgement nobody asked for, a late refusal and a
    // binary event. None may end the session or reach a handler.
    const Json frames = Json::array({
        "", "x", "0", "0{not json", "0{\"sid\":\"again\"}", "4", "4x", "49", "4/device", "40/device,{\"sid\":\"z\"}",
        "42/device,[broken", "42/device,{}", "42/device,[]", "42/device,[1,2]", "42/device,99999999999999999999[\"a\"]",
        "43/device,12345[]", "43/device,[]", "44/device,{\"message\":\"late\"}", "45/device,1-[\"b\",{}]",
        "42/device", "42/devic", "5", "6", "3", "\u00ff\u0001",
        "42/device,[\"after\",{\"ok\":true}]", // the one real event
    });
    m_server.post(QStringLiteral("/__control/raw"), Json{{"frames", frames}});
    // Frames of one websocket arrive in order, so once "after" is seen, those before it have been
    // handled and the counts below are final.
    ASSERT_TRUE(waitUntil([&] { return !probe.events.empty(); }));

    EXPECT_TRUE(client->isConnected());
    EXPECT_EQ(probe.disconnects, 0);
    ASSERT_EQ(probe.events.size(), 1u);
    EXPECT_EQ(probe.events[0].first, QStringLiteral("after"));
    EXPECT_EQ(probe.events[0].second, Json::parse(R"({"ok":true})"));

    // The session still works both ways.
    Json echoed;
    // A bare number is a valid payload as well, and returns as [7].
    ASSERT_TRUE(client->emitEvent(QStringLiteral("echo"), 7, &probe.context, [&](const Json &args) { echoed = args; }));
    ASSERT_TRUE(waitUntil([&] { return !echoed.is_null(); }));
    EXPECT_EQ(echoed, Json::array({7}));
}

TEST_F(SocketIoChannelTest, AnswersThePingsOfTheServer)
{
    // With 200 ms pings and 400 ms to answer, an unanswered ping would drop the client quickly.
    ASSERT_TRUE(m_server.start(0, {QStringLiteral("--ping-interval"), QStringLiteral("200"),
                                   QStringLiteral("--ping-timeout"), QStringLiteral("400")}));
    auto client = deviceChannel();
    SocketProbe probe(*client);
    client->open();
    ASSERT_TRUE(registeredOnServer());
    // 1500 ms spans seven ping intervals and more than twice the 600 ms after which a silent
    // client would be dropped. The connect count below matters too: a drop followed by a quick
    // reconnection would leave isConnected() true.
    QTest::qWait(1500);
    EXPECT_TRUE(client->isConnected());
    EXPECT_EQ(probe.disconnects, 0);
    EXPECT_EQ(probe.connects, 1);
    EXPECT_EQ(m_server.deviceSockets().size(), 1u);
}

} // namespace
