// The sync client against the node double of the sync server: the push of the
// queue, the device and recovery channels, and the table download.
#include "sync_server_fixture.h"

#include "models/category.h"
#include "services/database_service.h"
#include "services/helpers/category_helper.h"
#include "services/sync/bounded_json.h"
#include "services/sync/http_connection.h"
#include "services/sync/socket_io_client.h"
#include "services/sync/sync_service.h"
#include "services/sync/table_download.h"
#include "test_support.h"
#include "utils/password_hash.h"

#include <QTcpSocket>
#include <QTest>
#include <algorithm>

namespace {

// Tests look for this uuid in the device-id header of requests and in the registration on the
// device channel, where one of them spells it out as a literal.
constexpr const char *kUuid = "uuid-sync-1";

// A row in the local table's form. It goes straight into the database, and the tests count on it
// adding nothing to sync_queue: one added category later makes the count exactly 1.
Json deviceRow()
{
    return Json{{"id", "dev1"}, {"uuid", kUuid}, {"companyName", "شركة"}, {"shopName", "متجر"},
                {"currentSell", "000000000"}, {"currentBuy", "000000000"}, {"currentBond", "000000000"},
                {"taxPerc", 15.0}, {"contacts", ""}, {"closeEvery", 3},
                {"lastClosing", "2024-01-01T00:00:00.000"}, {"createdAt", "2024-01-01T00:00:00.000"},
                {"syncStatus", 1}, {"lastModified", "2024-01-01T00:00:00.000"}};
}

// The same kind of device in the server's form: the key is _id, the company name sits in a nested
// object, and local columns such as syncStatus are absent. Erasing uuid from it gives the
// unreadable payload of the recovery test.
Json devicePayload(const char *uuid = "uuid-recovered")
{
    return Json{{"_id", "dev9"}, {"uuid", uuid}, {"company", {{"name", "شركة"}}}, {"shopName", "متجر"},
                {"currentSell", "000000010"}, {"currentBuy", "000000000"}, {"currentBond", "000000000"},
                {"taxPerc", 15}, {"closeEvery", 12}, {"lastClosing", "2024-01-01T00:00:00.000"},
                {"createdAt", "2024-01-01T00:00:00.000"}};
}

// A store (with or without a device record) whose sync service talks to `server`.
struct SyncStore
{
    // Declared before svc, so it is destroyed after it: the folder must outlast the service that
    // has the database open inside it.
    TempSupportDir dir;
    std::unique_ptr<DatabaseService> svc;

    SyncStore(const QUrl &server, bool withDevice, int pushIntervalMs = 100)
    {
        // The device row has to be there before the store is opened below, because the channel
        // depends on it: with a device the sync channel comes up, without one the recovery
        // channel.
        if (withDevice)
            openMigratedStore(dir.file("sarvo.db"))->insert("device", deviceRow());
        svc = DatabaseService::open(nullptr, dir.file("sarvo.db"),
                                    [server, pushIntervalMs](Database &db, SyncParts parts) {
                                        auto sync = std::make_unique<SyncService>(db, std::move(parts), server);
                                        // At 100 ms the timer pushes on its own while a test
                                        // waits. Tests that start passes by hand give 3600000, one
                                        // hour, so that no timed pass slips in between their
                                        // steps.
                                        sync->setPushInterval(pushIntervalMs);
                                        return sync;
                                    });
    }

    SyncService &sync() { return svc->syncService(); }
    Database &db() { return svc->database(); }
    // Counts the rows in the table itself, including those whose change the server has taken but
    // which are not yet removed; pendingChanges() leaves these out.
    qint64 queued() { return db().scalar("SELECT COUNT(*) FROM sync_queue").get<qint64>(); }

    // Stores the category through the helper, which also queues its CREATE. A failed store is
    // reported as a test failure and gives an empty id, so the caller runs on.
    QString addCategory(const QString &name)
    {
        Category c;
        c.name = name;
        c.type = QStringLiteral("sellOnly");
        const auto stored = svc->categoryHelper().createCategory(c);
        EXPECT_TRUE(stored);
        return stored ? *stored->id : QString();
    }
};

// The /sync requests the double received, as "METHOD path".
std::vector<std::string> syncRequests(SyncServerProcess &server)
{
    std::vector<std::string> out;
    // The list is in order of arrival and leaves out the control calls, so asking for it does not
    // change it.
    for (const Json &r : server.get(QStringLiteral("/__control/requests")))
        out.push_back(r["method"].get<std::string>() + " " + r["path"].get<std::string>());
    return out;
}

std::vector<std::string> serverIds(SyncServerProcess &server, const QString &table)
{
    std::vector<std::string> ids;
    for (const Json &r : server.get(QStringLiteral("/__control/tables/") + table))
        ids.push_back(r["_id"].get<std::string>());
    return ids;
}

} // namespace

// ---------------------------------------------------------------- without a server

