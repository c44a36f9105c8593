// A document's rounding line on its papers: never a line with a quantity, a price or a
// rate, but a "Rounding" row under the lines; every other line prints the figures its
// document gave it and multiplies out, and the tables add up by hand to the totals block,
// which is the stored header.
#include "rounding_documents_fixture.h"

#include "documents/purchase_paper.h"
#include "documents/sale_paper.h"
#include "models/rounding_line.h"
#include "models/sell_item_list.h"
#include "utils/fine_amount.h"
#include "utils/money.h"

#include <gtest/gtest.h>

namespace {

// A printed quantity times a printed unit price, worked as a clerk would, in cents.
Money::Cents byHand(double qty, const QString &price)
{
    QString digits = price;
    return FineAmount::cents(FineAmount::line(FineAmount::thousandths(qty), FineAmount::of(digits.remove(QLatin1Char(',')).toDouble())));
}

Money::Cents cents(double amount)
{
    return Money::cents(amount);
}

} // namespace

TEST(SalePaperRounding, TheTablesAddUpToTheStoredHeader)
{
    using namespace RoundingDocuments;
    struct Case
    {
        const char *what;
        Sell sell;
        std::vector<const char *> rollPrices, a4Prices; // as the sale and its notes left them
        double rollDiscount, rollRounding;
        SalePaper::RoundingRow a4;
    };
    const Case cases[] = {
        // Seen on a return of the rest after a return and a credit note of 0.575: its lines
        // come to 9.775 and 1.275 of tax, the rest gives back 9.77 and 1.27.
        {"the rest after a return and a credit note", restAfterNotes(), {"2.875", "2.30"}, {"2.50", "2.00"}, 0, 0.01,
         {true, 0, 0.01, 0.01}},
        {"a discounted return whose rounding carries a cent of discount", discountedReturn(), {"11.50", "4.60"},
         {"10.00", "4.00"}, 2.30, 0.01, {true, -0.01, 0, 0.01}},
        {"a credit note capped at what is left", cappedCreditNote(), {"-1.15"}, {"-1.00"}, 0, 0.01,
         {true, 0, 0, 0.01}},
        {"a debit note with its rounding line first", debitNoteRoundingFirst(), {"0.2875"}, {"0.25"}, 0, 0.01,
         {true, 0, 0.01, 0.01}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString &type = c.sell.type;
        const AmountSummary totals = SalePaper::summary(c.sell);
        // The totals block is the stored header, and it adds up on its own.
        EXPECT_EQ(totals.total, cents(SalePaper::signedAmount(type, c.sell.total)));
        EXPECT_EQ(totals.tax, cents(SalePaper::signedAmount(type, c.sell.tax)));
        EXPECT_EQ(totals.subtotal - totals.discount + totals.tax, totals.total);

        // The roll: the lines but the rounding line, each at the price it sold at.
        const SalePaper::RollLines roll = SalePaper::rollLines(c.sell);
        ASSERT_EQ(roll.lines.size(), c.sell.items.size());
        Money::Cents amounts = 0;
        for (qsizetype i = 0; i < roll.lines.size(); ++i) {
            const SalePaper::RollLine &r = roll.lines[i];
            EXPECT_EQ(c.sell.items[r.index].kind(), LineKind::Item);
            EXPECT_EQ(SalePaper::priceText(r.price), QString::fromLatin1(c.rollPrices[size_t(i)]));
            EXPECT_EQ(byHand(r.qty, SalePaper::priceText(r.price)), cents(r.amount));
            amounts += cents(r.amount);
        }
        EXPECT_EQ(cents(roll.discount), cents(c.rollDiscount));
        EXPECT_EQ(cents(roll.rounding), cents(c.rollRounding));
        EXPECT_EQ(amounts + cents(roll.discount) + cents(roll.rounding), totals.total);

        // The A4 paper: each line multiplies out; the Rounding row brings every column to
        // the totals block.
        Money::Cents discount = 0, tax = 0, total = 0;
        size_t priced = 0;
        for (const SellItem &line : c.sell.items) {
            const SalePaper::LineFigures f = SalePaper::lineFigures(line, type);
            EXPECT_EQ(SalePaper::priceText(f.price), QString::fromLatin1(c.a4Prices[priced++]));
            EXPECT_EQ(byHand(f.qty, SalePaper::priceText(f.price)) - cents(f.discount) + cents(f.tax),
                      cents(f.total));
            discount += cents(f.discount);
            tax += cents(f.tax);
            total += cents(f.total);
        }
        const SalePaper::RoundingRow row = SalePaper::a4Rounding(c.sell);
        EXPECT_TRUE(row.shown);
        EXPECT_EQ(std::tuple(cents(row.discount), cents(row.tax), cents(row.total)),
                  std::tuple(cents(c.a4.discount), cents(c.a4.tax), cents(c.a4.total)));
        EXPECT_EQ(discount + cents(row.discount), totals.discount);
        EXPECT_EQ(tax + cents(row.tax), totals.tax);
        EXPECT_EQ(total + cents(row.total), totals.total);

        // The rounding line's own figures, with the paper's sign: no quantity, no price.
        ASSERT_TRUE(c.sell.rounding);
        const SalePaper::LineFigures f = SalePaper::lineFigures(*c.sell.rounding, type);
        EXPECT_EQ(std::tuple(f.qty, f.price), std::tuple(0.0, 0.0));
        EXPECT_EQ(cents(f.total), cents(SalePaper::storedToPaper(type) * c.sell.rounding->totalPrice()));
    }

    // A document without a rounding line has no Rounding row on its A4 paper.
    Sell plain = RoundingDocuments::restAfterNotes();
    plain.rounding.reset();
    EXPECT_FALSE(SalePaper::a4Rounding(plain).shown);
}

TEST(PurchasePaperRounding, TheTablesAddUpToTheStoredHeader)
{
    using namespace RoundingDocuments;
    struct Case
    {
        const char *what;
        Buy buy;
        std::vector<const char *> rollPrices, a4Prices; // as the purchase bought them
        double rollDiscount, rollRounding, a4Rounding;
    };
    const Case cases[] = {
        // The tax the rest gives back is a cent under what its lines' taxes come to.
        {"the rest, a cent of tax", purchaseRest(), {"4.60", "9.20"}, {"4.00", "8.00"}, 0, 0.01, 0},
        {"a discounted return, a cent of tax", discountedPurchaseReturn(), {"4.60"}, {"4.00"}, 1.38, 0.01, 0},
        {"a return rounded two cents up", purchaseReturnRoundedUp(), {"3.333"}, {"3.333"}, 0, -0.02, -0.02},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Buy &buy = c.buy;
        const PurchasePaper::Lines roll = PurchasePaper::rollLines(buy);
        const PurchasePaper::Lines a4 = PurchasePaper::a4Lines(buy);
        ASSERT_TRUE(buy.rounding);
        ASSERT_EQ(roll.lines.size(), buy.items.size());
        ASSERT_EQ(a4.lines.size(), buy.items.size());
        Money::Cents amounts = 0, nets = 0;
        for (qsizetype i = 0; i < roll.lines.size(); ++i) {
            // A return's quantity prints below zero, its price as it was bought.
            EXPECT_EQ(roll.lines[i].qty, -buy.items[roll.lines[i].index].qty);
            EXPECT_EQ(SalePaper::priceText(roll.lines[i].price), QString::fromLatin1(c.rollPrices[size_t(i)]));
            EXPECT_EQ(SalePaper::priceText(a4.lines[i].price), QString::fromLatin1(c.a4Prices[size_t(i)]));
            EXPECT_EQ(byHand(roll.lines[i].qty, SalePaper::priceText(roll.lines[i].price)),
                      cents(roll.lines[i].amount));
            EXPECT_EQ(byHand(a4.lines[i].qty, SalePaper::priceText(a4.lines[i].price)), cents(a4.lines[i].amount));
            amounts += cents(roll.lines[i].amount);
            nets += cents(a4.lines[i].amount);
        }
        EXPECT_EQ(cents(roll.discount), cents(c.rollDiscount));
        EXPECT_EQ(cents(roll.rounding), cents(c.rollRounding));
        EXPECT_EQ(amounts + cents(roll.discount) + cents(roll.rounding), cents(buy.total));
        // The A4 paper's column of net amounts comes to the net before the discount.
        EXPECT_TRUE(a4.rounds);
        EXPECT_EQ(cents(a4.rounding), cents(c.a4Rounding));
        EXPECT_EQ(nets + cents(a4.rounding), cents(buy.total) + cents(buy.discount) - cents(buy.tax));
    }
}
