#include "purchases_fixture.h"

#include "l10n/language.h"
#include "models/account.h"
#include "services/database.h"
#include "services/helpers/document_support.h"
#include "services/helpers/purchase_helper.h"
#include "services/helpers/sales_helper.h"
#include "utils/money.h"

namespace {
const QString kClerk = QStringLiteral("clerk2");

BuyItem bottles(double qty, double price = 10, double tax = 1.5)
{
    return PurchaseStore::line(kWater, kBottle, QStringLiteral("Bottle"), qty, price, tax);
}

// 10 bottles at 10 + 1.5 tax: total 115, tax 15, bought `daysAgo` days ago.
Buy stockUp(PurchaseStore &s, const QString &type = QStringLiteral("Cash"), qint64 msAgo = 0)
{
    Buy p = s.purchase(type, {bottles(10)});
    p.createdAt = DateTimes::now().addMSecs(-msAgo);
    const auto stored = s.purchases().createPurchase(p);
    EXPECT_TRUE(stored);
    return *stored;
}

std::optional<Buy> giveBack(PurchaseStore &s, const Buy &original, const QList<BuyItem> &lines,
                            std::string *console = nullptr)
{
    std::optional<Buy> out;
    const std::string printed = consoleOf([&] {
        out = s.purchases().processReturn(lines.isEmpty(), *original.id, QStringLiteral("damaged"), lines, kClerk,
                                          QStringLiteral("Clerk Two"));
    });
    if (console)
        *console = printed;
    return out;
}

constexpr qint64 kDay = 24LL * 60 * 60 * 1000;
} // namespace

// Lines worth 50 of a purchase of 115 with 15 tax take half the tax back: 57.5.
TEST(PurchaseReturns, PartialReturnTakesItsShare)
{
    PurchaseStore s;
    const Buy original = stockUp(s);
    BuyItem back = bottles(5);
    back.id = original.items[0].id; // the dialog passes the original line
    const auto stored = giveBack(s, original, {back});
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->type, QStringLiteral("Return"));
    EXPECT_EQ(stored->invoiceId, original.id);
    EXPECT_EQ(stored->invoiceNo, QStringLiteral("000000002"));
    EXPECT_EQ(stored->supplier, original.supplier);
    EXPECT_EQ(stored->supplierName, QStringLiteral("Nour Trading"));
    EXPECT_EQ(stored->user, kClerk);
    EXPECT_EQ(stored->userName, QStringLiteral("Clerk Two"));
    EXPECT_DOUBLE_EQ(stored->total, -57.5);
    EXPECT_DOUBLE_EQ(stored->cash, -57.5);
    EXPECT_DOUBLE_EQ(stored->ePayment, 0);
    EXPECT_DOUBLE_EQ(stored->tax, -7.5);
    EXPECT_DOUBLE_EQ(stored->discount, 0);
    ASSERT_EQ(stored->items.size(), 1);
    EXPECT_EQ(stored->items[0].qty, 5);
    EXPECT_NE(stored->items[0].id, original.items[0].id);
    EXPECT_EQ(s.counter("currentBuy"), QStringLiteral("000000002"));

    EXPECT_EQ(s.stock(kWater), 15);
    const auto moves = s.movements();
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[1].type, QStringLiteral("OUT"));
    EXPECT_EQ(moves[1].quantity, 5);
    EXPECT_EQ(moves[1].priceAtTransaction, 10);
    EXPECT_EQ(moves[1].reference, QStringLiteral("Purchase Return 000000002"));
    EXPECT_EQ(moves[1].notes, QStringLiteral("damaged"));
    EXPECT_EQ(moves[1].user, kClerk);
    EXPECT_EQ(moves[1].createdAt, stored->createdAt);

    const auto bonds = s.bonds();
    ASSERT_EQ(bonds.size(), 2u);
    EXPECT_EQ(bonds[1].type, QStringLiteral("purchase_return"));
    EXPECT_EQ(bonds[1].fromAccount, s.accountId(QStringLiteral("542")));
    EXPECT_EQ(bonds[1].fromName, QStringLiteral("مردودات المشتريات"));
    EXPECT_EQ(bonds[1].toAccount, s.accountId(QStringLiteral("12101")));
    EXPECT_DOUBLE_EQ(bonds[1].price, 57.5);
    EXPECT_EQ(bonds[1].note, QStringLiteral("Purchase Return 000000002"));
    EXPECT_EQ(bonds[1].user, kClerk);
}

