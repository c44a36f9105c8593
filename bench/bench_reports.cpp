// The report pages on the full-size store (bench_support's BenchStore: 200,000 past
// cash sales of 5 lines, 200,000 past purchases of 5 lines, 50,000 items, 2,000
// accounts).
//
//   bench_reports [store]   builds the store first when the file does not exist, and
//                           adds the purchases when it has none (kept when a path is
//                           given; BENCH_REPORTS_DB names one too). The store is opened
//                           for writing (its definition is completed): give a copy.
//   BENCH_REPORTS_ONLY_STALLS=1  measures the stalls of the interface only.
//   BENCH_REPORTS_ONLY_INVENTORY=1  measures the month's inventory report with its A4
//                           document only (a run short enough for a profiler).
//
// Figures: a month's sales report (the documents, their line counts, the summary and
// the A4 document); the longest stall of the interface thread while a report page
// makes its report, opens its preview, the preview is scrolled and closed, for the
// month's sales report, the purchases report of the whole span and the month's
// inventory report (with when the preview opened and showed its first page); one
// customer's statement of a month (the balance brought forward, the month's vouchers and
// the A4 document); the inventory analysis of every item over the month (reading the documents and the items,
// without the document), and the A4 inventory document of 1,000 items; the purchases
// report over the whole span of the purchases with its A4 document; the inventory
// report of every item over the month with its A4 document, as the inventory page
// writes it; the longest time either of these two jobs goes on after it is cancelled on
// the store reader, as the pages' "Cancel" does, at several moments of its run.
#include "bench_support.h"

#include "documents/inventory_pdf_generator.h"
#include "screens/reports/inventory_report_screen.h"

