#pragma once

#include "widgets/catalog_cells.h"
#include "widgets/list_page.h"

#include <vector>

class Router;

// What the catalog's paged lists share on the list page: their look, the four sort
// orders, rows of cells sixty pixels high, and a failed load that keeps the last total
// and says the error's own text. A list says what it reads, its cells and what its add,
// edit and delete buttons do.
class CatalogListScreen : public ListPage
{
    Q_OBJECT

public:
    // "Newest First", "Oldest First", "Name A-Z", "Name Z-A".
    static const std::vector<SortOption> &sortOptions() { return standardSorts(); }

protected:
    struct Texts
    {
        TextPair title;     // the section name
        TextPair addButton; // the tool row's and the placeholder's button
        TextPair word;      // the list's word in the placeholder
        CatalogIcon icon;   // the placeholder's symbol
    };

    // A list that reads aside reads its pages off the interface thread (ListPage::Setup).
    CatalogListScreen(AppProvider &app, Router &router, const QString &name, int pageSize, Texts texts,
                      std::vector<Column> columns, QWidget *parent, bool readsAside = false);

    // The cells of the record at this position of the page, one per column (a list that
    // makes its rows itself, overriding row(), has none here).
    virtual std::vector<QWidget *> cells(int /*index*/) { return {}; }
    virtual int rowHeight() const { return 60; }
    QWidget *row(int index) override;
    // The columns' weights.
    const std::vector<int> &weights() const { return m_weights; }

private:
    std::vector<int> m_weights;
};