// A return takes its lines' own tax, less the share of the purchase's discount its
// lines are, as the purchase entry works out a purchase's tax: 10 bottles at 10 + 1.5
// and 10 cans at 10 untaxed, 20 off (200 net, tax 15 less a tenth: 13.5, total 193.5).
TEST(PurchaseReturns, AmountsOfAPartialReturn)
{
    Buy original;
    original.items = {bottles(10, 10), PurchaseStore::line(kJuice, kCan, QStringLiteral("Can"), 10, 10, 0)};
    original.total = 193.5;
    original.tax = 13.5;
    original.discount = 20;
    ASSERT_TRUE(DocumentSupport::linesAddUp(original));
    struct Case
    {
        const char *what;
        QList<BuyItem> lines;
        bool whole;
        double amount, tax, discount;
    };
    const Case cases[] = {
        // 40 of 200: 4 off, the bottles' 6 of tax less a tenth.
        {"4 bottles", {bottles(4, 10)}, false, 40 - 4 + 5.4, 5.4, 4},
        // Untaxed goods take back no tax (a share of the purchase's tax by value gave them 3).
        {"4 cans", {PurchaseStore::line(kJuice, kCan, QStringLiteral("Can"), 4, 10, 0)}, false, 36, 0, 4},
        {"everything", {}, true, 193.5, 13.5, 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto plan = PurchaseHelper::planReturn(PurchaseRemains(original, {}), c.lines, c.whole);
        EXPECT_DOUBLE_EQ(plan.amounts.amount, c.amount);
        EXPECT_DOUBLE_EQ(plan.amounts.tax, c.tax);
        EXPECT_DOUBLE_EQ(plan.amounts.discount, c.discount);
    }
}

TEST(PurchaseReturns, Refusals)
{
    struct Case
    {
        const char *name;
        qint64 msAgo;
        QList<BuyItem> earlier; // a return made first (empty: none)
        QList<BuyItem> lines;   // empty: a whole return
        const char *message;
    };
    BuyItem ghost = bottles(1);
    ghost.unit = QStringLiteral("u-crate");
    ghost.name = QStringLiteral("Crate");
    BuyItem otherItem = bottles(1);
    otherItem.item = kJuice; // the original's unit, another item
    // A return takes bought lines within what is left of them: too many units are
    // refused by their quantity alone.
    const Case cases[] = {
        {"91 days", 91 * kDay, {}, {bottles(1)}, "Return period expired (90 days limit)"},
        {"no lines", 0, {bottles(1)}, {}, "Total returns would exceed original purchase amount"},
        {"unknown unit", 0, {}, {ghost}, "Return item Crate not found in original purchase"},
        {"unit of another item", 0, {}, {otherItem}, "Return item مياه not found in original purchase"},
        {"more than bought",
         0,
         {},
         {bottles(11)},
         "Return quantity for مياه exceeds original quantity"},
        // The lines come back at the price they were bought at, whatever price is given.
        {"two lines more than bought",
         0,
         {},
         {bottles(6), bottles(5, 0)},
         "Return quantity for مياه exceeds original quantity"},
        // Cheap units cannot hide quantities already returned.
        {"returned before",
         0,
         {bottles(6)},
         {bottles(5, 1)},
         "Return quantity for مياه exceeds original quantity"},
        {"quantity 0", 0, {}, {bottles(0)}, "Return quantity must be greater than zero"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PurchaseStore s;
        const Buy original = stockUp(s, QStringLiteral("Cash"), c.msAgo);
        if (!c.earlier.isEmpty())
            ASSERT_TRUE(giveBack(s, original, c.earlier));
        const int documents = s.count("purchases");
        const double stock = s.stock(kWater);
        std::string console;
        EXPECT_FALSE(giveBack(s, original, c.lines, &console));
        EXPECT_EQ(console, "Validation Error - purchases[new]: " + std::string(c.message) + "\n");
        EXPECT_EQ(s.count("purchases"), documents);
        EXPECT_EQ(s.stock(kWater), stock);
    }
}

TEST(PurchaseReturns, ReturnsOfReturnsAndUnknownPurchases)
{
    PurchaseStore s;
    const Buy original = stockUp(s);
    const auto first = giveBack(s, original, {bottles(2)});
    ASSERT_TRUE(first);
    std::string console;
    EXPECT_FALSE(giveBack(s, *first, {bottles(1)}, &console));
    // A return's own total is negative, so nothing more fits under it either.
    EXPECT_EQ(console, "Validation Error - purchases[new]: Cannot return a return transaction, Total returns would "
                       "exceed original purchase amount\n");
    Buy unknown = original;
    unknown.id = QStringLiteral("nope");
    EXPECT_FALSE(giveBack(s, unknown, {bottles(1)}, &console));
    EXPECT_EQ(console, "Validation Error - purchases[new]: Original purchase not found\n");
    EXPECT_EQ(s.purchases().validateReturn(original, {}, false, {}),
              QStringList{QStringLiteral("Return must have at least one item")});
}

// 90 days and some hours count as 90 whole days; the returns may then add up to
// exactly the purchase's total.
TEST(PurchaseReturns, LastDayAndTheWholeAmountInParts)
{
    PurchaseStore s;
    const Buy original = stockUp(s, QStringLiteral("Cash"), 90 * kDay + 5 * 60 * 60 * 1000);
    ASSERT_TRUE(giveBack(s, original, {bottles(3)}));
    ASSERT_TRUE(giveBack(s, original, {bottles(3)}));
    ASSERT_TRUE(giveBack(s, original, {bottles(4)}));
    EXPECT_FALSE(giveBack(s, original, {bottles(1, 0)}));
    double returned = 0;
    for (const Buy &b : s.svc().rows().purchases().against(*original.id))
        returned += b.total;
    EXPECT_NEAR(returned, -115, 1e-9);
    EXPECT_EQ(s.stock(kWater), 10);
}

// A whole return copies every line under a new id and takes their base quantities out.
TEST(PurchaseReturns, WholeReturnCopiesTheLines)
{
    PurchaseStore s;
    BuyItem boxes = PurchaseStore::line(kWater, kBox, QStringLiteral("Box"), 2, 30, 4.5);
    boxes.expiryDate = QDateTime(QDate(2027, 1, 31), QTime(0, 0));
    const auto original = s.purchases().createPurchase(
        s.purchase(QStringLiteral("Delayed"), {boxes, PurchaseStore::line(kJuice, kCan, QStringLiteral("Can"), 3, 2)}));
    ASSERT_TRUE(original);
    EXPECT_EQ(s.stock(kWater), 34);
    EXPECT_EQ(s.stock(kJuice), 8);

    const auto stored = giveBack(s, *original, {});
    ASSERT_TRUE(stored);
    EXPECT_DOUBLE_EQ(stored->total, -75);
    EXPECT_DOUBLE_EQ(stored->tax, -9);
    ASSERT_EQ(stored->items.size(), 2);
    for (qsizetype i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        BuyItem copy = stored->items[i];
        EXPECT_NE(copy.id, original->items[i].id);
        EXPECT_EQ(copy.invoiceId, *stored->id);
        copy.id = original->items[i].id;
        copy.invoiceId = original->items[i].invoiceId;
        copy.lastModified = original->items[i].lastModified;
        EXPECT_EQ(copy, original->items[i]);
    }
    EXPECT_EQ(s.stock(kWater), 10);
    EXPECT_EQ(s.stock(kJuice), 5);
    const auto moves = s.movements();
    ASSERT_EQ(moves.size(), 4u);
    EXPECT_EQ(moves[2].type, QStringLiteral("OUT"));
    EXPECT_EQ(moves[2].quantity, 24);
    EXPECT_EQ(moves[2].priceAtTransaction, 30);
    EXPECT_EQ(moves[3].quantity, 3);

    // Owed to the supplier: the return lowers the debt.
    const auto bonds = s.bonds();
    ASSERT_EQ(bonds.size(), 2u);
    EXPECT_EQ(bonds[1].toAccount, s.accountId(QStringLiteral("211001")));
    EXPECT_EQ(bonds[1].toName, QStringLiteral("Nour Trading"));
    EXPECT_DOUBLE_EQ(bonds[1].price, 75);
    EXPECT_DOUBLE_EQ(s.balance(QStringLiteral("211001")), 0);
    EXPECT_DOUBLE_EQ(s.balance(QStringLiteral("2")), 0);
}

TEST(PurchaseReturns, PurchaseReturnsAccountOfTheChart)
{
    struct Case
    {
        const char *name;
        bool keep542;
        bool add521;
        const char *credited; // nullptr: no voucher, a warning names "542"
    };
    const Case cases[] = {
        {"542", true, false, "542"},
        {"542 and 521", true, true, "542"},
        {"521 only", false, true, "521"},
        {"neither", false, false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PurchaseStore s;
        if (!c.keep542)
            s.removeAccount(QStringLiteral("542"));
        if (c.add521)
            s.addAccount(QStringLiteral("521"), QStringLiteral("مردودات"), QStringLiteral("52"),
                         QStringLiteral("debtor"));
        const Buy original = stockUp(s);
        std::string console;
        const auto stored = giveBack(s, original, {bottles(1)}, &console);
        const auto bonds = s.bonds();
        if (c.credited) {
            ASSERT_TRUE(stored);
            ASSERT_EQ(bonds.size(), 2u);
            EXPECT_EQ(bonds[1].fromAccount, s.accountId(QString::fromLatin1(c.credited)));
            EXPECT_TRUE(s.alerts().empty());
            EXPECT_EQ(s.stock(kWater), 19);
        } else {
            // A refund is stored only with the voucher that moves it.
            EXPECT_FALSE(stored);
            EXPECT_EQ(QString::fromStdString(console),
                      QStringLiteral("Validation Error - purchases[new]: ")
                          + missingAccountRefusal(QStringLiteral("en"), QStringLiteral("542"),
                                                  QStringLiteral("مردودات المشتريات"))
                          + QLatin1Char('\n'));
            EXPECT_EQ(bonds.size(), 1u);
            EXPECT_EQ(s.count("purchases"), 1);
            EXPECT_EQ(s.stock(kWater), 20);
        }
    }
}

// A return carries as its cash and e-payment what its vouchers brought back into the
// cash box and the e-payment account (below zero), and is refused when the account
// the purchase was paid from has left the chart.
TEST(PurchaseReturns, WhatARefundCarriesIsWhatItsVouchersMoved)
{
    struct Case
    {
        const char *type;
        double cash, ePayment; // of the purchase of 115
        const char *removed;   // taken out of the chart after the purchase, or nullptr
        const char *name;      // the removed account's
        std::vector<std::pair<double, double>> returns; // cash and e-payment of each return of 5 bottles
    };
    const Case cases[] = {
        {"Cash", 115, 0, nullptr, nullptr, {{-57.5, 0}, {-57.5, 0}}},
        {"E-Payment", 0, 115, nullptr, nullptr, {{0, -57.5}, {0, -57.5}}},
        {"Delayed", 0, 0, nullptr, nullptr, {{0, 0}, {0, 0}}},
        {"Dual", 100, 15, nullptr, nullptr, {{-57.5, 0}, {-42.5, -15}}},
        {"E-Payment", 0, 115, "12102", "الدفع الإلكتروني", {}},
        {"Cash", 115, 0, "12101", "الخزينة الرئيسية", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.removed ? std::string(" without ") + c.removed : std::string()));
        PurchaseStore s;
        Buy p = s.purchase(QString::fromLatin1(c.type), {bottles(10)});
        p.cash = c.cash;
        p.ePayment = c.ePayment;
        const auto original = s.purchases().createPurchase(p);
        ASSERT_TRUE(original);
        if (c.removed) {
            s.removeAccount(QString::fromLatin1(c.removed));
            std::string console;
            EXPECT_FALSE(giveBack(s, *original, {bottles(5)}, &console));
            EXPECT_EQ(QString::fromStdString(console),
                      QStringLiteral("Validation Error - purchases[new]: ")
                          + missingAccountRefusal(QStringLiteral("en"), QString::fromLatin1(c.removed),
                                                  QString::fromUtf8(c.name))
                          + QLatin1Char('\n'));
            EXPECT_EQ(s.count("purchases"), 1);
            EXPECT_EQ(s.stock(kWater), 20);
            continue;
        }
        for (const auto &[cash, ePayment] : c.returns) {
            const auto back = giveBack(s, *original, {bottles(5)});
            ASSERT_TRUE(back);
            EXPECT_DOUBLE_EQ(back->cash, cash);
            EXPECT_DOUBLE_EQ(back->ePayment, ePayment);
            EXPECT_DOUBLE_EQ(back->total, -57.5);
        }
    }
}

// The accounts a return posts to are read from the store as it is made: one another
// client deleted while the program's chart still holds it refuses the return, naming it
// by number and name in the interface language, with nothing stored; the supplier of a
// credit purchase is never swapped for the suppliers' group account. One the return does
// not post to (the purchases account, the e-payment account of a split purchase whose
// cash covers the refund, the suppliers' account when the purchase names its supplier)
// refuses nothing.
TEST(PurchaseReturns, AnAccountAnotherClientDeletedIsSeen)
{
    const QString saved = Language::current();
    struct Case
    {
        const char *type;
        const char *removed; // by another client, after the purchase
        bool add521;         // the chart also holds an older purchase-returns account
        const char *number;  // as the refusal names the account; nullptr: the return is stored
        const char *name;
        const char *refundFrom; // the stored return's voucher: credited account
        const char *refundTo;   // and debited
    };
    const Case cases[] = {
        {"Cash", "12101", false, "12101", "الخزينة الرئيسية"},
        {"E-Payment", "12102", false, "12102", "الدفع الإلكتروني"},
        {"Cash", "542", false, "542", "مردودات المشتريات"},
        {"Delayed", "211001", false, "211001", "Nour Trading"},
        {"Delayed", "211001 211", false, "211001", "Nour Trading"},
        {"Cash", "542", true, nullptr, nullptr, "521", "12101"},
        {"Cash", "541", false, nullptr, nullptr, "542", "12101"},
        {"Dual", "12102", false, nullptr, nullptr, "542", "12101"},
        {"Delayed", "211", false, nullptr, nullptr, "542", "211001"},
    };
    for (const char *language : {"en", "ar"}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(language) + ": " + c.type + " without " + c.removed);
            Language::setCurrent(QString::fromLatin1(language));
            PurchaseStore s;
            if (c.add521)
                s.addAccount(QStringLiteral("521"), QStringLiteral("مردودات"), QStringLiteral("52"),
                             QStringLiteral("debtor"));
            Buy p = s.purchase(QString::fromLatin1(c.type), {bottles(10)});
            if (p.type == QLatin1String("Dual")) {
                p.cash = 100;
                p.ePayment = 15;
            }
            const auto original = s.purchases().createPurchase(p);
            ASSERT_TRUE(original);
            for (const QString &no : QString::fromLatin1(c.removed).split(QLatin1Char(' ')))
                s.removeAccountAside(no);
            const auto bonds = s.bonds().size();
            std::string console;
            const auto back = giveBack(s, *original, {bottles(5)}, &console);
            if (!c.number) {
                ASSERT_TRUE(back) << console;
                ASSERT_EQ(s.bonds().size(), bonds + 1);
                const Bond refund = s.bonds().back();
                EXPECT_EQ(refund.fromAccount, s.accountId(QString::fromLatin1(c.refundFrom)));
                EXPECT_EQ(refund.toAccount, s.accountId(QString::fromLatin1(c.refundTo)));
                EXPECT_DOUBLE_EQ(refund.price, 57.5);
                continue;
            }
            EXPECT_FALSE(back);
            EXPECT_EQ(QString::fromStdString(console),
                      QStringLiteral("Validation Error - purchases[new]: ")
                          + missingAccountRefusal(QString::fromLatin1(language), QString::fromLatin1(c.number),
                                                  QString::fromUtf8(c.name))
                          + QLatin1Char('\n'));
            EXPECT_EQ(s.bonds().size(), bonds);
            EXPECT_EQ(s.count("purchases"), 1);
            EXPECT_EQ(s.count("purchases_items"), 1);
            EXPECT_EQ(s.stock(kWater), 20);
            EXPECT_EQ(s.counter("currentBuy"), QStringLiteral("000000001"));
        }
    }
    Language::setCurrent(saved);
}

