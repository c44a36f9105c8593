// A tile of the selling screen's category grid shows its name, on up to two lines, clear
// of its price: an Arabic name of two lines sat on the price. Read off the picture of the
// real main window, in both languages on both shop screens.
#include "main_window_fixture.h"

#include "providers/sell_tabs_provider.h"
#include "screens/selling/categorized_layout.h"
#include "screens/selling/sell_screen.h"

#include <QImage>
#include <QListView>

namespace {

struct TileRun
{
    const char *language;
    int width;
};

// The rows of white ink (the name and the price) in a band of a picture, as runs from
// the top: each run is [first row, last row].
QList<std::pair<int, int>> inkRuns(const QImage &picture, const QRect &band)
{
    QList<std::pair<int, int>> runs;
    for (int y = band.top(); y <= band.bottom(); ++y) {
        bool ink = false;
        for (int x = band.left(); x <= band.right() && !ink; ++x) {
            const QColor c = picture.pixelColor(x, y);
            ink = c.red() > 190 && c.green() > 190 && c.blue() > 190;
        }
        if (!ink)
            continue;
        if (!runs.isEmpty() && runs.last().second == y - 1)
            runs.last().second = y;
        else
            runs.append({y, y});
    }
    return runs;
}

class GridTileNamesTest : public MainWindowTest, public ::testing::WithParamInterface<TileRun>
{
};

} // namespace

TEST_P(GridTileNamesTest, ATwoLineNameStandsClearOfThePrice)
{
    addCategory(QStringLiteral("drinks"), QStringLiteral("مشروبات"), QStringLiteral("Drinks"));
    // Names of one, two and more lines in each language.
    const std::pair<const char *, const char *> names[] = {
        {"مياه", "Water"},
        {"عصير برتقال طازج", "Fresh orange juice"},
        {"قهوة عربية مختصة بالهيل والزعفران", "Arabic coffee with cardamom and saffron"},
        {"حليب كامل الدسم", "Full cream milk"},
        {"شاي أخضر بالنعناع", "Green tea with mint"},
    };
    int i = 0;
    for (const auto &[arabic, english] : names) {
        const QString id = QStringLiteral("drink-%1").arg(++i);
        addItem(id, QString::fromUtf8(arabic), id + QStringLiteral("-unit"), 10);
        addItemUnit(id + QStringLiteral("-unit"), id, QStringLiteral("Bottle"), 1);
    }
    db().execute("UPDATE items SET category = 'drinks', categoryName = 'مشروبات'");
    i = 0;
    for (const auto &[arabic, english] : names)
        db().execute("UPDATE items SET nameEn = ? WHERE id = ?",
                     Json::array({english, QStringLiteral("drink-%1").arg(++i).toStdString()}));
    db().execute("UPDATE item_units SET price = 1234.5");

    const QString language = QString::fromLatin1(GetParam().language);
    startProgram(language, QSize(GetParam().width, 768));
    signIn(kAdmin, kAdminPassword);
    m_app->setIsCategorized(true);
    openFromHome(QStringLiteral("sell"), QStringLiteral("/sell"));
    auto *sell = topAs<SellScreen>();
    ASSERT_TRUE(eventually([&] { return sell && !sell->isLoadingCategories() && sell->categorizedLayout(); }));
    CategorizedLayout *grid = sell->categorizedLayout();
    ASSERT_TRUE(eventually([&] { return grid->shownItems().size() == 7u; })); // with water and juice
    QListView *view = grid->itemsView();
    QApplication::processEvents();
    const QImage picture = view->viewport()->grab().toImage();
    shoot(QStringLiteral("grid-tiles-%1-%2").arg(language).arg(GetParam().width));

    for (int row = 0; row < int(grid->shownItems().size()); ++row) {
        const Item &item = grid->shownItems()[size_t(row)];
        const std::string where = language.toStdString() + " " + std::to_string(GetParam().width) + " "
                                  + item.displayName().toStdString();
        const QRect cell = view->visualRect(view->model()->index(row, 0)).adjusted(6, 6, -6, -6);
        ASSERT_TRUE(picture.rect().contains(cell)) << where;
        // The coloured lower part of the tile, inside its rounded corners.
        const int top = cell.top() + cell.height() * 4 / 9 + 2;
        const QRect band(cell.left() + 10, top, cell.width() - 20, cell.bottom() - top - 2);
        const QList<std::pair<int, int>> runs = inkRuns(picture, band);
        ASSERT_GE(runs.size(), 2) << where << ": a name and a price";

        // The price is the lowest run: no taller than a line of its type (a twelfth of the
        // tile's width, 10 px at least), and apart from the name above it.
        const auto &price = runs.last();
        QFont type = view->font();
        type.setPixelSize(std::max(10, cell.width() / 12));
        EXPECT_LE(price.second - price.first + 1, QFontMetrics(type).height()) << where << ": the name runs into the price";
        EXPECT_GE(price.first - runs[runs.size() - 2].second, 3) << where << ": the name touches the price";
        // The name starts inside the coloured part (white above it would not be seen).
        EXPECT_GT(runs.first().first, band.top()) << where << ": the name rises out of its part";
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, GridTileNamesTest,
                         ::testing::Values(TileRun{"en", 1366}, TileRun{"ar", 1366}, TileRun{"en", 1024}, TileRun{"ar", 1024}),
                         [](const ::testing::TestParamInfo<TileRun> &info) {
                             return std::string(info.param.language) + "_" + std::to_string(info.param.width);
                         });
