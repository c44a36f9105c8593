// The catalog screens on a store of 50,000 items with two unit variations each: a page
// of the products list with its count (all items, and a search that matches nothing),
// saving an item with five unit variations through the item form, and the longest stall
// of the interface thread while the catalog is exported from the export dialog and while
// that file is imported again ("Replace Existing", then "Keep Both", whose result lists
// two lines an item) from the import preview screen, up to its result shown.
#include "bench_support.h"
#include "models/unit.h"
#include "models/user.h"
#include "providers/app_provider.h"
#include "screens/catalog/data_export_dialog.h"
#include "screens/catalog/import_preview_screen.h"
#include "screens/catalog/item_form.h"
#include "screens/catalog/products_screen.h"
#include "screens/router.h"
#include "services/database.h"
#include "services/database_service.h"
#include "services/helpers/category_helper.h"
#include "services/helpers/device_helper.h"
#include "services/helpers/item_helper.h"
#include "services/helpers/unit_helper.h"
#include "utils/app_paths.h"
#include "utils/date_time.h"
#include "utils/local_shared.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <ctime>
#include <functional>

namespace {

constexpr int kItems = 50000;
constexpr int kRuns = 30;

double timePage(ItemHelper &items, Database &db, const QString &search)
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
        const auto page = items.findItems(filter, options);
        // As the list does: a page that is not full tells the total itself.
        const int known = CatalogListScreen::totalFromPage(*options.offset, int(page.size()), ProductsScreen::kPageSize);
        const int total = known >= 0 ? known : items.countItems(filter);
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
    const auto tick = [&] {
        const qint64 now = clock.nsecsElapsed();
        const qint64 cpu = threadCpuNs();
        longest = std::max(longest, now - last);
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
    stall.busiestMs = double(busiest) / 1e6;
    return stall;
}

} // namespace

int main(int argc, char **argv)
{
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

    ItemHelper &items = service->itemHelper();
    Bench::figure(QStringLiteral("products page of 12 items with their units and the count"), timePage(items, db, QString()),
                  QStringLiteral("ms"));
    Bench::figure(QStringLiteral("products page and count, a search matching nothing"),
                  timePage(items, db, QStringLiteral("no such item")), QStringLiteral("ms"));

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
    const Stall exportStall = measureStall(
        [&] { dialog->findChild<QPushButton *>(QStringLiteral("exportButton"))->click(); },
        [&] { return !file.isEmpty(); }, 120'000);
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

    // The same file imported again, "Replace Existing", from the preview screen.
    Router router;
    app.setPendingImportFile(file);
    auto *preview = new ImportPreviewScreen(app, router, &window);
    preview->resize(window.size());
    preview->show();
    waitUntil([&] { return !preview->isLoading(); }, 60'000);
    preview->setResolution(ConflictResolution::replace);
    const Stall importStall = measureStall(
        [&] { preview->findChild<QPushButton *>(QStringLiteral("startImportButton"))->click(); },
        [&] { return preview->result().has_value(); }, 600'000);
    if (!preview->result() || !preview->result()->isSuccess || preview->result()->itemsImported != kItems + kRuns) {
        std::fprintf(stderr, "import failed: %s\n",
                     preview->result() ? qPrintable(preview->result()->message.value_or(preview->result()->errors.value(0)))
                                       : "no result");
        return 1;
    }
    Bench::figure(QStringLiteral("import of %1 items, Replace Existing, from the preview screen").arg(kItems + kRuns),
                  importStall.tookMs, QStringLiteral("ms"));
    Bench::figure(QStringLiteral("longest interface stall while the catalog is imported"), importStall.longestMs,
                  QStringLiteral("ms"));
    Bench::figure(QStringLiteral("most processor time of the interface thread in one stall while the catalog is imported"),
                  importStall.busiestMs, QStringLiteral("ms"));

    // The same file once more, "Keep Both": every unit variation's barcode is already
    // answered, so each is imported without it and listed, two lines an item.
    app.setPendingImportFile(file);
    auto *keepBoth = new ImportPreviewScreen(app, router, &window);
    keepBoth->resize(window.size());
    keepBoth->show();
    preview->hide();
    waitUntil([&] { return !keepBoth->isLoading(); }, 60'000);
    keepBoth->setResolution(ConflictResolution::keepBoth);
    const Stall keepBothStall = measureStall(
        [&] { keepBoth->findChild<QPushButton *>(QStringLiteral("startImportButton"))->click(); },
        [&] { return keepBoth->result().has_value(); }, 900'000);
    if (!keepBoth->result() || !keepBoth->result()->isSuccess || keepBoth->result()->itemsImported != kItems + kRuns) {
        std::fprintf(stderr, "import failed: %s\n",
                     keepBoth->result() ? qPrintable(keepBoth->result()->message.value_or(keepBoth->result()->errors.value(0)))
                                        : "no result");
        return 1;
    }
    Bench::figure(QStringLiteral("import of %1 items, Keep Both, from the preview screen (%2 lines listed)")
                      .arg(kItems + kRuns)
                      .arg(keepBoth->result()->errors.size()),
                  keepBothStall.tookMs, QStringLiteral("ms"));
    Bench::figure(QStringLiteral("longest interface stall from Start Import to the result shown, Keep Both"),
                  keepBothStall.longestMs, QStringLiteral("ms"));
    Bench::figure(QStringLiteral("most processor time of the interface thread in one stall, Keep Both"),
                  keepBothStall.busiestMs, QStringLiteral("ms"));
    return 0;
}
