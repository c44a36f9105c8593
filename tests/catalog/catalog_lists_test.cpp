/*
 * Tests the catalog's list screens from the filters they build up to the rows, badges and messages
 * they show. The plain tests call static functions and compare SQL conditions, sort entries and
 * page counts. The fixture tests put records in the database, open a screen through the router,
 * change its search, sort or page, and then read both its loaded records and its labels. Screens
 * do not follow the database by themselves here: records added after opening need a loadData call.
 * Product loads are also waited for with listSettles before anything is read.
 */
#include "catalog_screens_fixture.h"

#include "screens/catalog/catalog_forms.h"
#include "screens/catalog/catalog_lists.h"
#include "screens/catalog/item_form.h"
#include "screens/catalog/products_screen.h"
#include "services/helpers/category_helper.h"
#include "services/helpers/item_helper.h"
#include "widgets/delete_alert.h"
#include "widgets/floating_message.h"
#include "widgets/page_bar.h"
#include "widgets/theme.h"

#include "utils/app_paths.h"

#include <QComboBox>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Each argument is read as a string, so this suits only filters whose arguments are all text.
// Order is kept, because the arguments belong to the question marks of the clause by position.
QStringList argsOf(const Filter &filter)
{
    QStringList out;
    for (const auto &arg : filter.args)
        out << QString::fromStdString(arg.get<std::string>());
    return out;
}

// Opens the catalog before each test and offers two lookups that work together: rowOf turns a
// record's name into its row number, and rowLabel turns that number into a label on screen.
class CatalogListsTest : public CatalogScreensTest
{
protected:
    void SetUp() override
    {
        CatalogScreensTest::SetUp();
        openCatalog();
    }
    // Runs in the reverse order of SetUp: open dialogs are closed first, and only then does the
    // base fixture take down what it set up.
    void TearDown() override
    {
        closeOverlayDialogs();
        CatalogScreensTest::TearDown();
    }
    // Searches only the page now loaded, so a record on another page gives -1 as well. With
    // duplicate names the first one wins. The index is also the number in the row widget's name,
    // "catalogRow_0" for the first record.
    static int rowOf(ProductsScreen *screen, const QString &name)
    {
        for (size_t i = 0; i < screen->items().size(); ++i)
            if (screen->items()[i].name == name)
                return int(i);
        return -1;
    }
    // Looks in the screen on top of the router, so the list under test must be the top one. Null
    // means that either the row or the label is absent; callers that expect no label must know by
    // other means that the row exists.
    QLabel *rowLabel(int row, const QString &name) const
    {
        auto *line = m_router->top()->findChild<QWidget *>(QStringLiteral("catalogRow_%1").arg(row));
        return line ? line->findChild<QLabel *>(name) : nullptr;
    }
};

} // namespace

TEST(CatalogListFilters, ConditionsAndArguments)
{
    struct Case
    {
        Filter filter;
        std::string clause;
        QStringList args;
    };
    // Search text is wrapped in % signs, and its own % and _ are escaped so that they match
    // literally: "5%_" becomes "%5\%\_%". Two spaces are not trimmed and count as a search. The OR
    // group has parentheses only when a type or category condition is joined to it, since AND
    // binds tighter than OR in SQL. Categories put the type last, products put it first, and the
    // arguments follow the same order.
    const Case cases[] = {
        {ProductsScreen::filterFor(QString()), "type = ?", {"item"}},
        {ProductsScreen::filterFor(QStringLiteral("ab")),
         "type = ? AND (name LIKE ? ESCAPE '\\' OR nameEn LIKE ? ESCAPE '\\' OR categoryName LIKE ? ESCAPE '\\')",
         {"item", "%ab%", "%ab%", "%ab%"}},
        {ProductsScreen::filterFor(QStringLiteral("  ")),
         "type = ? AND (name LIKE ? ESCAPE '\\' OR nameEn LIKE ? ESCAPE '\\' OR categoryName LIKE ? ESCAPE '\\')",
         {"item", "%  %", "%  %", "%  %"}},
        {ProductsScreen::filterFor(QStringLiteral("5%_")),
         "type = ? AND (name LIKE ? ESCAPE '\\' OR nameEn LIKE ? ESCAPE '\\' OR categoryName LIKE ? ESCAPE '\\')",
         {"item", "%5\\%\\_%", "%5\\%\\_%", "%5\\%\\_%"}},
        {ServicesScreen::filterFor(QStringLiteral("c1"), QString()), "category = ?", {"c1"}},
        {ServicesScreen::filterFor(QStringLiteral("c1"), QStringLiteral("x")),
         "category = ? AND (name LIKE ? ESCAPE '\\' OR nameEn LIKE ? ESCAPE '\\' OR categoryName LIKE ? ESCAPE '\\')",
         {"c1", "%x%", "%x%", "%x%"}},
        {CategoriesScreen::filterFor(QString(), QStringLiteral("all")), "", {}},
        {CategoriesScreen::filterFor(QString(), QStringLiteral("sellOnly")), "type = ?", {"sellOnly"}},
        {CategoriesScreen::filterFor(QStringLiteral("ab"), QStringLiteral("all")), "name LIKE ? ESCAPE '\\' OR nameEn LIKE ? ESCAPE '\\'",
         {"%ab%", "%ab%"}},
        {CategoriesScreen::filterFor(QStringLiteral("ab"), QStringLiteral("sellOnly")),
         "(name LIKE ? ESCAPE '\\' OR nameEn LIKE ? ESCAPE '\\') AND type = ?",
         {"%ab%", "%ab%", "sellOnly"}},
        {UnitsScreen::filterFor(QStringLiteral("kg")), "name LIKE ? ESCAPE '\\' OR nameEn LIKE ? ESCAPE '\\'", {"%kg%", "%kg%"}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.filter.clause, c.clause);
        // The clause is printed on failure to tell which case went wrong, as the loop gives no
        // other sign of it.
        EXPECT_EQ(argsOf(c.filter), c.args) << c.clause;
    }
}

