#include "models/sell_item.h"
#include "models/service_price.h"
#include "utils/amount_limit.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

namespace {

SellItem pricedLine(double price, double tax, double discount = 0)
{
    SellItem line;
    line.item = QStringLiteral("tea");
    line.qty = 3;
    line.price = price;
    line.tax = tax;
    line.discount = discount;
    return line;
}

} // namespace

// The clerk sees a line's price and discount with tax at the line's rate rounded to two
// decimals: 30 + 4 tax (13.333... %) shows 30 + 13.33 % = 33.999, not 34.
TEST(SellItemPrices, PriceAndDiscountWithTaxAtTheRoundedRate)
{
    struct Case
    {
        const char *name;
        double price, tax, discount, priceWithTax, discountWithTax;
    };
    const Case cases[] = {
        {"15 %", 100, 15, 10, 115, 11.5},
        {"a rate rounded to 13.33 %", 30, 4, 3, 33.999, 3.3999},
        {"untaxed", 50, 0, 5, 50, 5},
        {"priced 0", 0, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SellItem line = pricedLine(c.price, c.tax, c.discount);
        EXPECT_NEAR(line.priceWithTax(), c.priceWithTax, 1e-9);
        EXPECT_NEAR(line.discountWithTax(), c.discountWithTax, 1e-9);
    }
}

// A new price with tax is split at the line's rounded rate; a line priced 0 has lost its
// rate and takes its item's, which is asked for then and only then.
TEST(SellItemPrices, ARepricedLineSplitsAtItsRateOrItsItems)
{
    struct Case
    {
        const char *name;
        double price, tax, itemRate, withTax, newPrice, newTax;
        bool asksItem;
    };
    const Case cases[] = {
        {"its own 15 %", 100, 15, 5, 230, 200, 30, false},
        {"its own rate rounded to 13.33 %", 30, 4, 5, 113.33, 100, 13.33, false},
        {"its own rate of 0", 50, 0, 15, 80, 80, 0, false},
        {"priced 0: the item's rate", 0, 0, 15, 23, 20, 3, true},
        {"priced 0, item untaxed or gone", 0, 0, 0, 23, 23, 0, true},
        {"down to 0", 100, 15, 5, 0, 0, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SellItem line = pricedLine(c.price, c.tax, 1);
        line.id = QStringLiteral("stored");
        line.syncStatus = 1;
        int asked = 0;
        const SellItem repriced = line.repricedWithTax(c.withTax, [&] {
            ++asked;
            return c.itemRate;
        });
        EXPECT_EQ(asked, c.asksItem ? 1 : 0);
        EXPECT_NEAR(repriced.price, c.newPrice, 1e-9);
        EXPECT_NEAR(repriced.tax, c.newTax, 1e-9);
        // The rest of the line stays; it is a fresh copy to store.
        EXPECT_EQ(repriced.qty, 3);
        EXPECT_EQ(repriced.discount, 1);
        EXPECT_FALSE(repriced.id.has_value());
        EXPECT_EQ(repriced.syncStatus, 0);
    }
}

// A discount typed with tax keeps what is left once the tax at the line's rounded rate
// is split off; the price and tax stay.
TEST(SellItemPrices, ADiscountWithTaxLosesItsTaxPart)
{
    struct Case
    {
        const char *name;
        double price, tax, withTax, discount;
    };
    const Case cases[] = {
        {"15 %", 100, 15, 11.5, 10},
        {"a rate rounded to 13.33 %", 30, 4, 3.3999, 3},
        {"untaxed", 50, 0, 5, 5},
        {"none", 100, 15, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SellItem discounted = pricedLine(c.price, c.tax, 2).discountedWithTax(c.withTax);
        EXPECT_NEAR(discounted.discount, c.discount, 1e-9);
        EXPECT_EQ(discounted.price, c.price);
        EXPECT_EQ(discounted.tax, c.tax);
    }
    // Shown with tax and taken back, a discount comes out as it went in.
    const SellItem line = pricedLine(30, 4, 2.5);
    EXPECT_NEAR(line.discountedWithTax(line.discountWithTax()).discount, 2.5, 1e-12);
}

// A service sold at a price with tax: its line carries the net and tax per unit, and the
// dialog's summary the net amount, tax and total for the quantity, all unrounded.
TEST(SellItemPrices, AServicePricedWithTax)
{
    struct Case
    {
        const char *name;
        double withTax, rate, qty, net, tax;
    };
    const Case cases[] = {
        {"15 %", 115, 15, 2, 100, 15},
        {"an unrounded split", 100, 15, 3, 100 / 1.15, 100 - 100 / 1.15},
        {"untaxed", 40, 0, 2.5, 40, 0},
        {"no price yet", 0, 15, 1, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SellItem line;
        line.setPriceWithTax(c.withTax, c.rate);
        EXPECT_NEAR(line.price, c.net, 1e-9);
        EXPECT_NEAR(line.tax, c.tax, 1e-9);
        const ServicePrice figures = ServicePrice::of(c.withTax, c.rate, c.qty);
        EXPECT_EQ(figures.subtotal, line.price * c.qty);
        EXPECT_EQ(figures.tax, c.qty * line.tax);
        EXPECT_NEAR(figures.total, c.withTax * c.qty, 1e-9);
    }
}

// What a sale bounds of each line, so that a line's dialog refuses a figure where the
// sale's Save would: the quantity and the unit figures themselves, quantity × price and
// the amount with tax, each on its own.
TEST(SellItemPrices, TheFiguresASaleBoundsOfALine)
{
    struct Case
    {
        const char *name;
        double qty, price, tax;
        bool within;
    };
    const Case cases[] = {
        {"a till line", 3, 100, 15, true},
        {"right at the bound", 1, AmountLimit::kMax, 0, true},
        {"a quantity above the bound at a price below 1", 2e12, 0.4, 0, false},
        {"quantity x price above the bound", 1e6, 2e6, 0, false},
        {"only the amount with its tax above the bound", 1, 9.5e11, 1e11, false},
        {"a price that is not a number", 1, std::nan(""), 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SellItem line = pricedLine(c.price, c.tax);
        line.qty = c.qty;
        const std::vector<double> figures = line.boundedFigures();
        EXPECT_EQ(std::all_of(figures.begin(), figures.end(), AmountLimit::within), c.within);
    }
}

// The lines table's unit price: less its discount when it has one above 0, without tax.
TEST(SellItemPrices, ThePriceAfterItsDiscount)
{
    struct Case
    {
        const char *name;
        double price, discount, shown;
    };
    const Case cases[] = {
        {"discounted", 10, 1.5, 8.5},
        {"no discount", 10, 0, 10},
        {"a discount below 0 is not shown", 10, -2, 10},
        {"all of it", 4.2, 4.2, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pricedLine(c.price, c.price * 0.15, c.discount).priceAfterDiscount(), c.shown);
    }
}