TEST(PurchaseReturns, ErrorIsReportedAndNothingStays)
{
    PurchaseStore s;
    const Buy original = stockUp(s);
    const auto queued = s.queue().size();
    s.breakVouchers();
    // The store's refusal is printed and thrown, for the dialog to say in the program's words.
    bool thrown = false;
    const std::string console = consoleOf([&] {
        try {
            s.purchases().processReturn(false, *original.id, QStringLiteral("damaged"), {bottles(2)}, kClerk,
                                        QStringLiteral("Clerk Two"));
        } catch (const DatabaseError &) {
            thrown = true;
        }
    });
    EXPECT_TRUE(thrown);
    EXPECT_EQ(console.rfind("Validation Error - purchases[new]: Failed to process return: ", 0), 0u) << console;
    EXPECT_NE(console.find("vouchers refused\n"), std::string::npos) << console;
    EXPECT_EQ(s.count("purchases"), 1);
    EXPECT_EQ(s.count("purchases_items"), 1);
    EXPECT_EQ(s.count("stock_movements"), 1);
    EXPECT_EQ(s.queue().size(), queued);
    EXPECT_EQ(s.stock(kWater), 20);
    EXPECT_EQ(s.counter("currentBuy"), QStringLiteral("000000001"));
    EXPECT_EQ(s.svc().device()->currentBuy, QStringLiteral("000000001"));
}

