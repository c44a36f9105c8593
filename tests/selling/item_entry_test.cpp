/*
 * Feeds the selling screen with scanned codes and with items passed to it directly, then reads
 * back the active tab's lines and the cells the lines table's model shows for them. What is
 * scanned or added goes through the screen into the tab, and the model follows the tab;
 * updateActiveTabItems() and clearActiveTab() put the tab in a known state without a scan. A new
 * line goes on top, so row 0 is the latest one. Each test calls openSell() before it uses the
 * screen or the tabs.
 */
#include "sell_fixture.h"

#include "screens/selling/action_buttons_layout.h"
#include "screens/selling/invoice_lines_table.h"
#include "screens/selling/sell_tab_bar.h"
#include "widgets/barcode_scanner_listener.h"

#include <QLineEdit>
#include <QPushButton>

namespace {
class ItemEntryTest : public SellTest
{
};
} // namespace

TEST_F(ItemEntryTest, ScannedCodesBecomeLinesSplitIntoNetAndTax)
{
    openSell();
    EXPECT_EQ(m_tabs->tabCount(), 1);
    scan(QStringLiteral("111"));
    ASSERT_EQ(lines().size(), 1);
    const SellItem first = lines().front();
    // The line holds net and tax apart, per unit: 100 net and 15 tax make the 115.00 read from the
    // Total column below.
    EXPECT_NEAR(first.price, 100.0, 1e-9);
    EXPECT_NEAR(first.tax, 15.0, 1e-9);
    EXPECT_EQ(first.qty, 1.0);
    EXPECT_EQ(first.unit, QStringLiteral("u-bottle"));
    EXPECT_EQ(first.category, QStringLiteral("drinks"));
    EXPECT_TRUE(first.itemUnit.has_value());
    EXPECT_EQ(screen()->linesTable()->linesModel()->index(0, InvoiceLinesModel::Total).data().toString(),
              QStringLiteral("115.00"));

    // Again: the same line goes to 2; the same item in another unit is a new line, on top.
    scan(QStringLiteral("111"));
    ASSERT_EQ(lines().size(), 1);
    EXPECT_EQ(lines().front().qty, 2.0);
    scan(QStringLiteral("222"));
    ASSERT_EQ(lines().size(), 2);
    // The box line took index 0 and pushed the bottle line to 1, where it keeps its quantity of 2.
    EXPECT_EQ(lines()[0].unit, QStringLiteral("u-box"));
    EXPECT_EQ(lines()[1].unit, QStringLiteral("u-bottle"));
    EXPECT_EQ(lines()[1].qty, 2.0);

    // At 0 % the whole price is net.
    scan(QStringLiteral("333"));
    EXPECT_EQ(lines()[0].item, QStringLiteral("juice"));
    EXPECT_EQ(lines()[0].price, 5.0);
    EXPECT_EQ(lines()[0].tax, 0.0);

    // An unknown code changes nothing.
    const QList<SellItem> before = lines();
    // The whole list is compared, so a changed quantity or order would show as well as an added
    // line.
    scan(QStringLiteral("999"));
    EXPECT_EQ(lines(), before);
    EXPECT_TRUE(alertTexts().contains(QStringLiteral("Item not found for barcode: 999")));
}

TEST_F(ItemEntryTest, ItemsWithoutUnitsOrCategoryAndTabsWithoutAnActiveOne)
{
    openSell();
    Item bare;
    bare.id = QStringLiteral("bare");
    bare.name = QStringLiteral("bare");
    // With no unit there is no price to sell at, so the item is refused with an alert and the tab
    // stays empty.
    screen()->addItemToActiveTab(bare);
    EXPECT_TRUE(alertTexts().contains(QStringLiteral("Item has no units configured")));
    EXPECT_TRUE(lines().isEmpty());

    // Without a category it is sold under "".
    ItemUnit unit;
    unit.id = QStringLiteral("u-bare");
    unit.item = QStringLiteral("bare");
    unit.price = 10;
    bare.units.push_back(unit);
    screen()->addItemToActiveTab(bare);
    ASSERT_EQ(lines().size(), 1);
    EXPECT_EQ(lines().front().category, QString());

    // This closes the only tab. The notice for "no active tab" is waited for, as it need not be up
    // as soon as the call returns.
    m_tabs->closeTab(0);
    EXPECT_TRUE(eventually([this] { return screen()->findChild<QWidget *>(QStringLiteral("noActiveTab"))->isVisible(); }));
    // The item has its unit by now, so the refusal can only come from the missing tab.
    screen()->addItemToActiveTab(bare);
    EXPECT_TRUE(alertTexts().contains(QStringLiteral("No active tab or tab is locked")));
    // The Arabic screen says it in Arabic.
    setLanguage(QStringLiteral("ar"));
    screen()->addItemToActiveTab(bare);
    EXPECT_TRUE(alertTexts().contains(QStringLiteral("لا توجد علامة تبويب نشطة أو أنها مقفلة")));
}

