/*
 * Drives the sales and purchases report pages from the choice of a date range to the PDF shown in
 * the preview. Rows go straight into the database; a page then gets its start and end day,
 * create() hands the writing to a job outside the test's thread, and preview() appears while or
 * after the file is written. Tests therefore wait until preview() is set and isWriting() is false
 * before they touch the file. The filter behind the reports and the cancelling of a job are also
 * tested directly, without a page.
 */
#include "pdf_reader_fixture.h"
#include "screens_fixture.h"
#include "screenshots.h"
#include "test_support.h"

#include "models/sell.h"
#include "screens/finance/finance_screen.h"
#include "screens/reports/document_report_page.h"
#include "services/document_reports.h"
#include "screens/reports/report_screens.h"
#include "screens/reports/reports_screen.h"
#include "screens/reports/sessions_screen.h"
#include "screens/router.h"
#include "services/database.h"
#include "services/database_service.h"
#include "services/store_reader.h"
#include "services/helpers/sales_helper.h"
#include "utils/date_time.h"
#include "widgets/document_viewer_dialog.h"
#include "widgets/job_progress.h"
#include "widgets/nav_entry.h"
#include "widgets/title_bar.h"

#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Starts with a signed-in user named "Reporter", the only one this class adds. The picker tests
// rely on that name, because they search for "report" and expect a single entry.
class ReportPagesTest : public ScreensTest
{
protected:
    // The base screens are registered first and the report screens are added to the same router,
    // which openReports() needs for its push of "/reports".
    void registerScreens() override
    {
        ScreensTest::registerScreens();
        registerReportScreens(*m_router, *m_app);
    }
    // The user is added after open() because the store and m_app have to exist by then. "reports"
    // is the one role given here.
    void SetUp() override
    {
        ScreensTest::SetUp();
        open();
        m_app->setUser(addUser(QStringLiteral("Reporter"), QStringLiteral("reporter"), QStringLiteral("secret1"),
                               {QStringLiteral("reports")}));
    }
    // The cast gives null when another screen is on top of the router. EXPECT does not end the
    // test, so a caller has to assert the returned pointer before using it.
    ReportsScreen *openReports()
    {
        EXPECT_TRUE(m_router->push(QStringLiteral("/reports")));
        auto *screen = qobject_cast<ReportsScreen *>(m_router->top());
        EXPECT_TRUE(screen && eventually([screen] { return screen->isVisible(); }));
        return screen;
    }
    // The id is derived from the number, so "7" is stored as "sale-7"; a number must not repeat
    // within a test, and the line tests name their documents by these ids. The user is the fixed
    // text "u1", not the id of the signed-in user, which the user filter test depends on. Total
    // and cash are 10, so a report prints the sale as 10.00.
    void addReportSale(const QString &no, const QDateTime &at)
    {
        Sell sale;
        sale.id = QStringLiteral("sale-") + no;
        sale.invoiceNo = no;
        sale.user = QStringLiteral("u1");
        sale.userName = QStringLiteral("Reporter");
        sale.type = QStringLiteral("Sales");
        sale.total = 10;
        sale.cash = 10;
        sale.createdAt = at;
        m_service->database().insert("sales", sale.toMap());
    }
};

// Dumped as one JSON text, the arguments are compared with their order and their types in a single
// step.
std::string reportArgs(const Filter &filter)
{
    return filter.args.dump();
}

} // namespace

