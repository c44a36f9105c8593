// A list's search never leaves the list loading: a text with a control character is
// searched without it, a search index that cannot be read leaves the search to its LIKE,
// and a query that fails ends the load with its message. The products, many in a large
// shop, are read off the interface thread: the list opens on its own body, searches the
// last text once the typing pauses, and a newer text stops the search running.
#include "catalog_screens_fixture.h"
#include "store_rows_connection.h"

#include "screens/catalog/products_screen.h"
#include "services/database.h"
#include "services/helpers/text_search.h"
#include "widgets/floating_message.h"
#include "widgets/theme.h"

#include <QImage>
#include <QLineEdit>

#include <atomic>
#include <sqlite3.h>

namespace {

// The products list, counting the pages it reads; the page of a search holding "slow"
// is read after a query that only an interruption ends.
class CountingProducts : public ProductsScreen
{
public:
    using ProductsScreen::ProductsScreen;

    mutable std::atomic<int> pages{0};
    mutable std::atomic<bool> slowRunning{false};
    mutable std::atomic<bool> interrupted{false};

protected:
    Reader reader() const override
    {
        Reader reader = ProductsScreen::reader();
        auto *self = this;
        reader.fetch = [self, fetch = reader.fetch](const StoreRows &rows, const Filter &filter,
                                                    const ListOptions &options, std::any &records) {
            ++self->pages;
            if (filter.args.dump().find("slow") != std::string::npos) {
                self->slowRunning = true;
                try {
                    StoreRowsConnection::of(rows).scalar("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
                                                         "FROM c WHERE x < 4000000000) SELECT count(*) FROM c");
                } catch (const std::exception &) {
                    self->interrupted = true;
                    throw;
                }
            }
            return fetch(rows, filter, options, records);
        };
        return reader;
    }
};

// The warnings Qt's log takes while it lives.
class WarningsKept
{
public:
    WarningsKept() { s_kept.clear(); m_before = qInstallMessageHandler(&WarningsKept::keep); }
    ~WarningsKept() { qInstallMessageHandler(m_before); }
    QStringList all() const { return s_kept; }

private:
    static void keep(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        if (type == QtWarningMsg || type == QtCriticalMsg)
            s_kept.append(text);
    }
    static inline QStringList s_kept;
    QtMessageHandler m_before = nullptr;
};

class ListSearchTest : public CatalogScreensTest
{
protected:
    void SetUp() override
    {
        CatalogScreensTest::SetUp();
        openCatalog();
    }
    void TearDown() override
    {
        closeOverlayDialogs();
        CatalogScreensTest::TearDown();
    }
};

} // namespace

TEST_F(ListSearchTest, AControlCharacterInTheSearchIsLeftOut)
{
    const Category drinks = addCategory(QStringLiteral("Drinks"));
    for (int i = 0; i < 4; ++i)
        addItem(QStringLiteral("item %1").arg(i), {}, 1, 15, i == 3 ? std::optional(drinks) : std::nullopt);
    auto *screen = openList<ProductsScreen>(QStringLiteral("/products"));
    QLineEdit *search = screen->searchField();
    for (const QChar control : {QChar(0), QChar('\t'), QChar('\n'), QChar(0x1b)}) {
        search->setText(QStringLiteral("ri") + control + QStringLiteral("nk"));
        ASSERT_TRUE(listSettles(screen)) << int(control.unicode());
        EXPECT_EQ(screen->total(), 1) << int(control.unicode());
        ASSERT_EQ(screen->items().size(), 1u) << int(control.unicode());
        EXPECT_EQ(screen->items().front().name, QStringLiteral("item 3"));
        EXPECT_EQ(screen->rows().size(), 1);
    }
    // A text of control characters alone lists everything, as no text does.
    search->setText(QString(QChar(0)));
    ASSERT_TRUE(listSettles(screen));
    EXPECT_EQ(screen->total(), 4);
}

TEST_F(ListSearchTest, AFailingSearchEndsTheLoad)
{
    addItem(QStringLiteral("item 1"));
    auto *screen = openList<ProductsScreen>(QStringLiteral("/products"));
    ASSERT_EQ(screen->total(), 1);
    // The search index's table is gone: the list searches by its LIKE alone.
    m_service->database().execute("DROP TRIGGER items_search_insert");
    m_service->database().execute("DROP TRIGGER items_search_delete");
    m_service->database().execute("DROP TRIGGER items_search_update");
    m_service->database().execute("DROP TABLE items_search");
    screen->searchField()->setText(QStringLiteral("item"));
    ASSERT_TRUE(listSettles(screen));
    EXPECT_EQ(screen->total(), 1);
    // No table to read at all: the error shows and the list stops loading (the catalog's
    // lists keep the rows they showed).
    m_service->database().execute("ALTER TABLE items RENAME TO items_gone");
    screen->searchField()->setText(QStringLiteral("ite"));
    ASSERT_TRUE(listSettles(screen));
    EXPECT_FALSE(screen->findChild<QWidget *>(QStringLiteral("loadingIndicator"))->isVisible());
    auto *message = FloatingMessage::current(screen);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->kind(), FloatingMessage::Kind::Error);
}

