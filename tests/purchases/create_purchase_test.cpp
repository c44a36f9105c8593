/*
 * Checks what createPurchase stores, posts, prints and hands back for cash, e-payment, delayed and
 * dual purchases. Each test builds its own PurchaseStore, makes a Buy with its helpers, alters
 * some fields and reads the effects back through the same store. Three outcomes are kept apart: a
 * refused purchase returns an empty optional and prints its reasons, a missing account leaves a
 * stored purchase and a warning, and a database error throws and undoes the whole purchase. The
 * expected numbers rest on the fixture's starting state, such as 10 bottles of water and the
 * counter at 000000000.
 */
#include "purchases_fixture.h"

#include "models/account.h"
#include "services/helpers/purchase_helper.h"

// Both cases share one store, which works only because a refusal leaves no trace; the counts after
// the loop therefore cover the two cases together.
TEST(CreatePurchase, RefusalsArePrintedAndStoreNothing)
{
    PurchaseStore s;
    struct Case
    {
        const char *name;
        Buy purchase;
        // The whole console output, with its prefix, the order of the reasons and the newline,
        // since it is compared for equality.
        const char *line;
    };
    Buy empty = s.purchase(QStringLiteral("Cash"), {});
    empty.total = -1;
    Buy badLines =
        s.purchase(QStringLiteral("Cash"), {PurchaseStore::line(kWater, kBottle, QStringLiteral("Bottle"), 0, 2),
                                            PurchaseStore::line(kJuice, kCan, QStringLiteral("Can"), 1, -1)});
    // The lines alone would come to 0 x 2 + 1 x -1 = -1. A total of 5 keeps the negative-total
    // reason out, so just the two line reasons are expected.
    badLines.total = 5;
    badLines.cash = 5;
    const Case cases[] = {
        {"no lines, negative total", empty,
         "Validation Error - purchases[new]: Purchase must have at least one item, Purchase total cannot be "
         "negative\n"},
        {"quantity 0 and price -1", badLines,
         "Validation Error - purchases[new]: Item quantity must be greater than zero, Item price cannot be negative\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<Buy> stored;
        // The result leaves the lambda through the captured optional, because consoleOf returns
        // the printed text.
        const std::string console = consoleOf([&] { stored = s.purchases().createPurchase(c.purchase); });
        EXPECT_FALSE(stored);
        EXPECT_EQ(console, c.line);
    }
    EXPECT_EQ(s.count("purchases"), 0);
    EXPECT_EQ(s.count("purchases_items"), 0);
    EXPECT_EQ(s.count("sync_queue"), 0);
    // A refused purchase uses up no invoice number.
    EXPECT_EQ(s.counter("currentBuy"), QStringLiteral("000000000"));
    EXPECT_EQ(s.stock(kWater), 10);
}

// Boxes count in bottles; the movement keeps the box price; a price of 0 passes.
TEST(CreatePurchase, StoresLinesStockAndMovements)
{
    PurchaseStore s;
    // The last argument is the tax of one unit: 3 boxes at 30 plus 3 x 4.5 tax give the 103.5
    // expected below, and the juice at price 0 adds nothing.
    BuyItem boxes = PurchaseStore::line(kWater, kBox, QStringLiteral("Box"), 3, 30, 4.5);
    boxes.expiryDate = QDateTime(QDate(2026, 5, 1), QTime(0, 0));
    Buy purchase =
        s.purchase(QStringLiteral("Cash"), {boxes, PurchaseStore::line(kJuice, kCan, QStringLiteral("Can"), 4, 0)});
    // The caller's id is kept, while its invoice number and sync status are replaced: the number
    // comes from the counter and the status goes back to 0.
    purchase.id = QStringLiteral("buy-1");
    purchase.invoiceNo = QStringLiteral("ignored");
    purchase.syncStatus = 1;
    const auto stored = s.purchases().createPurchase(purchase);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->id, QStringLiteral("buy-1"));
    EXPECT_EQ(stored->invoiceNo, QStringLiteral("000000001"));
    EXPECT_EQ(stored->syncStatus, 0);
    EXPECT_DOUBLE_EQ(stored->total, 103.5);
    ASSERT_EQ(stored->items.size(), 2);
    EXPECT_EQ(stored->items[0].expiryDate, boxes.expiryDate);
    EXPECT_FALSE(stored->items[1].expiryDate);
    EXPECT_EQ(stored->items[0].invoiceId, QStringLiteral("buy-1"));
    EXPECT_TRUE(stored->items[0].id && stored->items[1].id);
    EXPECT_EQ(s.counter("currentBuy"), QStringLiteral("000000001"));

    // A box holds 12 bottles, so 10 + 3 x 12 = 46.
    EXPECT_EQ(s.stock(kWater), 46);
    EXPECT_EQ(s.stock(kJuice), 9);
    const auto moves = s.movements();
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].itemUnit, kWater);
    EXPECT_EQ(moves[0].type, QStringLiteral("IN"));
    EXPECT_EQ(moves[0].quantity, 36);
    // The quantity is converted to 36 bottles but the price is not divided by 12, so quantity
    // times price is not the line's value here.
    EXPECT_EQ(moves[0].priceAtTransaction, 30);
    EXPECT_EQ(moves[0].reference, QStringLiteral("Purchase 000000001"));
    EXPECT_EQ(moves[0].notes, QStringLiteral("Purchase from Nour Trading"));
    EXPECT_EQ(moves[0].user, QStringLiteral("clerk"));
    EXPECT_EQ(moves[0].createdAt, purchase.createdAt);
    EXPECT_EQ(moves[1].quantity, 4);
    EXPECT_EQ(moves[1].priceAtTransaction, 0);

    EXPECT_EQ(s.queued("stock_movements CREATE"), 2);
    EXPECT_EQ(s.queued("bonds CREATE"), 1);
    // The purchase is queued last, after its movements and its voucher.
    EXPECT_EQ(s.queue().back(), "purchases CREATE");
}

