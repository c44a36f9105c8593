// A purchase's header and its returns are worked out in one exact arithmetic: a tax
// landing on a half cent rounds the same way on both, a partial return gives back no
// more tax than is left, the stock after the return of everything is what it was, and
// a purchase or return that rounds to 0.00 is refused.
#include "purchases_fixture.h"

#include "l10n/language.h"
#include "models/buy_item_list.h"
#include "models/document_refusals.h"
#include "models/quantity.h"
#include "services/helpers/document_support.h"
#include "services/helpers/purchase_helper.h"
#include "services/helpers/purchase_remains.h"

namespace {

struct PurchaseLanguage
{
    QString saved = Language::current();
    explicit PurchaseLanguage(const char *code) { Language::setCurrent(QString::fromLatin1(code)); }
    ~PurchaseLanguage() { Language::setCurrent(saved); }
};

BuyItem waterAt(double qty, double price, double tax)
{
    return PurchaseStore::line(kWater, kBottle, QStringLiteral("Bottle"), qty, price, tax);
}

std::optional<Buy> returnOf(PurchaseStore &s, const Buy &purchase, const QList<std::pair<qsizetype, double>> &taken,
                            std::string *console = nullptr)
{
    QList<BuyItem> lines;
    for (const auto &[line, qty] : taken) {
        BuyItem back = purchase.items[line];
        back.qty = qty;
        lines.append(back);
    }
    std::optional<Buy> out;
    const std::string printed = consoleOf([&] {
        out = s.purchases().processReturn(lines.isEmpty(), *purchase.id, QStringLiteral("back"), lines,
                                          QStringLiteral("clerk"), QStringLiteral("Clerk"));
    });
    if (console)
        *console = printed;
    return out;
}

} // namespace

// Lines of 0.15 + 0.0225 and 3.55 + 0.5325 tax (the purchase screen makes them when those
// prices are typed over lines at 15 %), and untaxed lines: the tax is 0.555, stored as
// 0.56 (a binary sum gave 0.55499999999999994 and stored 0.55), and the return of the two
// taxed lines gives back 0.56, what the purchase carried.
TEST(ExactPurchaseFigures, AHalfCentOfTaxRoundsAlikeOnThePurchaseAndItsReturn)
{
    BuyItem cheap = waterAt(1, 1.00, 0.15), dear = waterAt(1, 1.00, 0.15);
    BuyItemList::reprice(cheap, 0.15, 0);
    BuyItemList::reprice(dear, 3.55, 0);
    EXPECT_EQ(cheap.tax, 0.0225);
    EXPECT_EQ(dear.tax, 0.5325);

    PurchaseStore s;
    const auto purchase = s.purchases().createPurchase(
        s.purchase(QStringLiteral("Cash"), {cheap, dear, waterAt(1, 20, 0), waterAt(0.001, 5, 0)}));
    ASSERT_TRUE(purchase);
    EXPECT_EQ(purchase->total, 24.26);
    EXPECT_EQ(purchase->tax, 0.56);

    const auto back = returnOf(s, *purchase, {{0, 1}, {1, 1}});
    ASSERT_TRUE(back);
    EXPECT_EQ(back->tax, -0.56);
    EXPECT_EQ(back->total, -4.26);
    EXPECT_TRUE(DocumentSupport::linesAddUp(*back));
}