// One item bought on two lines at 20 and at 8: a unit of the second line goes back at 8
// (named by its id as the dialog names it, or by its content), the first line keeps its
// units, and returns in parts add up to the purchase to the cent.
TEST(PurchaseReturns, EachReturnedLineIsTheBoughtLine)
{
    for (const bool byId : {true, false}) {
        SCOPED_TRACE(byId ? "by id" : "by content");
        PurchaseStore s;
        const auto original = s.purchases().createPurchase(s.purchase(QStringLiteral("Cash"),
                                                                      {bottles(3, 20, 3), bottles(3, 8, 1.2)}));
        ASSERT_TRUE(original);
        ASSERT_DOUBLE_EQ(original->total, 3 * 23 + 3 * 9.2);
        BuyItem back = original->items[1];
        back.qty = 1;
        if (!byId)
            back.id.reset();
        const auto first = giveBack(s, *original, {back});
        ASSERT_TRUE(first);
        ASSERT_EQ(first->items.size(), 1);
        EXPECT_DOUBLE_EQ(first->items[0].price, 8);
        EXPECT_DOUBLE_EQ(first->total, -9.2);
        EXPECT_TRUE(DocumentSupport::linesAddUp(*first));
        // The cheap line has 2 left, the dear one its 3.
        back.qty = 3;
        std::string console;
        EXPECT_FALSE(giveBack(s, *original, {back}, &console));
        EXPECT_EQ(console, "Validation Error - purchases[new]: Return quantity for مياه exceeds original quantity\n");
        BuyItem dear = original->items[0];
        dear.qty = 3;
        back.qty = 2;
        const auto rest = giveBack(s, *original, {dear, back});
        ASSERT_TRUE(rest);
        ASSERT_EQ(rest->items.size(), 2);
        EXPECT_DOUBLE_EQ(rest->items[0].price, 20);
        EXPECT_DOUBLE_EQ(rest->items[1].price, 8);
        EXPECT_EQ(Money::cents(first->total) + Money::cents(rest->total), -Money::cents(original->total));
        EXPECT_EQ(Money::cents(s.balance(QStringLiteral("12101"))), 0);
    }
}

