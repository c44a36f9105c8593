#include "sales_fixture.h"

#include "models/buy.h"
#include "services/helpers/purchase_helper.h"

#include <map>

namespace {
const QString kClerk = QStringLiteral("clerk");

BuyItem boxes(double qty)
{
    return seededLine<BuyItem>(kWater, kBox, QStringLiteral("Box"), qty, 40, 6);
}
} // namespace

// Every kind of document in one store, through the seeded chart: a cash purchase,
// cash, credit and split sales, a partial and a whole return, a credit and a debit
// note, and a purchase return. Stock, movements, vouchers and every balance up to
// the roots come out as the documents together give.
TEST(Books, SalesAndPurchasesTogether)
{
    SalesStore s;
    PurchaseHelper &purchases = s.svc().purchaseHelper();

    // P1: 2 boxes of 12 bottles at 40 + 6: 92 in cash.
    Buy buy;
    buy.supplierName = QStringLiteral("Nour Trading");
    buy.user = kClerk;
    buy.userName = QStringLiteral("Clerk");
    buy.type = QStringLiteral("Cash");
    buy.items = {boxes(2)};
    buy.tax = 12;
    buy.total = 92;
    buy.cash = 92;
    buy.createdAt = DateTimes::now();
    const auto bought = purchases.createPurchase(buy);
    ASSERT_TRUE(bought);

    // S1: 5 bottles at 10 + 15 %: 57.5 cash. S2: 2 cans at 3 on credit for 125001.
    // S3: a box at 30 + 15 %: 34.5, 20 in cash and 14.5 electronically.
    // S4: 2 of the 5 bottles come back (23); S5: the whole split sale (34.5);
    // S6: 1 off each can of the credit sale (2); S7: 0.5 more on each of the 3 bottles
    // kept (1.5).
    SalesStore::Books books;
    ASSERT_NO_FATAL_FAILURE(s.recordBooks(books, QString()));
    // P2: one of the two boxes goes back to the supplier (46).
    const auto sentBack =
        purchases.processReturn(false, *bought->id, QStringLiteral("torn"), {boxes(1)}, kClerk, QStringLiteral("Clerk"));
    ASSERT_TRUE(sentBack);

    EXPECT_EQ(s.counter("currentSell"), QStringLiteral("000000007"));
    EXPECT_EQ(s.counter("currentBuy"), QStringLiteral("000000002"));
    EXPECT_EQ(s.counter("currentBond"), QStringLiteral("000000011"));

    // Water 100 + 24 - 5 - 12 + 2 + 12 - 12; juice 5 - 2. The notes move nothing.
    EXPECT_EQ(s.stock(kWater), 109);
    EXPECT_EQ(s.stock(kJuice), 3);
    const std::vector<SeededStore::Movement> moves = {
        {"IN", 24, "Purchase 000000001"}, {"OUT", 5, "Sale 000000001"},   {"OUT", 2, "Sale 000000002"},
        {"OUT", 12, "Sale 000000003"},    {"IN", 2, "Return 000000004"},  {"IN", 12, "Return 000000005"},
        {"OUT", 12, "Purchase Return 000000002"},
    };
    ASSERT_NO_FATAL_FAILURE(s.expectMovements(moves));

    const std::vector<SeededStore::Voucher> vouchers = {
        {"purchase_cash", "12101", "541", 92},   {"sale_cash", "421", "12101", 57.5},
        {"sale_delayed", "421", "125001", 6},    {"sale_dual_cash", "421", "12101", 20},
        {"sale_dual_epayment", "421", "12102", 14.5}, {"return", "12101", "422", 23},
        {"return", "12101", "422", 20},          {"return", "12102", "422", 14.5},
        {"credit_note", "125001", "422", 2},     {"debit_note", "421", "125", 1.5},
        {"purchase_return", "542", "12101", 46},
    };
    ASSERT_NO_FATAL_FAILURE(s.expectVouchers(vouchers));

    // Every account of the chart, up to the roots; all others stay at 0.
    const std::map<QString, double> expected = {
        {QStringLiteral("421"), 99.5},  {QStringLiteral("422"), -59.5},  {QStringLiteral("42"), 40},
        {QStringLiteral("4"), 40},      {QStringLiteral("12101"), -11.5}, {QStringLiteral("121"), -11.5},
        {QStringLiteral("125001"), 4},  {QStringLiteral("125"), 5.5},    {QStringLiteral("12"), -6},
        {QStringLiteral("1"), -6},      {QStringLiteral("541"), 92},     {QStringLiteral("542"), -46},
        {QStringLiteral("54"), 46},     {QStringLiteral("5"), 46},
    };
    ASSERT_NO_FATAL_FAILURE(s.expectBalances(expected, 1e-9));
}
