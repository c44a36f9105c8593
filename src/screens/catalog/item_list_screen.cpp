/*
 * Reads items for a catalog list and turns them into name cells and a delete action. Items arrive
 * in m_items by two ways: fetch() reads them directly, while the callbacks of itemReader() return
 * them in a std::any that keep() later takes over.
 */
#include "screens/catalog/item_list_screen.h"

#include "models/display_name.h"
#include "providers/app_provider.h"
#include "services/database_service.h"
#include "services/helpers/item_helper.h"
#include "services/store_rows.h"

int ItemListScreen::fetch(const Filter &filter, const ListOptions &options)
{
    m_items = app().databaseService().rows().items().find(filter, options);
    return int(m_items.size());
}

int ItemListScreen::count(const Filter &filter)
{
    return app().databaseService().rows().items().count(filter);
}

ListPage::Reader ItemListScreen::itemReader(std::function<Filter(const StoreRows &rows)> filterIn) const
{
    Reader reader;
    reader.filter = std::move(filterIn);
    // The callbacks capture nothing of the screen and read only through the rows they are given;
    // the result goes out through "records" instead of m_items.
    reader.fetch = [](const StoreRows &rows, const Filter &filter, const ListOptions &options, std::any &records) {
        std::vector<Item> items = rows.items().find(filter, options);
        const int read = int(items.size());
        records = std::move(items);
        return read;
    };
    reader.count = [](const StoreRows &rows, const Filter &filter) { return rows.items().count(filter); };
    return reader;
}

void ItemListScreen::keep(std::any records)
{
    // An empty value clears the list. Anything but the vector of items that the reader stores
    // would make any_cast throw.
    m_items = records.has_value() ? std::any_cast<std::vector<Item>>(std::move(records)) : std::vector<Item>();
}

QString ItemListScreen::englishName(const Item &item)
{
    return DisplayName::given(item.nameEn) ? *item.nameEn : QStringLiteral("-");
}

std::vector<QWidget *> ItemListScreen::nameCells(const Item &item) const
{
    return {CatalogCells::aligned(CatalogCells::picture(item.image, CatalogIcon::Inventory), Qt::AlignCenter),
            CatalogCells::aligned(CatalogCells::text(QStringLiteral("nameCell"), item.name, Qt::AlignLeading, true),
                                  Qt::AlignLeading),
            CatalogCells::aligned(CatalogCells::text(QStringLiteral("englishNameCell"), englishName(item), Qt::AlignLeading),
                                  Qt::AlignLeading)};
}

void ItemListScreen::confirmDelete(const Item &item)
{
    AppProvider *provider = &app();
    // The item is copied into the callback, so a reload of m_items before the user confirms cannot
    // change which item is deleted.
    confirmDeletion(item.name, [provider, item] { return provider->databaseService().itemHelper().deleteItem(item) > 0; });
}
