#include "sales_fixture.h"

#include "models/buy.h"
#include "services/helpers/purchase_helper.h"
#include "services/helpers/sales_helper.h"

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

// Every document takes a quantity as the fields do, with at most three decimals: a
// fourth (0.0001 of a bottle, which sold for 0.00 and still moved stock) is refused with
// its reason and stores nothing, and so is a part of a thousandth however small (1e-12).
// A quantity that adding three-decimal ones in binary leaves a hair off
// (0.1 + 0.2 = 0.30000000000000004) is taken.
TEST(Books, QuantitiesHaveAtMostThreeDecimals)
{
    enum Kind { Sale, SaleReturn, CreditNote, DebitNote, Purchase, PurchaseReturn };
    struct Case
    {
        const char *name;
        Kind kind;
        double qty;
        bool stored;
        const char *shown = nullptr; // the quantity in the refusal, when not to four decimals
    };
    const double noisy = 0.1 + 0.2;
    ASSERT_NE(noisy, 0.3);
    const Case cases[] = {
        {"a sale of 0.0001", Sale, 0.0001, false},
        {"a sale of 1.2345", Sale, 1.2345, false},
        {"a sale of 0.1 + 0.2", Sale, noisy, true},
        {"a sale of 0.001", Sale, 0.001, true},
        {"a return of 0.0005", SaleReturn, 0.0005, false},
        {"a return of 0.1 + 0.2", SaleReturn, noisy, true},
        {"a credit note on 0.0001", CreditNote, 0.0001, false},
        {"a debit note on 0.0001", DebitNote, 0.0001, false},
        {"a debit note on 0.5", DebitNote, 0.5, true},
        {"a purchase of 0.0001", Purchase, 0.0001, false},
        {"a purchase of 0.1 + 0.2", Purchase, noisy, true},
        {"a purchase return of 0.0001", PurchaseReturn, 0.0001, false},
        {"a purchase return of 0.001", PurchaseReturn, 0.001, true},
        {"a sale of 1e-12", Sale, 1e-12, false, "0.000000000001"},
        {"a sale of 5e-13", Sale, 5e-13, false, "0.0000000000005"},
        {"a return of 1e-12", SaleReturn, 1e-12, false, "0.000000000001"},
        {"a credit note on 5e-13", CreditNote, 5e-13, false, "0.0000000000005"},
        {"a debit note on 1e-12", DebitNote, 1e-12, false, "0.000000000001"},
        {"a purchase of 1e-12", Purchase, 1e-12, false, "0.000000000001"},
        {"a purchase return of 5e-13", PurchaseReturn, 5e-13, false, "0.0000000000005"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SalesStore s;
        s.recordAlerts();
        SalesHelper &sales = s.sales();
        PurchaseHelper &purchases = s.svc().purchaseHelper();
        const SellItem sold = SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), c.qty, 10, 1.5);
        const BuyItem bought = seededLine<BuyItem>(kWater, kBottle, QStringLiteral("Bottle"), c.qty, 10, 1.5);
        // The documents the returns and notes are made on: 2 bottles sold, 2 bought.
        std::optional<Sell> sale;
        std::optional<Buy> purchase;
        if (c.kind == SaleReturn || c.kind == CreditNote || c.kind == DebitNote) {
            sale = sales.createSale(SalesStore::sale(
                QStringLiteral("Cash"), {SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), 2, 10, 1.5)}));
            ASSERT_TRUE(sale);
        }
        if (c.kind == PurchaseReturn) {
            purchase = purchases.createPurchase(paidPurchase(QStringLiteral("Cash"),
                                                             {seededLine<BuyItem>(kWater, kBottle, QStringLiteral("Bottle"), 2, 10, 1.5)},
                                                             s.accountId(QStringLiteral("211")), kClerk, QStringLiteral("Clerk")));
            ASSERT_TRUE(purchase);
        }
        const int sales_ = s.count("sales"), purchases_ = s.count("purchases");
        const double stock = s.stock(kWater);
        bool stored = false;
        const std::string printed = consoleOf([&] {
            switch (c.kind) {
            case Sale:
                stored = sales.createSale(SalesStore::sale(QStringLiteral("Cash"), {sold})).has_value();
                break;
            case SaleReturn:
                stored = sales.processReturn(false, *sale->id, QString(), {sold}, kClerk, QStringLiteral("Clerk")).has_value();
                break;
            case CreditNote:
            case DebitNote: {
                SellItem change = sold;
                change.price = 0.5;
                change.tax = 0.075;
                stored = (c.kind == CreditNote ? sales.createCreditNote({change}, *sale->id, QString(), kClerk,
                                                                        QStringLiteral("Clerk"))
                                               : sales.createDebitNote({change}, *sale->id, QString(), kClerk,
                                                                       QStringLiteral("Clerk")))
                             .has_value();
                break;
            }
            case Purchase:
                stored = purchases
                             .createPurchase(paidPurchase(QStringLiteral("Cash"), {bought}, s.accountId(QStringLiteral("211")),
                                                          kClerk, QStringLiteral("Clerk")))
                             .has_value();
                break;
            case PurchaseReturn:
                stored = purchases.processReturn(false, *purchase->id, QString(), {bought}, kClerk, QStringLiteral("Clerk"))
                             .has_value();
                break;
            }
        });
        EXPECT_EQ(stored, c.stored);
        if (c.stored)
            continue;
        const QString reason = QStringLiteral("(%1) can have at most 3 decimals")
                                   .arg(c.shown ? QString::fromLatin1(c.shown) : QString::number(c.qty, 'f', 4));
        EXPECT_TRUE(QString::fromStdString(printed).contains(reason) || s.alertTexts().join(QLatin1Char('\n')).contains(reason))
            << printed << s.alertTexts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(s.count("sales"), sales_);
        EXPECT_EQ(s.count("purchases"), purchases_);
        EXPECT_EQ(s.stock(kWater), stock);
    }
}
