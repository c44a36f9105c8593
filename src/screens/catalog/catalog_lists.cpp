/*
 * Shows the paged lists of services, add-ons, categories and units, and opens the forms that add
 * or edit their records. Each list turns the search text into a filter; categories and units then
 * keep the fetched page in a member that cells() indexes by row. Services and add-ons share
 * CategoryEntriesScreen, which needs their special category: prepare() looks it up, the filters
 * use its id, and openForm() creates it when it is not there yet. The edit and delete buttons hold
 * copies of their record, and each form is tied to a reload of the list before it opens.
 */
#include "screens/catalog/catalog_lists.h"

#include "documents/doc_format.h"
#include "l10n/s.h"
#include "models/display_name.h"
#include "providers/app_provider.h"
#include "screens/catalog/catalog_forms.h"
#include "services/database_service.h"
#include "services/helpers/category_helper.h"
#include "services/helpers/filter.h"
#include "services/helpers/list_filters.h"
#include "services/helpers/unit_helper.h"
#include "services/save_failure.h"
#include "utils/double_actions.h"
#include "widgets/floating_message.h"
#include "widgets/theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

using Theme::Swatch;

namespace {
// The English name of a list's column, "-" when none is given.
QString englishOrDash(const std::optional<QString> &nameEn)
{
    // The dereference relies on given() being false for an empty optional.
    return DisplayName::given(nameEn) ? *nameEn : QStringLiteral("-");
}

// Colours both the type chips and the symbols of the type filter. Anything but the three user
// types falls through to grey, which covers the filter's "all" entry and the categories with a
// type of their own.
QColor categoryTypeColour(const QString &type)
{
    if (type == QLatin1String("sellOnly"))
        return Theme::main(Swatch::Green);
    if (type == QLatin1String("purchaseOnly"))
        return Theme::main(Swatch::Blue);
    if (type == QLatin1String("sellAndPurchase"))
        return QColor(0x8E, 0x24, 0xAA);
    return Theme::shade(Swatch::Grey, 600);
}

} // namespace

// --- CategoryEntriesScreen ---------------------------------------------------------------

CategoryEntriesScreen::CategoryEntriesScreen(AppProvider &app, Router &router, const QString &name, Texts texts,
                                             Column figure, QWidget *parent)
    : ItemListScreen(app, router, name, kPageSize, texts,
                     {{{"Image", "الصورة"}, 1, Qt::AlignHCenter},
                      {{"Name", "الإسم"}, 3, Qt::AlignLeading},
                      {{"English Name", "الإسم الإنجليزي"}, 2, Qt::AlignLeading},
                      figure,
                      {{"Actions", "الخيارات"}, 2, Qt::AlignHCenter}},
                     parent)
{
}

// Works without a screen object, so the reader's lambda can call it too. With rows the filter is
// built through them; with null it comes straight from Filters.
Filter CategoryEntriesScreen::filterFor(const QString &categoryId, const QString &search, const StoreRows *rows)
{
    return rows ? rows->itemsInCategoryMatching(categoryId, search)
                : Filters::itemsInCategoryMatching(categoryId, search, nullptr);
}

Filter CategoryEntriesScreen::filter() const
{
    // Kept in a local because filterFor() takes its address, which must stay valid for the call.
    const StoreRows rows = app().databaseService().rows();
    return filterFor(m_category ? m_category->id.value_or(QString()) : QString(), searchText(), &rows);
}

// The category id and the search text are copied when the reader is made, and the lambda does not
// capture the screen. A reader already handed out therefore keeps its own search while the user
// types on, and it uses the rows it is given instead of the screen's.
ListPage::Reader CategoryEntriesScreen::reader() const
{
    const QString categoryId = m_category ? m_category->id.value_or(QString()) : QString();
    return itemReader([categoryId, search = searchText()](const StoreRows &rows) {
        return filterFor(categoryId, search, &rows);
    });
}

// Looks the category up again on each call and replaces the held one, even with nothing. False
// means the category is not stored yet; this step only reads and never creates it.
bool CategoryEntriesScreen::prepare()
{
    m_category = readCategory();
    return m_category.has_value();
}

