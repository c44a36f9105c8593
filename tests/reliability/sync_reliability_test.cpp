// The sync client under an unreliable server and an unreliable program: the server
// failing or going away in the middle of a long push, the pushing program killed,
// and a recovery broken off at each of its tables. Every change reaches the server
// once, in the order it was made, and a broken recovery is finished by the next start.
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

const char *const kAt = "2024-02-01T10:00:00.000";

// Three records in each of the eleven tables.
Json shopTables()
{
    Json t = Json::object();
    for (const char *name : {"users", "items", "categories", "units", "accounts", "financial_periods", "sessions",
                             "sales", "purchases", "bonds", "stock_movements"})
        t[name] = Json::array();
    for (int i = 1; i <= 3; ++i) {
        const std::string n = std::to_string(i);
        t["users"].push_back({{"_id", "u" + n}, {"name", "User " + n}, {"username", "user" + n},
                              {"password", "secret" + n}, {"roles", Json::array({"sell"})}, {"lastModified", kAt}});
        t["items"].push_back(
            {{"_id", "i" + n}, {"name", "صنف " + n}, {"type", "item"}, {"unit", "i" + n + "u0"}, {"taxPerc", 15},
             {"qty", 5}, {"reorderIndex", 0}, {"price", nullptr}, {"qtyReminderEnabled", 1},
             {"units", Json::array({{{"_id", "i" + n + "u0"}, {"item", "i" + n}, {"unitId", "un1"}, {"name", "حبة"},
                                     {"serialNo", "11" + n}, {"qty", 1}, {"price", 10}, {"purchasePrice", 5},
                                     {"minSellPrice", 0}},
                                    {{"id", "i" + n + "u1"}, {"item", "i" + n}, {"unitId", "un2"}, {"name", "كرتون"},
                                     {"serialNo", "22" + n}, {"qty", 12}, {"price", 100}, {"purchasePrice", 50},
                                     {"minSellPrice", 0}}})}});
        t["categories"].push_back({{"_id", "c" + n}, {"name", "فئة " + n}, {"type", "sellOnly"}});
        t["units"].push_back({{"_id", "un" + n}, {"name", "وحدة " + n}});
        t["accounts"].push_back({{"_id", "a" + n}, {"name", "حساب " + n}, {"accountNo", "125000" + n},
                                 {"type", "debtor"}, {"subType", "budget"}, {"isGeneral", false},
                                 {"isPrimary", false}, {"balance", 0}, {"creditLimit", 0}, {"parentNo", "125"}});
        t["financial_periods"].push_back(
            {{"_id", "fp" + n}, {"periodName", "202" + n}, {"status", "closed"},
             {"startDate", "202" + n + "-01-01T00:00:00.000"}, {"endDate", "202" + n + "-12-31T23:59:59.000"},
             {"createdAt", kAt}, {"totalRevenue", 0}, {"totalExpenses", 0}, {"netIncome", 0}, {"totalAssets", 0},
             {"totalLiabilities", 0}, {"totalEquity", 0}, {"isYearEnd", true}});
        t["sessions"].push_back({{"_id", "s" + n}, {"user", "u1"}, {"userName", "User 1"}, {"started", kAt},
                                 {"finished", nullptr}});
        Json lines = Json::array();
        for (int l = 0; l < 2; ++l)
            lines.push_back({{"_id", "sa" + n + "l" + std::to_string(l)}, {"item", "i1"}, {"name", "صنف"},
                             {"unit", "i1u0"}, {"unitName", "حبة"}, {"qty", 1}, {"price", 10}, {"tax", 1.5},
                             {"discount", 0}, {"invoiceId", "sa" + n}, {"extras", ""}});
        t["sales"].push_back({{"_id", "sa" + n}, {"invoiceNo", "00000000" + n}, {"user", "u1"}, {"userName", "User 1"},
                              {"type", "Cash"}, {"cash", 23}, {"ePayment", 0}, {"tax", 3}, {"discount", 0},
                              {"total", 23}, {"paid", 23}, {"createdAt", kAt}, {"items", lines}});
        t["purchases"].push_back(
            {{"_id", "pu" + n}, {"supplier", "a2"}, {"supplierName", "مورد"}, {"user", "u1"}, {"userName", "User 1"},
             {"invoiceNo", n}, {"type", "Cash"}, {"cash", 20}, {"ePayment", 0}, {"tax", 0}, {"discount", 0},
             {"total", 20}, {"createdAt", kAt},
             {"items", Json::array({{{"item", "i1"}, {"name", "صنف"}, {"unit", "i1u0"}, {"unitName", "حبة"},
                                     {"invoiceId", "pu" + n}, {"qty", 2}, {"price", 10}, {"tax", 0}}})}});
        t["bonds"].push_back({{"_id", "b" + n}, {"serialNo", "00000000" + n}, {"fromAccount", "a1"},
                              {"fromName", "x"}, {"toAccount", "a2"}, {"toName", "y"}, {"user", "u1"},
                              {"userName", "User 1"}, {"type", "receipt"}, {"price", 50}, {"createdAt", kAt}});
        t["stock_movements"].push_back({{"_id", "m" + n}, {"item", "i1u0"}, {"type", "sale"}, {"user", "u1"},
                                        {"quantity", -1}, {"createdAt", kAt}});
    }
    return t;
}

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

