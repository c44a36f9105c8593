// The sync client against servers that misbehave on purpose: frames and replies nested
// thousands deep, redirects, replies that never end, tables naming one record twice or
// holding numbers that are not finite, and one record the server always refuses.
#include "socket_probe_fixture.h"
#include "sync_server_fixture.h"

#include "models/category.h"
#include "services/database_service.h"
#include "services/helpers/category_helper.h"
#include "services/sync/bounded_json.h"
#include "services/sync/sync_service.h"
#include "services/sync/table_download.h"
#include "test_support.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

std::string nested(int depth, const std::string &inner = "")
{
    return std::string(size_t(depth), '[') + inner + std::string(size_t(depth), ']');
}

// A loopback HTTP server answering each request with what `answer` gives. An endless
// answer writes `endless` again and again until the client goes or the server's time
// (30 s) is up; every connection ends with the server.
class HostileHttpServer : public QObject
{
public:
    struct Request
    {
        QByteArray method;
        QByteArray path;
        QByteArray head;
        QByteArray body;
    };
    struct Answer
    {
        QByteArray bytes;
        QByteArray endless;        // written after `bytes`, over and over
        int endlessEveryMs = 1;
        bool close = false;        // close once `bytes` are out (or without a word when empty)
    };

    explicit HostileHttpServer(std::function<Answer(const Request &)> answer) : m_answer(std::move(answer))
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onData(socket); });
        });
        m_lifetime.setSingleShot(true);
        connect(&m_lifetime, &QTimer::timeout, this, [this] {
            m_server.close();
            for (QTcpSocket *socket : m_server.findChildren<QTcpSocket *>())
                socket->abort();
        });
        m_lifetime.start(30000);
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort())); }
    const QList<Request> &requests() const { return m_requests; }

    static Answer json(int status, const std::string &body)
    {
        const QByteArray text = QByteArray::fromStdString(body);
        return Answer{"HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: application/json\r\nContent-Length: "
                          + QByteArray::number(text.size()) + "\r\n\r\n" + text};
    }

private:
    void onData(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        for (;;) {
            const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
            if (headEnd < 0)
                return;
            Request r;
            r.head = buffer.left(headEnd);
            qsizetype length = 0;
            for (const QByteArray &line : r.head.split('\n'))
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            if (buffer.size() < headEnd + 4 + length)
                return;
            const QList<QByteArray> first = r.head.left(r.head.indexOf('\r')).split(' ');
            r.method = first.value(0);
            r.path = first.value(1);
            r.body = buffer.mid(headEnd + 4, length);
            buffer.remove(0, headEnd + 4 + length);
            if (r.path.startsWith("/socket.io/")) { // the device channel's attempts: not a server for it
                socket->abort();
                return;
            }
            m_requests.append(r);
            const Answer a = m_answer(r);
            socket->write(a.bytes);
            if (!a.endless.isEmpty()) {
                auto *timer = new QTimer(socket);
                connect(timer, &QTimer::timeout, socket, [socket, chunk = a.endless] {
                    if (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < (1 << 20))
                        socket->write(chunk);
                });
                timer->start(a.endlessEveryMs);
                return;
            }
            if (a.close) {
                socket->disconnectFromHost();
                return;
            }
        }
    }

    std::function<Answer(const Request &)> m_answer;
    QTcpServer m_server;
    QTimer m_lifetime;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<Request> m_requests;
};

Json deviceRow()
{
    return Json{{"id", "dev1"}, {"uuid", "uuid-hostile"}, {"companyName", "Shop"}, {"shopName", "Shop"},
                {"currentSell", "000000000"}, {"currentBuy", "000000000"}, {"currentBond", "000000000"},
                {"taxPerc", 15.0}, {"contacts", ""}, {"lastModified", "2024-01-01T00:00:00.000"}};
}

// A store with a device record whose sync service talks to `server` with `limits`; it
// pushes only when asked.
struct HostileStore
{
    TempSupportDir dir;
    std::unique_ptr<DatabaseService> svc;

    HostileStore(const QUrl &server, const SyncLimits &limits = SyncLimits())
    {
        openMigratedStore(dir.file("sarvo.db"))->insert("device", deviceRow());
        svc = DatabaseService::open(nullptr, dir.file("sarvo.db"), [server, limits](Database &db, SyncParts parts) {
            auto sync = std::make_unique<SyncService>(db, std::move(parts), server);
            sync->setPushInterval(3600000);
            sync->setLimits(limits);
            return sync;
        });
        svc->database().execute("DELETE FROM sync_queue");
    }

