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
        double discount;
        double net, tax, taken, taxAfter, total;
    };
    const std::vector<Case> cases = {
        {"no discount", lines, 0, 250, 30, 0, 30, 280},
        {"50 off", lines, 50.0, 250, 30, 50, 24, 224},
        {"the whole net", lines, 250.0, 250, 30, 250, 0, 0},
        // Above the net amount: the whole net is taken, never a negative tax or total.
        {"above the net", lines, 1000.0, 250, 30, 250, 0, 0},
        {"untaxed lines", {buyLine(40, 0, 3)}, 20.0, 120, 0, 20, 0, 100},
        // No net amount, no rate: nothing is taken and nothing is owed.
        {"no lines", {}, 10.0, 0, 0, 0, 0, 0},
        {"lines priced 0", {buyLine(0, 0, 4)}, 10.0, 0, 0, 0, 0, 0},
        {"lines priced 0 with a tax", {buyLine(0, 1, 4)}, 10.0, 0, 4, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const BuyItemList::Header header = BuyItemList::header(c.lines, c.discount, QStringLiteral("Delayed"));
        EXPECT_NEAR(BuyItemList::totalNet(c.lines), c.net, 1e-9);
        EXPECT_NEAR(header.net, c.net, 1e-9);
        EXPECT_NEAR(BuyItemList::totalTax(c.lines), c.tax, 1e-9);
        EXPECT_NEAR(header.discount, c.taken, 1e-9);
        EXPECT_FALSE(std::isnan(header.tax));
        EXPECT_NEAR(header.tax, c.taxAfter, 1e-9);
        EXPECT_NEAR(header.total, c.total, 1e-9);
    }
    // Without a discount the tax is the lines' own, to the bit.
    EXPECT_EQ(BuyItemList::header(lines, 0, QString()).tax, BuyItemList::totalTax(lines));
}

// Discounts that leave the tax or the total on a half cent, with taxed (15 %) and untaxed
// lines made as the purchase entry makes them (a price with tax split at the item's
// rate, the newest line first). Each figure is rounded once, half away from zero, from
// the exact figure (each price and tax read as the decimal it stands for; the lines' tax
// × what the discount leaves of the net ÷ the net); a "Dual" purchase pays half of the
// exact total in cash, to the cent, and the rest of the total in cents electronically.
TEST(BuyItemList, HeadersOnAHalfCent)
{
    // A line bought at a price with tax, split at the rate.
    const auto bought = [](double priceWithTax, double rate, double qty) {
        const double price = rate > 0 ? (100 / (rate + 100)) * priceWithTax : priceWithTax;
        return buyLine(price, rate > 0 ? priceWithTax - priceWithTax / (rate / 100 + 1) : 0, qty);
    };
    struct Case
    {
        const char *name;
        QList<BuyItem> lines;
        double discount;
        Money::Cents tax, total, cash, ePayment;
    };
    const Case cases[] = {
        // A tax of 1.5 on 15.00, less 1.55: 1.345 and 14.795 (a tax worked out as
        // 1.5 x 13.45 / 15 comes to 1.3449999999999998 instead).
        {"15 % and 0 %", {bought(5.00, 0, 1), bought(5.75, 15, 2)}, 1.55, 135, 1480, 740, 740},
        // 0.72 on 4.80, less 1.70: 0.465, 3.565.
        {"a tax on a half cent", {bought(1.84, 15, 3)}, 1.70, 47, 357, 178, 179},
        // 6 bottles at 5.15, less 2.50: 28.025.
        {"a total on a half cent", {bought(5.15, 15, 6)}, 2.50, 366, 2803, 1401, 1402},
        {"untaxed, an odd cent to halve", {bought(40, 0, 3)}, 19.99, 0, 10001, 5001, 5000},
        // 5 at 264.50 less 19.50 is 1,300.075: 264.50 splits into a tax the double holds a
        // hair below 34.50, read as the 34.5 it stands for (binary summed 172.49999999999986
        // for the five and stored 1,300.07).
        {"1,300.075 by decimals", {bought(264.50, 15, 5)}, 19.50, 16958, 130008, 65004, 65004},
        // 3.75 on 32.50, less 4.55, is 3.225 exactly (the rate's way in binary came a hair
        // below, 3.2249999999999996, and rounded down): 3.23.
        {"a tie the rate's way rounds as its decimal", {bought(7.50, 0, 1), bought(5.75, 15, 5)}, 4.55, 323, 3118, 1559, 1559},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const BuyItemList::Header header = BuyItemList::header(c.lines, c.discount, QStringLiteral("Dual"));
        EXPECT_EQ(Money::cents(header.tax), c.tax) << header.tax;
        EXPECT_EQ(Money::cents(header.total), c.total) << header.total;
        EXPECT_EQ(Money::cents(header.cash), c.cash);
        EXPECT_EQ(Money::cents(header.ePayment), c.ePayment);
        EXPECT_EQ(Money::cents(header.cash) + Money::cents(header.ePayment), Money::cents(header.total));
        // The other payment types take the same total.
        for (const char *type : {"Cash", "E-Payment", "Delayed"}) {
            const BuyItemList::Header other = BuyItemList::header(c.lines, c.discount, QString::fromLatin1(type));
            EXPECT_EQ(other.total, header.total);
            EXPECT_EQ(Money::cents(other.cash) + Money::cents(other.ePayment),
                      QLatin1String(type) == QLatin1String("Delayed") ? 0 : Money::cents(header.total));
        }
    }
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
        EXPECT_EQ(Money::fixed(line.total(), 2, false),
                  Money::fixed(BuyItemList::header({line}, 0, QString()).total, 2, false))
            << c.name;
    }
}
