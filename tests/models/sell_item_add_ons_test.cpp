#include "models/sell_item_add_ons.h"

#include <gtest/gtest.h>

namespace {

SellItem addOnLine(double price, double tax)
{
    SellItem line;
    line.item = QStringLiteral("burger");
    line.qty = 2;
    line.price = price;
    line.tax = tax;
    return line;
}

} // namespace

// The add-on's price with tax is split at the line's own rate, unrounded: a line of 30 +
// 4 tax (13.333... %) takes an add-on of 11.3333... as 10 + 1.3333..., where the rate
// rounded to 13.33 % would leave 10.0003 net.
TEST(SellItemAddOns, SplitAtTheLinesOwnRate)
{
    struct Case
    {
        const char *name;
        double price, tax, addOn, newPrice, newTax;
    };
    const Case cases[] = {
        {"15 %", 100, 15, 23, 120, 18},
        {"an unrounded rate", 30, 4, 34.0 / 3, 40, 4 + 4.0 / 3},
        {"untaxed", 50, 0, 7, 57, 0},
        {"a line priced 0: all net", 0, 0, 23, 23, 0},
        {"an add-on without a price", 100, 15, 0, 100, 15},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SellItem line = addOnLine(c.price, c.tax);
        SellItemAddOns::add(line, QStringLiteral("cheese"), c.addOn);
        EXPECT_NEAR(line.price, c.newPrice, 1e-9);
        EXPECT_NEAR(line.tax, c.newTax, 1e-9);
        EXPECT_EQ(line.qty, 2);
        EXPECT_EQ(line.extras, QStringList{QStringLiteral("cheese")});
        // Off again at the rate the line now has: back where it was.
        EXPECT_TRUE(SellItemAddOns::remove(line, QStringLiteral("cheese"), c.addOn));
        EXPECT_NEAR(line.price, c.price, 1e-9);
        EXPECT_NEAR(line.tax, c.tax, 1e-9);
        EXPECT_TRUE(line.extras.isEmpty());
    }
}

TEST(SellItemAddOns, NewestFirstAndOnlyWhatTheLineCarriesComesOff)
{
    SellItem line = addOnLine(100, 15);
    SellItemAddOns::add(line, QStringLiteral("cheese"), 23);
    SellItemAddOns::add(line, QStringLiteral("sauce"), 0);
    EXPECT_EQ(line.extras, (QStringList{QStringLiteral("sauce"), QStringLiteral("cheese")}));

    const SellItem before = line;
    EXPECT_FALSE(SellItemAddOns::remove(line, QStringLiteral("onion"), 5));
    EXPECT_EQ(line, before);

    EXPECT_TRUE(SellItemAddOns::remove(line, QStringLiteral("cheese"), 23));
    EXPECT_EQ(line.extras, QStringList{QStringLiteral("sauce")});
    EXPECT_NEAR(line.price, 100, 1e-9);
}

// The chosen add-ons cost their prices together, in the sheet's order; an add-on without
// a price counts 0, and a chosen id no add-on carries (or an add-on without an id) nothing.
TEST(SellItemAddOns, TheChosenCostTheirPricesTogether)
{
    const auto addOn = [](std::optional<QString> id, std::optional<double> price) {
        Item item;
        item.id = std::move(id);
        item.type = QStringLiteral("add");
        item.price = price;
        return item;
    };
    const std::vector<Item> addOns{addOn(QStringLiteral("cheese"), 2.3), addOn(QStringLiteral("sauce"), std::nullopt),
                                   addOn(QStringLiteral("onion"), 0.7), addOn(std::nullopt, 9),
                                   addOn(QStringLiteral("olive"), 1.05)};
    struct Case
    {
        const char *name;
        QStringList chosen;
        double cost;
    };
    const Case cases[] = {
        {"none chosen", {}, 0},
        {"one", {QStringLiteral("onion")}, 0.7},
        {"chosen in another order", {QStringLiteral("olive"), QStringLiteral("cheese"), QStringLiteral("onion")},
         2.3 + 0.7 + 1.05},
        {"one without a price", {QStringLiteral("sauce"), QStringLiteral("cheese")}, 2.3},
        {"an id no add-on carries", {QStringLiteral("pickles"), QString()}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SellItemAddOns::costOf(addOns, c.chosen), c.cost);
    }
}
