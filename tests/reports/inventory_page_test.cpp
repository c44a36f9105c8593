/*
 * Drives the inventory report page from its date and item pickers to the finished PDF and checks
 * the figures, files, texts and buttons left behind. The fixture fills a small shop whose totals
 * can be worked out by hand; tests open the page through the router or build one on its own, then
 * set a period and call create(). The report is produced in the background, so tests poll for its
 * state instead of reading it at once. Two holds make the timing repeatable: one on the store
 * reader, taken before create(), and a gate on the document's parts that stops the writer midway.
 */
#include "pdf_reader_fixture.h"
#include "screen_texts.h"
#include "screens_fixture.h"
#include "screenshots.h"
#include "test_support.h"

#include "models/buy.h"
#include "models/category.h"
#include "models/item.h"
#include "models/sell.h"
#include "screens/reports/inventory_report_screen.h"
#include "screens/reports/report_period_card.h"
#include "screens/reports/report_screens.h"
#include "screens/reports/reports_screen.h"
#include "screens/router.h"
#include "services/database.h"
#include "services/database_service.h"
#include "services/document_reports.h"
#include "services/inventory_report.h"
#include "services/store_reader.h"
#include "services/store_rows.h"
#include "models/price_note.h"
#include "models/rounding_line.h"
#include "utils/date_time.h"
#include "documents/pdf_parts.h"
#include "widgets/document_viewer_dialog.h"
#include "widgets/job_progress.h"
#include "widgets/pdf_page_source.h"
#include "widgets/pdf_pages_view.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <condition_variable>
#include <mutex>

namespace {

// Holds a document's writer once its first pages are written: the writer's thread waits
// in the parts' listener as it adds its second run of pages, until released (also when
// the gate goes). The listener keeps what it waits on.
class WriterGate
{
public:
    explicit WriterGate(std::shared_ptr<PdfParts> parts) : m_parts(std::move(parts)), m_state(std::make_shared<State>())
    {
        // The listener captures a plain pointer to the parts: a shared one, kept by a listener
        // that the parts themselves hold, would make the parts keep themselves alive. The state is
        // captured by shared pointer, so its mutex outlives the gate for a thread that is still
        // waking up.
        PdfParts *watched = m_parts.get();
        m_listener = m_parts->listen([state = m_state, watched] {
            // With fewer than two parts the callback returns at once, so the first run of pages
            // gets through and can be shown. The wait starts at the second part and keeps the
            // thread that added it inside this call.
            if (watched->partCount() < 2)
                return;
            std::unique_lock lock(state->mutex);
            state->holding = true;
            // The predicate covers both a spurious wake-up and a release() that came before the
            // wait. Once open is true, later calls pass straight through, because nothing sets it
            // back to false.
            state->wake.wait(lock, [&state] { return state->open; });
        });
    }
    ~WriterGate()
    {
        // Opening the gate comes first, since a writer may still be blocked in the listener.
        // Forgetting the listener alone would not wake that thread, and it would wait for ever.
        release();
        m_parts->forget(m_listener);
    }
    bool isHolding() const
    {
        // Polled from the test's thread while the writer's thread sets the flag, hence the lock.
        // The flag stays true after release(), so it tells that the writer has reached the gate,
        // not that it is waiting now.
        std::lock_guard lock(m_state->mutex);
        return m_state->holding;
    }
    void release()
    {
        {
            std::lock_guard lock(m_state->mutex);
            m_state->open = true;
        }
        // Notified after the inner block has given up the mutex, so the woken thread can take it
        // right away. Calling release() again is harmless, which lets a test open the gate itself
        // before the destructor does.
        m_state->wake.notify_all();
    }

private:
    struct State
    {
        std::mutex mutex;
        std::condition_variable wake;
        bool holding = false;
        bool open = false;
    };
    std::shared_ptr<PdfParts> m_parts;
    std::shared_ptr<State> m_state;
    int m_listener = 0;
};

// Fixture for tests that reach the page through the router as well as those that build it alone.
// It adds the report screens to the base's routes and signs in a user, and its helpers write rows
// straight into the database so that a test knows each quantity and price behind the figures it
// expects.
class InventoryPageTest : public ScreensTest
{
protected:
    void registerScreens() override
    {
        ScreensTest::registerScreens();
        registerReportScreens(*m_router, *m_app);
    }
    void SetUp() override
    {
        ScreensTest::SetUp();
        open();
        // The name is checked later: the 80 mm roll has to carry "by Reporter".
        m_app->setUser(addUser(QStringLiteral("Reporter"), QStringLiteral("reporter"), QStringLiteral("secret1"),
                               {QStringLiteral("reports")}));
    }

