#include "l10n/language.h"
#include "providers/sell_tabs_provider.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A line of water; with a minimum price, of a unit variation that allows a discount down to it.
SellItem tabLine(double qty, double price, double tax, double discount, double minimum = -1)
{
    SellItem line;
    if (minimum >= 0) {
        ItemUnit unit;
        unit.id = QStringLiteral("u-bottle");
        unit.minSellPrice = minimum;
        line.itemUnit = unit;
    }
    line.item = QStringLiteral("water");
    line.name = QStringLiteral("مياه");
    line.unit = QStringLiteral("u-bottle");
    line.qty = qty;
    line.price = price;
    line.tax = tax;
    line.discount = discount;
    return line;
}

QStringList tabIds(const SellTabsProvider &p)
{
    QStringList ids;
    for (const SellTab &t : p.tabs())
        ids << t.id();
    return ids;
}

} // namespace

TEST(SellTabsProviderTest, CreatesTabsInOrderUpToTenAndRefusesTheEleventh)
{
    Language::setCurrent(QStringLiteral("ar"));
    SellTabsProvider p;
    QSignalSpy spy(&p, &SellTabsProvider::changed);
    EXPECT_EQ(p.activeTab(), nullptr);
    EXPECT_FALSE(p.hasActiveTabs());
    QStringList made;
    for (int i = 0; i < 10; ++i) {
        made << p.createTab();
        EXPECT_EQ(p.activeTabIndex(), i);
        EXPECT_TRUE(p.activeTab()->isActive());
    }
    EXPECT_EQ(spy.count(), 10);
    EXPECT_EQ(tabIds(p), made);
    EXPECT_EQ(p.tabs().front().name(), QStringLiteral("بيع"));
    EXPECT_TRUE(made.front().endsWith(QStringLiteral("_0")));
    EXPECT_TRUE(made.back().endsWith(QStringLiteral("_9")));
    // Only the active tab carries the flag.
    int flagged = 0;
    for (const SellTab &t : p.tabs())
        flagged += t.isActive() ? 1 : 0;
    EXPECT_EQ(flagged, 1);

    try {
        p.createTab();
        FAIL() << "an eleventh tab was made";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "Maximum number of tabs (10) reached");
    }
    EXPECT_EQ(tabIds(p), made);
    EXPECT_EQ(p.activeTabIndex(), 9);
    EXPECT_EQ(spy.count(), 10);
    Language::setCurrent(QStringLiteral("en"));
}

// Tabs A, B, C; the active one and the closed one vary; which tab is active afterwards.
TEST(SellTabsProviderTest, ClosingMovesTheActiveTabByTheRule)
{
    struct Case
    {
        int active;
        int closed;
        QString activeAfter; // A, B or C
    };
    const Case cases[] = {
        {1, 0, "B"}, {1, 2, "B"}, {1, 1, "C"}, {2, 2, "B"}, {0, 0, "B"}, {0, 2, "A"}, {2, 0, "C"},
    };
    for (const Case &c : cases) {
        SellTabsProvider p;
        const QString a = p.createTab(), b = p.createTab(), cc = p.createTab();
        const QHash<QString, QString> names = {{a, "A"}, {b, "B"}, {cc, "C"}};
        ASSERT_TRUE(p.switchToTab(c.active));
        QSignalSpy spy(&p, &SellTabsProvider::changed);
        EXPECT_TRUE(p.closeTab(c.closed));
        EXPECT_EQ(spy.count(), 1);
        ASSERT_NE(p.activeTab(), nullptr);
        EXPECT_EQ(names.value(p.activeTab()->id()), c.activeAfter) << "active " << c.active << " closed " << c.closed;
        EXPECT_TRUE(p.activeTab()->isActive());
    }
}

