// The sync client under an unreliable server and an unreliable program: the server
// failing or going away in the middle of a long push, the pushing program killed,
// and a recovery broken off at each of its tables. Every change reaches the server
// once, in the order it was made, and a broken recovery is finished by the next start.
#include "shop_records.h"
#include "sync_server_fixture.h"

#include "models/category.h"
#include "models/fields.h"
#include "models/rounding_line.h"
#include "services/database_service.h"
#include "services/helpers/category_helper.h"
#include "services/sync/sync_service.h"
#include "services/sync/table_download.h"
#include "test_support.h"
#include "utils/plain_text.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <map>
#include <random>

namespace {

const QString kBenchDir = QStringLiteral(SARVO_BINARY_DIR "/bench/");
constexpr const char *kUuid = "uuid-reliable-1";

Json deviceRow()
{
    return Json{{"id", "dev1"},          {"uuid", kUuid},         {"companyName", "Shop"},
                {"shopName", "Shop"},    {"currentSell", "000000000"}, {"currentBuy", "000000000"},
                {"currentBond", "000000000"}, {"taxPerc", 15.0},  {"contacts", ""},
                {"lastModified", "2024-01-01T00:00:00.000"}};
}

Json devicePayload()
{
    return Json{{"_id", "dev9"}, {"uuid", kUuid}, {"company", {{"name", "Shop"}}}, {"shopName", "Shop"},
                {"currentSell", "000000010"}, {"currentBuy", "000000000"}, {"currentBond", "000000000"},
                {"taxPerc", 15}, {"closeEvery", 12}, {"lastClosing", "2024-01-01T00:00:00.000"},
                {"createdAt", "2024-01-01T00:00:00.000"}};
}

std::unique_ptr<DatabaseService> openStore(const QString &path, const QUrl &server, int pushIntervalMs = 50)
{
    return DatabaseService::open(nullptr, path, [server, pushIntervalMs](Database &db, SyncParts parts) {
        auto sync = std::make_unique<SyncService>(db, std::move(parts), server);
        sync->setPushInterval(pushIntervalMs);
        return sync;
    });
}

qint64 queued(DatabaseService &svc)
{
    return svc.database().scalar("SELECT COUNT(*) FROM sync_queue").get<qint64>();
}

// The local categories, id -> name, and their ids in the order they were made.
struct Categories
{
    std::vector<std::string> order;
    std::map<std::string, std::string> names;
};

Categories localCategories(Database &db)
{
    Categories c;
    for (const Json &row : db.query("SELECT id, name FROM categories ORDER BY rowid")) {
        c.order.push_back(row["id"].get<std::string>());
        c.names[row["id"].get<std::string>()] = row["name"].get<std::string>();
    }
    return c;
}

Categories serverCategories(SyncServerProcess &server)
{
    Categories c;
    for (const Json &row : server.get(QStringLiteral("/__control/tables/categories"))) {
        c.order.push_back(row["_id"].get<std::string>());
        c.names[row["_id"].get<std::string>()] = row["name"].get<std::string>();
    }
    return c;
}

// `count` new categories, then every third renamed and every seventh deleted: a
// queue of creates, updates and deletes in one order.
void makeChanges(DatabaseService &svc, int count, const QString &prefix)
{
    std::vector<Category> made;
    for (int i = 0; i < count; ++i) {
        Category c;
        c.name = prefix + QString::number(i);
        c.type = QStringLiteral("sellOnly");
        auto stored = svc.categoryHelper().createCategory(c);
        ASSERT_TRUE(stored);
        made.push_back(*stored);
    }
    for (int i = 0; i < count; i += 3) {
        made[i].name += QStringLiteral(" ✓");
        ASSERT_TRUE(svc.categoryHelper().updateCategory(made[i]));
    }
    for (int i = 0; i < count; i += 7)
        ASSERT_EQ(svc.categoryHelper().deleteCategory(made[i]), 1);
}

// The server holds exactly the local categories, with their last names: nothing lost,
// nothing twice, and (unless `inOrder` is false) in the order they were made. A record
// the server refuses holds back only its own later changes, so after answered failures
// other records may have overtaken it.
void expectServerMatches(SyncServerProcess &server, Database &db, bool inOrder = true)
{
    Categories local = localCategories(db);
    Categories remote = serverCategories(server);
    if (!inOrder) {
        std::sort(local.order.begin(), local.order.end());
        std::sort(remote.order.begin(), remote.order.end());
    }
    EXPECT_EQ(remote.order, local.order);
    EXPECT_EQ(remote.names, local.names);
}

} // namespace

