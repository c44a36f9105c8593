/*
 * Runs purchases and returns through PurchaseHelper and checks what they leave in the store:
 * stock, movements, vouchers, account balances, counters and queued entries. Each test builds its
 * own PurchaseStore, so numbering starts afresh in it. Purchases and returns draw their numbers
 * from one series, which makes the expected references depend on the order of the calls. The last
 * test turns to reading: counts, a page, lines by condition, and the returns that belong to a
 * purchase.
 */
#include "purchases_fixture.h"

#include "services/helpers/purchase_helper.h"

#include <map>

// Cash, credit and split purchases, a partial and a whole return through the seeded
// chart: stock, movements, vouchers and every balance up to the roots.
TEST(PurchaseBooks, PurchasesAndReturnsThroughTheSeededChart)
{
    PurchaseStore s;
    PurchaseHelper &purchases = s.purchases();
    const QString clerk = QStringLiteral("clerk2");

    // 1: 2 boxes at 40 + 6 and 10 cans at 2 + 0.3: 115 with 15 tax, in cash.
    const auto cash = purchases.createPurchase(
        s.purchase(QStringLiteral("Cash"), {PurchaseStore::line(kWater, kBox, QStringLiteral("Box"), 2, 40, 6),
                                            PurchaseStore::line(kJuice, kCan, QStringLiteral("Can"), 10, 2, 0.3)}));
    // 2: 5 bottles at 10 + 1.5 on credit from supplier 211001.
    const auto credit = purchases.createPurchase(s.purchase(
        QStringLiteral("Delayed"), {PurchaseStore::line(kWater, kBottle, QStringLiteral("Bottle"), 5, 10, 1.5)}));
    // 3: 3 bottles: 34.5, 20 in cash and 14.5 paid electronically.
    Buy dual = s.purchase(QStringLiteral("Dual"),
                          {PurchaseStore::line(kWater, kBottle, QStringLiteral("Bottle"), 3, 10, 1.5)});
    // Each portion gets a voucher of its own, so this one purchase accounts for two of the six
    // expected below.
    dual.cash = 20;
    dual.ePayment = 14.5;
    const auto split = purchases.createPurchase(dual);
    // The returns below dereference cash->id and credit->id, so a refused purchase has to end the
    // test here.
    ASSERT_TRUE(cash && credit && split);

    // 4: one of the two boxes goes back (40 of 100 net: 46); 5: the credit purchase goes back whole.
    const auto partial = purchases.processReturn(false, *cash->id, QStringLiteral("torn"),
                                                 {PurchaseStore::line(kWater, kBox, QStringLiteral("Box"), 1, 40, 6)},
                                                 clerk, QStringLiteral("Clerk Two"));
    // With true as first argument the list of lines stays empty, and the helper takes back the
    // whole purchase: 5 bottles and 57.5.
    const auto whole =
        purchases.processReturn(true, *credit->id, QStringLiteral("late"), {}, clerk, QStringLiteral("Clerk Two"));
    ASSERT_TRUE(partial && whole);
    // The counters move apart: three purchases and two returns bring currentBuy to 5, the six
    // vouchers bring currentBond to 6, and currentSell does not move.
    EXPECT_EQ(whole->invoiceNo, QStringLiteral("000000005"));
    EXPECT_EQ(s.counter("currentBuy"), QStringLiteral("000000005"));
    EXPECT_EQ(s.counter("currentBond"), QStringLiteral("000000006"));
    EXPECT_EQ(s.counter("currentSell"), QStringLiteral("000000000"));

    // Stock: water 10 + 24 + 5 + 3 - 12 - 5, juice 5 + 10.
    EXPECT_EQ(s.stock(kWater), 25);
    EXPECT_EQ(s.stock(kJuice), 15);
    // type, quantity, reference, price, notes, user, item
    const std::vector<SeededStore::Movement> moves = {
        {"IN", 24, "Purchase 000000001", 40, "Purchase from Nour Trading", "clerk", "water"},
        {"IN", 10, "Purchase 000000001", 2, "Purchase from Nour Trading", "clerk", "juice"},
        {"IN", 5, "Purchase 000000002", 10, "Purchase from Nour Trading", "clerk", "water"},
        {"IN", 3, "Purchase 000000003", 10, "Purchase from Nour Trading", "clerk", "water"},
        {"OUT", 12, "Purchase Return 000000004", 40, "torn", "clerk2", "water"},
        {"OUT", 5, "Purchase Return 000000005", 10, "late", "clerk2", "water"},
    };
    // Movements count a box as 12 bottles, so 2 boxes come in as 24 and the returned one goes out
    // as 12, while the price stays that of the unit bought, 40 a box.
    ASSERT_NO_FATAL_FAILURE(s.expectMovements(moves));

    // The amount leaves the first account of a row and reaches the second. For 12101 that is -115
    // - 20 + 46 = -89, the balance expected below.
    const std::vector<SeededStore::Voucher> vouchers = {
        {"purchase_cash", "12101", "541", 115, "Purchase 000000001 - Cash"},
        {"purchase_delayed", "211001", "541", 57.5, "Purchase 000000002 - Delayed Payment"},
        {"purchase_dual_cash", "12101", "541", 20, "Purchase 000000003 - Cash Portion"},
        {"purchase_dual_epayment", "12102", "541", 14.5, "Purchase 000000003 - E-Payment Portion"},
        {"purchase_return", "542", "12101", 46, "Purchase Return 000000004"},
        {"purchase_return", "542", "211001", 57.5, "Purchase Return 000000005"},
    };
    ASSERT_NO_FATAL_FAILURE(s.expectVouchers(vouchers));

    // Every account of the chart, up to the roots; all others stay at 0. What the
    // shop paid out of its assets sits in its expenses, less what came back.
    const std::map<QString, double> expected = {
        {QStringLiteral("541"), 207},    {QStringLiteral("542"), -103.5}, {QStringLiteral("54"), 103.5},
        {QStringLiteral("5"), 103.5},    {QStringLiteral("12101"), -89},  {QStringLiteral("12102"), -14.5},
        {QStringLiteral("121"), -103.5}, {QStringLiteral("12"), -103.5},  {QStringLiteral("1"), -103.5},
    };
    // 541 gathers 115 + 57.5 + 20 + 14.5 = 207 and 542 holds -46 - 57.5 = -103.5, which leaves
    // 103.5 in 54 above them. The supplier's 211001 is not in the map because its purchase and
    // return of 57.5 cancel out. The tolerance allows for binary sums.
    ASSERT_NO_FATAL_FAILURE(s.expectBalances(expected, 1e-9));

    // One entry is queued for each stored row: five documents, six vouchers, and six movements,
    // two of them from the cash purchase with its two lines.
    EXPECT_EQ(s.queued("purchases CREATE"), 5);
    EXPECT_EQ(s.queued("bonds CREATE"), 6);
    EXPECT_EQ(s.queued("stock_movements CREATE"), 6);
}