TEST_F(ItemEntryTest, TheTableKeepsEveryLineReachableAndOneAddRow)
{
    openSell();
    InvoiceLinesModel *model = screen()->linesTable()->linesModel();
    // An empty tab still shows 15 rows, the first of them the add row. Lines beyond that make the
    // table grow: 16 lines and the add row give 17 rows.
    EXPECT_EQ(model->rowCount(), 15);
    EXPECT_TRUE(model->index(0, InvoiceLinesModel::Name).data(InvoiceLinesModel::IsAddItemRowRole).toBool());
    EXPECT_EQ(model->index(0, InvoiceLinesModel::Name).data().toString(), QStringLiteral("Add Item"));

    QList<SellItem> many;
    for (int i = 0; i < 16; ++i) {
        SellItem line;
        line.item = QStringLiteral("i%1").arg(i);
        line.name = line.item;
        line.unit = QStringLiteral("u");
        // One fraction and one whole quantity, for the two ways the column writes them: 0.25 stays
        // "0.25", 3 becomes "3.0".
        line.qty = i == 0 ? 0.25 : 3;
        line.price = 10;
        many << line;
    }
    m_tabs->updateActiveTabItems(many);
    EXPECT_EQ(model->rowCount(), 17);
    // Numbers count from 1, so row 15 reads 16.
    EXPECT_EQ(model->index(15, InvoiceLinesModel::Number).data().toString(), QStringLiteral("16"));
    EXPECT_TRUE(model->index(16, InvoiceLinesModel::Name).data(InvoiceLinesModel::IsAddItemRowRole).toBool());
    EXPECT_EQ(model->index(0, InvoiceLinesModel::Quantity).data().toString(), QStringLiteral("0.25"));
    EXPECT_EQ(model->index(1, InvoiceLinesModel::Quantity).data().toString(), QStringLiteral("3.0"));
    // The sixteenth line can be edited and removed from its row.
    QSignalSpy removal(screen()->linesTable(), &InvoiceLinesTable::removeRequested);
    // Activating the Actions cell takes the line out of the tab and emits the signal once: 16
    // lines become 15, and the 17 rows become 16.
    screen()->linesTable()->activateCell(15, InvoiceLinesModel::Actions);
    EXPECT_EQ(lines().size(), 15);
    EXPECT_EQ(removal.count(), 1);
    EXPECT_EQ(model->rowCount(), 16);
}

TEST_F(ItemEntryTest, NameCellShowsTheUnitAndTheAddonsOnOffer)
{
    openSell();
    scan(QStringLiteral("111"));
    InvoiceLinesModel *model = screen()->linesTable()->linesModel();
    EXPECT_EQ(model->index(0, InvoiceLinesModel::Name).data().toString(), QStringLiteral("Water (Bottle)"));
    SellItem line = lines().front();
    // Two ids, of which only "cheese" yields a name. The names role leaves the other out, while
    // the count role still counts both, hence "Cheese" beside 2.
    line.extras = {QStringLiteral("gone"), QStringLiteral("cheese")};
    // With both unit names empty the cell drops the brackets but keeps the space after the item's
    // name.
    line.unitNameEn = QString();
    line.unitName = QString();
    m_tabs->updateActiveTabItems({line});
    EXPECT_EQ(model->index(0, InvoiceLinesModel::Name).data().toString(), QStringLiteral("Water "));
    EXPECT_EQ(model->index(0, InvoiceLinesModel::Name).data(InvoiceLinesModel::AddonNamesRole).toString(),
              QStringLiteral("Cheese"));
    EXPECT_EQ(model->index(0, InvoiceLinesModel::Additives).data(InvoiceLinesModel::AddonCountRole).toInt(), 2);
    EXPECT_FALSE(screen()->linesTable()->isColumnHidden(InvoiceLinesModel::Additives));
}

// An item or unit without an English name (none, empty or blank) shows its name on the
// English screens, and an English name shows only there: the English screens showed a
// blank name for an item whose English name was an empty text.
TEST_F(ItemEntryTest, ANameWithoutItsEnglishOneShowsTheNameOnEnglishScreens)
{
    struct Case
    {
        const char *itemEn; // null: none
        const char *unitEn;
        const char *english;
        const char *arabic;
    };
    const Case cases[] = {
        {"Water", "Bottle", "Water (Bottle)", "مياه (علبة)"},
        {"", "", "مياه (علبة)", "مياه (علبة)"},
        {"  ", nullptr, "مياه (علبة)", "مياه (علبة)"},
        {nullptr, "Bottle", "مياه (Bottle)", "مياه (علبة)"},
    };
    openSell();
    InvoiceLinesModel *model = screen()->linesTable()->linesModel();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.itemEn ? c.itemEn : "(none)");
        // A null pointer has to become a JSON null here: it cannot be read as a string, and it
        // must stay distinct from the empty text of the second case.
        const auto text = [](const char *name) { return name ? Json(name) : Json(nullptr); };
        m_service->database().execute("UPDATE items SET nameEn = ? WHERE id = 'water'", Json::array({text(c.itemEn)}));
        m_service->database().execute("UPDATE item_units SET nameEn = ? WHERE id = 'u-bottle'", Json::array({text(c.unitEn)}));
        // Without this the scan would only raise the quantity of the line already there, which was
        // made with the previous case's names.
        m_tabs->clearActiveTab();
        scan(QStringLiteral("111"));
        ASSERT_EQ(lines().size(), 1);
        // The same line is read in both languages without a new scan, so the model has to choose
        // the name by the current language.
        setLanguage(QStringLiteral("en"));
        EXPECT_EQ(model->index(0, InvoiceLinesModel::Name).data().toString(), QString::fromUtf8(c.english));
        setLanguage(QStringLiteral("ar"));
        EXPECT_EQ(model->index(0, InvoiceLinesModel::Name).data().toString(), QString::fromUtf8(c.arabic));
        // Back to English, so that the next case, or the next test, does not start in Arabic.
        setLanguage(QStringLiteral("en"));
    }
}
