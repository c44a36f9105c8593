// What the purchase helper refuses or corrects whatever its caller passes: return
// lines priced by the caller, payments that do not add up, amounts that are not numbers.
#include "purchases_fixture.h"

#include "l10n/language.h"
#include "services/helpers/document_support.h"
#include "services/helpers/purchase_helper.h"
#include "utils/money.h"

#include <functional>
#include <limits>

namespace {

const QString kClerk = QStringLiteral("clerk2");
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

std::string refusal(const std::string &message)
{
    return "Validation Error - purchases[new]: " + message + "\n";
}

BuyItem bottles(double qty, double price = 10, double tax = 1.5)
{
    return PurchaseStore::line(kWater, kBottle, QStringLiteral("Bottle"), qty, price, tax);
}

} // namespace

// 10 bottles bought at 10 + 1.5 tax (115): whatever price and tax the caller gives,
// a returned bottle takes back 11.5 and is stored as it was bought.
TEST(PurchaseReturnLines, ReturnsArePricedAsTheLineWasBought)
{
    struct Case
    {
        const char *what;
        double returnedBefore;
        BuyItem line;
        double refund;
    };
    BuyItem withExpiry = bottles(2, 200, 30);
    withExpiry.expiryDate = QDateTime(QDate(2030, 1, 1), QTime(0, 0));
    const Case cases[] = {
        {"priced 200", 0, bottles(1, 200), 11.5},
        {"priced -10", 0, bottles(1, -10), 11.5},
        {"priced 20 after 6 came back", 6, bottles(4, 20), 46},
        {"another tax and an expiry date", 0, withExpiry, 23},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PurchaseStore s;
        Buy p = s.purchase(QStringLiteral("Cash"), {bottles(10)});
        const auto original = s.purchases().createPurchase(p);
        ASSERT_TRUE(original);
        if (c.returnedBefore > 0)
            ASSERT_TRUE(s.purchases().processReturn(false, *original->id, QString(), {bottles(c.returnedBefore)},
                                                    kClerk, QStringLiteral("Clerk")));
        const double cash = s.balance(QStringLiteral("12101"));
        const auto stored = s.purchases().processReturn(false, *original->id, QStringLiteral("torn"), {c.line},
                                                        kClerk, QStringLiteral("Clerk"));
        ASSERT_TRUE(stored);
        EXPECT_DOUBLE_EQ(stored->total, -c.refund);
        EXPECT_DOUBLE_EQ(s.bonds().back().price, c.refund);
        EXPECT_DOUBLE_EQ(s.balance(QStringLiteral("12101")) - cash, c.refund);
        ASSERT_EQ(stored->items.size(), 1);
        const BuyItem &line = stored->items[0];
        EXPECT_EQ(line.qty, c.line.qty);
        EXPECT_EQ(line.price, 10);
        EXPECT_EQ(line.tax, 1.5);
        EXPECT_EQ(line.expiryDate, original->items[0].expiryDate);
        EXPECT_EQ(s.movements().back().priceAtTransaction, 10);
    }
}

// A purchase of 115: the payment type is one of the four and its parts add up to the
// total to the cent.
TEST(PurchasePayments, TypeAndPartsMustMatchTheTotal)
{
    struct Case
    {
        const char *type;
        double cash;
        double ePayment;
        const char *refusal; // nullptr: stored
    };
    const char *invalid = "Invalid payment type";
    const char *mismatch = "Payment parts do not match the total";
    const Case cases[] = {
        {"Cash", 115, 0, nullptr},
        {"Cash", 100, 0, mismatch},
        {"E-Payment", 0, 115, nullptr},
        {"E-Payment", 0, 115.01, mismatch},
        {"Dual", 100, 15, nullptr},
        {"Dual", 115, 115, mismatch},
        {"Dual", 0, 0, mismatch},
        {"Dual", 130, -15, mismatch},
        {"Delayed", 0, 0, nullptr},
        {"Delayed", 0, 15, mismatch},
        {"Cheque", 0, 0, invalid},
        {"cash", 115, 0, invalid},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.cash) + " + " + std::to_string(c.ePayment));
        PurchaseStore s;
        Buy purchase = s.purchase(QString::fromLatin1(c.type), {bottles(10)});
        purchase.cash = c.cash;
        purchase.ePayment = c.ePayment;
        std::optional<Buy> stored;
        const std::string printed = consoleOf([&] { stored = s.purchases().createPurchase(purchase); });
        EXPECT_EQ(stored.has_value(), c.refusal == nullptr);
        if (!c.refusal)
            continue;
        EXPECT_EQ(printed, refusal(c.refusal));
        EXPECT_EQ(s.count("purchases"), 0);
        EXPECT_EQ(s.count("bonds"), 0);
        EXPECT_EQ(s.stock(kWater), 10);
    }
}