TEST(CatalogListFilters, SortEntriesAndPageCounts)
{
    // The position of an entry matters, not only its text: setSortIndex takes these indexes, so
    // moving an entry changes what index 3 selects.
    const auto &options = CatalogListScreen::sortOptions();
    // Must stop the test on failure, because the loop below indexes four entries without checking.
    ASSERT_EQ(options.size(), 4u);
    const std::pair<const char *, ListOrder> expected[] = {{"Newest First", ListOrder::NewestFirst},
                                                           {"Oldest First", ListOrder::OldestFirst},
                                                           {"Name A-Z", ListOrder::NameAscending},
                                                           {"Name Z-A", ListOrder::NameDescending}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_STREQ(options[i].label.english, expected[i].first);
        EXPECT_EQ(options[i].order, expected[i].second);
    }
    // Each entry is total, page size, expected pages. The count rounds up: 13 rows at 12 a page
    // need 2 pages, while 30 at 15 fill exactly 2 and 31 need a third. No rows means 0 pages, not
    // 1.
    const std::tuple<int, int, int> pages[] = {{0, 12, 0}, {12, 12, 1}, {13, 12, 2}, {31, 15, 3}, {30, 15, 2}, {25, 12, 3}};
    for (const auto &[total, size, count] : pages)
        EXPECT_EQ(CatalogListScreen::pageCount(total, size), count) << total << "/" << size;
    EXPECT_EQ(UnitsScreen::kPageSize, 15);
    EXPECT_EQ(ProductsScreen::kPageSize, 12);
}

