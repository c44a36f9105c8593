#pragma once

#include "screens/catalog/item_list_screen.h"

class Database;

// The screen of route "/products": the stock items twelve to a page, with a search over
// their names and category, a sort choice and the total; add and edit through the item
// form, delete through the delete confirmation, and the barcode labels of an item.
class ProductsScreen : public ItemListScreen
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 12;

    ProductsScreen(AppProvider &app, Router &router, QWidget *parent = nullptr);

    // type = "item", and with a search text its match in either name or the category name.
    // The products holding the text; through the store's search index when one is given
    // (the same rows).
    static Filter filterFor(const QString &search, Database *store = nullptr);
    Filter filter() const override;

public Q_SLOTS:
    void openForm(const std::optional<Item> &item) override;
    // Opens the label dialog for the item's units, or says that it has none.
    void showBarcodePrintDialog(const Item &item);

protected:
    std::vector<QWidget *> cells(int index) override;
    // The products are many: the list reads aside.
    Reader reader() const override;
};
