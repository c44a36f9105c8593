// The document list reads off the interface thread: it shows its own body and loading box
// at once when opened, searches the last text once the typing pauses, and a newer text
// stops the search still running. A search keeps the rows shown until its own replace them
// in one repaint (the loading box shows only for a long one), and a text found in too many
// documents to count at each key shows its page first and its whole count after.
#include "painted_frames.h"
#include "ui_fixture.h"

#include "services/database.h"
#include "services/helpers/filter.h"
#include "services/helpers/list_filters.h"
#include "services/helpers/text_search.h"
#include "services/store_reader.h"
#include "widgets/document_list.h"
#include "widgets/document_list_screen.h"
#include "widgets/page_bar.h"
#include "widgets/theme.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <QThread>

#include <atomic>

namespace {

void fillSales(Database &store, int count);

// A store of `count` sales numbered 000000001 ... and a list of their numbers, whose
// count of a text holding "slow" runs a query that only an interruption ends, and whose
// whole count of a frequent text waits while the test holds it.
class DocumentListTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        m_store = openMigratedStore(m_dir.file(QStringLiteral("sarvo.db")));
        m_store->transaction([&] {
            for (int i = 1; i <= 40; ++i)
                m_store->insert("sales", Json{{"id", QStringLiteral("sale%1").arg(i, 3, 10, QLatin1Char('0')).toStdString()},
                                              {"invoiceNo", QStringLiteral("%1").arg(i, 9, 10, QLatin1Char('0')).toStdString()},
                                              {"customerName", "Walk-in"}, {"userName", "Admin"}, {"type", "Cash"},
                                              {"total", 10.0}, {"createdAt", "2025-01-01T10:00:00.000"}});
        });
    }

    void TearDown() override
    {
        delete m_screen;
        UiTest::TearDown();
    }

    DocumentList::Setup setup()
    {
        DocumentList::Setup out;
        out.objectPrefix = QStringLiteral("test");
        out.searchColumns = {QStringLiteral("invoiceNo"), QStringLiteral("customerName")};
        out.searchTable = "sales";
        out.ownReader = std::make_shared<StoreReader>(*m_store, StoreReader::Reads::ShortReads);
        out.types = {{"all", {"All Types", "جميع الأنواع"}, nullptr}, {"delayed", {"Delayed", "مؤجل"}, "Delayed"}};
        out.columns = {{{"Invoice No", "رقم الفاتورة"}, 1}};
        out.noun = {"Sales", "مبيعات"};
        out.count = [this](const StoreRows &rows, const Filter &filter) {
            Database &db = rows.database();
            ++m_counts;
            if (filter.countUpTo)
                m_countedUpTo = *filter.countUpTo;
            if (filter.tooManyToCount && !filter.countUpTo) {
                ++m_wholeCounts;
                m_wholeHeld = m_holdWhole.load();
                // Not a query: nothing but the test's release ends the wait (at most 20 s).
                for (int waited = 0; m_holdWhole && waited < 2000; ++waited)
                    QThread::msleep(10);
                m_wholeHeld = false;
            }
            if (filter.args.dump().find("slow") != std::string::npos) {
                m_slowRunning = true;
                try {
                    db.scalar("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 4000000000) "
                              "SELECT count(*) FROM c");
                } catch (const std::exception &) {
                    m_interrupted = true;
                    throw;
                }
            }
            return int(db.scalar(Query::count("sales", filter), filter.args).get<qint64>());
        };
        out.readPage = [](const StoreRows &rows, const Filter &filter, const ListOptions &options) {
            QStringList numbers;
            for (const Json &row : rows.database().query(Query::select("sales", filter, options, "invoiceNo"), filter.args))
                numbers << QString::fromStdString(row["invoiceNo"].get<std::string>());
            return std::any(numbers);
        };
        out.keepPage = [this](std::any page) {
            m_numbers = std::any_cast<QStringList>(std::move(page));
            return int(m_numbers.size());
        };
        out.row = [this](int index) -> QWidget * {
            auto *row = new QLabel(m_numbers.at(index));
            row->setMinimumHeight(64);
            return row;
        };
        return out;
    }

    // The list under a title bar, as the document list screens place it, opened; on the
    // given reader, or on one of its own, counting on the given count reader, or on its
    // page reader.
    DocumentList *open(StoreReader *reader = nullptr, StoreReader *counter = nullptr)
    {
        m_screen = new QWidget(m_window.get());
        m_screen->resize(m_window->size());
        DocumentList::Setup given = setup();
        if (reader) {
            given.reader = reader;
            given.ownReader.reset();
        }
        given.counter = counter;
        auto *list = new DocumentList(std::move(given), m_screen);
        DocumentListScreen::place(m_screen, new QLabel(QStringLiteral("Title")), list);
        m_screen->show();
        DocumentListScreen::enter(list);
        return list;
    }

    // The list over kFrequentSales sales (fillSales) on a shared reader, counting on a
    // count reader of its own, as the program's lists read and count.
    DocumentList *openOverFrequentSales()
    {
        fillSales(*m_store, kFrequentSales);
        m_shared = std::make_unique<StoreReader>(*m_store, StoreReader::Reads::ShortReads);
        m_counter = std::make_unique<StoreReader>(*m_store, StoreReader::Reads::Counts);
        return open(m_shared.get(), m_counter.get());
    }

    // More sales than the search index serves.
    static constexpr int kFrequentSales = TextSearch::kMostCandidates + 100;

    TempSupportDir m_dir;
    std::unique_ptr<Database> m_store;
    // A reader the lists share, as the screens' lists share the program's (made by a test).
    std::unique_ptr<StoreReader> m_shared;
    std::unique_ptr<StoreReader> m_counter; // the shared list's count reader
    QWidget *m_screen = nullptr;
    QStringList m_numbers;
    std::atomic<int> m_counts{0};
    std::atomic<int> m_countedUpTo{-1}; // the limit of the last count with one (-1: none)
    std::atomic<int> m_wholeCounts{0};  // counts of a frequent text's documents, whole
    std::atomic<bool> m_holdWhole{false}; // a whole count waits while it is set
    std::atomic<bool> m_wholeHeld{false}; // a whole count waits
    std::atomic<bool> m_interrupted{false};
    std::atomic<bool> m_slowRunning{false};
};

