// The document list reads off the interface thread: it shows its own body and loading box
// at once when opened, searches the last text once the typing pauses, and a newer text
// stops the search still running.
#include "store_rows_connection.h"
#include "ui_fixture.h"

#include "services/database.h"
#include "services/helpers/filter.h"
#include "services/store_reader.h"
#include "widgets/document_list.h"
#include "widgets/document_list_screen.h"
#include "widgets/theme.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <atomic>

namespace {

// A store of `count` sales numbered 000000001 ... and a list of their numbers, whose
// count of a text holding "slow" runs a query that only an interruption ends.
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
        out.types = {{"all", {"All Types", "جميع الأنواع"}, nullptr}};
        out.columns = {{{"Invoice No", "رقم الفاتورة"}, 1}};
        out.noun = {"Sales", "مبيعات"};
        auto *counts = &m_counts;
        auto *interrupted = &m_interrupted;
        auto *slowRunning = &m_slowRunning;
        out.count = [counts, interrupted, slowRunning](const StoreRows &rows, const Filter &filter) {
            Database &db = StoreRowsConnection::of(rows);
            ++*counts;
            if (filter.args.dump().find("slow") != std::string::npos) {
                *slowRunning = true;
                try {
                    db.scalar("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 4000000000) "
                              "SELECT count(*) FROM c");
                } catch (const std::exception &) {
                    *interrupted = true;
                    throw;
                }
            }
            return int(db.scalar(Query::count("sales", filter), filter.args).get<qint64>());
        };
        out.readPage = [](const StoreRows &rows, const Filter &filter, const ListOptions &options) {
            QStringList numbers;
            for (const Json &row : StoreRowsConnection::of(rows).query(Query::select("sales", filter, options, "invoiceNo"), filter.args))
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
    // given reader, or on one of its own.
    DocumentList *open(StoreReader *reader = nullptr)
    {
        m_screen = new QWidget(m_window.get());
        m_screen->resize(m_window->size());
        DocumentList::Setup given = setup();
        if (reader) {
            given.reader = reader;
            given.ownReader.reset();
        }
        auto *list = new DocumentList(std::move(given), m_screen);
        DocumentListScreen::place(m_screen, new QLabel(QStringLiteral("Title")), list);
        m_screen->show();
        DocumentListScreen::enter(list);
        return list;
    }

    TempSupportDir m_dir;
    std::unique_ptr<Database> m_store;
    // A reader the lists share, as the screens' lists share the program's (made by a test).
    std::unique_ptr<StoreReader> m_shared;
    QWidget *m_screen = nullptr;
    QStringList m_numbers;
    std::atomic<int> m_counts{0};
    std::atomic<bool> m_interrupted{false};
    std::atomic<bool> m_slowRunning{false};
};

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
    EXPECT_FALSE(list->rows().first()->isVisible());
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