    // An item of the catalog: its id, names, primary unit and stock.
    static Item catalogItem(const char *id, const QString &name, const std::optional<QString> &nameEn, const char *unit,
                            double qty)
    {
        Item item;
        item.id = QString::fromLatin1(id);
        item.name = name;
        item.nameEn = nameEn;
        item.type = QStringLiteral("item");
        item.unit = QString::fromLatin1(unit);
        item.qty = qty;
        return item;
    }

    // Today's shop: water sold by the bottle and by the 12-bottle box, a box returned, a
    // credit note, 10 boxes bought and 2 returned; yesterday's sale stays out.
    void addShop()
    {
        Database &db = m_service->database();
        Category drinks;
        drinks.id = QStringLiteral("drinks");
        drinks.name = QStringLiteral("Drinks");
        drinks.type = QStringLiteral("sellAndPurchase");
        db.insert("categories", drinks.toMap());
        Item water = catalogItem("water", QStringLiteral("Water"), std::nullopt, "water-bottle", 100);
        water.category = QStringLiteral("drinks");
        water.categoryName = QStringLiteral("Drinks");
        db.insert("items", water.toMap());
        // The factor is the number of primary units in one of this unit. Sales and purchases below
        // are entered in either unit, so a figure is right only if boxes are turned into bottles:
        // 2 boxes count as 24 bottles.
        for (const auto &[id, factor] : {std::pair{"water-bottle", 1.0}, std::pair{"water-box", 12.0}}) {
            ItemUnit u;
            u.id = QString::fromLatin1(id);
            u.item = QStringLiteral("water");
            u.name = *u.id;
            u.qty = factor;
            db.insert("item_units", u.toMap());
        }
        const QDate today = QDate::currentDate();
        // 2 boxes at 60 and 3 bottles at 5.50 make 27 bottles for 136.50. The next sale adds 6
        // bottles for 36.00, which gives 172.50 before the return.
        addSale("s1", "Cash", QDateTime(today, QTime(9, 0)), {{"water-box", 2, 60}, {"water-bottle", 3, 5.5}});
        addSale("s2", "Cash", QDateTime(today, QTime(10, 0)), {{"water-bottle", 6, 6}});
        // A returned sale carries a negative quantity: -1 box takes off 12 bottles and 60.00,
        // leaving 21 bottles and 112.50.
        addSale("r1", "Return", QDateTime(today, QTime(11, 0)), {{"water-box", -1, 60}});
        // The expected 112.50 leaves this note out; counting its 2.00 either way would give 114.50
        // or 110.50.
        addSale("c1", "CreditNote", QDateTime(today, QTime(12, 0)), {{"water-bottle", 1, 2}});
        // 50.00 on the day before the period. It would raise the sales to 162.50, the very figure
        // the page test checks is absent.
        addSale("old", "Cash", QDateTime(today.addDays(-1), QTime(12, 0)), {{"water-bottle", 50, 1}});
        addPurchase("p1", "Cash", QDateTime(today, QTime(8, 0)), 10);
        // Unlike a returned sale, a returned purchase is stored with a positive quantity, and its
        // type alone marks it as going back. 10 boxes less 2, at 48 each, are 96 bottles for
        // 384.00, or 4.00 a bottle.
        addPurchase("p2", "Return", QDateTime(today, QTime(13, 0)), 2);
    }
    // One line of a sale of water: the price is for one of the named unit, so a box line carries
    // the price of a box.
    struct Line
    {
        const char *unit;
        double qty, price;
    };
    void addSale(const char *id, const char *type, const QDateTime &at, std::initializer_list<Line> lines)
    {
        Sell sale;
        sale.id = QString::fromLatin1(id);
        sale.invoiceNo = *sale.id;
        sale.type = QString::fromLatin1(type);
        sale.createdAt = at;
        m_service->database().insert("sales", sale.toMap());
        int n = 0;
        for (const Line &l : lines) {
            SellItem line;
            // The line's number is appended to the sale's id to give distinct line ids: the two
            // lines of "s1" become "s10" and "s11". A new sale id should not make such a pair
            // collide with an existing line.
            line.id = sale.id.value() + QString::number(n++);
            line.item = QStringLiteral("water");
            line.name = QStringLiteral("Water");
            line.unit = QString::fromLatin1(l.unit);
            line.qty = l.qty;
            line.price = l.price;
            m_service->database().insert("sales_items", line.toMap(*sale.id));
        }
    }
    void addPurchase(const char *id, const char *type, const QDateTime &at, double boxes)
    {
        Buy buy;
        buy.id = QString::fromLatin1(id);
        buy.invoiceNo = *buy.id;
        buy.type = QString::fromLatin1(type);
        buy.createdAt = at;
        m_service->database().insert("purchases", buy.toMap());
        BuyItem line;
        line.id = *buy.id + QStringLiteral("l");
        line.item = QStringLiteral("water");
        line.name = QStringLiteral("Water");
        line.unit = QStringLiteral("water-box");
        line.qty = boxes;
        line.price = 48;
        m_service->database().insert("purchases_items", line.toMap(*buy.id));
    }
    // The page on its own, sized, with today as its period.
    void showForToday(InventoryReportScreen &page, const QSize &size)
    {
        page.resize(size);
        // The page has to be shown, since callers check isVisible() on its buttons and progress,
        // and a child of a hidden window is never visible.
        page.show();
        page.period()->setStart(QDate::currentDate());
        page.period()->setEnd(QDate::currentDate());
    }
    // Once the store reader has nothing left to do: no file, preview or message, and the
    // generate button as it was.
    void expectNothingLeft(InventoryReportScreen &page, const QStringList &pdfsBefore, const QString &generateText)
    {
        EXPECT_TRUE(eventually([this] { return m_app->storeReader().pending() == 0; }));
        // An idle reader may still have results queued for this thread. Running the event loop for
        // a moment gives a late preview or message the chance to appear, so that its absence below
        // means something; flushDeletes() then clears what is waiting to be deleted.
        QTest::qWait(50);
        flushDeletes();
        EXPECT_FALSE(page.preview());
        EXPECT_TRUE(openOverlayDialogs().isEmpty());
        EXPECT_EQ(supportPdfs(), pdfsBefore);
        EXPECT_TRUE(page.generateButton()->isVisible());
        EXPECT_TRUE(page.generateButton()->isEnabled());
        EXPECT_EQ(page.generateButton()->text(), generateText);
    }
    // Returns null if the reports screen does not come up or its current page is of another type,
    // so callers assert the result before using it.
    InventoryReportScreen *openInventory()
    {
        EXPECT_TRUE(m_router->push(QStringLiteral("/reports")));
        auto *screen = qobject_cast<ReportsScreen *>(m_router->top());
        if (!screen || !eventually([screen] { return screen->isVisible(); }))
            return nullptr;
        screen->setCurrentIndex(ReportsScreen::InventoryTab);
        flushDeletes();
        return qobject_cast<InventoryReportScreen *>(screen->currentPage());
    }
};

} // namespace

