// The sync server double keeps the HTTP contract that the sync client's tests rely on.
#include "sync_server_fixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using SyncServerDoubleTest = SyncServerTest;

TEST_F(SyncServerDoubleTest, PushRepliesAndRecordedRequests)
{
    const Json item = Json::parse(R"({"_id":"i1","name":"Tea","qty":3})");
    struct Case { const char *method; const char *path; Json body; int status; const char *code; };
    // The rows run in order against one server and build on each other: the second POST of i1
    // meets the record stored by the first, and u1 is created before it is deleted.
    const std::vector<Case> cases = {
        {"POST", "/sync/items", item, 201, "CREATED"},
        {"POST", "/sync/items", item, 409, "DUPLICATE_RECORD"},
        {"PUT", "/sync/items/i1", Json::parse(R"({"_id":"i1","name":"Green tea"})"), 200, "UPDATED"},
        {"PUT", "/sync/items/nope", Json::parse(R"({"_id":"nope"})"), 404, "RECORD_NOT_FOUND"},
        {"DELETE", "/sync/items/nope", Json(), 404, "RECORD_NOT_FOUND"},
        {"POST", "/sync/units", Json::parse(R"({"_id":"u1"})"), 201, "CREATED"},
        {"DELETE", "/sync/units/u1", Json(), 200, "DELETED"},
    };
    for (const auto &c : cases) {
        const auto reply = m_server.send(c.method, QString::fromLatin1(c.path), c.body);
        EXPECT_EQ(reply.status, c.status) << c.method << ' ' << c.path;
        // A reply object without the key yields null here, which fails the comparison instead of
        // throwing.
        EXPECT_EQ(reply.body.value("code", Json()), c.code) << c.method << ' ' << c.path;
        EXPECT_EQ(reply.body.value("success", Json()), c.status < 300) << c.method << ' ' << c.path;
    }
    // An update keeps the keys it does not carry.
    EXPECT_EQ(m_server.send("GET", QStringLiteral("/sync/items")).body,
              Json::parse(R"([{"_id":"i1","name":"Green tea","qty":3}])"));
    EXPECT_EQ(m_server.send("GET", QStringLiteral("/sync/units")).body, Json::array());

    const Json requests = m_server.get(QStringLiteral("/__control/requests"));
    // The two GETs above are recorded along with the pushes, 7 + 2 = 9, while the control request
    // that asks for the list is not. Index 2 is then the third case, the PUT of i1.
    ASSERT_EQ(requests.size(), cases.size() + 2);
    EXPECT_EQ(requests[2]["method"], "PUT");
    EXPECT_EQ(requests[2]["path"], "/sync/items/i1");
    EXPECT_EQ(requests[2]["headers"]["content-type"], "application/json");
    EXPECT_EQ(requests[2]["body"]["name"], "Green tea");

    m_server.post(QStringLiteral("/__control/reset"));
    EXPECT_EQ(m_server.get(QStringLiteral("/__control/requests")), Json::array());
    EXPECT_EQ(m_server.get(QStringLiteral("/__control/tables/items")), Json::array());
}

TEST_F(SyncServerDoubleTest, SeededTablesDownloadInOrder)
{
    Json rows = Json::array();
    for (int i = 0; i < 20000; ++i)
        rows.push_back(Json{{"_id", "r" + std::to_string(i)}, {"name", "\u0634\u0627\u064a " + std::to_string(i)}});
    const Json seeded = m_server.post(QStringLiteral("/__control/seed"), Json{{"items", rows}, {"units", Json::array()}});
    EXPECT_EQ(seeded["data"], Json::parse(R"({"items":20000,"units":0})"));
    // Arrays compare element by element, so r0 to r19999 must come back in the order they were
    // seeded, with the Arabic names intact.
    EXPECT_EQ(m_server.send("GET", QStringLiteral("/sync/items")).body, rows);
    EXPECT_EQ(m_server.send("GET", QStringLiteral("/sync/units")).body, Json::array());
}

TEST_F(SyncServerDoubleTest, InjectedFailuresHitTheNextRequestsOnly)
{
    // Qt sends a request once more, unseen, when its connection closes before any reply: one
    // failed request under "refuse" takes two failures and leaves two recorded attempts.
    struct Case { const char *mode; int count; int status; Json body; size_t attempts; };
    // Status 0 is what send() gives when no HTTP answer came. "garbage" answers 200 with a body
    // that does not parse, so its expected body is null as well.
    const std::vector<Case> cases = {
        {"500", 1, 500, Json::parse(R"({"success":false})"), 1},
        {"garbage", 1, 200, Json(), 1},
        {"hang", 1, 0, Json(), 1},
        {"refuse", 2, 0, Json(), 2},
    };
    for (const auto &c : cases) {
        // Clears the record "a" and the request log of the mode before; otherwise the final POST
        // would get 409 and the attempts would add up.
        m_server.post(QStringLiteral("/__control/reset"));
        m_server.post(QStringLiteral("/__control/fail"), Json{{"mode", c.mode}, {"count", c.count}});
        // The 1500 ms limit is what ends the "hang" request.
        const auto failed = m_server.send("POST", QStringLiteral("/sync/items"), Json{{"_id", "a"}}, 1500);
        EXPECT_EQ(failed.status, c.status) << c.mode;
        EXPECT_EQ(failed.body, c.body) << c.mode;
        EXPECT_EQ(m_server.get(QStringLiteral("/__control/requests")).size(), c.attempts) << c.mode;
        // The next request is served again, and the failed one stored nothing.
        const auto after = m_server.send("POST", QStringLiteral("/sync/items"), Json{{"_id", "a"}});
        // A 201 rather than a 409 shows that the failed POST did not store "a".
        EXPECT_EQ(after.status, 201) << c.mode;
    }
}

TEST_F(SyncServerDoubleTest, DataFolderSurvivesARestart)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const QStringList args = {QStringLiteral("--data"), data.path()};
    // Replaces the server started by SetUp(), since start() stops a running one first. With port 0
    // the real port is the one read from the server's first output line.
    ASSERT_TRUE(m_server.start(0, args));
    m_server.send("POST", QStringLiteral("/sync/bonds"), Json::parse(R"({"_id":"b1","price":12.5})"));
    m_server.post(QStringLiteral("/__control/seed"), Json::parse(R"({"users":[{"_id":"u1"},{"_id":"u2"}]})"));
    m_server.stop();

    ASSERT_TRUE(m_server.start(0, args));
    // The new process shares only the folder with the old one. Bonds came by a push and users by a
    // seed, so both ways of storing are checked.
    EXPECT_EQ(m_server.get(QStringLiteral("/__control/tables/bonds")), Json::parse(R"([{"_id":"b1","price":12.5}])"));
    EXPECT_EQ(m_server.get(QStringLiteral("/__control/tables/users")), Json::parse(R"([{"_id":"u1"},{"_id":"u2"}])"));
}

} // namespace
