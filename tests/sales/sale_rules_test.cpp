// What the sales helper refuses or corrects whatever its caller passes: refunds
// beyond the sale, return lines priced by the caller, payments that do not add up,
// amounts that are not numbers, credit sales of customers outside the chart.
#include "sales_fixture.h"

#include "l10n/language.h"
#include "models/message_data.h"
#include "services/database.h"
#include "services/helpers/sales_helper.h"

#include <functional>
#include <limits>

namespace {

const QString kClerk = QStringLiteral("clerk");
const QString kClerkName = QStringLiteral("Clerk");
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

std::string refusal(const char *message)
{
    return std::string("Validation Error - sales[new]: ") + message + "\n";
}

SellItem bottles(double qty, double price, double tax = 0, double discount = 0)
{
    return SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), qty, price, tax, discount);
}

SellItem cans(double qty, double price)
{
    return SalesStore::line(kJuice, kCan, QStringLiteral("Can"), qty, price);
}

} // namespace

// A cash sale of 10 bottles at 10 and what is given back against it, in order: each
// bottle comes back at what it cost after the credit notes, and refunds together never
// pass what the sale took. A refused step stores nothing and pays nothing out of the
// drawer.
TEST(SaleRefunds, ReturnsAndCreditNotesTogetherStayWithinTheSale)
{
    enum class Kind { PartialReturn, WholeReturn, CreditNote };
    struct Step
    {
        Kind kind;
        double qty;   // bottles returned, or bottles credited
        double price; // a credit note's price cut per bottle
        const char *refusal = nullptr;
    };
    struct Case
    {
        const char *what;
        double total; // the sale's, below its lines' 100 when so given
        std::vector<Step> steps;
        double drawer; // the cash box afterwards
    };
    // A sale whose header stands off its lines (stored so by an older version) does not
    // add up: what its lines give back beyond it is a fault of the stored documents.
    const char *const fault = "The return's lines come %1 away from its amount, more than the roundings of its "
                              "documents can leave (%2): nothing was stored. The stored documents of this sale or "
                              "purchase need checking.";
    const std::string fiveOff = QString::fromLatin1(fault).arg(QStringLiteral("-5.000"), QStringLiteral("0.010")).toStdString();
    const std::string tenOff = QString::fromLatin1(fault).arg(QStringLiteral("-10.000"), QStringLiteral("0.015")).toStdString();
    const Case cases[] = {
        {"credit then whole return", 100, {{Kind::CreditNote, 10, 5}, {Kind::WholeReturn, 0, 0}}, 0},
        {"return then credit on what was kept", 100,
         {{Kind::PartialReturn, 6, 0},
          {Kind::CreditNote, 10, 5, "Adjusted quantity for مياه exceeds the quantity the customer kept, The credit note "
                                    "lowers the price of water by 12.50 a unit, more than its price after its discount "
                                    "(10.00)"},
          {Kind::CreditNote, 4, 5}},
         20},
        {"partial return after credit", 100, {{Kind::CreditNote, 10, 5}, {Kind::PartialReturn, 6, 0}}, 20},
        {"exact remainder, then not a cent more", 100,
         {{Kind::CreditNote, 10, 5},
          {Kind::PartialReturn, 5, 0},
          {Kind::CreditNote, 5, 5},
          {Kind::CreditNote, 1, 0.01, "The credit note lowers the price of water by 0.01 a unit, more than its price "
                                      "after its discount (0.00)"}},
         0},
        {"a sale stored at less than its lines", 90,
         {{Kind::PartialReturn, 9.5, 0, fiveOff.c_str()}, {Kind::PartialReturn, 9, 0},
          {Kind::WholeReturn, 0, 0, tenOff.c_str()}},
         10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SalesStore s;
        auto sale = s.sales().createSale(SalesStore::sale(QStringLiteral("Cash"), {bottles(10, 10)}));
        ASSERT_TRUE(sale);
        if (c.total != sale->total) {
            // As an older version stored it: its header is no longer its lines'.
            s.db().execute("UPDATE sales SET total = ?, cash = ?, paid = ? WHERE id = ?",
                           Json::array({c.total, c.total, c.total, ss(*sale->id)}));
            sale = s.sales().findSale(*sale->id);
        }
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            const Step &step = c.steps[i];
            const int documents = s.count("sales");
            const double drawer = s.balance(QStringLiteral("12101"));
            std::optional<Sell> stored;
            const std::string printed = consoleOf([&] {
                switch (step.kind) {
                case Kind::PartialReturn:
                    stored = s.sales().processReturn(false, *sale->id, QString(), {bottles(step.qty, 10)}, kClerk,
                                                     kClerkName);
                    break;
                case Kind::WholeReturn:
                    stored = s.sales().processReturn(true, *sale->id, QString(), {}, kClerk, kClerkName);
                    break;
                case Kind::CreditNote:
                    stored = s.sales().createCreditNote({bottles(step.qty, step.price)}, *sale->id, QString(), kClerk,
                                                        kClerkName);
                    break;
                }
            });
            EXPECT_EQ(stored.has_value(), step.refusal == nullptr);
            if (step.refusal) {
                EXPECT_EQ(printed, refusal(step.refusal));
                EXPECT_EQ(s.count("sales"), documents);
                EXPECT_EQ(s.balance(QStringLiteral("12101")), drawer);
            }
        }
        EXPECT_NEAR(s.balance(QStringLiteral("12101")), c.drawer, 1e-9);
        EXPECT_NEAR(s.storedBalance(QStringLiteral("12101")), c.drawer, 1e-9);
    }
}

