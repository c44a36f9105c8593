// The products list names each item's category in the interface language, whatever
// language the item was saved in: the English list showed the Arabic names that the
// items keep a copy of. Through the whole program's window, in both languages, on both
// shop screens, and across a language switch with the list open.
#include "main_window_fixture.h"
#include "screenshots.h"

#include "app/main_window.h"
#include "screens/catalog/products_screen.h"
#include "screens/router.h"

#include <QLabel>

#include <map>
#include <string>

namespace {

class ProductsCategoryNamesTest : public MainWindowTest, public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        addCategory(QStringLiteral("groceries"), QStringLiteral("مواد غذائية"), QStringLiteral("Groceries"));
        // Water was saved with its category's Arabic name; juice's category is gone.
        db().execute("UPDATE items SET category = 'groceries', categoryName = 'مواد غذائية' WHERE id = 'water'");
        db().execute("UPDATE items SET category = 'gone', categoryName = 'مشروبات' WHERE id = 'juice'");
    }

    // The category cells of the list, by the item's name.
    std::map<QString, std::string> categoryCells(ProductsScreen *products) const
    {
        std::map<QString, std::string> out;
        for (QLabel *cell : products->findChildren<QLabel *>(QStringLiteral("categoryCell"))) {
            const int index = cell->property("itemIndex").toInt();
            out[products->items()[size_t(index)].id.value_or(QString())] = cell->text().toStdString();
        }
        return out;
    }
};

} // namespace

TEST_P(ProductsCategoryNamesTest, EachCategoryReadsInTheInterfaceLanguage)
{
    const bool arabic = QLatin1String(GetParam()) == QLatin1String("ar");
    for (const QSize &size : kScreenSizes) {
        startProgram(QString::fromLatin1(GetParam()), size);
        signIn(kAdmin, kAdminPassword);
        openFromHome(QStringLiteral("products"), QStringLiteral("/products"));
        auto *products = topAs<ProductsScreen>();
        ASSERT_TRUE(products);
        ASSERT_TRUE(listSettles(products));
        const std::string where = std::string(GetParam()) + " " + std::to_string(size.width());
        std::map<QString, std::string> shown = categoryCells(products);
        EXPECT_EQ(shown[kWater], arabic ? "مواد غذائية" : "Groceries") << where;
        // A category no longer stored: the name the item kept.
        EXPECT_EQ(shown[kJuice], "مشروبات") << where;
        saveScreenshot(&window(), QStringLiteral("products_categories_%1_%2").arg(QString::fromLatin1(GetParam())).arg(size.width()));

        // The other language, with the list open.
        setLanguage(arabic ? QStringLiteral("en") : QStringLiteral("ar"));
        shown = categoryCells(products);
        EXPECT_EQ(shown[kWater], arabic ? "Groceries" : "مواد غذائية") << where;
        m_program.reset();
        flushDeletes();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ProductsCategoryNamesTest, ::testing::Values("en", "ar"));
