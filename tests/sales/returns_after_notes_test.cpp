// Returns after credit and debit notes: a return is priced at what the customer
// paid for the units it brings back, and a whole return undoes the sale and every
// note and return stored against it.
#include "sales_fixture.h"

#include "models/account.h"
#include "services/helpers/document_support.h"
#include "services/helpers/sales_helper.h"
#include "utils/money.h"

#include <map>

namespace {

const QString kNotesClerk = QStringLiteral("clerk");
const QString kNotesClerkName = QStringLiteral("Clerk");

SellItem bottlesAt(double qty, double price, double tax = 0)
{
    return SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), qty, price, tax);
}

SellItem cansAt(double qty, double price, double tax = 0)
{
    return SalesStore::line(kJuice, kCan, QStringLiteral("Can"), qty, price, tax);
}

std::map<QString, double> allBalances(SalesStore &s)
{
    std::map<QString, double> out;
    for (const Account &account : s.svc().accounts())
        out[account.accountNo] = s.balance(account.accountNo);
    return out;
}

} // namespace

// 10 bottles sold in cash, the notes, then a return of some of them: each bottle comes
// back at its price as the notes left it, and the refund comes out of what the sale
// left where (what the customer still owes on a debit note first, then the drawer).
TEST(ReturnsAfterNotes, ReturnLinesArePricedAsTheNotesLeftThem)
{
    struct Note
    {
        bool credit;
        double qty, price, tax;
    };
    struct Case
    {
        const char *what;
        double tax; // on the price of 10
        std::vector<Note> notes;
        double back;
        double refund, linePrice, lineTax;
        double drawer, owed; // 12101 and 125 afterwards
    };
    const Case cases[] = {
        // Sold 100, 50 credited: 5 bottles bring back 25, not 50.
        {"credit note", 0, {{true, 10, 5, 0}}, 5, 25, 5, 0, 25, 0},
        // Sold 100, 20 more owed: 5 bottles bring back 60, the 20 owed first.
        {"debit note", 0, {{false, 10, 2, 0}}, 5, 60, 12, 0, 60, 0},
        {"both, with tax", 1.5, {{true, 10, 2, 0.3}, {false, 10, 1, 0.15}}, 4, 41.4, 9, 1.35, 62.1, 0},
        // 4 off 5 of the 10 bottles: 2 off each bottle kept.
        {"a note on some of the bottles", 0, {{true, 5, 4, 0}}, 5, 40, 8, 0, 40, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SalesStore s;
        const auto sale = s.sales().createSale(SalesStore::sale(QStringLiteral("Cash"), {bottlesAt(10, 10, c.tax)}));
        ASSERT_TRUE(sale);
        for (const Note &n : c.notes) {
            const QList<SellItem> lines = {bottlesAt(n.qty, n.price, n.tax)};
            ASSERT_TRUE(n.credit ? s.sales().createCreditNote(lines, *sale->id, QString(), kNotesClerk, kNotesClerkName)
                                 : s.sales().createDebitNote(lines, *sale->id, QString(), kNotesClerk, kNotesClerkName));
        }
        const auto returned = s.sales().processReturn(false, *sale->id, QStringLiteral("back"), {bottlesAt(c.back, 10)},
                                                      kNotesClerk, kNotesClerkName);
        ASSERT_TRUE(returned);
        EXPECT_NEAR(returned->total, -c.refund, 1e-9);
        ASSERT_EQ(returned->items.size(), 1);
        EXPECT_NEAR(returned->items[0].price, c.linePrice, 1e-9);
        EXPECT_NEAR(returned->items[0].tax, c.lineTax, 1e-9);
        EXPECT_NEAR(s.balance(QStringLiteral("12101")), c.drawer, 1e-9);
        EXPECT_NEAR(s.balance(QStringLiteral("125")), c.owed, 1e-9);
        EXPECT_EQ(s.stock(kWater), 90 + c.back);
    }
}

// A sale of 10 bottles at 10 + 1.5 and 2 cans at 3 (121), paid each way, with notes
// and returns before a return of the whole sale: the drawer, the e-payment account,
// what the customer owes and the stock end where they were before the sale.
TEST(ReturnsAfterNotes, WholeReturnUndoesTheSaleAndEverythingAgainstIt)
{
    enum class Step { Credit, Debit, Partial };
    struct Case
    {
        const char *what;
        const char *type;
        bool customer;
        std::vector<Step> steps;
        double refund; // of the whole return
    };
    // Credit: 2.30 off each bottle kept (23, or 16.10 after the partial return); debit:
    // 1 more on each can (2); partial: 3 bottles at what they cost then.
    const Case cases[] = {
        {"cash, a debit note", "Cash", false, {Step::Debit}, 123},
        {"cash, everything", "Cash", false, {Step::Credit, Step::Debit, Step::Partial}, 72.4},
        {"e-payment, a credit note", "E-Payment", false, {Step::Credit}, 98},
        {"e-payment, everything", "E-Payment", false, {Step::Partial, Step::Debit, Step::Credit}, 72.4},
        {"split, a partial return", "Dual", false, {Step::Partial}, 86.5},
        {"split, everything", "Dual", false, {Step::Debit, Step::Partial, Step::Credit}, 72.4},
        {"credit sale, everything", "Delayed", true, {Step::Credit, Step::Partial, Step::Debit}, 72.4},
        {"credit sale without a customer", "Delayed", false, {Step::Debit, Step::Credit}, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SalesStore s;
        const std::map<QString, double> before = allBalances(s);
        Sell sale = SalesStore::sale(QString::fromLatin1(c.type), {bottlesAt(10, 10, 1.5), cansAt(2, 3)});
        if (sale.type == QLatin1String("Dual")) {
            sale.cash = 70;
            sale.ePayment = 51;
        }
        if (c.customer) {
            const Account *customer = s.svc().accountByNo(QStringLiteral("125001"));
            sale.customer = customer->id;
            sale.customerName = customer->name;
        }
        const auto stored = s.sales().createSale(sale);
        ASSERT_TRUE(stored);
        ASSERT_DOUBLE_EQ(stored->total, 121);
        double keptBottles = 10;
        for (Step step : c.steps) {
            std::optional<Sell> done;
            switch (step) {
            case Step::Credit:
                done = s.sales().createCreditNote({bottlesAt(keptBottles, 2, 0.3)}, *stored->id, QString(),
                                                  kNotesClerk, kNotesClerkName);
                break;
            case Step::Debit:
                done = s.sales().createDebitNote({cansAt(2, 1)}, *stored->id, QString(), kNotesClerk, kNotesClerkName);
                break;
            case Step::Partial:
                done = s.sales().processReturn(false, *stored->id, QString(), {bottlesAt(3, 10)}, kNotesClerk,
                                               kNotesClerkName);
                keptBottles -= 3;
                break;
            }
            ASSERT_TRUE(done) << int(step);
        }
        const auto whole = s.sales().processReturn(true, *stored->id, QStringLiteral("all back"), {}, kNotesClerk,
                                                   kNotesClerkName);
        ASSERT_TRUE(whole);
        EXPECT_NEAR(whole->total, -c.refund, 1e-9);

        EXPECT_EQ(s.stock(kWater), 100);
        EXPECT_EQ(s.stock(kJuice), 5);
        const std::map<QString, double> after = allBalances(s);
        for (const auto &[no, balance] : after) {
            // Sales and sales returns keep the history; their parent nets it out.
            if (no == QLatin1String("421") || no == QLatin1String("422"))
                continue;
            EXPECT_NEAR(balance, before.at(no), 1e-9) << no.toStdString();
        }
        EXPECT_NEAR(after.at(QStringLiteral("421")) + after.at(QStringLiteral("422")), 0, 1e-9);
        // Nothing more can come back.
        EXPECT_FALSE(consoleOf([&] {
                         EXPECT_FALSE(s.sales().processReturn(true, *stored->id, QString(), {}, kNotesClerk,
                                                              kNotesClerkName));
                     }).empty());
    }
}

// The document that brings back what is left of a sale refunds exactly what is left,
// and its lines come to it: the cents the earlier documents' rounding left over go into
// its lines, so that every document's lines add up to its header, total and tax, to the
// cent, and the refunds add up to what the sale and its notes charged.
TEST(ReturnsAfterNotes, WhatBringsBackTheRestAddsUpToItsLines)
{
    enum class Step { Credit, Debit, ReturnOne, ReturnRest, CreditRest };
    struct Case
    {
        const char *what;
        SellItem sold; // two units
        SellItem note; // per unit, for both units
        std::vector<Step> steps;
        double last; // the last document's total
    };
    // 1,000 + 150 tax a unit, a note of 1 + 0.10 (10 %, as an older version stored a note
    // at a rate of its own): a returned unit gives back what it was paid, its move on a
    // line of its own at 10 %.
    const SellItem dear = bottlesAt(2, 1000, 150);
    const SellItem creditOne = bottlesAt(2, 1, 0.1);
    // 20.90 + 3.135 a unit: each unit comes to 24.035 (24.04 by the one rounding, though
    // the double holds 24.034999...), the two to 48.07: the unit that comes back first
    // refunds 24.04, what is left is 24.03.
    const SellItem halves = bottlesAt(2, 20.9, 3.135);
    SellItem wholeUnit = bottlesAt(1, 20.9, 3.135);
    const Case cases[] = {
        {"credit at another rate, then everything back", dear, creditOne, {Step::Credit, Step::ReturnRest}, -2297.8},
        {"credit, a unit, then the other", dear, creditOne, {Step::Credit, Step::ReturnOne, Step::ReturnRest}, -1148.9},
        {"debit at another rate, then everything back", dear, creditOne, {Step::Debit, Step::ReturnRest}, -2302.2},
        {"half cents, a unit at a time", halves, wholeUnit, {Step::ReturnOne, Step::ReturnRest}, -24.03},
        {"half cents, a unit, then a credit of the other's price", halves, wholeUnit,
         {Step::ReturnOne, Step::CreditRest}, 24.03},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SalesStore s;
        const auto stored = s.sales().createSale(SalesStore::sale(QStringLiteral("Cash"), {c.sold}));
        ASSERT_TRUE(stored);
        std::optional<Sell> done;
        for (Step step : c.steps) {
            SellItem note = c.note;
            switch (step) {
            case Step::Credit:
                done = s.storeNoteAsOlderVersion(*stored, {note}, true);
                break;
            case Step::Debit:
                done = s.storeNoteAsOlderVersion(*stored, {note}, false);
                break;
            case Step::ReturnOne:
                done = s.sales().processReturn(false, *stored->id, QString(), {bottlesAt(1, c.sold.price)},
                                               kNotesClerk, kNotesClerkName);
                break;
            case Step::ReturnRest:
                done = s.sales().processReturn(true, *stored->id, QString(), {}, kNotesClerk, kNotesClerkName);
                break;
            case Step::CreditRest:
                done = s.sales().createCreditNote({note}, *stored->id, QString(), kNotesClerk, kNotesClerkName);
                break;
            }
            ASSERT_TRUE(done) << int(step);
        }
        EXPECT_DOUBLE_EQ(done->total, c.last);

        Money::Cents charged = 0, refunded = 0;
        for (const Sell &d : s.svc().rows().sales().find()) {
            SCOPED_TRACE(d.invoiceNo.toStdString() + " " + d.type.toStdString());
            EXPECT_EQ(FineAmount::cents(DocumentSupport::linesTotal(d)), Money::cents(d.total));
            EXPECT_EQ(FineAmount::cents(DocumentSupport::linesTax(d)), Money::cents(d.tax));
            if (d.type == QLatin1String("Return") || d.type == QLatin1String("CreditNote"))
                refunded += Money::cents(std::abs(d.total));
            else
                charged += Money::cents(d.total);
        }
        EXPECT_EQ(refunded, charged);
        // The drawer holds nothing of the sale any more.
        EXPECT_NEAR(s.balance(QStringLiteral("12101")), 0, 1e-9);
    }
}

// A credit note never takes a unit below nothing: not above the sold unit price after
// its discount, as earlier notes left it, and only for units the customer kept. The
// refusals name the line in the interface language; nothing is stored.
TEST(ReturnsAfterNotes, CreditNotesStayWithinWhatEachUnitCostsNow)
{
    const auto above = [](const char *move, const char *price) {
        return std::string("The credit note lowers the price of water by ") + move
               + " a unit, more than its price after its discount (" + price + ")";
    };
    struct Case
    {
        const char *what;
        double discount; // of each of the 10 bottles sold at 10
        std::vector<SellItem> before; // credit notes stored first
        bool returnFirst;             // 4 bottles come back first
        SellItem note;
        std::string message;          // empty: accepted
    };
    const Case cases[] = {
        {"the whole price", 0, {}, false, bottlesAt(5, 10), {}},
        {"above the price", 0, {}, false, bottlesAt(5, 15), above("15.00", "10.00")},
        {"above the price after its discount", 2, {}, false, bottlesAt(5, 9), above("9.00", "8.00")},
        {"what the discount leaves", 2, {}, false, bottlesAt(5, 8), {}},
        {"above what an earlier note left", 0, {bottlesAt(10, 6)}, false, bottlesAt(4, 5), above("5.00", "4.00")},
        {"what an earlier note left", 0, {bottlesAt(10, 6)}, false, bottlesAt(10, 4), {}},
        {"more bottles than were kept", 0, {}, true, bottlesAt(7, 1),
         "Adjusted quantity for مياه exceeds the quantity the customer kept"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SalesStore s;
        const auto sale = s.sales().createSale(
            SalesStore::sale(QStringLiteral("Cash"), {SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), 10, 10, 0,
                                                                       c.discount)}));
        ASSERT_TRUE(sale);
        for (const SellItem &line : c.before)
            ASSERT_TRUE(s.sales().createCreditNote({line}, *sale->id, QString(), kNotesClerk, kNotesClerkName));
        if (c.returnFirst)
            ASSERT_TRUE(s.sales().processReturn(false, *sale->id, QString(), {bottlesAt(4, 10)}, kNotesClerk,
                                                kNotesClerkName));
        const int documents = s.count("sales");
        const double drawer = s.balance(QStringLiteral("12101"));
        std::optional<Sell> stored;
        const std::string printed = consoleOf(
            [&] { stored = s.sales().createCreditNote({c.note}, *sale->id, QString(), kNotesClerk, kNotesClerkName); });
        EXPECT_EQ(stored.has_value(), c.message.empty());
        if (!c.message.empty()) {
            EXPECT_EQ(printed, std::string("Validation Error - sales[new]: ") + c.message + "\n");
            EXPECT_EQ(s.count("sales"), documents);
            EXPECT_EQ(s.balance(QStringLiteral("12101")), drawer);
        }
    }
}