// The caller names the sold line and the quantity; the price, tax and discount that
// come back are those it was sold at.
TEST(SaleReturnLines, ReturnsArePricedAsTheLineWasSold)
{
    SalesStore s;
    // 10 bottles at 10 less 1, with 15 % tax: 10.35 a bottle.
    const auto sale = s.sales().createSale(SalesStore::sale(QStringLiteral("Cash"), {bottles(10, 10, 1.5, 1)}));
    ASSERT_TRUE(sale);
    SellItem asked = bottles(1, 105, 15.75);
    asked.name = QStringLiteral("typed by the caller");
    const auto stored = s.sales().processReturn(false, *sale->id, QString(), {asked}, kClerk, kClerkName);
    ASSERT_TRUE(stored);
    EXPECT_DOUBLE_EQ(stored->total, -10.35);
    EXPECT_DOUBLE_EQ(stored->tax, -1.35);
    EXPECT_DOUBLE_EQ(stored->discount, -1.15);
    ASSERT_EQ(stored->items.size(), 1);
    const SellItem &line = stored->items[0];
    EXPECT_EQ(line.qty, -1);
    EXPECT_EQ(line.price, 10);
    EXPECT_EQ(line.tax, 1.5);
    EXPECT_EQ(line.discount, 1);
    EXPECT_EQ(line.name, sale->items[0].name);
    EXPECT_NE(line.id, sale->items[0].id);
    EXPECT_DOUBLE_EQ(s.bonds().back().price, 10.35);
    EXPECT_DOUBLE_EQ(s.balance(QStringLiteral("12101")), 103.5 - 10.35);
    EXPECT_EQ(s.stock(kWater), 91);
}