TEST(SyncServiceSetup, AcceptsHttpsAnywhereAndPlainHttpOnlyOnLoopback)
{
    const std::vector<std::pair<const char *, const char *>> cases{
        {"https://sync.example.com", "https://sync.example.com"},
        {"wss://sync.example.com/base/", "https://sync.example.com/base"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"ws://localhost:9000", "http://localhost:9000"},
        {"http://[::1]:80", "http://[::1]:80"},
        {"http://sync.example.com", ""},
        {"ws://10.0.0.5", ""},
        {"ftp://127.0.0.1", ""},
        {"https://user:pw@sync.example.com", ""},
        {"not a url", ""},
    };
    for (const auto &[given, expected] : cases)
        EXPECT_EQ(SyncService::checkedServerUrl(QString::fromUtf8(given)).toString(), QString::fromUtf8(expected))
            << given;
}

TEST(SyncServiceSetup, ReadsReplyObjects)
{
    struct Case
    {
        const char *body;
        bool success;
        const char *code; // nullptr: none
        bool done;
    };
    // Done is wider than success: a duplicate on create or a missing record also settles a change.
    // A null member reads as absent, but one of the wrong type spoils the whole reply, so
    // {"success":true,"code":5} is a NETWORK_ERROR and not a success.
    const std::vector<Case> cases{
        {R"({"success":true,"code":"CREATED","data":{}})", true, "CREATED", true},
        {R"({"success":false,"code":"DUPLICATE_RECORD"})", false, "DUPLICATE_RECORD", true},
        {R"({"code":"RECORD_NOT_FOUND"})", false, "RECORD_NOT_FOUND", true},
        {R"({"success":null})", false, nullptr, false},
        {R"({"data":1})", false, nullptr, false},
        {R"({"success":"yes"})", false, "NETWORK_ERROR", false},
        {R"({"success":true,"code":5})", false, "NETWORK_ERROR", false},
        {R"([1,2])", false, "NETWORK_ERROR", false},
    };
    for (const Case &c : cases) {
        const SyncResponse r = SyncResponse::fromMap(Json::parse(c.body));
        EXPECT_EQ(r.success, c.success) << c.body;
        EXPECT_EQ(r.code, c.code ? std::optional<QString>(QString::fromUtf8(c.code)) : std::nullopt) << c.body;
        EXPECT_EQ(r.isDone(), c.done) << c.body;
    }
}

// A push reply's body is read without building the record the server echoes: every
// body reads as the parsed object does (BoundedJson::parse, then fromMap).
TEST(SyncServiceSetup, ReadsReplyBodiesAsTheParsedObjectReads)
{
    // Wraps inner in depth arrays, so deep(2, "1") is [[1]]. The object around data adds a level:
    // kMaxDepth - 1 arrays make kMaxDepth levels in all, and kMaxDepth arrays make one more, which
    // puts the two bodies on neighbouring depths at the limit.
    auto deep = [](int depth, const std::string &inner) {
        return std::string(size_t(depth), '[') + inner + std::string(size_t(depth), ']');
    };
    const std::vector<std::string> bodies{
        R"({"success":true,"code":"CREATED","data":{"_id":"c1","name":"مشروبات","items":[{"a":[1,2.5,null]}]}})",
        R"({"success":false,"code":"DUPLICATE_RECORD","data":null})",
        R"({"code":"RECORD_NOT_FOUND"})",
        R"({"success":null,"code":null})",
        R"({})",
        R"({"data":{"success":true,"code":"CREATED"}})", // only the top object's members count
        R"({"success":"yes"})",
        R"({"success":1})",
        R"({"success":[true]})",
        R"({"success":{"ok":true}})",
        R"({"success":true,"code":5})",
        R"({"success":true,"code":["CREATED"]})",
        R"({"success":true,"code":{"c":"x"}})",
        R"({"success":true,"success":false})", // the last of a repeated member
        R"({"success":"no","success":true})",
        R"({"code":"DUPLICATE_RECORD","code":null})",
        R"({"code":"AB
"})",
        R"({"success":true} trailing)",
        R"({"success":true}{})",
        R"( {"success":true} )",
        R"({"success":true,})",
        R"({"success":tru})",
        "{\"code\":\"\xff\"}", // not UTF-8
        R"([1,2])",
        R"("text")",
        R"(null)",
        "",
        "<html>",
        R"({"success":true,"data":)" + deep(BoundedJson::kMaxDepth - 1, "1") + "}",
        R"({"success":true,"data":)" + deep(BoundedJson::kMaxDepth, "1") + "}",
        R"({"success":true,"data":)" + deep(100000, "1") + "}",
    };
    // The expectation comes from the route over a full parse, not from a table, so a new body
    // needs no result written by hand. A body the parser discards must read as a network error.
    for (const std::string &body : bodies) {
        const Json parsed = BoundedJson::parse(body);
        const SyncResponse expected = parsed.is_discarded() ? SyncResponse::networkError() : SyncResponse::fromMap(parsed);
        const SyncResponse got = SyncResponse::fromBody(body);
        // Cut short for failure messages: the deepest body has over 200000 characters.
        const std::string shown = body.substr(0, 80);
        EXPECT_EQ(got.success, expected.success) << shown;
        EXPECT_EQ(got.code, expected.code) << shown;
        EXPECT_EQ(got.isDone(), expected.isDone()) << shown;
    }
    // The cases above are not all read alike.
    EXPECT_TRUE(SyncResponse::fromBody(bodies[0]).isDone());
    // Index 3 is the body with both members null and the last is the one nested 100000 deep; these
    // lookups go by position, so adding bodies elsewhere in the list can shift them.
    EXPECT_EQ(SyncResponse::fromBody(bodies[3]).code, std::nullopt);
    EXPECT_EQ(SyncResponse::fromBody(bodies.back()).code, QStringLiteral("NETWORK_ERROR"));
}