// A span covers whole days as a half-open range: from midnight of the first day up to, but
// without, midnight of the day after the last one. With 1 to 31 March the upper argument is
// 2025-04-01T00:00:00.000.
TEST_F(ReportPagesTest, SpanFilterEndsBeforeTheDayAfterTheLastDay)
{
    const QDate first(2025, 3, 1);
    const QDate last(2025, 3, 31);
    // An empty user or account means no condition on it. The column says which field the account
    // is compared with, "customer" or "supplier".
    struct Case
    {
        QString user;
        QString account;
        const char *column;
        std::string clause;
        std::string args;
    };
    // The placeholders are bound by position, so the arguments must follow the order of the
    // clause: start, end, then user, then account. The four cases are neither, user only, account
    // only and both.
    const Case cases[] = {
        {{}, {}, "customer", "createdAt >= ? AND createdAt < ?",
         R"(["2025-03-01T00:00:00.000","2025-04-01T00:00:00.000"])"},
        {QStringLiteral("u1"), {}, "customer", "createdAt >= ? AND createdAt < ? AND user = ?",
         R"(["2025-03-01T00:00:00.000","2025-04-01T00:00:00.000","u1"])"},
        {{}, QStringLiteral("a9"), "supplier", "createdAt >= ? AND createdAt < ? AND supplier = ?",
         R"(["2025-03-01T00:00:00.000","2025-04-01T00:00:00.000","a9"])"},
        {QStringLiteral("u1"), QStringLiteral("a9"), "customer",
         "createdAt >= ? AND createdAt < ? AND user = ? AND customer = ?",
         R"(["2025-03-01T00:00:00.000","2025-04-01T00:00:00.000","u1","a9"])"},
    };
    for (const Case &c : cases) {
        const Filter f = DocumentReports::spanFilter(first, last, c.user, c.account, c.column);
        EXPECT_EQ(f.clause, c.clause);
        EXPECT_EQ(reportArgs(f), c.args);
    }

    // One day: all of it, to its last half second, and nothing of the next.
    const QDate day(2025, 3, 10);
    // Sales 1 and 2 lie inside 10 March, at its first moment and at 23:59:59.500; an upper limit
    // of 23:59:59 would lose the second. Sale 3 sits exactly on the excluded limit, and sale 4 is
    // one millisecond too early.
    addReportSale(QStringLiteral("1"), QDateTime(day, QTime(0, 0)));
    addReportSale(QStringLiteral("2"), QDateTime(day, QTime(23, 59, 59, 500)));
    addReportSale(QStringLiteral("3"), QDateTime(day.addDays(1), QTime(0, 0)));
    addReportSale(QStringLiteral("4"), QDateTime(day.addDays(-1), QTime(23, 59, 59, 999)));
    const auto sales = m_service->rows().sales().find(DocumentReports::spanFilter(day, day));
    QStringList numbers;
    for (const Sell &s : sales)
        numbers << s.invoiceNo;
    // Sorted, so that the check does not depend on the order in which find() returns the rows.
    numbers.sort();
    EXPECT_EQ(numbers, (QStringList{QStringLiteral("1"), QStringLiteral("2")}));

    // Each document's lines counted at once, without reading them.
    for (int i = 0; i < 3; ++i) {
        SellItem line;
        line.id = QStringLiteral("line-%1").arg(i);
        line.item = QStringLiteral("item");
        line.name = QStringLiteral("Cola");
        line.unit = QStringLiteral("unit");
        line.unitName = QStringLiteral("Piece");
        line.qty = 1;
        line.price = 5;
        m_service->database().insert("sales_items",
                                     line.toMap(i < 2 ? QStringLiteral("sale-1") : QStringLiteral("sale-3")));
    }
    // The ids alone choose the documents here, so sale-3 is counted although it lies outside the
    // day. A document without lines has no entry in the hash; value() would still give 0 for it,
    // which is why contains() is checked.
    const QHash<QString, int> counts = m_service->rows().sales().lineCounts(
        {QStringLiteral("sale-1"), QStringLiteral("sale-2"), QStringLiteral("sale-3")});
    EXPECT_EQ(counts.value(QStringLiteral("sale-1")), 2);
    EXPECT_FALSE(counts.contains(QStringLiteral("sale-2")));
    EXPECT_EQ(counts.value(QStringLiteral("sale-3")), 1);
    // The same filter finds the same two sales, but documents() leaves their items empty, although
    // sale-1 has two lines in the store. Code that needs the lines cannot take them from here.
    const auto documents = m_service->rows().sales().documents(DocumentReports::spanFilter(day, day));
    ASSERT_EQ(documents.size(), 2u);
    EXPECT_TRUE(documents[0].items.isEmpty());
}