// A line is named by its item and its unit together: neither alone will do, and no
// stock comes back to an item that was not sold.
TEST(SaleReturnLines, LinesThatAreNotOnTheSaleAreRefused)
{
    SellItem juiceAsBottle = bottles(1, 10);
    juiceAsBottle.item = kJuice;
    juiceAsBottle.name = QStringLiteral("عصير");
    const SellItem box = SalesStore::line(kWater, kBox, QStringLiteral("Box"), 1, 10);
    struct Case
    {
        const char *what;
        SellItem line;
        const char *message;
    };
    const Case cases[] = {
        {"another item in the sold unit", juiceAsBottle, "Item عصير not found in original sale"},
        {"the sold item in another unit", box, "Item مياه not found in original sale"},
        {"another item and unit", cans(1, 10), "Item عصير not found in original sale"},
    };
    enum class Kind { Return, CreditNote, DebitNote };
    for (const Case &c : cases) {
        for (Kind kind : {Kind::Return, Kind::CreditNote, Kind::DebitNote}) {
            SCOPED_TRACE(std::string(c.what) + " / " + std::to_string(int(kind)));
            SalesStore s;
            const auto sale = s.sales().createSale(SalesStore::sale(QStringLiteral("Cash"), {bottles(10, 10)}));
            ASSERT_TRUE(sale);
            std::optional<Sell> stored;
            const std::string printed = consoleOf([&] {
                if (kind == Kind::Return)
                    stored = s.sales().processReturn(false, *sale->id, QString(), {c.line}, kClerk, kClerkName);
                else if (kind == Kind::CreditNote)
                    stored = s.sales().createCreditNote({c.line}, *sale->id, QString(), kClerk, kClerkName);
                else
                    stored = s.sales().createDebitNote({c.line}, *sale->id, QString(), kClerk, kClerkName);
            });
            EXPECT_FALSE(stored);
            EXPECT_EQ(printed, refusal(c.message));
            EXPECT_EQ(s.count("sales"), 1);
            EXPECT_EQ(s.stock(kWater), 90);
            EXPECT_EQ(s.stock(kJuice), 5);
            EXPECT_EQ(s.bonds().size(), 1u);
        }
    }
}

// A sale of 100: the payment type is one of the four and its parts add up to the
// total to the cent.
TEST(SalePayments, TypeAndPartsMustMatchTheTotal)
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
        {"Cash", 100, 0, nullptr},
        {"Cash", 90, 0, mismatch},
        {"Cash", 100, 10, mismatch},
        {"E-Payment", 0, 100, nullptr},
        {"E-Payment", 100, 0, mismatch},
        {"Dual", 60, 40, nullptr},
        {"Dual", 60.004, 39.996, nullptr}, // 60.00 + 40.00
        {"Dual", 100, 100, mismatch},
        {"Dual", 60, 39.99, mismatch},
        {"Delayed", 0, 0, nullptr},
        {"Delayed", 10, 0, mismatch},
        {"cash", 100, 0, invalid},
        {"Card", 100, 0, invalid},
        {"", 100, 0, invalid},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.cash) + " + " + std::to_string(c.ePayment));
        SalesStore s;
        Sell sale = SalesStore::sale(QString::fromLatin1(c.type), {bottles(10, 10)});
        sale.cash = c.cash;
        sale.ePayment = c.ePayment;
        const auto stored = s.sales().createSale(sale);
        if (!c.refusal) {
            EXPECT_TRUE(stored);
            EXPECT_TRUE(s.alerts().empty());
            continue;
        }
        EXPECT_FALSE(stored);
        const auto shown = s.alerts();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, QString::fromLatin1(c.refusal));
        EXPECT_TRUE(shown[0].isError);
        EXPECT_EQ(s.count("sales"), 0);
        EXPECT_EQ(s.stock(kWater), 100);
        EXPECT_EQ(s.count("bonds"), 0);
        EXPECT_EQ(s.balance(QStringLiteral("12101")), 0);
    }
}

