#include "models/buy_item_list.h"
#include "utils/money.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace {

BuyItem buyLine(double price, double tax, double qty)
{
    BuyItem line;
    line.price = price;
    line.tax = tax;
    line.qty = qty;
    return line;
}

} // namespace

// Line A (100 + 15 tax, 2 of them) and line B (50 untaxed); the discount comes off the
// net amount and lowers the tax by the lines' effective rate (30 on 250: 12 %).
TEST(BuyItemList, TotalsWithAndWithoutADiscount)
{
    const QList<BuyItem> lines = {buyLine(100, 15, 2), buyLine(50, 0, 1)};
    struct Case
    {
        const char *name;
        QList<BuyItem> lines;
        std::optional<double> discount;
        double net, tax, taken, taxAfter, total;
    };
    const std::vector<Case> cases = {
        {"no discount", lines, std::nullopt, 250, 30, 0, 30, 280},
        {"50 off", lines, 50.0, 250, 30, 50, 24, 224},
        {"the whole net", lines, 250.0, 250, 30, 250, 0, 0},
        // Above the net amount: the whole net is taken, never a negative tax or total.
        {"above the net", lines, 1000.0, 250, 30, 250, 0, 0},
        {"untaxed lines", {buyLine(40, 0, 3)}, 20.0, 120, 0, 20, 0, 100},
        // No net amount, no rate: nothing is taken and nothing is owed.
        {"no lines", {}, 10.0, 0, 0, 0, 0, 0},
        {"lines priced 0", {buyLine(0, 0, 4)}, 10.0, 0, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(BuyItemList::totalNet(c.lines), c.net, 1e-9);
        EXPECT_NEAR(BuyItemList::totalTax(c.lines), c.tax, 1e-9);
        if (c.discount)
            EXPECT_NEAR(BuyItemList::discountTaken(c.lines, *c.discount), c.taken, 1e-9);
        const double taxAfter = BuyItemList::taxAfterDiscount(c.lines, c.discount);
        EXPECT_FALSE(std::isnan(taxAfter));
        EXPECT_NEAR(taxAfter, c.taxAfter, 1e-9);
        EXPECT_NEAR(BuyItemList::total(c.lines, c.discount), c.total, 1e-9);
    }
    // Without a discount the tax is the lines' own, to the bit; a typed discount of 0 goes
    // through the rate.
    EXPECT_EQ(BuyItemList::taxAfterDiscount(lines, std::nullopt), BuyItemList::totalTax(lines));
    EXPECT_NEAR(BuyItemList::taxAfterDiscount(lines, 0.0), 30, 1e-9);
}

TEST(BuyItemList, ARepricedLineKeepsItsRateOrTakesTheFallback)
{
    struct Case
    {
        const char *name;
        double price, tax, fallback, newPrice, newTax;
    };
    const Case cases[] = {
        {"its own rate", 100, 15, 5, 200, 30},
        {"its own rate of 0", 50, 0, 15, 80, 0},
        {"priced 0: the fallback", 0, 0, 5, 40, 2},
        {"priced 0 without a fallback", 0, 0, 0, 40, 0},
        {"down to 0", 100, 15, 5, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BuyItem line = buyLine(c.price, c.tax, 3);
        BuyItemList::reprice(line, c.newPrice, c.fallback);
        EXPECT_EQ(line.price, c.newPrice);
        EXPECT_NEAR(line.tax, c.newTax, 1e-9);
        EXPECT_EQ(line.qty, 3);
    }
}

TEST(BuyItemList, PaymentTypesSplitTheTotalToTheCent)
{
    struct Split
    {
        const char *type;
        double cash, ePayment;
    };
    for (const Split &s : std::vector<Split>{{"Cash", 101, 0}, {"E-Payment", 0, 101}, {"Dual", 50.5, 50.5}, {"Delayed", 0, 0}}) {
        EXPECT_DOUBLE_EQ(BuyItemList::cashPart(QString::fromLatin1(s.type), 101), s.cash) << s.type;
        EXPECT_DOUBLE_EQ(BuyItemList::ePaymentPart(QString::fromLatin1(s.type), 101), s.ePayment) << s.type;
    }
    // An odd cent cannot be halved: the cash half takes it, and the parts still add up to
    // the total to the cent (the purchase helper refuses a "Dual" purchase otherwise).
    for (const double total : {1611.25, 0.01, 1611.2549999, 224.0000000001}) {
        const double cash = BuyItemList::cashPart(QStringLiteral("Dual"), total);
        const double ePayment = BuyItemList::ePaymentPart(QStringLiteral("Dual"), total);
        EXPECT_EQ(std::round(cash * 100) + std::round(ePayment * 100), std::round(total * 100)) << total;
        EXPECT_LE(std::abs(cash - ePayment), 0.01 + 1e-9) << total;
    }
    EXPECT_DOUBLE_EQ(BuyItemList::cashPart(QStringLiteral("Dual"), 1611.25), 805.63);
    EXPECT_NEAR(BuyItemList::ePaymentPart(QStringLiteral("Dual"), 1611.25), 805.62, 1e-9);
}

// A line's amount is its quantity times its price with tax.
TEST(BuyItemList, ALinesAmountWithTax)
{
    struct Case
    {
        const char *name;
        double price, tax, qty, total;
    };
    const Case cases[] = {
        {"taxed", 100, 15, 2, 230},
        {"untaxed", 40, 0, 3, 120},
        {"a part of a unit", 10, 1.5, 0.5, 5.75},
        {"none", 100, 15, 0, 0},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(buyLine(c.price, c.tax, c.qty).total(), c.total, 1e-9) << c.name;

    // Shown to the cent, a line reads as what its purchase counts of it: (0.01 + 0.06) × 1.5
    // rounded to 0.10 while the purchase's total, 0.015 + 0.09, came to 0.11.
    for (const Case &c : {Case{"a half cent", 0.01, 0.06, 1.5, 0.105}, Case{"a third", 0.35, 0.0525, 3, 1.2075}}) {
        const BuyItem line = buyLine(c.price, c.tax, c.qty);
        EXPECT_EQ(Money::fixed(line.total(), 2, false), Money::fixed(BuyItemList::total({line}, std::nullopt), 2, false)) << c.name;
    }
}