// Walks the form through its refusals. create() returns false and sets an error for each thing
// that is wrong, and a refused call must not leave a preview.
TEST_F(ReportPagesTest, RefusesMissingDaysAndAStartAfterTheEnd)
{
    SalesReportScreen page(*m_app);
    EXPECT_FALSE(page.generateButton()->isEnabled());
    EXPECT_EQ(page.generateButton()->text(), QStringLiteral("Select Date Range First"));
    EXPECT_FALSE(page.create());
    EXPECT_EQ(page.startError(), QStringLiteral("Field is required"));
    EXPECT_EQ(page.endError(), QStringLiteral("Field is required"));

    // Setting a day removes only its own error at the next create(); the end day is still missing,
    // so the button stays disabled.
    page.setStart(QDate(2025, 3, 5));
    EXPECT_FALSE(page.create());
    EXPECT_EQ(page.startError(), QString());
    EXPECT_EQ(page.endError(), QStringLiteral("Field is required"));
    EXPECT_FALSE(page.generateButton()->isEnabled());

    // With both days chosen the button is enabled even though the end is one day before the start.
    // The order of the days is checked by create(), not by the state of the button.
    page.setEnd(QDate(2025, 3, 4));
    EXPECT_TRUE(page.generateButton()->isEnabled());
    EXPECT_EQ(page.generateButton()->text(), QStringLiteral("Generate Sales Report"));
    EXPECT_FALSE(page.create());
    EXPECT_EQ(page.spanError(), QStringLiteral("The start date must be on or before the end date"));
    EXPECT_FALSE(page.preview());

    // The error is already on the page when the language changes, and retranslate() must bring it
    // up again in Arabic instead of keeping the English text.
    setLanguage(QStringLiteral("ar"));
    page.retranslate();
    EXPECT_EQ(page.spanError(), QStringLiteral("يجب أن يكون تاريخ البدء قبل تاريخ الانتهاء أو مساوياً له"));
    // With no end day there is no span to judge, so the error about the order gives way to the one
    // for the missing field.
    page.setEnd(std::nullopt);
    EXPECT_FALSE(page.create());
    EXPECT_EQ(page.endError(), QStringLiteral("الحقل مطلوب"));
    EXPECT_EQ(page.spanError(), QString());
}

