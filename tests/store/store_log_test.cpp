// The store's file and log: durable commits, a log kept short while commits go on,
// and the money rounding every connection offers in SQL.
#include "services/database.h"
#include "test_support.h"
#include "utils/money.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(StoreLog, CommitsReachTheDiskBeforeTheyReturn)
{
    QTemporaryDir dir;
    auto db = Database::open(dir.filePath(QStringLiteral("store.db")));
    EXPECT_EQ(db->scalar("PRAGMA journal_mode").get<std::string>(), "wal");
    EXPECT_EQ(db->scalar("PRAGMA synchronous").get<qint64>(), 2); // FULL
}

// Thousands of commits without a pause, as a busy till makes them: the background copy
// alone never catches up with the end of the log, yet the log stays short.
TEST(StoreLog, TheLogStaysShortWhileCommitsGoOn)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("store.db"));
    auto db = Database::open(path);
    // Commits that reach the disk cost a flush each: this test is about the log's size.
    db->exec("PRAGMA synchronous=NORMAL");
    db->exec("CREATE TABLE lines (id INTEGER PRIMARY KEY, note TEXT, body BLOB)");
    db->exec("CREATE INDEX lines_note ON lines(note)");
    db->checkpointInBackground();

    constexpr int kCommits = 4000;
    const std::string body(6000, 'x'); // two pages and more a row
    qint64 longest = 0;
    for (int i = 0; i < kCommits; ++i) {
        db->transaction([&] {
            db->execute("INSERT INTO lines (note, body) VALUES (?, ?)",
                        Json::array({"line " + std::to_string(i * 7919 % kCommits), body}));
        });
        longest = std::max(longest, QFileInfo(path + QStringLiteral("-wal")).size());
    }
    // Unchecked, the log holds every page written: some 75 MB here.
    EXPECT_LT(longest, qint64(24) << 20) << longest;
    EXPECT_EQ(db->scalar("SELECT count(*) FROM lines").get<qint64>(), kCommits);
    db.reset();
    // Closed, the store is its file alone.
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal")));
}

TEST(StoreLog, EveryConnectionRoundsMoneyAsTheProgramDoes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("store.db"));
    auto db = Database::open(path);
    db->exec("CREATE TABLE amounts (price REAL)");
    const std::vector<double> amounts = {0, 903.895, -903.895, 2.675, 1.005, 0.285, -0.005, 0.125,
                                         999999999999.995, 1e12, 12.344999, -0.0};
    for (const double a : amounts)
        db->execute("INSERT INTO amounts VALUES (?)", Json::array({a}));
    db->execute("INSERT INTO amounts VALUES (NULL)");
    auto reader = Database::openReadOnly(path);
    for (Database *connection : {db.get(), reader.get()}) {
        auto st = connection->prepare("SELECT price, money_cents(price) FROM amounts ORDER BY rowid");
        size_t row = 0;
        for (; st.step(); ++row) {
            if (row < amounts.size())
                EXPECT_EQ(st.integer(1), Money::cents(amounts[row])) << amounts[row];
            else
                EXPECT_TRUE(st.isNull(1));
        }
        EXPECT_EQ(row, amounts.size() + 1);
        qint64 total = 0;
        for (const double a : amounts)
            total += Money::cents(a);
        EXPECT_EQ(connection->scalar("SELECT SUM(money_cents(price)) FROM amounts").get<qint64>(), total);
    }
}

} // namespace