TEST(SyncServiceSetup, WithoutAServerNothingIsOpenedOrPushed)
{
    SyncStore s(QUrl(), true);
    EXPECT_FALSE(s.sync().isOnline());
    EXPECT_EQ(s.sync().syncSocket(), nullptr);
    // The timer counts as started even with no server to talk to; it is syncAllTables() that
    // declines, and the queued change stays in the table.
    EXPECT_TRUE(s.sync().autoSyncStarted());
    s.addCategory(QStringLiteral("مشروبات"));
    EXPECT_FALSE(s.sync().syncAllTables());
    EXPECT_EQ(s.queued(), 1);
    bool called = false;
    s.sync().recoverDataFromServer(QStringLiteral("users"), nullptr, [&](const TableDownloadResult &r) {
        called = true;
        EXPECT_FALSE(r.ok);
    });
    // No event loop runs in between, so the callback has to be called inside
    // recoverDataFromServer() itself.
    EXPECT_TRUE(called);
}

TEST(SyncQueue, AnUpdateJoinsItsRecordsNewestRowWhenThatIsAnUpdate)
{
    struct Change
    {
        const char *table, *record, *operation;
    };
    struct Case
    {
        std::vector<Change> changes;
        std::vector<std::string> queued; // "table record OPERATION", oldest first
    };
    const std::vector<Case> cases{
        {{{"accounts", "a", "UPDATE"}, {"accounts", "a", "UPDATE"}, {"accounts", "a", "UPDATE"}},
         {"accounts a UPDATE"}},
        // A create is not joined (the server takes a create and an update apart).
        {{{"accounts", "a", "CREATE"}, {"accounts", "a", "UPDATE"}, {"accounts", "a", "UPDATE"}},
         {"accounts a CREATE", "accounts a UPDATE"}},
        // Nor is an update made after a deletion: the order of the record's changes stays.
        {{{"accounts", "a", "UPDATE"}, {"accounts", "a", "DELETE"}, {"accounts", "a", "UPDATE"}},
         {"accounts a UPDATE", "accounts a DELETE", "accounts a UPDATE"}},
        // Each record of each table for itself; other records' rows in between do not matter.
        {{{"accounts", "a", "UPDATE"}, {"items", "a", "UPDATE"}, {"accounts", "b", "CREATE"},
          {"accounts", "a", "UPDATE"}, {"items", "a", "UPDATE"}, {"accounts", "b", "UPDATE"}},
         {"accounts a UPDATE", "items a UPDATE", "accounts b CREATE", "accounts b UPDATE"}},
    };
    // Each case gets a fresh store. In the last one six changes leave four rows: the second
    // updates of accounts a and items a join their first ones, while the update of accounts b
    // follows a CREATE and gets a row of its own.
    for (size_t i = 0; i < cases.size(); ++i) {
        SyncStore s(QUrl(), true);
        s.db().execute("DELETE FROM sync_queue");
        for (const Change &c : cases[i].changes)
            s.sync().markForSync(QString::fromUtf8(c.table), QString::fromUtf8(c.record), QString::fromUtf8(c.operation));
        std::vector<std::string> queued;
        for (const Json &row : s.db().query("SELECT tableName, recordId, operation FROM sync_queue ORDER BY id"))
            queued.push_back(row["tableName"].get<std::string>() + " " + row["recordId"].get<std::string>() + " "
                             + row["operation"].get<std::string>());
        EXPECT_EQ(queued, cases[i].queued) << "case " << i;
    }
}

TEST(SyncQueue, AnUpdateDoesNotJoinARowThatWasRolledBackOrPushed)
{
    SyncStore s(QUrl(), true);
    s.db().execute("DELETE FROM sync_queue");
    const QString accounts = QStringLiteral("accounts");
    // Queued inside a transaction that is then rolled back: the row is gone with it.
    EXPECT_THROW(s.db().transaction([&] {
        s.sync().markForSync(accounts, QStringLiteral("a"));
        throw std::runtime_error("refused");
    }),
                 std::runtime_error);
    EXPECT_EQ(s.queued(), 0);
    // Its number is taken again by another record's row.
    s.sync().markForSync(accounts, QStringLiteral("b"));
    // If the service still took the rolled-back row number for a's newest row, this change would
    // be joined to b's row and a would never be sent; the count would stay at 1.
    s.sync().markForSync(accounts, QStringLiteral("a"));
    EXPECT_EQ(s.queued(), 2);
    // Pushed (the row leaves the queue): the next change is queued again.
    s.db().execute("DELETE FROM sync_queue WHERE recordId = 'a'");
    s.sync().markForSync(accounts, QStringLiteral("a"));
    s.sync().markForSync(accounts, QStringLiteral("a"));
    // After the deletion the first call adds a row and the second joins it, so one row is left,
    // not none and not two.
    EXPECT_EQ(s.db().scalar("SELECT COUNT(*) FROM sync_queue WHERE recordId = 'a'").get<qint64>(), 1);
}