// Follows two reports made on one page and then the loss of the page itself. At each step the
// previous PDF must be gone, so that reports do not pile up in the support folder.
TEST_F(ReportPagesTest, EachReportHasItsOwnFileRemovedWithThePage)
{
    addReportSale(QStringLiteral("7"), QDateTime(QDate::currentDate(), QTime(12, 0)));
    ReportsScreen *screen = openReports();
    ASSERT_TRUE(screen);
    // The screen opens on the shifts tab, so the sales page has to be reached by a click on its
    // entry.
    EXPECT_EQ(screen->currentIndex(), ReportsScreen::ShiftsTab);
    EXPECT_TRUE(qobject_cast<SessionsScreen *>(screen->currentPage()));
    EXPECT_EQ(screen->findChild<TitleBar *>()->name(), QStringLiteral("Reports"));
    QTest::mouseClick(screen->navEntry(ReportsScreen::SalesTab), Qt::LeftButton);
    EXPECT_EQ(screen->headerText(), QStringLiteral("Sales"));
    auto *page = qobject_cast<SalesReportScreen *>(screen->currentPage());
    ASSERT_TRUE(page);

    // Taken before the first report; the list must be the same again once the page is gone.
    const QStringList before = supportPdfs();
    page->setStart(QDate::currentDate());
    page->setEnd(QDate::currentDate());
    ASSERT_TRUE(page->create());
    // create() returns before the report is ready. The condition is polled, so preview() has to be
    // tested for null before isWriting() is called on it.
    ASSERT_TRUE(eventually([page] { return page->preview() && !page->preview()->isWriting(); }));
    const QString first = page->preview()->file();
    EXPECT_TRUE(QFile::exists(first));
    // A fixed name would let two reports share one file, so the name has to be the report's own.
    EXPECT_NE(QFileInfo(first).fileName(), QStringLiteral("sheet_1.pdf"));
    EXPECT_EQ(page->preview()->pageCount(), 1);
    saveScreenshot(m_window.get(), QStringLiteral("sales_report_preview_en"), 700);

    // The next report replaces the preview and removes the file before.
    ASSERT_TRUE(page->create());
    // Checked without a wait: the old preview and its file must be gone by the time create()
    // returns, not only when the new report is ready.
    EXPECT_FALSE(page->preview());
    EXPECT_FALSE(QFile::exists(first));
    ASSERT_TRUE(eventually([page] { return page->preview() && !page->preview()->isWriting(); }));
    const QString second = page->preview()->file();
    // The path is new as well, so whoever still holds the first path cannot end up reading the
    // second report.
    EXPECT_NE(second, first);
    EXPECT_FALSE(QFile::exists(first));
    EXPECT_TRUE(QFile::exists(second));

    // Another tab discards the page, its preview and its file.
    screen->setCurrentIndex(ReportsScreen::PurchasesTab);
    // Pending deletions are carried out first, so that the checks see the state after the page has
    // gone. The page pointer must not be used from here on.
    flushDeletes();
    EXPECT_FALSE(QFile::exists(second));
    EXPECT_EQ(supportPdfs(), before);
    EXPECT_TRUE(qobject_cast<PurchasesReportScreen *>(screen->currentPage()));
    EXPECT_EQ(screen->headerText(), QStringLiteral("Purchases"));
}