// A search stopped on purpose while its index is read (a newer text interrupts the
// reader's queries) ends there, unlogged: it is no failure of the index. An index that
// cannot be read still says so, and the search reads every row instead.
TEST_F(ListSearchTest, ASearchStoppedByNewerTypingIsNotLoggedAsAFailure)
{
    for (int i = 0; i < 3; ++i)
        addItem(QStringLiteral("drink %1").arg(i));
    Database &db = m_service->database();
    const Filter search(Query::likeAny({"name"}), Json::array({ss(Query::likeContaining(QStringLiteral("rin")))}));
    ASSERT_NE(TextSearch::narrowed(&db, "items", {"name"}, QStringLiteral("rin"), search).clause, search.clause);
    for (const QString &text : {QStringLiteral("rin"), QStringLiteral("r")}) {
        SCOPED_TRACE(text.toStdString());
        const WarningsKept warnings;
        // As the reader's connection does when its job's token is cancelled.
        sqlite3_progress_handler(db.handle(), 1, [](void *) { return 1; }, nullptr);
        bool stopped = false;
        try {
            TextSearch::narrowed(&db, "items", {"name"}, text, search);
        } catch (const DatabaseError &e) {
            stopped = (e.code() & 0xff) == SQLITE_INTERRUPT;
        }
        sqlite3_progress_handler(db.handle(), 0, nullptr, nullptr);
        // A phrase of three characters stops in its query; a shorter text, whose terms
        // are looked up first, may stop before it has one.
        if (TextSearch::holdsTrigram(text))
            EXPECT_TRUE(stopped);
        EXPECT_EQ(warnings.all(), QStringList());
    }
    const WarningsKept warnings;
    db.execute("DROP TRIGGER items_search_insert");
    db.execute("DROP TRIGGER items_search_delete");
    db.execute("DROP TRIGGER items_search_update");
    db.execute("DROP TABLE items_search");
    EXPECT_EQ(TextSearch::narrowed(&db, "items", {"name"}, QStringLiteral("rin"), search).clause, search.clause);
    ASSERT_EQ(warnings.all().size(), 1);
    EXPECT_TRUE(warnings.all().front().startsWith(QStringLiteral("The search index of items cannot be read")));
}

// Right after it is opened, before its page arrives, the products list's body is its
// own: its grey from the tool row down, the loading box in the white table.
TEST_F(ListSearchTest, ProductsOpenOnTheirOwnBodyBeforeTheirPageArrives)
{
    addItem(QStringLiteral("item 1"));
    ASSERT_TRUE(m_router->push(QStringLiteral("/products")));
    auto *screen = qobject_cast<ProductsScreen *>(m_router->top());
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->isLoading());
    const QImage shot = screen->grab().toImage();
    auto *body = screen->findChild<QWidget *>(QStringLiteral("catalogBody"));
    auto *loading = screen->findChild<QWidget *>(QStringLiteral("loadingIndicator"));
    ASSERT_TRUE(body && loading);
    EXPECT_TRUE(loading->isVisible());
    const QColor grey = Theme::shade(Theme::Swatch::Grey, 100);
    int notOwn = 0;
    const QRect area(body->mapTo(screen, QPoint(0, 0)), body->size());
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x < area.left() + 16; x += 3)
            notOwn += shot.pixelColor(x, y) == grey ? 0 : 1;
    EXPECT_EQ(notOwn, 0);
    const QRect box(loading->mapTo(screen, QPoint(0, 0)), loading->size());
    int white = 0;
    int all = 0;
    for (int x = box.left(); x <= box.right(); x += 2, ++all)
        white += shot.pixelColor(x, box.top() + 4) == QColor(Qt::white) ? 1 : 0;
    EXPECT_GT(white, all * 9 / 10);
    ASSERT_TRUE(listSettles(screen));
    EXPECT_EQ(screen->total(), 1);
}

// Keys typed in a row start one search, of the last text, once the typing pauses; a
// search still running when a newer text comes is stopped and never shown.
TEST_F(ListSearchTest, ProductsSearchTheLastTextAndStopTheOlderSearch)
{
    for (int i = 0; i < 4; ++i)
        addItem(QStringLiteral("item %1").arg(i));
    auto *screen = new CountingProducts(*m_app, *m_router, m_window.get());
    m_window->layout()->addWidget(screen);
    screen->show();
    ASSERT_TRUE(listSettles(screen));
    EXPECT_EQ(screen->total(), 4);

    screen->pages = 0;
    QTest::keyClicks(screen->searchField(), QStringLiteral("item 2"));
    EXPECT_TRUE(screen->isLoading());
    ASSERT_TRUE(listSettles(screen));
    EXPECT_EQ(screen->pages, 1);
    ASSERT_EQ(screen->items().size(), 1u);
    EXPECT_EQ(screen->items().front().name, QStringLiteral("item 2"));

    screen->searchField()->setText(QStringLiteral("slow"));
    ASSERT_TRUE(eventually([&] { return screen->slowRunning.load(); }));
    screen->searchField()->setText(QStringLiteral("item"));
    ASSERT_TRUE(eventually([&] { return screen->interrupted.load(); }));
    ASSERT_TRUE(listSettles(screen));
    EXPECT_EQ(screen->total(), 4);
    EXPECT_EQ(screen->rows().size(), 4);
    EXPECT_EQ(FloatingMessage::current(screen), nullptr);
    delete screen;
}