#include "models/account.h"
#include "models/device.h"
#include "models/user.h"
#include "providers/app_provider.h"
#include "services/account_statement_report.h"
#include "services/inventory_report.h"
#include "services/store_reader.h"
#include "screens/reports/account_statement_report_screen.h"
#include "screens/reports/document_report_page.h"
#include "services/document_reports.h"
#include "screens/reports/report_job.h"
#include "screens/reports/report_period_card.h"
#include "services/database.h"
#include "services/database_service.h"
#include "utils/app_paths.h"
#include "utils/date_time.h"
#include "utils/local_shared.h"
#include "widgets/document_viewer_dialog.h"
#if __has_include("widgets/pdf_pages_view.h")
#include "widgets/pdf_pages_view.h"
#endif

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScrollBar>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace {

// July 2024: the store's sales run from June 2024, one every 150 seconds.
const QDate kReportFirst(2024, 7, 1);
const QDate kReportLast(2024, 7, 31);
constexpr int kRuns = 3;

void measureSalesReport(DatabaseService &service, const Device &device, const QString &folder)
{
    std::vector<double> runs;
    const QString path = folder + QStringLiteral("/bench_sales_report.pdf");
    const Filter filter = DocumentReports::spanFilter(kReportFirst, kReportLast);
    const qint64 documents =
        service.database().scalar(Query::count("sales", filter), filter.args).get<qint64>();
    for (int i = 0; i < kRuns; ++i) {
        const auto start = Bench::Clock::now();
        DocumentReports::writeSales(service.rows(), device, filter, kReportFirst, kReportLast, std::nullopt, std::nullopt,
                                    path);
        runs.push_back(Bench::msSince(start));
    }
    QFile::remove(path);
    Bench::figure(QStringLiteral("sales report of a month (%1 sales): documents, line counts, summary, A4 document")
                      .arg(documents),
                  Bench::median(runs), QStringLiteral("ms"));
}

// The processor time the calling thread has spent.
qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// How the interface thread fared while a report page made its report on the store
// reader, opened its preview, the preview was scrolled and closed.
struct Stall
{
    double previewedMs = -1;    // from the click to the preview's pages known
    double firstPageMs = -1;    // from the click to the first page rendered (when the view tells)
    double beforeMs = 0;        // the longest stall before the preview opened
    double longestMs = 0;       // the longest stall of the whole run
    // The most processor time the interface thread spent without turning its event loop.
    double busiestBeforeMs = 0;
    double busiestMs = 0;
    int pages = 0;
};

// The longest time the interface thread went without turning its event loop (a timer
// of 1 ms ticks on it), from the click on the page's generate button, while the report
// is written, its preview opens (in a window of 1366 x 768) and shows its first page;
// then while the preview is scrolled to its last page, to its middle page, three pages
// down with the keys, zoomed in and out, half a second each; and while the preview is
// closed, as the page does when it writes its next report.
template <typename Page> Stall measureStall(Page &page)
{
    page.resize(1366, 768);
    page.show();
    QCoreApplication::processEvents();

    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    // The processor time the interface thread spent, then and in its busiest stall: on a
    // loaded machine a thread also stands still while others have the processors.
    qint64 lastCpu = threadCpuNs();
    qint64 busiest = 0;
    // The time since the last turn of the event loop counts as a stall, until now.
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
    // Runs `step`, then turns the event loop for `ms` or until `until` holds.
    const auto run = [&](const std::function<void()> &step, qint64 ms, const std::function<bool()> &until = {}) {
        tick();
        if (step)
            step();
        tick();
        const qint64 end = clock.nsecsElapsed() + ms * 1'000'000;
        while (clock.nsecsElapsed() < end && !(until && until())) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            tick();
        }
    };
    clock.start();
    ticker.start();
    last = clock.nsecsElapsed();
    lastCpu = threadCpuNs();

    Stall stall;
    // The report, up to its preview with its pages known (at most five minutes).
    run([&] { page.create(); }, 300'000, [&] { return page.preview() && page.preview()->documentLoaded(); });
    if (!page.preview() || !page.preview()->documentLoaded()) {
        ticker.stop();
        std::fprintf(stderr, "no preview!\n");
        return stall;
    }
    stall.previewedMs = double(clock.nsecsElapsed()) / 1e6;
    stall.beforeMs = double(longest) / 1e6;
    stall.busiestBeforeMs = double(busiest) / 1e6;
    ViewInvoice *preview = page.preview();
    stall.pages = preview->pageCount();
    auto *view = preview->findChild<QAbstractScrollArea *>(QStringLiteral("pdfView"));
#if __has_include("widgets/pdf_pages_view.h")
    auto *pages = qobject_cast<PdfPagesView *>(view);
    run({}, 5000, [&] { return pages->isPageShown(0); });
    if (pages->isPageShown(0))
        stall.firstPageMs = double(clock.nsecsElapsed()) / 1e6;
#endif
    run({}, 500);
    QScrollBar *bar = view->verticalScrollBar();
    run([&] { bar->setValue(bar->maximum()); }, 500);
    run([&] { bar->setValue(bar->maximum() / 2); }, 500);
    for (int i = 0; i < 3; ++i)
        run(
            [&] {
                QKeyEvent down(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
                QCoreApplication::sendEvent(view, &down);
            },
            170);
    run([&] { preview->toggleZoom(); }, 500);
    run([&] { preview->toggleZoom(); }, 500);
    run([&] { delete page.preview(); }, 500);
    ticker.stop();
    stall.longestMs = double(longest) / 1e6;
    stall.busiestMs = double(busiest) / 1e6;
    return stall;
}

void printStall(const QString &report, const Stall &stall)
{
    Bench::figure(QStringLiteral("%1 (%2 pages) previewed after").arg(report).arg(stall.pages), stall.previewedMs,
                  QStringLiteral("ms"));
    if (stall.firstPageMs >= 0)
        Bench::figure(QStringLiteral("%1: first page shown after").arg(report), stall.firstPageMs, QStringLiteral("ms"));
    Bench::figure(QStringLiteral("longest interface stall while the %1 is made, before its preview").arg(report),
                  stall.beforeMs, QStringLiteral("ms"));
    Bench::figure(QStringLiteral("longest interface stall while the %1 is made and previewed%2")
                      .arg(report, stall.previewedMs < 0 ? QStringLiteral(" (no preview!)") : QString()),
                  stall.longestMs, QStringLiteral("ms"));
    Bench::figure(QStringLiteral("most processor time of the interface thread between two turns of its event loop while the %1 is "
                                 "made, before its preview")
                      .arg(report),
                  stall.busiestBeforeMs, QStringLiteral("ms"));
    Bench::figure(QStringLiteral("most processor time of the interface thread between two turns of its event loop while the %1 is "
                                 "made and previewed")
                      .arg(report),
                  stall.busiestMs, QStringLiteral("ms"));
}

// The first and last day of the store's purchases.
std::pair<QDate, QDate> purchasesSpan(Database &db)
{
    const auto day = [&db](const char *sql) {
        return QDate::fromString(qs(db.scalar(sql).get<std::string>()), Qt::ISODate);
    };
    return {day("SELECT substr(MIN(createdAt), 1, 10) FROM purchases"), day("SELECT substr(MAX(createdAt), 1, 10) FROM purchases")};
}

// The month's sales report, the purchases report of the whole span and the month's
// inventory report of every item, each made and previewed through its page.
void measureStalls(AppProvider &app)
{
    {
        SalesReportScreen page(app);
        page.setStart(kReportFirst);
        page.setEnd(kReportLast);
        printStall(QStringLiteral("month's sales report"), measureStall(page));
    }
    {
        PurchasesReportScreen page(app);
        const auto [first, last] = purchasesSpan(app.databaseService().database());
        page.setStart(first);
        page.setEnd(last);
        printStall(QStringLiteral("whole-span purchases report"), measureStall(page));
    }
    {
        InventoryReportScreen page(app);
        page.period()->setStart(kReportFirst);
        page.period()->setEnd(kReportLast);
        printStall(QStringLiteral("month's inventory report"), measureStall(page));
    }
}

// One customer's month: vouchers for the customer across the store's year, about 200 of
// them in the month, added inside a savepoint that is rolled back afterwards.
void measureAccountStatement(DatabaseService &service, const Device &device, const QString &folder)
{
    Database &db = service.database();
    const QString customerId = QStringLiteral("acc-1250001");
    const QString salesId = *service.accountByNo(QStringLiteral("421"))->id;
    const QString cashId = *service.accountByNo(QStringLiteral("12101"))->id;
    db.execute("SAVEPOINT bench_reports_statement");
    int inMonth = 0;
    {
        auto insert = db.prepare("INSERT INTO bonds (id, serialNo, fromAccount, fromName, toAccount, toName, user, userName, "
                                 "type, price, note, createdAt, syncStatus, lastModified) VALUES (?, ?, ?, 'from', ?, 'to', "
                                 "'u1', 'Admin', 'transfer', ?, '', ?, 1, ?)");
        const QDateTime origin(QDate(2024, 6, 1), QTime(9, 0));
        for (int i = 0; i < 2400; ++i) {
            const QDateTime at = origin.addSecs(qint64(i) * 13000);
            const bool sale = i % 3 != 2;
            const std::string when = DateTimes::toIsoUtf8(at);
            const std::string id = "bench-statement-" + std::to_string(i);
            insert.bind(1, std::string_view(id))
                .bind(2, std::string_view(id))
                .bind(3, std::string_view((sale ? salesId : customerId).toStdString()))
                .bind(4, std::string_view((sale ? customerId : cashId).toStdString()))
                .bind(5, sale ? 115.0 : 200.0)
                .bind(6, std::string_view(when))
                .bind(7, std::string_view(when));
            insert.run();
            if (at.date() >= kReportFirst && at.date() <= kReportLast)
                ++inMonth;
        }
    }
    Account customer = *service.accountByNo(QStringLiteral("1250001"));
    const QString path = folder + QStringLiteral("/bench_statement.pdf");
    std::vector<double> runs, rowsOnly;
    for (int i = 0; i < 5; ++i) {
        auto start = Bench::Clock::now();
        const StatementUtils statement = AccountStatementReport::build(StoreRows(db), customer, kReportFirst, kReportLast);
        rowsOnly.push_back(Bench::msSince(start));
        if (statement.segments.size() != inMonth)
            std::fprintf(stderr, "statement rows: %d, expected %d\n", int(statement.segments.size()), inMonth);
        start = Bench::Clock::now();
        AccountStatementReport::write(StoreRows(db), device, customer, kReportFirst, kReportLast, QStringLiteral("Admin"), path);
        runs.push_back(Bench::msSince(start));
    }
    db.execute("ROLLBACK TO bench_reports_statement");
    db.execute("RELEASE bench_reports_statement");
    QFile::remove(path);
    Bench::figure(QStringLiteral("account statement of a month (%1 vouchers): balance brought forward and rows").arg(inMonth),
                  Bench::median(rowsOnly), QStringLiteral("ms"));
    Bench::figure(QStringLiteral("account statement of a month (%1 vouchers) with its A4 document").arg(inMonth),
                  Bench::median(runs), QStringLiteral("ms"));
}

// Every item's figures over the month, as the inventory page reads and analyses them
// on the store reader's thread, without the document.
InventoryReportData measureInventoryAnalysis(DatabaseService &service)
{
    InventoryReport::Request request;
    request.first = kReportFirst;
    request.last = kReportLast;
    request.format = QStringLiteral("A4");
    std::vector<double> runs;
    InventoryReportData data;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = Bench::Clock::now();
        data = InventoryReport::analyse(service.rows(), request);
        runs.push_back(Bench::msSince(start));
    }
    int sales = 0;
    for (const InventoryItemReport &r : data.itemReports)
        sales += r.salesCount;
    Bench::figure(QStringLiteral("inventory analysis of %1 items over a month (%2 item sales): documents, items, figures")
                      .arg(data.itemReports.size())
                      .arg(sales),
                  Bench::median(runs), QStringLiteral("ms"));
    return data;
}

// The A4 inventory document of the month's first 1,000 items.
void measureInventoryDocument(const InventoryReportData &month, const Device &device, const QString &folder)
{
    InventoryReportData data = month;
    data.itemReports.resize(std::min<size_t>(data.itemReports.size(), 1000));
    data.totals = EnhancedInventoryUtils::calculateEnhancedTotals(data.itemReports, data.categorySummaries);
    const QString path = folder + QStringLiteral("/bench_inventory.pdf");
    std::vector<double> runs;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = Bench::Clock::now();
        InventoryPdfGenerator::generate(device, QStringLiteral("A4"), data, QStringLiteral("Admin"), path);
        runs.push_back(Bench::msSince(start));
    }
    QFile::remove(path);
    Bench::figure(QStringLiteral("A4 inventory document of %1 items").arg(data.itemReports.size()), Bench::median(runs),
                  QStringLiteral("ms"));
}

