// A list's search never leaves the list loading: a text with a control character is
// searched without it, a search index that cannot be read leaves the search to its LIKE,
// and a query that fails ends the load with its message.
#include "catalog_screens_fixture.h"

#include "screens/catalog/products_screen.h"
#include "widgets/floating_message.h"

#include <QLineEdit>

namespace {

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
        EXPECT_FALSE(screen->isLoading()) << int(control.unicode());
        EXPECT_EQ(screen->total(), 1) << int(control.unicode());
        ASSERT_EQ(screen->items().size(), 1u) << int(control.unicode());
        EXPECT_EQ(screen->items().front().name, QStringLiteral("item 3"));
        EXPECT_EQ(screen->rows().size(), 1);
    }
    // A text of control characters alone lists everything, as no text does.
    search->setText(QString(QChar(0)));
    EXPECT_FALSE(screen->isLoading());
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
    EXPECT_FALSE(screen->isLoading());
    EXPECT_EQ(screen->total(), 1);
    // No table to read at all: the error shows and the list stops loading (the catalog's
    // lists keep the rows they showed).
    m_service->database().execute("ALTER TABLE items RENAME TO items_gone");
    screen->searchField()->setText(QStringLiteral("ite"));
    EXPECT_FALSE(screen->isLoading());
    EXPECT_FALSE(screen->findChild<QWidget *>(QStringLiteral("loadingIndicator"))->isVisible());
    auto *message = FloatingMessage::current(screen);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->kind(), FloatingMessage::Kind::Error);
}
