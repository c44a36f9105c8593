#include "sales_fixture.h"

#include "models/account.h"
#include "models/buy.h"
#include "services/helpers/purchase_helper.h"
#include "services/helpers/sales_helper.h"

#include <map>

namespace {
const QString kWater = QStringLiteral("water");
const QString kJuice = QStringLiteral("juice");
const QString kBottle = QStringLiteral("u-bottle");
const QString kBox = QStringLiteral("u-box");
const QString kCan = QStringLiteral("u-can");
const QString kClerk = QStringLiteral("clerk");

BuyItem boxes(double qty)
{
    BuyItem l;
    l.item = kWater;
    l.name = QStringLiteral("مياه");
    l.nameEn = kWater;
    l.unit = kBox;
    l.unitName = QStringLiteral("Box");
    l.qty = qty;
    l.price = 40;
    l.tax = 6;
    return l;
}
} // namespace

// Every kind of document in one store, through the seeded chart: a cash purchase,
// cash, credit and split sales, a partial and a whole return, a credit and a debit
// note, and a purchase return. Stock, movements, vouchers and every balance up to
// the roots come out as the documents together give.
TEST(Books, SalesAndPurchasesTogether)
{
    SalesStore s;
    SalesHelper &sales = s.sales();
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
    const auto cash = sales.createSale(
        SalesStore::sale(QStringLiteral("Cash"), {SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), 5, 10, 1.5)}));
    const auto credit = sales.createSale(
        s.customerSale({SalesStore::line(kJuice, kCan, QStringLiteral("Can"), 2, 3)}, QStringLiteral("125001")));
    Sell dual = SalesStore::sale(QStringLiteral("Dual"), {SalesStore::line(kWater, kBox, QStringLiteral("Box"), 1, 30, 4.5)});
    dual.cash = 20;
    dual.ePayment = 14.5;
    const auto split = sales.createSale(dual);
    ASSERT_TRUE(cash && credit && split);

    // S4: 2 of the 5 bottles come back (23); S5: the whole split sale (34.5);
    // S6: 1 off each can of the credit sale (2); S7: 0.5 more on each bottle (2.5).
    const auto partial = sales.processReturn(false, *cash->id, QStringLiteral("broken"),
                                             {SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), 2, 10, 1.5)},
                                             kClerk, QStringLiteral("Clerk"));
    const auto whole = sales.processReturn(true, *split->id, QString(), {}, kClerk, QStringLiteral("Clerk"));
    const auto creditNote = sales.createCreditNote({SalesStore::line(kJuice, kCan, QStringLiteral("Can"), 2, 1)},
                                                   *credit->id, QString(), kClerk, QStringLiteral("Clerk"));
    const auto debitNote = sales.createDebitNote({SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), 5, 0.5)},
                                                 *cash->id, QString(), kClerk, QStringLiteral("Clerk"));
    // P2: one of the two boxes goes back to the supplier (46).
    const auto sentBack =
        purchases.processReturn(false, *bought->id, QStringLiteral("torn"), {boxes(1)}, kClerk, QStringLiteral("Clerk"));
    ASSERT_TRUE(partial && whole && creditNote && debitNote && sentBack);

    EXPECT_EQ(s.counter("currentSell"), QStringLiteral("000000007"));
    EXPECT_EQ(s.counter("currentBuy"), QStringLiteral("000000002"));
    EXPECT_EQ(s.counter("currentBond"), QStringLiteral("000000010"));

    // Water 100 + 24 - 5 - 12 + 2 + 12 - 12; juice 5 - 2. The notes move nothing.
    EXPECT_EQ(s.stock(kWater), 109);
    EXPECT_EQ(s.stock(kJuice), 3);
    struct Move
    {
        const char *type;
        double quantity;
        const char *reference;
    };
    const Move moves[] = {
        {"IN", 24, "Purchase 000000001"}, {"OUT", 5, "Sale 000000001"},   {"OUT", 2, "Sale 000000002"},
        {"OUT", 12, "Sale 000000003"},    {"IN", 2, "Return 000000004"},  {"IN", 12, "Return 000000005"},
        {"OUT", 12, "Purchase Return 000000002"},
    };
    const auto stored = s.movements();
    ASSERT_EQ(stored.size(), std::size(moves));
    for (size_t i = 0; i < stored.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(stored[i].type, QString::fromLatin1(moves[i].type));
        EXPECT_EQ(stored[i].quantity, moves[i].quantity);
        EXPECT_EQ(stored[i].reference, QString::fromLatin1(moves[i].reference));
    }

    struct Voucher
    {
        const char *type;
        const char *from;
        const char *to;
        double price;
    };
    const Voucher vouchers[] = {
        {"purchase_cash", "12101", "541", 92},   {"sale_cash", "421", "12101", 57.5},
        {"sale_delayed", "421", "125001", 6},    {"sale_dual_cash", "421", "12101", 20},
        {"sale_dual_epayment", "421", "12102", 14.5}, {"return", "12101", "422", 23},
        {"return", "12101", "422", 34.5},        {"credit_note", "125001", "422", 2},
        {"debit_note", "421", "125", 2.5},       {"purchase_return", "542", "12101", 46},
    };
    const auto bonds = s.bonds();
    ASSERT_EQ(bonds.size(), std::size(vouchers));
    for (size_t i = 0; i < bonds.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bonds[i].type, QString::fromLatin1(vouchers[i].type));
        EXPECT_EQ(bonds[i].fromAccount, s.accountId(QString::fromLatin1(vouchers[i].from)));
        EXPECT_EQ(bonds[i].toAccount, s.accountId(QString::fromLatin1(vouchers[i].to)));
        EXPECT_DOUBLE_EQ(bonds[i].price, vouchers[i].price);
    }

    // Every account of the chart, up to the roots; all others stay at 0.
    const std::map<QString, double> expected = {
        {QStringLiteral("421"), 100.5}, {QStringLiteral("422"), -59.5},  {QStringLiteral("42"), 41},
        {QStringLiteral("4"), 41},      {QStringLiteral("12101"), -26},  {QStringLiteral("12102"), 14.5},
        {QStringLiteral("121"), -11.5}, {QStringLiteral("125001"), 4},   {QStringLiteral("125"), 6.5},
        {QStringLiteral("12"), -5},     {QStringLiteral("1"), -5},       {QStringLiteral("541"), 92},
        {QStringLiteral("542"), -46},   {QStringLiteral("54"), 46},      {QStringLiteral("5"), 46},
    };
    for (const Account &a : s.svc().accounts()) {
        SCOPED_TRACE(a.accountNo.toStdString());
        const auto it = expected.find(a.accountNo);
        EXPECT_NEAR(a.balance, it == expected.end() ? 0.0 : it->second, 1e-9);
        EXPECT_DOUBLE_EQ(s.storedBalance(a.accountNo), a.balance);
    }
}
