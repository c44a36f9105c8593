// The sync client against the node test double of the sync server.
//
//   bench_sync [--data <dir>] [--only push|recover]
//       --data keeps the generated server data in <dir> (written when it holds none)
//   bench_sync --push-child <store> <server-url>
//       pushes the store's queue until it is empty, printing "pushing" once the
//       first reply came and "done" at the end (the reliability tests kill it)
//   bench_sync --recover-child <store> <server-url>
//       downloads the eleven tables, printing each one's name as its turn to be
//       stored comes
//   bench_sync --profile-table <file> <table>
//       times parsing a downloaded table's file and storing it in a fresh store
//   bench_sync --stall-stacks <ms> [other options]
//       while the recovery runs, samples the interface thread's stack every 10 ms
//       once it has not turned for <ms> ms, and prints each sample's frames as
//       module+offset (for addr2line) at the end
//
// Figures: pushing 10,000 queued changes (one request each, in queue order), with the
// processor time it took in this process and in the server double; the
// recovery of a shop of 50,000 items with 100,000 variations, 200,000 sales with
// 1,000,000 lines and 400,000 vouchers (the eleven tables downloaded and stored as
// the recovery screen does), with the process's peak memory and the longest time the
// interface's event loop did not turn; the recovered store is then checked against
// the source (a mismatch fails the benchmark).
#include "bench_support.h"
#include "recovery_floor.h"
#include "sync_shop.h"

#include "models/category.h"
#include "models/item.h"
#include "models/item_unit.h"
#include "services/database.h"
#include "services/database_service.h"
#include "services/database_model.h"
#include "services/models/table_definitions.h"
#include "services/sync/sync_service.h"
#include "services/sync/table_download.h"
#include "utils/date_time.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <atomic>
#include <csignal>
#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>
#include <thread>

namespace {

constexpr int kQueued = 10000;
// The shop the double serves: SyncShop (sync_shop.h).
using namespace SyncShop;

// The processor time this process has used so far (all threads, user and system), in ms.
double processorMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval &t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double peakMemoryMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QTimer wake; // blocks in the event loop, waking now and then to check
    wake.start(5);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// ---------------------------------------------------------------- stall stacks

// Samples of the interface thread's stack taken while it does not turn.
namespace StallStacks {

constexpr int kDepth = 64;
constexpr int kMaxSamples = 512;
struct Sample
{
    int frames = 0;
    void *stack[kDepth];
    qint64 beat = 0;     // which beat the thread was stalled after
    double stalledMs = 0; // how long it had been stalled
};
Sample g_samples[kMaxSamples];
std::atomic<int> g_taken{0};
std::atomic<qint64> g_lastBeatNs{0};
std::atomic<qint64> g_beats{0};
std::atomic<bool> g_stop{false};
std::atomic<bool> g_pending{false};
pthread_t g_interface;
int g_thresholdMs = 0;
std::thread g_watchdog;

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Bench::Clock::now().time_since_epoch()).count();
}

void onSignal(int)
{
    const int i = g_taken.load();
    if (i < kMaxSamples) {
        Sample &s = g_samples[i];
        s.frames = backtrace(s.stack, kDepth);
        s.beat = g_beats.load();
        s.stalledMs = double(nowNs() - g_lastBeatNs.load()) / 1e6;
        g_taken.store(i + 1);
    }
    g_pending.store(false);
}

void beat()
{
    g_lastBeatNs.store(nowNs());
    g_beats.fetch_add(1);
}

void start(int thresholdMs)
{
    g_thresholdMs = thresholdMs;
    void *warm[4];
    backtrace(warm, 4); // loads the unwinder outside the handler
    g_interface = pthread_self();
    struct sigaction action{};
    action.sa_handler = onSignal;
    action.sa_flags = SA_RESTART;
    sigaction(SIGPROF, &action, nullptr);
    beat();
    g_watchdog = std::thread([] {
        while (!g_stop.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (double(nowNs() - g_lastBeatNs.load()) / 1e6 > g_thresholdMs && !g_pending.exchange(true))
                pthread_kill(g_interface, SIGPROF);
        }
    });
}