qint64 rows(Database &db, const char *table)
{
    return db.scalar(std::string("SELECT COUNT(*) FROM ") + table).get<qint64>();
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

// ---------------------------------------------------------------- storing a downloaded table

namespace {

// Writes `records` as one JSON array to `path`, optionally cut short after `cutAt` bytes.
void writeReply(const QString &path, const Json &records, qint64 cutAt = -1)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QByteArray text = QByteArray::fromStdString(records.dump());
    if (cutAt >= 0)
        text.truncate(cutAt);
    f.write(text);
}

// Why storing the reply at `path` into `table` failed ("stored" when it did not).
std::string storeFailure(Database &db, const char *table, const QString &path)
{
    try {
        TableDownload::storeFile(db, QString::fromLatin1(table), path);
    } catch (const RecordFormatError &e) {
        return e.what();
    }
    return "stored";
}

Json purchases(int count, int from = 0)
{
    Json out = Json::array();
    const Json model = shopTables()["purchases"][0];
    for (int p = from; p < from + count; ++p) {
        Json purchase = model;
        purchase["_id"] = "pu" + std::to_string(p);
        purchase["invoiceNo"] = std::to_string(p + 1);
        purchase["items"][0]["invoiceId"] = "pu" + std::to_string(p);
        out.push_back(purchase);
    }
    return out;
}

} // namespace

