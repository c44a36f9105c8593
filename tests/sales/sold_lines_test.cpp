// A returned line is the sold line it comes from: its name, item, unit, price (as the
// notes left it) and discount, never the first line of the same item or unit; a note
// adjusts the product it names and no other sharing its item; every document adds up
// to its header; and a sale brought back in parts leaves no cent behind.
#include "sales_fixture.h"

#include "models/account.h"
#include "services/balance_engine.h"
#include "services/helpers/document_support.h"
#include "services/helpers/sales_helper.h"
#include "utils/date_time.h"
#include "utils/money.h"

namespace {

const QString kLinesClerk = QStringLiteral("clerk");
const QString kLinesClerkName = QStringLiteral("Clerk");

SellItem bottle(double qty, double price, double discount = 0, const QString &name = QString())
{
    SellItem line = SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), qty, price, 0, discount);
    if (!name.isEmpty()) {
        line.name = name;
        line.nameEn = name;
    }
    return line;
}

// The sold line itself with the quantity to return, named by its id as the return
// dialog names it; without the id it is named by its content.
SellItem returnOf(const SellItem &sold, double qty, bool byId = true)
{
    SellItem line = sold;
    line.qty = qty;
    if (!byId)
        line.id.reset();
    return line;
}

std::optional<Sell> giveBack(SalesStore &s, const Sell &sale, const QList<SellItem> &lines)
{
    std::optional<Sell> stored;
    const std::string printed =
        consoleOf([&] { stored = s.sales().processReturn(false, *sale.id, QString(), lines, kLinesClerk, kLinesClerkName); });
    EXPECT_TRUE(stored) << printed;
    return stored;
}

// The account's figure as the statements read it, in cents on its normal side.
qint64 statementCents(SalesStore &s, const QString &accountNo)
{
    const BalanceEngine engine(s.db(), s.svc().accounts());
    const int index = *engine.indexOfNo(accountNo);
    return engine.normal(index, engine.asAt(DateTimes::now().addDays(1)).rolled[size_t(index)]);
}

} // namespace

// One item sold at 100 and at 10: a unit of the 10 line comes back at 10, named by the
// dialog's id or by its content, and the drawer keeps the 100.
TEST(SoldLines, TheSameItemAtTwoPricesComesBackAtTheLinesPrice)
{
    for (const bool byId : {true, false}) {
        SCOPED_TRACE(byId ? "by id" : "by content");
        SalesStore s;
        const auto sale = s.sales().createSale(SalesStore::sale(QStringLiteral("Cash"), {bottle(1, 100), bottle(1, 10)}));
        ASSERT_TRUE(sale);
        const auto back = giveBack(s, *sale, {returnOf(sale->items[1], 1, byId)});
        ASSERT_TRUE(back);
        EXPECT_DOUBLE_EQ(back->total, -10);
        ASSERT_EQ(back->items.size(), 1);
        EXPECT_DOUBLE_EQ(back->items[0].price, 10);
        EXPECT_DOUBLE_EQ(s.balance(QStringLiteral("12101")), 100);
        // The 100 line is still there to come back, the 10 line no more.
        std::optional<Sell> again;
        consoleOf([&] { again = s.sales().processReturn(false, *sale->id, QString(), {returnOf(sale->items[1], 1)},
                                                        kLinesClerk, kLinesClerkName); });
        EXPECT_FALSE(again);
        const auto rest = giveBack(s, *sale, {returnOf(sale->items[0], 1, byId)});
        ASSERT_TRUE(rest);
        EXPECT_DOUBLE_EQ(rest->total, -100);
        EXPECT_DOUBLE_EQ(s.balance(QStringLiteral("12101")), 0);
    }
}

