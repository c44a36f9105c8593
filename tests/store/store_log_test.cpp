// The store's file and log, written through SQLite's own file layer: durable commits, a
// log kept short while commits go on, every commit in the files when it returns, a full
// disk failing only the commit that met it, and the money rounding every connection
// offers in SQL.
#include "services/database.h"
#include "services/store_access.h"
#include "test_support.h"
#include "utils/money.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <limits>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(StoreLog, CommitsReachTheDiskBeforeTheyReturn)
{
    QTemporaryDir dir;
    auto db = Database::open(dir.filePath(QStringLiteral("store.db")));
    EXPECT_EQ(db->scalar("PRAGMA journal_mode").get<std::string>(), "wal");
    EXPECT_EQ(db->scalar("PRAGMA synchronous").get<qint64>(), 2); // FULL
}

// The program's file layer, its files offering no shared memory (as on a file system
// without it): a store there cannot keep a write-ahead log. Found by the layer's name
// while it lives (registered ahead of the layer itself).
class FilesWithoutSharedMemory
{
public:
    FilesWithoutSharedMemory()
    {
        s_unix = sqlite3_vfs_find(StoreAccess::kFileLayer);
        m_vfs = *s_unix;
        m_vfs.xOpen = &open;
        sqlite3_vfs_register(&m_vfs, 0);
        EXPECT_EQ(sqlite3_vfs_find(StoreAccess::kFileLayer), &m_vfs);
    }
    ~FilesWithoutSharedMemory() { sqlite3_vfs_unregister(&m_vfs); }

private:
    static int open(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *outFlags)
    {
        const int rc = s_unix->xOpen(s_unix, name, file, flags, outFlags);
        if (rc == SQLITE_OK && file->pMethods) {
            static sqlite3_io_methods methods;
            methods = *file->pMethods;
            methods.iVersion = 1; // no xShmMap and the rest
            file->pMethods = &methods;
        }
        return rc;
    }

    sqlite3_vfs m_vfs{};
    static inline sqlite3_vfs *s_unix = nullptr;
};

TEST(StoreLog, AStoreThatCannotKeepALogSaysSo)
{
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    EXPECT_EQ(diagnosticsOf([&] { db = Database::open(dir.filePath(QStringLiteral("logged.db"))); }), "");
    {
        FilesWithoutSharedMemory files;
        const std::string said = diagnosticsOf([&] { db = Database::open(dir.filePath(QStringLiteral("store.db"))); });
        EXPECT_EQ(db->scalar("PRAGMA journal_mode"), "delete");
        EXPECT_NE(said.find("keeps no write-ahead log"), std::string::npos) << said;
        db.reset();
    }
}

// The store and its log go through SQLite's own file layer and nothing of the program's,
// for the writing connection and the reading one alike.
TEST(StoreLog, EveryConnectionWritesThroughSqlitesOwnFileLayer)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("store.db"));
    auto db = Database::open(path);
    db->exec("CREATE TABLE lines (id INTEGER PRIMARY KEY)");
    db->execute("INSERT INTO lines DEFAULT VALUES");
    auto reader = Database::openReadOnly(path);
    EXPECT_EQ(reader->scalar("SELECT count(*) FROM lines").get<qint64>(), 1);
    // "unix-excl": SQLite's "unix" layer keeping the log's index in this process's memory.
    EXPECT_STREQ(StoreAccess::kFileLayer, "unix-excl");
    for (Database *connection : {db.get(), reader.get()}) {
        char *name = nullptr;
        ASSERT_EQ(sqlite3_file_control(connection->handle(), "main", SQLITE_FCNTL_VFSNAME, &name), SQLITE_OK);
        EXPECT_STREQ(name, StoreAccess::kFileLayer);
        sqlite3_free(name);
    }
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

// What another connection (SQLite's own file layer, not the program's) reads from the
// store's files while the writer still holds them open.
qint64 countSeenFromOutside(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, "unix") != SQLITE_OK) {
        sqlite3_close(db);
        return -1;
    }
    sqlite3_stmt *st = nullptr;
    qint64 out = -2;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        out = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

bool intactSeenFromOutside(const QString &path)
{
    return countSeenFromOutside(path, "SELECT count(*) FROM pragma_integrity_check WHERE integrity_check = 'ok'") == 1;
}