// A large reply is read on one thread and written on another: a refused record or a
// reply cut short anywhere (also far past the first records written) stores nothing of
// the table, and lines are never doubled, neither by a second download nor by a record
// that the reply holds twice (such a reply is refused whole).
TEST(SyncTableStore, ALargeReplyIsStoredWholeOrNotAtAllAndNeverDoubled)
{
    TempSupportDir dir;
    auto db = openMigratedStore(dir.file("sarvo.db"));
    const QString reply = dir.file("reply.json");

    Json broken = purchases(3000);
    broken[2500].erase("items"); // refused by the reader
    writeReply(reply, broken);
    EXPECT_THROW(TableDownload::storeFile(*db, QStringLiteral("purchases"), reply), RecordFormatError);
    EXPECT_EQ(rows(*db, "purchases"), 0);
    EXPECT_EQ(rows(*db, "purchases_items"), 0);

    const Json good = purchases(3000);
    for (const qint64 cut : {qint64(1), qint64(good.dump().size() / 2), qint64(good.dump().size() - 1)}) {
        writeReply(reply, good, cut);
        EXPECT_THROW(TableDownload::storeFile(*db, QStringLiteral("purchases"), reply), RecordFormatError) << cut;
        EXPECT_EQ(rows(*db, "purchases"), 0) << cut;
        EXPECT_EQ(rows(*db, "purchases_items"), 0) << cut;
    }

    // The same purchase twice in one reply, into an empty table: the reply is refused
    // whole (a second copy would silently replace the first).
    Json twice = purchases(3000);
    twice.push_back(twice[10]);
    writeReply(reply, twice);
    EXPECT_EQ(storeFailure(*db, "purchases", reply), "Repeated record pu10");
    EXPECT_EQ(rows(*db, "purchases"), 0);
    EXPECT_EQ(rows(*db, "purchases_items"), 0);
    writeReply(reply, purchases(3000));
    EXPECT_EQ(TableDownload::storeFile(*db, QStringLiteral("purchases"), reply), 3000);
    EXPECT_EQ(rows(*db, "purchases"), 3000);
    EXPECT_EQ(rows(*db, "purchases_items"), 3000);

    // Downloaded again, with more records.
    writeReply(reply, purchases(3500));
    EXPECT_EQ(TableDownload::storeFile(*db, QStringLiteral("purchases"), reply), 3500);
    EXPECT_EQ(rows(*db, "purchases"), 3500);
    EXPECT_EQ(rows(*db, "purchases_items"), 3500);

    // Downloaded again with a record twice: found in a table that holds rows too, and
    // the rows of the earlier download stay.
    twice = purchases(3600);
    twice.push_back(twice[3550]);
    writeReply(reply, twice);
    EXPECT_EQ(storeFailure(*db, "purchases", reply), "Repeated record pu3550");
    EXPECT_EQ(rows(*db, "purchases"), 3500);
    EXPECT_EQ(rows(*db, "purchases_items"), 3500);
}

namespace {

// The store's definition of `table`'s indexes and triggers, by name.
std::map<std::string, std::string> definitionsOn(Database &db, const std::string &table)
{
    std::map<std::string, std::string> out;
    auto st = db.prepare("SELECT name, sql FROM sqlite_master WHERE type IN ('index', 'trigger') AND tbl_name = ? "
                         "AND sql IS NOT NULL");
    st.bind(1, std::string_view(table));
    while (st.step())
        out[st.stdText(0)] = st.stdText(1);
    return out;
}

// Vouchers b<n> whose numbers are "s<n + 1>z".
Json vouchers(int count)
{
    Json out = Json::array();
    const Json model = shopTables()["bonds"][0];
    for (int b = 0; b < count; ++b) {
        Json voucher = model;
        voucher["_id"] = "b" + std::to_string(b);
        voucher["serialNo"] = "s" + std::to_string(b + 1) + "z";
        out.push_back(voucher);
    }
    return out;
}

// The vouchers whose search index holds `text`.
qint64 indexed(Database &db, const std::string &text)
{
    return db.scalar("SELECT count(*) FROM bonds_search WHERE bonds_search MATCH ?", Json::array({text})).get<qint64>();
}

void expectIndexMatchesRows(Database &db)
{
    EXPECT_NO_THROW(db.execute("INSERT INTO bonds_search(bonds_search, rank) VALUES ('integrity-check', 1)"));
}

} // namespace

