#pragma once

#include "models/category.h"
#include "models/unit.h"
#include "screens/catalog/item_list_screen.h"

class QComboBox;

// The screen of route "/services": the entries of the services category.
class ServicesScreen : public ItemListScreen
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 12;
    ServicesScreen(AppProvider &app, Router &router, QWidget *parent = nullptr);
    static Filter filterFor(const QString &categoryId, const QString &search);
    Filter filter() const override;

public Q_SLOTS:
    void openForm(const std::optional<Item> &item) override;

protected:
    bool prepare() override;
    std::vector<QWidget *> cells(int index) override;

private:
    std::optional<Category> m_category;
};

// The screen of route "/adds": the entries of the add-ons category.
class AddsScreen : public ItemListScreen
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 12;
    AddsScreen(AppProvider &app, Router &router, QWidget *parent = nullptr);
    Filter filter() const override;

public Q_SLOTS:
    void openForm(const std::optional<Item> &item) override;

protected:
    bool prepare() override;
    std::vector<QWidget *> cells(int index) override;

private:
    std::optional<Category> m_category;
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