    SyncService &sync() { return svc->syncService(); }
    qint64 rows(const char *table) { return svc->database().scalar(std::string("SELECT COUNT(*) FROM ") + table).get<qint64>(); }

    QString addCategory(const QString &name)
    {
        Category c;
        c.name = name;
        c.type = QStringLiteral("sellOnly");
        const auto stored = svc->categoryHelper().createCategory(c);
        EXPECT_TRUE(stored);
        return stored ? *stored->id : QString();
    }

    std::optional<TableDownloadResult> download(const QString &table)
    {
        std::optional<TableDownloadResult> result;
        sync().recoverDataFromServer(table, nullptr, [&](const TableDownloadResult &r) { result = r; });
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }, 40000)) << table.toStdString();
        return result;
    }

    // One push pass, to its end.
    bool pushOnce()
    {
        bool finished = false;
        QObject context;
        QObject::connect(&sync(), &SyncService::pushFinished, &context, [&] { finished = true; });
        if (!sync().syncAllTables())
            return false;
        return waitUntil([&] { return finished; }, 40000);
    }

    // (operation, retryCount) of the queued rows of `recordId`, oldest first.
    std::vector<std::pair<std::string, qint64>> queuedFor(const QString &recordId)
    {
        std::vector<std::pair<std::string, qint64>> out;
        for (const Json &r : svc->database().query("SELECT operation, retryCount FROM sync_queue WHERE recordId = ? ORDER BY id",
                                                   Json::array({ss(recordId)})))
            out.emplace_back(r["operation"].get<std::string>(), r["retryCount"].get<qint64>());
        return out;
    }
};

std::vector<std::string> requestLines(const HostileHttpServer &server)
{
    std::vector<std::string> out;
    for (const auto &r : server.requests())
        out.push_back((r.method + ' ' + r.path).toStdString());
    return out;
}

} // namespace

// ---------------------------------------------------------------- nesting

TEST(HostileJson, ParsingStopsAtTheNestingLimit)
{
    struct Case
    {
        std::string text;
        bool accepted;
    };
    const std::vector<Case> cases{
        {nested(BoundedJson::kMaxDepth), true},
        {nested(BoundedJson::kMaxDepth + 1), false},
        {"{\"a\":" + nested(BoundedJson::kMaxDepth - 1) + "}", true},
        {"{\"a\":" + nested(BoundedJson::kMaxDepth) + "}", false},
        {nested(200000), false}, // 400 KB: refused while read, nothing recurses
        {nested(200000, "1"), false},
        {"[1,2,{\"b\":null}]", true},
        {"[1,2", false},
        {"NaN", false},
    };
    for (const Case &c : cases) {
        const Json parsed = BoundedJson::parse(c.text);
        EXPECT_EQ(!parsed.is_discarded(), c.accepted) << c.text.substr(0, 80) << " (" << c.text.size() << " bytes)";
    }
}

using HostileChannelTest = SyncServerTest;

// A frame nested 200,000 deep on the device channel is dropped; the channel stays
// open and the next event still arrives.
TEST_F(HostileChannelTest, ADeeplyNestedFrameIsDroppedAndTheChannelStaysOpen)
{
    SocketIoClient client(m_server.url(), QStringLiteral("/device"), {{QStringLiteral("uuid"), QStringLiteral("u1")}},
                          fastOptions());
    SocketProbe probe(client);
    client.open();
    ASSERT_TRUE(waitUntil([&] { return client.isConnected(); }));

    const Json frames = Json::array({"42/device,[\"deep\"," + nested(200000) + "]",
                                     "42/device,[\"deepObject\",{\"a\":" + nested(100000) + "}]",
                                     "42/device,[\"after\",{\"n\":1}]"});
    ASSERT_EQ(m_server.post(QStringLiteral("/__control/raw"), Json{{"frames", frames}})["data"]["sockets"], 1);
    ASSERT_TRUE(waitUntil([&] { return !probe.events.empty(); }));
    ASSERT_EQ(probe.events.size(), 1u);
    EXPECT_EQ(probe.events[0].first, QStringLiteral("after"));
    EXPECT_EQ(probe.events[0].second, Json({{"n", 1}}));
    EXPECT_TRUE(client.isConnected());
    EXPECT_EQ(probe.disconnects, 0);
}