void finish()
{
    if (!g_thresholdMs)
        return;
    g_stop.store(true);
    g_watchdog.join();
    const int n = g_taken.load();
    std::fprintf(stderr, "%d stack samples of stalls over %d ms\n", n, g_thresholdMs);
    for (int i = 0; i < n; ++i) {
        const Sample &s = g_samples[i];
        std::fprintf(stderr, "sample %d: beat %lld, stalled %.0f ms\n", i, static_cast<long long>(s.beat),
                     s.stalledMs);
        for (int f = 0; f < s.frames; ++f) {
            Dl_info info{};
            if (dladdr(s.stack[f], &info) && info.dli_fname)
                std::fprintf(stderr, "  %s+0x%lx\n", info.dli_fname,
                             static_cast<unsigned long>(static_cast<char *>(s.stack[f])
                                                        - static_cast<char *>(info.dli_fbase)));
            else
                std::fprintf(stderr, "  %p\n", s.stack[f]);
        }
    }
}

} // namespace StallStacks

// ---------------------------------------------------------------- the test double

class ServerDouble
{
public:
    ~ServerDouble() { stop(); }

    bool start(const QStringList &args)
    {
        const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
        const QString dir = QStringLiteral(SARVO_SOURCE_DIR "/tests/sync_server");
        if (node.isEmpty() || !QFileInfo(dir + QStringLiteral("/node_modules/socket.io")).isDir()) {
            std::fprintf(stderr, "node and the test double's packages are needed: npm ci --prefix tests/sync_server\n");
            return false;
        }
        m_process.setWorkingDirectory(dir);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(node, QStringList{QStringLiteral("server.js"), QStringLiteral("0")} + args);
        if (!m_process.waitForStarted(10000))
            return false;
        QDeadlineTimer deadline(30000);
        while (!m_process.canReadLine()) {
            if (deadline.hasExpired() || m_process.state() != QProcess::Running)
                return false;
            m_process.waitForReadyRead(100);
        }
        const QStringList parts = QString::fromUtf8(m_process.readLine()).trimmed().split(u' ');
        m_port = parts.size() == 2 && parts[0] == u"listening" ? parts[1].toUShort() : 0;
        return m_port != 0;
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port)); }

    // The processor time the server's process has used so far (user and system), in ms.
    double processorMs() const
    {
        std::ifstream stat("/proc/" + std::to_string(m_process.processId()) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const size_t end = text.rfind(')');
        if (end == std::string::npos)
            return 0;
        std::istringstream fields(text.substr(end + 2));
        std::string field;
        double utime = 0, stime = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i == 14)
                utime = std::stod(field);
            else if (i == 15)
                stime = std::stod(field);
        }
        return (utime + stime) * 1000.0 / double(sysconf(_SC_CLK_TCK));
    }

private:
    QProcess m_process;
    quint16 m_port = 0;
};

// ---------------------------------------------------------------- stores

Json deviceRow()
{
    return Json{{"id", "bench-device"},   {"uuid", "bench-uuid"},       {"companyName", "Bench"},
                {"shopName", "Bench"},    {"currentSell", "000000000"}, {"currentBuy", "000000000"},
                {"currentBond", "000000000"}, {"taxPerc", 15.0},        {"contacts", ""},
                {"lastModified", kWhen}};
}

// An up-to-date store with its device record (nothing else) at `path`.
void createStore(const QString &path)
{
    DatabaseModel model(QStringLiteral("sarvo.db"), nullptr, TableDefinitions::getAllTables());
    model.init(path);
    model.database()->insert("device", deviceRow());
}

std::unique_ptr<DatabaseService> openWithServer(const QString &path, const QUrl &server)
{
    return DatabaseService::open(nullptr, path, [server](Database &db, SyncParts parts) {
        auto sync = std::make_unique<SyncService>(db, std::move(parts), server);
        sync->setPushInterval(3600000); // the bench drives the passes
        return sync;
    });
}