// ---------------------------------------------------------------- push

using SyncPushReliabilityTest = SyncServerTest;

// The server fails in every way it can, again and again, while a long queue of
// creates, updates and deletes is pushed.
TEST_F(SyncPushReliabilityTest, FailuresInTheMiddleOfALongPushLoseNothing)
{
    TempSupportDir dir;
    openMigratedStore(dir.file("sarvo.db"))->insert("device", deviceRow());
    auto svc = openStore(dir.file("sarvo.db"), m_server.url());
    ASSERT_TRUE(waitUntil([&] { return svc->syncService().isSyncConnected(); }));
    svc->syncService().setPushInterval(3600000); // held until the changes are all made
    makeChanges(*svc, 120, QStringLiteral("فئة "));
    svc->syncService().setPushInterval(50);
    SyncService &sync = svc->syncService();
    sync.startAutoSync();

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const std::vector<std::pair<const char *, int>> modes{{"500", 1}, {"500", 3}, {"garbage", 1},
                                                          {"cut", 1}, {"refuse", 2}, {"cut", 2}};
    int injected = 0;
    QElapsedTimer timer;
    timer.start();
    while (queued(*svc) > 0 && timer.elapsed() < 90000) {
        if (injected < 12) {
            const auto &[mode, count] = modes[random() % modes.size()];
            m_server.post(QStringLiteral("/__control/fail"), Json{{"mode", mode}, {"count", count}});
            ++injected;
        }
        QTest::qWait(int(20 + random() % 60));
    }
    ASSERT_EQ(queued(*svc), 0) << "still queued after " << timer.elapsed() << " ms";
    EXPECT_EQ(injected, 12);
    expectServerMatches(m_server, svc->database(), false);
}

// The server goes away in the middle of a push and comes back later (with the data
// it had stored): every change arrives, once and in order.
TEST_F(SyncPushReliabilityTest, TheServerGoingAwayInTheMiddleOfAPushLosesNothing)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const QStringList args{QStringLiteral("--data"), data.path()};
    ASSERT_TRUE(m_server.start(0, args));
    const quint16 port = m_server.port();

    TempSupportDir dir;
    openMigratedStore(dir.file("sarvo.db"))->insert("device", deviceRow());
    auto svc = openStore(dir.file("sarvo.db"), m_server.url(), 3600000);
    ASSERT_TRUE(waitUntil([&] { return svc->syncService().isSyncConnected(); }));
    makeChanges(*svc, 300, QStringLiteral("cat "));
    const qint64 total = queued(*svc);
    svc->syncService().setPushInterval(50);
    svc->syncService().startAutoSync();

    for (int outage = 0; outage < 2; ++outage) {
        // Down once a part of the queue went through, for long enough to fail a few passes.
        const qint64 target = total - (outage + 1) * total / 3;
        ASSERT_TRUE(waitUntil([&] { return queued(*svc) <= target; }, 30000));
        m_server.stop();
        QTest::qWait(400);
        EXPECT_GT(queued(*svc), 0);
        ASSERT_TRUE(m_server.start(port, args)) << m_server.errorOutput().toStdString();
    }
    ASSERT_TRUE(waitUntil([&] { return queued(*svc) == 0; }, 60000));
    expectServerMatches(m_server, svc->database());
}

// A pushing program killed at random moments: the next start pushes what was left,
// and the server ends with every change once, in order.
TEST_F(SyncPushReliabilityTest, AProgramKilledInTheMiddleOfAPushLosesNothing)
{
    const QString child = kBenchDir + QStringLiteral("bench_sync");
    ASSERT_TRUE(QFile::exists(child)) << "build the bench programs first";
    TempSupportDir dir;
    const QString store = dir.file("sarvo.db");
    openMigratedStore(store)->insert("device", deviceRow());
    {
        // Enough changes that a push outlasts a few kills (a quiet machine pushes
        // several thousand a second).
        auto svc = openStore(store, QUrl()); // offline: the changes stay queued
        makeChanges(*svc, 2000, QStringLiteral("صنف "));
    }

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    int kills = 0;
    for (int round = 0; round < 6; ++round) {
        QProcess push;
        push.start(child, {QStringLiteral("--push-child"), store, m_server.url().toString()});
        ASSERT_TRUE(push.waitForStarted(10000));
        QString out;
        QElapsedTimer timer;
        timer.start();
        while (!out.contains(QStringLiteral("pushing")) && !out.contains(QStringLiteral("done"))
               && timer.elapsed() < 20000) {
            push.waitForReadyRead(20);
            out += QString::fromUtf8(push.readAllStandardOutput());
        }
        ASSERT_TRUE(out.contains(QStringLiteral("pushing")) || out.contains(QStringLiteral("done")))
            << QString::fromUtf8(push.readAllStandardError()).toStdString();
        if (out.contains(QStringLiteral("done"))) {
            push.waitForFinished(10000);
            break;
        }
        QThread::msleep(random() % 120);
        ::kill(static_cast<pid_t>(push.processId()), SIGKILL);
        ASSERT_TRUE(push.waitForFinished(10000));
        ++kills;
    }
    EXPECT_GE(kills, 2);

    // The next start.
    auto svc = openStore(store, m_server.url());
    ASSERT_TRUE(waitUntil([&] { return queued(*svc) == 0; }, 60000));
    expectServerMatches(m_server, svc->database());
    // A change whose reply was lost with the program was sent again and answered as
    // already there; no record was stored twice.
    EXPECT_EQ(m_server.get(QStringLiteral("/__control/tables/categories")).size(),
              localCategories(svc->database()).order.size());
}

