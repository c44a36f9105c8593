#include "checkout_fixture.h"

#include "models/invoice_discount.h"
#include "models/sell_item_list.h"

#include <cmath>

// Lines at 15 %: the price with tax split as the selling screen splits it.
TEST_F(CheckoutTest, InvoiceDiscountSpreadsByWhatEachLineMayLose)
{
    // One line of two at 115 with a minimum of 92: at most 46.
    const QList<SellItem> one = {waterLine(2, 115, 15, 92)};
    EXPECT_DOUBLE_EQ(SellItemList::totalAllowedDisc(one), 46);
    QList<SellItem> spread = InvoiceDiscount::spread(one, 23);
    EXPECT_NEAR(spread[0].discount, 10, 1e-9);
    EXPECT_NEAR(SellItemList::totalInvoice(spread), 207, 1e-9);
    EXPECT_NEAR(SellItemList::totalDiscTaxInclusive(spread), 23, 1e-9);
    // The whole maximum brings each unit to its minimum with tax.
    spread = InvoiceDiscount::spread(one, 46);
    EXPECT_NEAR(spread[0].totalPrice() / 2, 92, 1e-9);

    // Two lines weighted 23 and 11.50.
    const QList<SellItem> two = {waterLine(1, 115, 15, 92), waterLine(1, 57.5, 15, 46)};
    spread = InvoiceDiscount::spread(two, 34.5);
    EXPECT_NEAR(spread[0].discount, 20, 1e-9);
    EXPECT_NEAR(spread[1].discount, 10, 1e-9);
    spread = InvoiceDiscount::spread(spread, 0);
    EXPECT_EQ(spread[0].discount, 0);
    EXPECT_EQ(spread[1].discount, 0);

    // A line edited below its minimum takes no share, however much is typed; a line
    // without a minimum (a quotation line, a service) keeps its own discount.
    SellItem below = waterLine(1, 80, 15, 92, 115);
    SellItem loaded = waterLine(1, 50, 15, -1);
    loaded.discount = 4;
    const QList<SellItem> mixed = {below, loaded, waterLine(1, 115, 15, 92)};
    EXPECT_NEAR(SellItemList::totalAllowedDisc(mixed), 23, 1e-9);
    spread = InvoiceDiscount::spread(mixed, 23);
    EXPECT_EQ(spread[0].discount, 0);
    EXPECT_EQ(spread[1].discount, 4);
    EXPECT_NEAR(spread[2].discount, 20, 1e-9);
    for (const SellItem &line : spread)
        EXPECT_LE(line.discount, line.price);

    // Nothing may be discounted: the lines stay as they are.
    EXPECT_EQ(InvoiceDiscount::spread({loaded}, 10), QList<SellItem>({loaded}));
}

// A discount the lines no longer allow (a price lowered towards or under its minimum)
// comes down to what they allow and is spread again; lines within their allowance stay.
TEST_F(CheckoutTest, ADiscountTheLinesNoLongerAllowIsBroughtWithinIt)
{
    const auto withDiscount = [](SellItem line, double withTax) {
        line.discount = withTax / 1.15;
        return line;
    };
    const auto discountsWithTax = [](const QList<SellItem> &lines) {
        QList<double> out;
        for (const SellItem &line : lines)
            out << std::round(line.discount * 1.15 * line.qty * 100) / 100;
        return out;
    };
    struct Case
    {
        const char *what;
        QList<SellItem> lines;
        QList<double> discounts; // with tax, per line, after fitting
    };
    const Case cases[] = {
        {"within the allowance: unchanged", {withDiscount(waterLine(1, 115, 15, 100), 15), waterLine(1, 115, 15, 100)}, {15, 0}},
        // 110 with a minimum of 100: at most 10 where 15 was given.
        {"one line priced down", {withDiscount(waterLine(1, 110, 15, 100, 115), 15)}, {10}},
        // 15 on the first, whose price now allows 2; the second allows 10: 12 in all.
        {"brought down to the whole allowance",
         {withDiscount(waterLine(1, 102, 15, 100, 115), 15), waterLine(1, 110, 15, 100)}, {2, 10}},
        // The same 15 fits in the 2 + 30 the lines allow: spread again by what each allows.
        {"spread again within the allowance",
         {withDiscount(waterLine(1, 102, 15, 100, 115), 15), waterLine(2, 115, 15, 100)}, {0.94, 14.06}},
        {"under the minimum and without one", {withDiscount(waterLine(1, 90, 15, 100, 115), 15), withDiscount(waterLine(1, 50, 15, -1), 4)}, {0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QList<SellItem> fitted = InvoiceDiscount::fitToAllowance(c.lines);
        EXPECT_EQ(discountsWithTax(fitted), c.discounts);
        for (const SellItem &line : fitted)
            EXPECT_LE(std::round(line.discount * 1.15 * 100), std::round(SellItemList::allowedDiscPerUnit(line) * 100));
    }
}

TEST(InvoiceDiscountText, Validity)
{
    struct Case
    {
        const char *text;
        bool valid;
    };
    const Case cases[] = {
        {"", true},       {"   ", true},     {"0.00", true}, {"46.00", true}, // the maximum itself
        {"46.01", false}, {"47.00", false},  {".", false},   {"1..2", false},
        {"1,234.00", false}, {"12.5", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(InvoiceDiscount::isValid(QString::fromUtf8(c.text), 46), c.valid) << c.text;
    // Maximums that are sums of products still allow themselves.
    EXPECT_TRUE(InvoiceDiscount::isValid(QStringLiteral("34.50"), 23 + 11.499999999999996));
}