// The report of the hand-computed shop for today, through the page: the category and
// its item chosen, the A4 document, then the 80 mm one.
TEST_F(InventoryPageTest, ReportsTheShopsFiguresInBothFormats)
{
    addShop();
    InventoryReportScreen *page = openInventory();
    ASSERT_TRUE(page);
    // The categories arrive after the page is open. The two entries awaited are "All Categories"
    // and "Drinks".
    ASSERT_TRUE(eventually([page] { return page->categoryBox()->count() == 2; }));
    EXPECT_EQ(page->categoryBox()->itemText(0), QStringLiteral("All Categories"));
    EXPECT_FALSE(page->generateButton()->isEnabled());
    EXPECT_EQ(page->generateButton()->text(), QStringLiteral("Select Date Range First"));

    page->period()->setStart(QDate::currentDate());
    page->period()->setEnd(QDate::currentDate());
    EXPECT_EQ(page->generateButton()->text(), QStringLiteral("Generate A4 Report"));
    page->categoryBox()->setCurrentIndex(1);
    // Setting the index from code does not emit activated(), which a combo box sends only for a
    // user's choice. It is emitted by hand here so that the page loads the category's items.
    Q_EMIT page->categoryBox()->activated(1);
    ASSERT_TRUE(eventually([page] { return !page->isLoadingItems() && page->itemBox()->count() == 2; }));
    EXPECT_EQ(page->itemBox()->itemText(1), QStringLiteral("Water"));
    page->itemBox()->setCurrentIndex(1);

    // Taken before the first report, so the comparison at the end covers both formats' files.
    const QStringList before = supportPdfs();
    ASSERT_TRUE(page->create());
    EXPECT_FALSE(page->generateButton()->isEnabled());
    ASSERT_TRUE(eventually([page] { return page->preview() && !page->preview()->isWriting(); }));
    // The path is copied because the next create() replaces this preview, and the test still needs
    // it to see that the file is gone.
    const QString a4 = page->preview()->file();
    const PdfContent pdf = readPdf(a4);
    ASSERT_EQ(pdf.pages, 1);
    // Page sizes are in points, 72 to the inch: 297 mm / 25.4 * 72 is about 842.
    EXPECT_NEAR(pdf.sizes[0].height(), 842, 1);
    // 27 + 6 - 12 bottles sold for 112.50 in two sales; 120 - 24 bought for 384.00.
    EXPECT_TRUE(pdf.pageHasFigure(0, QStringLiteral("112.50")));
    EXPECT_TRUE(pdf.pageHasFigure(0, QStringLiteral("384.00")));
    EXPECT_TRUE(pdf.pageHasFigure(0, QStringLiteral("100.0")));      // in stock
    EXPECT_TRUE(pdf.pageHasFigure(0, QStringLiteral("400.00")));     // 100 at 4.00
    // Sales less purchases, over sales: (112.50 - 384.00) / 112.50 = -2.4133, shown as -241.3%.
    EXPECT_TRUE(pdf.pageHasFigure(0, QStringLiteral("-241.3%")));
    // Agrees with sales over the stock's value: 112.50 / 400.00 = 0.28125, shown as 0.28.
    EXPECT_TRUE(pdf.pageHasFigure(0, QStringLiteral("0.28")));       // turnover
    EXPECT_FALSE(pdf.pageHasFigure(0, QStringLiteral("162.50")));    // yesterday's sale
    EXPECT_TRUE(pdf.has(QStringLiteral("Drinks")));
    saveScreenshot(m_window.get(), QStringLiteral("inventory_preview_a4_en"), 700);

    // The 80 mm roll replaces the preview and its file.
    page->setFormat(QStringLiteral("80mm"));
    EXPECT_EQ(page->generateButton()->text(), QStringLiteral("Generate 80mm Report"));
    ASSERT_TRUE(page->create());
    // Checked with no waiting in between: the old file has to be gone by the time create()
    // returns, not merely once the new document is ready.
    EXPECT_FALSE(QFile::exists(a4));
    ASSERT_TRUE(eventually([page] { return page->preview() && !page->preview()->isWriting(); }));
    const PdfContent roll = readPdf(page->preview()->file());
    // 80 mm / 25.4 * 72 is about 227 points. Only the width is checked here, not the length of the
    // roll.
    EXPECT_NEAR(roll.sizes[0].width(), 227, 1);
    EXPECT_TRUE(roll.has(QStringLiteral("INVENTORY REPORT")));
    EXPECT_TRUE(roll.has(QStringLiteral("by Reporter")));
    saveScreenshot(m_window.get(), QStringLiteral("inventory_preview_80mm_en"), 700);

    // "All Categories" hides the item list and forgets the item.
    EXPECT_TRUE(page->itemBox()->isVisibleTo(page));
    page->categoryBox()->setCurrentIndex(0);
    Q_EMIT page->categoryBox()->activated(0);
    EXPECT_FALSE(page->itemBox()->isVisibleTo(page));
    EXPECT_EQ(page->itemBox()->count(), 0);

    // Leaving the tab removes the last file.
    auto *screen = qobject_cast<ReportsScreen *>(m_router->top());
    screen->setCurrentIndex(ReportsScreen::SalesTab);
    flushDeletes();
    EXPECT_EQ(supportPdfs(), before);
}