// ---------------------------------------------------------------- recovery

namespace {

// Rows each local table holds after a full recovery of shopTables().
const std::vector<std::pair<const char *, qint64>> &expectedRows()
{
    static const std::vector<std::pair<const char *, qint64>> rows{
        {"users", 3},    {"items", 3},    {"item_units", 6},      {"categories", 3},
        {"units", 3},    {"accounts", 3}, {"financial_periods", 3}, {"sessions", 3},
        {"sales", 3},    {"sales_items", 6}, {"purchases", 3},   {"purchases_items", 3},
        {"bonds", 3},    {"stock_movements", 3}};
    return rows;
}

// What the recovery screen does: the tables one after another, stopping at the first
// that fails. The results of the tables tried.
std::vector<TableDownloadResult> recover(SyncService &sync)
{
    std::vector<TableDownloadResult> results;
    for (const QString &table : TableDownload::tableNames()) {
        std::optional<TableDownloadResult> result;
        sync.recoverDataFromServer(table, &sync, [&](const TableDownloadResult &r) { result = r; });
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }, 30000)) << table.toStdString();
        if (!result)
            break;
        results.push_back(*result);
        if (!result->ok)
            break;
    }
    if (!results.empty() && results.back().ok && results.size() == size_t(TableDownload::tableNames().size()))
        sync.finishRecovery();
    return results;
}

} // namespace

using SyncRecoveryReliabilityTest = SyncServerTest;

// The recovery broken off at each table in turn (the server failing in one of its ways):
// the store stays marked, and the next start downloads everything once more and ends
// with every record once.
TEST_F(SyncRecoveryReliabilityTest, ARecoveryBrokenOffAtAnyTableIsFinishedByTheNextStart)
{
    m_server.post(QStringLiteral("/__control/seed"), shopTables());
    const std::vector<std::pair<const char *, int>> modes{{"500", 1}, {"garbage", 1}, {"cut", 1}, {"refuse", 2}};
    const QStringList tables = TableDownload::tableNames();
    for (int broken = 0; broken < tables.size(); ++broken) {
        const auto &[mode, count] = modes[size_t(broken) % modes.size()];
        SCOPED_TRACE("broken at " + tables[broken].toStdString() + " by " + mode);
        TempSupportDir dir;
        const QString store = dir.file("sarvo.db");
        {
            auto svc = openStore(store, m_server.url(), 3600000);
            ASSERT_FALSE(svc->device());
            ASSERT_TRUE(svc->syncService().handleDeviceRecovery(devicePayload()));
            ASSERT_TRUE(svc->syncService().recoveryPending());
            // The tables before the broken one arrive; the broken one fails.
            std::vector<TableDownloadResult> results;
            for (int t = 0; t <= broken; ++t) {
                if (t == broken)
                    m_server.post(QStringLiteral("/__control/fail"), Json{{"mode", mode}, {"count", count}});
                std::optional<TableDownloadResult> result;
                svc->syncService().recoverDataFromServer(tables[t], nullptr,
                                                         [&](const TableDownloadResult &r) { result = r; });
                ASSERT_TRUE(waitUntil([&] { return result.has_value(); }, 30000));
                EXPECT_EQ(result->ok, t < broken) << result->error.toStdString();
            }
            m_server.post(QStringLiteral("/__control/fail"), Json{{"mode", "none"}});
            EXPECT_TRUE(svc->syncService().recoveryPending());
        } // the program ends here

        auto svc = openStore(store, m_server.url(), 3600000);
        ASSERT_TRUE(svc->device());
        ASSERT_TRUE(svc->syncService().recoveryPending());
        const auto results = recover(svc->syncService());
        ASSERT_EQ(results.size(), size_t(tables.size()));
        for (const auto &r : results)
            EXPECT_TRUE(r.ok) << r.tableName.toStdString() << ": " << r.error.toStdString();
        EXPECT_FALSE(svc->syncService().recoveryPending());
        // Downloaded records are not pushed back; the rounding service the shop's server
        // lacked (an earlier version's shop) is made and queued.
        for (const auto &[table, count] : expectedRows())
            EXPECT_EQ(rows(svc->database(), table), count + (std::string_view(table) == "items")) << table;
        EXPECT_EQ(svc->database().query("SELECT recordId FROM sync_queue"),
                  (std::vector<Json>{Json{{"recordId", ss(RoundingLine::kItemId)}}}));
    }
}

