// A writer killed at random moments never leaves a half-written document: after
// every kill the store passes store_check, and every document row still waiting
// for the server has its queue row.
#include "test_support.h"

#include "models/account.h"
#include "models/item.h"
#include "models/item_unit.h"
#include "models/stock_movement.h"
#include "services/database_service.h"
#include "services/enhanced_sales_extension.h"
#include "services/helpers/text_search.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <csignal>
#include <cstdio>
#include <random>

namespace {

const QString kBenchDir = QStringLiteral(SARVO_BINARY_DIR "/bench/");
constexpr int kKills = 20;     // always made
constexpr int kMoreKills = 10; // made while the time budget lasts
constexpr qint64 kBudgetMs = 30000;

// The seeded chart with a customer and a supplier, and a catalog of 40 items,
// each with a piece and a carton of 12.
void seedStore(const QString &path)
{
    {
        auto db = openMigratedStore(path);
        db->insert("device", Json{{"id", "dev1"},
                                  {"uuid", "uuid-1"},
                                  {"companyName", "Shop"},
                                  {"shopName", "Shop"},
                                  {"currentSell", "000000000"},
                                  {"currentBuy", "000000000"},
                                  {"currentBond", "000000000"},
                                  {"taxPerc", 15.0},
                                  {"contacts", ""},
                                  {"lastModified", "2025-01-01T00:00:00.000"}});
    }
    auto svc = DatabaseService::open(nullptr, path);
    ASSERT_TRUE(EnhancedSalesExtension::initDeviceData(*svc));
    Database &db = svc->database();
    db.transaction([&] {
        for (const auto &[no, parent, type] :
             {std::tuple{"1250001", "125", "debtor"}, std::tuple{"2110001", "211", "creditor"}}) {
            Account a;
            a.id = QStringLiteral("acc-") + QString::fromLatin1(no);
            a.name = QString::fromLatin1(no);
            a.accountNo = QString::fromLatin1(no);
            a.parentNo = QString::fromLatin1(parent);
            a.type = QString::fromLatin1(type);
            a.subType = QStringLiteral("budget");
            db.insert("accounts", a.toMap());
        }
        for (int i = 0; i < 40; ++i) {
            Item item;
            item.id = QStringLiteral("item%1").arg(i);
            item.name = QStringLiteral("صنف %1").arg(i);
            item.nameEn = QStringLiteral("Item %1").arg(i);
            item.type = QStringLiteral("item");
            item.unit = *item.id + QStringLiteral("-piece");
            item.qty = 50;
            db.insert("items", item.toMap());
            // Its stock is an opening movement, already sent to the server.
            StockMovement opening;
            opening.id = *item.id + QStringLiteral("-opening");
            opening.itemUnit = *item.id;
            opening.type = QStringLiteral("IN");
            opening.quantity = 50;
            opening.reference = QStringLiteral("Opening stock");
            opening.user = QStringLiteral("system");
            opening.createdAt = QDateTime(QDate(2025, 1, 1), QTime(0, 0));
            opening.syncStatus = 1;
            db.insert("stock_movements", opening.toMap());
            for (int v = 0; v < 2; ++v) {
                ItemUnit unit;
                unit.id = *item.id + (v ? QStringLiteral("-carton") : QStringLiteral("-piece"));
                unit.item = *item.id;
                unit.unitId = QStringLiteral("un1");
                unit.name = v ? QStringLiteral("كرتون") : QStringLiteral("حبة");
                unit.serialNo = QStringLiteral("62%1%2").arg(i, 4, 10, QLatin1Char('0')).arg(v);
                unit.qty = v ? 12 : 1;
                unit.price = v ? 138 : 11.5;
                db.insert("item_units", unit.toMap());
            }
        }
    });
}

QString readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

bool waitForText(const QString &path, const QString &text, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        if (readFile(path).contains(text))
            return true;
        QThread::msleep(2);
    }
    return false;
}

// Document rows still to be sent whose CREATE row is missing from the queue.
qint64 unqueuedDocuments(Database &db)
{
    qint64 missing = 0;
    for (const char *table : {"sales", "purchases", "bonds", "stock_movements"}) {
        const std::string sql = std::string("SELECT COUNT(*) FROM ") + table
                                + " d WHERE d.syncStatus = 0 AND NOT EXISTS "
                                  "(SELECT 1 FROM sync_queue q WHERE q.tableName = ? AND q.recordId = d.id "
                                  "AND q.operation = 'CREATE')";
        missing += db.scalar(sql, Json::array({table})).get<qint64>();
    }
    return missing;
}