// ---------------------------------------------------------------- push

using SyncPushTest = SyncServerTest;

TEST_F(SyncPushTest, ALocalChangeReachesTheServerInItsServerFormWithTheHeaders)
{
    SyncStore s(m_server.url(), true);
    const QString id = s.addCategory(QStringLiteral("مشروبات"));
    ASSERT_TRUE(waitUntil([&] { return s.queued() == 0; }));

    const Json requests = m_server.get(QStringLiteral("/__control/requests"));
    ASSERT_EQ(requests.size(), 1u);
    const Json &r = requests[0];
    EXPECT_EQ(r["method"], "POST");
    EXPECT_EQ(r["path"], "/sync/categories");
    EXPECT_EQ(r["headers"]["content-type"], "application/json");
    EXPECT_EQ(r["headers"]["user-agent"], "ZentraboPOS/1.0.0");
    EXPECT_EQ(r["headers"]["device-id"], kUuid);
    const auto category = s.svc->categoryHelper().findCategory(id);
    ASSERT_TRUE(category);
    // Compared as text because == on Json takes 1 and 1.0 for equal, which dump() tells apart.
    EXPECT_EQ(r["body"].dump(), category->toServerUpdate().dump());

    // The device channel registered once, with the device's uuid.
    const Json sockets = m_server.deviceSockets();
    ASSERT_EQ(sockets.size(), 1u);
    EXPECT_EQ(sockets[0]["uuid"], kUuid);
    EXPECT_EQ(sockets[0]["registrations"], Json::parse(R"([{"deviceId":"uuid-sync-1"}])"));
}

TEST_F(SyncPushTest, OneChannelAndOneTimerHoweverOftenAsked)
{
    SyncStore s(m_server.url(), true);
    ASSERT_TRUE(waitUntil([&] { return s.sync().isSyncConnected(); }));
    SocketIoClient *channel = s.sync().syncSocket();
    for (int i = 0; i < 3; ++i) {
        s.svc->initDevice();
        s.sync().initializeSyncSocket();
        s.sync().startAutoSync();
    }
    EXPECT_EQ(s.sync().syncSocket(), channel);
    // An extra connection would show only after a moment, and its absence gives nothing to wait
    // for, hence a fixed pause.
    QTest::qWait(300);
    const Json sockets = m_server.deviceSockets();
    ASSERT_EQ(sockets.size(), 1u);
    EXPECT_EQ(sockets[0]["registrations"].size(), 1u);
}

TEST_F(SyncPushTest, ChangesMadeWhileTheServerIsDownArriveOnceInOrder)
{
    SyncStore s(m_server.url(), true);
    ASSERT_TRUE(waitUntil([&] { return s.sync().isSyncConnected(); }));
    // Kept for the restart: the service holds the address it was built with, so a server on
    // another port would not be found.
    const quint16 port = m_server.port();
    m_server.stop();
    ASSERT_TRUE(waitUntil([&] { return !s.sync().isSyncConnected(); }));

    std::vector<std::string> expected;
    for (const char *name : {"أ", "ب", "ج"}) {
        const QString id = s.addCategory(QString::fromUtf8(name));
        expected.push_back("POST /sync/categories");
        Q_UNUSED(id);
    }
    const QString first = qs(s.db().scalar("SELECT recordId FROM sync_queue ORDER BY id LIMIT 1").get<std::string>());
    Category renamed = *s.svc->categoryHelper().findCategory(first);
    renamed.name = QStringLiteral("د");
    ASSERT_TRUE(s.svc->categoryHelper().updateCategory(renamed));
    expected.push_back("PUT /sync/categories/" + ss(first));

    QTest::qWait(500); // ticks while the server is down
    // Three creates and one update. The update is not joined, since its record's newest row is a
    // CREATE, and the ticks of the 100 ms timer have removed nothing.
    EXPECT_EQ(s.queued(), 4);

    ASSERT_TRUE(m_server.start(port)) << m_server.errorOutput().toStdString();
    ASSERT_TRUE(waitUntil([&] { return s.queued() == 0; }, 30000));
    // The restarted process begins with an empty request log, so the list shows only what arrived
    // after the restart: each change once, the update last.
    EXPECT_EQ(syncRequests(m_server), expected);
    const Json stored = m_server.get(QStringLiteral("/__control/tables/categories"));
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0]["name"], "د");
}

