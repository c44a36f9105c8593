// A search that finds nothing says "No results" on every list page, in both languages,
// through the whole program's window: never "Start by adding your first Products" while
// products exist. A list that holds nothing yet still invites the first record.
#include "main_window_fixture.h"
#include "screenshots.h"

#include "screens/catalog/products_screen.h"
#include "screens/contacts/contacts_screen.h"
#include "screens/purchases/purchases_screen.h"
#include "screens/reports/sessions_screen.h"
#include "app/main_window.h"
#include "screens/router.h"
#include "widgets/document_list.h"
#include "widgets/document_viewer_dialog.h"
#include "widgets/list_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

class EmptySearchTest : public MainWindowTest, public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        startProgram(QString::fromLatin1(GetParam()));
        signIn(kAdmin, kAdminPassword);
    }
    bool arabic() const { return QLatin1String(GetParam()) == QLatin1String("ar"); }
    // A picture of the window at both shop sizes (SARVO_SCREENSHOTS=folder).
    void shootBoth(const QString &name) const
    {
        saveScreenshot(&window(), name + QLatin1Char('_') + QLatin1String(GetParam()), 300, screenshotFolder(), kScreenSizes);
    }
    QString noResults() const { return arabic() ? QStringLiteral("لا توجد نتائج") : QStringLiteral("No results"); }

    // Types a text no record holds into the field, key by key.
    static void typeNothingFound(QLineEdit *field)
    {
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("zqzq"));
    }

    // The placeholder of a list page: its title, its line and its add button as shown.
    struct Placeholder
    {
        QString title;
        bool lineShown = false;
        bool addShown = false;
    };
    static Placeholder placeholderOf(ListPage *page)
    {
        Placeholder out;
        for (QLabel *label : page->findChildren<QLabel *>()) {
            if (!label->isVisible())
                continue;
            if (label->objectName() == QLatin1String("emptyTitle"))
                out.title = label->text();
            if (label->objectName() == QLatin1String("emptyText"))
                out.lineShown = !label->text().isEmpty();
        }
        out.addShown = page->emptyAddButton() && page->emptyAddButton()->isVisible();
        return out;
    }
};

} // namespace

TEST_P(EmptySearchTest, ASearchThatFindsNothingSaysNoResults)
{
    // The products list, over a catalog that holds products.
    openFromHome(QStringLiteral("products"), QStringLiteral("/products"));
    auto *products = topAs<ProductsScreen>();
    ASSERT_TRUE(products);
    ASSERT_TRUE(listSettles(products));
    ASSERT_GT(products->total(), 0);
    typeNothingFound(products->searchField());
    ASSERT_TRUE(eventually([&] { return !products->isLoading() && products->showsEmptyNotice(); }));
    Placeholder shown = placeholderOf(products);
    EXPECT_EQ(shown.title, noResults());
    EXPECT_FALSE(shown.lineShown);
    EXPECT_FALSE(shown.addShown);
    shootBoth(QStringLiteral("empty_search_products"));
    // Cleared, the list shows its products again.
    products->searchField()->clear();
    ASSERT_TRUE(eventually([&] { return !products->isLoading() && !products->showsEmptyNotice(); }));
    backToHome();

    // The suppliers list, which holds none yet: it invites the first; searched, "No results".
    openFromHome(QStringLiteral("suppliers"), QStringLiteral("/suppliers"));
    auto *suppliers = qobject_cast<ListPage *>(top());
    ASSERT_TRUE(suppliers);
    ASSERT_TRUE(eventually([&] { return !suppliers->isLoading(); }));
    if (suppliers->total() == 0) {
        shown = placeholderOf(suppliers);
        EXPECT_NE(shown.title, noResults());
        EXPECT_TRUE(shown.lineShown);
    }
    typeNothingFound(suppliers->searchField());
    ASSERT_TRUE(eventually([&] { return !suppliers->isLoading() && suppliers->showsEmptyNotice(); }));
    shown = placeholderOf(suppliers);
    EXPECT_EQ(shown.title, noResults());
    EXPECT_FALSE(shown.lineShown);
    shootBoth(QStringLiteral("empty_search_suppliers"));
    backToHome();

    // The purchases list (a document list).
    openFromHome(QStringLiteral("purchases"), QStringLiteral("/purchases"));
    auto *list = top()->findChild<DocumentList *>();
    ASSERT_TRUE(list);
    ASSERT_TRUE(listSettles(list));
    typeNothingFound(list->searchField());
    ASSERT_TRUE(eventually([&] { return !list->isLoading() && list->rowCount() == 0; }));
    auto *emptyText = list->findChild<QLabel *>(QStringLiteral("emptyText"));
    ASSERT_TRUE(emptyText && emptyText->isVisible());
    EXPECT_EQ(emptyText->text(), noResults());
    shootBoth(QStringLiteral("empty_search_purchases"));
    backToHome();

    // The shifts report.
    openFromHome(QStringLiteral("reports"), QStringLiteral("/reports"));
    auto *shifts = top()->findChild<SessionsScreen *>();
    ASSERT_TRUE(shifts);
    ASSERT_TRUE(eventually([&] { return shifts->isVisible() && !shifts->isLoading() && shifts->total() > 0; }));
    typeNothingFound(shifts->searchField());
    ASSERT_TRUE(eventually([&] { return !shifts->emptyNotice().isEmpty(); }));
    EXPECT_EQ(shifts->emptyNotice().value(0), noResults());
    shootBoth(QStringLiteral("empty_search_shifts"));
}

INSTANTIATE_TEST_SUITE_P(Languages, EmptySearchTest, ::testing::Values("en", "ar"));
