#include "screens/purchases/buy_entry.h"

#include "models/document_refusals.h"
#include "models/user.h"
#include "services/helpers/document_support.h"
#include "utils/money.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

Item buyEntryItem(const QString &id, double taxPerc)
{
    Item item;
    item.id = id;
    item.name = id;
    item.nameEn = id;
    item.type = QStringLiteral("item");
    item.taxPerc = taxPerc;
    return item;
}

ItemUnit buyEntryUnit(const QString &id, const QString &item, double purchasePrice)
{
    ItemUnit unit;
    unit.id = id;
    unit.item = item;
    unit.name = id;
    unit.qty = 1;
    unit.purchasePrice = purchasePrice;
    return unit;
}

BuyItem buyEntryLine(double price, double tax, double qty)
{
    BuyItem line;
    line.price = price;
    line.tax = tax;
    line.qty = qty;
    return line;
}

Account buyEntrySupplier()
{
    Account supplier;
    supplier.id = QStringLiteral("acc-211001");
    supplier.name = QStringLiteral("Nour Trading");
    supplier.taxNo = QStringLiteral("300000000000003");
    return supplier;
}

} // namespace

// Line A (100 + 15 tax, 2 of them) and line B (50 untaxed): a discount lowers the tax by
// the effective rate.
TEST(BuyEntry, Totals)
{
    struct Case
    {
        const char *discount;
        double net, tax, discountAmount, total;
    };
    const std::vector<Case> cases = {
        {"50.00", 250, 24, 50, 224},
        {"0.00", 250, 30, 0, 280},
        {"", 250, 30, 0, 280},
        // Above the net amount (saving refuses it): the whole net is taken off, and the tax
        // and the total stop at 0 instead of turning negative.
        {"1,000.00", 250, 0, 1000, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.discount);
        BuyEntry entry;
        const Item a = buyEntryItem(QStringLiteral("a"), 15);
        const Item b = buyEntryItem(QStringLiteral("b"), 0);
        entry.addItem(a, buyEntryUnit(QStringLiteral("ua"), QStringLiteral("a"), 115));
        entry.addItem(a, buyEntryUnit(QStringLiteral("ua"), QStringLiteral("a"), 115));
        entry.addItem(b, buyEntryUnit(QStringLiteral("ub"), QStringLiteral("b"), 50));
        entry.setDiscountText(QString::fromLatin1(c.discount));
        EXPECT_NEAR(entry.netPrice(), c.net, 1e-9);
        EXPECT_NEAR(entry.taxAmount(), c.tax, 1e-9);
        EXPECT_NEAR(entry.discountAmount(), c.discountAmount, 1e-9);
        EXPECT_NEAR(entry.totalPrice(), c.total, 1e-9);
    }
}

// A discount with tax leaves totals with a half cent (6 bottles at 5.15 with 15 % tax
// in it, less 2.50: 28.025): the parts of a "Dual" purchase still make its total to the
// cent as the purchase helper counts them (14.01 in cash, 14.02 electronically), or the
// purchase would be refused and the screen would save nothing.
TEST(BuyEntry, DualPartsMakeATotalWithAHalfCent)
{
    struct Case
    {
        double purchasePrice, taxPerc, qty;
        const char *discount;
        double cash, ePayment;
    };
    const Case cases[] = {
        {5.15, 15, 6, "2.50", 14.01, 14.02},
        {180.81, 5, 2, "1.10", 180.23, 180.24},
        {105.28, 5, 15, "1.70", 788.71, 788.71},
        {291.38, 15, 4, "0.90", 582.24, 582.25},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.purchasePrice);
        BuyEntry entry;
        entry.setSupplier(buyEntrySupplier());
        entry.addItem(buyEntryItem(QStringLiteral("water"), c.taxPerc),
                      buyEntryUnit(QStringLiteral("u-bottle"), QStringLiteral("water"), c.purchasePrice));
        entry.changeQuantity(0, c.qty);
        entry.setDiscountText(QString::fromLatin1(c.discount));
        const Buy purchase = entry.buildPurchase(QStringLiteral("Dual"), User(), QDateTime(QDate(2026, 3, 15), QTime(9, 0)));
        EXPECT_EQ(DocumentSupport::paymentFit(purchase.type, purchase.cash, purchase.ePayment, purchase.total),
                  DocumentSupport::PaymentFit::Fits);
        EXPECT_EQ(Money::cents(purchase.cash), Money::cents(c.cash));
        EXPECT_EQ(Money::cents(purchase.ePayment), Money::cents(c.ePayment));
    }
}

TEST(BuyEntry, AddingItemsSplitsTheTaxAndMergesTheirUnit)
{
    BuyEntry entry;
    const Item water = buyEntryItem(QStringLiteral("water"), 15);
    const ItemUnit bottle = buyEntryUnit(QStringLiteral("u-bottle"), QStringLiteral("water"), 115);
    const ItemUnit box = buyEntryUnit(QStringLiteral("u-box"), QStringLiteral("water"), 1150);
    entry.addItem(water, bottle);
    EXPECT_NEAR(entry.lines()[0].price, 100, 1e-9);
    EXPECT_NEAR(entry.lines()[0].tax, 15, 1e-9);

    // The same unit again raises the line and keeps a changed price; another unit is a
    // new line on top.
    entry.changePrice(0, 90);
    EXPECT_EQ(entry.addItem(water, bottle), 0);
    EXPECT_DOUBLE_EQ(entry.lines()[0].qty, 2.0);
    EXPECT_DOUBLE_EQ(entry.lines()[0].price, 90);
    entry.addItem(water, box);
    ASSERT_EQ(entry.lineCount(), 2);
    EXPECT_EQ(entry.lines()[0].unit, QStringLiteral("u-box"));

    // Untaxed items keep the whole price.
    entry.addItem(buyEntryItem(QStringLiteral("juice"), 0), buyEntryUnit(QStringLiteral("u-can"), QStringLiteral("juice"), 115));
    EXPECT_DOUBLE_EQ(entry.lines()[0].price, 115);
    EXPECT_DOUBLE_EQ(entry.lines()[0].tax, 0);
}