TEST(SalePayments, RefusalsInArabic)
{
    SalesStore s;
    Sell sale = SalesStore::sale(QStringLiteral("Dual"), {bottles(10, 10)});
    sale.cash = 100;
    sale.ePayment = 100;
    EXPECT_EQ(s.sales().validateSale(sale).size(), 1);
    const QString saved = Language::current();
    Language::setCurrent(QStringLiteral("ar"));
    const QList<MessageData> parts = s.sales().validateSale(sale);
    sale.type = QStringLiteral("Cheque");
    const QList<MessageData> type = s.sales().validateSale(sale);
    sale.tax = kNaN;
    const QList<MessageData> notANumber = s.sales().validateSale(sale);
    Language::setCurrent(saved);
    ASSERT_EQ(parts.size(), 1);
    EXPECT_EQ(parts[0].message, QStringLiteral("أجزاء الدفع لا تطابق الإجمالي"));
    ASSERT_EQ(type.size(), 1);
    EXPECT_EQ(type[0].message, QStringLiteral("نوع الدفع غير صالح"));
    ASSERT_EQ(notANumber.size(), 1);
    EXPECT_EQ(notANumber[0].message, QStringLiteral("يجب أن تكون المبالغ أرقاماً محددة"));
}

// Any amount of a sale that is NaN or infinite, or lines whose total overflows,
// refuse the sale before anything is written.
TEST(SaleAmounts, AmountsThatAreNotFiniteNumbersRefuseTheSale)
{
    struct Case
    {
        const char *field;
        std::function<void(Sell &)> spoil;
    };
    const Case cases[] = {
        {"total NaN", [](Sell &s) { s.total = kNaN; }},
        {"total infinite", [](Sell &s) { s.total = kInf; }},
        {"cash NaN", [](Sell &s) { s.cash = kNaN; }},
        {"e-payment infinite", [](Sell &s) { s.ePayment = kInf; }},
        {"tax NaN", [](Sell &s) { s.tax = kNaN; }},
        {"discount -infinite", [](Sell &s) { s.discount = -kInf; }},
        {"paid NaN", [](Sell &s) { s.paid = kNaN; }},
        {"line qty NaN", [](Sell &s) { s.items[0].qty = kNaN; }},
        {"line price infinite", [](Sell &s) { s.items[0].price = kInf; }},
        {"line tax NaN", [](Sell &s) { s.items[0].tax = kNaN; }},
        {"line discount NaN", [](Sell &s) { s.items[0].discount = kNaN; }},
        {"line total overflows", [](Sell &s) {
             s.items[0].qty = 2;
             s.items[0].price = 1e308;
             s.items[0].tax = 0;
             s.total = 1e308;
             s.cash = 1e308;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        SalesStore s;
        Sell sale = SalesStore::sale(QStringLiteral("Cash"), {bottles(2, 10, 1.5)});
        c.spoil(sale);
        EXPECT_FALSE(s.sales().createSale(sale));
        const auto shown = s.alerts();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, QStringLiteral("Amounts must be finite numbers"));
        EXPECT_EQ(s.count("sales"), 0);
        EXPECT_EQ(s.count("sales_items"), 0);
        EXPECT_EQ(s.stock(kWater), 100);
        EXPECT_EQ(s.count("stock_movements"), 0);
    }
}

// Amounts and quantities above the bound refuse the sale as a whole, in the interface
// language; the bound itself is taken.
TEST(SaleAmounts, AmountsAboveTheBoundRefuseTheSale)
{
    struct Case
    {
        const char *what;
        SellItem line;
        bool accepted;
    };
    const Case cases[] = {
        {"price", bottles(1, 1e13), false},
        {"quantity", bottles(1e13, 1), false},
        {"line total", bottles(10, 2e11), false},
        {"tax", bottles(1, 10, 1e13), false},
        {"at the bound", bottles(1, 1e12), true},
    };
    for (const Case &c : cases) {
        for (const char *language : {"en", "ar"}) {
            SCOPED_TRACE(std::string(c.what) + " / " + language);
            SalesStore s;
            s.signIn(true);
            Language::setCurrent(QString::fromLatin1(language));
            const auto stored = s.sales().createSale(SalesStore::sale(QStringLiteral("Cash"), {c.line}));
            Language::setCurrent(QStringLiteral("en"));
            EXPECT_EQ(stored.has_value(), c.accepted);
            if (c.accepted)
                continue;
            const auto shown = s.alerts();
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, std::string(language) == "en"
                                         ? QStringLiteral("Amounts and quantities cannot exceed 1,000,000,000,000")
                                         : QStringLiteral("لا يمكن أن تتجاوز المبالغ والكميات 1,000,000,000,000"));
            EXPECT_EQ(s.count("sales"), 0);
            EXPECT_EQ(s.stock(kWater), 100);
        }
    }
}