// The index must lie within m_items. The figure and the actions fill the fourth and fifth columns,
// so nameCells() has to supply the first three. The item is copied because the button handlers
// outlive this call and m_items may have been replaced by the time one is pressed.
std::vector<QWidget *> CategoryEntriesScreen::cells(int index)
{
    const Item item = m_items[size_t(index)];
    std::vector<QWidget *> out = nameCells(item);
    out.push_back(CatalogCells::aligned(figureCell(item), Qt::AlignVCenter));
    out.push_back(CatalogCells::aligned(CatalogCells::actions(S::t("Edit Service", "تعديل الخدمة"), [this, item] { openForm(item); },
                                                              S::t("Delete Service", "حذف الخدمة"),
                                                              [this, item] { confirmDelete(item); }),
                                        Qt::AlignCenter));
    return out;
}

// Without an item the form adds a new entry; with one it edits that entry.
void CategoryEntriesScreen::openForm(const std::optional<Item> &item)
{
    if (!m_category) {
        // The first entry: its category is stored now, or the button says why it cannot be.
        try {
            // The made category is kept in the member, so another press of the button goes
            // straight to the form.
            m_category = makeCategory();
        } catch (const std::exception &error) {
            // The form cannot be built without a category, so a failure ends here with m_category
            // still empty and the next press tries again.
            FloatingMessage::show(this, SaveFailure::text(error), FloatingMessage::Kind::Error,
                                  FloatingMessage::kUntilClosed);
            return;
        }
    }
    CatalogForm *form = makeForm(*m_category, item);
    // Arranged before open(), so that the form cannot close before the list is listening.
    reloadWhenClosed(form, true);
    form->open();
}

// --- ServicesScreen ----------------------------------------------------------------------

ServicesScreen::ServicesScreen(AppProvider &app, Router &router, QWidget *parent)
    : CategoryEntriesScreen(app, router, QStringLiteral("services"),
                            {{"Services", "الخدمات"}, {"Add Service", "إضافة خدمة"}, {"Services", "الخدمات"}, CatalogIcon::Inventory},
                            {{"Tax %", "الضريبة %"}, 1, Qt::AlignHCenter}, parent)
{
}

// Gives nothing while the category is not stored, which is what prepare() reports as false.
std::optional<Category> ServicesScreen::readCategory()
{
    return app().databaseService().categoryHelper().storedServiceCategory();
}

// Returns a plain Category, so a failure can only leave as an exception; openForm() catches it and
// shows its text.
Category ServicesScreen::makeCategory()
{
    return app().databaseService().categoryHelper().getServiceCategory();
}

// The parent is the top-level window, not the list, so the dialog belongs to the whole window.
CatalogForm *ServicesScreen::makeForm(const Category &category, const std::optional<Item> &item)
{
    return new ServiceForm(app(), category, item, window());
}

// The fourth column's cell: the bare tax number is formatted first and the percent sign is added
// here.
QWidget *ServicesScreen::figureCell(const Item &item) const
{
    return CatalogCells::text(QStringLiteral("taxCell"), DocFormat::shortest(item.taxPerc) + QStringLiteral("%"),
                              Qt::AlignHCenter);
}

// --- AddsScreen --------------------------------------------------------------------------

AddsScreen::AddsScreen(AppProvider &app, Router &router, QWidget *parent)
    : CategoryEntriesScreen(app, router, QStringLiteral("adds"),
                            {{"Adds", "الإضافات"}, {"Add", "إضافة"}, {"Adds", "الإضافات"}, CatalogIcon::Inventory},
                            {{"Price", "السعر"}, 1, Qt::AlignHCenter}, parent)
{
}

// Same contract as for services: a lookup that may come back empty and stores nothing.
std::optional<Category> AddsScreen::readCategory()
{
    return app().databaseService().categoryHelper().storedAddsCategory();
}

// Called from openForm() only when no category is held; a failure has to be thrown to be shown.
Category AddsScreen::makeCategory()
{
    return app().databaseService().categoryHelper().getAddsCategory();
}

CatalogForm *AddsScreen::makeForm(const Category &category, const std::optional<Item> &item)
{
    return new AddForm(app(), category, item, window());
}

// An add-on without a price is shown as a price of 0.
QWidget *AddsScreen::figureCell(const Item &item) const
{
    return CatalogCells::text(QStringLiteral("priceCell"), DoubleActions::formatCurrency(item.price.value_or(0)),
                              Qt::AlignHCenter);
}

// --- CategoriesScreen --------------------------------------------------------------------

