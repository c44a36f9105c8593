#pragma once

#include "models/item.h"
#include "screens/catalog/catalog_list_screen.h"

#include <optional>
#include <vector>

// A catalog list of `Item` records (goods, services or add-ons): reads its page with the
// items' units and deletes through the delete confirmation.
class ItemListScreen : public CatalogListScreen
{
    Q_OBJECT

public:
    const std::vector<Item> &items() const { return m_items; }

public Q_SLOTS:
    // Opens the form to add (no item) or edit an item; reloads when it closes with one.
    virtual void openForm(const std::optional<Item> &item) = 0;
    void openAddForm() override { openForm(std::nullopt); }
    // Opens the delete confirmation for an item; reloads when it closes.
    void confirmDelete(const Item &item);

protected:
    using CatalogListScreen::CatalogListScreen;

    int fetch(const Filter &filter, const ListOptions &options) override;
    int count(const Filter &filter) override;
    // Reading aside: the items of a page with their units, and the count, read through
    // the rows of the reader's connection with the filter `filterIn` builds there.
    Reader itemReader(std::function<Filter(const StoreRows &rows)> filterIn) const;
    void keep(std::any records) override;
    // The image, name and English name cells of an item.
    std::vector<QWidget *> nameCells(const Item &item) const;
    // "-" for an item without English name.
    static QString englishName(const Item &item);

    std::vector<Item> m_items;
};
