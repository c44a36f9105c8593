// What a recovery leaves in the system's temporary folder: nothing, however it ends.
#include "sync_server_fixture.h"

#include "services/database_service.h"
#include "services/sync/recovery_folder.h"
#include "services/sync/sync_service.h"
#include "services/sync/table_download.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryFile>

#include <csignal>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// A temporary folder of the test's own, taken as the system's (TMPDIR) while it lives.
class PrivateTemp
{
public:
    PrivateTemp() : m_before(qgetenv("TMPDIR")) { qputenv("TMPDIR", m_dir.path().toLocal8Bit()); }
    ~PrivateTemp()
    {
        if (m_before.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_before);
    }
    QString path() const { return m_dir.path(); }
    QStringList entries() const
    {
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    }

private:
    QTemporaryDir m_dir; // made in the system's folder, before it is replaced
    QByteArray m_before;
};

QString recoveryFolderPrefix()
{
    return QLatin1String(RecoveryFolder::kPrefix) + QString::number(QCoreApplication::applicationPid()) + u'-';
}

} // namespace

using RecoveryFilesTest = SyncServerTest;

// Whether the tables all come down, one is refused, or the screen that asked goes away
// in the middle: the downloads and the vouchers' scratch file sit in one folder named
// after this program while the recovery runs, and nothing is left once it ends.
TEST_F(RecoveryFilesTest, NothingIsLeftInTheTemporaryFolderHoweverARecoveryEnds)
{
    struct Case
    {
        const char *name;
        bool refusedSale;   // the sales reply holds a record its reader refuses
        int contextGoesAt;  // the asking object is deleted after this many tables (-1: never)
        size_t tablesDone;  // results handed back (when the screen goes: those before it went)
    };
    const std::vector<Case> cases{
        {"every table stored", false, -1, 11},
        {"the sales refused", true, -1, 8},
        {"the screen gone after the users", false, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Json tables = sampleTables();
        if (c.refusedSale)
            tables["sales"][0].erase("total");
        m_server.post(QStringLiteral("/__control/reset"));
        m_server.post(QStringLiteral("/__control/seed"), tables);
        TempSupportDir dir;
        PrivateTemp temp;
        auto svc = DatabaseService::open(nullptr, dir.file("sarvo.db"), [this](Database &db, SyncParts parts) {
            auto sync = std::make_unique<SyncService>(db, std::move(parts), m_server.url());
            sync->setPushInterval(3600000);
            return sync;
        });
        auto context = std::make_unique<QObject>();
        std::vector<TableDownloadResult> results;
        QStringList seenWhileRunning;
        bool ended = false;
        svc->syncService().recoverTables(TableDownload::tableNames(), context.get(), [&](const TableDownloadResult &r) {
            results.push_back(r);
            if (results.size() == 1)
                seenWhileRunning = temp.entries();
            ended = !r.ok || results.size() == size_t(TableDownload::tableNames().size());
            return true;
        });
        size_t beforeTheScreenWent = 0;
        if (c.contextGoesAt >= 0) {
            // Two tables can come down in one turn of the event loop: what counts is that
            // nothing more is handed back once the screen is gone.
            ASSERT_TRUE(waitUntil([&] { return results.size() >= size_t(c.contextGoesAt); }, 30000));
            beforeTheScreenWent = results.size();
            context.reset();
            ended = true;
        }
        ASSERT_TRUE(waitUntil([&] { return ended; }, 30000));
        ASSERT_EQ(seenWhileRunning.size(), 1) << seenWhileRunning.join(u' ').toStdString();
        EXPECT_TRUE(seenWhileRunning[0].startsWith(recoveryFolderPrefix())) << seenWhileRunning[0].toStdString();
        EXPECT_TRUE(waitUntil([&] { return temp.entries().isEmpty(); }, 30000)) << temp.entries().join(u' ').toStdString();
        if (c.contextGoesAt >= 0) {
            EXPECT_GE(beforeTheScreenWent, c.tablesDone);
            EXPECT_EQ(results.size(), beforeTheScreenWent);
        } else {
            EXPECT_EQ(results.size(), c.tablesDone);
        }
        svc.reset();
        EXPECT_TRUE(temp.entries().isEmpty()) << temp.entries().join(u' ').toStdString();
    }
}

// A program killed with a recovery folder leaves it behind; the next start (or
// recovery) of any installation removes it. A folder of a program still running is
// left alone, whoever it is.
TEST(RecoveryFolders, ALeftoverOfAKilledProgramIsRemovedAndALiveOneKept)
{
    PrivateTemp temp;
    EXPECT_EXIT(
        {
            const auto folder = RecoveryFolder::create();
            if (folder) {
                QFile download(folder->fileTemplate(QStringLiteral("sales-abc.json")));
                download.open(QIODevice::WriteOnly);
                download.write("[{\"_id\":\"s1\"");
                download.close();
            }
            std::raise(SIGKILL);
        },
        testing::KilledBySignal(SIGKILL), "");
    const QStringList left = temp.entries();
    ASSERT_EQ(left.size(), 1);
    ASSERT_TRUE(left[0].startsWith(QLatin1String(RecoveryFolder::kPrefix)));
    ASSERT_FALSE(left[0].startsWith(recoveryFolderPrefix()));
    EXPECT_EQ(QDir(temp.path() + u'/' + left[0]).entryList(QDir::Files).size(), 2); // the download and the lock

    // A running program's folder (not yet locked), and this program's own.
    QProcess sleeper;
    sleeper.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(sleeper.waitForStarted());
    const QString live = QLatin1String(RecoveryFolder::kPrefix) + QString::number(sleeper.processId()) + QStringLiteral("-live");
    ASSERT_TRUE(QDir(temp.path()).mkdir(live));
    const auto own = RecoveryFolder::create();
    ASSERT_TRUE(own);

    EXPECT_EQ(RecoveryFolder::sweepLeftovers(), 1);
    QStringList after = temp.entries();
    after.sort();
    QStringList expected{live, QFileInfo(own->path()).fileName()};
    expected.sort();
    EXPECT_EQ(after, expected);

    // Once the running program is gone, its folder goes too.
    sleeper.kill();
    ASSERT_TRUE(sleeper.waitForFinished());
    EXPECT_EQ(RecoveryFolder::sweepLeftovers(), 1);
    EXPECT_EQ(temp.entries(), QStringList{QFileInfo(own->path()).fileName()});
}

namespace {

// Sets the file's (or folder's) last change `seconds` back.
void makeOlder(const QString &path, qint64 seconds)
{
    const struct timespec then{::time(nullptr) - seconds, 0};
    const struct timespec times[2] = {then, then};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0) << path.toStdString();
}

void writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(text);
}

} // namespace