CategoriesScreen::CategoriesScreen(AppProvider &app, Router &router, QWidget *parent)
    : CatalogListScreen(app, router, QStringLiteral("categories"), kPageSize,
                        {{"Categories", "الفئات"}, {"Add Category", "إضافة فئة"}, {"Categories", "الفئات"}, CatalogIcon::Category},
                        {{{"*", "*"}, 1, Qt::AlignHCenter},
                         {{"Name", "الإسم"}, 3, Qt::AlignLeading},
                         {{"English Name", "الإسم الإنجليزي"}, 2, Qt::AlignHCenter},
                         {{"Type", "نوع"}, 2, Qt::AlignHCenter},
                         {{"Actions", "الخيارات"}, 2, Qt::AlignHCenter}},
                        parent)
{
    // The entries are added with an empty text and their type as item data. retranslate() fills in
    // the texts, so a change of language leaves the data, and with it the choice, untouched.
    m_typeChoice = new QComboBox;
    m_typeChoice->setObjectName(QStringLiteral("typeFilter"));
    m_typeChoice->setMinimumHeight(40);
    m_typeChoice->setMinimumWidth(160);
    for (const QString &type : typeFilters())
        m_typeChoice->addItem(CatalogCells::icon(CatalogIcon::Category, categoryTypeColour(type), 18), QString(), type);
    // activated comes only from the user's own choice, not from setCurrentIndex(), so
    // setTypeFilter() can move the box without being called again.
    connect(m_typeChoice, &QComboBox::activated, this,
            [this](int index) { setTypeFilter(m_typeChoice->itemData(index).toString()); });
    insertTool(m_typeChoice, 1);
}

// The order is shared with the box: entry i there is filter i here, so "purchaseOnly" is index 2
// in both. retranslate() and setTypeFilter() rely on this.
const QStringList &CategoriesScreen::typeFilters()
{
    static const QStringList filters = {QStringLiteral("all"), QStringLiteral("sellOnly"), QStringLiteral("purchaseOnly"),
                                        QStringLiteral("sellAndPurchase")};
    return filters;
}

// "all" is passed on as no type, since no category should be matched against that word.
Filter CategoriesScreen::filterFor(const QString &search, const QString &type)
{
    return Filters::categoriesMatching(search, type == QLatin1String("all") ? std::nullopt : std::optional<QString>(type));
}

// Runs over the box's entries by index, so typeLabel() is asked for "all" as well as for the user
// types.
void CategoriesScreen::retranslate()
{
    CatalogListScreen::retranslate();
    for (int i = 0; i < m_typeChoice->count(); ++i)
        m_typeChoice->setItemText(i, CategoryForm::typeLabel(typeFilters()[i]));
}

// An unknown type is ignored and the current choice stays. The type is set before the page
// changes, so that the reading sees the new filter. The list goes back to page 1 because the page
// shown may not exist under the new filter.
void CategoriesScreen::setTypeFilter(const QString &type)
{
    if (!typeFilters().contains(type))
        return;
    m_type = type;
    m_typeChoice->setCurrentIndex(int(typeFilters().indexOf(type)));
    setPage(1);
}

// Keeps the page for cells() and returns how many rows it holds; the total comes from count().
int CategoriesScreen::fetch(const Filter &filter, const ListOptions &options)
{
    m_categories = app().databaseService().rows().categories().find(filter, options);
    return int(m_categories.size());
}

// Takes no list options, so it counts the matches of the filter across the pages.
int CategoriesScreen::count(const Filter &filter)
{
    return app().databaseService().rows().categories().count(filter);
}

// The cells follow the order of the constructor's five columns. The handlers capture a copy of the
// category, since m_categories is replaced by the next fetch.
std::vector<QWidget *> CategoriesScreen::cells(int index)
{
    const Category category = m_categories[size_t(index)];
    const QColor colour = categoryTypeColour(category.type);
    QColor fill = colour;
    // The chip's background is the type's colour at 30 of 255, about 12 percent opaque, so that
    // the full colour stays readable as text on it.
    fill.setAlpha(30);
    return {CatalogCells::aligned(CatalogCells::picture(category.image, CatalogIcon::Category, 36), Qt::AlignCenter),
            CatalogCells::aligned(CatalogCells::text(QStringLiteral("nameCell"), category.name, Qt::AlignLeading, true),
                                  Qt::AlignLeading),
            CatalogCells::aligned(CatalogCells::text(QStringLiteral("englishNameCell"),
                                                     englishOrDash(category.nameEn), Qt::AlignHCenter),
                                  Qt::AlignVCenter),
            CatalogCells::aligned(CatalogCells::chip(QStringLiteral("typeCell"), CategoryForm::typeLabel(category.type), fill,
                                                     colour),
                                  Qt::AlignCenter),
            CatalogCells::aligned(CatalogCells::actions(S::t("Edit Category", "تعديل الفئة"), [this, category] { openForm(category); },
                                                        S::t("Delete Category", "حذف الفئة"),
                                                        [this, category] { confirmDelete(category); }),
                                  Qt::AlignCenter)};
}