TEST_F(SyncPushTest, ChangesOfOneRecordBetweenPushesArriveAsOneUpdateOfItsLastState)
{
    SyncStore s(m_server.url(), true, 3600000);
    bool finished = false;
    QObject::connect(&s.sync(), &SyncService::pushFinished, &s.sync(), [&] { finished = true; });
    auto push = [&] {
        // The flag is cleared before the pass starts, so a finish left over from an earlier pass
        // cannot satisfy the wait. A pass that does not start makes push() false at once.
        finished = false;
        return s.sync().syncAllTables() && waitUntil([&] { return finished; });
    };
    const QString id = s.addCategory(QStringLiteral("أ"));
    ASSERT_TRUE(push());
    ASSERT_EQ(s.queued(), 0);

    for (const char *name : {"ب", "ج", "د"}) {
        Category renamed = *s.svc->categoryHelper().findCategory(id);
        renamed.name = QString::fromUtf8(name);
        ASSERT_TRUE(s.svc->categoryHelper().updateCategory(renamed));
    }
    // The create's row has left the queue, so the first rename adds an UPDATE row and the other
    // two join it.
    EXPECT_EQ(s.queued(), 1);
    ASSERT_TRUE(push());
    EXPECT_EQ(s.queued(), 0);
    EXPECT_EQ(syncRequests(m_server),
              (std::vector<std::string>{"POST /sync/categories", "PUT /sync/categories/" + ss(id)}));
    const Json stored = m_server.get(QStringLiteral("/__control/tables/categories"));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["name"], "د");
}

TEST_F(SyncPushTest, AChangeMadeWhileItsRecordIsOnItsWayIsSentAgain)
{
    SyncStore s(m_server.url(), true, 3600000);
    const QString id = s.addCategory(QStringLiteral("أ"));
    bool finished = false;
    QObject::connect(&s.sync(), &SyncService::pushFinished, &s.sync(), [&] { finished = true; });
    ASSERT_TRUE(s.sync().syncAllTables());
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    ASSERT_EQ(s.queued(), 0);

    Category renamed = *s.svc->categoryHelper().findCategory(id);
    renamed.name = QStringLiteral("ب");
    ASSERT_TRUE(s.svc->categoryHelper().updateCategory(renamed));
    finished = false;
    ASSERT_TRUE(s.sync().syncAllTables());
    // The update's request has left with "ب" and no reply has been read yet (no event
    // has run): this change must not ride on that row.
    renamed.name = QStringLiteral("ج");
    ASSERT_TRUE(s.svc->categoryHelper().updateCategory(renamed));
    // One row for the request under way and a new one for "ج". Had the change joined the first,
    // the end of the pass would remove that row and the server would be left with "ب".
    EXPECT_EQ(s.queued(), 2);
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    EXPECT_EQ(s.queued(), 1);
    finished = false;
    ASSERT_TRUE(s.sync().syncAllTables());
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    EXPECT_EQ(s.queued(), 0);
    const Json stored = m_server.get(QStringLiteral("/__control/tables/categories"));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["name"], "ج");
}

// While one change's request is on its way, the pass reads the record of the change
// after it. A change of that record made then is not joined to the row already read:
// it reaches the server too.
TEST_F(SyncPushTest, AChangeMadeWhileItsRecordIsReadToLeaveNextIsSentAgain)
{
    SyncStore s(m_server.url(), true, 3600000);
    bool finished = false;
    QObject::connect(&s.sync(), &SyncService::pushFinished, &s.sync(), [&] { finished = true; });
    auto push = [&] {
        finished = false;
        return s.sync().syncAllTables() && waitUntil([&] { return finished; });
    };
    const QString first = s.addCategory(QStringLiteral("أ"));
    const QString second = s.addCategory(QStringLiteral("ب"));
    ASSERT_TRUE(push());
    ASSERT_EQ(s.queued(), 0);

    for (const QString &id : {first, second}) {
        Category renamed = *s.svc->categoryHelper().findCategory(id);
        renamed.name += QStringLiteral(" 2");
        ASSERT_TRUE(s.svc->categoryHelper().updateCategory(renamed));
    }
    finished = false;
    ASSERT_TRUE(s.sync().syncAllTables());
    // The first update's request has left and no reply has been read yet (no event has
    // run); the second record may already be read for the request after it.
    Category renamed = *s.svc->categoryHelper().findCategory(second);
    renamed.name = QStringLiteral("ج");
    ASSERT_TRUE(s.svc->categoryHelper().updateCategory(renamed));
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    // How many more passes are needed depends on how far the running one had read. Two are allowed
    // at most, so a row that never leaves ends in a failed check rather than an endless loop.
    for (int pass = 0; pass < 2 && s.queued() > 0; ++pass)
        ASSERT_TRUE(push());
    EXPECT_EQ(s.queued(), 0);
    const Json stored = m_server.get(QStringLiteral("/__control/tables/categories"));
    ASSERT_EQ(stored.size(), 2u);
    for (const Json &category : stored)
        EXPECT_EQ(category["name"], std::string(category["_id"] == ss(second) ? "ج" : "أ 2"));
}