// The vouchers written aside from the reply and copied in are the rows, indexes and
// search index the store writes from the reply itself: the same rows under the same
// row numbers, every index whole, the same texts, kept in step by the triggers
// afterwards, also through a connection that read the empty index before. A refused
// reply stores nothing and frees its scratch file at once; rows written from another
// reply are not taken (the search index is then made from the rows).
TEST(SyncTableStore, VouchersWrittenAsideAreWhatTheStoreWritesFromTheirReply)
{
    TempSupportDir dir;
    auto db = openMigratedStore(dir.file("sarvo.db"));
    const auto definition = definitionsOn(*db, "bonds");
    ASSERT_EQ(definition.count("bonds_search_insert"), 1u);
    ASSERT_EQ(definition.count("idx_bonds_search"), 1u);
    EXPECT_EQ(indexed(*db, "2999z"), 0);

    const QString reply = dir.file("reply.json");
    const QString other = dir.file("other.json");
    // Refused: nothing stored, the indexes and triggers as they were.
    Json twice = vouchers(3000);
    twice.push_back(twice[10]);
    writeReply(reply, twice);
    {
        const auto aside = TableDownload::TableAside::start(*db, QStringLiteral("bonds"), reply);
        EXPECT_FALSE(aside->rowsOf(reply));
        // Its scratch file is gone already.
        EXPECT_FALSE(QFile::exists(aside->scratchPath()));
        EXPECT_THROW(TableDownload::storeFile(*db, QStringLiteral("bonds"), reply, aside.get()), RecordFormatError);
    }
    EXPECT_EQ(rows(*db, "bonds"), 0);
    EXPECT_EQ(definitionsOn(*db, "bonds"), definition);

    writeReply(reply, vouchers(3000));
    {
        const auto aside = TableDownload::TableAside::start(*db, QStringLiteral("bonds"), reply);
        ASSERT_TRUE(aside);
        EXPECT_TRUE(aside->rowsOf(reply));
        EXPECT_EQ(TableDownload::storeFile(*db, QStringLiteral("bonds"), reply, aside.get()), 3000);
    }
    EXPECT_EQ(definitionsOn(*db, "bonds"), definition);
    expectIndexMatchesRows(*db);
    EXPECT_EQ(db->scalar("PRAGMA integrity_check"), "ok");
    auto direct = openMigratedStore(dir.file("direct.db"));
    EXPECT_EQ(TableDownload::storeFile(*direct, QStringLiteral("bonds"), reply), 3000);
    // Every column but the time each row was converted at.
    const std::string everyRow = "SELECT rowid, id, serialNo, fromAccount, fromName, toAccount, toName, user, "
                                 "userName, type, price, note, createdAt, syncStatus FROM bonds ORDER BY rowid";
    EXPECT_EQ(db->query(everyRow), direct->query(everyRow));
    const std::string byIndex = "SELECT rowid FROM bonds INDEXED BY idx_bonds_serialNo ORDER BY serialNo";
    EXPECT_EQ(db->query(byIndex), direct->query(byIndex));
    EXPECT_EQ(indexed(*db, "2999z"), 1);
    EXPECT_EQ(indexed(*db, "2998z"), 1);
    // Kept in step by its triggers afterwards.
    db->execute("UPDATE bonds SET serialNo = 'renamed77' WHERE id = 'b2997'");
    EXPECT_EQ(indexed(*db, "2998z"), 0);
    EXPECT_EQ(indexed(*db, "2999z"), 1);
    EXPECT_EQ(indexed(*db, "renamed77"), 1);
    expectIndexMatchesRows(*db);

    // An index built from another reply than the one stored is not taken.
    auto fresh = openMigratedStore(dir.file("fresh.db"));
    writeReply(other, vouchers(2999));
    {
        const auto aside = TableDownload::TableAside::start(*fresh, QStringLiteral("bonds"), other);
        EXPECT_FALSE(aside->rowsOf(reply));
        EXPECT_EQ(TableDownload::storeFile(*fresh, QStringLiteral("bonds"), reply, aside.get()), 3000);
    }
    EXPECT_EQ(definitionsOn(*fresh, "bonds"), definition);
    expectIndexMatchesRows(*fresh);
    EXPECT_EQ(indexed(*fresh, "2999z"), 1);

    // A scratch file gone before the copy: the rows are written from the reply.
    auto lost = openMigratedStore(dir.file("lost.db"));
    {
        const auto aside = TableDownload::TableAside::start(*lost, QStringLiteral("bonds"), reply);
        ASSERT_TRUE(aside->rowsOf(reply));
        ASSERT_TRUE(QFile::remove(aside->scratchPath()));
        EXPECT_EQ(TableDownload::storeFile(*lost, QStringLiteral("bonds"), reply, aside.get()), 3000);
    }
    EXPECT_EQ(lost->query(everyRow), direct->query(everyRow));
    EXPECT_EQ(definitionsOn(*lost, "bonds"), definition);
    expectIndexMatchesRows(*lost);
    EXPECT_EQ(indexed(*lost, "2999z"), 1);
}