// A report whose writer writes its file and then waits for the test before each of four
// more pages: the page shows the pages done of the total as they come, and "Cancel"
// stops the job at the page it waits for, removes the file and gives the form back.
TEST_F(ReportPagesTest, ProgressMovesAndCancelStopsTheReportMidwayLeavingNoFile)
{
    addReportSale(QStringLiteral("7"), QDateTime(QDate::currentDate(), QTime(12, 0)));
    // These are shared pointers because the writer runs on another thread and captures them by
    // value, so they stay valid however long it runs. "released" is the number of pages the writer
    // may pass, "stoppedAt" stays -1 until a cancel is caught, and "written" tells whether the
    // real file existed.
    auto released = std::make_shared<std::atomic_int>(0);
    auto stoppedAt = std::make_shared<std::atomic_int>(-1);
    auto written = std::make_shared<std::atomic_bool>(false);
    // Set up like a sales report, but with a writer of its own that wraps writeSales(), so the
    // test can hold the job at a chosen page.
    DocumentReportKind kind{"Sales", "مبيعات", "customer", "Customers", "العملاء",
                            [](AppProvider &a) { return a.customers(); }, QColor(Qt::darkGreen),
                            [released, stoppedAt, written](const StoreRows &rows, const Device &device,
                                                           const Filter &filter, const QDate &first, const QDate &last,
                                                           const std::optional<User> &user,
                                                           const std::optional<Account> &account, const QString &path,
                                                           JobToken *job, PdfParts *) {
                                // The real report is written first, so there is a file on the disk
                                // when the cancel comes and its removal is put to the test.
                                const QString file = DocumentReports::writeSales(rows, device, filter, first, last,
                                                                                 user, account, path, job);
                                written->store(QFile::exists(file));
                                // Starts the page stage afresh with a total of 4. The text "of 4"
                                // then tells these pages apart from the single page of the real
                                // report.
                                job->begin(JobToken::Stage::Pages, 4);
                                try {
                                    for (int page = 0; page < 4; ++page) {
                                        // Page n waits until "released" is greater than n: with 2,
                                        // pages 0 and 1 pass and page 2 waits. A cancel must end
                                        // the wait too, or the thread would spin for ever once the
                                        // test stops releasing pages.
                                        while (released->load() <= page && !job->isCancelled())
                                            std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                        // After a cancel, advance() throws JobCancelled instead of
                                        // counting the page; this is the way out of the loop.
                                        job->advance();
                                    }
                                } catch (const JobCancelled &) {
                                    stoppedAt->store(int(job->progress().done));
                                    // Thrown on after the count is noted. If it were swallowed
                                    // here, the file would be returned as though the report had
                                    // been finished.
                                    throw;
                                }
                                return file;
                            }};
    DocumentReportPage page(*m_app, kind);
    page.resize(1000, 700);
    // isVisible() is true only for a widget whose parents are shown too, so the visibility checks
    // below need the page on the screen.
    page.show();
    page.setStart(QDate::currentDate());
    page.setEnd(QDate::currentDate());
    const QString buttonText = page.generateButton()->text();
    const QStringList before = supportPdfs();
    JobProgress *progress = page.progress();
    EXPECT_FALSE(progress->isVisible());

    ASSERT_TRUE(page.create());
    EXPECT_TRUE(progress->isVisible());
    EXPECT_FALSE(page.generateButton()->isVisible());
    // Text and bar have to agree at the same moment. Each of the four pages moves the bar by 250,
    // so "2 of 4" goes with the value 500.
    const auto showsPage = [&](int done) {
        return eventually([&] {
            return progress->text() == QStringLiteral("Writing the pages: %1 of 4").arg(done) &&
                   progress->bar()->value() == done * 250;
        });
    };
    ASSERT_TRUE(showsPage(0));
    // The flag is stored before the stage with four pages begins, so by the time "0 of 4" is shown
    // its value is settled.
    EXPECT_TRUE(written->load());
    released->store(1);
    ASSERT_TRUE(showsPage(1));
    released->store(2);
    ASSERT_TRUE(showsPage(2));
    shootAtScreenSizes(&page, QStringLiteral("report_progress_en"), 0);
    // The job stands still at page 2 meanwhile, so the new text must come from the change of
    // language and not from the next step of the job.
    setLanguage(QStringLiteral("ar"));
    EXPECT_EQ(progress->text(), QStringLiteral("كتابة الصفحات: 2 من 4"));
    EXPECT_EQ(progress->cancelButton()->text(), QStringLiteral("إلغاء"));
    shootAtScreenSizes(&page, QStringLiteral("report_progress_ar"), 0);
    setLanguage(QStringLiteral("en"));

    // The checks that follow do not wait. The form has to come back with the click, even if the
    // writer's thread has not noticed the cancel yet.
    QTest::mouseClick(progress->cancelButton(), Qt::LeftButton);
    // The form as it was, at once.
    EXPECT_FALSE(page.isGenerating());
    EXPECT_FALSE(progress->isVisible());
    EXPECT_TRUE(page.generateButton()->isVisible());
    EXPECT_TRUE(page.generateButton()->isEnabled());
    EXPECT_EQ(page.generateButton()->text(), buttonText);
    // The job stops at the page it waited for and leaves nothing behind.
    ASSERT_TRUE(eventually([this] { return m_app->storeReader().pending() == 0; }));
    EXPECT_EQ(stoppedAt->load(), 2);
    // Lets the event loop run for a moment, so that a preview or an error dialog arriving late
    // would be seen by the checks below.
    QTest::qWait(50);
    EXPECT_FALSE(page.preview());
    EXPECT_TRUE(openOverlayDialogs().isEmpty());
    EXPECT_EQ(supportPdfs(), before);

    // The next report runs to its end.
    released->store(4);
    ASSERT_TRUE(page.create());
    ASSERT_TRUE(eventually([&page] { return page.preview() && !page.preview()->isWriting(); }));
    EXPECT_FALSE(progress->isVisible());
    EXPECT_TRUE(QFile::exists(page.preview()->file()));
    closeOverlayDialogs();
    flushDeletes();
}