// A unit variation whose conversion factor is 0 or below would sell without taking
// stock, or would add stock: the line's quantity in the primary unit must be above 0.
TEST(SaleLines, QuantityInThePrimaryUnitMustBeAboveZero)
{
    struct Case
    {
        const char *what;
        double factor;
    };
    const Case cases[] = {{"factor 0", 0}, {"negative factor", -12}};
    for (const Case &c : cases) {
        for (const char *language : {"en", "ar"}) {
            SCOPED_TRACE(std::string(c.what) + " / " + language);
            SalesStore s;
            s.addItemUnit(QStringLiteral("u-odd"), kWater, QStringLiteral("Odd"), c.factor);
            Language::setCurrent(QString::fromLatin1(language));
            const auto stored = s.sales().createSale(
                SalesStore::sale(QStringLiteral("Cash"), {bottles(2, 10), SalesStore::line(kWater, QStringLiteral("u-odd"),
                                                                                           QStringLiteral("Odd"), 2, 5)}));
            Language::setCurrent(QStringLiteral("en"));
            EXPECT_FALSE(stored);
            const auto shown = s.alerts();
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_TRUE(shown[0].isError);
            EXPECT_EQ(shown[0].text, std::string(language) == "en"
                                         ? QStringLiteral("The quantity of water in its primary unit must be greater than zero")
                                         : QStringLiteral("يجب أن تكون كمية مياه بالوحدة الأساسية أكبر من الصفر"));
            EXPECT_EQ(s.count("sales"), 0);
            EXPECT_EQ(s.count("stock_movements"), 0);
            EXPECT_EQ(s.stock(kWater), 100);
            EXPECT_EQ(s.counter("currentSell"), QStringLiteral("000000000"));
        }
    }
}

