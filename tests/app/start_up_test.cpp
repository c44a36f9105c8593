#include "app/start_up.h"
#include "l10n/language.h"
#include "l10n/s.h"
#include "services/database.h"
#include "services/database_service.h"
#include "services/enhanced_sales_extension.h"
#include "services/notification_service.h"
#include "services/store_access.h"
#include "services/store_opening.h"
#include "screenshots.h"
#include "test_support.h"
#include "utils/console.h"
#include "utils/local_shared.h"
#include "utils/log_categories.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <grp.h>
#include <unistd.h>
#include <optional>
#include <stdexcept>
#include <sqlite3.h>

namespace {

TEST(StartUp, FirstRouteFromTheCommandLine)
{
    struct Case { QStringList args; const char *route; const char *pending; };
    const std::vector<Case> cases = {
        {{}, "/", ""},
        {{QStringLiteral("D:\\exports\\catalog.QPOS")}, "/", ""},
        {{QStringLiteral("notes.txt"), QStringLiteral("catalog.qpos")}, "/", ""},
        {{QStringLiteral(".qpos")}, "/import", ".qpos"},
        {{QStringLiteral("/home/shop/catalog.qpos")}, "/import", "/home/shop/catalog.qpos"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(StartUp::initialRoute(c.args), QString::fromLatin1(c.route)) << c.args.join(' ').toStdString();
        EXPECT_EQ(StartUp::pendingImportFile(c.args), QString::fromLatin1(c.pending));
    }
}

// The error log's content, or kNoLog where no entry has made it.
const QByteArray kNoLog = "(no log)";
QByteArray logText(const QString &path)
{
    QFile f(path);
    if (!f.exists())
        return kNoLog;
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

// The error log holds one entry a line: Qt's warnings and errors and the exceptions an
// event handler let through, each as its text on a line of its own, a text of several
// lines kept on one; a log an older version left without a final line break gets one
// before the next entry.
TEST(StartUp, ErrorLogKeepsOneEntryALine)
{
    struct Case
    {
        const char *name;
        QByteArray before; // the log's content when the program starts
        std::function<void()> report;
        QByteArray after;
    };
    const std::vector<Case> cases = {
        {"warnings and exceptions", {},
         [] {
             qWarning("first problem");
             qCritical("second problem");
             StartUp::appendToErrorLog(QStringLiteral("third problem"));
         },
         "first problem\nsecond problem\nthird problem\n"},
        {"a text of several lines", {},
         [] {
             qWarning("statement failed\r\nno such table: sales");
             // A line separator inside a text, and a line break at its end.
             StartUp::appendToErrorLog(QString::fromUtf8("السطر\u2028الثاني\n"));
         },
         QByteArray("statement failed\\r\\nno such table: sales\n") + "السطر الثاني\n"},
        {"an older log", "old problem\nnull",
         [] { qWarning("new problem"); },
         "old problem\nnull\nnew problem\n"},
        {"an older log ending its line", "old problem\n",
         [] { qWarning("new problem"); },
         "old problem\nnew problem\n"},
        {"debug and information are left out", {},
         [] {
             qDebug("chatter");
             qInfo("made in 120 ms");
         },
         kNoLog},
    };
    for (const Case &c : cases) {
        TempSupportDir dir;
        const QString log = dir.file("app_log.txt");
        if (!c.before.isNull()) {
            QFile older(log);
            ASSERT_TRUE(older.open(QIODevice::WriteOnly));
            older.write(c.before);
        }
        StartUp::installErrorLog(log);
        c.report();
        StartUp::installErrorLog(QString());
        qInstallMessageHandler(nullptr);
        EXPECT_EQ(logText(log), c.after) << c.name;
    }
}

// The program's console lines go to the standard output and never to the error log; its
// diagnostics go by their kind: warnings to the log only, information to the standard
// error only, debug messages nowhere unless a logging rule turns them on.
TEST(StartUp, ConsoleLinesAndDiagnosticsLandApart)
{
    struct Case
    {
        const char *name;
        std::function<void()> say;
        std::string out;     // the standard output
        const char *err;     // a text the standard error holds, or none
        QByteArray log;      // the error log
    };
    const std::vector<Case> cases = {
        {"a console line",
         [] { Console::line(QStringLiteral("Validation Error - units[new]: Unit name already exists")); },
         "Validation Error - units[new]: Unit name already exists\n", nullptr, kNoLog},
        {"a console line with an error",
         [] { Console::line("Error finding users: ", std::runtime_error("no such column: x")); },
         "Error finding users: no such column: x\n", nullptr, kNoLog},
        {"a warning", [] { qCWarning(lcStore) << "Error reading voucher v1: field \"price\""; }, "", nullptr,
         "Error reading voucher v1: field \"price\"\n"},
        {"information", [] { qCInfo(lcStore, "The search index of items was made in %d ms", 3); }, "",
         "The search index of items was made in 3 ms", kNoLog},
        {"debug", [] { qCDebug(lcSync) << "request GET"; }, "", nullptr, kNoLog},
    };
    for (const Case &c : cases) {
        TempSupportDir dir;
        const QString log = dir.file("app_log.txt");
        StartUp::installErrorLog(log);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        c.say();
        const std::string err = ::testing::internal::GetCapturedStderr();
        const std::string out = ::testing::internal::GetCapturedStdout();
        StartUp::installErrorLog(QString());
        qInstallMessageHandler(nullptr);
        EXPECT_EQ(out, c.out) << c.name;
        if (c.err)
            EXPECT_NE(err.find(c.err), std::string::npos) << c.name << ": " << err;
        else
            EXPECT_EQ(err, "") << c.name;
        EXPECT_EQ(logText(log), c.log) << c.name;
    }
}

class FakeBackend : public NotificationBackend
{
public:
    bool reachable = true;
    QStringList shown;
    bool initialize() override { return reachable; }
    void show(int id, const QString &title, const QString &, const QString &payload) override
    {
        shown << QStringLiteral("%1|%2|%3").arg(id).arg(title, payload);
    }
    void click(const QString &payload) { Q_EMIT tapped(payload); }
};

TEST(Notifications, ClicksAreRoutedByTheirPayload)
{
    auto backend = std::make_unique<FakeBackend>();
    FakeBackend *fake = backend.get();
    NotificationService service(std::move(backend));
    service.initialize();
    int opened = 0;
    service.setNavigator([&] { ++opened; });
    for (const char *payload : {R"({"type":"expiry","item":"x"})", R"({"type":"low_stock"})"})
        fake->click(QString::fromLatin1(payload));
    EXPECT_EQ(opened, 2);
    for (const char *payload : {"", R"({"type":"other"})", "not json", "[1,2]"})
        fake->click(QString::fromLatin1(payload));
    EXPECT_EQ(opened, 2);

    service.showInstantNotification(QStringLiteral("Expiry"), QStringLiteral("body"), 7,
                                    {{QStringLiteral("type"), QStringLiteral("expiry")}});
    EXPECT_EQ(fake->shown, QStringList{QStringLiteral(R"(7|Expiry|{"type":"expiry"})")});
    EXPECT_THROW(service.scheduleStockReminder(QStringLiteral("t"), QStringLiteral("b"), 1, {},
                                               QDateTime::currentDateTime().addSecs(-60)),
                 std::runtime_error);
    service.scheduleStockReminder(QStringLiteral("Later"), QStringLiteral("b"), 8, {}, QDateTime::currentDateTime().addMSecs(50));
    service.scheduleStockReminder(QStringLiteral("Later"), QStringLiteral("b"), 8, {}, QDateTime::currentDateTime().addMSecs(80));
    EXPECT_EQ(service.scheduledCount(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return fake->shown.size() == 2; }, 5000));
    QTest::qWait(100);
    EXPECT_EQ(fake->shown.size(), 2);
}

TEST(Notifications, WithoutAServiceTheProgramWorksOn)
{
    auto backend = std::make_unique<FakeBackend>();
    backend->reachable = false;
    NotificationService service(std::move(backend));
    service.initialize();
    EXPECT_FALSE(service.available());
    EXPECT_THROW(service.showInstantNotification(QStringLiteral("t"), QStringLiteral("b"), 1, {}), std::runtime_error);
}

TEST(StartUp, OneInstancePerDataFolder)
{
    QTemporaryDir dir;
    auto first = StartUp::lockDataFolder(dir.path());
    ASSERT_TRUE(first);
    EXPECT_FALSE(StartUp::lockDataFolder(dir.path()));
    first.reset();
    // Released at the end of the run: the next start takes the folder.
    EXPECT_TRUE(StartUp::lockDataFolder(dir.path()));
}

// Another program holding the store open, as a database browser does: the sqlite3 shell,
// having read it once, waiting on its input. Closed when it goes.
class StoreHolder
{
public:
    explicit StoreHolder(const QString &store)
    {
        const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        if (shell.isEmpty())
            return;
        m_shell.start(shell, {store});
        if (!m_shell.waitForStarted())
            return;
        m_shell.write("SELECT count(*) FROM sqlite_master;\n");
        QByteArray read;
        m_holding = eventually([&] {
            m_shell.waitForReadyRead(100);
            return (read += m_shell.readAllStandardOutput()).contains('\n');
        }, 20000);
    }
    ~StoreHolder() { close(); }
    bool holding() const { return m_holding; }
    void close()
    {
        if (m_shell.state() == QProcess::NotRunning)
            return;
        m_shell.closeWriteChannel();
        if (!m_shell.waitForFinished(10000))
            m_shell.kill();
        m_shell.waitForFinished();
    }

private:
    QProcess m_shell;
    bool m_holding = false;
};

// A box of the start that is up (modal), or null.
QMessageBox *startBoxUp()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    return box && box->objectName() == QLatin1String("startBox") && box->isVisible() ? box : nullptr;
}

// A store another program holds open stops the start for a few seconds (SQLite waits for
// it), then a box says so in the program's words, in the shop's language: which file and
// folder, to close that program, and "Try Again"; SQLite's words ("database is locked") go
// to the log only. The box comes to the front, active. Once that program is closed, "Try
// Again" opens the store and the start goes through.
TEST(StartUp, AStoreAnotherProgramHoldsIsSaidAndOpensOnceItIsClosed)
{
    const QString saved = Language::current();
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        TempSupportDir dir;
        const QString store = dir.file(QStringLiteral("sarvo.db"));
        openMigratedStore(store).reset();
        StoreHolder holder(store);
        if (!holder.holding())
            GTEST_SKIP() << "no sqlite3 shell to hold the store";
        Language::setCurrent(QString::fromLatin1(language));
        const QString log = dir.file(QStringLiteral("app_log.txt"));
        StartUp::installErrorLog(log);

        const QString folder = dir.path();
        const QString expected = QString::fromLatin1(language) == QLatin1String("en")
            ? QStringLiteral("Sarvo Kassor cannot start: Another program has the store open: the file sarvo.db in the "
                             "folder \"%1\" is held by a program such as a database browser, a script or a copy left "
                             "running. Close that program, then choose \"Try Again\".").arg(folder)
            : QStringLiteral("لا يمكن تشغيل Sarvo Kassor: برنامج آخر يفتح ملف البيانات: الملف \u2066sarvo.db\u2069 في "
                             "المجلد \"\u2066%1\u2069\" يحجزه برنامج مثل متصفح قواعد بيانات أو برنامج نصي أو نسخة ما "
                             "زالت تعمل. أغلق ذلك البرنامج، ثم اختر \"إعادة المحاولة\".").arg(folder);
        int asked = 0;
        QString shown;
        bool inFront = false;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        QStringList buttons;
        const auto tell = [&](const QString &reason, bool held) {
            ++asked;
            EXPECT_TRUE(held);
            // The box as the person meets it: read, that program closed, "Try Again".
            auto *poll = new QTimer;
            poll->setInterval(20);
            QObject::connect(poll, &QTimer::timeout, [&, poll] {
                QMessageBox *box = startBoxUp();
                if (!box || !box->isActiveWindow())
                    return;
                poll->stop();
                poll->deleteLater();
                shown = box->text();
                inFront = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
                direction = box->layoutDirection();
                for (QAbstractButton *button : box->buttons())
                    buttons << button->text();
                saveScreenshot(box, QStringLiteral("store-held-%1").arg(QString::fromLatin1(language)), 0);
                holder.close();
                box->findChild<QPushButton *>(QStringLiteral("tryAgainButton"))->click();
            });
            poll->start();
            return StartUp::tellStartFailure(reason, held);
        };
        std::unique_ptr<DatabaseService> opened =
            StartUp::openStore([&] { return DatabaseService::open(nullptr, store); }, store, tell);
        StartUp::installErrorLog(QString());
        qInstallMessageHandler(nullptr);
        Language::setCurrent(saved);

        ASSERT_TRUE(opened);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(shown.toStdString(), expected.toStdString());
        EXPECT_TRUE(inFront);
        EXPECT_EQ(direction, QString::fromLatin1(language) == QLatin1String("en") ? Qt::LeftToRight : Qt::RightToLeft);
        EXPECT_EQ(buttons.size(), 2);
        EXPECT_TRUE(buttons.contains(QString::fromLatin1(language) == QLatin1String("en") ? QStringLiteral("Try Again")
                                                                                          : QStringLiteral("إعادة المحاولة")));
        EXPECT_FALSE(shown.contains(QStringLiteral("locked")));
        const QByteArray logged = logText(log);
        EXPECT_TRUE(logged.contains("database is locked")) << logged.toStdString();
        EXPECT_TRUE(logged.contains(expected.toUtf8())) << logged.toStdString();
        // The store opened is the one held: a record written now is there.
        EXPECT_NO_THROW(opened->database().exec("CREATE TABLE held_check (x)"));
    }
}

