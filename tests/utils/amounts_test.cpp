/*
 * Pins the figures that the sale totals, the money rounding and the small text and list helpers
 * give, mostly by running tables of cases through them. Totals take lists of lines built by
 * amountLine; the money cases check that cents, rounded amounts and written texts agree on one
 * rule, halves away from zero on the shortest decimal form. Figures are nearly everywhere compared
 * with exact equality, so a result off by one bit fails. The current language is shared state, and
 * the test that switches it sets English again before it ends.
 */
#include "l10n/language.h"
#include "models/sell_item_list.h"
#include "utils/amount_limit.h"
#include "utils/double_actions.h"
#include "utils/money.h"
#include "utils/string_actions.h"
#include "utils/subliting.h"
#include "utils/sum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Tax and discount are per unit: the totals multiply them by the quantity. itemUnit is left out,
// so a test that needs a variation assigns it afterwards.
SellItem amountLine(double qty, double price, double tax, double discount)
{
    return SellItem{.id = std::nullopt, .item = "i1", .category = "", .name = "Tea", .nameEn = std::nullopt,
                    .unit = "iu1", .unitName = "Cup", .unitNameEn = std::nullopt, .qty = qty, .price = price,
                    .tax = tax, .discount = discount, .invoiceId = "", .extras = {}};
}

ItemUnit variation(double price, double minSellPrice)
{
    return ItemUnit{.id = "iu1", .item = "i1", .unitId = "u1", .name = "Cup", .nameEn = std::nullopt,
                    .serialNo = "1", .qty = 1, .price = price, .minSellPrice = minSellPrice, .purchasePrice = 0};
}

TEST(SellItemListTotals, Figures)
{
    const QList<SellItem> none;
    // The five totals must share one signature to sit in one initializer list as function
    // pointers.
    for (const auto total : {SellItemList::totalInvoice, SellItemList::totalTax, SellItemList::totalNet,
                             SellItemList::totalDiscTaxInclusive, SellItemList::totalAllowedDisc})
        EXPECT_EQ(total(none), 0);

    // The tax is 15% of the price and falls on the price after discount: (10 - 1) × 0.15 × 2 =
    // 2.7. Net is before discount, 2 × 10 = 20; the discount with its tax is 1.15 × 2 = 2.3; the
    // invoice is 20 - 2 + 2.7 = 20.7.
    const QList<SellItem> one = {amountLine(2, 10, 1.5, 1)};
    EXPECT_EQ(SellItemList::totalInvoice(one), 20.7);
    EXPECT_EQ(SellItemList::totalTax(one), 2.7);
    EXPECT_EQ(SellItemList::totalNet(one), 20);
    EXPECT_EQ(SellItemList::totalDiscTaxInclusive(one), 2.3);

    // Without tax the line adds no tax and its discount counts as it is.
    const QList<SellItem> untaxed = {amountLine(3, 10, 0, 1.25)};
    // A tax of 0 must give a rate of 0: the discount stays 3 × 1.25 = 3.75, and the invoice is 30
    // - 3.75 = 26.25.
    EXPECT_EQ(SellItemList::totalTax(untaxed), 0);
    EXPECT_EQ(SellItemList::totalDiscTaxInclusive(untaxed), 3.75);
    EXPECT_EQ(SellItemList::totalInvoice(untaxed), 26.25);
}

TEST(SellItemListTotals, AddedExactlyInAnyOrder)
{
    // (0.1 + 0.2) + 0.3 and 0.1 + (0.2 + 0.3) differ in double precision; the exact sum is
    // 0.6 either way, and a half cent of it rounds as its decimal (0.005 × 3 is 0.015).
    const QList<SellItem> lines = {amountLine(1, 0.1, 0, 0), amountLine(1, 0.2, 0, 0), amountLine(1, 0.3, 0, 0)};
    const QList<SellItem> reversed = {lines[2], lines[1], lines[0]};
    EXPECT_EQ(SellItemList::totalNet(lines), 0.6);
    EXPECT_EQ(SellItemList::totalInvoice(reversed), 0.6);
    const QList<SellItem> halves(3, amountLine(1, 0.005, 0, 0));
    // These totals are whole cents, rounded once after adding: 0.015 gives 2. Rounding each line
    // first would give 1 + 1 + 1 = 3.
    EXPECT_EQ(SellItemList::header(halves).total, 2);
    EXPECT_EQ(SellItemList::summary(halves).total, 2);
}

