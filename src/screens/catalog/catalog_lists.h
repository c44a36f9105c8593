#pragma once

#include "models/category.h"
#include "models/unit.h"
#include "screens/catalog/item_list_screen.h"

class CatalogForm;
class StoreRows;
class QComboBox;

// A list of the entries of one fixed category (the services or the add-ons): the
// category is read before the first load (a list opened before it is stored shows no
// entries and writes nothing: the category is made when the first entry is added), the
// search runs over both names and the category name, and the fourth column shows one
// figure of the entry.
class CategoryEntriesScreen : public ItemListScreen
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 12;
    // The category's entries holding the text; through the search index of the store's
    // rows when they are given (the same rows).
    static Filter filterFor(const QString &categoryId, const QString &search, const StoreRows *rows = nullptr);
    Filter filter() const override;

public Q_SLOTS:
    void openForm(const std::optional<Item> &item) override;

protected:
    CategoryEntriesScreen(AppProvider &app, Router &router, const QString &name, Texts texts, Column figure,
                          QWidget *parent);

    // The category as stored, or none.
    virtual std::optional<Category> readCategory() = 0;
    // The category, made when it is not stored (may throw: a save).
    virtual Category makeCategory() = 0;
    virtual CatalogForm *makeForm(const Category &category, const std::optional<Item> &item) = 0;
    // The fourth column's cell.
    virtual QWidget *figureCell(const Item &item) const = 0;
    bool prepare() override;
    std::vector<QWidget *> cells(int index) override;
    // The list reads its pages on the interface thread; the entries of a text found in
    // more items than the search index serves are counted whole with this reader's count.
    Reader reader() const override;

private:
    std::optional<Category> m_category;
};

// The screen of route "/services": the entries of the services category, with their tax.
class ServicesScreen : public CategoryEntriesScreen
{
    Q_OBJECT

public:
    ServicesScreen(AppProvider &app, Router &router, QWidget *parent = nullptr);

protected:
    std::optional<Category> readCategory() override;
    Category makeCategory() override;
    CatalogForm *makeForm(const Category &category, const std::optional<Item> &item) override;
    QWidget *figureCell(const Item &item) const override;
};

// The screen of route "/adds": the entries of the add-ons category, with their price.
class AddsScreen : public CategoryEntriesScreen
{
    Q_OBJECT

public:
    AddsScreen(AppProvider &app, Router &router, QWidget *parent = nullptr);

protected:
    std::optional<Category> readCategory() override;
    Category makeCategory() override;
    CatalogForm *makeForm(const Category &category, const std::optional<Item> &item) override;
    QWidget *figureCell(const Item &item) const override;
};

// The screen of route "/categories": every category, with a filter by type.
class CategoriesScreen : public CatalogListScreen
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 12;
    CategoriesScreen(AppProvider &app, Router &router, QWidget *parent = nullptr);
    // The type filter's values in order: "all", then the three user types.
    static const QStringList &typeFilters();
    static Filter filterFor(const QString &search, const QString &type);
    Filter filter() const override { return filterFor(searchText(), m_type); }
    QString typeFilter() const { return m_type; }
    const std::vector<Category> &categories() const { return m_categories; }

public Q_SLOTS:
    void retranslate() override;
    void setTypeFilter(const QString &type);
    void openAddForm() override { openForm(std::nullopt); }
    void openForm(const std::optional<Category> &category);
    void confirmDelete(const Category &category);

protected:
    int fetch(const Filter &filter, const ListOptions &options) override;
    int count(const Filter &filter) override;
    std::vector<QWidget *> cells(int index) override;

private:
    QString m_type = QStringLiteral("all");
    QComboBox *m_typeChoice = nullptr;
    std::vector<Category> m_categories;
};

// The screen of route "/units": the units of measure fifteen to a page; no deletion.
class UnitsScreen : public CatalogListScreen
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 15;
    UnitsScreen(AppProvider &app, Router &router, QWidget *parent = nullptr);
    static Filter filterFor(const QString &search);
    Filter filter() const override { return filterFor(searchText()); }
    const std::vector<Unit> &units() const { return m_units; }

public Q_SLOTS:
    void openAddForm() override { openForm(std::nullopt); }
    void openForm(const std::optional<Unit> &unit);

protected:
    int fetch(const Filter &filter, const ListOptions &options) override;
    int count(const Filter &filter) override;
    std::vector<QWidget *> cells(int index) override;

private:
    std::vector<Unit> m_units;
};
