// The catalog screens on a store of 50,000 items with two unit variations each: a page
// of the products list with its count (all items, and a search that matches nothing),
// saving an item with five unit variations through the item form, the longest stall of
// the interface thread and the longest time the window went unpainted while the catalog is
// exported from the export dialog (over all of it and over its last second), and while
// that file is imported again under each rule of the import preview screen ("Skip
// Duplicates", "Replace Existing", then "Keep Both", whose result lists two lines an
// item), from "Start Import" through the result shown, its list scrolled to its end and
// "Done", up to the home screen shown (and over the first second after "Start Import": the
// click, its repaint and the file's reading begun).
//
//   bench_catalog_screens [big store]
//       with a path, the same file is also imported under each rule into the big store of
//       the sales and list benchmarks (BenchStore::ensureBigStore: built there when the
//       file does not exist). The imports change it: give a copy of a shared store.
#include "bench_support.h"
#include "models/unit.h"
#include "models/user.h"
#include "providers/app_provider.h"
#include "screens/catalog/catalog_file_screens.h"
#include "screens/catalog/data_export_dialog.h"
#include "screens/catalog/import_preview_screen.h"
#include "screens/catalog/import_result_list.h"
#include "screens/catalog/item_form.h"
#include "screens/catalog/products_screen.h"
#include "screens/router.h"
#include "screens/shell/shell_screens.h"
#include "services/database.h"
#include "services/database_service.h"
#include "services/helpers/category_helper.h"
#include "services/helpers/device_helper.h"
#include "services/helpers/item_helper.h"
#include "services/helpers/unit_helper.h"
#include "utils/app_paths.h"
#include "utils/date_time.h"
#include "utils/local_shared.h"
#include "widgets/settings_pages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <functional>

namespace {

const int kItems = Bench::sized(50000, 1000);
constexpr int kRuns = 30;

double timePage(Database &db, const QString &search)
{
    std::vector<double> runs;
    for (int i = 0; i < kRuns; ++i) {
        const StoreRows rows(db);
        const Filter filter = ProductsScreen::filterFor(search, &rows);
        ListOptions options;
        options.limit = ProductsScreen::kPageSize;
        options.offset = (i % 5) * ProductsScreen::kPageSize;
        options.orderBy = "id DESC";
        const auto start = Bench::Clock::now();
        const auto page = rows.items().find(filter, options);
        // As the list does: a page that is not full tells the total itself.
        const int known = CatalogListScreen::totalFromPage(*options.offset, int(page.size()), ProductsScreen::kPageSize);
        const int total = known >= 0 ? known : rows.items().count(filter);
        runs.push_back(Bench::msSince(start));
        if (total < 0 || page.size() > 12)
            return -1;
    }
    return Bench::median(runs);
}

// Turns the event loop until `done` holds, at most `limitMs`.
void waitUntil(const std::function<bool()> &done, qint64 limitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

// The longest time the interface thread went without turning its event loop (a timer
// of 1 ms ticks on it) from `start` until `done` holds (at most `limitMs`), and the time
// that took; a negative time when `done` never held.
struct Stall
{
    double longestMs = 0;
    // The longest within the first second (the click, its repaint and the work's start).
    double firstSecondMs = 0;
    double tookMs = -1;
    // The most processor time the interface thread spent without turning its event loop:
    // on a loaded machine a thread also stands still while others have the processors.
    double busiestMs = 0;
};

qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

Stall measureStall(const std::function<void()> &start, const std::function<bool()> &done, qint64 limitMs)
{
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    qint64 lastCpu = threadCpuNs();
    qint64 busiest = 0;
    qint64 firstSecond = 0;
    const auto tick = [&] {
        const qint64 now = clock.nsecsElapsed();
        const qint64 cpu = threadCpuNs();
        longest = std::max(longest, now - last);
        if (last < 1'000'000'000)
            firstSecond = std::max(firstSecond, now - last);
        busiest = std::max(busiest, cpu - lastCpu);
        last = now;
        lastCpu = cpu;
    };
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, tick);
    clock.start();
    ticker.start();
    last = clock.nsecsElapsed();
    lastCpu = threadCpuNs();
    start();
    tick();
    Stall stall;
    // Waits for events as the program's loop does (the ticker wakes it every millisecond),
    // leaving the processors to the work.
    while (clock.elapsed() < limitMs) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        tick();
        if (done()) {
            stall.tookMs = double(clock.nsecsElapsed()) / 1e6;
            break;
        }
    }
    // The screen as it shows the outcome.
    const qint64 end = clock.elapsed() + 300;
    while (clock.elapsed() < end) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        tick();
    }
    ticker.stop();
    stall.longestMs = double(longest) / 1e6;
    stall.firstSecondMs = double(firstSecond) / 1e6;
    stall.busiestMs = double(busiest) / 1e6;
    return stall;
}