// A return puts the money back where the purchase took it from: the e-payment
// account for an electronic purchase; for a split one its cash part first, then
// its e-payment part, so that returning it all undoes both.
TEST(PurchaseBooks, RefundsGoBackToTheAccountsThatPaid)
{
    PurchaseStore s;
    PurchaseHelper &purchases = s.purchases();
    const QString clerk = QStringLiteral("clerk2");
    const BuyItem bottle = PurchaseStore::line(kWater, kBottle, QStringLiteral("Bottle"), 1, 10, 1.5);

    const auto electronic = purchases.createPurchase(s.purchase(QStringLiteral("E-Payment"), {bottle}));
    BuyItem three = bottle;
    three.qty = 3;
    Buy dual = s.purchase(QStringLiteral("Dual"), {three});
    dual.cash = 20;
    dual.ePayment = 14.5;
    const auto split = purchases.createPurchase(dual);
    ASSERT_TRUE(electronic && split);

    BuyItem two = bottle;
    two.qty = 2;
    ASSERT_TRUE(purchases.processReturn(true, *electronic->id, QString(), {}, clerk, clerk));
    ASSERT_TRUE(purchases.processReturn(false, *split->id, QString(), {bottle}, clerk, clerk));
    // The first bottle took 11.5 of the 20 paid in cash, so 8.5 of that part is left. These two
    // bottles come to 23: 8.5 goes back to cash and 14.5 to the e-payment account, which is why
    // return 000000005 has two vouchers.
    ASSERT_TRUE(purchases.processReturn(false, *split->id, QString(), {two}, clerk, clerk));

    const std::vector<SeededStore::Voucher> vouchers = {
        {"purchase_epayment", "12102", "541", 11.5, "Purchase 000000001 - E-Payment"},
        {"purchase_dual_cash", "12101", "541", 20, "Purchase 000000002 - Cash Portion"},
        {"purchase_dual_epayment", "12102", "541", 14.5, "Purchase 000000002 - E-Payment Portion"},
        {"purchase_return", "542", "12102", 11.5, "Purchase Return 000000003"},
        {"purchase_return", "542", "12101", 11.5, "Purchase Return 000000004"},
        {"purchase_return", "542", "12101", 8.5, "Purchase Return 000000005"},
        {"purchase_return", "542", "12102", 14.5, "Purchase Return 000000005"},
    };
    ASSERT_NO_FATAL_FAILURE(s.expectVouchers(vouchers));
    const std::map<QString, double> expected = {
        {QStringLiteral("541"), 46}, {QStringLiteral("542"), -46}, {QStringLiteral("54"), 0},
        {QStringLiteral("5"), 0},    {QStringLiteral("12101"), 0}, {QStringLiteral("12102"), 0},
    };
    // Everything bought here went back: 11.5 + 34.5 = 46 in 541 meets -46 in 542, and both paying
    // accounts return to 0.
    ASSERT_NO_FATAL_FAILURE(s.expectBalances(expected, 1e-9));
}

