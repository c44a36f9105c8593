// A transaction in which a statement failed on the disk (or the memory, or found the
// file damaged) stores nothing, even when the code writing it caught that statement's
// failure and went on, as the catalog import does with a row it cannot write, and a
// statement held across the failure (a bulk writer's) writes nothing more: the commit is
// refused, the store stays sound and the next transaction is stored.
#include "services/database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <sqlite3.h>

namespace {

// Write calls of SQLite's own file layer ("unix"), failed with a full disk while armed.
class FullDisk
{
public:
    FullDisk()
    {
        m_vfs = sqlite3_vfs_find("unix");
        m_call = m_vfs->xGetSystemCall(m_vfs, "pwrite64") ? "pwrite64" : "pwrite";
        s_real = m_vfs->xGetSystemCall(m_vfs, m_call);
        m_vfs->xSetSystemCall(m_vfs, m_call, reinterpret_cast<sqlite3_syscall_ptr>(&failingWrite));
    }
    ~FullDisk()
    {
        m_vfs->xSetSystemCall(m_vfs, m_call, s_real);
        s_failures = 0;
    }
    // The next `count` write calls fail.
    void arm(int count) { s_failures = count; }
    bool spent() const { return s_failures == 0; }

private:
    static ssize_t failingWrite(int fd, const void *data, size_t size, off_t offset)
    {
        if (s_failures > 0) {
            --s_failures;
            errno = ENOSPC;
            return -1;
        }
        return reinterpret_cast<ssize_t (*)(int, const void *, size_t, off_t)>(s_real)(fd, data, size, offset);
    }