// The documents stored, by table: a kill takes none of them back.
std::vector<qint64> storedDocuments(Database &db)
{
    std::vector<qint64> counts;
    for (const char *table : {"sales", "purchases", "bonds", "stock_movements"})
        counts.push_back(db.scalar(std::string("SELECT COUNT(*) FROM ") + table).get<qint64>());
    return counts;
}

// The store reopened through the program's file layer: its pages and its search indexes
// (written by the killed writer's sales, purchases and vouchers) pass SQLite's checks.
void expectSoundAfterKill(Database &db)
{
    EXPECT_EQ(db.scalar("PRAGMA integrity_check").get<std::string>(), "ok");
    for (const TextSearch::Index &index : TextSearch::indexes()) {
        const std::string name = TextSearch::indexName(index.table);
        EXPECT_NO_THROW(db.execute("INSERT INTO " + name + "(" + name + ", rank) VALUES ('integrity-check', 1)"))
            << name;
    }
}

} // namespace

TEST(KilledWriter, StoreStaysConsistentAfterEveryKill)
{
    const QString loopBinary = kBenchDir + QStringLiteral("bench_sales");
    const QString checkBinary = kBenchDir + QStringLiteral("store_check");
    ASSERT_TRUE(QFile::exists(loopBinary) && QFile::exists(checkBinary)) << "build the bench programs first";

    TempSupportDir dir;
    const QString store = dir.file(QStringLiteral("sarvo.db"));
    seedStore(store);
    const QString out = dir.file(QStringLiteral("loop.out"));
    const QString err = dir.file(QStringLiteral("loop.err"));

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> writing(1, 250);
    std::uniform_int_distribution<int> starting(0, 40);

    QElapsedTimer budget;
    budget.start();
    int kills = 0;
    std::vector<qint64> stored(4, 0);
    for (int round = 0; round < kKills || (round < kKills + kMoreKills && budget.elapsed() < kBudgetMs); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        QFile::remove(out);
        QProcess loop;
        loop.setStandardOutputFile(out);
        loop.setStandardErrorFile(err);
        loop.start(loopBinary, {QStringLiteral("--loop"), store});
        ASSERT_TRUE(loop.waitForStarted(10000));
        // Most kills land while documents are written; every fifth while the store opens.
        if (round % 5 == 4) {
            QThread::msleep(starting(random));
        } else {
            ASSERT_TRUE(waitForText(out, QStringLiteral("ready"), 20000)) << readFile(err).toStdString();
            QThread::msleep(writing(random));
        }
        ::kill(static_cast<pid_t>(loop.processId()), SIGKILL);
        ASSERT_TRUE(loop.waitForFinished(10000));
        ASSERT_EQ(loop.exitStatus(), QProcess::CrashExit) << readFile(err).toStdString();
        ++kills;

        QProcess check;
        check.start(checkBinary, {store});
        ASSERT_TRUE(check.waitForFinished(30000));
        const QString verdict = QString::fromUtf8(check.readAllStandardOutput());
        ASSERT_EQ(verdict.toStdString(), "ok\n");
        ASSERT_EQ(check.exitCode(), 0);
        // The writer reports documents that failed with an error (refusals are not errors).
        EXPECT_FALSE(readFile(err).contains(QStringLiteral("failed"))) << readFile(err).toStdString();

        auto reopened = Database::open(store);
        expectSoundAfterKill(*reopened);
        const std::vector<qint64> now = storedDocuments(*reopened);
        for (size_t i = 0; i < now.size(); ++i)
            EXPECT_GE(now[i], stored[i]) << "documents of table " << i << " were lost";
        stored = now;
    }
    EXPECT_GE(kills, kKills);

    auto db = Database::open(store);
    EXPECT_EQ(unqueuedDocuments(*db), 0);
    // The writer did write: sales, returns, notes and purchases were stored between kills (how
    // many depends on the machine's speed: a sanitizer build on a busy machine writes a few).
    EXPECT_GT(db->scalar("SELECT COUNT(*) FROM sales WHERE type = 'Cash'").get<qint64>(), 0);
    EXPECT_GT(db->scalar("SELECT COUNT(*) FROM purchases").get<qint64>(), 0);
    EXPECT_GT(db->scalar("SELECT COUNT(*) FROM stock_movements").get<qint64>(), 0);
    for (const char *table : {"sales", "purchases"})
        for (const Json &row : db->query(std::string("SELECT type, COUNT(*) AS n FROM ") + table + " GROUP BY type"))
            std::printf("%s %s: %lld\n", table, row["type"].get<std::string>().c_str(),
                        static_cast<long long>(row["n"].get<qint64>()));
}

