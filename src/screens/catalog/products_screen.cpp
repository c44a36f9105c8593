#include "screens/catalog/products_screen.h"

#include "documents/doc_format.h"
#include "l10n/s.h"
#include "providers/app_provider.h"
#include "screens/catalog/barcode_print_dialog.h"
#include "screens/catalog/item_form.h"
#include "services/database_service.h"
#include "services/helpers/category_helper.h"
#include "services/helpers/filter.h"
#include "services/helpers/list_filters.h"
#include "widgets/floating_message.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

using Theme::Swatch;

namespace {

// The units cell: the first unit's barcode with the number of units over it when there
// are several, or "NONE"; a click anywhere asks for the labels.
class ProductUnitsCell : public QWidget
{
public:
    ProductUnitsCell(const Item &item, std::function<void()> onClick) : m_onClick(std::move(onClick))
    {
        setObjectName(QStringLiteral("unitsCell"));
        setCursor(Qt::PointingHandCursor);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(4, 0, 4, 0);
        layout->setSpacing(4);
        if (item.units.empty()) {
            auto *none = new QLabel(QStringLiteral("NONE"));
            none->setObjectName(QStringLiteral("noUnits"));
            none->setStyleSheet(QStringLiteral("color: %1; font-weight: 700; font-size: 12px; background: transparent;")
                                    .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 600))));
            layout->addWidget(none, 0, Qt::AlignCenter);
            return;
        }
        auto *code = new BarcodeView(item.units.front().serialNo);
        code->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(code, 1);
        if (item.units.size() >= 2) {
            auto *badge = new QLabel(QString::number(item.units.size()));
            badge->setObjectName(QStringLiteral("unitCount"));
            badge->setAlignment(Qt::AlignCenter);
            badge->setFixedSize(22, 22);
            badge->setAttribute(Qt::WA_TransparentForMouseEvents);
            badge->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; border-radius: 11px;"
                                                " font-size: 11px; font-weight: 700; }")
                                     .arg(Theme::cssColor(Theme::primary)));
            layout->addWidget(badge, 0, Qt::AlignTop);
        }
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onClick)
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

} // namespace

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
    return itemReader([search = searchText()](const StoreRows &rows) { return filterFor(search, &rows); });
}

Filter ProductsScreen::filterFor(const QString &search, const StoreRows *rows)
{
    const QString type = QStringLiteral("item");
    return rows ? rows->itemsOfTypeMatching(type, search) : Filters::itemsOfTypeMatching(type, search, nullptr);
}

void ProductsScreen::keep(std::any records)
{
    ItemListScreen::keep(std::move(records));
    // An item keeps a copy of its category's name in one language: the list names the
    // category as the interface reads (a few rows, read with the page).
    m_categories.clear();
    for (const Category &category : app().databaseService().categoryHelper().findCategories())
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
    const QList<QLabel *> shown = findChildren<QLabel *>(QStringLiteral("categoryCell"));
    for (QLabel *cell : shown) {
        const int index = cell->property("itemIndex").toInt();
        if (index >= 0 && index < int(m_items.size()))
            cell->setText(categoryText(m_items[size_t(index)]));
    }
}

std::vector<QWidget *> ProductsScreen::cells(int index)
{
    const Item item = m_items[size_t(index)];
    std::vector<QWidget *> out = nameCells(item);
    QLabel *category = CatalogCells::text(QStringLiteral("categoryCell"), categoryText(item), Qt::AlignHCenter);
    category->setProperty("itemIndex", index);
    out.push_back(CatalogCells::aligned(category, Qt::AlignVCenter));
    out.push_back(new ProductUnitsCell(item, [this, item] { showBarcodePrintDialog(item); }));
    const bool inStock = item.qty > 0;
    out.push_back(CatalogCells::aligned(
        CatalogCells::chip(QStringLiteral("stockCell"), DocFormat::shortest(item.qty),
                           inStock ? Theme::shade(Swatch::Green, 50) : Theme::shade(Swatch::Red, 50),
                           inStock ? Theme::shade(Swatch::Green, 800) : Theme::shade(Swatch::Red, 700)),
        Qt::AlignCenter));
    out.push_back(CatalogCells::aligned(
        CatalogCells::text(QStringLiteral("taxCell"), DocFormat::shortest(item.taxPerc) + QStringLiteral("%"),
                           Qt::AlignHCenter),
        Qt::AlignVCenter));
    out.push_back(CatalogCells::aligned(CatalogCells::actions(S::t("Edit Product", "تعديل المنتج"), [this, item] { openForm(item); },
                                                              S::t("Delete Product", "حذف المنتج"),
                                                              [this, item] { confirmDelete(item); }),
                                        Qt::AlignCenter));
    return out;
}

void ProductsScreen::openForm(const std::optional<Item> &item)
{
    auto *form = new ItemForm(app(), item, window());
    reloadWhenClosed(form, true);
    form->open();
}

void ProductsScreen::showBarcodePrintDialog(const Item &item)
{
    if (item.units.empty()) {
        FloatingMessage::show(this, S::t("No units available for this item", "لا توجد وحدات متاحة لهذا العنصر"),
                              FloatingMessage::Kind::Warning);
        return;
    }
    auto *dialog = new BarcodePrintDialog(app(), item.units, item.name, window());
    dialog->open();
}