// The purchases report of every purchase in the store, from the first purchase's day
// to the last one's, with its A4 document.
double measurePurchasesReport(DatabaseService &service, const Device &device, const QString &folder)
{
    Database &db = service.database();
    const QDate first = QDate::fromString(qs(db.scalar("SELECT substr(MIN(createdAt), 1, 10) FROM purchases").get<std::string>()),
                                          Qt::ISODate);
    const QDate last = QDate::fromString(qs(db.scalar("SELECT substr(MAX(createdAt), 1, 10) FROM purchases").get<std::string>()),
                                         Qt::ISODate);
    const Filter filter = DocumentReports::spanFilter(first, last);
    const qint64 documents = db.scalar(Query::count("purchases", filter), filter.args).get<qint64>();
    const QString path = folder + QStringLiteral("/bench_purchases_report.pdf");
    std::vector<double> runs;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = Bench::Clock::now();
        DocumentReports::writePurchases(StoreRows(db), device, filter, first, last, std::nullopt, std::nullopt, path);
        runs.push_back(Bench::msSince(start));
    }
    QFile::remove(path);
    Bench::figure(QStringLiteral("purchases report of the whole span (%1 purchases): documents, line counts, summary, A4 document")
                      .arg(documents),
                  Bench::median(runs), QStringLiteral("ms"));
    return Bench::median(runs);
}