// Reads back what four purchases and one return have stored. The expected values follow from the
// loop index i: purchase i has i + 1 bottles, and ids[i] is its id.
TEST(PurchaseBooks, ListsCountsAndLines)
{
    PurchaseStore s;
    PurchaseHelper &purchases = s.purchases();
    BuyItem dated = PurchaseStore::line(kJuice, kCan, QStringLiteral("Can"), 1, 2);
    dated.expiryDate = QDateTime(QDate(2026, 3, 1), QTime(0, 0));
    std::vector<QString> ids;
    for (int i = 0; i < 4; ++i) {
        QList<BuyItem> lines = {PurchaseStore::line(kWater, kBottle, QStringLiteral("Bottle"), i + 1, 1)};
        // Purchases 1 and 3 get the dated juice as a second line, which the page and the expiry
        // query below rely on.
        if (i % 2)
            lines.append(dated);
        Buy p = s.purchase(QStringLiteral("Cash"), lines);
        // Purchase i is dated 4 - i hours back, so ids[3] is the newest and the sort does not
        // depend on how quickly the loop runs.
        p.createdAt = DateTimes::now().addSecs(-3600 * (4 - i));
        const auto stored = purchases.createPurchase(p);
        ASSERT_TRUE(stored);
        ids.push_back(*stored->id);
    }
    const auto returned = purchases.processReturn(
        false, ids[3], QString(), {PurchaseStore::line(kWater, kBottle, QStringLiteral("Bottle"), 1, 1)},
        QStringLiteral("clerk"), QStringLiteral("Clerk"));
    ASSERT_TRUE(returned);

    // The return is a row among the purchases but not of type "Cash": five in all, four under the
    // condition.
    EXPECT_EQ(s.svc().rows().purchases().count(), 5);
    EXPECT_EQ(s.svc().rows().purchases().count(Filter("type = ?", Json::array({"Cash"}))), 4);

    // A page of two, newest first, each with its own lines.
    ListOptions page;
    page.limit = 2;
    // The offset counts documents, not pages: it skips ids[3], the newest, and leaves ids[2] and
    // ids[1] for this page of two.
    page.offset = 1;
    page.orderBy = "createdAt DESC";
    const auto listed = s.svc().rows().purchases().find(Filter("type = ?", Json::array({"Cash"})), page);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].id, ids[2]);
    EXPECT_EQ(listed[1].id, ids[1]);
    ASSERT_EQ(listed[0].items.size(), 1);
    EXPECT_EQ(listed[0].items[0].qty, 3);
    // The limit applies to purchases and not to their lines, so ids[1] arrives with both of its
    // lines.
    ASSERT_EQ(listed[1].items.size(), 2);
    EXPECT_EQ(listed[1].items[0].qty, 2);
    EXPECT_EQ(listed[1].items[1].item, kJuice);
    for (const Buy &b : listed)
        for (const BuyItem &l : b.items)
            EXPECT_EQ(l.invoiceId, *b.id);

    const auto expiring =
        purchases.findBuyItems(Filter("item = ? AND expiryDate IS NOT NULL", Json::array({ss(kJuice)})));
    // The return took back a bottle of water and no juice, so it adds no dated line to the two
    // bought.
    ASSERT_EQ(expiring.size(), 2u);
    EXPECT_EQ(expiring[0].expiryDate, dated.expiryDate);
    EXPECT_TRUE(purchases.findBuyItems(Filter("item = ? AND expiryDate IS NOT NULL", Json::array({"water"}))).empty());

    // Asking for what stands against a purchase gives its returns with their lines, without the
    // purchase itself.
    const auto related = s.svc().rows().purchases().against(ids[3]);
    ASSERT_EQ(related.size(), 1u);
    EXPECT_EQ(related[0].id, returned->id);
    EXPECT_EQ(related[0].items.size(), 1);
    // An id that is not stored gives an empty result, which callers have to test before they
    // dereference it.
    EXPECT_FALSE(purchases.findPurchase(QStringLiteral("missing")));
    EXPECT_EQ(purchases.findPurchase(ids[0])->items.size(), 1);
}