// A commit is readable from the files as soon as it returns, whether it syncs (as the
// program's commits do) or not, with rows of a few bytes, of many pages together and of
// one row larger than one write call of the file layer (128 KiB).
TEST(StoreLog, EveryCommitIsInTheFilesWhenItReturns)
{
    struct Case
    {
        const char *synchronous;
        int rows;
        int rowBytes;
    };
    const std::vector<Case> cases = {
        {"FULL", 1, 10}, {"FULL", 400, 3000}, {"FULL", 1, 600000}, {"NORMAL", 1, 10}, {"NORMAL", 400, 3000},
        {"NORMAL", 1, 600000}, {"OFF", 400, 3000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.synchronous) + " " + std::to_string(c.rows) + " x " + std::to_string(c.rowBytes));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("store.db"));
        auto db = Database::open(path);
        db->exec(std::string("PRAGMA synchronous=") + c.synchronous);
        db->exec("CREATE TABLE lines (id INTEGER PRIMARY KEY, body BLOB)");
        qint64 bytes = 0;
        for (int commit = 1; commit <= 3; ++commit) {
            db->transaction([&] {
                for (int i = 0; i < c.rows; ++i)
                    db->execute("INSERT INTO lines (body) VALUES (randomblob(?))", Json::array({c.rowBytes}));
            });
            bytes += qint64(c.rows) * c.rowBytes;
            EXPECT_EQ(countSeenFromOutside(path, "SELECT count(*) FROM lines"), qint64(commit) * c.rows);
            EXPECT_EQ(countSeenFromOutside(path, "SELECT sum(length(body)) FROM lines"), bytes);
        }
        EXPECT_TRUE(intactSeenFromOutside(path));
    }
}

// A transaction larger than the page cache writes pages to the log before it ends and
// reads them back; one that is rolled back leaves nothing, and the next commit is whole.
TEST(StoreLog, ATransactionLargerThanTheCacheReadsBackWhatItWrote)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("store.db"));
    auto db = Database::open(path);
    db->exec("PRAGMA cache_size=20");
    db->exec("CREATE TABLE lines (id INTEGER PRIMARY KEY, note TEXT)");
    db->exec("CREATE INDEX lines_note ON lines(note)");
    const auto fill = [&](int from, int to) {
        for (int i = from; i < to; ++i)
            db->execute("INSERT INTO lines (id, note) VALUES (?, printf('%0500d', ?))", Json::array({i, i * 7919 % to}));
    };
    db->transaction([&] { fill(0, 3000); });
    EXPECT_THROW(db->transaction([&] {
        fill(3000, 6000);
        EXPECT_EQ(db->scalar("SELECT count(*) FROM lines WHERE note >= ''").get<qint64>(), 6000);
        throw std::runtime_error("given up");
    }),
                 std::runtime_error);
    db->transaction([&] { fill(6000, 6500); });
    EXPECT_EQ(db->scalar("SELECT count(*) FROM lines WHERE note >= ''").get<qint64>(), 3500);
    EXPECT_EQ(db->scalar("PRAGMA integrity_check").get<std::string>(), "ok");
    EXPECT_EQ(countSeenFromOutside(path, "SELECT count(*) FROM lines WHERE id BETWEEN 3000 AND 5999"), 0);
    EXPECT_EQ(countSeenFromOutside(path, "SELECT count(*) FROM lines WHERE note >= ''"), 3500);
}

// Pages a transaction wrote to the log before it was rolled back are left behind when
// it ends: another connection's commit written at the same place after it stays whole
// when the first connection writes, reads or closes again. (The rows are read from the
// store's file, copied there from the log first, and the rollback has no page to read
// again: the log is not read between the last pages written and the rollback.)
TEST(StoreLog, ARolledBackTransactionNeverWritesOverAnotherConnectionsCommit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("store.db"));
    auto first = Database::open(path);
    first->exec("CREATE TABLE lines (id INTEGER PRIMARY KEY, note TEXT)");
    first->transaction([&] {
        for (int i = 0; i < 200; ++i)
            first->execute("INSERT INTO lines (note) VALUES (printf('%0900d', ?))", Json::array({i}));
    });
    auto second = Database::open(path);
    first->exec("PRAGMA cache_size=10");
    for (const char *then : {"write", "read", "close"}) {
        SCOPED_TRACE(then);
        first->exec("PRAGMA wal_checkpoint(TRUNCATE)");
        // Rows rewritten in place: the store does not grow, its first page stays as it was.
        EXPECT_THROW(first->transaction([&] {
            first->execute("UPDATE lines SET note = printf('%0900d', id + 1) WHERE note <> 'kept'");
            throw std::runtime_error("given up");
        }),
                     std::runtime_error);
        // Pages all over the table: as many frames in the log as the rolled-back transaction's.
        second->execute("UPDATE lines SET note = 'kept' WHERE id % 5 = 1");
        if (std::string(then) == "write")
            first->execute("UPDATE lines SET note = 'kept' WHERE id = 2");
        else if (std::string(then) == "read")
            EXPECT_EQ(first->scalar("SELECT count(*) FROM lines WHERE note = 'kept'").get<qint64>(), 41);
        else
            first.reset();
    }
    EXPECT_TRUE(intactSeenFromOutside(path));
    EXPECT_EQ(countSeenFromOutside(path, "SELECT count(*) FROM lines WHERE note = 'kept'"), 41);
    EXPECT_EQ(countSeenFromOutside(path, "SELECT count(*) FROM lines WHERE length(note) = 900"), 159);
}