// An empty table takes plain INSERTs, a table that holds rows INSERT OR REPLACE: both
// keep the same rows, also where a record meets another one on a unique index the
// reply is not checked for (two periods of the same dates: the later one is kept).
TEST(SyncTableStore, AnEmptyTableKeepsWhatATableWithRowsKeeps)
{
    TempSupportDir dir;
    auto db = openMigratedStore(dir.file("sarvo.db"));
    const QString reply = dir.file("reply.json");
    auto period = [](const char *id, const char *year) {
        return Json{{"_id", id},
                    {"periodName", year},
                    {"status", "open"},
                    {"startDate", std::string(year) + "-01-01T00:00:00.000"},
                    {"endDate", std::string(year) + "-12-31T23:59:59.000"},
                    {"createdAt", "2024-01-01T00:00:00.000"},
                    {"totalRevenue", 0},
                    {"totalExpenses", 0},
                    {"netIncome", 0},
                    {"totalAssets", 0},
                    {"totalLiabilities", 0},
                    {"totalEquity", 0},
                    {"isYearEnd", 0}};
    };
    writeReply(reply, Json::array({period("fp1", "2024"), period("fp2", "2024"), period("fp3", "2025")}));
    auto kept = [&] {
        return db->query("SELECT id, periodName, startDate, endDate, status FROM financial_periods ORDER BY id");
    };
    ASSERT_EQ(TableDownload::storeFile(*db, QStringLiteral("financial_periods"), reply), 3);
    const std::vector<Json> intoEmpty = kept();
    ASSERT_EQ(TableDownload::storeFile(*db, QStringLiteral("financial_periods"), reply), 3);
    EXPECT_EQ(kept(), intoEmpty);
    ASSERT_EQ(intoEmpty.size(), size_t(2));
    EXPECT_EQ(intoEmpty[0]["id"], "fp2");
}