// The real sales report of 2,000 documents (182 pages), cancelled from another thread
// once it has written a few pages: it stops there and writes no file.
TEST_F(ReportPagesTest, TheSalesReportStopsBetweenItsPagesWhenCancelled)
{
    // Here writeSales() runs on the test's own thread and the cancel comes from a second one, with
    // no page or preview involved.
    const QDate today = QDate::currentDate();
    // One transaction for all rows, since SQLite would otherwise commit each of the 2,000 inserts
    // by itself, which is far slower. The sales are one second apart from 08:00:00 to 08:33:19, so
    // all of them fall on today.
    m_service->database().transaction([&] {
        for (int n = 0; n < 2000; ++n)
            addReportSale(QString::number(1000 + n), QDateTime(today, QTime(8, 0)).addSecs(n));
    });
    JobToken job;
    // Ends the polling thread when the writer returns before three pages were seen. Without it
    // join() would then wait for ever.
    std::atomic_bool over{false};
    std::thread canceller([&] {
        while (!over.load()) {
            const JobToken::Progress p = job.progress();
            // The stage is checked along with the count, because "done" in an earlier stage does
            // not count pages.
            if (p.stage == JobToken::Stage::Pages && p.done >= 3) {
                job.cancel();
                return;
            }
            std::this_thread::yield();
        }
    });
    const QString path = m_dir->file(QStringLiteral("cancelled.pdf"));
    // Blocks until the writer gives up. EXPECT_THROW catches the exception, so the test always
    // goes on to set "over" and join the thread; destroying a std::thread that is still joinable
    // would end the program.
    EXPECT_THROW(DocumentReports::writeSales(m_service->rows(), *m_app->device(),
                                          DocumentReports::spanFilter(today, today), today, today, std::nullopt,
                                          std::nullopt, path, &job),
                 JobCancelled);
    over.store(true);
    canceller.join();
    // Read after the join, when nothing moves the job any more. The exact page depends on the
    // timing of the two threads, so the test asks only that it is below the full 182.
    const JobToken::Progress stopped = job.progress();
    EXPECT_EQ(stopped.stage, JobToken::Stage::Pages);
    EXPECT_EQ(stopped.total, 182);
    EXPECT_LT(stopped.done, stopped.total);
    EXPECT_FALSE(QFile::exists(path));
}

// Both sales have the same time and the same user name and differ in the user's id, so the filter
// can only tell them apart by the id.
TEST_F(ReportPagesTest, TheUserFilterNarrowsTheReportAndNamesTheUser)
{
    const QDateTime noon(QDate::currentDate(), QTime(12, 0));
    addReportSale(QStringLiteral("101"), noon);
    Sell other;
    other.id = QStringLiteral("sale-202");
    other.invoiceNo = QStringLiteral("202");
    // The signed-in user's own id, the one the picker will choose; addReportSale() stored "u1" for
    // sale 101.
    other.user = m_app->user()->id.value_or(QString());
    other.userName = QStringLiteral("Reporter");
    other.type = QStringLiteral("Sales");
    other.total = 20;
    other.cash = 20;
    other.createdAt = noon;
    m_service->database().insert("sales", other.toMap());

    SalesReportScreen page(*m_app);
    page.setStart(QDate::currentDate());
    page.setEnd(QDate::currentDate());
    SearchablePickerDialog *dialog = page.userPicker()->openDialog();
    ASSERT_TRUE(dialog);
    ASSERT_GE(dialog->entryCount(), 1);
    // The search ignores case, as "report" finds "Reporter". It leaves one entry, so pick(0) is
    // certain to take that user.
    dialog->searchField()->setText(QStringLiteral("report"));
    ASSERT_EQ(dialog->entryCount(), 1);
    dialog->pick(0);
    ASSERT_TRUE(page.userPicker()->selected());
    ASSERT_TRUE(page.create());
    ASSERT_TRUE(eventually([&page] { return page.preview() && !page.preview()->isWriting(); }));
    // The amounts tell the sales apart in the text of the PDF: 20.00 belongs to sale 202, and
    // 10.00 would mean that sale 101 slipped through.
    const PdfContent pdf = readPdf(page.preview()->file());
    EXPECT_TRUE(pdf.has(QStringLiteral("Reporter")));
    EXPECT_TRUE(pdf.has(QStringLiteral("20.00")));
    EXPECT_FALSE(pdf.has(QStringLiteral("10.00")));
    EXPECT_FALSE(pdf.has(QStringLiteral("101")));
    closeOverlayDialogs();
    flushDeletes();
}