// A price of 0 loses the line's rate; the next price takes the item's rate again.
TEST(BuyEntry, PriceAndQuantityEdits)
{
    BuyEntry entry;
    entry.addItem(buyEntryItem(QStringLiteral("water"), 15),
                  buyEntryUnit(QStringLiteral("u-bottle"), QStringLiteral("water"), 115));
    EXPECT_TRUE(entry.changePrice(0, 200));
    EXPECT_NEAR(entry.lines()[0].tax, 30, 1e-9);
    EXPECT_TRUE(entry.changePrice(0, 0));
    EXPECT_DOUBLE_EQ(entry.lines()[0].tax, 0);
    EXPECT_TRUE(entry.changePrice(0, 115));
    EXPECT_NEAR(entry.lines()[0].tax, 17.25, 1e-9);
    EXPECT_FALSE(entry.changePrice(0, -1));
    EXPECT_DOUBLE_EQ(entry.lines()[0].price, 115);

    EXPECT_FALSE(entry.changeQuantity(0, 0));
    EXPECT_TRUE(entry.changeQuantity(0, 2.5));
    EXPECT_DOUBLE_EQ(entry.lines()[0].qty, 2.5);
    EXPECT_FALSE(entry.removeLine(1));
    EXPECT_TRUE(entry.removeLine(0));
    EXPECT_TRUE(entry.isEmpty());
}

// A discount may take off the whole net amount, not a cent more: beyond it the tax and
// the total would turn negative. Saving then names the discount first.
TEST(BuyEntry, ADiscountAboveTheNetBlocksSavingWithItsReason)
{
    struct Case
    {
        const char *discount;
        QStringList errors;
    };
    const QString above = QStringLiteral("The discount cannot be more than the total net (250.00)");
    const Case cases[] = {
        {"250.00", {"Total price must be greater than zero"}},
        {"249.99", {}},
        {"250.01", {above, "Total price must be greater than zero"}},
        {"99,999,999,999,999.00", {above, "Total price must be greater than zero"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.discount);
        BuyEntry entry;
        entry.setSupplier(buyEntrySupplier());
        const Item a = buyEntryItem(QStringLiteral("a"), 15);
        entry.addItem(a, buyEntryUnit(QStringLiteral("ua"), QStringLiteral("a"), 115));
        entry.changeQuantity(0, 2);
        entry.addItem(buyEntryItem(QStringLiteral("b"), 0), buyEntryUnit(QStringLiteral("ub"), QStringLiteral("b"), 50));
        entry.setDiscountText(QString::fromLatin1(c.discount));
        EXPECT_EQ(entry.validationErrors(), c.errors);
        EXPECT_EQ(entry.isValidForTransaction(), c.errors.isEmpty());
    }
}

TEST(BuyEntry, ValidationOrderAndTheStoredPurchase)
{
    BuyEntry entry;
    EXPECT_EQ(entry.validationErrors(), (QStringList{"No items in cart", "Please select a supplier",
                                                     "Total price must be greater than zero"}));
    entry.addItem(buyEntryItem(QStringLiteral("water"), 15),
                  buyEntryUnit(QStringLiteral("u-bottle"), QStringLiteral("water"), 115));
    entry.changePrice(0, 0);
    EXPECT_EQ(entry.validationErrors().first(), QStringLiteral("Please select a supplier"));
    entry.setSupplier(buyEntrySupplier());
    EXPECT_EQ(entry.validationErrors(), QStringList{"Total price must be greater than zero"});
    // 0.001 at 2.30 comes to 0.0023: it says so, as the purchase helper refuses it.
    entry.changePrice(0, 2.30);
    entry.changeQuantity(0, 0.001);
    EXPECT_EQ(entry.validationErrors(),
              QStringList{DocumentRefusals::comesToNothingText(DocumentRefusals::Document::Purchase)});
    EXPECT_FALSE(entry.isValidForTransaction());
    entry.changeQuantity(0, 1);
    entry.changePrice(0, 10);
    EXPECT_TRUE(entry.isValidForTransaction());

    // Sixteen lines are all kept, and all go into the purchase.
    for (int i = 0; i < 15; ++i)
        entry.addItem(buyEntryItem(QStringLiteral("i%1").arg(i), 0),
                      buyEntryUnit(QStringLiteral("u%1").arg(i), QStringLiteral("i%1").arg(i), 1));
    User clerk;
    clerk.id = QStringLiteral("clerk");
    clerk.name = QStringLiteral("Clerk");
    clerk.username = QStringLiteral("clerk");
    const QDateTime now = QDateTime(QDate(2026, 3, 15), QTime(14, 5));
    const Buy purchase = entry.buildPurchase(QStringLiteral("Dual"), clerk, now);
    EXPECT_EQ(purchase.items.size(), 16);
    EXPECT_TRUE(purchase.invoiceNo.isEmpty());
    EXPECT_EQ(purchase.supplierName, QStringLiteral("Nour Trading"));
    EXPECT_EQ(purchase.userName, QStringLiteral("Clerk"));
    EXPECT_DOUBLE_EQ(purchase.cash, purchase.total / 2);
    EXPECT_EQ(purchase.createdAt, now);

    entry.reset();
    EXPECT_TRUE(entry.isEmpty());
    EXPECT_FALSE(entry.supplier().has_value());
    EXPECT_EQ(entry.discountText(), QStringLiteral("0.00"));
}
