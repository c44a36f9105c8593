#include "models/sell_item_discount.h"
#include "models/sell_item_list.h"

#include <gtest/gtest.h>

namespace {

// 100 + 15 tax a unit (115 with tax), 2 of them.
SellItem discountLine(double price = 100, double tax = 15)
{
    SellItem line;
    line.item = QStringLiteral("coat");
    line.qty = 2;
    line.price = price;
    line.tax = tax;
    return line;
}

} // namespace

// The most a unit may take off is its price with tax above the minimum selling price;
// without a minimum no discount is allowed at all.
TEST(SellItemDiscount, TheMaximumIsWhatTheMinimumPriceLeaves)
{
    struct Case
    {
        const char *name;
        double price, tax, minimum, max;
    };
    const Case cases[] = {
        {"below the price with tax", 100, 15, 90, 25},
        // The price with tax at the rounded rate: 30 + 13.33 % = 33.999.
        {"a rate rounded to 13.33 %", 30, 4, 30, 3.999},
        {"at the price", 100, 15, 115, 0},
        {"above the price", 100, 15, 120, 0},
        {"no minimum", 100, 15, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(SellItemDiscount::maxPerUnit(discountLine(c.price, c.tax), c.minimum), c.max, 1e-9);
    }
}

// Percentages are of the price with tax, both ways; a quick percentage stops at the
// maximum and "Max" is the maximum itself.
TEST(SellItemDiscount, PercentAndAmountAndQuickChoices)
{
    const SellItem line = discountLine();
    EXPECT_NEAR(SellItemDiscount::percentOf(line, 23), 20, 1e-9);
    EXPECT_NEAR(SellItemDiscount::amountOf(line, 20), 23, 1e-9);
    EXPECT_EQ(SellItemDiscount::percentOf(discountLine(0, 0), 5), 0);

    struct Quick
    {
        const char *name;
        std::optional<double> percent;
        double max, discount;
    };
    const Quick quicks[] = {
        {"10 % under the maximum", 10.0, 25, 11.5},
        {"20 % over the maximum", 20.0, 20, 20},
        {"Max", std::nullopt, 25, 25},
        {"Max without a minimum", std::nullopt, 0, 0},
    };
    for (const Quick &q : quicks) {
        SCOPED_TRACE(q.name);
        EXPECT_NEAR(SellItemDiscount::quick(line, q.percent, q.max), q.discount, 1e-9);
    }
}

// The preview's figures, in cents, are those the sale stores for the line: its total
// before the discount, the discount with its tax and the total after it, each rounded once
// from its exact figure, as the sales helper stores a sale's header. 1.00 a unit off 1.256
// units at 11.50 is 1.26 off 14.44, leaving 13.19: the dialog showed 1.25 (the difference
// of the two totals) while the invoice's Discount field and the stored sale held 1.26.
TEST(SellItemDiscount, ThePreviewShowsTheFiguresTheSaleStores)
{
    struct Case
    {
        const char *name;
        double price, tax, qty, discount;
        Money::Cents before, off, total;
    };
    const Case cases[] = {
        {"whole units", 100, 15, 2, 11.5, 23000, 2300, 20700},
        {"a weighed quantity at 15 %", 10, 1.5, 1.256, 1, 1444, 126, 1319},
        // 1.005 × 9 is 9.045, a half cent, rounded up (binary held 9.044999... and showed
        // 9.04); the discount 1.005, 1.01.
        {"a weighed quantity without tax", 10, 0, 1.005, 1, 1005, 101, 905},
        {"a weighed quantity at 1.50 without tax", 1.5, 0, 1.256, 1, 188, 126, 63},
        {"no discount", 10, 1.5, 1.256, 0, 1444, 0, 1444},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SellItem line = discountLine(c.price, c.tax);
        line.qty = c.qty;
        const SellItemDiscount::Preview preview = SellItemDiscount::preview(line, c.discount);
        EXPECT_EQ(preview.lineTotal, c.before);
        EXPECT_EQ(preview.discount, c.off);
        EXPECT_EQ(preview.total, c.total);
        // As the sale stores the line, and as the lines table shows it before and after.
        const SellItem discounted = line.discountedWithTax(c.discount);
        const SellItemList::Header stored = SellItemList::header({discounted});
        EXPECT_EQ(preview.discount, stored.discount);
        EXPECT_EQ(preview.total, stored.total);
        EXPECT_EQ(preview.lineTotal, Money::cents(SellItemList::totalInvoice({line})));
        EXPECT_EQ(preview.total, Money::cents(SellItemList::totalInvoice({discounted})));
    }
    // A discount beyond the bound of amounts (refused above the maximum) is still previewed.
    const SellItemDiscount::Preview beyond = SellItemDiscount::preview(discountLine(), 5e12);
    EXPECT_LT(beyond.total, 0);
}

TEST(SellItemDiscount, RefusedAboveTheMaximumOrBelowZero)
{
    using SellItemDiscount::Refusal;
    struct Case
    {
        double discount, max;
        Refusal refusal;
    };
    const Case cases[] = {
        {10, 25, Refusal::None}, {25, 25, Refusal::None}, {0, 25, Refusal::None}, {25.01, 25, Refusal::AboveMaximum},
        {1, 0, Refusal::AboveMaximum}, {-1, 25, Refusal::Negative},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SellItemDiscount::refusal(c.discount, c.max), c.refusal) << c.discount << " of " << c.max;
}
