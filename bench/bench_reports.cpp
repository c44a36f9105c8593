// The report pages on the full-size store (bench_support's BenchStore: 200,000 past
// cash sales of 5 lines, 200,000 past purchases of 5 lines, 50,000 items, 2,000
// accounts).
//
//   bench_reports [store]   builds the store first when the file does not exist, and
//                           adds the purchases when it has none (kept when a path is
//                           given; BENCH_REPORTS_DB names one too)
//
// Figures: a month's sales report (the documents, their line counts, the summary and
// the A4 document); one customer's statement of a month (the balance brought forward,
// the month's vouchers and the A4 document); the longest stall of the interface thread
// while the sales report page makes that month's report and opens its preview; the
// inventory analysis of every item over the month (reading the documents and the items,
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
#include "services/store_reader.h"
#include "screens/reports/account_statement_report_screen.h"
#include "screens/reports/document_report_page.h"
#include "screens/reports/report_period_card.h"
#include "services/database.h"
#include "services/database_service.h"
#include "utils/app_paths.h"
#include "utils/date_time.h"
#include "utils/local_shared.h"
#include "widgets/document_viewer_dialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// July 2024: the store's sales run from June 2024, one every 150 seconds.
const QDate kReportFirst(2024, 7, 1);
const QDate kReportLast(2024, 7, 31);
constexpr int kRuns = 3;

void measureSalesReport(DatabaseService &service, const Device &device, const QString &folder)
{
    std::vector<double> runs;
    const QString path = folder + QStringLiteral("/bench_sales_report.pdf");
    const Filter filter = DocumentReportPage::spanFilter(kReportFirst, kReportLast);
    const qint64 documents =
        service.database().scalar(Query::count("sales", filter), filter.args).get<qint64>();
    for (int i = 0; i < kRuns; ++i) {
        const auto start = Bench::Clock::now();
        SalesReportScreen::write(service.database(), service, device, filter, kReportFirst, kReportLast, std::nullopt,
                                 std::nullopt, path);
        runs.push_back(Bench::msSince(start));
    }
    QFile::remove(path);
    Bench::figure(QStringLiteral("sales report of a month (%1 sales): documents, line counts, summary, A4 document")
                      .arg(documents),
                  Bench::median(runs), QStringLiteral("ms"));
}

// The longest time the interface thread went without turning its event loop while
// the sales report page made the month's report on the store reader and opened its
// preview, and for half a second after.
void measureStall(AppProvider &app)
{
    SalesReportScreen page(app);
    page.resize(1000, 760);
    page.show();
    page.setStart(kReportFirst);
    page.setEnd(kReportLast);
    QCoreApplication::processEvents();

    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    clock.start();
    ticker.start();
    const qint64 started = clock.nsecsElapsed();
    // The click's own work counts as a stall too.
    page.create();
    longest = std::max(longest, clock.nsecsElapsed() - started);
    last = clock.nsecsElapsed();
    qint64 shownAt = -1;
    qint64 longestBefore = 0;
    while (shownAt < 0 || clock.nsecsElapsed() - shownAt < 500'000'000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (shownAt < 0 && page.preview()) {
            shownAt = clock.nsecsElapsed();
            longestBefore = longest;
        }
        if (clock.nsecsElapsed() > 60'000'000'000LL)
            break;
    }
    ticker.stop();
    const bool shown = page.preview() && page.preview()->documentLoaded();
    Bench::figure(QStringLiteral("month's sales report previewed after"), double(shownAt) / 1e6, QStringLiteral("ms"));
    Bench::figure(QStringLiteral("longest interface stall while the month's sales report is made, before its preview"),
                  double(longestBefore) / 1e6, QStringLiteral("ms"));
    Bench::figure(QStringLiteral("longest interface stall while the month's sales report is made and previewed%1")
                      .arg(shown ? QString() : QStringLiteral(" (no preview!)")),
                  double(longest) / 1e6, QStringLiteral("ms"));
    delete page.preview();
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
        const StatementUtils statement = AccountStatementReportScreen::buildStatement(db, customer, kReportFirst, kReportLast);
        rowsOnly.push_back(Bench::msSince(start));
        if (statement.segments.size() != inMonth)
            std::fprintf(stderr, "statement rows: %d, expected %d\n", int(statement.segments.size()), inMonth);
        start = Bench::Clock::now();
        AccountStatementReportScreen::writeStatement(db, device, customer, kReportFirst, kReportLast, QStringLiteral("Admin"),
                                                     path);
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
    InventoryReportScreen::Request request;
    request.first = kReportFirst;
    request.last = kReportLast;
    request.format = QStringLiteral("A4");
    std::vector<double> runs;
    InventoryReportData data;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = Bench::Clock::now();
        data = InventoryReportScreen::analyse(service.database(), service, request);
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
    const Filter filter = DocumentReportPage::spanFilter(first, last);
    const qint64 documents = db.scalar(Query::count("purchases", filter), filter.args).get<qint64>();
    const QString path = folder + QStringLiteral("/bench_purchases_report.pdf");
    std::vector<double> runs;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = Bench::Clock::now();
        PurchasesReportScreen::write(db, service, device, filter, first, last, std::nullopt, std::nullopt, path);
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
    InventoryReportScreen::Request request;
    request.first = kReportFirst;
    request.last = kReportLast;
    request.format = QStringLiteral("A4");
    const QString path = folder + QStringLiteral("/bench_inventory_month.pdf");
    std::vector<double> runs;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = Bench::Clock::now();
        const InventoryReportData data = InventoryReportScreen::analyse(service.database(), service, request);
        InventoryPdfGenerator::generate(device, request.format, data, QStringLiteral("Admin"), path);
        runs.push_back(Bench::msSince(start));
    }
    QFile::remove(path);
    Bench::figure(QStringLiteral("inventory report of %1 items over a month with its A4 document").arg(BenchStore::kItems),
                  Bench::median(runs), QStringLiteral("ms"));
    return Bench::median(runs);
}