// A line of an item without a row is stored, moves no stock and its movement is refused.
TEST(CreatePurchase, LineOfAnUnknownItem)
{
    PurchaseStore s;
    std::optional<Buy> stored;
    const std::string console = consoleOf([&] {
        stored = s.purchases().createPurchase(s.purchase(
            QStringLiteral("Cash"), {PurchaseStore::line(QStringLiteral("ghost"), kBox, QStringLiteral("Box"), 2, 5)}));
    });
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->items.size(), 1);
    // The refused movement is only printed. It does not undo the purchase, unlike the database
    // error in ErrorRollsEverythingBack.
    EXPECT_EQ(console, "Validation Error - stock_movements[new]: Item unit not found\n");
    EXPECT_EQ(s.count("stock_movements"), 0);
    EXPECT_EQ(s.stock(kWater), 10);
}

// Each case buys 10 bottles at 10 with 1.5 tax each, so 100 + 15 = 115. The vouchers run from the
// paying account to 541. Dual splits the amount into 100 and 15, and each part is posted on its
// own: without 12102 the cash part still goes through.
TEST(CreatePurchase, VouchersByPaymentType)
{
    struct Voucher
    {
        const char *type;
        const char *from;
        double price;
        const char *note;
    };
    struct Case
    {
        const char *type;
        double cash;
        double ePayment;
        bool withEPaymentAccount;
        std::vector<Voucher> vouchers;
        const char *missing; // the account a warning names, or nullptr
    };
    const Case cases[] = {
        {"Cash", 115, 0, true, {{"purchase_cash", "12101", 115, "Purchase 000000001 - Cash"}}, nullptr},
        {"E-Payment", 0, 115, true, {{"purchase_epayment", "12102", 115, "Purchase 000000001 - E-Payment"}}, nullptr},
        {"E-Payment", 0, 115, false, {}, "12102"},
        {"Delayed", 0, 0, true, {{"purchase_delayed", "211001", 115, "Purchase 000000001 - Delayed Payment"}}, nullptr},
        {"Dual",
         100,
         15,
         true,
         {{"purchase_dual_cash", "12101", 100, "Purchase 000000001 - Cash Portion"},
          {"purchase_dual_epayment", "12102", 15, "Purchase 000000001 - E-Payment Portion"}},
         nullptr},
        {"Dual", 100, 15, false, {{"purchase_dual_cash", "12101", 100, "Purchase 000000001 - Cash Portion"}}, "12102"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.withEPaymentAccount ? "" : " without 12102"));
        // A new store for each case keeps the invoice number at 000000001, which the expected
        // notes contain, and keeps vouchers and alerts of earlier cases out of the counts.
        PurchaseStore s;
        if (!c.withEPaymentAccount)
            s.removeAccount(QStringLiteral("12102"));
        Buy purchase = s.purchase(QString::fromLatin1(c.type),
                                  {PurchaseStore::line(kWater, kBottle, QStringLiteral("Bottle"), 10, 10, 1.5)});
        // Delayed has 0 in both fields, yet its voucher is for 115: that amount comes from the
        // purchase's total and not from what was paid.
        purchase.cash = c.cash;
        purchase.ePayment = c.ePayment;
        const auto stored = s.purchases().createPurchase(purchase);
        ASSERT_TRUE(stored);
        const auto bonds = s.bonds();
        // Has to be fatal, as the loop indexes c.vouchers by the position in bonds. The order
        // counts too: for Dual the cash voucher comes first.
        ASSERT_EQ(bonds.size(), c.vouchers.size());
        for (size_t i = 0; i < bonds.size(); ++i) {
            EXPECT_EQ(bonds[i].type, QString::fromLatin1(c.vouchers[i].type));
            EXPECT_EQ(bonds[i].fromAccount, s.accountId(QString::fromLatin1(c.vouchers[i].from)));
            EXPECT_EQ(bonds[i].toAccount, s.accountId(QStringLiteral("541")));
            EXPECT_EQ(bonds[i].toName, QStringLiteral("المشتريات"));
            EXPECT_DOUBLE_EQ(bonds[i].price, c.vouchers[i].price);
            EXPECT_EQ(bonds[i].note, QString::fromLatin1(c.vouchers[i].note));
            EXPECT_EQ(bonds[i].user, QStringLiteral("clerk"));
            EXPECT_EQ(bonds[i].createdAt, purchase.createdAt);
        }
        const auto alerts = s.alerts();
        if (c.missing) {
            ASSERT_EQ(alerts.size(), 1u);
            EXPECT_FALSE(alerts[0].isError);
            EXPECT_TRUE(alerts[0].text.contains(QString::fromLatin1(c.missing))) << alerts[0].text.toStdString();
        } else {
            EXPECT_TRUE(alerts.empty());
        }
    }
}

