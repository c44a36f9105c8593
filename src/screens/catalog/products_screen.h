#pragma once

#include "models/category.h"
#include "screens/catalog/item_list_screen.h"

#include <QHash>

class StoreRows;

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
    // The products holding the text; through the search index of the store's rows when
    // they are given (the same rows).
    static Filter filterFor(const QString &search, const StoreRows *rows = nullptr);
    Filter filter() const override;

public Q_SLOTS:
    void openForm(const std::optional<Item> &item) override;
    // Opens the label dialog for the item's units, or says that it has none.
    void showBarcodePrintDialog(const Item &item);

    void retranslate() override;

protected:
    // A ProductRow, which shows another product in place.
    QWidget *row(int index) override;
    bool keepsRows() const override { return true; }
    void refill(QWidget *row, int index) override;
    // The products are many: the list reads aside.
    Reader reader() const override;
    void keep(std::any records) override;

private:
    // The item's category by its name in the interface language; the name copied onto the
    // item when its category is gone, or "-" without one.
    QString categoryText(const Item &item) const;

    // The categories of the page's items, by id.
    QHash<QString, Category> m_categories;
};
