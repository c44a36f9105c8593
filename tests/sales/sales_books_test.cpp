#include "sales_fixture.h"

#include <map>

// Cash, credit and split sales, a partial and a whole return, a credit and a debit
// note through the seeded chart: stock, movements, vouchers and every balance.
TEST(SalesBooks, EveryDocumentKindThroughTheSeededChart)
{
    SalesStore s;
    // Sales 1-3 (cash, credit, split), returns 4-5 (partial, whole), notes 6-7 (credit, debit).
    SalesStore::Books books;
    ASSERT_NO_FATAL_FAILURE(s.recordBooks(books, QStringLiteral("wrong order")));
    EXPECT_EQ(books.debitNote->invoiceNo, QStringLiteral("000000007"));
    EXPECT_EQ(s.counter("currentSell"), QStringLiteral("000000007"));
    EXPECT_EQ(s.counter("currentBond"), QStringLiteral("000000009"));

    // Stock: water 100 - 5 - 12 + 2 + 12, juice 5 - 2; the notes move none.
    EXPECT_EQ(s.stock(kWater), 97);
    EXPECT_EQ(s.stock(kJuice), 3);
    // type, quantity, reference, price, notes, user
    const std::vector<SeededStore::Movement> moves = {
        {"OUT", 5, "Sale 000000001", 10, "Sale to Walk-in customer (Bottle)", "cashier"},
        {"OUT", 2, "Sale 000000002", 3, "Sale to Sami (Can)", "cashier"},
        {"OUT", 12, "Sale 000000003", 2.5, "Sale to Walk-in customer (Box)", "cashier"},
        {"IN", 2, "Return 000000004", 10, "Items returned by customer", "clerk"},
        {"IN", 12, "Return 000000005", 2.5, "Items returned by customer", "clerk"},
    };
    ASSERT_NO_FATAL_FAILURE(s.expectMovements(moves));

    const std::vector<SeededStore::Voucher> vouchers = {
        {"sale_cash", "421", "12101", 57.5, "Sale 000000001 - Cash"},
        {"sale_delayed", "421", "125001", 6, "Sale 000000002 - Delayed Payment"},
        {"sale_dual_cash", "421", "12101", 20, "Sale 000000003 - Cash Portion"},
        {"sale_dual_epayment", "421", "12102", 14.5, "Sale 000000003 - E-Payment Portion"},
        {"return", "12101", "422", 23, "Return 000000004"},
        // The whole split sale goes back to where it was paid.
        {"return", "12101", "422", 20, "Return 000000005"},
        {"return", "12102", "422", 14.5, "Return 000000005"},
        {"credit_note", "125001", "422", 2, "Credit Note 000000006"},
        {"debit_note", "421", "125", 1.5, "Debit Note 000000007"},
    };
    ASSERT_NO_FATAL_FAILURE(s.expectVouchers(vouchers));

    // Every account of the chart, up to the roots; all others stay at 0.
    const std::map<QString, double> expected = {
        {QStringLiteral("421"), 99.5},  {QStringLiteral("422"), -59.5}, {QStringLiteral("42"), 40},
        {QStringLiteral("4"), 40},      {QStringLiteral("12101"), 34.5}, {QStringLiteral("121"), 34.5},
        {QStringLiteral("125001"), 4},  {QStringLiteral("125"), 5.5},    {QStringLiteral("12"), 40},
        {QStringLiteral("1"), 40},
    };
    ASSERT_NO_FATAL_FAILURE(s.expectBalances(expected));

    EXPECT_EQ(s.queued("sales CREATE"), 7);
    EXPECT_EQ(s.queued("bonds CREATE"), 9);
    EXPECT_EQ(s.queued("stock_movements CREATE"), 5);
}