TEST_F(CatalogListsTest, ProductRowsShowStockTaxUnitsAndTheEmptyState)
{
    auto *screen = openList<ProductsScreen>(QStringLiteral("/products"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->order(), ListOrder::NewestFirst);
    EXPECT_TRUE(find<QWidget>(QStringLiteral("emptyPlaceholder"))->isVisible());
    EXPECT_EQ(find<QLabel>(QStringLiteral("emptyTitle"))->text(), QStringLiteral("No Products found"));
    EXPECT_FALSE(find<PageBar>(QString())->isVisible());

    // The arguments after the name are the unit codes, the stock and the tax percentage. The three
    // items cover no units, several and exactly one, with stock above, at and below zero.
    addItem(QStringLiteral("none"), {}, 0.5, 0);
    addItem(QStringLiteral("three"), {QStringLiteral("111"), QStringLiteral("222"), QStringLiteral("333")}, 0, 15);
    addItem(QStringLiteral("one"), {QStringLiteral("444")}, -2, 12.5);
    screen->loadData();
    ASSERT_TRUE(listSettles(screen));
    ASSERT_EQ(screen->items().size(), 3u);
    struct Row
    {
        const char *name;
        const char *stock;
        bool green;
        const char *tax;
        const char *units; // badge text, "NONE", or "" for one unit
    };
    // Zero stock is coloured like negative stock; only an amount above zero is green. Stock and
    // tax are shown with one decimal, so 15 reads "15.0%".
    const Row rows[] = {{"one", "-2.0", false, "12.5%", ""}, {"three", "0.0", false, "15.0%", "3"},
                        {"none", "0.5", true, "0.0%", "NONE"}};
    for (const Row &expected : rows) {
        const int row = rowOf(screen, QString::fromLatin1(expected.name));
        ASSERT_GE(row, 0) << expected.name;
        QLabel *stock = rowLabel(row, QStringLiteral("stockCell"));
        EXPECT_EQ(stock->text(), QString::fromLatin1(expected.stock));
        // The colour is compared as #AARRGGBB text inside the style sheet, so the cell has to
        // write its fill in that same form.
        const QColor fill = expected.green ? Theme::shade(Theme::Swatch::Green, 50) : Theme::shade(Theme::Swatch::Red, 50);
        EXPECT_TRUE(stock->styleSheet().contains(fill.name(QColor::HexArgb))) << expected.name;
        EXPECT_EQ(rowLabel(row, QStringLiteral("taxCell"))->text(), QString::fromLatin1(expected.tax));
        const QString units = QString::fromLatin1(expected.units);
        // An item without units has a label of its own, "noUnits". The others are looked up under
        // "unitCount", which must be missing when there is just one unit. That null cannot come
        // from a missing row, as the stock label of the same row was already read above.
        QLabel *badge = rowLabel(row, units == QLatin1String("NONE") ? QStringLiteral("noUnits") : QStringLiteral("unitCount"));
        if (units.isEmpty())
            EXPECT_EQ(badge, nullptr);
        else
            EXPECT_EQ(badge->text(), units);
    }

    // The click goes to the cell around the badge, and for an item without units it must bring up
    // a warning.
    auto *cell = find<QWidget>(QStringLiteral("catalogRow_%1").arg(rowOf(screen, QStringLiteral("none"))))->findChild<QWidget *>(QStringLiteral("unitsCell"));
    QTest::mouseClick(cell, Qt::LeftButton);
    auto *message = FloatingMessage::current(screen);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), QStringLiteral("No units available for this item"));
    EXPECT_EQ(message->kind(), FloatingMessage::Kind::Warning);
}

TEST_F(CatalogListsTest, SearchSortAndPagingOfProducts)
{
    const Category drinks = addCategory(QStringLiteral("Drinks"));
    // Numbers are padded to two digits so that text order equals number order: "item 00" to "item
    // 12". Only item 03 gets the Drinks category, which the search at the end relies on.
    for (int i = 0; i < 13; ++i)
        addItem(QStringLiteral("item %1").arg(i, 2, 10, QLatin1Char('0')), {}, 1, 15, i == 3 ? std::optional(drinks) : std::nullopt);
    // A record of another type that must stay out of the list. If it got in, the total would be 14
    // and "a service" would come first in the A-Z order.
    Item service;
    service.name = QStringLiteral("a service");
    service.type = QStringLiteral("service");
    m_service->itemHelper().createItem(service);

    auto *screen = openList<ProductsScreen>(QStringLiteral("/products"));
    EXPECT_EQ(screen->total(), 13);
    EXPECT_EQ(screen->items().size(), 12u);
    for (size_t i = 1; i < screen->items().size(); ++i) // newest (highest id) first
        EXPECT_GT(screen->items()[i - 1].id.value(), screen->items()[i].id.value());
    // The sort has to be set before the page, because changing the sort returns to page 1. In Z-A
    // order the first page holds items 12 to 01, which leaves "item 00" alone on page 2.
    screen->setSortIndex(3); // Name Z-A
    screen->setPage(2);
    ASSERT_TRUE(listSettles(screen));
    ASSERT_EQ(screen->items().size(), 1u);
    EXPECT_EQ(screen->items().front().name, QStringLiteral("item 00"));
    EXPECT_EQ(find<PageBar>(QString())->totalPages(), 2);

    screen->setSortIndex(2); // Name A-Z, back to page 1
    // Checked before the load settles: the page number changes at once, not when the new rows
    // arrive.
    EXPECT_EQ(screen->currentPage(), 1);
    ASSERT_TRUE(listSettles(screen));
    EXPECT_EQ(screen->items().front().name, QStringLiteral("item 00"));

    // None of the item names contains this text, so the one hit has to come from the category
    // name, matched in the middle of the word.
    find<QLineEdit>(QStringLiteral("searchField"))->setText(QStringLiteral("rink")); // the category's name
    ASSERT_TRUE(listSettles(screen));
    EXPECT_EQ(screen->total(), 1);
    EXPECT_EQ(screen->items().front().name, QStringLiteral("item 03"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("totalLabel"))->text(), QStringLiteral("Total: 1"));
}

