/*
 * Builds the page setup the catalog's lists share and wraps the cells of each record in a row. The
 * constructor turns the names, texts and columns into a ListPage::Setup and keeps the column
 * weights. row() later lays out what cells() gives with those weights.
 */
#include "screens/catalog/catalog_list_screen.h"

#include "screens/router.h"

namespace {

ListPage::Setup catalogSetup(const QString &name, int pageSize, const ListPage::Texts &texts, CatalogIcon icon,
                             std::vector<ListPage::Column> columns, bool readsAside)
{
    ListPage::Setup setup;
    setup.objectName = name + QStringLiteral("Screen");
    setup.pageSize = pageSize;
    setup.keepsLastOnFailure = true;
    setup.readsAside = readsAside;
    // A centred column gets no indent, any other gets 4; the bit test still holds with a vertical
    // flag mixed in.
    for (ListPage::Column &column : columns)
        column.indent = column.alignment & Qt::AlignHCenter ? 0 : 4;
    setup.columns = std::move(columns);
    setup.texts = texts;
    setup.look.parts = QStringLiteral("catalog");
    setup.look.placeholder.symbol = CatalogCells::icon(icon, Theme::shade(Theme::Swatch::Grey, 400), 72);
    return setup;
}

std::vector<int> weightsOf(const std::vector<ListPage::Column> &columns)
{
    std::vector<int> out;
    for (const ListPage::Column &column : columns)
        out.push_back(column.weight);
    return out;
}

} // namespace

// columns is copied into the setup, not moved, because m_weights is read from it afterwards.
CatalogListScreen::CatalogListScreen(AppProvider &app, Router &router, const QString &name, int pageSize, Texts texts,
                                     std::vector<Column> columns, QWidget *parent, bool readsAside)
    : ListPage(app, &router,
               catalogSetup(name, pageSize, {texts.title, texts.addButton, texts.word}, texts.icon, columns, readsAside),
               parent),
      m_weights(weightsOf(columns))
{
}

QWidget *CatalogListScreen::row(int index)
{
    return new CatalogRow(index, cells(index), m_weights, rowHeight(), rowsHolder());
}