// The report reads the store as its records do: every item with its offered units, the
// period's documents with their item lines (a note's price move, a rounding line, a line
// without an English name, a unit no listed item offers), and, once a line's quantity
// and then an item's price are stored as words, the rows the record readers refuse left
// out as they leave them. Each time its figures are those of the records' analysis.
TEST_F(InventoryPageTest, TheReportReadsTheStoreAsItsRecordsDo)
{
    addShop();
    Database &db = m_service->database();
    Item juice = catalogItem("juice", QStringLiteral("عصير"), QStringLiteral("Juice"), "juice-can", 7);
    juice.price = 3.25;
    db.insert("items", juice.toMap());
    for (const auto &[id, factor, hidden] : {std::tuple{"juice-can", 1.0, false}, std::tuple{"juice-pack", 6.0, false},
                                             std::tuple{"water-crate", 24.0, true}}) {
        ItemUnit u;
        u.id = QString::fromLatin1(id);
        u.item = QString::fromLatin1(id).startsWith(QLatin1String("water")) ? QStringLiteral("water") : QStringLiteral("juice");
        u.name = *u.id;
        u.qty = factor;
        // The hidden status is what keeps the crate from being offered with water, although a sale
        // line below still uses it. The report must nevertheless know that one crate is 24
        // bottles.
        u.syncStatus = hidden ? ItemUnit::kHiddenStatus : 0;
        db.insert("item_units", u.toMap());
    }
    const QDateTime noon(QDate::currentDate(), QTime(12, 30));
    Sell sale;
    sale.id = QStringLiteral("s3");
    sale.invoiceNo = *sale.id;
    sale.type = QStringLiteral("Cash");
    sale.createdAt = noon;
    db.insert("sales", sale.toMap());
    const auto line = [&](const char *id, const char *item, const char *name, const char *unit, double qty, double price) {
        SellItem l;
        l.id = QString::fromLatin1(id);
        l.item = QString::fromLatin1(item);
        // The names may be Arabic, so they are read as UTF-8; the ids and units passed here are
        // plain ASCII.
        l.name = QString::fromUtf8(name);
        l.unit = QString::fromLatin1(unit);
        l.qty = qty;
        l.price = price;
        return l;
    };
    SellItem pack = line("s3a", "juice", "عصير", "juice-pack", 2, 18);
    pack.nameEn = QStringLiteral("Juice");
    db.insert("sales_items", pack.toMap(*sale.id));
    db.insert("sales_items", line("s3b", "juice", "Juice", "juice-can", 1, 3.5).toMap(*sale.id));
    db.insert("sales_items", line("s3c", "water", "Water", "water-crate", 1, 100).toMap(*sale.id));
    // A price move has a quantity and a negative price, here 4 at -0.50, or -2.00 in money. The
    // mark in its extras sets it apart from an ordinary line of 4 bottles, so both analyses have
    // to read the extras to agree.
    SellItem move = line("s3d", "water", "Water", "water-bottle", 4, -0.5);
    move.extras = {PriceNote::kMoveMark};
    db.insert("sales_items", move.toMap(*sale.id));
    db.insert("sales_items", RoundingLine::saleLine({.value = 1, .tax = 0, .discount = 0}).toMap(*sale.id));

    // Both analyses ask for the time at slightly different moments, so the clock is fixed to keep
    // it from making them differ. 23:00 lies after each document entered for today.
    DateTimes::setFixedNow(QDateTime(QDate::currentDate(), QTime(23, 0)));
    const StoreRows rows = m_service->rows();
    InventoryReport::Request request;
    request.first = request.last = QDate::currentDate();
    // Builds the report twice from the same stored rows, once from full records and once by the
    // report's own reading, and compares the two as JSON text. The rows are read anew on each
    // call, so a change made by SQL between calls is seen by both.
    const auto expectAsRecords = [&](const char *when, int itemCount) {
        const Filter span = DocumentReports::spanFilter(request.first, request.last);
        const QDateTime start = DocumentReports::dayStart(request.first);
        const std::vector<Item> items = rows.items().find();
        // The end of the span is the day's start plus 86399 seconds, 23:59:59 on a day of 24
        // hours. The crate's factor is handed over explicitly because the crate is hidden from the
        // items' units; the report's own reading gets no such help and must find the 24 itself.
        const InventoryReportData records = EnhancedInventoryUtils().generateEnhancedReportData(
            start.addSecs(86399), items, rows.purchases().find(span), rows.sales().find(span), std::nullopt, std::nullopt,
            start, {{QStringLiteral("water-crate"), 24.0}});
        const InventoryReportData read = InventoryReport::analyse(rows, request);
        // The count is checked as well as the equality, since two reports that both lost an item
        // would still be equal.
        EXPECT_EQ(int(read.itemReports.size()), itemCount) << when;
        EXPECT_EQ(read.toJson().dump(1), records.toJson().dump(1)) << when;
    };
    expectAsRecords("as stored", 2);
    // Raw SQL is needed because the model's numeric field cannot hold a word. The changes add up:
    // the last comparison runs with both the bad quantity and the bad price in place.
    db.execute("UPDATE sales_items SET qty = 'many' WHERE id = 's3b'");
    expectAsRecords("a line's quantity in words", 2);
    db.execute("UPDATE items SET price = 'cheap' WHERE id = 'juice'");
    // The juice is now refused as an item, which leaves water alone, while the juice's sale lines
    // are still stored.
    expectAsRecords("an item's price in words", 1);
    // The fixed time is shared by the whole process and would reach the tests that run after this
    // one. The checks above are EXPECTs, which do not leave the test on failure, so this line is
    // still reached.
    DateTimes::setFixedNow(std::nullopt);
}