TEST_F(CatalogListsTest, DeletingTheLastRowOfTheLastPageStepsBack)
{
    // One more than a page holds, so page 2 has a single row and disappears when that row is
    // deleted.
    for (int i = 0; i < 13; ++i)
        addItem(QStringLiteral("item %1").arg(i));
    auto *screen = openList<ProductsScreen>(QStringLiteral("/products"));
    screen->setPage(2);
    ASSERT_TRUE(listSettles(screen));
    ASSERT_EQ(screen->items().size(), 1u);
    screen->confirmDelete(screen->items().front());
    auto *alert = openOverlayDialog<DeleteAlert>();
    ASSERT_NE(alert, nullptr);
    // Starts the deletion directly on the dialog instead of through a click on its button.
    alert->startDelete();
    ASSERT_TRUE(eventually([alert] { return alert->state() == DeleteAlert::State::Deleted; }));
    // The dialog closes by itself some time after reaching Deleted, hence the longer limit. The
    // alert pointer must not be used from here on.
    ASSERT_TRUE(eventually([] { return openOverlayDialogs().isEmpty(); }, 6000));
    ASSERT_TRUE(listSettles(screen));
    EXPECT_EQ(itemCount(), 12);
    // The 12 remaining items fill one page, so staying on page 2 would show an empty list.
    EXPECT_EQ(screen->currentPage(), 1);
    EXPECT_EQ(screen->items().size(), 12u);
}

// A load that fails says so in the program's words, with what to do; SQLite's words go to
// the log.
TEST_F(CatalogListsTest, AFailingQueryEndsTheLoadSayingSo)
{
    auto *screen = openList<ProductsScreen>(QStringLiteral("/products"));
    addItem(QStringLiteral("x"));
    // Dropped only after the screen has opened and the item is stored, since both come before the
    // failure under test. The next load is the one that fails.
    m_service->database().execute("DROP TABLE item_units");
    const std::string logged = diagnosticsOf([&] {
        screen->loadData();
        // Waits inside the lambda so that everything logged until the load ends is captured. It
        // also shows that a failed load still settles rather than staying busy.
        ASSERT_TRUE(listSettles(screen));
    });
    auto *message = FloatingMessage::current(screen);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->kind(), FloatingMessage::Kind::Error);
    EXPECT_EQ(message->text(), QStringLiteral("This could not be read from the store. Try again; if it fails again, "
                                              "the log (app_log.txt in the program's data folder) says why."));
    EXPECT_NE(logged.find("item_units"), std::string::npos) << logged;
}

TEST_F(CatalogListsTest, ServicesAndAddsListTheirCategoryOnly)
{
    auto *services = openList<ServicesScreen>(QStringLiteral("/services"));
    const Category serviceCategory = m_service->categoryHelper().getServiceCategory();
    // The category id is what brings this record into the list, as the services filter compares
    // the category and not the type. Its English name and tax are left unset to see what the cells
    // show then.
    Item wash;
    wash.name = QStringLiteral("Wash");
    wash.type = QStringLiteral("service");
    wash.category = serviceCategory.id;
    wash.categoryName = serviceCategory.name;
    m_service->itemHelper().createItem(wash);
    addItem(QStringLiteral("goods"));
    services->loadData();
    // Read straight after loadData without listSettles, so this screen's load has to be finished
    // when the call returns. "goods" has no service category and must not appear.
    ASSERT_EQ(services->items().size(), 1u);
    EXPECT_EQ(rowLabel(0, QStringLiteral("englishNameCell"))->text(), QStringLiteral("-"));
    EXPECT_EQ(rowLabel(0, QStringLiteral("taxCell"))->text(), QStringLiteral("0.0%"));

    // The services screen leaves the router here, so its pointer is not used again and rowLabel
    // will look at the adds screen opened next.
    m_router->pop();
    auto *adds = openList<AddsScreen>(QStringLiteral("/adds"));
    const Category addsCategory = m_service->categoryHelper().getAddsCategory();
    Item cheese;
    cheese.name = QStringLiteral("Cheese");
    cheese.nameEn = QString();
    cheese.type = QStringLiteral("add");
    cheese.price = 1234.5;
    cheese.category = addsCategory.id;
    m_service->itemHelper().createItem(cheese);
    adds->loadData();
    ASSERT_EQ(adds->items().size(), 1u);
    EXPECT_EQ(rowLabel(0, QStringLiteral("priceCell"))->text(), QStringLiteral("1,234.50"));
    // An empty English name is none: "-", as for a missing one.
    EXPECT_EQ(rowLabel(0, QStringLiteral("englishNameCell"))->text(), QStringLiteral("-"));
    // The placeholder's title can be read although a row is listed, because findChild also finds
    // hidden widgets.
    EXPECT_EQ(adds->findChild<QLabel *>(QStringLiteral("emptyTitle"))->text(), QStringLiteral("No Adds found"));
}