// A second start on the folder of a running program says so with what to do, in the
// shop's language, in a box that comes to the front of the running program's window.
TEST(StartUp, ASecondStartsBoxComesToTheFrontSayingWhatToDo)
{
    const QString saved = Language::current();
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        Language::setCurrent(QString::fromLatin1(language));
        QWidget running;
        running.resize(800, 600);
        running.show();
        running.activateWindow();
        QString shown;
        bool inFront = false;
        bool active = false;
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(eventually([&] { return startBoxUp() && startBoxUp()->isActiveWindow(); }));
            QMessageBox *box = startBoxUp();
            shown = box->text();
            inFront = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            active = box->isActiveWindow() && !running.isActiveWindow();
            box->findChild<QPushButton *>(QStringLiteral("closeButton"))->click();
        });
        EXPECT_FALSE(StartUp::tellStartFailure(StartUp::alreadyRunningText(), false, false));
        Language::setCurrent(saved);
        EXPECT_EQ(shown.toStdString(),
                  QString::fromLatin1(language) == QLatin1String("en")
                      ? "The program is already running\nSwitch to its window, or close it before starting it again."
                      : "البرنامج يعمل بالفعل\nانتقل إلى نافذته، أو أغلقه قبل تشغيله من جديد.");
        EXPECT_TRUE(inFront);
        EXPECT_TRUE(active);
    }
}