// The fixture's store holding `count` sales instead, "sale00001" ... (newest last),
// numbered 000000001 ..., for a walk-in customer but the first 40 (Bob's); every third one
// delayed, the others cash; the first half made on 1 January 2025, the others a day later.
void fillSales(Database &store, int count)
{
    store.transaction([&] {
        store.exec("DELETE FROM sales");
        for (int i = 1; i <= count; ++i)
            store.insert("sales", Json{{"id", QStringLiteral("sale%1").arg(i, 5, 10, QLatin1Char('0')).toStdString()},
                                      {"invoiceNo", QStringLiteral("%1").arg(i, 9, 10, QLatin1Char('0')).toStdString()},
                                      {"customerName", i > 40 ? "Walk-in" : "Bob"}, {"userName", "Admin"},
                                      {"type", i % 3 == 0 ? "Delayed" : "Cash"}, {"total", 10.0},
                                      {"createdAt", i > count / 2 ? "2025-01-02T10:00:00.000" : "2025-01-01T10:00:00.000"}});
    });
}

// The numbers of the documents a search of `text` (by its LIKE alone) lists on a page,
// newest first, and how many it finds.
QStringList pageOf(Database &store, const QString &text, int page, int *found = nullptr)
{
    const Filter filter = Filters::documentsMatching(text, {QStringLiteral("invoiceNo"), QStringLiteral("customerName")},
                                                     std::nullopt, std::nullopt);
    ListOptions options;
    options.limit = DocumentList::kPageSize;
    options.offset = (page - 1) * DocumentList::kPageSize;
    options.order = ListOrder::NewestFirst;
    QStringList numbers;
    for (const Json &row : store.query(Query::select("sales", filter, options, "invoiceNo"), filter.args))
        numbers << QString::fromStdString(row["invoiceNo"].get<std::string>());
    if (found)
        *found = int(store.scalar(Query::count("sales", filter), filter.args).get<qint64>());
    return numbers;
}