// Lines of 0.03 + 0.005 tax (twice), 1.00 + 0.005 and 1.00 untaxed: the purchase carries
// 0.015 of tax, 0.02, and each return of one of the first three 0.01. After two, none is
// left: a third partial return gives back its line's 1.01 with no tax, its rounding line
// taking the cent of tax (it was refused); the return of the rest gives back what is left.
TEST(ExactPurchaseFigures, APartialReturnGivesBackNoMoreTaxThanIsLeft)
{
    PurchaseStore s;
    const auto purchase = s.purchases().createPurchase(s.purchase(
        QStringLiteral("Cash"), {waterAt(1, 0.03, 0.005), waterAt(1, 0.03, 0.005), waterAt(1, 1, 0.005), waterAt(1, 1, 0)}));
    ASSERT_TRUE(purchase);
    ASSERT_EQ(purchase->tax, 0.02);
    for (qsizetype i = 0; i < 2; ++i) {
        const auto back = returnOf(s, *purchase, {{i, 1}});
        ASSERT_TRUE(back);
        EXPECT_EQ(back->tax, -0.01);
    }
    const auto third = returnOf(s, *purchase, {{2, 1}});
    ASSERT_TRUE(third);
    EXPECT_EQ(third->total, -1.01);
    EXPECT_EQ(third->tax, 0);
    ASSERT_EQ(third->items.size(), 1);
    EXPECT_EQ(third->items[0].price, 1);
    EXPECT_TRUE(third->rounding);
    EXPECT_TRUE(DocumentSupport::linesAddUp(*third));
    const auto rest = returnOf(s, *purchase, {{3, 1}});
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest->tax, 0);
    EXPECT_TRUE(DocumentSupport::linesAddUp(*rest));
    const PurchaseRemains remains(*purchase, s.svc().rows().purchases().against(*purchase->id));
    EXPECT_FALSE(remains.anythingLeft());
    EXPECT_EQ(Money::cents(remains.refunded()), Money::cents(purchase->total));
}

// A purchase and returns of 1.385 and 0.554 of its 2.309, then the rest: the rest is 0.37
// (binary kept 0.37000000000000011) and the stock is back where it was.
TEST(ExactPurchaseFigures, TheStockAfterTheReturnOfEverythingIsWhatItWas)
{
    PurchaseStore s;
    const double before = s.stock(kWater);
    const auto purchase = s.purchases().createPurchase(s.purchase(QStringLiteral("Cash"), {waterAt(2.309, 4, 0.6)}));
    ASSERT_TRUE(purchase);
    ASSERT_TRUE(returnOf(s, *purchase, {{0, 1.385}}));
    ASSERT_TRUE(returnOf(s, *purchase, {{0, 0.554}}));
    const auto rest = returnOf(s, *purchase, {{0, 0.37}});
    ASSERT_TRUE(rest);
    ASSERT_GE(rest->items.size(), 1);
    EXPECT_EQ(rest->items[0].qty, 0.37);
    EXPECT_EQ(rest->items.size(), 1);
    EXPECT_EQ(s.stock(kWater), before);
    for (const StockMovement &m : s.movements())
        EXPECT_TRUE(Quantity::thousandths(m.quantity)) << QString::number(m.quantity, 'g', 17).toStdString();
}

// A purchase of 0.001 at 2.30 comes to 0.0023: refused as a quantity of 0 is, and so is a
// partial return of 0.001 of a purchase at 2.30; nothing is stored.
TEST(ExactPurchaseFigures, APurchaseOrReturnThatRoundsToNothingIsRefused)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        PurchaseLanguage spoken(language);
        PurchaseStore s;
        std::optional<Buy> refused;
        std::string console =
            consoleOf([&] { refused = s.purchases().createPurchase(s.purchase(QStringLiteral("Cash"), {waterAt(0.001, 2.30, 0)})); });
        EXPECT_FALSE(refused);
        EXPECT_NE(console.find(DocumentRefusals::comesToNothingText(DocumentRefusals::Document::Purchase).toStdString()),
                  std::string::npos)
            << console;
        EXPECT_EQ(s.count("purchases"), 0);

        const auto purchase = s.purchases().createPurchase(s.purchase(QStringLiteral("Cash"), {waterAt(2, 2.30, 0)}));
        ASSERT_TRUE(purchase);
        EXPECT_FALSE(returnOf(s, *purchase, {{0, 0.001}}, &console));
        EXPECT_NE(console.find(
                      DocumentRefusals::comesToNothingText(DocumentRefusals::Document::PurchaseReturn).toStdString()),
                  std::string::npos)
            << console;
        EXPECT_EQ(s.count("purchases"), 1);
        EXPECT_EQ(s.stock(kWater), 12);
    }
}