// Half new items (each with two variations), half new categories, alternating.
void queueChanges(DatabaseService &svc, int count)
{
    Database &db = svc.database();
    SyncService &sync = svc.syncService();
    db.transaction([&] {
        for (int i = 0; i < count; ++i) {
            if (i % 2 == 0) {
                Item item;
                item.id = QStringLiteral("pitem%1").arg(i);
                item.name = QStringLiteral("صنف %1").arg(i);
                item.nameEn = QStringLiteral("Item %1").arg(i);
                item.type = QStringLiteral("item");
                item.unit = *item.id + QStringLiteral("-piece");
                item.qty = 50;
                db.insert("items", item.toMap());
                for (int v = 0; v < 2; ++v) {
                    ItemUnit unit;
                    unit.id = *item.id + (v ? QStringLiteral("-carton") : QStringLiteral("-piece"));
                    unit.item = *item.id;
                    unit.unitId = QStringLiteral("un1");
                    unit.name = v ? QStringLiteral("كرتون") : QStringLiteral("حبة");
                    unit.serialNo = QStringLiteral("63%1%2").arg(i, 6, 10, QLatin1Char('0')).arg(v);
                    unit.qty = v ? 12 : 1;
                    unit.price = v ? 138 : 11.5;
                    db.insert("item_units", unit.toMap());
                }
                sync.markForSync(QStringLiteral("items"), *item.id, QStringLiteral("CREATE"));
            } else {
                Category c;
                c.id = QStringLiteral("pcat%1").arg(i);
                c.name = QStringLiteral("فئة %1").arg(i);
                c.type = QStringLiteral("sellOnly");
                db.insert("categories", c.toMap());
                sync.markForSync(QStringLiteral("categories"), *c.id, QStringLiteral("CREATE"));
            }
        }
    });
}

qint64 queued(Database &db)
{
    return db.scalar("SELECT COUNT(*) FROM sync_queue").get<qint64>();
}

// ---------------------------------------------------------------- figures