// A full disk while a commit's pages go to the log: the commit fails and stores nothing,
// and once there is room again the next commit is stored whole, by the same connection.
sqlite3_syscall_ptr g_pwrite = nullptr;
bool g_diskFull = false;

ssize_t pwriteOnAFullDisk(int fd, const void *data, size_t size, off_t offset)
{
    if (g_diskFull) {
        errno = ENOSPC;
        return -1;
    }
    return reinterpret_cast<ssize_t (*)(int, const void *, size_t, off_t)>(g_pwrite)(fd, data, size, offset);
}

TEST(StoreLog, ACommitThatFindsTheDiskFullFailsAndTheNextOneIsStored)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("store.db"));
    auto db = Database::open(path);
    db->exec("CREATE TABLE sales (id INTEGER PRIMARY KEY, note TEXT)");
    db->execute("INSERT INTO sales (note) VALUES ('first')");
    sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
    const char *call = vfs->xGetSystemCall(vfs, "pwrite64") ? "pwrite64" : "pwrite";
    g_pwrite = vfs->xGetSystemCall(vfs, call);
    ASSERT_TRUE(g_pwrite);
    ASSERT_EQ(vfs->xSetSystemCall(vfs, call, reinterpret_cast<sqlite3_syscall_ptr>(pwriteOnAFullDisk)), SQLITE_OK);
    for (const int rows : {1, 300}) {
        g_diskFull = true;
        EXPECT_THROW(db->transaction([&] {
            for (int i = 0; i < rows; ++i)
                db->execute("INSERT INTO sales (note) VALUES (printf('%0500d', ?))", Json::array({i}));
        }),
                     DatabaseError);
        g_diskFull = false;
        db->transaction([&] { db->execute("INSERT INTO sales (note) VALUES ('after')"); });
    }
    vfs->xSetSystemCall(vfs, call, g_pwrite);
    EXPECT_EQ(db->scalar("SELECT group_concat(note, ' ') FROM sales").get<std::string>(), "first after after");
    EXPECT_EQ(db->scalar("PRAGMA integrity_check").get<std::string>(), "ok");
    EXPECT_EQ(countSeenFromOutside(path, "SELECT count(*) FROM sales"), 3);
}

// A till that dies right after its commits returned (no close, no destructor) keeps
// every one of them; the transaction it was in the middle of leaves nothing.
TEST(StoreLog, ATillThatDiesKeepsEveryCommitThatReturned)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("store.db"));
    {
        auto db = Database::open(path);
        db->exec("CREATE TABLE sales (id INTEGER PRIMARY KEY, note TEXT)");
    }
    constexpr int kCommits = 50;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto db = Database::open(path);
        for (int i = 0; i < kCommits; ++i)
            db->transaction([&] {
                for (int k = 0; k < 20; ++k)
                    db->execute("INSERT INTO sales (note) VALUES (printf('%0300d', ?))", Json::array({i}));
            });
        db->exec("BEGIN");
        for (int k = 0; k < 2000; ++k)
            db->execute("INSERT INTO sales (note) VALUES ('never committed')");
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    auto db = Database::open(path);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM sales").get<qint64>(), kCommits * 20);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM sales WHERE note = 'never committed'").get<qint64>(), 0);
    EXPECT_EQ(db->scalar("PRAGMA integrity_check").get<std::string>(), "ok");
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
