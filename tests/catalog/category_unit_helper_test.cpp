/*
 * Checks which names the category and unit helpers accept, how the special categories come into
 * being and when a category can be deleted. Each test works on its own CatalogStore. A refused
 * call is seen in three places: an empty or zero result, one exact line on the console, and rows
 * that stay as they were.
 */
#include "catalog_fixture.h"
#include "services/helpers/category_helper.h"
#include "services/helpers/item_helper.h"
#include "services/helpers/unit_helper.h"

namespace {

Category category(const QString &name, const QString &type = QStringLiteral("sellAndPurchase"))
{
    Category c;
    c.name = name;
    c.type = type;
    return c;
}

// An empty id leaves the field unset. nameEn is an optional so that a missing English name and an
// empty one can be tested apart.
Unit unit(const QString &name, std::optional<QString> nameEn, const QString &id = QString())
{
    Unit u;
    if (!id.isEmpty())
        u.id = id;
    u.name = name;
    u.nameEn = std::move(nameEn);
    return u;
}

// Builds the whole expected console output, newline included, so an extra line fails the
// comparison too. For "units", "u2" and "Unit name already exists" it gives "Validation Error -
// units[u2]: Unit name already exists".
std::string refusal(const char *table, const QString &id, const char *message)
{
    return std::string("Validation Error - ") + table + "[" + id.toStdString() + "]: " + message + "\n";
}

} // namespace

TEST(CategoryHelper, SpecialCategoriesAreCreatedOnceAndTakeTheirNames)
{
    CatalogStore s;
    CategoryHelper &categories = s.svc->categoryHelper();
    int created = 0;
    // Counts creations, so that a second request which finds the stored category can be told from
    // one that makes another.
    s.svc->listener().onCategoryCreated = [&](const Category &) { ++created; };

    const Category adds = categories.getAddsCategory();
    EXPECT_EQ(adds.name, QStringLiteral("الإضافات"));
    EXPECT_EQ(adds.nameEn, QStringLiteral("Adds"));
    EXPECT_EQ(adds.type, QStringLiteral("adds"));
    EXPECT_TRUE(adds.id);
    EXPECT_EQ(created, 1);
    // The whole record must be equal, not just its id, and the counter below must stay at 1.
    EXPECT_EQ(categories.getAddsCategory(), adds);
    EXPECT_EQ(created, 1);

    const Category services = categories.getServiceCategory();
    EXPECT_EQ(services.name, QStringLiteral("الخدمات"));
    EXPECT_EQ(services.nameEn, QStringLiteral("Services"));
    EXPECT_EQ(services.type, QStringLiteral("services"));
    EXPECT_NE(services.id, adds.id);
    EXPECT_EQ(created, 2);
    EXPECT_EQ(s.svc->rows().categories().count(), 2);

    // An ordinary category cannot take the special one's name (of any type).
    std::optional<Category> result;
    EXPECT_EQ(consoleOf([&] { result = categories.createCategory(category(QStringLiteral("الإضافات"))); }),
              refusal("categories", QStringLiteral("new"), "Category name already exists"));
    EXPECT_FALSE(result);
    EXPECT_EQ(s.svc->rows().categories().count(), 2);
}

TEST(CategoryHelper, ACategoryInUseIsNotDeleted)
{
    CatalogStore s;
    CategoryHelper &categories = s.svc->categoryHelper();
    const auto drinks = categories.createCategory(category(QStringLiteral("Drinks")));
    const auto empty = categories.createCategory(category(QStringLiteral("Empty")));
    ASSERT_TRUE(drinks && empty);
    // These three items are the ones counted in the refusal's "3 items"; the link is the category
    // id alone.
    for (const char *name : {"Tea", "Coffee", "Milk"}) {
        Item item = goods(QString::fromLatin1(name));
        item.category = *drinks->id;
        ASSERT_TRUE(s.svc->itemHelper().createItem(item));
    }
    // Drops the entries queued by the setup, so the queue later shows only what the deletions add.
    s.clearQueue();

    // Starts at -1 because 0 means refused and 1 means one row deleted.
    int result = -1;
    EXPECT_EQ(consoleOf([&] { result = categories.deleteCategory(*drinks); }),
              refusal("categories", *drinks->id, "Cannot delete category: it is being used by 3 items"));
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(categories.findCategory(*drinks->id));
    // A refused deletion must not queue anything, or the queue would announce a removal that never
    // took place.
    EXPECT_TRUE(s.queue().empty());

    EXPECT_EQ(categories.deleteCategory(*empty), 1);
    EXPECT_FALSE(categories.findCategory(*empty->id));
    EXPECT_EQ(s.queue(), std::vector<std::string>{"categories DELETE " + empty->id->toStdString()});
}