// A pass removes the rows of the changes the server has taken by the batch, so a taken
// row may still stand in the queue while the pass goes on. A change of its record made
// then is queued anew, not joined to that row (it would be removed with it, unsent).
TEST_F(SyncPushTest, AChangeMadeWhileItsTakenRowAwaitsRemovalIsSentAgain)
{
    SyncStore s(m_server.url(), true, 3600000);
    bool finished = false;
    QObject::connect(&s.sync(), &SyncService::pushFinished, &s.sync(), [&] { finished = true; });
    auto push = [&] {
        finished = false;
        return s.sync().syncAllTables() && waitUntil([&] { return finished; });
    };
    const QString id = s.addCategory(QStringLiteral("أ"));
    ASSERT_TRUE(push()); // opens the push's connection
    // Relies on how the objects are owned: the connection is a child of the service and the socket
    // a child of the connection, both looked up after a push has opened them. If that ownership
    // changes, the assertions here stop the test.
    auto *connection = s.sync().findChild<HttpConnection *>();
    ASSERT_TRUE(connection);
    auto *socket = connection->findChild<QTcpSocket *>();
    ASSERT_TRUE(socket);

    Category renamed = *s.svc->categoryHelper().findCategory(id);
    renamed.name = QStringLiteral("ب");
    ASSERT_TRUE(s.svc->categoryHelper().updateCategory(renamed));
    const QString other = s.addCategory(QStringLiteral("د"));
    ASSERT_EQ(s.queued(), 2);
    // Once the update's reply is read (by the push's connection, before this), its row is
    // taken and waits for its removal while the create's request is on its way.
    int replies = 0;
    int queuedMeanwhile = -1;
    // Qt calls slots in the order they were connected, and the connection's own was connected
    // earlier. When this one runs, the reply has therefore been handled and the next request is
    // out.
    QObject::connect(socket, &QTcpSocket::readyRead, &s.sync(), [&] {
        if (++replies != 1)
            return;
        queuedMeanwhile = s.sync().pendingChanges();
        renamed.name = QStringLiteral("ج");
        ASSERT_TRUE(s.svc->categoryHelper().updateCategory(renamed));
    });
    ASSERT_TRUE(push());
    // One readyRead per request of this pass, the PUT and the second POST. It is checked before
    // the next push, whose reply is counted too.
    EXPECT_EQ(replies, 2);
    EXPECT_EQ(queuedMeanwhile, 1); // the create on its way; the taken update not counted
    // Both rows of the pass are gone and the rename made in the slot remains. If it had joined the
    // taken row, this would be 0 and "ج" would stay local.
    EXPECT_EQ(s.queued(), 1);
    ASSERT_TRUE(push());
    EXPECT_EQ(s.queued(), 0);
    EXPECT_EQ(syncRequests(m_server),
              (std::vector<std::string>{"POST /sync/categories", "PUT /sync/categories/" + ss(id),
                                        "POST /sync/categories", "PUT /sync/categories/" + ss(id)}));
    const Json stored = m_server.get(QStringLiteral("/__control/tables/categories"));
    ASSERT_EQ(stored.size(), 2u);
    for (const Json &category : stored)
        EXPECT_EQ(category["name"], std::string(category["_id"] == ss(other) ? "د" : "ج"));
}

// Injected failures of the server: every change still arrives, once, in order.
class SyncPushFailureTest : public SyncServerTest, public ::testing::WithParamInterface<std::pair<const char *, int>>
{
};

TEST_P(SyncPushFailureTest, FailedPushesAreRetriedAndNoneIsLost)
{
    SyncStore s(m_server.url(), true);
    ASSERT_TRUE(waitUntil([&] { return s.sync().isSyncConnected(); }));
    const auto [mode, count] = GetParam();
    m_server.post(QStringLiteral("/__control/fail"), Json{{"mode", mode}, {"count", count}});

    std::vector<std::string> ids;
    for (const char *name : {"أ", "ب", "ج"})
        ids.push_back(ss(s.addCategory(QString::fromUtf8(name))));
    // The long limit leaves room for the "hang" case, where a request has to time out before its
    // change is tried again.
    ASSERT_TRUE(waitUntil([&] { return s.queued() == 0; }, 60000));
    std::vector<std::string> stored = serverIds(m_server, QStringLiteral("categories"));
    // Without any answer the pass stops, so the records keep their order; an answered
    // failure holds back only its own record, so the others may overtake it.
    if (mode == std::string("500") || mode == std::string("garbage")) {
        // Sorting both sides drops the order from the comparison but still catches a lost or
        // doubled record.
        std::sort(stored.begin(), stored.end());
        std::sort(ids.begin(), ids.end());
    }
    EXPECT_EQ(stored, ids);
    // The failed row was tried again, not skipped: the first request repeats.
    const auto requests = syncRequests(m_server);
    // Three creates without failures make exactly 3 requests, so a fourth proves a repeat.
    ASSERT_GT(requests.size(), 3u);
    EXPECT_EQ(requests.front(), "POST /sync/categories");
}

// Each pair is a mode and how many requests it spoils. The last argument names the cases: "500"
// becomes status500, the others keep their mode.
INSTANTIATE_TEST_SUITE_P(Modes, SyncPushFailureTest,
                         ::testing::Values(std::make_pair("500", 2), std::make_pair("garbage", 2),
                                           std::make_pair("refuse", 2), std::make_pair("hang", 1)),
                         [](const auto &info) { return std::string(info.param.first == std::string("500") ? "status500" : info.param.first); });