// Two services chosen under one item ("Cable" 10, "Repair" 200): each comes back under
// its own name and price, and a note on one never moves the other's price.
TEST(SoldLines, ServicesUnderOneItemStayApart)
{
    SalesStore s;
    const auto sale = s.sales().createSale(SalesStore::sale(
        QStringLiteral("Cash"), {bottle(1, 10, 0, QStringLiteral("Cable")), bottle(1, 200, 0, QStringLiteral("Repair"))}));
    ASSERT_TRUE(sale);
    // 50 off the repair, as the note dialog makes it: the sold line's own names.
    ASSERT_TRUE(s.sales().createCreditNote({bottle(1, 50, 0, QStringLiteral("Repair"))}, *sale->id, QString(),
                                           kLinesClerk, kLinesClerkName));
    const auto cable = giveBack(s, *sale, {returnOf(sale->items[0], 1)});
    ASSERT_TRUE(cable);
    ASSERT_EQ(cable->items.size(), 1);
    EXPECT_EQ(cable->items[0].name, QStringLiteral("Cable"));
    EXPECT_DOUBLE_EQ(cable->items[0].price, 10);
    EXPECT_DOUBLE_EQ(cable->total, -10);
    const auto repair = giveBack(s, *sale, {returnOf(sale->items[1], 1, false)});
    ASSERT_TRUE(repair);
    ASSERT_EQ(repair->items.size(), 1);
    EXPECT_EQ(repair->items[0].name, QStringLiteral("Repair"));
    EXPECT_DOUBLE_EQ(repair->items[0].price, 150);
    EXPECT_DOUBLE_EQ(repair->total, -150);
    EXPECT_DOUBLE_EQ(s.balance(QStringLiteral("12101")), 0);

    // A note may not pass the price of the product it names, whatever the other's.
    const auto other = s.sales().createSale(SalesStore::sale(
        QStringLiteral("Cash"), {bottle(1, 10, 0, QStringLiteral("Cable")), bottle(1, 200, 0, QStringLiteral("Repair"))}));
    ASSERT_TRUE(other);
    EXPECT_EQ(consoleOf([&] {
                  EXPECT_FALSE(s.sales().createCreditNote({bottle(1, 11, 0, QStringLiteral("Cable"))}, *other->id,
                                                          QString(), kLinesClerk, kLinesClerkName));
              }),
              "Validation Error - sales[new]: The credit note lowers the price of Cable by 11.00 a unit, more than its "
              "price after its discount (10.00)\n");
    // Nor take in the other's units.
    EXPECT_EQ(consoleOf([&] {
                  EXPECT_FALSE(s.sales().createCreditNote({bottle(2, 1, 0, QStringLiteral("Cable"))}, *other->id,
                                                          QString(), kLinesClerk, kLinesClerkName));
              }),
              "Validation Error - sales[new]: Adjusted quantity for Cable exceeds the quantity the customer kept\n");
}

// One unit variation on two lines at different discounts: each return stores the lines
// it takes with their own discounts, its total adds up to them, and the returns add up
// to the sale.
TEST(SoldLines, LinesAtTwoDiscountsAddUpToTheirReturns)
{
    SalesStore s;
    const auto sale = s.sales().createSale(SalesStore::sale(QStringLiteral("Cash"), {bottle(2, 10, 1), bottle(3, 10, 3.35)}));
    ASSERT_TRUE(sale);
    ASSERT_DOUBLE_EQ(sale->total, 2 * 9 + 3 * 6.65);
    const auto first = giveBack(s, *sale, {returnOf(sale->items[1], 1)});
    const auto second = giveBack(s, *sale, {returnOf(sale->items[1], 2, false), returnOf(sale->items[0], 2)});
    ASSERT_TRUE(first && second);
    ASSERT_EQ(first->items.size(), 1);
    EXPECT_DOUBLE_EQ(first->items[0].discount, 3.35);
    EXPECT_DOUBLE_EQ(first->total, -6.65);
    ASSERT_EQ(second->items.size(), 2);
    EXPECT_DOUBLE_EQ(second->items[0].discount, 3.35);
    EXPECT_DOUBLE_EQ(second->items[1].discount, 1);
    for (const Sell &d : {*sale, *first, *second})
        EXPECT_TRUE(DocumentSupport::linesAddUp(d)) << d.invoiceNo.toStdString() << " " << FineAmount::text(DocumentSupport::linesTotal(d))
                                                    << " " << d.total;
    EXPECT_EQ(Money::cents(first->total) + Money::cents(second->total), -Money::cents(sale->total));
    EXPECT_EQ(statementCents(s, QStringLiteral("12101")), 0);
}

// A cash sale of 48.07 (two units of 24.035 with their tax) brought back one unit at a
// time: the two returns refund 48.07 between them and the drawer reads 0.00.
TEST(SoldLines, ASaleBroughtBackInPartsLeavesNoCent)
{
    struct Case
    {
        const char *type;
        const char *account;
    };
    for (const Case &c : {Case{"Cash", "12101"}, Case{"E-Payment", "12102"}, Case{"Delayed", "125"}}) {
        SCOPED_TRACE(c.type);
        SalesStore s;
        const auto sale = s.sales().createSale(SalesStore::sale(
            QString::fromLatin1(c.type), {SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), 2, 20.9, 3.135)}));
        ASSERT_TRUE(sale);
        EXPECT_EQ(sale->total, 48.07); // stored to the cent
        EXPECT_EQ(statementCents(s, QString::fromLatin1(c.account)), 4807);
        const auto first = giveBack(s, *sale, {returnOf(sale->items[0], 1)});
        const auto second = giveBack(s, *sale, {returnOf(sale->items[0], 1)});
        ASSERT_TRUE(first && second);
        EXPECT_EQ(Money::cents(first->total) + Money::cents(second->total), -4807);
        for (const Sell &d : {*first, *second}) {
            EXPECT_EQ(d.total, Money::rounded(d.total));
            EXPECT_TRUE(DocumentSupport::linesAddUp(d));
        }
        EXPECT_EQ(statementCents(s, QString::fromLatin1(c.account)), 0);
        EXPECT_EQ(statementCents(s, QStringLiteral("42")), 0);
        for (const Bond &b : s.bonds())
            EXPECT_EQ(b.price, Money::rounded(b.price)) << b.note.value_or(QString()).toStdString();
    }
}