// Rows a plain SQLite client wrote that the readers refuse (a total beyond the program's
// bound, a document without its number) are left out of the sales and purchases reports,
// which show the other documents.
TEST_F(ReportPagesTest, RowsTheReadersRefuseAreLeftOutOfTheReports)
{
    const QDateTime noon(QDate::currentDate(), QTime(12, 0));
    // The rows below are written as SQL text, so the time needs the text form in which the store
    // keeps it; otherwise the span filter would not match them.
    const std::string at = DateTimes::toIso(noon).toStdString();
    Database &db = m_service->database();
    addReportSale(QStringLiteral("101"), noon);
    // Builds the statement by hand because a Sell would not carry such values. Number and total
    // are pasted in as raw SQL, so a number brings its own quotes and can also be NULL.
    const auto plainSale = [&](const char *id, const char *number, const char *total) {
        db.execute(std::string("INSERT INTO sales (id, invoiceNo, user, userName, type, cash, ePayment, tax, discount, total,"
                               " createdAt, syncStatus, lastModified) VALUES ('")
                   + id + "', " + number + ", 'u1', 'Reporter', 'Cash', 0, 0, 0, 0, " + total + ", '" + at + "', 0, '" + at
                   + "')");
    };
    // Three different kinds of refusal: 1e300 is a valid double but far too large, 9e999 overflows
    // and is stored by SQLite as infinity, and the last row has an ordinary total but no number.
    plainSale("huge", "'777'", "1e300");
    plainSale("endless", "'778'", "9e999");
    plainSale("unnumbered", "NULL", "30");
    const auto plainPurchase = [&](const char *id, const char *number, const char *total) {
        db.execute(std::string("INSERT INTO purchases (id, supplier, supplierName, user, userName, invoiceNo, type, cash,"
                               " ePayment, tax, discount, total, createdAt, syncStatus, lastModified) VALUES ('")
                   + id + "', 's1', 'Nour', 'u1', 'Reporter', " + number + ", 'Cash', 0, 0, 0, 0, " + total + ", '" + at
                   + "', 0, '" + at + "')");
    };
    plainPurchase("bought", "'501'", "40");
    // The bound holds below zero too, so a large negative total is refused like a large positive
    // one.
    plainPurchase("huge", "'502'", "-1e13");
    plainPurchase("unnumbered", "NULL", "50");

    // Makes a report for today and returns what its PDF says. Without a preview it returns empty
    // content, so the checks fail in an orderly way instead of following a null pointer. The file
    // is read before the dialogs are closed, while the preview still has it.
    const auto report = [&](DocumentReportPage &page) {
        page.setStart(QDate::currentDate());
        page.setEnd(QDate::currentDate());
        EXPECT_TRUE(page.create());
        EXPECT_TRUE(eventually([&page] { return page.preview() && !page.preview()->isWriting(); }));
        const PdfContent pdf = page.preview() ? readPdf(page.preview()->file()) : PdfContent();
        closeOverlayDialogs();
        flushDeletes();
        return pdf;
    };
    {
        // Each page lives in its own block, so the sales page is gone before the purchases page is
        // made.
        SalesReportScreen page(*m_app);
        const PdfContent pdf = report(page);
        EXPECT_TRUE(pdf.has(QStringLiteral("101")));
        EXPECT_TRUE(pdf.has(QStringLiteral("10.00")));
        EXPECT_FALSE(pdf.has(QStringLiteral("777")));
        EXPECT_FALSE(pdf.has(QStringLiteral("778")));
        EXPECT_FALSE(pdf.has(QStringLiteral("30.00")));
    }
    {
        PurchasesReportScreen page(*m_app);
        const PdfContent pdf = report(page);
        EXPECT_TRUE(pdf.has(QStringLiteral("501")));
        EXPECT_TRUE(pdf.has(QStringLiteral("40.00")));
        EXPECT_FALSE(pdf.has(QStringLiteral("502")));
        EXPECT_FALSE(pdf.has(QStringLiteral("50.00")));
    }
}