// Without "541" nothing is posted; the purchase, stock and movement stay and a
// warning names the account.
TEST(CreatePurchase, MissingPurchasesAccountWarns)
{
    PurchaseStore s;
    s.removeAccount(QStringLiteral("541"));
    const auto stored = s.purchases().createPurchase(
        s.purchase(QStringLiteral("Cash"), {PurchaseStore::line(kWater, kBottle, QStringLiteral("Bottle"), 2, 10)}));
    ASSERT_TRUE(stored);
    EXPECT_EQ(s.count("bonds"), 0);
    // 10 + 2 bottles: the stock moves although no voucher could be posted.
    EXPECT_EQ(s.stock(kWater), 12);
    EXPECT_EQ(s.count("stock_movements"), 1);
    const auto alerts = s.alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_FALSE(alerts[0].isError);
    EXPECT_EQ(alerts[0].text,
              QStringLiteral("Account 541 was not found: a voucher of document 000000001 was not posted."));
}

// A supplier that is not in the chart is owed through the suppliers' group account.
TEST(CreatePurchase, DelayedPurchaseOfAnUnknownSupplier)
{
    PurchaseStore s;
    Buy purchase =
        s.purchase(QStringLiteral("Delayed"), {PurchaseStore::line(kWater, kBottle, QStringLiteral("Bottle"), 2, 10)});
    purchase.supplier = QStringLiteral("gone");
    ASSERT_TRUE(s.purchases().createPurchase(purchase));
    const auto bonds = s.bonds();
    ASSERT_EQ(bonds.size(), 1u);
    EXPECT_EQ(bonds[0].fromAccount, s.accountId(QStringLiteral("211")));
    // Both ends of the voucher show the full 2 x 10 = 20, with the group account 211 standing in
    // for the supplier's own.
    EXPECT_DOUBLE_EQ(s.balance(QStringLiteral("211")), 20);
    EXPECT_DOUBLE_EQ(s.balance(QStringLiteral("541")), 20);
}