// The shown numbers of invoices (nine digits) among painted texts, in order.
QStringList invoiceNumbers(const QStringList &texts)
{
    QStringList out;
    for (const QString &text : texts)
        if (text.size() == 9 && text.toULongLong() > 0)
            out << text;
    return out;
}

} // namespace

// Right after it is opened, before its page arrives, the list's body is painted by the
// list itself (its background, tools, table header and loading box, nothing transparent
// for the screen beneath to show through); the rows follow.
TEST_F(DocumentListTest, OpensOnItsOwnBodyBeforeItsPageArrives)
{
    DocumentList *list = open();
    EXPECT_TRUE(list->isLoading());
    const QImage shot = m_screen->grab().toImage();
    auto *loading = list->findChild<QWidget *>(QStringLiteral("loadingIndicator"));
    EXPECT_TRUE(loading->isVisible());
    // The body is painted by the list: its margin in the list's light grey from top to
    // bottom, its table (under the loading box) white. Unpainted, they would show what is
    // beneath.
    const QRect body = list->geometry();
    const QColor grey = Theme::shade(Theme::Swatch::Grey, 100);
    int notOwn = 0;
    for (int y = body.top(); y <= body.bottom(); y += 2)
        for (int x = body.left(); x < body.left() + 16; x += 3)
            notOwn += shot.pixelColor(x, y) == grey ? 0 : 1;
    EXPECT_EQ(notOwn, 0);
    const QRect box(loading->mapTo(m_screen, QPoint(0, 0)), loading->size());
    int white = 0;
    int all = 0;
    for (int x = box.left(); x <= box.right(); x += 2, ++all)
        white += shot.pixelColor(x, box.top() + 4) == QColor(Qt::white) ? 1 : 0;
    EXPECT_GT(white, all * 9 / 10);

    ASSERT_TRUE(listSettles(list));
    EXPECT_EQ(list->total(), 40);
    EXPECT_EQ(m_numbers.first(), QStringLiteral("000000040"));
    EXPECT_EQ(list->rows().size(), DocumentList::kPageSize);
}

// Keys typed in a row start one search, of the last text, once the typing pauses; the
// list shows its loading box from the first key. Enter searches at once.
TEST_F(DocumentListTest, SearchesTheLastTextOnceTheTypingPauses)
{
    DocumentList *list = open();
    ASSERT_TRUE(listSettles(list));
    m_counts = 0;
    QTest::keyClicks(list->searchField(), QStringLiteral("00000000"));
    EXPECT_TRUE(list->isLoading());
    // The rows shown stay until the search's own replace them.
    EXPECT_TRUE(list->rows().first()->isVisible());
    EXPECT_FALSE(list->showsLoadingBox());
    ASSERT_TRUE(listSettles(list));
    EXPECT_EQ(m_counts, 1);
    EXPECT_EQ(list->total(), 9); // 000000001 ... 000000009
    EXPECT_EQ(list->rows().size(), 9);

    m_counts = 0;
    QTest::keyClicks(list->searchField(), QStringLiteral("3"));
    QTest::keyClick(list->searchField(), Qt::Key_Return);
    EXPECT_TRUE(list->isLoading());
    ASSERT_TRUE(listSettles(list));
    EXPECT_EQ(m_counts, 1);
    EXPECT_EQ(m_numbers, QStringList{QStringLiteral("000000003")});
}

// A search still running when a newer text comes is stopped (its query interrupted) and
// never shown; the newer text's rows are.
TEST_F(DocumentListTest, ANewerTextStopsTheSearchRunning)
{
    DocumentList *list = open();
    ASSERT_TRUE(listSettles(list));
    list->searchField()->setText(QStringLiteral("slow"));
    ASSERT_TRUE(eventually([&] { return m_slowRunning.load(); }));
    list->searchField()->setText(QStringLiteral("walk"));
    ASSERT_TRUE(eventually([&] { return m_interrupted.load(); }));
    ASSERT_TRUE(listSettles(list));
    EXPECT_EQ(list->total(), 40);
    EXPECT_EQ(list->rows().size(), DocumentList::kPageSize);
    EXPECT_FALSE(list->findChild<QWidget *>(QStringLiteral("emptyState"))->isVisible());
}

