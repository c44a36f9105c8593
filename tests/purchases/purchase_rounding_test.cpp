// A purchase's returns keep the prices the purchase bought at; what their lines do not
// come to (the purchase's discount shared out, the tax left) goes on the return's
// rounding line.
#include "purchases_fixture.h"

#include "models/buy_item_list.h"
#include "services/helpers/document_support.h"
#include "services/helpers/purchase_helper.h"
#include "services/helpers/purchase_remains.h"
#include "utils/money.h"

// A namespace of its own: the test files of a folder are compiled together.
namespace purchase_rounding_test {
namespace {

BuyItem bought(const QString &item, const QString &unit, double qty, double price, double tax)
{
    return PurchaseStore::line(item, unit, QStringLiteral("Unit"), qty, price, tax);
}

std::optional<Buy> store(PurchaseStore &s, const QString &type, const QList<BuyItem> &lines, double discount)
{
    Buy purchase = s.purchase(type, lines);
    const BuyItemList::Header h = BuyItemList::header(lines, discount, type);
    purchase.discount = h.discount;
    purchase.tax = h.tax;
    purchase.total = h.total;
    purchase.cash = h.cash;
    purchase.ePayment = h.ePayment;
    std::optional<Buy> out;
    const std::string console = consoleOf([&] { out = s.purchases().createPurchase(purchase); });
    EXPECT_TRUE(out) << console;
    return out;
}

std::optional<Buy> giveBack(PurchaseStore &s, const Buy &purchase, const QList<std::pair<qsizetype, double>> &taken,
                            std::string &console)
{
    QList<BuyItem> lines;
    for (const auto &[line, qty] : taken) {
        BuyItem back = purchase.items[line];
        back.qty = qty;
        lines.append(back);
    }
    std::optional<Buy> out;
    console = consoleOf([&] {
        out = s.purchases().processReturn(false, *purchase.id, QStringLiteral("back"), lines, QStringLiteral("clerk"),
                                          QStringLiteral("Clerk"));
    });
    return out;
}

// Every return adds up to its header and gives back no more than is left.
void expectSound(PurchaseStore &s, const Buy &purchase)
{
    Money::Cents given = 0, givenTax = 0;
    for (const Buy &d : s.svc().rows().purchases().against(*purchase.id)) {
        SCOPED_TRACE(d.invoiceNo.toStdString());
        EXPECT_TRUE(DocumentSupport::linesAddUp(d));
        given += std::llabs(Money::cents(d.total));
        givenTax += std::llabs(Money::cents(d.tax));
    }
    EXPECT_LE(given, Money::cents(purchase.total));
    EXPECT_LE(givenTax, Money::cents(purchase.tax));
}

} // namespace

// The rest printed -4.0012 and -8.0023 where the purchase printed 4.00 and 8.00 (its
// untaxed line moved too; over random purchases, untaxed prices 27.91 as 23.85): every
// line of the rest is the line as bought, the discount and the cents on its rounding line.
TEST(PurchaseRounding, TheRestKeepsThePricesItWasBoughtAt)
{
    PurchaseStore s;
    const QList<BuyItem> lines = {bought(kWater, kBottle, 2.5, 4, 0.6), bought(kJuice, kCan, 1.25, 8, 0),
                                  bought(kWater, kBox, 0.333, 27.91, 0)};
    const auto purchase = store(s, QStringLiteral("Cash"), lines, 1.37);
    ASSERT_TRUE(purchase);
    std::string console;
    ASSERT_TRUE(giveBack(s, *purchase, {{0, 1.3}, {1, 0.25}, {2, 0.111}}, console)) << console;
    const auto rest = giveBack(s, *purchase, {{0, 1.2}, {1, 1}, {2, 0.222}}, console);
    ASSERT_TRUE(rest) << console;
    ASSERT_GE(rest->items.size(), lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(rest->items[i].price, lines[i].price);
        EXPECT_EQ(rest->items[i].tax, lines[i].tax);
    }
    const PurchaseRemains after(*purchase, s.svc().rows().purchases().against(*purchase->id));
    EXPECT_FALSE(after.anythingLeft());
    EXPECT_EQ(Money::cents(after.refunded()), Money::cents(purchase->total));
    EXPECT_EQ(Money::cents(after.taxLeft()), 0);
    EXPECT_EQ(Money::cents(after.discountLeft()), 0);
    expectSound(s, *purchase);
}

// A partial return of a discounted purchase whose share of the tax rounds a cent above
// the tax left was refused: the clerk could return those lines only with everything else.
// It gives back the tax left, its rounding line the rest of the cent.
TEST(PurchaseRounding, APartialReturnPastTheTaxLeftIsSettledToIt)
{
    PurchaseStore s;
    const auto purchase = store(s, QStringLiteral("Cash"),
                                {bought(kWater, kBottle, 1, 1, 0.006), bought(kWater, kBottle, 1, 1, 0.006),
                                 bought(kJuice, kCan, 1, 1, 0)},
                                0.03);
    ASSERT_TRUE(purchase);
    ASSERT_EQ(purchase->tax, 0.01);
    std::string console;
    const auto first = giveBack(s, *purchase, {{0, 1}}, console);
    ASSERT_TRUE(first) << console;
    EXPECT_EQ(first->tax, -0.01);
    const auto second = giveBack(s, *purchase, {{1, 1}}, console);
    ASSERT_TRUE(second) << console;
    EXPECT_EQ(second->tax, 0);
    ASSERT_EQ(second->items.size(), 1);
    EXPECT_EQ(second->items[0].tax, 0.006);
    EXPECT_TRUE(second->rounding);
    expectSound(s, *purchase);
}

} // namespace purchase_rounding_test
