#pragma once

#include "models/item.h"
#include "widgets/catalog_cells.h"

#include <functional>
#include <vector>

class QPushButton;
class ProductUnitsCell;

// A row of the products list: the product's picture, name, English name ("-" without
// one), category, units (the first unit's barcode with their number over it when there
// are several, or "NONE"; a click asks for the labels), stock (green above 0, else red),
// tax and its edit and delete buttons. It shows another product in its place (setItem),
// so that the list fills the rows it holds with the next page or search rather than
// making and styling them anew.
class ProductRow : public CatalogRow
{
    Q_OBJECT

public:
    // What the buttons and the units cell do with the product the row shows.
    struct Actions
    {
        std::function<void(const Item &)> edit;
        std::function<void(const Item &)> remove;
        std::function<void(const Item &)> labels;
    };

    ProductRow(int index, const std::vector<int> &weights, int height, Actions actions, QWidget *parent = nullptr);

    // Shows the product, its category named `category`, as the record at `itemIndex` of
    // the page.
    void setItem(const Item &item, const QString &category, int itemIndex);
    const Item &item() const { return m_item; }

private:
    QLabel *m_picture = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_englishName = nullptr;
    QLabel *m_category = nullptr;
    ProductUnitsCell *m_units = nullptr;
    QLabel *m_stock = nullptr;
    QLabel *m_tax = nullptr;
    QPushButton *m_edit = nullptr;
    QPushButton *m_remove = nullptr;
    Actions m_actions;
    Item m_item;
};