// A list closed while its search runs stops it and goes at once.
TEST_F(DocumentListTest, ClosingStopsTheSearchRunning)
{
    DocumentList *list = open();
    ASSERT_TRUE(listSettles(list));
    list->searchField()->setText(QStringLiteral("slow"));
    ASSERT_TRUE(eventually([&] { return m_slowRunning.load(); }));
    delete m_screen;
    m_screen = nullptr;
    EXPECT_TRUE(m_interrupted);
}

// Lists share one reader, whose connection stays open from one opening to the next: a list
// opened again after a write reads a snapshot that holds it (each load is a read
// transaction of its own), and shows it.
TEST_F(DocumentListTest, AListOnTheSharedReaderOpenedAfterAWriteShowsIt)
{
    m_shared = std::make_unique<StoreReader>(*m_store, StoreReader::Reads::ShortReads);
    DocumentList *list = open(m_shared.get());
    ASSERT_TRUE(listSettles(list));
    EXPECT_EQ(list->total(), 40);
    delete m_screen;
    m_screen = nullptr;

    m_store->insert("sales", Json{{"id", "sale041"}, {"invoiceNo", "000000041"}, {"customerName", "Walk-in"},
                                  {"userName", "Admin"}, {"type", "Cash"}, {"total", 10.0},
                                  {"createdAt", "2025-01-02T10:00:00.000"}});
    list = open(m_shared.get());
    ASSERT_TRUE(listSettles(list));
    EXPECT_EQ(list->total(), 41);
    EXPECT_EQ(m_numbers.first(), QStringLiteral("000000041"));

    // Written while the list is open: its next load (a newer search) shows it too.
    m_store->insert("sales", Json{{"id", "sale042"}, {"invoiceNo", "000000042"}, {"customerName", "Walk-in"},
                                  {"userName", "Admin"}, {"type", "Cash"}, {"total", 10.0},
                                  {"createdAt", "2025-01-02T11:00:00.000"}});
    list->searchField()->setText(QStringLiteral("00000004"));
    ASSERT_TRUE(listSettles(list));
    EXPECT_EQ(m_numbers, (QStringList{QStringLiteral("000000042"), QStringLiteral("000000041"),
                                      QStringLiteral("000000040"), QStringLiteral("000000004")}));
}

// On the shared reader, a newer text still stops the search running, and a list closed
// while its search runs goes at once (the reader stays, for the other lists): its search
// is stopped and the next list opened shows its page.
TEST_F(DocumentListTest, OnTheSharedReaderANewerTextOrClosingStopsTheSearch)
{
    m_shared = std::make_unique<StoreReader>(*m_store, StoreReader::Reads::ShortReads);
    DocumentList *list = open(m_shared.get());
    ASSERT_TRUE(listSettles(list));
    list->searchField()->setText(QStringLiteral("slow"));
    ASSERT_TRUE(eventually([&] { return m_slowRunning.load(); }));
    list->searchField()->setText(QStringLiteral("walk"));
    ASSERT_TRUE(eventually([&] { return m_interrupted.load(); }));
    ASSERT_TRUE(listSettles(list));
    EXPECT_EQ(list->total(), 40);

    m_slowRunning = false;
    m_interrupted = false;
    list->searchField()->setText(QStringLiteral("slow"));
    ASSERT_TRUE(eventually([&] { return m_slowRunning.load(); }));
    delete m_screen;
    m_screen = nullptr;
    ASSERT_TRUE(eventually([&] { return m_interrupted.load(); }));
    list = open(m_shared.get());
    ASSERT_TRUE(listSettles(list));
    EXPECT_EQ(list->total(), 40);
    EXPECT_EQ(list->rows().size(), DocumentList::kPageSize);
}