// An error half-way (here: the voucher) leaves nothing: no header, lines, stock,
// movements, queue rows, and the counter where it was.
TEST(CreatePurchase, ErrorRollsEverythingBack)
{
    PurchaseStore s;
    s.breakVouchers();
    // The error reaches the caller as an exception; it is not turned into an empty optional as a
    // validation refusal is.
    EXPECT_THROW(s.purchases().createPurchase(s.purchase(
                     QStringLiteral("Cash"), {PurchaseStore::line(kWater, kBox, QStringLiteral("Box"), 1, 30)})),
                 DatabaseError);
    EXPECT_EQ(s.count("purchases"), 0);
    EXPECT_EQ(s.count("purchases_items"), 0);
    EXPECT_EQ(s.count("stock_movements"), 0);
    EXPECT_EQ(s.count("sync_queue"), 0);
    // Had the box been kept, this would read 22.
    EXPECT_EQ(s.stock(kWater), 10);
    EXPECT_EQ(s.counter("currentBuy"), QStringLiteral("000000000"));
    // The number is checked on the device object as well as through the counter, so the two cannot
    // drift apart after a rollback.
    EXPECT_EQ(s.svc().device()->currentBuy, QStringLiteral("000000000"));
    EXPECT_EQ(s.balance(QStringLiteral("541")), 0);
}

// The purchase handed back is the stored one as its rows read, without reading them:
// its number, amounts to the cent, stamps, dates (UTC ones too) as their stored texts
// read, each line's expiry date and document.
TEST(CreatePurchase, ThePurchaseHandedBackIsTheStoredOne)
{
    PurchaseStore s;
    const QDateTime utc = QDateTime(QDate(2025, 3, 30), QTime(0, 30, 15, 250), Qt::UTC);
    // The price has a part below the cent as well, so the returned line must carry the rounded
    // price and not the one passed in.
    BuyItem boxes = PurchaseStore::line(kWater, kBox, QStringLiteral("Box"), 3, 30.004, 4.5);
    boxes.id = QStringLiteral("line-own-id");
    boxes.expiryDate = utc.addDays(400);
    boxes.lastModified = utc.addDays(-1);
    boxes.syncStatus = 1;
    BuyItem cans = PurchaseStore::line(kJuice, kCan, QStringLiteral("Can"), 4, 0);
    // An absent name must come back absent, just as the stored row reads.
    cans.nameEn.reset();
    cans.unitNameEn = QStringLiteral("Can");
    Buy purchase = s.purchase(QStringLiteral("Cash"), {boxes, cans});
    purchase.createdAt = utc;
    purchase.supplierTaxNo = QStringLiteral("300000000000003");
    // Below the cent: stored as 13.50 and no discount.
    purchase.tax += 0.00456;
    // The tax is 3 x 4.5 + 0.00456 = 13.50456, which rounds to 13.50; the discount of 0.004 rounds
    // to 0.
    purchase.discount = 0.004;
    const auto stored = s.purchases().createPurchase(purchase);
    ASSERT_TRUE(stored);
    const auto read = s.purchases().findPurchase(*stored->id);
    ASSERT_TRUE(read);
    EXPECT_EQ(*stored, *read);
    // QDateTime's == compares moments, so a UTC and a local value of the same instant are equal.
    // The time specs need their own checks.
    EXPECT_EQ(stored->createdAt.timeSpec(), read->createdAt.timeSpec());
    ASSERT_EQ(stored->items.size(), read->items.size());
    // Guards the dereferences below, since expiryDate is optional.
    ASSERT_TRUE(stored->items[0].expiryDate && read->items[0].expiryDate);
    EXPECT_EQ(stored->items[0].expiryDate->timeSpec(), read->items[0].expiryDate->timeSpec());
    EXPECT_EQ(stored->items[0].lastModified.timeSpec(), read->items[0].lastModified.timeSpec());
}