TEST_F(SyncPushTest, DoneCodesAndUnsendableRowsLeaveTheQueue)
{
    SyncStore s(m_server.url(), true, 3600000);
    const QString existing = s.addCategory(QStringLiteral("أ"));
    // The server already has the id, so the queued create is answered with 409 DUPLICATE_RECORD, a
    // code that settles the change.
    m_server.post(QStringLiteral("/__control/seed"), Json{{"categories", Json::array({{{"_id", ss(existing)}}})}});
    s.sync().markForSync(QStringLiteral("categories"), QStringLiteral("gone"), QStringLiteral("DELETE"));
    // No local record stands behind this id, so there is nothing to send: this row and the UPDATE
    // of the same id leave the queue without a request.
    s.sync().markForSync(QStringLiteral("categories"), QStringLiteral("never-stored"), QStringLiteral("CREATE"));
    // A change of the devices table is not sent either, although its row goes.
    s.sync().markForSync(QStringLiteral("devices"), QStringLiteral("dev1"));
    s.sync().markForSync(QStringLiteral("categories"), QStringLiteral("never-stored"), QStringLiteral("UPDATE"));

    bool finished = false;
    QObject::connect(&s.sync(), &SyncService::pushFinished, &s.sync(), [&] { finished = true; });
    ASSERT_TRUE(s.sync().syncAllTables());
    EXPECT_FALSE(s.sync().syncAllTables()); // one pass at a time
    ASSERT_TRUE(waitUntil([&] { return finished; }));

    EXPECT_EQ(s.queued(), 0);
    // Five rows went in and two requests came out: the create answered as a duplicate, and the
    // delete answered with 404 because "gone" is not on the server.
    EXPECT_EQ(syncRequests(m_server),
              (std::vector<std::string>{"POST /sync/categories", "DELETE /sync/categories/gone"}));
}

TEST_F(SyncPushTest, ARefusalCountsARetryAndKeepsTheRow)
{
    SyncStore s(m_server.url(), true, 3600000);
    s.addCategory(QStringLiteral("أ"));
    m_server.post(QStringLiteral("/__control/fail"), Json{{"mode", "500"}, {"count", 1}});
    bool finished = false;
    QObject::connect(&s.sync(), &SyncService::pushFinished, &s.sync(), [&] { finished = true; });
    ASSERT_TRUE(s.sync().syncAllTables());
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    // With an hour between timed passes only the one made here has run. Had another followed, it
    // would have succeeded, as a single failure was armed, and the row would be gone.
    const auto row = s.db().queryOne("SELECT retryCount, operation FROM sync_queue");
    ASSERT_TRUE(row);
    EXPECT_EQ((*row)["retryCount"], 1);
    EXPECT_EQ((*row)["operation"], "CREATE");
}

// ---------------------------------------------------------------- recovery

using SyncRecoveryTest = SyncServerTest;

TEST_F(SyncRecoveryTest, ADeviceRecordArrivesOnceThroughTheRecoveryCode)
{
    SyncStore s(m_server.url(), false);
    ASSERT_TRUE(waitUntil([&] { return s.sync().isRecoveryConnected(); }));
    ASSERT_TRUE(s.sync().waitForDeviceRecord(QStringLiteral("code-1")));
    int recovered = 0;
    QObject::connect(&s.sync(), &SyncService::deviceRecovered, &s.sync(), [&] { ++recovered; });

    // A payload that cannot be read stores nothing and keeps waiting.
    Json broken = devicePayload();
    broken.erase("uuid");
    m_server.post(QStringLiteral("/__control/recover"), Json{{"code", "code-1"}, {"device", broken}});
    QTest::qWait(300);
    EXPECT_FALSE(s.svc->device());

    m_server.post(QStringLiteral("/__control/recover"), Json{{"code", "code-1"}, {"device", devicePayload()}});
    ASSERT_TRUE(waitUntil([&] { return recovered == 1; }));
    ASSERT_TRUE(s.svc->device());
    EXPECT_EQ(s.svc->device()->uuid, QStringLiteral("uuid-recovered"));
    // Set once the device record is in, and still set until finishRecovery() is called below, so
    // the tables can be downloaded in between.
    EXPECT_TRUE(s.sync().recoveryPending());
    // The recovery channel gives way to the device channel, which now has a uuid to register.
    EXPECT_FALSE(s.sync().isRecoveryConnected());
    ASSERT_TRUE(waitUntil([&] { return s.sync().isSyncConnected(); }));

    // The channel is closed: a repeated event stores nothing more.
    m_server.post(QStringLiteral("/__control/recover"),
                  Json{{"code", "code-1"}, {"device", devicePayload("uuid-other")}});
    QTest::qWait(300);
    EXPECT_EQ(recovered, 1);
    EXPECT_EQ(s.svc->device()->uuid, QStringLiteral("uuid-recovered"));
    // Calls the handler directly, past the closed channel: with a device stored it must refuse by
    // itself and leave the single row alone.
    EXPECT_FALSE(s.sync().handleDeviceRecovery(devicePayload("uuid-other")));
    EXPECT_EQ(s.db().scalar("SELECT COUNT(*) FROM device").get<qint64>(), 1);

    s.sync().finishRecovery();
    EXPECT_FALSE(s.sync().recoveryPending());
}

// ---------------------------------------------------------------- download