// A small part of the window that asks to be painted every frame, as a hovered button's
// change does: the times between its paints tell how long the window showed nothing new.
class FramePainter : public QWidget
{
public:
    explicit FramePainter(QWidget *parent) : QWidget(parent)
    {
        setGeometry(0, 0, 24, 24);
        m_frames.setInterval(16);
        QObject::connect(&m_frames, &QTimer::timeout, this, [this] { update(); });
    }
    void start()
    {
        m_clock.start();
        m_paints.clear();
        m_frames.start();
    }
    void stop() { m_frames.stop(); }
    // The longest time between two paints, in ms, among those that ended at most `withinMs`
    // before `endNs` (all of them when `withinMs` is negative).
    double longestGapMs(qint64 endNs, qint64 withinMs = -1) const
    {
        qint64 longest = 0;
        for (size_t i = 1; i < m_paints.size(); ++i)
            if (m_paints[i] <= endNs && (withinMs < 0 || endNs - m_paints[i] <= withinMs * 1'000'000))
                longest = std::max(longest, m_paints[i] - m_paints[i - 1]);
        return double(longest) / 1e6;
    }
    qint64 nowNs() const { return m_clock.nsecsElapsed(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromHsv(int(m_paints.size() * 7 % 360), 160, 220));
        m_paints.push_back(m_clock.nsecsElapsed());
    }

private:
    QElapsedTimer m_clock;
    QTimer m_frames;
    std::vector<qint64> m_paints;
};

struct ImportRule
{
    ConflictResolution resolution;
    const char *button;
    const char *name;
};

const ImportRule kImportRules[] = {
    {ConflictResolution::skip, "resolution_skip", "Skip Duplicates"},
    {ConflictResolution::replace, "resolution_replace", "Replace Existing"},
    {ConflictResolution::keepBoth, "resolution_keepBoth", "Keep Both"},
};

