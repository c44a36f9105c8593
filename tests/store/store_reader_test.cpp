// Long reads on the reader's own thread and connection: results come back on the
// interface thread, a newer run or a closed page drops the older result, errors are
// reported, and a store in memory runs its jobs in turn on its own connection.

#include "test_support.h"

#include "services/database.h"
#include "services/store_reader.h"

#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct ReadResult
{
    qint64 rows = 0;
    bool onOtherThread = false;
};

std::function<ReadResult(const StoreRows &)> countRows()
{
    const QThread *interfaceThread = QThread::currentThread();
    return [interfaceThread](const StoreRows &rows) {
        ReadResult r;
        r.rows = rows.database().scalar("SELECT count(*) FROM t").get<qint64>();
        r.onOtherThread = QThread::currentThread() != interfaceThread;
        return r;
    };
}

class StoreReaderTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        const bool inMemory = GetParam();
        m_db = Database::open(inMemory ? QStringLiteral(":memory:") : m_dir.file(QStringLiteral("r.db")));
        m_db->exec("CREATE TABLE t (v INTEGER); INSERT INTO t VALUES (1), (2), (3);");
        m_reader = std::make_unique<StoreReader>(*m_db);
    }
    bool settle() { return QTest::qWaitFor([this] { return m_reader->pending() == 0; }, 10000); }

    TempSupportDir m_dir;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<StoreReader> m_reader;
};

} // namespace

TEST_P(StoreReaderTest, DeliversTheNewestResultOfEachLiveContext)
{
    QObject page;
    std::vector<qint64> seen;
    std::vector<bool> threads;
    auto done = [&](ReadResult r) {
        EXPECT_EQ(QThread::currentThread(), qApp->thread());
        seen.push_back(r.rows);
        threads.push_back(r.onOtherThread);
    };
    m_reader->run<ReadResult>(&page, countRows(), done);
    EXPECT_TRUE(m_reader->busy(&page));
    // What the interface thread commits next is what the newer run reads; the older
    // result is dropped.
    m_db->exec("INSERT INTO t VALUES (4)");
    m_reader->run<ReadResult>(&page, countRows(), done);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(m_reader->busy(&page));
    EXPECT_EQ(seen, std::vector<qint64>{4});
    EXPECT_EQ(threads, std::vector<bool>{!GetParam()});

    // A page closed before its result arrives gets nothing.
    auto closed = std::make_unique<QObject>();
    bool called = false;
    m_reader->run<ReadResult>(closed.get(), countRows(), [&](ReadResult) { called = true; });
    closed.reset();
    ASSERT_TRUE(settle());
    EXPECT_FALSE(called);
}

TEST_P(StoreReaderTest, ReportsFailuresAndNeverWrites)
{
    QObject page;
    QString failure;
    bool done = false;
    m_reader->run<int>(
        &page, [](const StoreRows &rows) { return rows.database().scalar("SELECT v FROM missing").get<int>(); },
        [&](int) { done = true; },
        [&](const QString &message) { failure = message; });
    ASSERT_TRUE(settle());
    EXPECT_FALSE(done);
    EXPECT_TRUE(failure.contains(QStringLiteral("missing"))) << failure.toStdString();

    if (GetParam())
        return; // a store in memory has only its own connection
    failure.clear();
    m_reader->run<int>(
        &page, [](const StoreRows &rows) { return rows.database().execute("INSERT INTO t VALUES (9)"); },
        [&](int) { done = true; },
        [&](const QString &message) { failure = message; });
    ASSERT_TRUE(settle());
    EXPECT_FALSE(done);
    EXPECT_FALSE(failure.isEmpty());
    EXPECT_EQ(m_db->scalar("SELECT count(*) FROM t").get<int>(), 3);
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreReaderTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "InMemory" : "File"; });