// store_check itself: a consistent store passes, and each kind of damage is named.
TEST(StoreCheck, NamesEveryKindOfDamage)
{
    const QString checkBinary = kBenchDir + QStringLiteral("store_check");
    ASSERT_TRUE(QFile::exists(checkBinary));
    TempSupportDir dir;
    const QString store = dir.file(QStringLiteral("sarvo.db"));
    seedStore(store);
    // Checked on a copy: the program holds the store for itself while it has it open.
    auto run = [&] {
        int code = -1;
        std::string text = storeCheckReport(store, &code);
        return std::pair{code, std::move(text)};
    };
    {
        auto svc = DatabaseService::open(nullptr, store);
        EXPECT_EQ(run(), std::pair(0, std::string("ok\n")));
    }
    {
        auto db = Database::open(store);
        db->exec("INSERT INTO sales (id, invoiceNo, user, userName, type, cash, ePayment, tax, discount, total, "
                 "createdAt, syncStatus, lastModified) VALUES ('s1', '000000001', 'u', 'U', 'Cash', 1, 0, 0, 0, 1, "
                 "'2025-01-01T00:00:00.000', 0, '2025-01-01T00:00:00.000')");
        db->exec("INSERT INTO purchases (id, supplier, supplierName, user, userName, invoiceNo, type, cash, ePayment, "
                 "tax, discount, total, createdAt, syncStatus, lastModified) VALUES ('p1', 'x', 'X', 'u', 'U', "
                 "'000000005', 'Cash', 1, 0, 0, 0, 1, '2025-01-01T00:00:00.000', 0, '2025-01-01T00:00:00.000'), "
                 "('p2', 'x', 'X', 'u', 'U', '000000005', 'Cash', 1, 0, 0, 0, 1, '2025-01-01T00:00:00.000', 0, "
                 "'2025-01-01T00:00:00.000')");
        db->exec("INSERT INTO sales_items (id, item, unit, unitName, name, qty, price, tax, invoiceId, syncStatus, "
                 "lastModified) VALUES ('l1', 'item1', 'item1-piece', 'p', 'n', 1, 1, 0, 's1', 0, "
                 "'2025-01-01T00:00:00.000')");
        db->exec("INSERT INTO stock_movements (id, itemUnit, type, quantity, reference, user, createdAt, syncStatus, "
                 "lastModified) VALUES ('m1', 'item2', 'OUT', 1, 'Sale 000000099', 'u', '2025-01-01T00:00:00.000', 0, "
                 "'2025-01-01T00:00:00.000')");
        // A sale whose total is not what its lines add up to, and a return whose cash
        // no voucher took out of the drawer.
        db->exec("INSERT INTO sales (id, invoiceNo, user, userName, type, cash, ePayment, tax, discount, total, "
                 "createdAt, syncStatus, lastModified) VALUES ('s2', '000000002', 'u', 'U', 'Delayed', 0, 0, 0, 0, 5, "
                 "'2025-01-01T00:00:00.000', 0, '2025-01-01T00:00:00.000'), ('s3', '000000003', 'u', 'U', "
                 "'Return', -2, 0, 0, 0, -2, '2025-01-01T00:00:00.000', 0, '2025-01-01T00:00:00.000')");
        db->exec("INSERT INTO sales_items (id, item, unit, unitName, name, qty, price, tax, invoiceId, syncStatus, "
                 "lastModified) VALUES ('l2', 'item9', 'item9-piece', 'p', 'n', 2, 1.5, 0, 's2', 0, "
                 "'2025-01-01T00:00:00.000'), ('l3', 'item9', 'item9-piece', 'p', 'n', -1, 2, 0, 's3', 0, "
                 "'2025-01-01T00:00:00.000')");
        // A sale line in another item's carton, a purchase of a carton whose movement
        // counted it as a piece, and a barcode answering a second variation.
        db->exec("INSERT INTO sales (id, invoiceNo, user, userName, type, cash, ePayment, tax, discount, total, "
                 "createdAt, syncStatus, lastModified) VALUES ('s4', '000000004', 'u', 'U', 'Delayed', 0, 0, 0, 0, 1, "
                 "'2025-01-01T00:00:00.000', 0, '2025-01-01T00:00:00.000')");
        db->exec("INSERT INTO sales_items (id, item, unit, unitName, name, qty, price, tax, invoiceId, syncStatus, "
                 "lastModified) VALUES ('l4', 'item5', 'item6-carton', 'c', 'n', 1, 1, 0, 's4', 0, "
                 "'2025-01-01T00:00:00.000')");
        db->exec("INSERT INTO purchases (id, supplier, supplierName, user, userName, invoiceNo, type, cash, ePayment, "
                 "tax, discount, total, createdAt, syncStatus, lastModified) VALUES ('p3', 'x', 'X', 'u', 'U', "
                 "'000000007', 'Delayed', 0, 0, 0, 0, 1, '2025-01-01T00:00:00.000', 0, '2025-01-01T00:00:00.000')");
        db->exec("INSERT INTO purchases_items (id, item, unit, unitName, name, qty, price, tax, invoiceId, syncStatus, "
                 "lastModified) VALUES ('pl3', 'item7', 'item7-carton', 'c', 'n', 1, 1, 0, 'p3', 0, "
                 "'2025-01-01T00:00:00.000')");
        db->exec("INSERT INTO stock_movements (id, itemUnit, type, quantity, reference, user, createdAt, syncStatus, "
                 "lastModified) VALUES ('m7', 'item7', 'IN', 1, 'Purchase 000000007', 'u', '2025-01-01T00:00:00.000', "
                 "0, '2025-01-01T00:00:00.000')");
        // A purchase of three at 1.84 with 15 % tax in it, less 1.70, whose header a
        // hair off the lines' half cents reads a cent apart: the lines' tax, 0.72 x 3.10 /
        // 4.80 the rate's way, is 0.46500000000000008 (0.47), the stored 0.46499999999999997
        // (0.46); four decimals would name both 0.4650.
        db->exec("INSERT INTO purchases (id, supplier, supplierName, user, userName, invoiceNo, type, cash, ePayment, "
                 "tax, discount, total, createdAt, syncStatus, lastModified) VALUES ('p4', 'x', 'X', 'u', 'U', "
                 "'000000008', 'Delayed', 0, 0, 0.46499999999999997, 1.7, 3.565, '2025-01-01T00:00:00.000', 0, "
                 "'2025-01-01T00:00:00.000')");
        db->execute("INSERT INTO purchases_items (id, item, unit, unitName, name, qty, price, tax, invoiceId, "
                    "syncStatus, lastModified) VALUES ('pl4', 'ghost', 'ghost-piece', 'p', 'n', 3, ?, ?, 'p4', 0, "
                    "'2025-01-01T00:00:00.000')",
                    Json::array({(100 / 115.0) * 1.84, 1.84 - 1.84 / 1.15}));
        db->exec("UPDATE items SET qty = 51 WHERE id = 'item7'");
        db->exec("UPDATE item_units SET serialNo = '6200080' WHERE id = 'item9-piece'");
        db->exec("UPDATE accounts SET balance = 3 WHERE accountNo = '12101'");
        db->exec("UPDATE items SET qty = 49 WHERE id = 'item3'");
        // What a binary difference of quantities left: a returned line of 2.309 - 1.385 -
        // 0.554, and a stock that a sale and the return of all of it left a hair off.
        db->exec("INSERT INTO sales (id, invoiceNo, user, userName, type, cash, ePayment, tax, discount, total, "
                 "createdAt, syncStatus, lastModified) VALUES ('s9', '000000009', 'u', 'U', 'Delayed', 0, 0, 0, 0, "
                 "0.37, '2025-01-01T00:00:00.000', 0, '2025-01-01T00:00:00.000')");
        db->exec("INSERT INTO sales_items (id, item, unit, unitName, name, qty, price, tax, invoiceId, syncStatus, "
                 "lastModified) VALUES ('l9', 'ghost', 'ghost-piece', 'p', 'n', 0.37000000000000011, 1, 0, 's9', 0, "
                 "'2025-01-01T00:00:00.000')");
        db->exec("UPDATE items SET qty = 50.000000000000007 WHERE id = 'item4'");
    }
    const auto [code, text] = run();
    EXPECT_EQ(code, 1);
    for (const char *expected :
         {"purchase 000000005 (Cash) has no lines",
          "sale 000000001 (Cash): 1 line(s) of item item1 but 0 stock movement(s)",
          "1 stock movement(s) refer to \"Sale 000000099\", which is no stored document",
          "account 12101 holds 3.0000 but its vouchers give 0.0000", "purchase number 000000005 is used 2 times",
          "item item3 (صنف 3) holds 49 in stock but its movements give 50",
          "sale 000000009 (Delayed): line l9 holds quantity 0.37000000000000011, not a whole number of thousandths",
          "item item4 (صنف 4) holds stock 50.000000000000007, not a whole number of thousandths of its units",
          "sale 000000002 (Delayed): its lines add up to 3.00 but its total is 5.00",
          "sale 000000003 (Return) carries cash -2.00 and e-payment 0.00 but its vouchers moved 0.00 and 0.00",
          "sale 000000004 (Delayed): a line of item item5 names unit item6-carton, which is no unit of it",
          "purchase 000000007 (Delayed): its lines of item item7 come to 12.0000 in the item's unit but its "
          "movements moved 1.0000",
          "barcode 6200080 answers 2 unit variations",
          // Stored before this store's rounding mark, within half a cent of its lines: named,
          // no problem.
          "earlier rounding: purchase 000000008 (Delayed) stored 2025-01-01T00:00:00.000: its lines add up to "
          "3.565000000 and 0.465000000 of tax, its header 3.57 and 0.46"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_EQ(text.find("purchase 000000008 (Delayed): its lines' tax"), std::string::npos) << text;
}

// A document stored by the earlier rounding (a header within half a cent of its lines'
// exact sum, and the billionth roundings of their unit figures, written before the store's
// rounding mark) is told apart from a fault: named on a line of its own, and the store is
// "ok"; the same figures written after the mark, or a header further off before it, are
// problems. Two earlier versions left lines of 403.004999999 under a header of 403.01:
// half a cent and a billionth, which a unit's figures read to the billionth can leave.
TEST(StoreCheck, TellsTheEarlierRoundingFromAFault)
{
    const QString checkBinary = kBenchDir + QStringLiteral("store_check");
    ASSERT_TRUE(QFile::exists(checkBinary));
    struct Case
    {
        const char *createdAt;
        double qty, price; // the one line's
        double total;
        const char *expected;
        int code;
    };
    const Case cases[] = {
        {"2025-01-01T00:00:00.000", 9, 10.005, 90.04,
         "earlier rounding: sale 000000001 (Delayed) stored 2025-01-01T00:00:00.000: its lines add up to 90.045000000 "
         "and 0.000000000 of tax, its header 90.04 and 0.00\nok\n", 0},
        {"2999-01-01T00:00:00.000", 9, 10.005, 90.04,
         "sale 000000001 (Delayed): its lines add up to 90.05 but its total is 90.04\n", 1},
        {"2025-01-01T00:00:00.000", 9, 10.005, 90.03,
         "sale 000000001 (Delayed): its lines add up to 90.05 but its total is 90.03\n", 1},
        {"2025-01-01T00:00:00.000", 1, 403.004999999, 403.01,
         "earlier rounding: sale 000000001 (Delayed) stored 2025-01-01T00:00:00.000: its lines add up to "
         "403.004999999 and 0.000000000 of tax, its header 403.01 and 0.00\nok\n", 0},
        {"2025-01-01T00:00:00.000", 1, 403.004999990, 403.01,
         "sale 000000001 (Delayed): its lines add up to 403.00 but its total is 403.01\n", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.createdAt);
        TempSupportDir dir;
        const QString store = dir.file(QStringLiteral("sarvo.db"));
        { auto svc = DatabaseService::open(nullptr, store); }
        {
            auto db = Database::open(store);
            db->execute("INSERT INTO sales (id, invoiceNo, user, userName, type, cash, ePayment, tax, discount, total, "
                        "createdAt, syncStatus, lastModified) VALUES ('s1', '000000001', 'u', 'U', 'Delayed', 0, 0, 0, 0, "
                        "?, ?, 0, ?)",
                        Json::array({c.total, c.createdAt, c.createdAt}));
            db->execute("INSERT INTO sales_items (id, item, unit, unitName, name, qty, price, tax, invoiceId, syncStatus, "
                        "lastModified) VALUES ('l1', 'ghost', 'ghost-piece', 'p', 'n', ?, ?, 0, 's1', 0, "
                        "'2025-01-01T00:00:00.000')",
                        Json::array({c.qty, c.price}));
        }
        QProcess check;
        check.start(checkBinary, {store});
        ASSERT_TRUE(check.waitForFinished(30000));
        EXPECT_EQ(QString::fromUtf8(check.readAllStandardOutput()).toStdString(), c.expected);
        EXPECT_EQ(check.exitCode(), c.code);
    }
}