TEST(SaleAmounts, AmountsThatAreNotFiniteNumbersRefuseReturnsAndNotes)
{
    enum class Kind { Return, CreditNote, DebitNote };
    struct Case
    {
        const char *what;
        Kind kind;
        SellItem line;
    };
    SellItem taxNaN = bottles(1, 1);
    taxNaN.tax = kNaN;
    SellItem discountInf = bottles(1, 1);
    discountInf.discount = kInf;
    const Case cases[] = {
        {"return qty NaN", Kind::Return, bottles(kNaN, 10)},
        {"return qty infinite", Kind::Return, bottles(kInf, 10)},
        {"credit price NaN", Kind::CreditNote, bottles(1, kNaN)},
        {"credit tax NaN", Kind::CreditNote, taxNaN},
        {"debit discount infinite", Kind::DebitNote, discountInf},
        {"debit total overflows", Kind::DebitNote, bottles(2, 1e308)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SalesStore s;
        const auto sale = s.sales().createSale(SalesStore::sale(QStringLiteral("Cash"), {bottles(10, 10)}));
        ASSERT_TRUE(sale);
        std::optional<Sell> stored;
        const std::string printed = consoleOf([&] {
            if (c.kind == Kind::Return)
                stored = s.sales().processReturn(false, *sale->id, QString(), {c.line}, kClerk, kClerkName);
            else if (c.kind == Kind::CreditNote)
                stored = s.sales().createCreditNote({c.line}, *sale->id, QString(), kClerk, kClerkName);
            else
                stored = s.sales().createDebitNote({c.line}, *sale->id, QString(), kClerk, kClerkName);
        });
        EXPECT_FALSE(stored);
        EXPECT_EQ(printed, refusal("Amounts must be finite numbers"));
        EXPECT_EQ(s.count("sales"), 1);
        EXPECT_EQ(s.count("sales_items"), 1);
        EXPECT_EQ(s.count("bonds"), 1);
        EXPECT_EQ(s.stock(kWater), 90);
    }
}

// What one sale is owed for, the sale with its debit notes, stays within the bound of an
// amount: a debit note that would take it past 1e12 is refused, in the interface
// language, and nothing of it is stored.
TEST(SaleAmounts, DebitNotesKeepWhatASaleIsOwedWithinTheBound)
{
    struct Case
    {
        const char *what;
        std::vector<double> raises; // per unit, of the one bottle sold at 1,000
        int accepted;               // how many of them are stored
    };
    const Case cases[] = {
        {"two notes of 1e12", {1e12, 1e12}, 0},
        {"up to the bound exactly", {1e12 - 1000}, 1},
        {"a cent past it", {1e12 - 1000, 0.01}, 1},
        {"two halves", {5e11 - 500, 5e11 - 500}, 2},
    };
    for (const char *language : {"en", "ar"}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(language) + ": " + c.what);
            SalesStore s;
            const auto sale = s.sales().createSale(SalesStore::sale(QStringLiteral("Delayed"), {bottles(1, 1000)}));
            ASSERT_TRUE(sale);
            int stored = 0;
            for (size_t i = 0; i < c.raises.size(); ++i) {
                std::optional<Sell> note;
                Language::setCurrent(QString::fromLatin1(language));
                const std::string printed = consoleOf([&] {
                    note = s.sales().createDebitNote({bottles(1, c.raises[i])}, *sale->id, QString(), kClerk,
                                                     kClerkName);
                });
                Language::setCurrent(QStringLiteral("en"));
                if (int(i) < c.accepted) {
                    EXPECT_TRUE(note) << printed;
                    stored += note ? 1 : 0;
                    continue;
                }
                EXPECT_FALSE(note);
                EXPECT_EQ(printed, refusal(std::string(language) == "en"
                                               ? "The sale and its debit notes together cannot exceed 1,000,000,000,000"
                                               : "لا يمكن أن يتجاوز البيع مع إشعاراته المدينة معًا \u2066"
                                                 "1,000,000,000,000\u2069"));
            }
            EXPECT_EQ(s.count("sales"), 1 + stored);
            double owed = 0;
            for (const Sell &d : s.svc().rows().sales().find())
                owed += d.total;
            EXPECT_LE(owed, 1e12);
            EXPECT_LE(s.balance(QStringLiteral("125")), 1e12);
        }
    }
}

// A credit sale naming an id that is no account of the chart is owed by the
// customers' group account, as a sale without a customer, and a warning names the id.
TEST(CreditSale, CustomerOutsideTheChartIsOwedThroughTheGroupAccount)
{
    SalesStore s;
    Sell sale = SalesStore::sale(QStringLiteral("Delayed"), {bottles(3, 10)});
    sale.customer = QStringLiteral("ghost");
    sale.customerName = QStringLiteral("Nobody");
    const auto stored = s.sales().createSale(sale);
    ASSERT_TRUE(stored);
    const auto vouchers = s.bonds();
    ASSERT_EQ(vouchers.size(), 1u);
    EXPECT_EQ(vouchers[0].fromAccount, s.accountId(QStringLiteral("421")));
    EXPECT_EQ(vouchers[0].toAccount, s.accountId(QStringLiteral("125")));
    EXPECT_EQ(vouchers[0].toName, QStringLiteral("المدينون"));
    EXPECT_EQ(vouchers[0].price, 30);
    // Both sides moved: what the customers owe equals what was sold.
    EXPECT_EQ(s.balance(QStringLiteral("125")), 30);
    EXPECT_EQ(s.balance(QStringLiteral("1")), 30);
    EXPECT_EQ(s.balance(QStringLiteral("421")), 30);
    EXPECT_EQ(s.balance(QStringLiteral("125001")), 0);
    const auto shown = s.alerts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(shown[0].isError);
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("Account ghost was not found"))) << shown[0].text.toStdString();
}