// What the start says of a store it cannot open, by the cause SQLite gave: the program's
// words naming the file or its folder and what to do, never SQLite's.
TEST(StartUp, AStoreThatCannotBeOpenedIsNamedWithItsCause)
{
    const QString store = QStringLiteral("/srv/shop/sarvo.db");
    struct Case
    {
        int code;
        const char *said;
        bool held;
    };
    const Case cases[] = {
        {SQLITE_BUSY, "Another program has the store open: the file sarvo.db in the folder \"/srv/shop\"", true},
        {SQLITE_NOTADB, "The store's file \"/srv/shop/sarvo.db\" is damaged, or is not a store of this program", false},
        {SQLITE_CORRUPT, "The store's file \"/srv/shop/sarvo.db\" is damaged, or is not a store of this program", false},
        {SQLITE_CANTOPEN, "The store's file \"/srv/shop/sarvo.db\" cannot be found or made", false},
        {SQLITE_READONLY, "The store file \"/srv/shop/sarvo.db\" cannot be written", false},
        {SQLITE_FULL, "The disk that holds the store (the folder \"/srv/shop\") is full", false},
        {SQLITE_IOERR_READ, "The store's file \"/srv/shop/sarvo.db\" could not be read", false},
        {SQLITE_ERROR, "The store \"/srv/shop/sarvo.db\" could not be opened", false},
    };
    for (const Case &c : cases) {
        const DatabaseError failure("cannot open database file: " + std::string(sqlite3_errstr(c.code)), c.code);
        const StoreOpening::Failure said = StoreOpening::failure(failure, store);
        EXPECT_TRUE(said.text.startsWith(QString::fromUtf8(c.said))) << c.code << ": " << said.text.toStdString();
        EXPECT_FALSE(said.text.contains(QString::fromUtf8(sqlite3_errstr(c.code)))) << said.text.toStdString();
        EXPECT_EQ(said.held, c.held) << c.code;
    }
    // Another failure of the start, and a refusal already in the program's words.
    EXPECT_TRUE(StoreOpening::failure(std::runtime_error("boom"), store)
                    .text.startsWith(QStringLiteral("The program could not start.")));
    EXPECT_EQ(StoreOpening::failure(StoreRefused("In the program's words.", SQLITE_READONLY), store).text,
              QStringLiteral("In the program's words."));
}