// create() answers false and puts the reason on the period card: an error on each missing day, or
// one on the span when both are set but reversed. A refused call must not leave the page
// generating. The last part repeats a missing start in Arabic, to see that the errors and the
// button's text follow the language.
TEST_F(InventoryPageTest, RefusesMissingDaysAndAStartAfterTheEnd)
{
    InventoryReportScreen page(*m_app);
    EXPECT_FALSE(page.create());
    EXPECT_EQ(page.period()->startError(), QStringLiteral("Field is required"));
    EXPECT_EQ(page.period()->endError(), QStringLiteral("Field is required"));
    page.period()->setStart(QDate(2025, 3, 5));
    page.period()->setEnd(QDate(2025, 3, 4));
    EXPECT_FALSE(page.create());
    EXPECT_EQ(page.period()->spanError(), QStringLiteral("The start date must be on or before the end date"));
    EXPECT_FALSE(page.isGenerating());
    setLanguage(QStringLiteral("ar"));
    // Clearing the start alone is enough to bring back both the field's error and the button's
    // request for a date range.
    page.period()->setStart(std::nullopt);
    EXPECT_FALSE(page.create());
    EXPECT_EQ(page.period()->startError(), QStringLiteral("الحقل مطلوب"));
    EXPECT_EQ(page.generateButton()->text(), QStringLiteral("اختر نطاق التاريخ أولاً"));
}