TEST(SellItemListTotals, AllowedDiscount)
{
    // The line's current price with tax above its variation's minimum, times the quantity;
    // the variation's own price and the line's discount play no part.
    struct Case { const char *what; std::optional<ItemUnit> unit; double qty, price, tax; double expected; };
    // First case: 100 + 15 - 92 = 23 a unit, times 2 is 46. Below the minimum, 57.5 - 92 is
    // negative and counts as 0 instead of reducing the total. A minimum of 0 means that no
    // discount is allowed, not that the whole price may go.
    const std::vector<Case> cases = {
        {"115 with tax, minimum 92, two sold", variation(999, 92), 2, 100, 15, 46},
        {"price edited up to 230", variation(115, 92), 1, 200, 30, 138},
        {"price edited down to the minimum", variation(115, 92), 3, 80, 12, 0},
        {"price edited below the minimum takes no share", variation(115, 92), 2, 50, 7.5, 0},
        {"no minimum", variation(12, 0), 3, 10, 2, 0},
        {"no unit variation", std::nullopt, 3, 10, 2, 0},
    };
    for (const auto &c : cases) {
        // The discount of 7 is there to show up in the result if the total ever starts to read it.
        SellItem l = amountLine(c.qty, c.price, c.tax, 7);
        l.itemUnit = c.unit;
        // Compared within a few units in the last place, unlike the exact comparisons of the other
        // totals.
        EXPECT_DOUBLE_EQ(SellItemList::totalAllowedDisc({l}), c.expected) << c.what;
    }
}

// The one rounding of money: the amount's shortest decimal form, halves away from zero.
TEST(Money, CentsOfTheShortestDecimalForm)
{
    struct Case { double amount; qint64 cents; };
    // What has no cents gives 0 (NaN, infinity), while a finite amount too large for qint64 stops
    // at the largest value. The negative end is the negated maximum, one above the type's minimum,
    // so both ends are symmetric.
    const std::vector<Case> cases = {
        {0, 0},
        {-0.0, 0},
        {0.005, 1},                  // a half goes away from zero
        {-0.005, -1},
        {0.004999999999999999, 0},   // just below the half, written so
        {0.125, 13},                 // an exact binary half too
        {-0.125, -13},
        {1.005, 101},                // held as 1.00499999999999989...
        {-1.005, -101},
        {2.675, 268},                // held below 2.675
        {0.285, 29},                 // held below 0.285
        {903.895, 90390},            // held below 903.895
        {-903.895, -90390},
        {999.995, 100000},
        {0.1 + 0.2, 30},             // 0.30000000000000004
        {14.999999999999998, 1500},
        {1.0049999999999997, 100},   // the double below 1.005: its shortest form keeps the 4s
        {-0.001, 0},
        {123456789.015, 12345678902},
        {999999999999.995, 100000000000000},
        {-999999999999.995, -100000000000000},
        {1e12, 100000000000000},
        {1e12 + 0.125, 100000000000013},
        {1e-300, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), 0},
        {1e300, std::numeric_limits<qint64>::max()},
        {-1e300, -std::numeric_limits<qint64>::max()},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Money::cents(c.amount), c.cents) << c.amount;
        // Left out for infinity and for huge amounts, whose cents are 0 or cut off at the limit
        // and so no longer stand for the amount.
        if (std::isfinite(c.amount) && std::fabs(c.amount) < 1e15)
            EXPECT_EQ(Money::rounded(c.amount), double(c.cents) / 100) << c.amount;
    }
    // Rounding keeps NaN although its cents are 0. NaN is not equal to itself, so the table's
    // EXPECT_EQ could not check this.
    EXPECT_TRUE(std::isnan(Money::rounded(std::numeric_limits<double>::quiet_NaN())));
}

// Every amount of three or four decimals between -2,000 and 2,000, against the same
// rounding done in whole numbers: each half of a cent among them goes away from zero.
TEST(Money, EveryHalfOfACentGoesAwayFromZero)
{
    // Adds half of the divisor before a truncating division, with everything doubled to stay in
    // whole numbers. For 5 thousandths at 10 a cent, (10 + 10) / 20 = 1; for 4, (8 + 10) / 20 = 0.
    // Working on the magnitude and restoring the sign afterwards makes -15 give -2.
    const auto awayFromZero = [](qint64 units, qint64 per) {
        const qint64 magnitude = (std::llabs(units) * 2 + per) / (2 * per);
        return units < 0 ? -magnitude : magnitude;
    };
    // Shared by both loops: ten failures in total end the test, so a broken rounding does not
    // print millions of lines.
    int wrong = 0;
    for (qint64 k = -2000000; k <= 2000000 && wrong < 10; ++k)
        if (Money::cents(double(k) / 1000) != awayFromZero(k, 10)) {
            ADD_FAILURE() << double(k) / 1000;
            ++wrong;
        }
    // Visits one value in seven to save time. Since 7 has no factor in common with 100, the steps
    // still pass through each pair of last digits, including the 50 that makes a half cent.
    for (qint64 k = -20000000; k <= 20000000 && wrong < 10; k += 7)
        if (Money::cents(double(k) / 10000) != awayFromZero(k, 100)) {
            ADD_FAILURE() << double(k) / 10000;
            ++wrong;
        }
}