// Bare sequential POSTs through Qt's HTTP client to the double, without any store
// work: the ceiling of a push that sends one change at a time.
double bareRequestRate(const QUrl &server, int count)
{
    QNetworkAccessManager http;
    const auto start = Bench::Clock::now();
    int done = 0;
    std::function<void()> next = [&] {
        QNetworkRequest request(QUrl(server.toString() + QStringLiteral("/sync/bare")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        QNetworkReply *reply = http.post(request, "{\"_id\":\"r" + QByteArray::number(done) + "\"}");
        QObject::connect(reply, &QNetworkReply::finished, &http, [&, reply] {
            reply->deleteLater();
            reply->readAll();
            if (++done < count)
                next();
        });
    };
    next();
    waitFor([&] { return done >= count; }, 600000);
    return done * 1000.0 / Bench::msSince(start);
}

bool benchPush(QTemporaryDir &tmp)
{
    ServerDouble server;
    if (!server.start({}))
        return false;
    const QString path = tmp.filePath(QStringLiteral("push.db"));
    createStore(path);
    auto svc = openWithServer(path, server.url());
    queueChanges(*svc, kQueued);
    SyncService &sync = svc->syncService();

    const auto start = Bench::Clock::now();
    const double processorAtStart = processorMs();
    const double serverAtStart = server.processorMs();
    bool finished = false;
    QObject::connect(&sync, &SyncService::pushFinished, &sync, [&] { finished = true; });
    int passes = 0;
    while (queued(svc->database()) > 0 && passes < 5) {
        finished = false;
        if (!sync.syncAllTables())
            break;
        ++passes;
        if (!waitFor([&] { return finished; }, 600000))
            break;
    }
    const double ms = Bench::msSince(start);
    const double processor = processorMs() - processorAtStart;
    const double serverProcessor = server.processorMs() - serverAtStart;
    const qint64 left = queued(svc->database());
    if (left > 0) {
        std::fprintf(stderr, "%lld changes were not pushed\n", static_cast<long long>(left));
        return false;
    }
    Bench::figure(QStringLiteral("push of 10,000 queued changes"), ms, QStringLiteral("ms"));
    Bench::figure(QStringLiteral("push rate"), kQueued * 1000.0 / ms, QStringLiteral("rows/s"));
    Bench::figure(QStringLiteral("push processor time, this process"), processor, QStringLiteral("ms"));
    Bench::figure(QStringLiteral("push processor time, the server double"), serverProcessor, QStringLiteral("ms"));
    Bench::figure(QStringLiteral("bare sequential HTTP requests (no store work)"), bareRequestRate(server.url(), 3000),
                  QStringLiteral("requests/s"));
    return true;
}

bool benchRecovery(QTemporaryDir &tmp, QString dataDir, int stallThresholdMs)
{
    if (dataDir.isEmpty())
        dataDir = tmp.filePath(QStringLiteral("server"));
    if (!QFile::exists(completeMarker(dataDir))) {
        QDir().mkpath(dataDir);
        const auto start = Bench::Clock::now();
        writeShop(dataDir);
        std::fprintf(stderr, "server data written in %.0f ms\n", Bench::msSince(start));
    }
    ServerDouble server;
    if (!server.start({QStringLiteral("--data"), dataDir}))
        return false;
    const QString path = tmp.filePath(QStringLiteral("recovered.db"));
    createStore(path);
    auto svc = openWithServer(path, server.url());

    // The interface's view of the recovery: a 10 ms timer of the event loop, and the
    // longest time between two of its turns.
    QTimer heartbeat;
    auto lastBeat = Bench::Clock::now();
    double longestGapMs = 0;
    auto beat = [&] {
        if (StallStacks::g_thresholdMs)
            StallStacks::beat();
        const auto now = Bench::Clock::now();
        longestGapMs = std::max(longestGapMs, std::chrono::duration<double, std::milli>(now - lastBeat).count());
        lastBeat = now;
    };
    QObject::connect(&heartbeat, &QTimer::timeout, &heartbeat, beat);
    heartbeat.start(10);

    const auto start = Bench::Clock::now();
    const double processorAtStart = processorMs();
    if (stallThresholdMs > 0)
        StallStacks::start(stallThresholdMs);
    // As the recovery screen runs it: the tables in one run, each downloaded while the
    // one before is stored.
    bool ok = true;
    bool ended = false;
    auto tableStart = Bench::Clock::now();
    double longestBefore = 0;
    const QStringList &tables = TableDownload::tableNames();
    svc->syncService().recoverTables(tables, nullptr, [&](const TableDownloadResult &result) {
        if (!result.ok) {
            std::fprintf(stderr, "%s failed: %s\n", qPrintable(result.tableName), qPrintable(result.error));
            ok = false;
            ended = true;
            return false;
        }
        std::fprintf(stderr, "  %-17s %8d records in %6.0f ms (longest stall %4.0f ms)\n", qPrintable(result.tableName),
                     result.records, Bench::msSince(tableStart), longestGapMs);
        longestBefore = std::max(longestGapMs, longestBefore);
        longestGapMs = 0;
        tableStart = Bench::Clock::now();
        ended = result.tableName == tables.back();
        return true;
    });
    if (!waitFor([&] { return ended; }, 600000)) {
        std::fprintf(stderr, "the recovery timed out\n");
        ok = false;
    }
    longestGapMs = std::max(longestGapMs, longestBefore);
    const auto finishStart = Bench::Clock::now();
    beat();
    svc->syncService().finishRecovery();
    beat();
    std::fprintf(stderr, "  totals rebuilt in %.0f ms\n", Bench::msSince(finishStart));
    const double ms = Bench::msSince(start);
    const double processor = processorMs() - processorAtStart;
    heartbeat.stop();
    StallStacks::finish();
    if (!ok)
        return false;
    if (!recoveredEqualsSource(svc->database()))
        return false;
    const double peak = peakMemoryMiB();
    // The floor, against the same server, after the recovery (its memory is not the
    // recovery's).
    const QString floorPath = tmp.filePath(QStringLiteral("floor.db"));
    const RecoveryFloor::Result floor = RecoveryFloor::measure(server.url(), floorPath);
    if (!floor.ok
        || !RecoveryFloor::sameRows(svc->database(), floorPath, "'" + RoundingLine::kItemId.toStdString() + "'"))
        return false;
    const Size &n = size();
    Bench::figure(QStringLiteral("recovery (%1 items, %2 variations, %3 sales, %4 lines, %5 purchases, %6 lines, "
                                 "%7 vouchers)")
                      .arg(n.items)
                      .arg(n.items * 2)
                      .arg(n.sales)
                      .arg(n.sales * kLinesPerSale)
                      .arg(n.purchases)
                      .arg(n.purchases * kLinesPerPurchase)
                      .arg(n.sales * kVouchersPerSale),
                  ms / 1000.0, QStringLiteral("s"));
    Bench::figure(QStringLiteral("recovery floor (the same rows received, read and stored by bare statements)"),
                  floor.ms / 1000.0, QStringLiteral("s"));
    Bench::figure(QStringLiteral("recovery ratio to its floor"), ms / floor.ms, QStringLiteral("x"));
    Bench::figure(QStringLiteral("recovery processor time (this process, every thread)"), processor / 1000.0,
                  QStringLiteral("s"));
    Bench::figure(QStringLiteral("recovery longest interface stall"), longestGapMs, QStringLiteral("ms"));
    Bench::figure(QStringLiteral("recovery peak memory"), peak, QStringLiteral("MiB"));
    return true;
}

// Pushes the store's queue until it is empty (killed by the reliability tests).
int pushChild(const QString &store, const QUrl &server)
{
    auto svc = openWithServer(store, server);
    SyncService &sync = svc->syncService();
    bool finished = false;
    bool announced = false;
    QObject::connect(&sync, &SyncService::pushFinished, &sync, [&] { finished = true; });
    while (queued(svc->database()) > 0) {
        finished = false;
        const qint64 before = queued(svc->database());
        if (sync.syncAllTables()) {
            waitFor([&] {
                if (!announced && queued(svc->database()) < before) {
                    announced = true;
                    std::printf("pushing\n");
                    std::fflush(stdout);
                }
                return finished;
            }, 60000);
        } else {
            QThread::msleep(50);
        }
    }
    std::printf("done\n");
    std::fflush(stdout);
    return 0;
}

// Downloads the eleven tables as the recovery screen does, printing each table's name
// as its turn to be stored comes (killed by the reliability tests).
int recoverChild(const QString &store, const QUrl &server)
{
    auto svc = openWithServer(store, server);
    const QStringList &tables = TableDownload::tableNames();
    std::printf("%s\n", qPrintable(tables.front()));
    std::fflush(stdout);
    std::optional<bool> ok;
    svc->syncService().recoverTables(tables, nullptr, [&](const TableDownloadResult &result) {
        const qsizetype next = tables.indexOf(result.tableName) + 1;
        if (!result.ok || next == tables.size()) {
            ok = result.ok;
            return false;
        }
        std::printf("%s\n", qPrintable(tables[next]));
        std::fflush(stdout);
        return true;
    });
    if (!waitFor([&] { return ok.has_value(); }, 600000) || !*ok)
        return 1;
    svc->syncService().finishRecovery();
    std::printf("done\n");
    std::fflush(stdout);
    return 0;
}

// Where the time of storing one downloaded table goes: parsing alone, then the whole
// store into a fresh database.
int profileTable(const QString &file, const QString &table)
{
    auto stage = [&](const char *name, const std::function<void(const Json &)> &fn) {
        const auto start = Bench::Clock::now();
        std::ifstream in(file.toStdString(), std::ios::binary);
        qint64 n = 0;
        Json::parser_callback_t cb = [&](int depth, Json::parse_event_t event, Json &parsed) {
            if (depth == 1 && event == Json::parse_event_t::object_end) {
                fn(parsed);
                ++n;
                return false;
            }
            return true;
        };
        [[maybe_unused]] const Json emptied = Json::parse(in, cb, true);
        std::fprintf(stderr, "%-28s %lld records %8.0f ms\n", name, static_cast<long long>(n), Bench::msSince(start));
    };
    stage("parse", [](const Json &) {});
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("p.db"));
    createStore(path);
    auto db = Database::open(path);
    const auto start = Bench::Clock::now();
    // As a recovery stores it: written aside meanwhile (the vouchers).
    const auto aside = TableDownload::TableAside::start(*db, table, file);
    const int n = TableDownload::storeFile(*db, table, file, aside.get());
    std::fprintf(stderr, "%-28s %d records %8.0f ms\n", "storeFile", n, Bench::msSince(start));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    DateTimes::cacheLocalTimeZone();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 3 && args[0] == u"--push-child")
        return pushChild(args[1], QUrl(args[2]));
    if (args.size() == 3 && args[0] == u"--profile-table")
        return profileTable(args[1], args[2]);
    if (args.size() == 3 && args[0] == u"--recover-child")
        return recoverChild(args[1], QUrl(args[2]));

    QString dataDir, only;
    int stallThresholdMs = 0;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == u"--data" && i + 1 < args.size())
            dataDir = args[++i];
        else if (args[i] == u"--only" && i + 1 < args.size())
            only = args[++i];
        else if (args[i] == u"--stall-stacks" && i + 1 < args.size())
            stallThresholdMs = args[++i].toInt();
        else {
            std::fprintf(stderr, "usage: bench_sync [--data <dir>] [--only push|recover] [--stall-stacks <ms>]\n");
            return 2;
        }
    }
    QTemporaryDir tmp;
    // The recovery runs first so that its peak memory is the process's.
    if (only.isEmpty() || only == u"recover") {
        if (!benchRecovery(tmp, dataDir, stallThresholdMs))
            return 1;
    }
    if (only.isEmpty() || only == u"push") {
        if (!benchPush(tmp))
            return 1;
    }
    return 0;
}