// A page closed while its report is being written leaves no file behind.
TEST_F(InventoryPageTest, AClosedPageLeavesNoFile)
{
    addShop();
    const QStringList before = supportPdfs();
    {
        // The block ends the page's life while its report is still under way, as closing it would.
        // The checks follow outside, when only background work can still touch the files.
        InventoryReportScreen page(*m_app);
        page.period()->setStart(QDate::currentDate());
        page.period()->setEnd(QDate::currentDate());
        ASSERT_TRUE(page.create());
        EXPECT_TRUE(page.isGenerating());
    }
    // Gives work that outlived the page time to finish, and the event loop a chance to deliver its
    // results, before the files are compared.
    QTest::qWait(100);
    QCoreApplication::processEvents();
    flushDeletes();
    EXPECT_EQ(supportPdfs(), before);
    EXPECT_TRUE(openOverlayDialogs().isEmpty());
}

// "Cancel" while the report waits to be written (the store reader is held meanwhile):
// the form as it was at once, and no file, preview or message once the reader goes on.
TEST_F(InventoryPageTest, CancelLeavesNoFileAndThePageAsBefore)
{
    addShop();
    const QStringList before = supportPdfs();
    InventoryReportScreen page(*m_app);
    showForToday(page, QSize(1000, 700));
    const QString generateText = page.generateButton()->text();
    // Must come before create(): a free reader could finish the report before the progress is
    // looked at or "Cancel" is clicked.
    ReaderHold hold(m_app->storeReader());
    ASSERT_TRUE(page.create());
    EXPECT_FALSE(page.generateButton()->isVisible());
    ASSERT_TRUE(page.progress()->isVisible());
    shootAtScreenSizes(&page, QStringLiteral("inventory_progress_en"), 700);
    setLanguage(QStringLiteral("ar"));
    shootAtScreenSizes(&page, QStringLiteral("inventory_progress_ar"), 700);
    setLanguage(QStringLiteral("en"));
    QTest::mouseClick(page.progress()->cancelButton(), Qt::LeftButton);
    // The reader is still held here, so these checks prove that the form comes back without
    // waiting for the background work to end.
    EXPECT_FALSE(page.isGenerating());
    EXPECT_FALSE(page.progress()->isVisible());
    EXPECT_TRUE(page.generateButton()->isVisible());
    EXPECT_TRUE(page.generateButton()->isEnabled());
    hold.release();
    expectNothingLeft(page, before, generateText);
}

// A report of 400 items, about 25 pages: its preview shows the first page while the later
// pages are still being written (the writer held after its first pages), counts the pages
// written of all, and keeps "Print" disabled; the preview's "Cancel" then stops the
// report: no file, no preview, no message, the form as before.
TEST_F(InventoryPageTest, TheFirstPageShowsWhileTheRestIsWrittenAndCancelStopsIt)
{
    Database &db = m_service->database();
    for (int i = 0; i < 400; ++i) {
        Item item;
        item.id = QStringLiteral("item%1").arg(i);
        item.name = QStringLiteral("Item %1").arg(i);
        item.type = QStringLiteral("item");
        // Each item gets a unit row with the same id as its primary unit and a factor of 1, so
        // quantities need no conversion.
        item.unit = *item.id + QStringLiteral("-piece");
        item.qty = i;
        db.insert("items", item.toMap());
        ItemUnit unit;
        unit.id = item.unit;
        unit.item = *item.id;
        unit.name = QStringLiteral("Piece");
        unit.qty = 1;
        db.insert("item_units", unit.toMap());
    }
    const QStringList before = supportPdfs();
    InventoryReportScreen page(*m_app);
    showForToday(page, QSize(1366, 768));
    const QString generateText = page.generateButton()->text();
    // The order matters: with the reader held, create() makes the job and its parts but no page
    // can be written yet, so the gate is listening before the first part arrives. Only then is the
    // reader let go. Without the hold, the writer could be past its second part before the gate
    // exists.
    ReaderHold hold(m_app->storeReader());
    ASSERT_TRUE(page.create());
    ASSERT_TRUE(page.job().parts());
    // Declared after the page, so it is destroyed before it. If a check leaves the test early, the
    // writer is let go before the page is torn down.
    WriterGate gate(page.job().parts());
    hold.release();

    QTRY_VERIFY_WITH_TIMEOUT(page.preview() && page.preview()->view()->isPageShown(0), 60000);
    ViewInvoice *preview = page.preview();
    QTRY_VERIFY_WITH_TIMEOUT(gate.isHolding(), 60000);
    EXPECT_TRUE(page.isGenerating());
    EXPECT_TRUE(preview->isWriting());
    // The full number of pages is known while most are unwritten, so the preview can lay out and
    // count pages that do not exist yet. The next two checks confirm that the last page is still
    // missing.
    QTRY_VERIFY_WITH_TIMEOUT(preview->pageCount() > 20, 10000);
    EXPECT_LT(preview->source()->writtenCount(), preview->pageCount());
    EXPECT_FALSE(preview->source()->isWritten(preview->pageCount() - 1));
    EXPECT_FALSE(preview->findChild<QPushButton *>(QStringLiteral("actionButton"))->isEnabled());
    auto *writing = preview->findChild<QLabel *>(QStringLiteral("writingPages"));
    ASSERT_TRUE(writing);
    EXPECT_TRUE(writing->isVisible());
    EXPECT_TRUE(writing->text().contains(QStringLiteral("/ %1").arg(preview->pageCount()))) << writing->text().toStdString();
    // The preview answers meanwhile: it scrolls to its last page (not written yet).
    preview->view()->scrollToPage(preview->pageCount() - 1);
    EXPECT_EQ(preview->view()->currentPage(), preview->pageCount() - 1);
    preview->view()->scrollToPage(0);
    shootAtScreenSizes(&page, QStringLiteral("inventory_writing_en"), 300);
    setLanguage(QStringLiteral("ar"));
    // The same label is read again after the language change, so the text must be translated in
    // place while the writing is still going on.
    EXPECT_TRUE(writing->text().contains(QStringLiteral("جارٍ كتابة الصفحات")));
    shootAtScreenSizes(&page, QStringLiteral("inventory_writing_ar"), 300);
    setLanguage(QStringLiteral("en"));

    // Clicked while the writer is still blocked at the gate, so the preview has to close and the
    // page has to stop generating without the writer's help.
    QTest::mouseClick(preview->findChild<QPushButton *>(QStringLiteral("cancelButton")), Qt::LeftButton);
    QTRY_VERIFY(!page.preview());
    EXPECT_FALSE(page.isGenerating());
    // The writer must be let go before the wait below, as the reader's work cannot finish while
    // its thread sits at the gate. A whole minute is allowed, ahead of the shared check's own
    // wait.
    gate.release();
    QTRY_VERIFY_WITH_TIMEOUT(m_app->storeReader().pending() == 0, 60000);
    expectNothingLeft(page, before, generateText);
}