TEST(UnitHelper, NamesAreUniquePerColumn)
{
    CatalogStore s;
    UnitHelper &units = s.svc->unitHelper();
    const qint64 before = s.rows("units"); // the store may hold a default unit
    const auto piece = units.createUnit(unit(QStringLiteral("حبة"), QStringLiteral("Piece"), QStringLiteral("u1")));
    ASSERT_TRUE(piece);
    // An Arabic name equal to another unit's English name is allowed on creation...
    const auto box = units.createUnit(unit(QStringLiteral("Piece"), QStringLiteral("Box"), QStringLiteral("u2")));
    ASSERT_TRUE(box);
    // ... and units without an English name (or an empty one) skip that check.
    EXPECT_TRUE(units.createUnit(unit(QStringLiteral("كرتون"), std::nullopt)));
    EXPECT_TRUE(units.createUnit(unit(QStringLiteral("ربطة"), QString())));
    EXPECT_TRUE(units.createUnit(unit(QStringLiteral("علبة"), QString())));
    // The five are u1, u2 and the three units created without an id.
    EXPECT_EQ(s.rows("units"), before + 5);

    // One refused call: update picks the helper method, and id is what the message must show,
    // which is "new" for a creation, the unit's own id for an update and "unknown" for an update
    // without one.
    struct Case
    {
        const char *what;
        Unit unit;
        bool update;
        const char *id;
        const char *message;
    };
    // At this point u1 holds "حبة" and "Piece", u2 holds "Piece" and "Box". The fourth case, for
    // example, keeps u1's own name but takes "Box" from u2, so only the English name is refused.
    const Case cases[] = {
        {"same name", unit(QStringLiteral("حبة"), QStringLiteral("Each")), false, "new", "Unit name already exists"},
        {"same English name", unit(QStringLiteral("قطعة"), QStringLiteral("Piece")), false, "new",
         "Unit English name already exists"},
        // On update the name is compared with both columns: "Piece" is u1's English name and u1 comes first.
        {"renamed to another's English name", unit(QStringLiteral("Piece"), QStringLiteral("Box"), QStringLiteral("u2")),
         true, "u2", "Unit name already exists"},
        {"English name of another", unit(QStringLiteral("حبة"), QStringLiteral("Box"), QStringLiteral("u1")), true,
         "u1", "Unit English name already exists"},
        {"no id", unit(QStringLiteral("حبة"), QStringLiteral("Piece")), true, "unknown", "Unit name already exists"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<Unit> result;
        EXPECT_EQ(consoleOf([&] { result = c.update ? units.updateUnit(c.unit) : units.createUnit(c.unit); }),
                  refusal("units", QString::fromLatin1(c.id), c.message));
        EXPECT_FALSE(result);
    }
    EXPECT_EQ(units.findUnit(QStringLiteral("u2"))->name, QStringLiteral("Piece"));

    // Saving a unit unchanged passes: its own names are no duplicates.
    const auto same = units.updateUnit(*piece);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->name, QStringLiteral("حبة"));
    // "Piece" is u1's English name and u2's name; the lookup is expected to give u1.
    EXPECT_EQ(units.findUnitByName(QStringLiteral("Piece"))->id, QStringLiteral("u1"));
    // Still a single "Box", so the refused update of u1 wrote nothing.
    EXPECT_EQ(s.svc->rows().units().count(Filter("nameEn = ?", Json::array({"Box"}))), 1);
}