// The program on a data folder of its own, in a home folder of its own.
QProcessEnvironment programEnvironment(const QTemporaryDir &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("SYNC_SERVER_URL"));
    return env;
}

const QString kProgram = QStringLiteral(SARVO_BINARY_DIR "/sarvo-kassor");

QString dataFile(const QTemporaryDir &home, const char *name)
{
    return home.filePath(QStringLiteral("data/Sarvo/Sarvo Kassor/") + QString::fromLatin1(name));
}

TEST(StartUp, ASecondProgramOnOneDataFolderSaysSoAndLeavesTheFirstRunning)
{
    QTemporaryDir home;
    const QProcessEnvironment env = programEnvironment(home);
    const QString program = kProgram;
    ASSERT_TRUE(QFile::exists(program));

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted());
    const QString lock = dataFile(home, "sarvo-kassor.lock");
    ASSERT_TRUE(eventually([&] { return QFile::exists(lock); }, 60000));

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(program, {});
    ASSERT_TRUE(second.waitForStarted());
    QByteArray said;
    // It says so before anything else (then waits for its message box to be closed).
    EXPECT_TRUE(eventually([&] { return (said += second.readAllStandardError()).contains("The program is already running"); },
                           60000))
        << said.toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
    second.kill();
    second.waitForFinished();
    first.kill();
    first.waitForFinished();
}