TEST_F(CatalogListsTest, CategoriesFilterByTypeAndUnitsPageByFifteen)
{
    addCategory(QStringLiteral("ab sell"), QStringLiteral("sellOnly"));
    addCategory(QStringLiteral("ab buy"), QStringLiteral("purchaseOnly"));
    addCategory(QStringLiteral("cd sell"), QStringLiteral("sellOnly"));
    auto *categories = openList<CategoriesScreen>(QStringLiteral("/categories"));
    EXPECT_EQ(categories->total(), 3);
    categories->setTypeFilter(QStringLiteral("sellOnly"));
    EXPECT_EQ(categories->total(), 2);
    // The search is added to the type filter and does not replace it: "ab buy" matches the text
    // and "cd sell" the type, but only "ab sell" matches both.
    find<QLineEdit>(QStringLiteral("searchField"))->setText(QStringLiteral("ab"));
    ASSERT_EQ(categories->categories().size(), 1u);
    EXPECT_EQ(categories->categories().front().name, QStringLiteral("ab sell"));
    EXPECT_EQ(rowLabel(0, QStringLiteral("typeCell"))->text(), QStringLiteral("Only sell"));

    m_router->pop();
    // 31 units at 15 a page make two full pages and a third with a single row.
    for (int i = 0; i < 31; ++i)
        addUnit(QStringLiteral("unit %1").arg(i));
    auto *units = openList<UnitsScreen>(QStringLiteral("/units"));
    EXPECT_EQ(units->units().size(), 15u);
    EXPECT_EQ(units->findChild<PageBar *>()->totalPages(), 3);
    units->setPage(3);
    EXPECT_EQ(units->units().size(), 1u);
    EXPECT_EQ(rowLabel(0, QStringLiteral("usageCell"))->text(), QStringLiteral("In Use"));
    EXPECT_EQ(rowLabel(0, QStringLiteral("englishNameCell"))->text(), QStringLiteral("-"));
}

TEST_F(CatalogListsTest, AddButtonsOpenTheirForms)
{
    const std::pair<const char *, const char *> routes[] = {{"/products", "itemForm"}, {"/services", "serviceForm"},
                                                            {"/adds", "addForm"},       {"/categories", "categoryForm"},
                                                            {"/units", "unitForm"}};
    for (const auto &[route, form] : routes) {
        ASSERT_TRUE(m_router->push(QString::fromLatin1(route)));
        ASSERT_TRUE(eventually([this] { return m_router->top()->isVisible(); })) << route;
        QCoreApplication::processEvents();
        // This button belongs to the empty list, so the test adds no records before opening the
        // screens.
        auto *button = m_router->top()->findChild<QPushButton *>(QStringLiteral("emptyAddButton"));
        ASSERT_NE(button, nullptr) << route;
        button->click();
        EXPECT_NE(openOverlayDialog<OverlayDialog>(QString::fromLatin1(form)), nullptr) << route;
        closeOverlayDialogs();
        // Each form must be gone before its screen is popped and the next one opened, so that no
        // dialog carries over into the next pass.
        ASSERT_TRUE(eventually([] { return openOverlayDialogs().isEmpty(); })) << route;
        m_router->pop();
    }
}

TEST_F(CatalogListsTest, PicturesShowOnlyFromTheSupportFolder)
{
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    QTemporaryDir elsewhere;
    const QString inside = m_dir->file(QStringLiteral("inside.png"));
    // A real, readable picture, like the one inside, so that only its location can be the reason
    // for refusing it.
    const QString outside = elsewhere.filePath(QStringLiteral("outside.png"));
    image.save(inside);
    image.save(outside);
    // The third path begins with the support folder's own path but leaves it through "..", so
    // comparing the start of the text would wrongly accept it. A file that does not exist is
    // refused even though its path lies inside the folder.
    const std::pair<QString, bool> cases[] = {
        {inside, true},
        {outside, false},
        {m_dir->path() + QStringLiteral("/../") + QFileInfo(elsewhere.path()).fileName() + QStringLiteral("/outside.png"), false},
        {m_dir->file(QStringLiteral("missing.png")), false},
        {QString(), false},
    };
    for (const auto &[file, shown] : cases) {
        EXPECT_EQ(AppPaths::isSupportFile(file), shown) << file.toStdString();
        // The drawing function must agree with the path check in each case: a refused path gives a
        // null picture, not a placeholder image.
        EXPECT_EQ(!CatalogCells::roundedPicture(file, 40, 8).isNull(), shown) << file.toStdString();
    }
}