TEST(SellTabsProviderTest, SwitchingAndClosingOutsideTheListChangeNothing)
{
    SellTabsProvider p;
    p.createTab();
    p.createTab();
    QSignalSpy spy(&p, &SellTabsProvider::changed);
    EXPECT_TRUE(p.switchToTab(1)); // already active
    EXPECT_FALSE(p.switchToTab(2));
    EXPECT_FALSE(p.switchToTab(-1));
    EXPECT_FALSE(p.closeTab(2));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_TRUE(p.switchToTab(0));
    EXPECT_FALSE(p.tabs()[1].isActive());
    EXPECT_TRUE(p.tabs()[0].isActive());
    EXPECT_EQ(spy.count(), 1);

    EXPECT_TRUE(p.closeTab(0));
    EXPECT_TRUE(p.closeTab(0));
    EXPECT_EQ(p.activeTabIndex(), -1);
    EXPECT_FALSE(p.hasActiveTabs());
}

TEST(SellTabsProviderTest, UpdatesOfTheActiveTabWriteTheLineDiscountAndNotifyOnce)
{
    SellTabsProvider p;
    QSignalSpy spy(&p, &SellTabsProvider::changed);
    // No active tab: nothing happens.
    p.updateActiveTabItems({tabLine(1, 100, 15, 0)});
    p.updateActiveTabDiscount(QStringLiteral("5"));
    p.updateActiveTabCustomer(Account{});
    p.clearActiveTab();
    EXPECT_EQ(spy.count(), 0);

    p.createTab();
    spy.clear();
    p.updateActiveTabItems({tabLine(2, 100, 15, 10, 80)});
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(p.activeTab()->discountText(), QStringLiteral("23.00"));
    // A discount the line does not allow (it has no minimum price) comes off.
    p.updateActiveTabItems({tabLine(2, 100, 15, 10)});
    EXPECT_EQ(p.activeTab()->discountText(), QStringLiteral("0.00"));
    EXPECT_EQ(p.activeTab()->sellItems().front().discount, 0);
    spy.clear();
    p.updateActiveTabItems({tabLine(2, 100, 15, 10, 80)});
    EXPECT_EQ(spy.count(), 1);
    EXPECT_NE(p.activeTab()->sellItems().front().lineKey, 0u);

    p.updateActiveTabDiscount(QStringLiteral("7.5"));
    Account customer;
    customer.id = QStringLiteral("c1");
    p.updateActiveTabCustomer(customer);
    EXPECT_EQ(spy.count(), 3);
    EXPECT_EQ(p.activeTab()->discountText(), QStringLiteral("7.5"));

    // A line that is not positive is refused with nothing changed or notified.
    EXPECT_THROW(p.updateActiveTabItems({tabLine(0, 100, 15, 0)}), std::invalid_argument);
    EXPECT_EQ(spy.count(), 3);
    EXPECT_EQ(p.activeTab()->itemCount(), 1);

    const QString id = p.activeTab()->id();
    p.clearActiveTab();
    EXPECT_EQ(spy.count(), 4);
    EXPECT_EQ(p.activeTab()->id(), id);
    EXPECT_EQ(p.activeTab()->itemCount(), 0);
    EXPECT_FALSE(p.activeTab()->customer().has_value());
    EXPECT_EQ(p.activeTab()->discountText(), QStringLiteral("0.00"));
    EXPECT_FALSE(p.activeTab()->hasChanges());
}

TEST(SellTabsProviderTest, EqualLinesKeepKeysOfTheirOwn)
{
    SellTab tab(QStringLiteral("t"), QStringLiteral("Sell"));
    const SellItem line = tabLine(1, 10, 0, 0);
    tab.addItem(line);
    tab.addItem(line);
    const QList<SellItem> lines = tab.sellItems();
    EXPECT_EQ(lines[0], lines[1]); // values
    EXPECT_NE(lines[0].lineKey, lines[1].lineKey);
    EXPECT_EQ(tab.indexOfKey(lines[1].lineKey), 1);
    tab.removeItem(0);
    EXPECT_EQ(tab.indexOfKey(lines[0].lineKey), -1);
    EXPECT_EQ(tab.indexOfKey(lines[1].lineKey), 0);
    // Replacing the lines keeps the keys they carry and repairs repeated ones.
    QList<SellItem> twice = {tab.sellItems()[0], tab.sellItems()[0]};
    tab.replaceAllItems(twice);
    EXPECT_EQ(tab.sellItems()[0].lineKey, lines[1].lineKey);
    EXPECT_NE(tab.sellItems()[1].lineKey, lines[1].lineKey);
    // A copy with new amounts keeps the key, has no id and is unsynced.
    SellItem stored = tab.sellItems()[0];
    stored.id = QStringLiteral("x");
    stored.syncStatus = 1;
    const SellItem copy = stored.copyWith(1.0, 20.0, 3.0);
    EXPECT_EQ(copy.lineKey, stored.lineKey);
    EXPECT_FALSE(copy.id.has_value());
    EXPECT_EQ(copy.syncStatus, 0);
    EXPECT_EQ(copy.discount, 1.0);
    EXPECT_EQ(copy.price, 20.0);
    EXPECT_EQ(copy.tax, 3.0);
}

