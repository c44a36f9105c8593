// A list's search never leaves the list loading: a text with a control character is
// searched without it, a search index that cannot be read leaves the search to its LIKE,
// and a query that fails ends the load with its message. The products, many in a large
// shop, are read off the interface thread: the list opens on its own body, searches the
// last text once the typing pauses, and a newer text stops the search running.
#include "catalog_screens_fixture.h"
#include "painted_frames.h"

#include "screens/catalog/catalog_lists.h"
#include "screens/catalog/products_screen.h"
#include "services/database.h"
#include "services/helpers/category_helper.h"
#include "services/helpers/item_helper.h"
#include "services/helpers/text_search.h"
#include "widgets/catalog_cells.h"
#include "widgets/floating_message.h"
#include "widgets/page_bar.h"
#include "widgets/theme.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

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
                    rows.database().scalar("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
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

// A text of one or two characters typed over a long one in the products list: the long
// text's rows stay until the short text's rows replace them, in one repaint, and they are
// the newest products holding it; a text found in more items than the search index serves
// is counted with its page only up to it and one more ("Total: 12+"), and whole after, its
// total then shown in a repaint that paints no row again.
TEST_F(ListSearchTest, AShortTextTypedOverALongOneShowsItsProductsInOneRepaint)
{
    constexpr int kItems = TextSearch::kMostCandidates + 100;
    Database &db = m_service->database();
    db.transaction([&] {
        for (int i = 1; i <= kItems; ++i)
            db.insert("items", Json{{"id", QStringLiteral("item%1").arg(i, 5, 10, QLatin1Char('0')).toStdString()},
                                    {"name", QStringLiteral("Item %1").arg(i).toStdString()}, {"type", "item"},
                                    {"unit", "u1"}, {"taxPerc", 15.0}, {"qty", 1.0}, {"lowStockThreshold", 5},
                                    {"qtyReminderEnabled", 0}, {"expiryReminderEnabled", 0}, {"reorderIndex", 0},
                                    {"syncStatus", 0}, {"lastModified", "2025-01-01T10:00:00.000"}});
    });
    auto *screen = openList<ProductsScreen>(QStringLiteral("/products"));
    ASSERT_NE(screen, nullptr);
    QLineEdit *field = screen->searchField();
    QWidget *body = screen->findChild<QWidget *>(QStringLiteral("catalogBody"));
    ASSERT_NE(body, nullptr);
    struct Case
    {
        const char *text;
        bool counted; // found in few enough items to count them all
    };
    for (const Case &c : {Case{"It", false}, Case{"t", false}, Case{"43", true}, Case{"9", true}}) {
        const QString text = QString::fromLatin1(c.text);
        SCOPED_TRACE(c.text);
        field->setText(QStringLiteral("Item 4321"));
        ASSERT_TRUE(eventually([&] { return listSettles(screen) && screen->rows().size() == 1; }, 20000));
        QTest::qWait(50);

        PaintedFrames frames(m_window.get(), body, field);
        field->selectAll();
        QTest::keyClicks(field, text);
        ASSERT_TRUE(eventually([&] { return listSettles(screen); }, 20000));
        // Any repaint still to come.
        QTest::qWait(300);

        const Filter plain = ProductsScreen::filterFor(text);
        const int found = m_service->rows().items().count(plain);
        ListOptions options;
        options.limit = ProductsScreen::kPageSize;
        options.order = ListOrder::NewestFirst;
        QStringList expected;
        for (const Item &item : m_service->rows().items().find(plain, options))
            expected << item.name;
        ASSERT_EQ(expected.size(), ProductsScreen::kPageSize);
        EXPECT_EQ(found > TextSearch::kMostCandidates, !c.counted);
        QStringList shown;
        for (const Item &item : screen->items())
            shown << item.name;
        EXPECT_EQ(shown, expected);
        EXPECT_FALSE(screen->moreFollow());
        EXPECT_EQ(screen->total(), found);
        const QString total = QStringLiteral("Total: ") + QString::number(found);
        EXPECT_EQ(screen->totalLabel()->text(), total);
        ASSERT_GE(frames.count(), 1);
        // Painted: each row in sight, once, with the text's product, in the first repaint.
        QStringList inSight;
        for (QWidget *row : screen->rows())
            if (!row->visibleRegion().isEmpty())
                inSight << row->findChild<QLabel *>(QStringLiteral("nameCell"))->text();
        EXPECT_GE(inSight.size(), 6);
        EXPECT_EQ(inSight, expected.mid(0, inSight.size()));
        const auto products = [&](int frame) {
            QStringList painted;
            for (const QString &label : frames.labels(frame))
                if (label.startsWith(QLatin1String("Item ")))
                    painted << label;
            return painted;
        };
        EXPECT_EQ(products(0), inSight);
        // The total painted with them: the whole count, or the count up to the page first.
        QStringList totals;
        for (int frame = 0; frame < frames.count(); ++frame) {
            for (const QString &label : frames.labels(frame))
                if (label.startsWith(QLatin1String("Total: ")))
                    totals << label;
            if (frame > 0)
                EXPECT_TRUE(products(frame).isEmpty());
        }
        ASSERT_FALSE(totals.isEmpty());
        EXPECT_TRUE(totals.first() == total || (totals.first() == QStringLiteral("Total: 12+") && !c.counted));
        EXPECT_EQ(totals.last(), total);
        EXPECT_EQ(totals.count(QStringLiteral("Total: 12+")), totals.indexOf(total));
    }
}

// A text found in more items than the search index serves, in the products list (read off
// the interface thread) and in the services list (read on it): the page shows first, then
// the entries are counted whole and their number shows beside the list and in the page
// bar, never a "+" again as the pages go on; a newer text counts its own.
TEST_F(ListSearchTest, AFrequentTextShowsItsWholeCountBesideTheList)
{
    constexpr int kItems = TextSearch::kMostCandidates + 100;
    constexpr int kServices = 30;
    const Category services = m_service->categoryHelper().getServiceCategory();
    Database &db = m_service->database();
    db.transaction([&] {
        for (int i = 1; i <= kItems + kServices; ++i) {
            const bool service = i > kItems;
            db.insert("items", Json{{"id", QStringLiteral("item%1").arg(i, 5, 10, QLatin1Char('0')).toStdString()},
                                    {"name", (service ? QStringLiteral("Service %1") : QStringLiteral("Item %1")).arg(i).toStdString()},
                                    {"type", service ? "service" : "item"},
                                    {"category", service ? ss(*services.id) : std::string()},
                                    {"unit", "u1"}, {"taxPerc", 15.0}, {"qty", 1.0}, {"lowStockThreshold", 5},
                                    {"qtyReminderEnabled", 0}, {"expiryReminderEnabled", 0}, {"reorderIndex", 0},
                                    {"syncStatus", 0}, {"lastModified", "2025-01-01T10:00:00.000"}});
        }
    });
    struct Case
    {
        const char *route;
        const char *text;
        int total;
    };
    for (const Case &c : {Case{"/products", "e", kItems}, Case{"/products", "t", kItems}, Case{"/services", "e", kServices}}) {
        SCOPED_TRACE(std::string(c.route) + " " + c.text);
        ASSERT_TRUE(m_router->push(QString::fromLatin1(c.route)));
        auto *screen = qobject_cast<ItemListScreen *>(m_router->top());
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(listSettles(screen));
        PageBar *bar = screen->pageBar();
        auto *barCount = bar->findChild<QLabel *>(QStringLiteral("totalCount"));
        PaintedFrames frames(m_window.get(), screen);
        screen->searchField()->setText(QString::fromLatin1(c.text));
        ASSERT_TRUE(eventually([&] { return !screen->isLoading(); }, 20000));
        ASSERT_TRUE(listSettles(screen));
        const QString total = QString::number(c.total);
        EXPECT_FALSE(screen->moreFollow());
        EXPECT_EQ(screen->total(), c.total);
        EXPECT_EQ(screen->totalLabel()->text(), QStringLiteral("Total: ") + total);
        EXPECT_EQ(barCount->text(), total);
        EXPECT_EQ(bar->totalPages(), ListPage::pageCount(c.total));
        QTest::mouseClick(bar->findChild<QPushButton *>(QStringLiteral("nextPage")), Qt::LeftButton);
        ASSERT_TRUE(listSettles(screen));
        EXPECT_EQ(screen->currentPage(), 2);
        EXPECT_EQ(screen->totalLabel()->text(), QStringLiteral("Total: ") + total);
        EXPECT_EQ(barCount->text(), total);
        // Once painted, the whole count stays: no count up to a page after it.
        bool whole = false;
        for (int frame = 0; frame < frames.count(); ++frame)
            for (const QString &label : frames.labels(frame)) {
                whole = whole || label == total || label == QStringLiteral("Total: ") + total;
                if (whole)
                    EXPECT_FALSE(label.endsWith(QLatin1Char('+'))) << label.toStdString();
            }
        EXPECT_TRUE(whole);
        m_router->pop();
    }
}

// The products list fills the rows it holds with the next search's products: a row that
// showed one product shows the next one whole (its stock and its colour, tax, category,
// units: a barcode, their number or "NONE"), its buttons act on the product it now
// shows, and rows a shorter result leaves over are not shown.
TEST_F(ListSearchTest, ProductRowsFilledAgainShowTheirNewProductWhole)
{
    const Category drinks = addCategory(QStringLiteral("Drinks"));
    addItem(QStringLiteral("bare"), {}, 0.5, 0);
    addItem(QStringLiteral("three"), {QStringLiteral("111"), QStringLiteral("222"), QStringLiteral("333")}, 0, 15, drinks);
    addItem(QStringLiteral("solo"), {QStringLiteral("444")}, -2, 12.5);
    auto *screen = openList<ProductsScreen>(QStringLiteral("/products"));
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->rows().size(), 3);
    QWidget *first = screen->rows().first();
    struct Shown
    {
        const char *name;
        const char *stock;
        bool green;
        const char *tax;
        const char *category;
        const char *barcode; // the first unit's, or "" for none
        const char *count;   // the number of units over it when several, else ""
    };
    const Shown cases[] = {{"three", "0.0", false, "15.0%", "Drinks", "111", "3"},
                           {"bare", "0.5", true, "0.0%", "-", "", ""},
                           {"solo", "-2.0", false, "12.5%", "-", "444", ""},
                           {"three", "0.0", false, "15.0%", "Drinks", "111", "3"}};
    for (const Shown &c : cases) {
        SCOPED_TRACE(c.name);
        screen->searchField()->setText(QString::fromLatin1(c.name));
        ASSERT_TRUE(listSettles(screen));
        ASSERT_EQ(screen->rows().size(), 1);
        QWidget *row = screen->rows().first();
        EXPECT_EQ(row, first);
        const auto label = [row](const char *name) { return row->findChild<QLabel *>(QString::fromLatin1(name)); };
        EXPECT_EQ(label("nameCell")->text(), QString::fromLatin1(c.name));
        EXPECT_EQ(label("stockCell")->text(), QString::fromLatin1(c.stock));
        const QColor fill = c.green ? Theme::shade(Theme::Swatch::Green, 50) : Theme::shade(Theme::Swatch::Red, 50);
        EXPECT_TRUE(label("stockCell")->styleSheet().contains(fill.name(QColor::HexArgb)));
        EXPECT_EQ(label("taxCell")->text(), QString::fromLatin1(c.tax));
        EXPECT_EQ(label("categoryCell")->text(), QString::fromLatin1(c.category));
        auto *code = row->findChild<BarcodeView *>(QStringLiteral("barcodeView"));
        EXPECT_EQ(code ? code->serial() : QString(), QString::fromLatin1(c.barcode));
        EXPECT_EQ(label("noUnits") != nullptr, *c.barcode == '\0');
        EXPECT_EQ(label("unitCount") ? label("unitCount")->text() : QString(), QString::fromLatin1(c.count));
        // The units cell asks for the labels of the product shown: one without units says
        // it has none.
        FloatingMessage *before = FloatingMessage::current(screen);
        QTest::mouseClick(row->findChild<QWidget *>(QStringLiteral("unitsCell")), Qt::LeftButton);
        if (*c.barcode == '\0') {
            auto *message = FloatingMessage::current(screen);
            ASSERT_NE(message, nullptr);
            EXPECT_EQ(message->text(), QStringLiteral("No units available for this item"));
        } else {
            EXPECT_EQ(FloatingMessage::current(screen), before);
            closeOverlayDialogs();
        }
    }
    screen->searchField()->clear();
    ASSERT_TRUE(listSettles(screen));
    EXPECT_EQ(screen->rows().size(), 3);
    EXPECT_EQ(screen->rows().first(), first);
}