// A picker keeps its last search while the page lives: reopened, its dialog shows the
// text and the entries it selected, also after the choice was cleared.
TEST_F(ReportPagesTest, PickersKeepTheirSearchText)
{
    SalesReportScreen page(*m_app);
    SearchablePickerDialog *dialog = page.userPicker()->openDialog();
    ASSERT_TRUE(dialog);
    // The number of entries without a search, to compare with at the end when the field is
    // emptied.
    const int everyone = dialog->entryCount();
    ASSERT_GE(everyone, 1);
    dialog->searchField()->setText(QStringLiteral("report"));
    ASSERT_EQ(dialog->entryCount(), 1);
    // Closed without a choice: the search text has to be kept even if nothing was picked.
    closeOverlayDialogs();
    flushDeletes();

    // The earlier dialog may be deleted by now, so the pointer is taken afresh from each
    // openDialog().
    dialog = page.userPicker()->openDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->searchField()->text(), QStringLiteral("report"));
    EXPECT_EQ(dialog->entryCount(), 1);
    dialog->pick(0);
    ASSERT_TRUE(page.userPicker()->selected());
    // Clearing the choice and clearing the search are separate things; this click must leave the
    // text alone.
    page.userPicker()->clearButton()->click();
    EXPECT_FALSE(page.userPicker()->selected());

    dialog = page.userPicker()->openDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->searchField()->text(), QStringLiteral("report"));
    EXPECT_EQ(dialog->entryCount(), 1);
    // Emptying the field by hand is what makes the picker forget: all entries come back, and the
    // picker's own text is empty after the dialog has closed.
    dialog->searchField()->clear();
    EXPECT_EQ(dialog->entryCount(), everyone);
    closeOverlayDialogs();
    flushDeletes();
    EXPECT_TRUE(page.userPicker()->searchText().isEmpty());
}

// Pictures for looking at the pages (SARVO_SCREENSHOTS=folder); without the variable it
// only walks them in both languages.
TEST_F(ReportPagesTest, Screenshots)
{
    ReportsScreen *screen = openReports();
    ASSERT_TRUE(screen);
    saveScreenshot(m_window.get(), QStringLiteral("reports_shifts_en"), 700);
    screen->setCurrentIndex(ReportsScreen::SalesTab);
    auto *sales = qobject_cast<DocumentReportPage *>(screen->currentPage());
    ASSERT_TRUE(sales);
    // Only the start is set, so create() refuses and the picture shows the form with its error.
    // The result is ignored for that reason.
    sales->setStart(QDate::currentDate().addDays(-3));
    sales->create();
    QTest::qWait(200);
    saveScreenshot(m_window.get(), QStringLiteral("reports_sales_en"), 700);
    // Changing the tab discards the sales page, so "sales" must not be used after this. The
    // language is switched only then, and the purchases page is fetched after it.
    screen->setCurrentIndex(ReportsScreen::PurchasesTab);
    flushDeletes();
    setLanguage(QStringLiteral("ar"));
    auto *purchases = qobject_cast<DocumentReportPage *>(screen->currentPage());
    ASSERT_TRUE(purchases);
    purchases->setStart(QDate::currentDate().addDays(-3));
    purchases->setEnd(QDate::currentDate());
    saveScreenshot(m_window.get(), QStringLiteral("reports_purchases_ar"), 700);
    ASSERT_TRUE(purchases->create());
    ASSERT_TRUE(eventually([purchases] { return purchases->preview() && !purchases->preview()->isWriting(); }));
    saveScreenshot(m_window.get(), QStringLiteral("reports_purchases_preview_ar"), 700);
    closeOverlayDialogs();
    flushDeletes();
}