// Pictures for looking at the page (SARVO_SCREENSHOTS=folder); without the variable it
// only walks it in both languages.
TEST_F(InventoryPageTest, Screenshots)
{
    addShop();
    InventoryReportScreen *page = openInventory();
    ASSERT_TRUE(page);
    saveScreenshot(m_window.get(), QStringLiteral("inventory_page_empty_en"), 700);
    // Six days back through today, both ends counted, is a period of seven days.
    page->period()->setStart(QDate::currentDate().addDays(-6));
    page->period()->setEnd(QDate::currentDate());
    ASSERT_TRUE(eventually([page] { return page->categoryBox()->count() == 2; }));
    page->categoryBox()->setCurrentIndex(1);
    Q_EMIT page->categoryBox()->activated(1);
    ASSERT_TRUE(eventually([page] { return !page->isLoadingItems(); }));
    saveScreenshot(m_window.get(), QStringLiteral("inventory_page_en"), 700);
    auto *scroll = page->findChild<QScrollArea *>();
    ASSERT_TRUE(scroll);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    saveScreenshot(m_window.get(), QStringLiteral("inventory_page_bottom_en"), 700);
    setLanguage(QStringLiteral("ar"));
    page->setFormat(QStringLiteral("80mm"));
    saveScreenshot(m_window.get(), QStringLiteral("inventory_page_ar"), 700);
    ASSERT_TRUE(page->create());
    ASSERT_TRUE(eventually([page] { return page->preview() && !page->preview()->isWriting(); }));
    saveScreenshot(m_window.get(), QStringLiteral("inventory_preview_80mm_ar"), 700);
    // The preview is closed before the format is changed, so the next picture shows a single new
    // preview over the page.
    closeOverlayDialogs();
    page->setFormat(QStringLiteral("A4"));
    ASSERT_TRUE(page->create());
    ASSERT_TRUE(eventually([page] { return page->preview() && !page->preview()->isWriting(); }));
    saveScreenshot(m_window.get(), QStringLiteral("inventory_preview_a4_ar"), 700);
    closeOverlayDialogs();
    flushDeletes();
}