// A purchase of three units of 3.333 (tax 0.49995 each) returned one unit at a time:
// every document keeps whole cents, adds up to its lines, and the returns give back
// exactly what the purchase took from the drawer.
TEST(PurchaseReturns, ReturnsInPartsAddUpToThePurchase)
{
    PurchaseStore s;
    const auto original = s.purchases().createPurchase(s.purchase(QStringLiteral("Cash"), {bottles(3, 3.333, 0.49995)}));
    ASSERT_TRUE(original);
    EXPECT_EQ(original->total, Money::rounded(original->total));
    Money::Cents returned = 0;
    for (int i = 0; i < 3; ++i) {
        const auto back = giveBack(s, *original, {bottles(1, 3.333, 0.49995)});
        ASSERT_TRUE(back);
        EXPECT_EQ(back->total, Money::rounded(back->total));
        EXPECT_TRUE(DocumentSupport::linesAddUp(*back));
        returned += Money::cents(back->total);
    }
    EXPECT_EQ(returned, -Money::cents(original->total));
    EXPECT_EQ(Money::cents(s.balance(QStringLiteral("12101"))), 0);
}

// store_check names a document whose tax is not what its lines' taxes add up to, a
// sale's (after each line's discount) and a purchase's (less the discount's share),
// as it names one whose total is off; documents written by the program pass.
TEST(PurchaseReturns, TheStoreCheckReadsTheTaxOfEveryDocument)
{
    PurchaseStore s;
    const Buy original = stockUp(s);
    ASSERT_TRUE(giveBack(s, original, {bottles(3)}));
    const auto sale = s.svc().salesHelper().createSale(
        paidSale(QStringLiteral("Cash"), {seededLine<SellItem>(kWater, kBottle, QStringLiteral("Bottle"), 2, 10, 1.5)},
                 QStringLiteral("clerk"), QStringLiteral("Clerk")));
    ASSERT_TRUE(sale);
    const auto run = [&] { return storeCheckReport(s.db().path()); };
    // (The seeded stock is typed without movements: store_check names it; nothing else.)
    EXPECT_EQ(run().find("its lines"), std::string::npos);

    s.db().exec("UPDATE sales SET tax = 3.01");
    s.db().exec("UPDATE purchases SET tax = tax + 0.01 WHERE type = 'Return'");
    const std::string report = run();
    for (const char *expected : {"sale 000000001 (Cash): its lines' tax adds up to 3.00 but its tax is 3.01",
                                 "purchase 000000002 (Return): its lines' tax adds up to -4.50 but its tax is -4.49"})
        EXPECT_NE(report.find(expected), std::string::npos) << expected << "\n" << report;
}