// ---------------------------------------------------------------- table downloads

TEST(HostileTableServer, ARedirectIsAFailureAndIsNotFollowed)
{
    HostileHttpServer elsewhere([](const auto &) { return HostileHttpServer::json(200, "[]"); });
    HostileHttpServer server([&](const auto &) {
        return HostileHttpServer::Answer{"HTTP/1.1 302 Found\r\nLocation: " + elsewhere.url().toEncoded()
                                         + "/sync/users\r\nContent-Length: 0\r\n\r\n"};
    });
    HostileStore s(server.url());
    const auto r = s.download(QStringLiteral("users"));
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->ok);
    EXPECT_EQ(r->error, QStringLiteral("status 302"));
    EXPECT_TRUE(elsewhere.requests().isEmpty()); // the Device-ID went nowhere else
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(server.requests()[0].head.contains("Device-ID: uuid-hostile"));
}

TEST(HostileTableServer, AnEndlessReplyIsCutAtTheCap)
{
    HostileHttpServer server([](const auto &) {
        return HostileHttpServer::Answer{"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n[",
                                         QByteArray(64 * 1024, ' ')};
    });
    SyncLimits limits;
    limits.maxTableReplyBytes = 1 << 20;
    HostileStore s(server.url(), limits);
    const auto r = s.download(QStringLiteral("users"));
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->ok);
    EXPECT_EQ(r->error, QStringLiteral("the reply is larger than 1048576 bytes"));
    EXPECT_EQ(s.rows("users"), 0);
}

// Replies that fail their table: records named twice, numbers that are not finite, a
// record nested deeper than the limit. Nothing of the table is stored.
TEST(HostileTableServer, RepeatedRecordsAndUnreadableNumbersFailTheirTable)
{
    const std::string user1 = R"({"_id":"u1","name":"A","username":"a","password":"x","roles":"sell"})";
    const std::string user2 = R"({"_id":"u2","name":"B","username":"b","password":"x","roles":"sell"})";
    const auto account = [](const char *id, const char *no, const char *balance) {
        return std::string(R"({"_id":")") + id + R"(","name":"N","accountNo":")" + no
               + R"(","type":"debtor","subType":"budget","isGeneral":false,"isPrimary":false,"balance":)" + balance
               + R"(,"creditLimit":0,"parentNo":"125"})";
    };
    const auto sale = [](const char *id, const char *invoiceNo, const char *lineId, const char *total) {
        return std::string(R"({"_id":")") + id + R"(","invoiceNo":")" + invoiceNo
               + R"(","user":"u1","userName":"A","type":"Cash","cash":10,"ePayment":0,"tax":0,"discount":0,"total":)"
               + total + R"(,"paid":10,"createdAt":"2024-02-01T10:00:00.000","items":[{"_id":")" + lineId
               + R"(","item":"i1","name":"x","unit":"iu1","unitName":"p","qty":1,"price":10,"tax":0,"discount":0,"invoiceId":")"
               + id + R"(","extras":""}]})";
    };
    const auto bond = [](const char *id, const char *serialNo, const char *price) {
        return std::string(R"({"_id":")") + id + R"(","serialNo":")" + serialNo
               + R"(","fromAccount":"a1","fromName":"x","toAccount":"a2","toName":"y","user":"u1","userName":"A","type":"receipt","price":)"
               + price + R"(,"createdAt":"2024-02-01T10:00:00.000"})";
    };
    struct Case
    {
        const char *table;
        std::string reply;
        const char *error; // nullptr: stored
    };
    const std::vector<Case> cases{
        {"users", "[" + user1 + "," + user2 + "]", nullptr},
        {"users", "[" + user1 + "," + user2 + "," + user1 + "]", "Repeated record u1"},
        {"users", "[" + user1 + R"(,{"_id":"u3","name":"C","username":"a","password":"y","roles":"sell"}])",
         "Repeated record u3 (username a)"},
        {"accounts", "[" + account("a1", "1250001", "0") + "," + account("a2", "1250001", "0") + "]",
         "Repeated record a2 (accountNo 1250001)"},
        {"accounts", "[" + account("a1", "1250001", "\"NaN\"") + "]", "record a1: field \"balance\" is not a finite number"},
        {"accounts", "[" + account("a1", "1250001", "\"-Infinity\"") + "]", "record a1: field \"balance\" is not a finite number"},
        {"sales", "[" + sale("s1", "000000001", "l1", "10") + "," + sale("s2", "000000002", "l2", "10") + "]", nullptr},
        {"sales", "[" + sale("s1", "000000001", "l1", "10") + "," + sale("s2", "000000002", "l1", "10") + "]",
         "Repeated record l1"},
        {"sales", "[" + sale("s1", "000000001", "l1", "10") + "," + sale("s2", "000000001", "l2", "10") + "]",
         "Repeated record s2 (invoiceNo 000000001)"},
        {"sales", "[" + sale("s1", "000000001", "l1", "\"Infinity\"") + "]", "record s1: field \"total\" is not a finite number"},
        {"bonds", "[" + bond("b1", "000000001", "\"NaN\"") + "]", "record b1: field \"price\" is not a finite number"},
        {"bonds", "[" + bond("b1", "000000001", "5") + "," + bond("b2", "000000001", "5") + "]",
         "Repeated record b2 (serialNo 000000001)"},
        {"users", "[" + user1 + ",{\"_id\":\"u2\",\"deep\":" + nested(100000) + "}]", "the reply nests deeper than 64 levels"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.table) + ": " + c.reply.substr(0, 160));
        HostileHttpServer server([&](const auto &) { return HostileHttpServer::json(200, c.reply); });
        HostileStore s(server.url());
        const auto r = s.download(QString::fromLatin1(c.table));
        ASSERT_TRUE(r);
        if (!c.error) {
            EXPECT_TRUE(r->ok) << r->error.toStdString();
            EXPECT_GT(s.rows(c.table), 0);
            continue;
        }
        EXPECT_FALSE(r->ok);
        EXPECT_EQ(r->error.toStdString(), c.error);
        EXPECT_EQ(s.rows(c.table), 0);
        EXPECT_EQ(s.rows("sales_items"), 0);
    }
}