TEST(Money, Texts)
{
    struct Case { double value; const char *grouped; const char *plain; };
    // The sign is decided after rounding: -0.001 becomes "0.00" but -0.005 keeps its minus.
    // Rounding also comes before grouping, so 999.995 gains a thousands separator.
    const std::vector<Case> cases = {
        {0, "0.00", "0.00"},
        {5, "5.00", "5.00"},
        {7654321.129, "7,654,321.13", "7654321.13"},
        {999.995, "1,000.00", "1000.00"},
        {-3.5, "-3.50", "-3.50"},
        {-0.0, "0.00", "0.00"},  // never "-0.00"
        {-0.001, "0.00", "0.00"},
        {-0.005, "-0.01", "-0.01"},
        {2.675, "2.68", "2.68"},
        {903.895, "903.90", "903.90"},
        {1.005, "1.01", "1.01"},
        {0.125, "0.13", "0.13"},
        {100, "100.00", "100.00"},
        {999, "999.00", "999.00"},
        {1000, "1,000.00", "1000.00"},
        {-1234.567, "-1,234.57", "-1234.57"},
        {999999999999.995, "1,000,000,000,000.00", "1000000000000.00"},
        {1e20, "100,000,000,000,000,000,000.00", "100000000000000000000.00"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN", "NaN"},
        {std::numeric_limits<double>::infinity(), "∞", "∞"},
        {-std::numeric_limits<double>::infinity(), "-∞", "-∞"},
    };
    // The same expected texts serve both languages: amounts keep Western digits, comma and point
    // in Arabic too.
    for (const char *language : {"en", "ar"}) {
        Language::setCurrent(QString::fromLatin1(language));
        for (const auto &c : cases) {
            EXPECT_EQ(DoubleActions::formatCurrency(c.value), QString::fromUtf8(c.grouped)) << c.value << " " << language;
            EXPECT_EQ(Money::fixed(c.value, 2, false), QString::fromUtf8(c.plain)) << c.value;
            // 1e20 would be 1e22 cents, more than qint64 holds, so the route through cents is
            // compared only for amounts that fit.
            if (std::isfinite(c.value) && std::fabs(c.value) < 1e15) {
                // The text of the cents is the text of the amount.
                EXPECT_EQ(Money::text(Money::cents(c.value), true), QString::fromUtf8(c.grouped)) << c.value;
                EXPECT_EQ(Money::text(Money::cents(c.value)), QString::fromUtf8(c.plain)) << c.value;
            }
        }
    }
    // Tests that run later in this process would otherwise start in Arabic.
    Language::setCurrent(QStringLiteral("en"));
}

TEST(FixedDecimals, Texts)
{
    struct Case { double value; int decimals; const char *text; };
    // The rounding follows the decimals asked for: 2.5 at none gives "3", and 5e-7 at six is a
    // half that goes up. A negative value that rounds to zero loses its sign, as -0.0004 does at
    // three.
    const std::vector<Case> cases = {
        {1250.5, 2, "1250.50"}, {15, 2, "15.00"},  {2.675, 2, "2.68"}, {0.125, 2, "0.13"},
        {-0.125, 2, "-0.13"},   {2.3, 2, "2.30"},   {12.675000000000001, 2, "12.68"},
        {2.5, 0, "3"},          {-2.5, 0, "-3"},    {0.4, 0, "0"},     {1.0005, 3, "1.001"},
        {-0.0004, 3, "0.000"},  {1e-7, 6, "0.000000"}, {5e-7, 6, "0.000001"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DoubleActions::toFixed(c.value, c.decimals), c.text) << c.value;
}

TEST(UnFormatCurrency, KeepsDigitsAndPoints)
{
    struct Case { QString text; QString kept; };
    // Only ASCII digits and points survive, so the minus sign is lost and Arabic digits vanish.
    // The point inside the currency's abbreviation stays, which gives ".1200.5"; the result need
    // not be a readable number.
    const std::vector<Case> cases = {
        {"1,500.25", "1500.25"},
        {"-1,500.25", "1500.25"},
        {QStringLiteral("١٢٣٫٥"), ""},
        {QStringLiteral("ر.س 1 200.5"), ".1200.5"},
        {"1.2.3", "1.2.3"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StringActions::unFormatCurrency(c.text), c.kept) << c.text.toStdString();
    EXPECT_EQ(StringActions::unFormatCurrency(DoubleActions::formatCurrency(7654321.129)), "7654321.13");
}

TEST(IsDouble, WholeTextOnly)
{
    struct Case { QString text; bool isDouble; };
    // Accepts one optional minus, then digits with at most one point, any part of which may be
    // absent. Half-typed entries such as "-" therefore pass, and true does not promise that the
    // text converts to a number. The trailing newline case guards against a pattern ending in $,
    // which can match just before it.
    const std::vector<Case> cases = {
        {"", true},      {"-", true},     {".", true},     {"12.", true},   {".5", true},
        {"-1.5", true},  {"007", true},   {"1,2", false},  {"1..2", false}, {"1.2.3", false},
        {"+1", false},   {" 1", false},   {"1 ", false},   {"1e3", false},  {"--1", false},
        {"1-", false},   {"1\n", false},  {QStringLiteral("١٢"), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StringActions::isDouble(c.text), c.isDouble) << c.text.toStdString();
}

TEST(ChunkArray, Pages)
{
    // Consecutive values make a lost, repeated or misplaced element visible once the chunks are
    // joined again.
    auto numbers = [](int n) {
        QList<int> list;
        for (int i = 0; i < n; ++i)
            list.append(i);
        return list;
    };
    struct Case { int length; qsizetype size; QList<qsizetype> chunkSizes; };
    // There are length / size + 1 chunks, so the last one is always shorter than the size: 24 by
    // 12 ends in an empty chunk, and an empty list still gives one.
    const std::vector<Case> cases = {
        {25, 12, {12, 12, 1}},
        {24, 12, {12, 12, 0}},
        {0, 12, {0}},
        {5, 12, {5}},
        {3, 1, {1, 1, 1, 0}},
    };
    for (const auto &c : cases) {
        const auto chunks = Subliting::chunkArray(numbers(c.length), c.size);
        QList<qsizetype> sizes;
        QList<int> joined;
        for (const auto &chunk : chunks) {
            sizes.append(chunk.size());
            joined.append(chunk);
        }
        EXPECT_EQ(sizes, c.chunkSizes) << c.length;
        EXPECT_EQ(joined, numbers(c.length)) << c.length;
    }
    // A size of 0 would never advance through the list, so it must be refused.
    EXPECT_THROW(Subliting::chunkArray(numbers(3), 0), std::invalid_argument);
}

TEST(SumOfList, InListOrder)
{
    EXPECT_EQ(Sum::sum({}), 0);
    EXPECT_EQ(Sum::sum({1.5, 2.25}), 3.75);
    // 1e16 + 1 rounds back to 1e16, so the order of the additions shows.
    EXPECT_EQ(Sum::sum({1e16, 1, 1}), 1e16);
    // Here 1 + 1 makes 2 first, and 1e16 + 2 is representable. Sum adds plain doubles from left to
    // right, unlike the order-free totals of the sale lines.
    EXPECT_EQ(Sum::sum({1, 1, 1e16}), 1e16 + 2);
}

} // namespace

// A line's price and quantity are bounded each and together: two figures within the
// bound whose product is not are refused, and so is what is not a number.
TEST(AmountLimit, ALinesPriceQuantityAndProduct)
{
    struct Case
    {
        const char *name;
        double price, quantity;
        bool within;
    };
    // The bound itself is allowed, and magnitudes count, so a negative product of 2e12 is refused
    // as well. At a quantity of 0 the product is 0, so only the check on the price alone can
    // refuse that line. NaN compares false with everything; a check that merely looked for figures
    // above the bound would let it pass.
    const Case cases[] = {
        {"a till line", 12.5, 3, true},
        {"at the bound", AmountLimit::kMax, 1, true},
        {"each within, the product beyond", 2e6, 1e6, false},
        {"a return's quantity below 0", 2e6, -1e6, false},
        {"a price beyond at a quantity of 0", AmountLimit::kMax * 2, 0, false},
        {"a quantity that is not a number", 1, std::nan(""), false},
        {"an infinite price", std::numeric_limits<double>::infinity(), 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AmountLimit::lineWithin(c.price, c.quantity), c.within);
    }
}