namespace {

// Downloads the tables one after another, as the recovery screen does.
std::vector<TableDownloadResult> downloadAll(SyncStore &s, const QStringList &tables = TableDownload::tableNames())
{
    std::vector<TableDownloadResult> results;
    // Waits for each table before asking for the next, so results follow the order of tables. A
    // table whose callback does not come adds no entry, which is why callers that index check the
    // size first.
    for (const QString &table : tables) {
        bool done = false;
        s.sync().recoverDataFromServer(table, &s.sync(), [&](const TableDownloadResult &r) {
            results.push_back(r);
            done = true;
        });
        EXPECT_TRUE(waitUntil([&] { return done; }, 30000)) << table.toStdString();
    }
    return results;
}

// The name is put into the SQL as text, since a table name cannot be a bound parameter; pass only
// fixed names.
qint64 rows(SyncStore &s, const char *table)
{
    return s.db().scalar(std::string("SELECT COUNT(*) FROM ") + table).get<qint64>();
}

} // namespace

using SyncDownloadTest = SyncServerTest;

TEST_F(SyncDownloadTest, TheElevenTablesDownloadOnceEvenWhenRepeated)
{
    m_server.post(QStringLiteral("/__control/seed"), sampleTables());
    SyncStore s(m_server.url(), true, 3600000);
    const qint64 queuedBefore = s.queued();

    // The second round downloads the same records again; counts that stay at 1 show that a known
    // record is not inserted twice.
    for (int round = 0; round < 2; ++round) {
        const auto results = downloadAll(s);
        ASSERT_EQ(results.size(), 11u);
        for (const auto &r : results) {
            EXPECT_TRUE(r.ok) << r.tableName.toStdString() << ": " << r.error.toStdString();
            EXPECT_EQ(r.records, 1) << r.tableName.toStdString();
        }
        // Eleven downloads fill the fourteen tables listed here, so some of them are filled from
        // the records of another table.
        for (const char *table : {"users", "items", "item_units", "categories", "units", "accounts",
                                  "financial_periods", "sessions", "sales", "sales_items", "purchases",
                                  "purchases_items", "bonds", "stock_movements"})
            EXPECT_EQ(rows(s, table), 1) << table << " round " << round;
    }
    // Every download asked as this device.
    for (const Json &r : m_server.get(QStringLiteral("/__control/requests")))
        EXPECT_EQ(r["headers"]["device-id"], kUuid);

    const QString password = qs(s.db().scalar("SELECT password FROM users").get<std::string>());
    EXPECT_TRUE(PasswordHash::isHashed(password));
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("secret"), password));
    EXPECT_EQ(s.db().scalar("SELECT syncStatus FROM sales").get<qint64>(), 1);
    EXPECT_EQ(s.db().scalar("SELECT qtyReminderEnabled FROM items").get<qint64>(), 1);
    EXPECT_EQ(s.db().scalar("SELECT isYearEnd FROM financial_periods").get<qint64>(), 1);
    EXPECT_EQ(s.queued(), queuedBefore); // nothing downloaded is pushed back
}

TEST_F(SyncDownloadTest, EmptyTablesDownloadAsEmpty)
{
    SyncStore s(m_server.url(), true, 3600000);
    // An empty array from the server is a success with 0 records, not a failure.
    for (const auto &r : downloadAll(s)) {
        EXPECT_TRUE(r.ok) << r.tableName.toStdString();
        EXPECT_EQ(r.records, 0);
    }
    EXPECT_EQ(rows(s, "users"), 0);
}

TEST_F(SyncDownloadTest, AFailedTableStoresNothingAndIsReported)
{
    SyncStore s(m_server.url(), true, 3600000);
    // The good user comes first and the bad one second, so the check for 0 rows below proves a
    // rollback and not merely a stop at the first element.
    Json users = sampleTables()["users"];
    users.push_back({{"_id", "u2"}, {"name", "B"}, {"username", "b"}, {"password", "x"}}); // no roles
    m_server.post(QStringLiteral("/__control/seed"), Json{{"users", users}});

    const QStringList table{QStringLiteral("users")};
    auto r = downloadAll(s, table);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_FALSE(r[0].ok);
    EXPECT_EQ(rows(s, "users"), 0); // the element before the bad one is rolled back too

    // Each failure is armed for one request, and each mode fails differently: "garbage" answers
    // with status 200, so only its body gives it away, and "hang" has to be given up within the 30
    // seconds that downloadAll() waits.
    for (const char *mode : {"500", "garbage", "hang"}) {
        m_server.post(QStringLiteral("/__control/fail"), Json{{"mode", mode}, {"count", 1}});
        r = downloadAll(s, table);
        ASSERT_EQ(r.size(), 1u);
        EXPECT_FALSE(r[0].ok) << mode;
    }
    EXPECT_EQ(rows(s, "users"), 0);

    // Seeding replaces the table, so the user without roles is gone and the same download now
    // succeeds.
    m_server.post(QStringLiteral("/__control/seed"), Json{{"users", sampleTables()["users"]}});
    r = downloadAll(s, table);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_TRUE(r[0].ok);
    EXPECT_EQ(rows(s, "users"), 1);
}
