/*
 * Ties the product list to its data and dialogs. The search text becomes a filter, either for
 * direct use or inside a reader that works on its own connection. keep receives the records that
 * were read and refreshes the category table, after which row and refill turn entries of m_items
 * into ProductRow widgets. The callbacks of a row lead to the item form, the delete confirmation
 * or the label dialog.
 */
#include "screens/catalog/products_screen.h"

#include "l10n/s.h"
#include "providers/app_provider.h"
#include "screens/catalog/barcode_print_dialog.h"
#include "screens/catalog/item_form.h"
#include "screens/catalog/product_row.h"
#include "services/database_service.h"
#include "services/helpers/category_helper.h"
#include "services/helpers/filter.h"
#include "services/helpers/list_filters.h"
#include "widgets/floating_message.h"

#include <QLabel>

// The eight columns stand in the order in which ProductRow adds its cells, so a change here needs
// the same change there.
ProductsScreen::ProductsScreen(AppProvider &app, Router &router, QWidget *parent)
    : ItemListScreen(app, router, QStringLiteral("products"), kPageSize,
                     {{"Products", "المنتجات"}, {"Add Item", "أضف منتج"}, {"Products", "المنتجات"}, CatalogIcon::Inventory},
                     {{{"Image", "الصورة"}, 1, Qt::AlignHCenter},
                      {{"Name", "الإسم"}, 3, Qt::AlignLeading},
                      {{"English Name", "الإسم الإنجليزي"}, 2, Qt::AlignLeading},
                      {{"Category", "الفئه"}, 2, Qt::AlignHCenter},
                      {{"Units", "الوحدات"}, 2, Qt::AlignHCenter},
                      {{"Stock", "الكمية"}, 1, Qt::AlignHCenter},
                      {{"Tax %", "الضريبة %"}, 1, Qt::AlignHCenter},
                      {{"Actions", "الخيارات"}, 2, Qt::AlignHCenter}},
                     parent, true)
{
}

Filter ProductsScreen::filter() const
{
    const StoreRows rows = app().databaseService().rows();
    return filterFor(searchText(), &rows);
}

ListPage::Reader ProductsScreen::reader() const
{
    // The search text is copied into the lambda, so the read uses the text as it was when the
    // reader was made and does not touch the screen's widgets. The rows come in as a parameter
    // because they belong to the reader's connection.
    return itemReader([search = searchText()](const StoreRows &rows) { return filterFor(search, &rows); });
}

Filter ProductsScreen::filterFor(const QString &search, const StoreRows *rows)
{
    const QString type = QStringLiteral("item");
    return rows ? rows->itemsOfTypeMatching(type, search) : Filters::itemsOfTypeMatching(type, search, nullptr);
}

void ProductsScreen::keep(std::any records)
{
    // Runs first and takes the records over; `records` holds nothing to rely on after the move.
    ItemListScreen::keep(std::move(records));
    // An item keeps a copy of its category's name in one language: the list names the
    // category as the interface reads (a few rows, read with the page).
    m_categories.clear();
    // A category without an id is skipped, as items refer to categories by id.
    for (const Category &category : app().databaseService().rows().categories().find())
        if (category.id)
            m_categories.insert(*category.id, category);
}

QString ProductsScreen::categoryText(const Item &item) const
{
    if (item.category) {
        if (const auto found = m_categories.constFind(*item.category); found != m_categories.cend())
            return found->displayName();
    }
    return item.categoryName ? *item.categoryName : QStringLiteral("-");
}

void ProductsScreen::retranslate()
{
    ItemListScreen::retranslate();
    // Finds the category labels of the rows by object name and rewrites their texts in place,
    // without building rows anew.
    const QList<QLabel *> shown = findChildren<QLabel *>(QStringLiteral("categoryCell"));
    for (QLabel *cell : shown) {
        const int index = cell->property("itemIndex").toInt();
        // A label may carry an index past the items now held, such as 11 when the page has 5, and
        // must not be used to read m_items.
        if (index >= 0 && index < int(m_items.size()))
            cell->setText(categoryText(m_items[size_t(index)]));
    }
}

QWidget *ProductsScreen::row(int index)
{
    ProductRow::Actions actions;
    actions.edit = [this](const Item &item) { openForm(item); };
    actions.remove = [this](const Item &item) { confirmDelete(item); };
    actions.labels = [this](const Item &item) { showBarcodePrintDialog(item); };
    auto *made = new ProductRow(index, weights(), rowHeight(), std::move(actions), rowsHolder());
    // New rows are filled by the same path as reused ones, so both look alike.
    refill(made, index);
    return made;
}

void ProductsScreen::refill(QWidget *row, int index)
{
    // The index is not checked here: it must be below m_items.size(). The cast below holds because
    // row() makes nothing but ProductRow.
    const Item &item = m_items[size_t(index)];
    static_cast<ProductRow *>(row)->setItem(item, categoryText(item), index);
}

void ProductsScreen::openForm(const std::optional<Item> &item)
{
    auto *form = new ItemForm(app(), item, window());
    // Set up before the form opens, so that its closing cannot be missed.
    reloadWhenClosed(form, true);
    form->open();
}

void ProductsScreen::showBarcodePrintDialog(const Item &item)
{
    // Without units there is nothing to print, so a warning takes the place of the dialog.
    if (item.units.empty()) {
        FloatingMessage::show(this, S::t("No units available for this item", "لا توجد وحدات متاحة لهذا العنصر"),
                              FloatingMessage::Kind::Warning);
        return;
    }
    auto *dialog = new BarcodePrintDialog(app(), item.units, item.name, window());
    dialog->open();
}