// The error log is open before the store: what the store's opening says is in it (a
// stored balance mended to its vouchers, the account named), and so is a store the
// program cannot open (one another program holds, one it cannot write), which the program
// refuses in so many words.
TEST(StartUp, WhatTheStoresOpeningSaysIsInTheErrorLog)
{
    ASSERT_TRUE(QFile::exists(kProgram));
    struct Case
    {
        const char *what;
        bool unwritable;
        const char *logged;
        bool held = false;
    };
    const Case cases[] = {
        {"a stored balance another client changed", false, "Stored balances mended to their vouchers: 1 accounts"},
        {"the account it mended, named", false, "Stored balance of account 12101 ("},
        {"a store another program holds", false, "Another program has the store open: the file sarvo.db", true},
        {"a store the program cannot write", true, "cannot be written (it is read-only or protected from changes)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir home;
        const QString store = dataFile(home, "sarvo.db");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(store).path()));
        {
            // A provisioned shop with its chart, closed.
            openMigratedStore(store)->insert(
                "device", Json{{"id", "dev1"}, {"uuid", "uuid-1"}, {"companyName", "Co"}, {"shopName", "Shop"},
                               {"currentSell", "000000000"}, {"currentBuy", "000000000"},
                               {"currentBond", "000000000"}, {"taxPerc", 15.0}, {"contacts", ""}, {"syncStatus", 1},
                               {"lastModified", "2024-01-01T00:00:00.000"}});
            auto svc = DatabaseService::open(nullptr, store);
            EnhancedSalesExtension::initDeviceData(*svc);
        }
        // Another client's write that moved a stored balance alone.
        Database::open(store)->exec("UPDATE accounts SET balance = balance + 12.5 WHERE accountNo = '12101'");
        std::optional<StoreHolder> holder;
        if (c.held && !holder.emplace(store).holding())
            GTEST_SKIP() << "no sqlite3 shell to hold the store";
        std::optional<UnwritableFile> unwritable;
        if (c.unwritable) {
            unwritable.emplace(store);
            if (unwritable->writable())
                GTEST_SKIP() << "this process may write any file, and the file system keeps no immutable flag";
        }

        QProcess running;
        running.setProcessEnvironment(programEnvironment(home));
        running.start(kProgram, {});
        ASSERT_TRUE(running.waitForStarted());
        const QString log = dataFile(home, "app_log.txt");
        const bool logged = eventually([&] { return logText(log).contains(c.logged); }, 60000);
        running.kill();
        running.waitForFinished();
        EXPECT_TRUE(logged) << logText(log).toStdString();
    }
}