    sqlite3_vfs *m_vfs = nullptr;
    const char *m_call = nullptr;
    static inline sqlite3_syscall_ptr s_real = nullptr;
    static inline int s_failures = 0;
};

const char *const kWriteRow = "INSERT INTO lines (id, note) VALUES (?, printf('%0500d', ?))";

// A row of about half a page, numbered; through `held` when given.
void writeRow(Database &db, int i, Statement *held = nullptr)
{
    if (held)
        held->bind(1, qint64(i)).bind(2, qint64(i * 7919 % 10007)).run();
    else
        db.execute(kWriteRow, Json::array({i, i * 7919 % 10007}));
}

struct Case
{
    const char *name;
    // Pages in the connection's cache: 20 makes a long transaction write its pages to the
    // log before it ends; the default keeps them in memory until the commit.
    int cachePages;
    // Rewrites every row in one statement (its own journal, past the 128 KiB it keeps
    // in memory, goes to a file: that write fails, and SQLite takes back that statement
    // only). Otherwise 3,000 new rows, the disk failing while the cache spills.
    bool oneLargeStatement;
    // The failing statement runs inside a savepoint of the transaction.
    bool nested;
    // The rows are written through one statement prepared before the first of them and
    // held to the end, as a bulk writer does.
    bool held = false;
};

TEST(Transaction, AFailureOfTheDiskLosesTheWholeTransactionEvenWhenCaught)
{
    const std::vector<Case> cases = {
        {"cache spills into the log", 20, false, false},
        {"cache spills into the log, in a savepoint", 20, false, true},
        {"a statement's journal spills", 0, true, false},
        {"a statement's journal spills, in a savepoint", 0, true, true},
        {"cache spills into the log, one statement held", 20, false, false, true},
        {"cache spills into the log, one statement held in a savepoint", 20, false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        auto db = Database::open(dir.filePath(QStringLiteral("store.db")));
        if (c.cachePages)
            db->exec("PRAGMA cache_size=" + std::to_string(c.cachePages));
        db->exec("CREATE TABLE lines (id INTEGER PRIMARY KEY, note TEXT NOT NULL)");
        db->exec("CREATE INDEX lines_note ON lines(note)");
        db->transaction([&] {
            for (int i = 0; i < 1000; ++i)
                writeRow(*db, i);
        });
        const std::string before = db->scalar("SELECT sum(length(note)) || ':' || count(*) FROM lines").get<std::string>();

        FullDisk disk;
        int caught = 0;
        std::vector<int> codes; // of the failures the body caught, in order
        const auto work = [&] {
            std::optional<Statement> held;
            if (c.held)
                held.emplace(db->prepare(kWriteRow));
            writeRow(*db, 5000, held ? &*held : nullptr);
            if (c.oneLargeStatement) {
                disk.arm(1);
                try {
                    db->execute("UPDATE lines SET note = note || 'x' WHERE id < 1000");
                } catch (const DatabaseError &e) {
                    ++caught;
                    codes.push_back(e.code() & 0xff);
                }
            } else {
                for (int i = 1000; i < 4000; ++i) {
                    if (i == 2500)
                        disk.arm(1);
                    try {
                        writeRow(*db, i, held ? &*held : nullptr);
                    } catch (const DatabaseError &e) {
                        ++caught; // the row is reported and the rest go on
                        codes.push_back(e.code() & 0xff);
                    }
                }
            }
            writeRow(*db, 5001, held ? &*held : nullptr);
        };
        try {
            db->transaction([&] {
                if (c.nested) {
                    writeRow(*db, 6000);
                    try {
                        db->transaction(work);
                    } catch (const DatabaseError &) {
                        ++caught; // the part given up, the rest would go on
                    }
                    writeRow(*db, 6001);
                } else {
                    work();
                }
            });
            ADD_FAILURE() << "the transaction was committed";
        } catch (const DatabaseError &e) {
            EXPECT_EQ(e.code() & 0xff, SQLITE_FULL) << e.what();
        }
        EXPECT_TRUE(disk.spent()) << "no write failed";
        EXPECT_GE(caught, 1);
        // Every failure the body met names the full disk, the first as well.
        ASSERT_FALSE(codes.empty());
        EXPECT_EQ(codes, std::vector<int>(codes.size(), SQLITE_FULL));
        EXPECT_FALSE(db->inTransaction());

        EXPECT_EQ(db->scalar("SELECT sum(length(note)) || ':' || count(*) FROM lines").get<std::string>(), before);
        EXPECT_EQ(db->scalar("PRAGMA integrity_check").get<std::string>(), "ok");
        db->transaction([&] { writeRow(*db, 7000); });
        EXPECT_EQ(db->scalar("SELECT count(*) FROM lines").get<qint64>(), 1001);
        // What the files hold, read afresh.
        db.reset();
        auto reopened = Database::open(dir.filePath(QStringLiteral("store.db")));
        EXPECT_EQ(reopened->scalar("PRAGMA integrity_check").get<std::string>(), "ok");
        EXPECT_EQ(reopened->scalar("SELECT count(*) FROM lines").get<qint64>(), 1001);
    }
}

// Failures that leave the data as it was (a refused row, a statement given up by the
// code) keep the transaction: only the failed statement is taken back.
TEST(Transaction, ARefusedRowKeepsTheTransaction)
{
    auto db = Database::open(QStringLiteral(":memory:"));
    db->exec("CREATE TABLE lines (id INTEGER PRIMARY KEY, note TEXT NOT NULL UNIQUE)");
    db->transaction([&] {
        db->execute("INSERT INTO lines (note) VALUES ('a')");
        EXPECT_THROW(db->execute("INSERT INTO lines (note) VALUES ('a')"), DatabaseError);
        EXPECT_THROW(db->execute("INSERT INTO lines (note) VALUES (NULL)"), DatabaseError);
        EXPECT_THROW(db->transaction([&] {
            db->execute("INSERT INTO lines (note) VALUES ('b')");
            throw std::runtime_error("given up");
        }),
                     std::runtime_error);
        db->execute("INSERT INTO lines (note) VALUES ('c')");
        // A held statement whose row was refused takes its next row.
        auto held = db->prepare("INSERT INTO lines (note) VALUES (?)");
        held.bind(1, std::string_view("d")).run();
        EXPECT_THROW(held.bind(1, std::string_view("d")).run(), DatabaseError);
        held.bind(1, std::string_view("e")).run();
    });
    EXPECT_EQ(db->scalar("SELECT group_concat(note, '') FROM lines").get<std::string>(), "acde");
}

} // namespace