// A reply is cut into its records by its text before each record is read: texts that
// hold brackets, braces, quotes and backslashes (also where the file is read in two
// slices, 1 MiB each, between a backslash and what it escapes), a byte-order mark and
// whitespace anywhere between the values are read as any JSON reader reads them; a
// malformed reply is refused with its reason and stores nothing.
TEST(SyncTableStore, ARepliesRecordsAreCutFromItsTextExactly)
{
    TempSupportDir dir;
    auto db = openMigratedStore(dir.file("sarvo.db"));
    const QString reply = dir.file("reply.json");
    auto writeText = [&](const std::string &text) {
        QFile f(reply);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.data(), qint64(text.size()));
    };
    auto storedNames = [&] {
        std::map<std::string, std::string> names;
        for (const Json &row : db->query("SELECT id, name FROM units"))
            names[row["id"].get<std::string>()] = row["name"].get<std::string>();
        return names;
    };

    const std::vector<std::string> tricky{"a}b", "]", "{[\"x\"]}", "back\\slash\\", "\\\"}", "وحدة \"كبيرة\"", "\t\n"};
    Json units = Json::array();
    std::map<std::string, std::string> expected;
    for (int i = 0; i < 24000; ++i) {
        const std::string id = "un" + std::to_string(i);
        const std::string name = tricky[size_t(i) % tricky.size()] + std::to_string(i);
        units.push_back(Json{{"_id", id}, {"name", name}, {"nameEn", Json(nullptr)}});
        expected[id] = PlainText::clean(name); // a name is kept without its control characters
    }
    const std::string compact = units.dump();
    ASSERT_GT(compact.size(), size_t(1) << 20);
    // A backslash as the last byte of the first slice, then as the first of the second.
    const size_t slice = size_t(1) << 20;
    const size_t backslash = compact.rfind('\\', slice - 2);
    for (const size_t at : {slice - 1, slice}) {
        SCOPED_TRACE(at);
        std::string text = compact;
        text.insert(1, at - backslash, ' ');
        ASSERT_EQ(text[at], '\\');
        writeText(text);
        db->exec("DELETE FROM units");
        EXPECT_EQ(TableDownload::storeFile(*db, QStringLiteral("units"), reply), 24000);
        EXPECT_EQ(storedNames(), expected);
    }
    db->exec("DELETE FROM units");
    writeText("\xEF\xBB\xBF \n" + units.dump(2) + "\r\n");
    EXPECT_EQ(TableDownload::storeFile(*db, QStringLiteral("units"), reply), 24000);
    EXPECT_EQ(storedNames(), expected);

    db->exec("DELETE FROM units");
    const std::string one = R"({"_id":"u1","name":"a"})";
    struct Case
    {
        std::string text;
        const char *error;
    };
    const std::vector<Case> cases{
        {"", "the reply is not valid JSON"},
        {"  ", "the reply is not valid JSON"},
        {one, "the reply is not a JSON array of records"},
        {"5", "the reply is not a JSON array of records"},
        {"x", "the reply is not valid JSON"},
        {"[1]", "a record of the reply is not a JSON object"},
        {"[" + one + ",\"u2\"]", "a record of the reply is not a JSON object"},
        {"[" + one + ",[" + one + "]]", "a record of the reply is not a JSON object"},
        {"[" + one + ",]", "the reply is not valid JSON"},
        {"[," + one + "]", "the reply is not valid JSON"},
        {"[" + one + " " + one + "]", "the reply is not valid JSON"},
        {"[" + one + "] x", "the reply is not valid JSON"},
        {"[" + one + "][]", "the reply is not valid JSON"},
        {"[" + one, "the reply is not valid JSON"},
        {"[" + one + ",", "the reply is not valid JSON"},
        {R"([{"_id":"u1","name":"a}])", "the reply is not valid JSON"},
        {R"([{"_id":"u1","name":"a\"}])", "the reply is not valid JSON"},
        {R"([{"_id":"u1","name":"a\x"}])", "the reply is not valid JSON"},
        {R"([{"_id":"u1","name":"a" "b"}])", "the reply is not valid JSON"},
        {R"([{"_id":"u1","name":"a"]])", "the reply is not valid JSON"},
        {"[{\"_id\":\"u1\",\"name\":\"\xC3\x28\"}]", "the reply is not valid JSON"},
        {"\xEF\xBB[]", "the reply is not valid JSON"},
        {"[" + one + ",{\"_id\":\"u2\",\"deep\":" + std::string(63, '[') + std::string(63, ']') + "}]",
         "the reply nests deeper than 64 levels"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.substr(0, 120));
        writeText(c.text);
        EXPECT_EQ(storeFailure(*db, "units", reply), c.error);
        EXPECT_EQ(rows(*db, "units"), 0);
    }
    // Nested to the limit and no further, and an empty reply, are stored.
    writeText("[" + one + ",{\"_id\":\"u2\",\"name\":\"b\",\"deep\":" + std::string(62, '[') + std::string(62, ']')
              + "}]");
    EXPECT_EQ(TableDownload::storeFile(*db, QStringLiteral("units"), reply), 2);
    writeText(" [ ] ");
    EXPECT_EQ(TableDownload::storeFile(*db, QStringLiteral("units"), reply), 0);
}
