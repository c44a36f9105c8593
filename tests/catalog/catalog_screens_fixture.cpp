/*
 * Prepares the catalog screen tests: it registers the screens, signs in an owner and stores
 * records through the service's helpers. The add functions return what the store gave back, so
 * callers get records with their ids. They dereference the helper's result directly, so the
 * arguments must be ones the helper accepts.
 */
#include "catalog_screens_fixture.h"

#include "screens/catalog/catalog_screens.h"
#include "screens/shell/shell_screens.h"
#include "services/helpers/category_helper.h"
#include "services/helpers/item_helper.h"
#include "services/helpers/unit_helper.h"

void CatalogScreensTest::registerScreens()
{
    registerShellScreens(*m_router, *m_app);
    registerCatalogScreens(*m_router, *m_app);
}

void CatalogScreensTest::openCatalog(bool withDevice)
{
    open(withDevice);
    m_app->setUser(addUser(QStringLiteral("Owner"), QStringLiteral("owner"), QStringLiteral("790358"), keys()));
}

Unit CatalogScreensTest::addUnit(const QString &name, const QString &nameEn)
{
    Unit unit;
    unit.name = name;
    // An empty argument leaves nameEn unset instead of storing an empty string.
    if (!nameEn.isEmpty())
        unit.nameEn = nameEn;
    return *m_service->unitHelper().createUnit(unit);
}

Category CatalogScreensTest::addCategory(const QString &name, const QString &type)
{
    Category category;
    category.name = name;
    category.type = type;
    return *m_service->categoryHelper().createCategory(category);
}

Item CatalogScreensTest::addItem(const QString &name, const QStringList &serials, double qty, double tax,
                                 const std::optional<Category> &category)
{
    Item item;
    item.name = name;
    item.type = QStringLiteral("item");
    item.qty = qty;
    item.taxPerc = tax;
    if (category) {
        item.category = category->id;
        item.categoryName = category->name;
    }
    // The item is stored before its units because each unit row needs the item's id; an item "abc"
    // with two serials gets units "abc-u0" and "abc-u1".
    Item stored = *m_service->itemHelper().createItem(item);
    for (qsizetype i = 0; i < serials.size(); ++i) {
        ItemUnit unit;
        unit.id = stored.id.value() + QStringLiteral("-u%1").arg(i);
        unit.item = *stored.id;
        unit.unitId = QStringLiteral("u");
        unit.name = QStringLiteral("Piece");
        unit.serialNo = serials[i];
        unit.qty = 1;
        unit.price = 10;
        m_service->itemHelper().createItemUnit(unit);
        // Only the first unit becomes the item's primary one, written back once its row exists.
        if (i == 0) {
            stored.unit = *unit.id;
            stored = *m_service->itemHelper().updateItem(stored);
        }
    }
    // Reads the item again so that the returned copy includes the unit rows added in the loop.
    return *m_service->itemHelper().findItemById(*stored.id);
}

int CatalogScreensTest::itemCount() const
{
    return m_service->rows().items().count();
}

int CatalogScreensTest::unitRowCount() const
{
    return int(m_service->rows().items().units().size());
}
