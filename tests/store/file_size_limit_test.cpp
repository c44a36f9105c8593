// A till whose store meets the size the system lets a file grow to (as on a nearly full
// disk) before its log was ever copied back into the file: the document whose commit met
// the limit fails and leaves nothing, and every later one is stored, without a restart.
#include "till_fixture.h"

#include "services/helpers/sales_helper.h"

#include <QFileInfo>
#include <gtest/gtest.h>

#include <csignal>
#include <sqlite3.h>
#include <sys/resource.h>

namespace {

// The process's file size limit for the life of the object, with SIGXFSZ ignored: a write
// past the limit then fails (EFBIG) instead of ending the process.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_was);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_was;
        limit.rlim_cur = rlim_t(bytes);
        m_set = m_was.rlim_max == RLIM_INFINITY || limit.rlim_cur <= m_was.rlim_max;
        m_set = m_set && setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_was);
        std::signal(SIGXFSZ, m_handler);
    }
    bool set() const { return m_set; }

private:
    rlimit m_was{};
    void (*m_handler)(int) = nullptr;
    bool m_set = false;
};

qint64 salesStored(Till &till)
{
    return till.db().scalar("SELECT count(*) FROM sales").get<qint64>();
}

TEST(FileSizeLimit, ATillWhoseLogMeetsTheLimitBeforeItsFirstCopyGoesOnSelling)
{
    Till till;
    SalesHelper &sales = till.svc().salesHelper();
    // The log starts empty, and the limit lets it grow to about 500 pages: short of the
    // 1,000 at which a commit has it copied back.
    till.db().exec("PRAGMA wal_checkpoint(TRUNCATE)");
    const qint64 limit = QFileInfo(till.path()).size() + (2 << 20);
    ASSERT_LT(limit, 900 * 4096) << "the store is too large for a log short of its first copy";
    std::string failure;
    int code = 0;
    qint64 before = 0;
    {
        FileSizeLimit limited(limit);
        ASSERT_TRUE(limited.set());
        while (failure.empty() && before < 2000) {
            try {
                ASSERT_TRUE(sales.createSale(till.sale(QStringLiteral("Cash"))));
                ++before;
            } catch (const DatabaseError &e) {
                failure = e.what();
                code = e.code();
            }
        }
        ASSERT_FALSE(failure.empty()) << "the log never met the limit";
        EXPECT_TRUE(code == SQLITE_IOERR_WRITE || (code & 0xff) == SQLITE_FULL) << failure;
        EXPECT_EQ(salesStored(till), before);

        // Every later document is stored, over twice as many as the log took before.
        for (qint64 i = 0; i < 2 * before + 20; ++i) {
            std::optional<Sell> stored;
            ASSERT_NO_THROW(stored = sales.createSale(till.sale(QStringLiteral("Cash"))))
                << "sale " << i << " after the failure";
            ASSERT_TRUE(stored) << "sale " << i << " after the failure";
        }
        EXPECT_EQ(salesStored(till), 3 * before + 20);
        EXPECT_LE(QFileInfo(till.path() + QStringLiteral("-wal")).size(), limit);
    }
    EXPECT_EQ(till.db().scalar("PRAGMA integrity_check").get<std::string>(), "ok");
    expectStoreCheckPasses(till.path());
}

} // namespace
