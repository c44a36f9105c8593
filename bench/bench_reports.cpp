// The report pages on the full-size store (bench_support's BenchStore: 200,000 past
// cash sales of 5 lines, 200,000 past purchases of 5 lines, 50,000 items, 2,000
// accounts).
//
//   bench_reports [store]   builds the store first when the file does not exist, and
//                           adds the purchases when it has none (kept when a path is
//                           given; BENCH_REPORTS_DB names one too). The store is opened
//                           for writing (its definition is completed): give a copy.
//   BENCH_REPORTS_SMALL=1   builds a small store (a hundredth: 500 items, 2,000 sales,
//                           2,000 purchases) and reports over its first two days: a
//                           run of seconds that checks everything it measures.
//   BENCH_REPORTS_ONLY_STALLS=1  measures the reports through their pages only;
//   BENCH_REPORTS_PAGE=sales|purchases|inventory  then only that report's page.
//   BENCH_REPORTS_ONLY_INVENTORY=1  measures the month's inventory report with its A4
//                           document only (a run short enough for a profiler).
//   BENCH_REPORTS_ONLY_ANALYSIS=1  measures the month's inventory analysis only.
//   BENCH_REPORTS_KEEP=folder  writes the month's inventory report there, A4 and 80 mm
//                           ("inventory_a4.pdf", "inventory_80mm.pdf"), and its figures
//                           ("inventory.json", every figure to its last digit), as at a
//                           fixed moment, to compare two builds, and ends.
//
// Figures, for the month's sales report, the purchases report of the whole span and the
// month's inventory report, each made through its page in a window of 1366 x 768: the
// time from the click to the preview's first page shown (goal: 1,000 ms), to the whole
// document written, and the longest step of the interface thread meanwhile and while
// the preview is scrolled (to its last page and its middle while pages are still being
// written), paged, zoomed and closed; beside the whole, its floor, the same pages of the
// same texts written by QPdfWriter alone on as many threads (report_floor.h), and the
// ratio to it. Then: one customer's statement of a month and one day's shift summary
// (their first page is their whole), each with its floor and ratio; the inventory
// analysis of every item over the month, without the document; the A4 inventory document
// of 1,000 items; the longest time either long job goes on after it is cancelled on the
// store reader, as the pages' "Cancel" does, at several moments of its run.
//
// Its checks (the run fails, saying which): every report has its pages and its file, the
// preview counts the file's pages, the inventory report counts every item, a cancelled
// job leaves no file.
#include "bench_support.h"
#include "interface_steps.h"
#include "report_floor.h"

#include "documents/inventory_pdf_generator.h"
#include "documents/pdf_document.h"
#include "documents/summaries/purchases_utils.h"
#include "documents/summaries/sales_utils.h"
#include "screens/reports/inventory_report_screen.h"

#include "models/account.h"
#include "models/device.h"
#include "models/user.h"
#include "providers/app_provider.h"
#include "services/account_statement_report.h"
#include "services/shift_report.h"
#include "models/session.h"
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
#include "widgets/pdf_pages_view.h"

#include <QAbstractScrollArea>
#include <QPdfDocument>
#include <QPdfSelection>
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
#include <unistd.h>