// A program killed while it downloads a large table leaves nothing of that table and
// its mark; the next start finishes the recovery, and removes what the killed program
// left in the temporary folder.
TEST_F(SyncRecoveryReliabilityTest, AProgramKilledInTheMiddleOfARecoveryIsFinishedByTheNextStart)
{
    const QString child = kBenchDir + QStringLiteral("bench_sync");
    ASSERT_TRUE(QFile::exists(child)) << "build the bench programs first";
    Json tables = shopTables();
    Json sales = Json::array();
    for (int s = 0; s < 20000; ++s) {
        Json sale = tables["sales"][0];
        sale["_id"] = "big" + std::to_string(s);
        char no[16];
        std::snprintf(no, sizeof no, "%09d", s + 1);
        sale["invoiceNo"] = no;
        sale["items"][0]["_id"] = "big" + std::to_string(s) + "l0";
        sale["items"][1]["_id"] = "big" + std::to_string(s) + "l1";
        sales.push_back(sale);
    }
    tables["sales"] = sales;
    m_server.post(QStringLiteral("/__control/seed"), tables);

    TempSupportDir dir;
    const QString store = dir.file("sarvo.db");
    {
        auto svc = openStore(store, QUrl());
        ASSERT_TRUE(svc->syncService().handleDeviceRecovery(devicePayload()));
    }
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // A temporary folder of the test's own for the children and for the last start.
    QTemporaryDir temp;
    const auto leftInTemp = [&] {
        return QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    };
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), temp.path());
    for (int round = 0; round < 3; ++round) {
        QProcess child_process;
        child_process.setProcessEnvironment(environment);
        child_process.start(child, {QStringLiteral("--recover-child"), store, m_server.url().toString()});
        ASSERT_TRUE(child_process.waitForStarted(10000));
        QString out;
        QElapsedTimer timer;
        timer.start();
        while (!out.contains(QStringLiteral("sales")) && timer.elapsed() < 20000) {
            child_process.waitForReadyRead(5);
            out += QString::fromUtf8(child_process.readAllStandardOutput());
        }
        ASSERT_TRUE(out.contains(QStringLiteral("sales"))) << out.toStdString();
        QThread::msleep(random() % 300);
        ::kill(static_cast<pid_t>(child_process.processId()), SIGKILL);
        ASSERT_TRUE(child_process.waitForFinished(10000));
        auto db = Database::open(store);
        const qint64 stored = rows(*db, "sales");
        EXPECT_TRUE(stored == 0 || stored == 20000) << stored; // a table is stored whole or not at all
        EXPECT_EQ(rows(*db, "sales_items"), stored * 2);
    }
    EXPECT_FALSE(leftInTemp().isEmpty()); // the last child's downloads

    const QByteArray tmpBefore = qgetenv("TMPDIR");
    qputenv("TMPDIR", temp.path().toLocal8Bit());
    auto svc = openStore(store, m_server.url(), 3600000);
    ASSERT_TRUE(svc->syncService().recoveryPending());
    const auto results = recover(svc->syncService());
    ASSERT_EQ(results.size(), size_t(TableDownload::tableNames().size()));
    EXPECT_FALSE(svc->syncService().recoveryPending());
    EXPECT_EQ(rows(svc->database(), "sales"), 20000);
    EXPECT_EQ(rows(svc->database(), "sales_items"), 40000);
    EXPECT_EQ(rows(svc->database(), "bonds"), 3);
    EXPECT_TRUE(waitUntil([&] { return leftInTemp().isEmpty(); })) << leftInTemp().join(u' ').toStdString();
    if (tmpBefore.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmpBefore);
}