// What recoveries left that no process here holds goes once it is a day old: a folder
// locked by a program of another host (this one cannot tell whether it runs), a folder
// whose lock was lost, and the files earlier versions made straight in the temporary
// folder (their downloads under Qt's default name, the vouchers' scratch files). A day
// is far longer than any recovery: younger ones stay, as does a folder a running
// program holds, however old, and any file not of the program's names.
TEST(RecoveryFolders, LeftoversNoProcessHereHoldsGoOnceADayOld)
{
    PrivateTemp temp;
    const qint64 twoDays = 2 * 24 * 60 * 60;
    QProcess sleeper;
    sleeper.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(sleeper.waitForStarted());
    const QString prefix = QLatin1String(RecoveryFolder::kPrefix);

    // Folders: another host's, locked, two days and an hour old; one whose lock is gone,
    // named after a running process; one this process holds, its lock two days old.
    auto folder = [&](const QString &name, const QByteArray &lock, qint64 age) {
        const QString path = temp.path() + u'/' + name;
        EXPECT_TRUE(QDir().mkdir(path));
        writeFile(path + QStringLiteral("/bonds-QwErTy.json"), QByteArray(4096, '['));
        if (!lock.isEmpty())
            writeFile(path + QStringLiteral("/owner.lock"), lock);
        for (const QString &entry : QDir(path).entryList(QDir::Files))
            makeOlder(path + u'/' + entry, age);
        makeOlder(path, age);
        return path;
    };
    const QByteArray otherHost = "4242\nsarvo-kassor\nother-host.example\n0123456789abcdef0123456789abcdef\nboot-id\n";
    folder(prefix + QStringLiteral("4242-OtHeRo"), otherHost, twoDays);
    const QString young = prefix + QStringLiteral("4243-OtHeRy");
    folder(young, otherHost, 60 * 60);
    folder(prefix + QString::number(sleeper.processId()) + QStringLiteral("-NoLock"), {}, twoDays);
    const QString held = prefix + QString::number(sleeper.processId()) + QStringLiteral("-HeLdHe");
    folder(held, {}, 0);
    QLockFile holder(temp.path() + u'/' + held + QStringLiteral("/owner.lock"));
    ASSERT_TRUE(holder.tryLock(0));
    makeOlder(holder.fileName(), twoDays);

    // Files of earlier versions, two days old but for one; the downloads' name is Qt's
    // default one after the program's name.
    const QString savedName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("Sarvo Kassor"));
    QTemporaryFile download;
    download.setAutoRemove(false);
    ASSERT_TRUE(download.open());
    download.close();
    QCoreApplication::setApplicationName(savedName);
    ASSERT_EQ(QFileInfo(download.fileName()).path(), temp.path());
    const QString fresh = QStringLiteral("sarvo-aside-FrEsHh.db");
    const QString foreign = QStringLiteral("sarvo-notes.db");
    for (const QString &name : {QStringLiteral("sarvo-index-AsDfGh.db"), QStringLiteral("sarvo-aside-QwErTy.db"),
                                QStringLiteral("sarvo-aside-QwErTy.db-wal"), QStringLiteral("bonds-aside-ZxCvBn.db-journal"),
                                fresh, foreign}) {
        writeFile(temp.path() + u'/' + name, "SQLite format 3");
        if (name != fresh)
            makeOlder(temp.path() + u'/' + name, twoDays);
    }
    makeOlder(download.fileName(), twoDays);

    EXPECT_EQ(RecoveryFolder::sweepLeftovers(), 7);
    QStringList left = temp.entries();
    left.sort();
    QStringList kept{young, held, fresh, foreign};
    kept.sort();
    EXPECT_EQ(left.join(u' ').toStdString(), kept.join(u' ').toStdString());
    EXPECT_TRUE(QFile::exists(holder.fileName()));
    sleeper.kill();
    sleeper.waitForFinished();
}