// A text of one or two characters typed over a long one: the rows of the long text stay
// until the short text's rows replace them, all in one repaint of the list (no loading box
// turning meanwhile), and they are the newest of the documents holding it. A text found in
// more documents than the search index serves is counted, with its page, only up to it and
// one more, and counted whole after ("12+" until the whole count comes, shown in a repaint
// of its own, unless it came before the page was painted); the others are counted whole
// with their page.
TEST_F(DocumentListTest, AShortTextTypedOverALongOneShowsItsRowsInOneRepaint)
{
    constexpr int kSales = TextSearch::kMostCandidates + 100;
    fillSales(*m_store, kSales);
    DocumentList *list = open();
    ASSERT_TRUE(listSettles(list));
    QLineEdit *field = list->searchField();
    auto *count = list->pageBar()->findChild<QLabel *>(QStringLiteral("totalCount"));
    ASSERT_NE(count, nullptr);
    struct Case
    {
        const char *text;
        bool counted; // found in few enough documents to count them all with the page
    };
    const Case cases[] = {{"0", false}, {"wa", false}, {"9", true}, {"05", true}, {"51", true}};
    for (const Case &c : cases) {
        const QString text = QString::fromLatin1(c.text);
        SCOPED_TRACE(c.text);
        field->setText(QStringLiteral("000004321"));
        ASSERT_TRUE(eventually([&] { return listSettles(list) && list->rows().size() == 1; }, 20000));
        QTest::qWait(50);

        PaintedFrames frames(m_window.get(), list, field);
        m_countedUpTo = -1;
        m_wholeCounts = 0;
        field->selectAll();
        QTest::keyClicks(field, text);
        ASSERT_TRUE(eventually([&] { return listSettles(list); }, 20000));
        // Any repaint still to come.
        QTest::qWait(300);

        int found = 0;
        const QStringList expected = pageOf(*m_store, text, 1, &found);
        ASSERT_EQ(expected.size(), DocumentList::kPageSize);
        EXPECT_EQ(found > TextSearch::kMostCandidates, !c.counted);
        EXPECT_EQ(m_numbers, expected);
        EXPECT_FALSE(list->moreFollow());
        EXPECT_EQ(list->total(), found);
        EXPECT_EQ(m_countedUpTo, c.counted ? -1 : DocumentList::kPageSize + 1);
        EXPECT_EQ(m_wholeCounts, c.counted ? 0 : 1);
        EXPECT_EQ(count->text(), QString::number(found));
        // The rows in the first repaint: each row in sight, once, with the text's document.
        ASSERT_GE(frames.count(), 1);
        QStringList inSight;
        for (QWidget *row : list->rows())
            if (!row->visibleRegion().isEmpty())
                inSight << static_cast<QLabel *>(row)->text();
        EXPECT_GE(inSight.size(), 6);
        EXPECT_EQ(inSight, expected.mid(0, inSight.size()));
        EXPECT_EQ(invoiceNumbers(frames.labels(0)), inSight);
        // The total painted with them: the whole count, or the count up to the page, whose
        // whole count then comes in a later repaint, which paints no row again.
        QStringList totals;
        for (int frame = 0; frame < frames.count(); ++frame) {
            for (const QString &label : frames.labels(frame))
                if (label == QStringLiteral("12+") || label == count->text())
                    totals << label;
            if (frame > 0)
                EXPECT_TRUE(invoiceNumbers(frames.labels(frame)).isEmpty());
        }
        ASSERT_FALSE(totals.isEmpty());
        EXPECT_TRUE(totals.first() == count->text() || (totals.first() == QStringLiteral("12+") && !c.counted));
        EXPECT_EQ(totals.last(), count->text());
        EXPECT_EQ(totals.count(QStringLiteral("12+")), totals.indexOf(count->text()));
    }
}