// The longest time from cancelling the writer's job on the store reader to the reader
// having nothing left to do, cancelled at a tenth, three tenths, a half and seven tenths
// of `fullMs` (the job's usual time); the file must not be left behind. A job that was
// done before its moment came is not counted (the count of those is told).
double longestCancel(AppProvider &app, const std::function<QString(Database &, const QString &, JobToken &)> &writer,
                     double fullMs, const QString &path)
{
    double longest = 0;
    int finished = 0;
    for (const double share : {0.1, 0.3, 0.5, 0.7}) {
        QObject context;
        auto token = std::make_shared<JobToken>();
        bool delivered = false;
        app.storeReader().run<QString>(
            &context, [writer, token, path](Database &db) { return writer(db, path, *token); },
            [&delivered](QString) { delivered = true; }, [](const QString &) {}, token);
        QElapsedTimer running;
        running.start();
        while (running.elapsed() < share * fullMs && !delivered)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (delivered) {
            ++finished;
            QFile::remove(path);
            continue;
        }
        const auto cancelled = Bench::Clock::now();
        app.storeReader().cancel(&context);
        while (app.storeReader().pending() > 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        longest = std::max(longest, Bench::msSince(cancelled));
        if (QFile::exists(path))
            std::fprintf(stderr, "a cancelled job left its file\n");
        QFile::remove(path);
    }
    if (finished > 0)
        std::fprintf(stderr, "%d of the jobs to cancel were done before their moment\n", finished);
    return longest;
}

void measureCancel(AppProvider &app, DatabaseService &service, const Device &device, const QString &folder,
                   double purchasesMs, double inventoryMs)
{
    const QString path = folder + QStringLiteral("/bench_cancelled.pdf");
    Database &db = service.database();
    const QDate first = QDate::fromString(qs(db.scalar("SELECT substr(MIN(createdAt), 1, 10) FROM purchases").get<std::string>()),
                                          Qt::ISODate);
    const QDate last = QDate::fromString(qs(db.scalar("SELECT substr(MAX(createdAt), 1, 10) FROM purchases").get<std::string>()),
                                         Qt::ISODate);
    DatabaseService *reader = &service;
    const double purchases = longestCancel(
        app,
        [reader, device, first, last](Database &db, const QString &file, JobToken &job) {
            return PurchasesReportScreen::write(db, *reader, device, DocumentReportPage::spanFilter(first, last), first, last,
                                                std::nullopt, std::nullopt, file, &job);
        },
        purchasesMs, path);
    InventoryReportScreen::Request request;
    request.first = kReportFirst;
    request.last = kReportLast;
    request.format = QStringLiteral("A4");
    const double inventory = longestCancel(
        app,
        [reader, device, request](Database &db, const QString &file, JobToken &job) {
            const InventoryReportData data = InventoryReportScreen::analyse(db, *reader, request, &job);
            return InventoryPdfGenerator::generate(device, request.format, data, QStringLiteral("Admin"), file, &job);
        },
        inventoryMs, path);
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

        measureSalesReport(*service, device, tmp.path());
        measureStall(app);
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