void CategoriesScreen::openForm(const std::optional<Category> &category)
{
    auto *form = new CategoryForm(app(), category, CategoryType::defaultType, window());
    reloadWhenClosed(form, false);
    form->open();
}

// The deletion captures the provider and a copy of the category instead of the screen, so it needs
// only the provider to be alive when it runs. It reports success when the helper's result is above
// 0.
void CategoriesScreen::confirmDelete(const Category &category)
{
    AppProvider *provider = &app();
    confirmDeletion(category.name, [provider, category] {
        return provider->databaseService().categoryHelper().deleteCategory(category) > 0;
    });
}

// --- UnitsScreen -------------------------------------------------------------------------

UnitsScreen::UnitsScreen(AppProvider &app, Router &router, QWidget *parent)
    : CatalogListScreen(app, router, QStringLiteral("units"), kPageSize,
                        {{"Units", "الوحدات"}, {"Add Unit", "إضافة وحدة"}, {"Units", "الوحدات"}, CatalogIcon::Ruler},
                        {{{"Name", "الإسم"}, 3, Qt::AlignLeading},
                         {{"English Name", "الإسم الإنجليزي"}, 3, Qt::AlignLeading},
                         {{"Usage", "الإستخدام"}, 2, Qt::AlignLeading},
                         {{"Actions", "الخيارات"}, 2, Qt::AlignLeading}},
                        parent)
{
}

// Units are narrowed by the search text alone.
Filter UnitsScreen::filterFor(const QString &search)
{
    return Filters::namesMatching(search);
}

// As with categories, the fetched page is held for cells() and only its own size is returned.
int UnitsScreen::fetch(const Filter &filter, const ListOptions &options)
{
    m_units = app().databaseService().rows().units().find(filter, options);
    return int(m_units.size());
}

int UnitsScreen::count(const Filter &filter)
{
    return app().databaseService().rows().units().count(filter);
}

// Four cells for the four columns. The name is built by hand to put the ruler beside it; its
// stretch of 1 gives it the width the symbol leaves.
std::vector<QWidget *> UnitsScreen::cells(int index)
{
    const Unit unit = m_units[size_t(index)];
    auto *nameBox = new QWidget;
    auto *nameLayout = new QHBoxLayout(nameBox);
    nameLayout->setContentsMargins(4, 0, 4, 0);
    nameLayout->setSpacing(8);
    auto *ruler = new QLabel;
    ruler->setPixmap(CatalogCells::icon(CatalogIcon::Ruler, Theme::primary, 20));
    nameLayout->addWidget(ruler);
    nameLayout->addWidget(CatalogCells::text(QStringLiteral("nameCell"), unit.name, Qt::AlignLeading, true), 1);
    return {nameBox,
            CatalogCells::aligned(CatalogCells::text(QStringLiteral("englishNameCell"), englishOrDash(unit.nameEn),
                                                     Qt::AlignLeading),
                                  Qt::AlignLeading),
            CatalogCells::aligned(CatalogCells::chip(QStringLiteral("usageCell"), S::t("In Use", "قيد الاستخدام"),
                                                     Theme::shade(Swatch::Green, 50), Theme::shade(Swatch::Green, 800)),
                                  Qt::AlignLeading | Qt::AlignVCenter),
            CatalogCells::aligned(CatalogCells::actions(S::t("Update Unit", "تعديل الوحده"), [this, unit] { openForm(unit); },
                                                        QString(), {}),
                                  Qt::AlignLeading | Qt::AlignVCenter)};
}

// No unit means a new one. The reload is tied to the form before it opens, as in the other lists.
void UnitsScreen::openForm(const std::optional<Unit> &unit)
{
    auto *form = new UnitForm(app(), unit, window());
    reloadWhenClosed(form, false);
    form->open();
}
