/*
 * Runs the static entry points of the sales extension on a seeded store and compares what they
 * return with what the store then holds. Each storing test records a cash sale first, since
 * returns and notes refer to a sale by its id, and then reads stock, counters, vouchers and the
 * queue back through the fixture. Amounts are worked out per unit, so a line counts quantity times
 * price less discount. The last two tests cover input that is turned down: a credit above the sale
 * and an id that matches no sale.
 */
#include "sales_fixture.h"

#include "services/enhanced_sales_extension.h"
#include "services/helpers/sales_helper.h"

namespace {

// Not the signed-in cashier, so the check on userName shows that the name passed in is the one
// stored.
const QString kClerk = QStringLiteral("clerk");
const QString kClerkName = QStringLiteral("Clerk");

SellItem bottles(double qty, double price, double tax = 0, double discount = 0)
{
    return SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), qty, price, tax, discount);
}

} // namespace

// The tax follows the discounted price: 1.5 on 10 is 15 %, and 15 % of 9 is 1.35. Adding the full
// 1.5 would give 10.5 a bottle and 33 in all instead of 32.7.
TEST(SalesExtension, LineTotalsSubtractTheDiscountAndAddTheTaxPerUnit)
{
    // (10 - 1) + 15 % = 10.35 a bottle; 20.7 for two, plus 3 bottles at 4 untaxed.
    EXPECT_DOUBLE_EQ(EnhancedSalesExtension::calculateTotalWithTax({bottles(2, 10, 1.5, 1), bottles(3, 4)}), 32.7);
    EXPECT_EQ(EnhancedSalesExtension::calculateTotalWithTax({}), 0);
}

// The dialogs' entry points write through the sales helper: the same documents,
// numbers, stock and vouchers.
TEST(SalesExtension, ReturnAndNotesAreStoredThroughTheSalesHelper)
{
    SalesStore s;
    // 10 bottles at 10: 100 in cash.
    const auto sale = s.sales().createSale(SalesStore::sale(QStringLiteral("Cash"), {bottles(10, 10)}));
    ASSERT_TRUE(sale);

    const auto returned = EnhancedSalesExtension::processReturn(s.svc(), false, *sale->id, QStringLiteral("broken"),
                                                                {bottles(2, 10)}, kClerk, kClerkName);
    ASSERT_TRUE(returned);
    EXPECT_EQ(returned->type, QStringLiteral("Return"));
    EXPECT_EQ(returned->invoiceNo, QStringLiteral("000000002"));
    // A return is stored with a negative total, while the notes below keep positive ones and are
    // told apart by their type.
    EXPECT_EQ(returned->total, -20);
    EXPECT_EQ(returned->userName, kClerkName);
    EXPECT_EQ(s.stock(kWater), 92);

    // The notes adjust the 8 bottles kept.
    const auto credit = EnhancedSalesExtension::createCreditNote(s.svc(), {bottles(8, 1.5)}, *sale->id,
                                                                 QStringLiteral("late"), kClerk, kClerkName);
    ASSERT_TRUE(credit);
    EXPECT_EQ(credit->type, QStringLiteral("CreditNote"));
    EXPECT_EQ(credit->total, 12);

    const auto debit = EnhancedSalesExtension::createDebitNote(s.svc(), {bottles(8, 0.5)}, *sale->id,
                                                               QStringLiteral("price update"), kClerk, kClerkName);
    ASSERT_TRUE(debit);
    EXPECT_EQ(debit->type, QStringLiteral("DebitNote"));
    EXPECT_EQ(debit->total, 4);

    EXPECT_EQ(s.counter("currentSell"), QStringLiteral("000000004"));
    // Vouchers come in the order they were recorded; index 0 is the cash sale's own.
    const auto vouchers = s.bonds();
    ASSERT_EQ(vouchers.size(), 4u);
    EXPECT_EQ(vouchers[1].type, QStringLiteral("return"));
    EXPECT_EQ(vouchers[2].type, QStringLiteral("credit_note"));
    EXPECT_EQ(vouchers[3].type, QStringLiteral("debit_note"));
    // Still 100 - 10 + 2: the notes change amounts, not stock.
    EXPECT_EQ(s.stock(kWater), 92);
}

TEST(SalesExtension, CreditAboveTheSaleThrowsAndWritesNothing)
{
    SalesStore s;
    // 10 bottles at 10 less 1 discount each: 90.
    const auto sale = s.sales().createSale(SalesStore::sale(QStringLiteral("Cash"), {bottles(10, 10, 0, 1)}));
    ASSERT_TRUE(sale);
    ASSERT_EQ(sale->total, 90);
    // Counted after the sale is stored, so a difference later on could come from the note alone.
    const int sales = s.count("sales");
    const auto vouchers = s.bonds().size();
    const auto queued = s.queue();

    struct Case
    {
        const char *what;
        SellItem line;
        bool refused;
    };
    // The refused case has to run first: its checks expect the counts and the number 000000001
    // left by the sale, and the accepted note stores a document of its own.
    const Case cases[] = {
        // 10 x 9.5 = 95 > 90.
        {"above the sale", bottles(10, 9.5), true},
        // 10 x (10 - 1) = 90: the discount is subtracted before comparing.
        {"above before its discount only", bottles(10, 10, 0, 1), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.refused) {
            const auto note =
                EnhancedSalesExtension::createCreditNote(s.svc(), {c.line}, *sale->id, QString(), kClerk, kClerkName);
            EXPECT_FALSE(note);
            ASSERT_TRUE(note.refusal());
            EXPECT_EQ(note.refusal()->reasons, QStringList{QStringLiteral("Credit amount cannot exceed original sale total")});
            EXPECT_EQ(s.count("sales"), sales);
            EXPECT_EQ(s.bonds().size(), vouchers);
            EXPECT_EQ(s.queue(), queued);
            EXPECT_EQ(s.counter("currentSell"), QStringLiteral("000000001"));
        } else {
            EXPECT_TRUE(
                EnhancedSalesExtension::createCreditNote(s.svc(), {c.line}, *sale->id, QString(), kClerk, kClerkName));
        }
    }
}

// The amount, 1000 x 1000, is far above what the store sells, yet the message is about the missing
// sale. This failure gives an empty result and a printed line, where the credit limit gives a
// refusal with reasons.
TEST(SalesExtension, UnknownSaleIsReportedNotThrown)
{
    SalesStore s;
    std::optional<Sell> result;
    const std::string printed = consoleOf([&] {
        result = EnhancedSalesExtension::createCreditNote(s.svc(), {bottles(1000, 1000)}, QStringLiteral("nope"),
                                                          QString(), kClerk, kClerkName);
    });
    EXPECT_FALSE(result);
    EXPECT_EQ(printed, "Validation Error - sales[new]: Original sale not found\n");
}