// A plain caller's purchase of two bottles at 5.75 with 15 % tax in it and a can at
// 5.00 without, less 1.55: its lines make a tax of 1.345 and a total of 14.795
// (BuyItemList::header, as the purchase entry shows them): 1.35 and 14.80. A header
// other than those, to the cent, is refused with both named (a caller's own rounding a
// cent off, a tax worked in binary that lands below the half cent), and nothing is
// stored; a "Dual" purchase keeps its own split of the lines' total. The store's check
// reads every stored purchase as its lines.
TEST(PurchaseHeader, AHeaderIsItsLinesOrRefused)
{
    const auto line = [](const QString &item, const QString &unit, double qty, double priceWithTax, double rate) {
        const double price = rate > 0 ? (100 / (rate + 100)) * priceWithTax : priceWithTax;
        return PurchaseStore::line(item, unit, QStringLiteral("Unit"), qty,
                                   price, rate > 0 ? priceWithTax - priceWithTax / (rate / 100 + 1) : 0);
    };
    const QList<BuyItem> lines = {line(kJuice, kCan, 1, 5.00, 0), line(kWater, kBottle, 2, 5.75, 15)};
    // The given header's total, tax and discount, then the lines'.
    const auto notTheLines = [](const char *given) {
        return QStringLiteral("The purchase's total, tax and discount (%1) are not those its lines make (%2): nothing "
                              "was stored")
            .arg(QString::fromLatin1(given), QStringLiteral("14.80, 1.35, 1.55"))
            .toStdString();
    };
    struct Case
    {
        const char *name;
        const char *type;
        double discount, tax, total, cash, ePayment;
        std::string refusal; // empty: stored with the lines' header and these parts
        double storedCash = 0, storedEPayment = 0;
    };
    const Case cases[] = {
        {"the lines' header", "Cash", 1.55, 1.35, 14.80, 14.80, 0, {}, 14.80, 0},
        // 1.5 x 13.45 / 15 and 13.45 + that: 1.3449999999999998 and 14.794999999999998.
        {"the tax worked out another way", "Cash", 1.55, 1.5 * 13.45 / 15, 13.45 + 1.5 * 13.45 / 15,
         13.45 + 1.5 * 13.45 / 15, 0, notTheLines("14.79, 1.34, 1.55")},
        {"rounded apart: a cent over", "E-Payment", 1.55, 1.36, 14.81, 0, 14.81, notTheLines("14.81, 1.36, 1.55")},
        {"its own split", "Dual", 1.55, 1.35, 14.80, 10, 4.80, {}, 10, 4.80},
        {"its own split, a cent short", "Dual", 1.55, 1.34, 14.79, 10, 4.79, notTheLines("14.79, 1.34, 1.55")},
        {"on credit", "Delayed", 1.55, 1.35, 14.80, 0, 0, {}},
        {"two cents off the total", "Cash", 1.55, 1.35, 14.82, 14.82, 0, notTheLines("14.82, 1.35, 1.55")},
        {"the tax before the discount", "Cash", 1.55, 1.50, 14.95, 14.95, 0, notTheLines("14.95, 1.50, 1.55")},
        {"no discount taken off", "Cash", 0, 1.35, 14.80, 14.80, 0,
         "The purchase's total, tax and discount (14.80, 1.35, 0.00) are not those its lines make (16.50, 1.50, "
         "0.00): nothing was stored"},
        {"a discount above the net", "Cash", 15.01, 0, 0, 0, 0,
         "The discount cannot be more than the total net (15.00)"},
        {"a negative discount", "Cash", -1.55, 1.66, 18.21, 18.21, 0, "The discount cannot be negative"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PurchaseStore s;
        Buy purchase = s.purchase(QString::fromLatin1(c.type), lines);
        purchase.discount = c.discount;
        purchase.tax = c.tax;
        purchase.total = c.total;
        purchase.cash = c.cash;
        purchase.ePayment = c.ePayment;
        std::optional<Buy> stored;
        const std::string printed = consoleOf([&] { stored = s.purchases().createPurchase(purchase); });
        if (!c.refusal.empty()) {
            EXPECT_FALSE(stored);
            EXPECT_EQ(printed, refusal(c.refusal.c_str()));
            EXPECT_EQ(s.count("purchases"), 0);
            EXPECT_EQ(s.count("bonds"), 0);
            EXPECT_EQ(s.stock(kWater), 10);
            continue;
        }
        ASSERT_TRUE(stored);
        const auto read = s.purchases().findPurchase(*stored->id);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->tax, 1.35);
        EXPECT_EQ(read->total, 14.80);
        EXPECT_EQ(read->discount, 1.55);
        EXPECT_EQ(read->cash, c.storedCash);
        EXPECT_EQ(read->ePayment, c.storedEPayment);
        EXPECT_TRUE(DocumentSupport::linesAddUp(*read))
            << FineAmount::text(DocumentSupport::linesTax(*read)) << " " << FineAmount::text(DocumentSupport::linesTotal(*read));
        // The vouchers move what is stored.
        double moved = 0;
        for (const Bond &bond : s.bonds())
            moved += bond.price;
        EXPECT_EQ(Money::cents(moved), Money::cents(14.80));
    }

    // The refusal in Arabic, with its figures kept left to right.
    Language::setCurrent(QStringLiteral("ar"));
    PurchaseStore s;
    Buy purchase = s.purchase(QStringLiteral("Cash"), lines);
    purchase.discount = 1.55;
    purchase.tax = 1.35;
    purchase.total = purchase.cash = 14.82;
    const std::string printed = consoleOf([&] { EXPECT_FALSE(s.purchases().createPurchase(purchase)); });
    Language::setCurrent(QStringLiteral("en"));
    EXPECT_EQ(printed, refusal(QStringLiteral("إجمالي فاتورة الشراء وضريبته وخصمه (\u206614.82 / 1.35 / 1.55\u2069) لا "
                                              "تطابق ما تعطيه بنوده (\u206614.80 / 1.35 / 1.55\u2069): لم يُحفظ شيء")
                                   .toStdString()));
}

