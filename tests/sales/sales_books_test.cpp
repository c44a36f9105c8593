#include "sales_fixture.h"

#include "models/account.h"
#include "services/helpers/sales_helper.h"

#include <map>

namespace {
const QString kWater = QStringLiteral("water");
const QString kJuice = QStringLiteral("juice");
const QString kBottle = QStringLiteral("u-bottle");
const QString kBox = QStringLiteral("u-box");
const QString kCan = QStringLiteral("u-can");
} // namespace

// Cash, credit and split sales, a partial and a whole return, a credit and a debit
// note through the seeded chart: stock, movements, vouchers and every balance.
TEST(SalesBooks, EveryDocumentKindThroughTheSeededChart)
{
    SalesStore s;
    SalesHelper &sales = s.sales();
    const QString clerk = QStringLiteral("clerk");

    // 1: 5 bottles at 10 + 15 %: 57.5 in cash.
    const auto cash = sales.createSale(
        SalesStore::sale(QStringLiteral("Cash"), {SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), 5, 10, 1.5)}));
    // 2: 2 cans at 3 on credit for customer 125001.
    const auto credit = sales.createSale(
        s.customerSale({SalesStore::line(kJuice, kCan, QStringLiteral("Can"), 2, 3)}, QStringLiteral("125001")));
    // 3: a box of 12 at 30 + 15 %: 34.5, 20 in cash and 14.5 paid electronically.
    Sell dual = SalesStore::sale(QStringLiteral("Dual"), {SalesStore::line(kWater, kBox, QStringLiteral("Box"), 1, 30, 4.5)});
    dual.cash = 20;
    dual.ePayment = 14.5;
    const auto split = sales.createSale(dual);
    ASSERT_TRUE(cash && credit && split);

    // 4: 2 of the 5 bottles come back; 5: the whole split sale comes back.
    const auto partial = sales.processReturn(false, *cash->id, QStringLiteral("broken"),
                                             {SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), 2, 10, 1.5)},
                                             clerk, QStringLiteral("Clerk"));
    const auto whole = sales.processReturn(true, *split->id, QStringLiteral("wrong order"), {}, clerk,
                                           QStringLiteral("Clerk"));
    // 6: 1 off each can of the credit sale; 7: 0.5 more on each bottle of the cash sale.
    const auto creditNote = sales.createCreditNote({SalesStore::line(kJuice, kCan, QStringLiteral("Can"), 2, 1)},
                                                   *credit->id, QString(), clerk, QStringLiteral("Clerk"));
    const auto debitNote = sales.createDebitNote({SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), 5, 0.5)},
                                                 *cash->id, QString(), clerk, QStringLiteral("Clerk"));
    ASSERT_TRUE(partial && whole && creditNote && debitNote);
    EXPECT_EQ(debitNote->invoiceNo, QStringLiteral("000000007"));
    EXPECT_EQ(s.counter("currentSell"), QStringLiteral("000000007"));
    EXPECT_EQ(s.counter("currentBond"), QStringLiteral("000000008"));

    // Stock: water 100 - 5 - 12 + 2 + 12, juice 5 - 2; the notes move none.
    EXPECT_EQ(s.stock(kWater), 97);
    EXPECT_EQ(s.stock(kJuice), 3);
    struct Move
    {
        const char *type;
        double quantity;
        double price;
        const char *reference;
        const char *notes;
    };
    const Move moves[] = {
        {"OUT", 5, 10, "Sale 000000001", "Sale to Walk-in customer (Bottle)"},
        {"OUT", 2, 3, "Sale 000000002", "Sale to Sami (Can)"},
        {"OUT", 12, 2.5, "Sale 000000003", "Sale to Walk-in customer (Box)"},
        {"IN", 2, 10, "Return 000000004", "Items returned by customer"},
        {"IN", 12, 2.5, "Return 000000005", "Items returned by customer"},
    };
    const auto stored = s.movements();
    ASSERT_EQ(stored.size(), std::size(moves));
    for (size_t i = 0; i < stored.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(stored[i].type, QString::fromLatin1(moves[i].type));
        EXPECT_EQ(stored[i].quantity, moves[i].quantity);
        EXPECT_EQ(stored[i].priceAtTransaction, moves[i].price);
        EXPECT_EQ(stored[i].reference, QString::fromLatin1(moves[i].reference));
        EXPECT_EQ(stored[i].notes, QString::fromLatin1(moves[i].notes));
        EXPECT_EQ(stored[i].user, i < 3 ? QStringLiteral("cashier") : clerk);
    }

    struct Voucher
    {
        const char *type;
        const char *from;
        const char *to;
        double price;
        const char *note;
    };
    const Voucher vouchers[] = {
        {"sale_cash", "421", "12101", 57.5, "Sale 000000001 - Cash"},
        {"sale_delayed", "421", "125001", 6, "Sale 000000002 - Delayed Payment"},
        {"sale_dual_cash", "421", "12101", 20, "Sale 000000003 - Cash Portion"},
        {"sale_dual_epayment", "421", "12102", 14.5, "Sale 000000003 - E-Payment Portion"},
        {"return", "12101", "422", 23, "Return 000000004"},
        {"return", "12101", "422", 34.5, "Return 000000005"},
        {"credit_note", "125001", "422", 2, "Credit Note 000000006"},
        {"debit_note", "421", "125", 2.5, "Debit Note 000000007"},
    };
    const auto bonds = s.bonds();
    ASSERT_EQ(bonds.size(), std::size(vouchers));
    for (size_t i = 0; i < bonds.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bonds[i].serialNo, QStringLiteral("%1").arg(i + 1, 9, 10, QLatin1Char('0')));
        EXPECT_EQ(bonds[i].type, QString::fromLatin1(vouchers[i].type));
        EXPECT_EQ(bonds[i].fromAccount, s.accountId(QString::fromLatin1(vouchers[i].from)));
        EXPECT_EQ(bonds[i].toAccount, s.accountId(QString::fromLatin1(vouchers[i].to)));
        EXPECT_DOUBLE_EQ(bonds[i].price, vouchers[i].price);
        EXPECT_EQ(bonds[i].note, QString::fromLatin1(vouchers[i].note));
    }

    // Every account of the chart, up to the roots; all others stay at 0.
    const std::map<QString, double> expected = {
        {QStringLiteral("421"), 100.5},  {QStringLiteral("422"), -59.5}, {QStringLiteral("42"), 41},
        {QStringLiteral("4"), 41},       {QStringLiteral("12101"), 20},  {QStringLiteral("12102"), 14.5},
        {QStringLiteral("121"), 34.5},   {QStringLiteral("125001"), 4},  {QStringLiteral("125"), 6.5},
        {QStringLiteral("12"), 41},      {QStringLiteral("1"), 41},
    };
    ASSERT_EQ(s.svc().accounts().size(), 61u);
    for (const Account &a : s.svc().accounts()) {
        SCOPED_TRACE(a.accountNo.toStdString());
        const auto it = expected.find(a.accountNo);
        EXPECT_DOUBLE_EQ(a.balance, it == expected.end() ? 0.0 : it->second);
        EXPECT_DOUBLE_EQ(s.storedBalance(a.accountNo), a.balance);
    }

    int salesQueued = 0, bondsQueued = 0, movesQueued = 0;
    for (const std::string &row : s.queue()) {
        salesQueued += row == "sales CREATE";
        bondsQueued += row == "bonds CREATE";
        movesQueued += row == "stock_movements CREATE";
    }
    EXPECT_EQ(salesQueued, 7);
    EXPECT_EQ(bondsQueued, 8);
    EXPECT_EQ(movesQueued, 5);
}