namespace {

// July 2024 (the store's sales run from June 2024, one every 150 seconds); a small
// store's first two days.
QDate reportFirst()
{
    return BenchStore::isSmall() ? QDate(2024, 6, 1) : QDate(2024, 7, 1);
}
QDate reportLast()
{
    return BenchStore::isSmall() ? QDate(2024, 6, 2) : QDate(2024, 7, 31);
}
constexpr int kRuns = 3;

// What failed of the run's checks.
QStringList failures;
void check(bool holds, const QString &what)
{
    if (!holds) {
        failures.append(what);
        std::fprintf(stderr, "check failed: %s\n", qPrintable(what));
    }
}

// The file's pages, or -1 when it cannot be read.
int pdfPages(const QString &file)
{
    QPdfDocument pdf;
    return pdf.load(file) == QPdfDocument::Error::None ? pdf.pageCount() : -1;
}

// Prints the floor of `pages` and the ratio of `wholeMs` to it.
void printFloor(const QString &report, const std::vector<ReportFloor::Page> &pages, double wholeMs)
{
    const double floor = ReportFloor::writeMs(pages, PdfDocument::painters(int(pages.size())));
    Bench::figure(QStringLiteral("%1: floor, the same %2 pages written by QPdfWriter alone").arg(report).arg(pages.size()),
                  floor, QStringLiteral("ms"));
    Bench::figure(QStringLiteral("%1: whole document to its floor").arg(report), floor > 0 ? wholeMs / floor : 0,
                  QStringLiteral("x"));
}

// How the interface thread fared while a report page made its report on the store
// reader and previewed it.
struct Stall
{
    double firstPageMs = -1; // from the click to the first page shown
    double wholeMs = -1;     // from the click to the whole document written
    double beforeMs = 0;     // the longest step before the first page was shown
    double longestMs = 0;    // the longest step of the whole run
    // The most processor time the interface thread spent without turning its event loop.
    double busiestMs = 0;
    int pages = 0;
    int filePages = -1;
    qint64 fileBytes = 0;
};

// The longest time the interface thread went without turning its event loop (a timer
// of 1 ms ticks on it), from the click on the page's generate button, while the report
// is written and its preview (in a window of 1366 x 768) shows its first page; while the
// preview is scrolled to its last page and to its middle page as the rest is written;
// until the whole is written; then while it is scrolled three pages down with the keys,
// zoomed in and out, half a second each, and closed, as the page does when it writes its
// next report.
template <typename Page> Stall measureStall(Page &page)
{
    page.resize(1366, 768);
    page.show();
    QCoreApplication::processEvents();

    InterfaceSteps steps;
    QElapsedTimer clock;
    // Runs `step`, then turns the event loop for `ms` or until `until` holds.
    const auto run = [&](const std::function<void()> &step, qint64 ms, const std::function<bool()> &until = {}) {
        if (step)
            step();
        const qint64 end = clock.nsecsElapsed() + ms * 1'000'000;
        // Waits for the next event (the 1 ms ticker wakes it at the latest) rather than
        // spinning: a spinning watch takes one of the cores the report is given.
        while (clock.nsecsElapsed() < end && !(until && until()))
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    };
    const auto view = [&page] {
        return page.preview() ? qobject_cast<PdfPagesView *>(page.preview()->view()) : nullptr;
    };
    clock.start();
    steps.start();

    Stall stall;
    // The report, up to its first page shown (at most five minutes).
    run([&] { page.create(); }, 300'000, [&] { return view() && view()->isPageShown(0); });
    if (!view() || !view()->isPageShown(0)) {
        steps.stop();
        check(false, QStringLiteral("no first page shown"));
        return stall;
    }
    stall.firstPageMs = double(clock.nsecsElapsed()) / 1e6;
    stall.beforeMs = steps.longestMs();
    ViewInvoice *preview = page.preview();
    QScrollBar *bar = view()->verticalScrollBar();
    const auto written = [&] { return !preview->isWriting(); };
    run([&] { bar->setValue(bar->maximum()); }, 300, written);
    run([&] { bar->setValue(bar->maximum() / 2); }, 300, written);
    run({}, 600'000, written);
    stall.wholeMs = double(clock.nsecsElapsed()) / 1e6;
    stall.pages = preview->pageCount();
    // The file is counted once the watch is over (it goes with the preview).
    const QString kept = preview->file() + QStringLiteral(".counted");
    ::link(QFile::encodeName(preview->file()).constData(), QFile::encodeName(kept).constData());
    run([&] { bar->setValue(bar->maximum()); }, 500);
    for (int i = 0; i < 3; ++i)
        run(
            [&] {
                QKeyEvent down(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
                QCoreApplication::sendEvent(view(), &down);
            },
            170);
    run([&] { preview->toggleZoom(); }, 500);
    run([&] { preview->toggleZoom(); }, 500);
    run([&] { delete page.preview(); }, 500);
    steps.stop();
    stall.longestMs = steps.longestMs();
    stall.busiestMs = steps.busiestMs();
    stall.filePages = pdfPages(kept);
    stall.fileBytes = QFileInfo(kept).size();
    QFile::remove(kept);
    check(stall.pages > 0 && stall.filePages == stall.pages,
          QStringLiteral("the preview counts %1 pages, its file %2").arg(stall.pages).arg(stall.filePages));
    return stall;
}

void printStall(const QString &report, const Stall &stall)
{
    Bench::figure(QStringLiteral("%1: first page shown after the click").arg(report), stall.firstPageMs,
                  QStringLiteral("ms"));
    Bench::figure(QStringLiteral("%1 (%2 pages): whole document written after the click").arg(report).arg(stall.pages),
                  stall.wholeMs, QStringLiteral("ms"));
    Bench::figure(QStringLiteral("%1: its file").arg(report), double(stall.fileBytes) / 1e6, QStringLiteral("MB"));
    Bench::figure(QStringLiteral("longest interface step while the %1 is made, before its first page").arg(report),
                  stall.beforeMs, QStringLiteral("ms"));
    Bench::figure(QStringLiteral("longest interface step while the %1 is made, previewed and written").arg(report),
                  stall.longestMs, QStringLiteral("ms"));
    Bench::figure(QStringLiteral("most processor time of the interface thread between two turns of its event loop while the %1 "
                                 "is made, previewed and written")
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

// The rows of a sales or purchases report, as its table shows them.
template <typename Document>
std::vector<QStringList> documentRows(const std::vector<Document> &documents, const QHash<QString, int> &lineCounts)
{
    std::vector<QStringList> rows;
    rows.reserve(documents.size());
    for (const Document &d : documents)
        rows.push_back({d.invoiceNo, QString::number(lineCounts.value(d.id.value_or(QString()))),
                        QString::number(d.total - d.tax + d.discount, 'f', 2), QString::number(d.discount, 'f', 2),
                        QString::number(d.tax, 'f', 2), QString::number(d.total, 'f', 2)});
    return rows;
}

template <typename Rows> void printDocumentsFloor(const QString &report, const Rows &documentRowsOf, const Filter &filter,
                                                  bool sales, const Stall &stall)
{
    const auto documents = documentRowsOf.documents(filter);
    QStringList ids;
    for (const auto &d : documents)
        ids.append(d.id.value_or(QString()));
    printFloor(report,
               ReportFloor::pagesOf({QStringLiteral("Bench"), sales ? QStringLiteral("Sales") : QStringLiteral("Purchases"),
                                     QStringLiteral("2024-07-01 - 2024-07-31")},
                                    {QStringLiteral("Invoice No"), QStringLiteral("QTY"), QStringLiteral("Total Net"),
                                     QStringLiteral("Discount"), QStringLiteral("Tax"), QStringLiteral("Total Price")},
                                    documentRows(documents, documentRowsOf.lineCounts(ids)), stall.pages),
               stall.wholeMs);
}

// The rows of the inventory report's two tables.
std::vector<ReportFloor::Page> inventoryFloorPages(const InventoryReportData &data, int pageCount)
{
    std::vector<QStringList> rows;
    for (const CategorySummary &c : data.categorySummaries)
        rows.push_back({c.bilingualCategoryName, QString::number(c.itemCount), QString::number(c.totalCurrentValue, 'f', 2),
                        QString::number(c.totalSalesAmount, 'f', 2), QString::number(c.totalPurchaseAmount, 'f', 2)});
    for (const InventoryItemReport &r : data.itemReports)
        rows.push_back({r.bilingualItemName, r.bilingualPrimaryUnit, QString::number(r.currentQty, 'f', 1),
                        QString::number(r.salesCount), QString::number(r.purchasesCount),
                        QString::number(r.totalSalesPrice, 'f', 2), QString::number(r.totalPurchasePrice, 'f', 2),
                        QString::number(r.grossMargin, 'f', 1) + QStringLiteral("%")});
    return ReportFloor::pagesOf({QStringLiteral("Bench"), QStringLiteral("Inventory Report / تقرير المخزون"),
                                 QStringLiteral("Period / الفترة: 2024-07-01 to 2024-07-31")},
                                {QStringLiteral("Item Name / اسم الصنف"), QStringLiteral("Unit / الوحدة"),
                                 QStringLiteral("Current Qty / الكمية الحالية"), QStringLiteral("Sales Count / عدد المبيعات"),
                                 QStringLiteral("Purchase Count / عدد المشتريات"), QStringLiteral("Sales Amount / مبلغ المبيعات"),
                                 QStringLiteral("Purchase Amount / مبلغ المشتريات"), QStringLiteral("Margin % / هامش الربح %")},
                                rows, pageCount);
}

InventoryReport::Request monthRequest()
{
    InventoryReport::Request request;
    request.first = reportFirst();
    request.last = reportLast();
    request.format = QStringLiteral("A4");
    return request;
}

// The pages of a short document, read back: each text line a row of its own.
std::vector<ReportFloor::Page> pagesRead(const QString &file)
{
    QPdfDocument pdf;
    pdf.load(file);
    std::vector<ReportFloor::Page> pages(size_t(std::max(0, pdf.pageCount())));
    for (int p = 0; p < pdf.pageCount(); ++p) {
        pages[size_t(p)].size = pdf.pagePointSize(p);
        for (const QString &line : pdf.getAllText(p).text().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            pages[size_t(p)].rows.push_back({line});
    }
    return pages;
}

// The month's sales report, the purchases report of the whole span and the month's
// inventory report of every item, each made and previewed through its page, with their
// floors.
void measureStalls(AppProvider &app, DatabaseService &service)
{
    const QString only = qEnvironmentVariable("BENCH_REPORTS_PAGE");
    const auto measured = [&only](const char *name) { return only.isEmpty() || only == QLatin1String(name); };
    if (measured("sales")) {
        SalesReportScreen page(app);
        page.setStart(reportFirst());
        page.setEnd(reportLast());
        const QString report = QStringLiteral("month's sales report");
        const Stall stall = measureStall(page);
        printStall(report, stall);
        printDocumentsFloor(report, service.rows().sales(), DocumentReports::spanFilter(reportFirst(), reportLast()), true,
                            stall);
    }
    if (measured("purchases")) {
        PurchasesReportScreen page(app);
        const auto [first, last] = purchasesSpan(app.databaseService().database());
        page.setStart(first);
        page.setEnd(last);
        const QString report = QStringLiteral("whole-span purchases report");
        const Stall stall = measureStall(page);
        printStall(report, stall);
        printDocumentsFloor(report, service.rows().purchases(), DocumentReports::spanFilter(first, last), false, stall);
    }
    if (measured("inventory")) {
        InventoryReportScreen page(app);
        page.period()->setStart(reportFirst());
        page.period()->setEnd(reportLast());
        const QString report = QStringLiteral("month's inventory report");
        const Stall stall = measureStall(page);
        printStall(report, stall);
        const InventoryReportData data = InventoryReport::analyse(service.rows(), monthRequest());
        check(int(data.itemReports.size()) == BenchStore::items(),
              QStringLiteral("the inventory report counts %1 items of %2").arg(data.itemReports.size()).arg(BenchStore::items()));
        printFloor(report, inventoryFloorPages(data, stall.pages), stall.wholeMs);
    }
}

// One customer's month: vouchers for the customer across the store's year, about 200 of
// them in the month, added inside a savepoint that is rolled back afterwards; and the
// summary of a shift of the month's first day.
void measureStatementAndShift(DatabaseService &service, const Device &device, const QString &folder)
{
    Database &db = service.database();
    const Account *found = service.accountByNo(QStringLiteral("1250001"));
    if (!found) {
        check(false, QStringLiteral("the store has no customer 1250001"));
        return;
    }
    const QString customer = *found->id;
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
                .bind(3, std::string_view((sale ? salesId : customer).toStdString()))
                .bind(4, std::string_view((sale ? customer : cashId).toStdString()))
                .bind(5, sale ? 115.0 : 200.0)
                .bind(6, std::string_view(when))
                .bind(7, std::string_view(when));
            insert.run();
            if (at.date() >= reportFirst() && at.date() <= reportLast())
                ++inMonth;
        }
    }
    const Account account = *found;
    const QString path = folder + QStringLiteral("/bench_statement.pdf");
    std::vector<double> runs, rowsOnly;
    for (int i = 0; i < 5; ++i) {
        auto start = Bench::Clock::now();
        const StatementUtils statement = AccountStatementReport::build(StoreRows(db), account, reportFirst(), reportLast());
        rowsOnly.push_back(Bench::msSince(start));
        check(statement.segments.size() == inMonth,
              QStringLiteral("statement rows: %1, expected %2").arg(statement.segments.size()).arg(inMonth));
        start = Bench::Clock::now();
        AccountStatementReport::write(StoreRows(db), device, account, reportFirst(), reportLast(), QStringLiteral("Admin"),
                                      path);
        runs.push_back(Bench::msSince(start));
    }
    db.execute("ROLLBACK TO bench_reports_statement");
    db.execute("RELEASE bench_reports_statement");
    const QString report = QStringLiteral("account statement of a month (%1 vouchers)").arg(inMonth);
    Bench::figure(report + QStringLiteral(": balance brought forward and rows"), Bench::median(rowsOnly), QStringLiteral("ms"));
    Bench::figure(report + QStringLiteral(": first page and whole A4 document"), Bench::median(runs), QStringLiteral("ms"));
    const auto statementPages = pagesRead(path);
    check(!statementPages.empty(), QStringLiteral("the statement has no pages"));
    printFloor(report, statementPages, Bench::median(runs));
    QFile::remove(path);

    // The shift of the first day, from its opening to its closing.
    Session shift;
    shift.id = QStringLiteral("bench-shift");
    shift.user = QStringLiteral("u1");
    shift.userName = QStringLiteral("Admin");
    shift.started = QDateTime(reportFirst(), QTime(0, 0));
    shift.finished = QDateTime(reportFirst(), QTime(23, 59, 59));
    const QString shiftPath = folder + QStringLiteral("/bench_shift.pdf");
    runs.clear();
    for (int i = 0; i < 5; ++i) {
        const auto start = Bench::Clock::now();
        ShiftReport::write(StoreRows(db), QByteArray(), device, shift, shiftPath);
        runs.push_back(Bench::msSince(start));
    }
    const QString shiftReport = QStringLiteral("shift summary of a day");
    Bench::figure(shiftReport + QStringLiteral(": first page and whole 80 mm document"), Bench::median(runs),
                  QStringLiteral("ms"));
    const auto shiftPages = pagesRead(shiftPath);
    check(shiftPages.size() == 1, QStringLiteral("the shift summary has %1 pages").arg(shiftPages.size()));
    printFloor(shiftReport, shiftPages, Bench::median(runs));
    QFile::remove(shiftPath);
}

// Every item's figures over the month, as the inventory page reads and analyses them
// on the store reader's thread, without the document.
InventoryReportData measureInventoryAnalysis(DatabaseService &service)
{
    std::vector<double> runs;
    InventoryReportData data;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = Bench::Clock::now();
        data = InventoryReport::analyse(service.rows(), monthRequest());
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

// The inventory report of every item over the month with its A4 document, as the
// inventory page's job makes it, without a page.
double measureInventoryReport(DatabaseService &service, const Device &device, const QString &folder)
{
    const QString path = folder + QStringLiteral("/bench_inventory_month.pdf");
    std::vector<double> runs;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = Bench::Clock::now();
        InventoryReport::write(service.rows(), device, monthRequest(), QStringLiteral("Admin"), path);
        runs.push_back(Bench::msSince(start));
    }
    QFile::remove(path);
    Bench::figure(QStringLiteral("inventory report of %1 items over a month with its A4 document").arg(BenchStore::items()),
                  Bench::median(runs), QStringLiteral("ms"));
    return Bench::median(runs);
}

// The month's inventory report in both formats, written into `folder` as at noon of the
// day after the month, so that two builds write the same texts.
void keepInventoryDocuments(DatabaseService &service, const Device &device, const QString &folder)
{
    DateTimes::setFixedNow(QDateTime(reportLast().addDays(1), QTime(12, 0)));
    QDir().mkpath(folder);
    QFile figures(QDir(folder).filePath(QStringLiteral("inventory.json")));
    if (!figures.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + figures.fileName().toStdString());
    figures.write(QByteArray::fromStdString(InventoryReport::analyse(service.rows(), monthRequest()).toJson().dump(1)));
    figures.close();
    InventoryReport::Request request = monthRequest();
    for (const QString &format : {QStringLiteral("A4"), QStringLiteral("80mm")}) {
        request.format = format;
        const QString path = QDir(folder).filePath(QStringLiteral("inventory_%1.pdf").arg(format.toLower()));
        InventoryReport::write(service.rows(), device, request, QStringLiteral("Admin"), path);
        std::fprintf(stderr, "wrote %s\n", qPrintable(path));
    }
    DateTimes::setFixedNow(std::nullopt);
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
            check(false, QStringLiteral("a cancelled job left its file"));
            QFile::remove(QDir(folder).filePath(left));
        }
    }
    if (finished > 0)
        std::fprintf(stderr, "%d of the jobs to cancel were done before their moment\n", finished);
    return longest;
}

void measureCancel(AppProvider &app, DatabaseService &service, const Device &device, const QString &folder,
                   double inventoryMs)
{
    const auto [first, last] = purchasesSpan(service.database());
    const auto start = Bench::Clock::now();
    DocumentReports::writePurchases(service.rows(), device, DocumentReports::spanFilter(first, last), first, last,
                                    std::nullopt, std::nullopt, folder + QStringLiteral("/bench_purchases.pdf"));
    const double purchasesMs = Bench::msSince(start);
    QFile::remove(folder + QStringLiteral("/bench_purchases.pdf"));
    const double purchases = longestCancel(
        app,
        [device, first, last](const StoreRows &rows, const QString &file, JobToken &job, PdfParts &parts) {
            return DocumentReports::writePurchases(rows, device, DocumentReports::spanFilter(first, last), first, last,
                                                   std::nullopt, std::nullopt, file, &job, &parts);
        },
        purchasesMs, folder);
    const InventoryReport::Request request = monthRequest();
    const double inventory = longestCancel(
        app,
        [device, request](const StoreRows &rows, const QString &file, JobToken &job, PdfParts &parts) {
            return InventoryReport::write(rows, device, request, QStringLiteral("Admin"), file, &job, &parts);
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
    // BENCH_EVENTS=1 names the interface thread's long events.
    TimedApplication application(argc, argv);
    try {
        QTemporaryDir tmp;
        if (qEnvironmentVariableIsSet("BENCH_REPORTS_SMALL"))
            BenchStore::useSmall();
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

        if (qEnvironmentVariableIsSet("BENCH_REPORTS_KEEP")) {
            keepInventoryDocuments(*service, device, qEnvironmentVariable("BENCH_REPORTS_KEEP"));
            return 0;
        }
        if (qEnvironmentVariableIsSet("BENCH_REPORTS_ONLY_ANALYSIS")) {
            measureInventoryAnalysis(*service);
            return 0;
        }
        if (qEnvironmentVariableIsSet("BENCH_REPORTS_ONLY_INVENTORY")) {
            measureInventoryReport(*service, device, tmp.path());
            return 0;
        }
        measureStalls(app, *service);
        if (!qEnvironmentVariableIsSet("BENCH_REPORTS_ONLY_STALLS")) {
            measureStatementAndShift(*service, device, tmp.path());
            const InventoryReportData month = measureInventoryAnalysis(*service);
            measureInventoryDocument(month, device, tmp.path());
            const double inventoryMs = measureInventoryReport(*service, device, tmp.path());
            measureCancel(app, *service, device, tmp.path(), inventoryMs);
        }
        // Every preview and print file went.
        check(QDir(tmp.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty(),
              QStringLiteral("a document file was left behind"));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_reports: %s\n", e.what());
        return 1;
    }
    if (!failures.isEmpty()) {
        std::fprintf(stderr, "bench_reports: %lld checks failed\n", static_cast<long long>(failures.size()));
        return 1;
    }
    return 0;
}