// A text found in more documents than are counted with a page: its first page shows, then
// its documents are counted whole and their number shows in the page bar, which offers
// every page; the later pages of the text take that count (no count is read with them, no
// "+" is ever shown again), a page past the last steps back to it, and a reload counts
// the documents again, the last count standing in meanwhile.
TEST_F(DocumentListTest, AFrequentTextIsCountedWholeAfterItsPage)
{
    constexpr int kSales = kFrequentSales;
    DocumentList *list = openOverFrequentSales();
    ASSERT_TRUE(listSettles(list));
    PageBar *bar = list->pageBar();
    auto *count = bar->findChild<QLabel *>(QStringLiteral("totalCount"));
    PaintedFrames frames(m_window.get(), bar);
    QList<int> counted;
    QObject::connect(list, &DocumentList::counted, list, [&](int total) { counted << total; });

    list->searchField()->setText(QStringLiteral("0"));
    ASSERT_TRUE(listSettles(list));
    EXPECT_EQ(m_wholeCounts, 1);
    EXPECT_EQ(counted, QList<int>{kSales});
    EXPECT_FALSE(list->moreFollow());
    EXPECT_EQ(list->total(), kSales);
    EXPECT_EQ(bar->totalPages(), DocumentList::pageCount(kSales));
    EXPECT_EQ(count->text(), QString::number(kSales));
    EXPECT_EQ(m_numbers, pageOf(*m_store, QStringLiteral("0"), 1));

    frames.clear();
    m_countedUpTo = -1;
    const int countsBefore = m_counts;
    QTest::mouseClick(bar->findChild<QPushButton *>(QStringLiteral("nextPage")), Qt::LeftButton);
    ASSERT_TRUE(listSettles(list));
    EXPECT_EQ(list->currentPage(), 2);
    EXPECT_EQ(m_numbers, pageOf(*m_store, QStringLiteral("0"), 2));
    EXPECT_EQ(m_counts, countsBefore);
    EXPECT_EQ(list->total(), kSales);
    EXPECT_EQ(count->text(), QString::number(kSales));

    const int last = DocumentList::pageCount(kSales);
    list->setPage(last);
    ASSERT_TRUE(listSettles(list));
    EXPECT_EQ(bar->totalPages(), last);
    EXPECT_EQ(m_numbers, pageOf(*m_store, QStringLiteral("0"), last));
    list->setPage(last + 3);
    ASSERT_TRUE(listSettles(list));
    EXPECT_EQ(list->currentPage(), last);
    EXPECT_EQ(m_numbers, pageOf(*m_store, QStringLiteral("0"), last));
    EXPECT_EQ(m_counts, countsBefore);

    // A reload (the store may have changed) counts again: the last count shows meanwhile.
    m_store->insert("sales", Json{{"id", "sale99999"}, {"invoiceNo", "000099999"}, {"customerName", "Walk-in"},
                                  {"userName", "Admin"}, {"type", "Cash"}, {"total", 10.0},
                                  {"createdAt", "2025-01-02T10:00:00.000"}});
    list->setPage(1);
    ASSERT_TRUE(listSettles(list));
    list->loadData();
    EXPECT_TRUE(list->isLoading());
    EXPECT_EQ(count->text(), QString::number(kSales));
    ASSERT_TRUE(listSettles(list));
    EXPECT_EQ(m_wholeCounts, 2);
    EXPECT_EQ(list->total(), kSales + 1);
    EXPECT_EQ(count->text(), QString::number(kSales + 1));
    EXPECT_EQ(m_numbers.first(), QStringLiteral("000099999"));
    EXPECT_EQ(counted, (QList<int>{kSales, kSales + 1}));
    // The page bar never painted a count up to a page once the whole count was known.
    for (int frame = 0; frame < frames.count(); ++frame)
        for (const QString &text : frames.labels(frame))
            EXPECT_FALSE(text.endsWith(QLatin1Char('+'))) << text.toStdString();
}