// Imports `file` under each rule from the preview screen the router opens: its rule chosen,
// "Start Import" clicked, then, its result shown, the list of the rows it names scrolled to
// its end and "Done" clicked, up to the screen that follows shown and the preview gone.
// Prints per rule the time to the result, the longest stall of the interface thread over
// the whole of it and the most processor time it spent in one. False when an import fails.
bool importEveryRule(AppProvider &app, Router &router, const QString &file, int fileItems, const QString &store)
{
    registerShellScreens(router, app);
    SettingsPages pages;
    registerCatalogFileScreens(router, app, pages);
    for (const ImportRule &rule : kImportRules) {
        app.setPendingImportFile(file);
        router.clearAndOpen(QStringLiteral("/import-preview"));
        QPointer<ImportPreviewScreen> preview = qobject_cast<ImportPreviewScreen *>(router.top());
        if (!preview)
            return false;
        waitUntil([&] { return !preview->isLoading(); }, 60'000);
        preview->findChild<QPushButton *>(QLatin1String(rule.button))->click();
        if (preview->resolution() != rule.resolution)
            return false;
        QElapsedTimer clock;
        double resultMs = -1;
        std::optional<ImportResult> result;
        int listed = 0;
        qint64 scrolledAt = -1;
        bool left = false;
        const Stall stall = measureStall(
            [&] {
                clock.start();
                preview->findChild<QPushButton *>(QStringLiteral("startImportButton"))->click();
            },
            [&] {
                if (left) {
                    // The program's own loop deletes the screen the router let go; this
                    // loop turns outside it, which leaves that to the caller.
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    return !preview && router.currentRoute() == QLatin1String("/home");
                }
                if (!preview || !preview->result())
                    return false;
                if (resultMs < 0) {
                    resultMs = double(clock.nsecsElapsed()) / 1e6;
                    result = preview->result();
                    return false;
                }
                if (scrolledAt < 0) {
                    // As a user goes down the listed rows: the key that moves to the last.
                    auto *list = preview->findChild<ImportResultList *>();
                    listed = list->rowCount();
                    if (list->isVisible()) {
                        list->setFocus();
                        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
                        QCoreApplication::sendEvent(list, &end);
                    }
                    scrolledAt = clock.elapsed();
                    return false;
                }
                if (clock.elapsed() - scrolledAt < 200)
                    return false;
                if (auto *list = preview->findChild<ImportResultList *>();
                    list->isVisible() && list->verticalScrollBar()->value() != list->verticalScrollBar()->maximum())
                    return false;
                preview->findChild<QPushButton *>(QStringLiteral("importDoneButton"))->click();
                left = true;
                return false;
            },
            900'000);
        const bool expected = result && result->isSuccess
                              && (rule.resolution == ConflictResolution::skip ? result->duplicatesSkipped >= kItems
                                                                               : result->itemsImported == fileItems);
        if (!expected || stall.tookMs < 0) {
            std::fprintf(stderr, "import failed (%s): %s\n", rule.name,
                         result ? qPrintable(result->message.value_or(result->errors.value(0, QStringLiteral("no error"))))
                                : "no result");
            return false;
        }
        const QString what = QStringLiteral("%1%2").arg(QLatin1String(rule.name), store);
        Bench::figure(QStringLiteral("import of %1 items, %2, from Start Import to the result shown (%3 imported, %4 "
                                     "skipped, %5 rows listed)")
                          .arg(fileItems)
                          .arg(what)
                          .arg(result->itemsImported)
                          .arg(result->duplicatesSkipped)
                          .arg(listed),
                      resultMs, QStringLiteral("ms"));
        Bench::figure(QStringLiteral("longest interface stall from Start Import to the result left, %1").arg(what),
                      stall.longestMs, QStringLiteral("ms"));
        Bench::figure(QStringLiteral("longest interface stall in the first second after Start Import (the click, its "
                                     "repaint, the file's reading begun), %1")
                          .arg(what),
                      stall.firstSecondMs, QStringLiteral("ms"));
        Bench::figure(QStringLiteral("most processor time of the interface thread in one stall, %1").arg(what),
                      stall.busiestMs, QStringLiteral("ms"));
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Offscreen unless a platform is named (an X server shows what the window paints).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    DateTimes::cacheLocalTimeZone();
    QApplication application(argc, argv);
    QTemporaryDir dir;
    AppPaths::setSupportDir(dir.path());
    auto settings = LocalShared::getInstance(dir.path());
    auto service = DatabaseService::open(settings.get(), dir.filePath(QStringLiteral("bench.db")));
    Database &db = service->database();
    db.transaction([&] {
        db.insert("device", Json{{"id", "dev1"}, {"uuid", "uuid-1"}, {"companyName", "Company"}, {"shopName", "Shop"},
                                 {"currentSell", "000000000"}, {"currentBuy", "000000000"},
                                 {"currentBond", "000000000"}, {"taxPerc", 15.0}, {"contacts", ""}});
        Bench::insertCatalogItems(db, kItems, 2);
    });
    service->deviceHelper().reloadCachedDevice();
    User admin;
    admin.id = QStringLiteral("admin1");
    admin.name = QStringLiteral("Admin");
    admin.username = QStringLiteral("admin");
    admin.roles = User::permissionKeys();
    db.insert("users", admin.toMap());
    service->setUser(admin);
    AppProvider app;
    app.init(*service, *settings);

    Bench::figure(QStringLiteral("products page of 12 items with their units and the count"), timePage(db, QString()),
                  QStringLiteral("ms"));
    Bench::figure(QStringLiteral("products page and count, a search matching nothing"),
                  timePage(db, QStringLiteral("no such item")), QStringLiteral("ms"));

    Category category;
    category.name = QStringLiteral("Bench");
    category.type = QStringLiteral("sellAndPurchase");
    category = *service->categoryHelper().createCategory(category);
    Unit unit;
    unit.name = QStringLiteral("Piece");
    unit = *service->unitHelper().createUnit(unit);

    std::vector<double> saves;
    for (int run = 0; run < kRuns; ++run) {
        auto *form = new ItemForm(app, std::nullopt, nullptr);
        form->loadData();
        form->findChild<QLineEdit *>(QStringLiteral("nameField"))->setText(QStringLiteral("bench item %1").arg(run));
        form->selectCategory(category);
        for (int v = 1; v < 5; ++v) {
            form->addVariation();
            form->setVariationUnit(v, unit);
        }
        const auto start = Bench::Clock::now();
        form->save();
        saves.push_back(Bench::msSince(start));
        if (!form->storedItem() || form->storedItem()->name != QStringLiteral("bench item %1").arg(run)) {
            std::fprintf(stderr, "save failed\n");
            return 1;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Bench::figure(QStringLiteral("saving an item with 5 unit variations"), Bench::median(saves), QStringLiteral("ms"));

    // The export from its dialog, over a window of 1366 x 768.
    QWidget window;
    window.resize(1366, 768);
    window.show();
    DataExportDialog::setFolderChooser([&](QWidget *) { return dir.path(); });
    auto *dialog = new DataExportDialog(app, &window);
    dialog->open();
    QString file;
    QObject::connect(dialog, &DataExportDialog::exported, &window, [&](const QString &path) { file = path; });
    waitUntil([&] { return !dialog->isLoading(); }, 60'000);
    dialog->chooseFolder();
    dialog->findChild<QLineEdit *>(QStringLiteral("exportFileName"))->setText(QStringLiteral("catalog"));
    auto *frames = new FramePainter(dialog);
    frames->show();
    frames->raise();
    qint64 exportedNs = -1;
    QObject::connect(dialog, &DataExportDialog::exported, &window, [&] { exportedNs = frames->nowNs(); });
    const Stall exportStall = measureStall(
        [&] {
            frames->start();
            dialog->findChild<QPushButton *>(QStringLiteral("exportButton"))->click();
        },
        [&] { return !file.isEmpty(); }, 120'000);
    frames->stop();
    if (file.isEmpty()) {
        std::fprintf(stderr, "export failed: %s\n",
                     dialog->isClosed() ? "closed" : qPrintable(dialog->errorText().value_or(QStringLiteral("no error"))));
        return 1;
    }
    Bench::figure(QStringLiteral("export of %1 items from the dialog").arg(kItems), exportStall.tookMs, QStringLiteral("ms"));
    Bench::figure(QStringLiteral("longest interface stall while the catalog is exported"), exportStall.longestMs,
                  QStringLiteral("ms"));
    Bench::figure(QStringLiteral("most processor time of the interface thread in one stall while the catalog is exported"),
                  exportStall.busiestMs, QStringLiteral("ms"));
    Bench::figure(QStringLiteral("longest time the window went unpainted while the catalog is exported"),
                  frames->longestGapMs(exportedNs), QStringLiteral("ms"));
    Bench::figure(QStringLiteral("longest time the window went unpainted in the export's last second"),
                  frames->longestGapMs(exportedNs, 1000), QStringLiteral("ms"));

    // The same file imported again under each rule the preview screen offers, through the
    // router as the program opens the screen: "Skip Duplicates" (every row is already in the
    // store), "Replace Existing", then "Keep Both" (every unit variation's barcode is already
    // answered, so each is imported without it and listed, two lines an item).
    Router router;
    router.host()->resize(window.size());
    router.host()->show();
    window.hide();
    if (!importEveryRule(app, router, file, kItems + kRuns, QString()))
        return 1;

    // The same file into the big store of the sales and list benchmarks (a copy of it: the
    // imports change it), when its path is given.
    if (argc > 1) {
        const QString bigPath = QString::fromLocal8Bit(argv[1]);
        BenchStore::ensureBigStore(bigPath);
        auto big = DatabaseService::open(nullptr, bigPath);
        // The seeded administrator with every right: only an administrator may import.
        big->setUser(BenchStore::cashier(big->database(), true));
        AppProvider bigApp;
        bigApp.init(*big, *settings);
        Router bigRouter;
        bigRouter.host()->resize(window.size());
        bigRouter.host()->show();
        router.host()->hide();
        if (!importEveryRule(bigApp, bigRouter, file, kItems + kRuns, QStringLiteral(", big store")))
            return 1;
    }
    return 0;
}