// ---------------------------------------------------------------- pushes

// A push reply that never ends, or ends too slowly, fails that change alone: it keeps its
// row with one more retry, and the pass goes on.
TEST(HostilePushServer, AnEndlessOrEverlastingReplyFailsItsChangeOnly)
{
    struct Case
    {
        const char *name;
        HostileHttpServer::Answer answer;
    };
    const std::vector<Case> cases{
        {"endless body", {"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n{\"success\":", QByteArray(16 * 1024, ' ')}},
        {"endless chunks", {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", "4000\r\n" + QByteArray(0x4000, ' ') + "\r\n"}},
        {"endless dribble", {"HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\n\r\n", " ", 20}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString stuck;
        HostileHttpServer server([&](const HostileHttpServer::Request &r) {
            if (r.body.contains(stuck.toUtf8()))
                return c.answer;
            return HostileHttpServer::json(201, R"({"success":true,"code":"CREATED"})");
        });
        SyncLimits limits;
        limits.maxPushReplyBytes = 256 * 1024;
        limits.pushDeadlineMs = 1500;
        HostileStore s(server.url(), limits);
        stuck = s.addCategory(QStringLiteral("stuck"));
        const QString other = s.addCategory(QStringLiteral("other"));
        ASSERT_TRUE(s.pushOnce());
        EXPECT_EQ(s.queuedFor(stuck), (std::vector<std::pair<std::string, qint64>>{{"CREATE", 1}}));
        EXPECT_TRUE(s.queuedFor(other).empty());
        EXPECT_EQ(server.requests().size(), 2);
    }
}

// One record the server always refuses holds back only its own later changes: every
// other record's changes go through, pass after pass. Only a request without any answer
// ends a pass.
TEST(HostilePushServer, ARefusedRecordHoldsBackOnlyItsOwnChanges)
{
    struct Case
    {
        const char *name;
        HostileHttpServer::Answer refusal;
        bool endsThePass;
    };
    const std::vector<Case> cases{
        {"500", HostileHttpServer::json(500, R"({"success":false})"), false},
        {"503 page", {"HTTP/1.1 503 Busy\r\nContent-Length: 9\r\n\r\n<h1>x</h1"}, false},
        {"unreadable 200", HostileHttpServer::json(200, "<html>"), false},
        {"readable refusal", HostileHttpServer::json(400, R"({"success":false,"code":"INVALID_BODY"})"), false},
        {"no answer", {QByteArray(), QByteArray(), 1, true}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString stuck;
        HostileHttpServer server([&](const HostileHttpServer::Request &r) {
            if (r.body.contains(stuck.toUtf8()) || r.path.contains(stuck.toUtf8()))
                return c.refusal;
            return HostileHttpServer::json(201, R"({"success":true,"code":"CREATED"})");
        });
        HostileStore s(server.url());
        stuck = s.addCategory(QStringLiteral("stuck"));
        const QString first = s.addCategory(QStringLiteral("first"));
        Category renamed = *s.svc->categoryHelper().findCategory(stuck);
        renamed.name = QStringLiteral("stuck 2");
        ASSERT_TRUE(s.svc->categoryHelper().updateCategory(renamed));
        const QString second = s.addCategory(QStringLiteral("second"));

        for (int pass = 1; pass <= 2; ++pass) {
            SCOPED_TRACE(pass);
            const qsizetype before = server.requests().size();
            ASSERT_TRUE(s.pushOnce());
            std::vector<std::string> sent;
            for (qsizetype i = before; i < server.requests().size(); ++i)
                sent.push_back((server.requests()[i].method + ' ' + server.requests()[i].path).toStdString());
            std::vector<std::string> expected{"POST /sync/categories"}; // the stuck record's create
            if (c.endsThePass) {
                // Sent again once on a fresh connection, then the pass ends.
                expected.push_back("POST /sync/categories");
            } else if (pass == 1) {
                // The stuck record's update waits; the other records go through.
                expected.push_back("POST /sync/categories");
                expected.push_back("POST /sync/categories");
            }
            EXPECT_EQ(sent, expected);
            EXPECT_EQ(s.queuedFor(stuck), (std::vector<std::pair<std::string, qint64>>{{"CREATE", pass}, {"UPDATE", 0}}));
            EXPECT_EQ(s.queuedFor(first).empty(), !c.endsThePass);
            EXPECT_EQ(s.queuedFor(second).empty(), !c.endsThePass);
        }
    }
}

// A failure in the middle of a long pass, after changes the server took whose rows
// still wait for their batch's removal: the taken rows go, the failed change keeps its
// row with one more retry, and the changes after it are untouched (the one read while
// the failed request was on its way included). A refusal lets the pass go on; a request
// without any answer ends it.
TEST(HostilePushServer, AFailureInTheMiddleOfAPassKeepsItsRowAndCountsOneRetry)
{
    struct Case
    {
        const char *name;
        HostileHttpServer::Answer failure;
        bool endsThePass;
    };
    const std::vector<Case> cases{
        {"refused", HostileHttpServer::json(500, R"({"success":false})"), false},
        {"connection dropped", {QByteArray(), QByteArray(), 1, true}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString failing;
        HostileHttpServer server([&](const HostileHttpServer::Request &r) {
            if (!failing.isEmpty() && r.body.contains(failing.toUtf8()))
                return c.failure;
            return HostileHttpServer::json(201, R"({"success":true,"code":"CREATED","data":{"_id":"x"}})");
        });
        HostileStore s(server.url());
        std::vector<QString> ids;
        for (int i = 0; i < 8; ++i)
            ids.push_back(s.addCategory(QStringLiteral("category %1").arg(i)));
        failing = ids[4];
        for (int pass = 1; pass <= 2; ++pass) {
            SCOPED_TRACE(pass);
            ASSERT_TRUE(s.pushOnce());
            for (int i = 0; i < 8; ++i) {
                std::vector<std::pair<std::string, qint64>> expected;
                if (i == 4)
                    expected = {{"CREATE", pass}};
                else if (i > 4 && c.endsThePass)
                    expected = {{"CREATE", 0}};
                EXPECT_EQ(s.queuedFor(ids[size_t(i)]), expected) << "category " << i;
            }
        }
        // Without an answer the failed request is sent again once on a fresh connection.
        const qsizetype perPass = c.endsThePass ? 4 + 2 : 8;
        EXPECT_EQ(server.requests().size(), perPass + (c.endsThePass ? 2 : 1));
    }
}