// Gives the folder and everything in it to the user `id` (and its group of that number).
void giveTree(const QString &path, uid_t id)
{
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), id, gid_t(id)), 0) << path.toStdString();
    for (const QFileInfo &entry : QDir(path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (entry.isDir() && !entry.isSymLink())
            giveTree(entry.filePath(), id);
        else
            ASSERT_EQ(::lchown(QFile::encodeName(entry.filePath()).constData(), id, gid_t(id)), 0);
    }
}

// A data folder the program cannot write (an installation's, its store and settings
// in it) stops the start saying so in the program's words, in the shop's language:
// which folder, and what to do; never that the program is already running, nor
// SQLite's or the settings file's words. Where this process may write any folder and
// the file system keeps no immutable flag (root in a container), the program runs as
// an unprivileged user, whom the folder's permissions bind.
TEST(StartUp, ADataFolderTheProgramCannotWriteIsRefusedInItsWords)
{
    ASSERT_TRUE(QFile::exists(kProgram));
    constexpr uid_t kNobody = 65534;
    const QString saved = Language::current();
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        QTemporaryDir home;
        const QString folder = QFileInfo(dataFile(home, "sarvo.db")).path();
        ASSERT_TRUE(QDir().mkpath(folder));
        openMigratedStore(dataFile(home, "sarvo.db")).reset();
        ASSERT_TRUE(LocalShared::getInstance(folder)->setString(QStringLiteral("locale"), QString::fromLatin1(language)));
        UnwritableFile unwritable(folder);
        const bool asNobody = unwritable.writable();
        if (asNobody && ::geteuid() != 0)
            GTEST_SKIP() << "this process may write any folder, and the file system keeps no immutable flag";
        QProcess running;
        QProcessEnvironment env = programEnvironment(home);
        if (asNobody) {
            giveTree(home.path(), kNobody);
            env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
            running.setChildProcessModifier([] {
                if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                    ::_exit(127);
            });
        }
        running.setProcessEnvironment(env);
        running.start(kProgram, {});
        ASSERT_TRUE(running.waitForStarted());
        Language::setCurrent(QString::fromLatin1(language));
        const QString expected = S::t("Sarvo Kassor cannot start: ", "لا يمكن تشغيل Sarvo Kassor: ")
                                 + QString::fromStdString(StoreAccess::folderRefused(folder));
        Language::setCurrent(saved);
        QByteArray said;
        const bool told = eventually(
            [&] {
                said += running.readAllStandardError();
                return QString::fromUtf8(said).contains(expected);
            },
            60000);
        running.kill();
        running.waitForFinished();
        EXPECT_TRUE(told) << said.toStdString();
    }
}

// A termination request closes the program as leaving it does: the store's log is
// folded back into the file (no log is left beside it), the data folder's lock is
// released, and the run ends normally.
TEST(StartUp, TerminationSignalsCloseTheStoreAndReleaseTheLock)
{
    ASSERT_TRUE(QFile::exists(kProgram));
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        QTemporaryDir home;
        QProcess running;
        running.setProcessEnvironment(programEnvironment(home));
        running.start(kProgram, {});
        ASSERT_TRUE(running.waitForStarted());
        const QString store = dataFile(home, "sarvo.db");
        const QString lock = dataFile(home, "sarvo-kassor.lock");
        // The store is made and written (its schema) while the program starts.
        ASSERT_TRUE(eventually([&] { return QFile::exists(lock) && QFileInfo(store + QStringLiteral("-wal")).size() > 0; }, 60000));
        QTest::qWait(500);

        ::kill(pid_t(running.processId()), signal);
        ASSERT_TRUE(running.waitForFinished(30000));
        EXPECT_EQ(running.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(running.exitCode(), 0);
        EXPECT_FALSE(QFile::exists(lock));
        EXPECT_FALSE(QFile::exists(store + QStringLiteral("-wal")));

        // The file alone holds the whole store.
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(store.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt *st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)), "ok");
        sqlite3_finalize(st);
        ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE name = 'accounts'", -1, &st, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(st, 0), 1);
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
}

} // namespace
