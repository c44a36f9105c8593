// The purchase the purchase screen makes of 2 × 8.00 at 15 % (prices typed with tax) and
// 3 × 4.00 untaxed with a discount of 1.00 (26.92, tax 2.01), a return of one of each, then
// the rest: the taxed line was once stored as 6.956521739 + 1.045545297 (15.03 %) and
// printed at 8.0021 where the purchase printed 8.00, while the untaxed line's two units
// could carry the cent within their rounding. The rest now moves the lines by the least
// change they print, within the rule, and lands on what is left.
#include "purchases_fixture.h"

#include "models/buy_item_list.h"
#include "services/helpers/document_support.h"
#include "services/helpers/leftover_cents.h"
#include "services/helpers/purchase_helper.h"
#include "utils/fine_amount.h"
#include "utils/money.h"

namespace {

LeftoverCents::Line figuresOf(const BuyItem &line)
{
    LeftoverCents::Line l;
    l.thousandths = qAbs(FineAmount::thousandths(line.qty));
    l.price = FineAmount::of(line.price);
    l.tax = FineAmount::of(line.tax);
    return l;
}

} // namespace

TEST(PurchaseLeftoverRule, TheRestOfADiscountedPurchaseMovesItsLinesByTheLeastChange)
{
    PurchaseStore s;
    BuyItem taxed = PurchaseStore::line(kWater, kBottle, QStringLiteral("Bottle"), 2, 0, 0);
    BuyItemList::reprice(taxed, 8.00 / 1.15, 15);
    taxed.name = taxed.nameEn.emplace(QStringLiteral("taxed"));
    BuyItem untaxed = PurchaseStore::line(kJuice, kCan, QStringLiteral("Can"), 3, 4.00, 0);
    untaxed.name = untaxed.nameEn.emplace(QStringLiteral("untaxed"));
    Buy purchase = s.purchase(QStringLiteral("Cash"), {taxed, untaxed});
    purchase.discount = 1.00;
    const BuyItemList::Header header = BuyItemList::header(purchase.items, purchase.discount, purchase.type);
    purchase.tax = Money::rounded(header.tax);
    purchase.total = Money::rounded(header.total);
    purchase.cash = purchase.total;
    ASSERT_DOUBLE_EQ(purchase.total, 26.92);
    ASSERT_DOUBLE_EQ(purchase.tax, 2.01);
    std::optional<Buy> bought;
    std::string printed = consoleOf([&] { bought = s.purchases().createPurchase(purchase); });
    ASSERT_TRUE(bought) << printed;

    QList<BuyItem> one;
    for (BuyItem line : bought->items) {
        line.id.reset();
        line.qty = 1;
        one.append(line);
    }
    std::optional<Buy> first;
    printed = consoleOf([&] {
        first = s.purchases().processReturn(false, *bought->id, QStringLiteral("part"), one, QStringLiteral("clerk"),
                                            QStringLiteral("Clerk"));
    });
    ASSERT_TRUE(first) << printed;
    QList<BuyItem> left;
    for (BuyItem line : bought->items) {
        line.id.reset();
        line.qty -= 1;
        left.append(line);
    }
    std::optional<Buy> rest;
    printed = consoleOf([&] {
        rest = s.purchases().processReturn(false, *bought->id, QStringLiteral("rest"), left, QStringLiteral("clerk"),
                                           QStringLiteral("Clerk"));
    });
    ASSERT_TRUE(rest) << printed;
    // Together the returns give back the purchase to the cent.
    EXPECT_EQ(Money::cents(first->total) + Money::cents(rest->total), -Money::cents(bought->total));
    EXPECT_EQ(Money::cents(first->tax) + Money::cents(rest->tax), -Money::cents(bought->tax));
    EXPECT_TRUE(DocumentSupport::linesAddUp(*rest));
    ASSERT_EQ(rest->items.size(), 2);
    for (qsizetype i = 0; i < 2; ++i) {
        const LeftoverCents::Change change = LeftoverCents::changeOf(figuresOf(bought->items[i]), figuresOf(rest->items[i]));
        EXPECT_TRUE(change.withinRule) << i;
        // Less than the 0.03 of a point the taxed line's rate once moved alone.
        EXPECT_LT(change.size, 0.0003L) << i << ": " << rest->items[i].price << " + " << rest->items[i].tax;
    }
}