// In Arabic every text of the page is Arabic (but the paper size "A4"), and the pickers
// name the category and its items in the interface's language, keeping the choice when
// the language changes; pictures of the page in both languages at both sizes.
TEST_F(InventoryPageTest, ThePageAndItsPickersSpeakTheInterfacesLanguage)
{
    Database &db = m_service->database();
    Category drinks;
    drinks.id = QStringLiteral("drinks");
    drinks.name = QStringLiteral("مشروبات");
    drinks.nameEn = QStringLiteral("Drinks");
    drinks.type = QStringLiteral("sellAndPurchase");
    db.insert("categories", drinks.toMap());
    Item water = catalogItem("water", QStringLiteral("مياه"), QStringLiteral("Water"), "", 0);
    water.category = QStringLiteral("drinks");
    db.insert("items", water.toMap());

    // Set before the page opens, so the pickers are first filled in Arabic; the switch to English
    // later tests that they are renamed.
    setLanguage(QStringLiteral("ar"));
    InventoryReportScreen *page = openInventory();
    ASSERT_TRUE(page);
    ASSERT_TRUE(eventually([page] { return page->categoryBox()->count() == 2; }));
    page->period()->setStart(QDate::currentDate().addDays(-6));
    page->period()->setEnd(QDate::currentDate());
    page->categoryBox()->setCurrentIndex(1);
    Q_EMIT page->categoryBox()->activated(1);
    ASSERT_TRUE(eventually([page] { return !page->isLoadingItems() && page->itemBox()->count() == 2; }));
    page->itemBox()->setCurrentIndex(1);
    EXPECT_EQ(page->categoryBox()->itemText(1), QStringLiteral("مشروبات"));
    EXPECT_EQ(page->itemBox()->itemText(1), QStringLiteral("مياه"));
    // The paper size is named alike in both languages.
    EXPECT_EQ(ScreenTexts::latinTexts(page, {QStringLiteral("inventoryFormatA4"), QStringLiteral("reportGenerate")}), "");
    page->setFormat(QStringLiteral("80mm"));
    EXPECT_EQ(ScreenTexts::latinTexts(page, {QStringLiteral("inventoryFormatA4")}), "");
    // English comes last on purpose: the checks after the loop read the pickers in the language it
    // leaves set.
    for (const char *language : {"ar", "en"}) {
        setLanguage(QString::fromLatin1(language));
        for (const bool a4 : {false, true}) {
            page->setFormat(a4 ? QStringLiteral("A4") : QStringLiteral("80mm"));
            shootAtScreenSizes(QStringLiteral("inventory_page_%1_%2").arg(QString::fromLatin1(language),
                                                                         a4 ? QStringLiteral("a4") : QStringLiteral("80")),
                               300);
        }
    }
    // In English the same choice, by the English names.
    EXPECT_EQ(page->categoryBox()->currentIndex(), 1);
    EXPECT_EQ(page->categoryBox()->currentText(), QStringLiteral("Drinks"));
    EXPECT_EQ(page->itemBox()->currentText(), QStringLiteral("Water"));
    EXPECT_EQ(page->itemBox()->itemText(0), QStringLiteral("All Items in Category"));
}

// The generate button's icon and text sit together in its middle in both languages, ready
// or not (right to left, the text once lay at the button's left edge, apart from its icon).
TEST_F(InventoryPageTest, TheGenerateButtonCentresItsIconAndText)
{
    InventoryReportScreen *page = openInventory();
    ASSERT_TRUE(page);
    // The columns of the button's picture that differ from its ground, inside its frame.
    const auto drawn = [](QPushButton *button) {
        const QImage image = button->grab().toImage();
        const int margin = 16;
        // The ground colour is sampled 8 pixels in from the left at half height, outside the
        // columns scanned, so neither icon nor text is taken for it as long as they stay clear of
        // that edge.
        const QColor ground = image.pixelColor(margin / 2, image.height() / 2);
        // These starting values mean "nothing found": if no column differs, first stays above last
        // and the ASSERT_LT below stops the test instead of comparing a meaningless middle.
        int first = image.width(), last = -1;
        for (int x = margin; x < image.width() - margin; ++x) {
            for (int y = margin / 2; y < image.height() - margin / 2; ++y) {
                const QColor c = image.pixelColor(x, y);
                // The three channels' differences are added up, so slight shading is ignored: 20
                // on each makes 60 and does not count, 21 on each makes 63 and does.
                if (std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) + std::abs(c.blue() - ground.blue()) > 60) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
        }
        return std::pair{first, last};
    };
    for (const char *language : {"en", "ar"}) {
        setLanguage(QString::fromLatin1(language));
        for (const bool ready : {false, true}) {
            page->period()->setStart(ready ? std::optional(QDate::currentDate()) : std::nullopt);
            page->period()->setEnd(ready ? std::optional(QDate::currentDate()) : std::nullopt);
            QPushButton *button = page->generateButton();
            // Waits until the layout has given the button its real width; a picture taken earlier
            // would measure a button of another size.
            ASSERT_TRUE(eventually([button] { return button->isVisible() && button->width() > 300; }));
            const auto [first, last] = drawn(button);
            ASSERT_LT(first, last) << language << (ready ? " ready" : " not ready");
            const double middle = (first + last) / 2.0;
            // In a button 400 wide, drawing from 120 to 290 has its middle at 205, 5 from the
            // centre, and passes. Text pushed left so that drawing runs from 16 to 290 gives 153,
            // which is 47 off, and fails.
            EXPECT_NEAR(middle, button->width() / 2.0, 8.0)
                << language << (ready ? " ready" : " not ready") << ": drawn from " << first << " to " << last
                << " in a button " << button->width() << " wide";
        }
    }
}