// A reply the temporary folder has no room for is reported as a full disk, in both
// languages, and nothing of it is kept; a reply longer than the download cap on a
// disk with room is still refused for its size.
TEST_F(RecoveryFilesTest, AFullTemporaryFolderIsReportedAsAFullDisk)
{
    Json units = Json::array();
    for (int i = 0; i < 3000; ++i)
        units.push_back({{"_id", "un" + std::to_string(i)}, {"name", "وحدة " + std::to_string(i)}});
    m_server.post(QStringLiteral("/__control/seed"), Json{{"units", units}});
    struct Case
    {
        const char *name;
        qint64 freeBytes; // in the temporary folder
        qint64 capBytes;  // of a reply
        const char *error;
        bool diskFull;
    };
    const std::vector<Case> cases{
        {"no room in the temporary folder", 64 * 1024, qint64(1) << 30, "the disk is full: the temporary folder", true},
        {"a reply past the cap", qint64(1) << 30, 64 * 1024, "the reply is larger than 65536 bytes", false},
        {"room for it", -1, qint64(1) << 30, nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempSupportDir dir;
        PrivateTemp temp;
        auto svc = DatabaseService::open(nullptr, dir.file("sarvo.db"), [this](Database &db, SyncParts parts) {
            return std::make_unique<SyncService>(db, std::move(parts), m_server.url());
        });
        SyncLimits limits;
        limits.tempFolderFreeBytes = c.freeBytes;
        limits.maxTableReplyBytes = c.capBytes;
        svc->syncService().setLimits(limits);
        std::optional<TableDownloadResult> result;
        svc->syncService().recoverDataFromServer(QStringLiteral("units"), nullptr,
                                                 [&](const TableDownloadResult &r) { result = r; });
        ASSERT_TRUE(waitUntil([&] { return result.has_value(); }, 30000));
        const qint64 stored = svc->database().scalar("SELECT COUNT(*) FROM units").get<qint64>();
        if (!c.error) {
            EXPECT_TRUE(result->ok) << result->error.toStdString();
            EXPECT_EQ(stored, 3000);
        } else {
            EXPECT_FALSE(result->ok);
            EXPECT_TRUE(result->error.startsWith(QLatin1String(c.error))) << result->error.toStdString();
            EXPECT_EQ(stored, 0);
        }
        EXPECT_EQ(result->reason.given(), c.diskFull);
        if (c.diskFull) {
            EXPECT_STREQ(result->reason.english, "The disk is full: free some space on it, then retry.");
            EXPECT_STREQ(result->reason.arabic, "القرص ممتلئ: أفرغ بعض المساحة عليه، ثم أعد المحاولة.");
        }
        EXPECT_TRUE(waitUntil([&] { return temp.entries().isEmpty(); })) << temp.entries().join(u' ').toStdString();
    }
}