// A tab still under the name it was opened with reads it in the language of the moment;
// any other name stays as given.
TEST(SellTabsProviderTest, AnOpenedTabsNameFollowsALanguageSwitch)
{
    Language::setCurrent(QStringLiteral("en"));
    SellTabsProvider p;
    p.createTab();
    const SellTab named(QStringLiteral("t2"), QStringLiteral("Ahmad"));
    Language::setCurrent(QStringLiteral("ar"));
    EXPECT_EQ(p.tabs()[0].displayName(), QStringLiteral("بيع"));
    EXPECT_EQ(named.displayName(), QStringLiteral("Ahmad"));
    Language::setCurrent(QStringLiteral("en"));
    EXPECT_EQ(p.tabs()[0].displayName(), QStringLiteral("Sell"));
}

// The invoice discount typed for the active tab is spread from the lines as they stood
// before the typing; a text the lines refuse leaves them so, and each tab keeps its own.
// Any other change of the lines starts afresh from the lines as they are then.
TEST(SellTabsProviderTest, ARefusedInvoiceDiscountLeavesTheLinesAsTheyStoodBeforeTyping)
{
    SellTabsProvider p;
    p.createTab();
    // 100 net + 15 tax, down to 92 with tax: 23.00 at most; the line's own 4.00 discount.
    p.updateActiveTabItems({tabLine(1, 100, 15, 4, 92)});
    QSignalSpy spy(&p, &SellTabsProvider::changed);
    const auto discount = [&p] { return p.activeTab()->sellItems().front().discount; };
    struct Step
    {
        const char *typed;
        double discount; // net, per unit, after the text
    };
    const Step steps[] = {
        {"0.23", 0.2}, {"2.30", 2}, {"23.00", 20}, // spread
        {"23.01", 4},                              // refused: the line's own discount again
        {"abc", 4},                                // unreadable
        {"", 0},                                   // emptied: off, as 0
        {"11.50", 10},
    };
    for (const Step &step : steps) {
        p.applyActiveTabInvoiceDiscount(QString::fromLatin1(step.typed));
        EXPECT_NEAR(discount(), step.discount, 1e-9) << step.typed;
        EXPECT_EQ(p.activeTab()->discountText(), QString::fromLatin1(step.typed));
    }
    EXPECT_EQ(spy.count(), int(std::size(steps)));

    // Another change of the lines: the next refusal goes back to them, the 10.00 included.
    SellItem line = p.activeTab()->sellItems().front();
    line.qty = 2;
    p.updateActiveTabItems({line});
    p.applyActiveTabInvoiceDiscount(QStringLiteral("46.01"));
    EXPECT_NEAR(discount(), 10, 1e-9);
    // A second tab types its own; the first keeps what it had.
    p.createTab();
    p.updateActiveTabItems({tabLine(1, 100, 15, 0, 92)});
    p.applyActiveTabInvoiceDiscount(QStringLiteral("23.00"));
    EXPECT_NEAR(discount(), 20, 1e-9);
    p.switchToTab(0);
    p.applyActiveTabInvoiceDiscount(QStringLiteral("99.00"));
    EXPECT_NEAR(discount(), 10, 1e-9);
}
