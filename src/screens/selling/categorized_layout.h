#pragma once

#include "models/category.h"
#include "models/item.h"

#include <QAbstractListModel>
#include <QWidget>
#include <optional>
#include <vector>

class AppProvider;
class QHBoxLayout;
class QLabel;
class QListView;
class QPushButton;
class QScrollArea;
class QStackedWidget;

// The items of the chosen category, sorted by display name.
class CategoryItemsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;
    void setItems(std::vector<Item> items);
    const std::vector<Item> &items() const { return m_items; }
    // Sorts again by display name (after a change of language the order stays until the next load).
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    void relabel();

private:
    std::vector<Item> m_items;
};

// The categorized pane of the selling screen: a bar of category chips and the items of
// the chosen category (at most 1000) as a grid of five columns or a list, built lazily.
// A tap on a chip asks the screen to choose it; a tap on an item hands it to the screen.
class CategorizedLayout : public QWidget
{
    Q_OBJECT

public:
    enum class GridDisplayMode { grid, list };
    static constexpr int kItemLimit = 1000;

    explicit CategorizedLayout(AppProvider &app, QWidget *parent = nullptr);

    // The screen's inputs, given at every redraw; a change of the chosen category loads its items.
    void setInputs(const std::vector<Category> &categories, const std::optional<Category> &selected, bool isLoading);

    GridDisplayMode displayMode() const { return m_displayMode; }
    void toggleDisplayMode();
    const std::vector<Item> &shownItems() const;
    bool isLoadingItems() const { return m_isLoadingItems; }
    QListView *itemsView() const { return m_view; }
    QList<QPushButton *> chips() const { return m_chips; }
    // What the items area shows: "loading", "select", "empty" or "items".
    QString areaState() const;

    // Sorted by display name, code unit by code unit.
    static void sortByDisplayName(std::vector<Item> &items);

    void loadCategoryItems();
    void showCategoryDetails(const Category &category);

public Q_SLOTS:
    void retranslate();

Q_SIGNALS:
    void categorySelected(const Category &category);
    void itemSelected(const Item &item);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuildChips();
    void restyleChips();
    void updateArea();
    void applyDisplayMode();

    AppProvider &m_app;
    std::vector<Category> m_categories;
    std::optional<Category> m_selected;
    bool m_inputLoading = false;
    bool m_isLoadingItems = false;
    bool m_hasInputs = false;
    GridDisplayMode m_displayMode = GridDisplayMode::grid;

    QWidget *m_bar;
    QScrollArea *m_chipScroll;
    QWidget *m_chipStrip;
    QHBoxLayout *m_chipLayout;
    QList<QPushButton *> m_chips;
    QLabel *m_noCategories;
    QPushButton *m_modeToggle;
    QStackedWidget *m_area;
    QWidget *m_loadingPage;
    QLabel *m_loadingText;
    QWidget *m_selectPage;
    QLabel *m_selectTitle;
    QLabel *m_selectText;
    QWidget *m_emptyPage;
    QLabel *m_emptyTitle;
    QLabel *m_emptyText;
    QListView *m_view;
    CategoryItemsModel *m_model;
};