// A whole count still on its way when the text, the type or the range changes is never
// shown: the newer filter's page and total are, the newer page read meanwhile on the page
// reader, not behind the older count.
TEST_F(DocumentListTest, AWholeCountOfAnOlderFilterIsNeverShown)
{
    constexpr int kSales = kFrequentSales;
    DocumentList *list = openOverFrequentSales();
    ASSERT_TRUE(listSettles(list));
    auto *count = list->pageBar()->findChild<QLabel *>(QStringLiteral("totalCount"));
    QList<int> counted;
    QObject::connect(list, &DocumentList::counted, list, [&](int total) { counted << total; });
    const QStringList columns = {QStringLiteral("invoiceNo"), QStringLiteral("customerName")};
    const auto found = [&](const QString &text, const std::optional<QString> &type, const std::optional<DateRange> &range) {
        const Filter filter = Filters::documentsMatching(text, columns, type, range);
        return int(m_store->scalar(Query::count("sales", filter), filter.args).get<qint64>());
    };
    const DateRange firstDay{QDate(2025, 1, 1), QDate(2025, 1, 1)};

    struct Change
    {
        const char *what;
        std::function<void()> make;
        int total; // of the newer filter, counted whole after its page
    };
    const Change changes[] = {
        {"text", [&] { list->searchField()->setText(QStringLiteral("w")); }, found(QStringLiteral("w"), {}, {})},
        {"type", [&] { list->setTypeKey(QStringLiteral("delayed")); }, found(QStringLiteral("0"), QStringLiteral("Delayed"), {})},
        {"range", [&] { list->setDateRange(firstDay); }, found(QStringLiteral("0"), {}, firstDay)},
    };
    ASSERT_EQ(found(QStringLiteral("0"), {}, {}), kSales);
    for (const Change &change : changes) {
        SCOPED_TRACE(change.what);
        ASSERT_NE(change.total, kSales);
        list->setTypeKey(QStringLiteral("all"));
        list->setDateRange(std::nullopt);
        list->searchField()->setText(QStringLiteral("000004321"));
        ASSERT_TRUE(listSettles(list));
        counted.clear();
        m_holdWhole = true;
        list->searchField()->setText(QStringLiteral("0"));
        ASSERT_TRUE(eventually([&] { return !list->isLoading() && m_wholeHeld; }, 20000));
        EXPECT_TRUE(list->moreFollow());
        EXPECT_EQ(count->text(), QStringLiteral("12+"));
        PaintedFrames frames(m_window.get(), list->pageBar());

        change.make();
        // The newer page shows while the older count still waits.
        ASSERT_TRUE(eventually([&] { return !list->isLoading(); }, 20000));
        EXPECT_TRUE(m_wholeHeld);
        m_holdWhole = false;
        ASSERT_TRUE(eventually([&] { return m_counter->pending() == 0 && listSettles(list); }, 20000));
        QTest::qWait(50);
        EXPECT_EQ(counted, QList<int>{change.total});
        EXPECT_FALSE(list->moreFollow());
        EXPECT_EQ(list->total(), change.total);
        EXPECT_EQ(count->text(), QString::number(change.total));
        for (int frame = 0; frame < frames.count(); ++frame)
            EXPECT_FALSE(frames.labels(frame).contains(QString::number(kSales)));
    }
}

// A search that takes long leaves the rows shown in place at first, then shows the
// loading box in their place until its rows come.
TEST_F(DocumentListTest, ASlowSearchShowsTheLoadingBoxAfterAWhile)
{
    DocumentList *list = open();
    ASSERT_TRUE(listSettles(list));
    auto *loading = list->findChild<QWidget *>(QStringLiteral("loadingIndicator"));
    list->searchField()->setText(QStringLiteral("slow"));
    EXPECT_TRUE(list->rows().first()->isVisible());
    EXPECT_FALSE(loading->isVisible());
    ASSERT_TRUE(eventually([&] { return m_slowRunning.load(); }));
    ASSERT_TRUE(eventually([&] { return loading->isVisible(); }, 20000));
    EXPECT_TRUE(list->showsLoadingBox());
    EXPECT_FALSE(list->rows().first()->isVisible());
    EXPECT_FALSE(list->pageBar()->isVisible());

    list->searchField()->setText(QStringLiteral("00000003"));
    ASSERT_TRUE(listSettles(list));
    EXPECT_FALSE(loading->isVisible());
    EXPECT_EQ(m_numbers, pageOf(*m_store, QStringLiteral("00000003"), 1));
    EXPECT_TRUE(list->rows().first()->isVisible());
}