// Any amount that is NaN or infinite, or lines whose total overflows, refuse the
// purchase or the return before anything is written; so does an amount or quantity
// above the bound (1e300 bottles at 10 used to be stored). The bound itself is taken.
TEST(PurchaseAmounts, AmountsThatAreNotFiniteNumbersAreRefused)
{
    const char *const notFinite = "Amounts must be finite numbers";
    const char *const bound = "Amounts and quantities cannot exceed 1,000,000,000,000";
    struct Case
    {
        const char *field;
        std::function<void(Buy &)> spoil;
        const char *message; // none: stored
    };
    const auto huge = [](double qty, double price) {
        return [qty, price](Buy &p) {
            p.items[0].qty = qty;
            p.items[0].price = price;
            p.items[0].tax = 0;
            p.tax = 0;
            p.total = p.cash = qty * price;
        };
    };
    const Case cases[] = {
        {"total NaN", [](Buy &p) { p.total = kNaN; }, notFinite},
        {"total infinite", [](Buy &p) { p.total = kInf; }, notFinite},
        {"cash NaN", [](Buy &p) { p.cash = kNaN; }, notFinite},
        {"e-payment -infinite", [](Buy &p) { p.ePayment = -kInf; }, notFinite},
        {"tax NaN", [](Buy &p) { p.tax = kNaN; }, notFinite},
        {"discount infinite", [](Buy &p) { p.discount = kInf; }, notFinite},
        {"line qty NaN", [](Buy &p) { p.items[0].qty = kNaN; }, notFinite},
        {"line price infinite", [](Buy &p) { p.items[0].price = kInf; }, notFinite},
        {"line tax NaN", [](Buy &p) { p.items[0].tax = kNaN; }, notFinite},
        {"line total overflows", huge(2, 1e308), notFinite},
        {"1e300 bottles at 10", huge(1e300, 10), bound},
        {"a bottle at 1e13", huge(1, 1e13), bound},
        {"a line worth 2e12", huge(10, 2e11), bound},
        {"line tax 1e13", [](Buy &p) { p.items[0].tax = 1e13; }, bound},
        {"discount 1e13", [](Buy &p) { p.discount = 1e13; }, bound},
        {"a line worth the bound", huge(10, 1e11), nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        PurchaseStore s;
        Buy purchase = s.purchase(QStringLiteral("Cash"), {bottles(10)});
        c.spoil(purchase);
        std::optional<Buy> stored;
        const std::string printed = consoleOf([&] { stored = s.purchases().createPurchase(purchase); });
        EXPECT_EQ(stored.has_value(), c.message == nullptr);
        if (!c.message)
            continue;
        EXPECT_EQ(printed, refusal(c.message));
        EXPECT_EQ(s.count("purchases"), 0);
        EXPECT_EQ(s.count("purchases_items"), 0);
        EXPECT_EQ(s.stock(kWater), 10);
    }

    struct Back
    {
        double qty;
        const char *message;
    };
    for (const Back &back : {Back{kNaN, notFinite}, Back{kInf, notFinite}, Back{1e300, bound}}) {
        SCOPED_TRACE(back.qty);
        PurchaseStore s;
        const auto original = s.purchases().createPurchase(s.purchase(QStringLiteral("Cash"), {bottles(10)}));
        ASSERT_TRUE(original);
        std::optional<Buy> stored;
        const std::string printed = consoleOf([&] {
            stored = s.purchases().processReturn(false, *original->id, QString(), {bottles(back.qty)}, kClerk,
                                                 QStringLiteral("Clerk"));
        });
        EXPECT_FALSE(stored);
        EXPECT_EQ(printed, refusal(back.message));
        EXPECT_EQ(s.count("purchases"), 1);
        EXPECT_EQ(s.stock(kWater), 20);
    }
}