// The inventory report of every item over the month with its A4 document, as the
// inventory page's job makes it.
double measureInventoryReport(DatabaseService &service, const Device &device, const QString &folder)
{
    InventoryReport::Request request;
    request.first = kReportFirst;
    request.last = kReportLast;
    request.format = QStringLiteral("A4");
    const QString path = folder + QStringLiteral("/bench_inventory_month.pdf");
    std::vector<double> runs;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = Bench::Clock::now();
        const InventoryReportData data = InventoryReport::analyse(service.rows(), request);
        InventoryPdfGenerator::generate(device, request.format, data, QStringLiteral("Admin"), path);
        runs.push_back(Bench::msSince(start));
    }
    QFile::remove(path);
    Bench::figure(QStringLiteral("inventory report of %1 items over a month with its A4 document").arg(BenchStore::kItems),
                  Bench::median(runs), QStringLiteral("ms"));
    return Bench::median(runs);
}

// The longest time from cancelling the writer's job (a report page's job on the store
// reader) to the reader having nothing left to do, cancelled at a tenth, three tenths, a half and seven tenths
// of `fullMs` (the job's usual time); the file must not be left behind. A job that was
// done before its moment came is not counted (the count of those is told).
double longestCancel(AppProvider &app, const ReportJob::Writer &writer, double fullMs, const QString &folder)
{
    double longest = 0;
    int finished = 0;
    const auto leftFiles = [&folder] {
        return QDir(folder).entryList({QStringLiteral("preview_*.pdf")}, QDir::Files);
    };
    for (const double share : {0.1, 0.3, 0.5, 0.7}) {
        QObject context;
        ReportJob job;
        bool delivered = false;
        job.start(
            app, &context, writer,
            [&delivered](const QString &file) {
                delivered = true;
                QFile::remove(file);
            },
            [](const QString &) {});
        QElapsedTimer running;
        running.start();
        while (running.elapsed() < share * fullMs && !delivered)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (delivered) {
            ++finished;
            continue;
        }
        const auto cancelled = Bench::Clock::now();
        job.cancel();
        while (app.storeReader().pending() > 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        longest = std::max(longest, Bench::msSince(cancelled));
        for (const QString &left : leftFiles()) {
            std::fprintf(stderr, "a cancelled job left its file\n");
            QFile::remove(QDir(folder).filePath(left));
        }
    }
    if (finished > 0)
        std::fprintf(stderr, "%d of the jobs to cancel were done before their moment\n", finished);
    return longest;
}

void measureCancel(AppProvider &app, DatabaseService &service, const Device &device, const QString &folder,
                   double purchasesMs, double inventoryMs)
{
    Database &db = service.database();
    const QDate first = QDate::fromString(qs(db.scalar("SELECT substr(MIN(createdAt), 1, 10) FROM purchases").get<std::string>()),
                                          Qt::ISODate);
    const QDate last = QDate::fromString(qs(db.scalar("SELECT substr(MAX(createdAt), 1, 10) FROM purchases").get<std::string>()),
                                         Qt::ISODate);
    const double purchases = longestCancel(
        app,
        [device, first, last](const StoreRows &rows, const QString &file, JobToken &job) {
            return DocumentReports::writePurchases(rows, device, DocumentReports::spanFilter(first, last), first, last,
                                                   std::nullopt, std::nullopt, file, &job);
        },
        purchasesMs, folder);
    InventoryReport::Request request;
    request.first = kReportFirst;
    request.last = kReportLast;
    request.format = QStringLiteral("A4");
    const double inventory = longestCancel(
        app,
        [device, request](const StoreRows &rows, const QString &file, JobToken &job) {
            const InventoryReportData data = InventoryReport::analyse(rows, request, &job);
            return InventoryPdfGenerator::generate(device, request.format, data, QStringLiteral("Admin"), file, &job);
        },
        inventoryMs, folder);
    Bench::figure(QStringLiteral("longest time a cancelled purchases report of the whole span goes on"), purchases,
                  QStringLiteral("ms"));
    Bench::figure(QStringLiteral("longest time a cancelled inventory report of a month goes on"), inventory,
                  QStringLiteral("ms"));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    DateTimes::cacheLocalTimeZone();
    QApplication application(argc, argv);
    try {
        QTemporaryDir tmp;
        QString path = qEnvironmentVariable("BENCH_REPORTS_DB");
        if (argc == 2)
            path = QString::fromLocal8Bit(argv[1]);
        if (path.isEmpty())
            path = tmp.filePath(QStringLiteral("sarvo.db"));
        path = QFileInfo(path).absoluteFilePath();
        if (!QFileInfo::exists(path)) {
            std::fprintf(stderr, "building the store at %s\n", qPrintable(path));
            BenchStore::build(path);
        }
        {
            auto store = DatabaseService::open(nullptr, path);
            if (!BenchStore::hasPastPurchases(store->database())) {
                std::fprintf(stderr, "adding the purchases to the store\n");
                BenchStore::addPastPurchases(*store);
            }
        }
        // The documents go to a folder of their own, next to nothing else.
        AppPaths::setSupportDir(tmp.path());
        auto settings = LocalShared::getInstance(tmp.path());
        auto service = DatabaseService::open(settings.get(), path);
        const User admin = BenchStore::cashier(service->database(), false);
        service->setUser(admin);
        AppProvider app;
        app.init(*service, *settings);
        app.setUser(admin);
        if (!app.device())
            throw std::runtime_error("the store has no device record");
        const Device device = *app.device();

        if (qEnvironmentVariableIsSet("BENCH_REPORTS_ONLY_INVENTORY")) {
            measureInventoryReport(*service, device, tmp.path());
            return 0;
        }
        if (!qEnvironmentVariableIsSet("BENCH_REPORTS_ONLY_STALLS"))
            measureSalesReport(*service, device, tmp.path());
        measureStalls(app);
        if (qEnvironmentVariableIsSet("BENCH_REPORTS_ONLY_STALLS"))
            return 0;
        measureAccountStatement(*service, device, tmp.path());
        const InventoryReportData month = measureInventoryAnalysis(*service);
        measureInventoryDocument(month, device, tmp.path());
        const double purchasesMs = measurePurchasesReport(*service, device, tmp.path());
        const double inventoryMs = measureInventoryReport(*service, device, tmp.path());
        measureCancel(app, *service, device, tmp.path(), purchasesMs, inventoryMs);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_reports: %s\n", e.what());
        return 1;
    }
    return 0;
}
