// Returns and notes keep the figures their sale gave their lines; what the lines do not
// come to goes on the document's rounding line. Histories whose returns once printed
// prices and rates nobody charged, gave back a cent of tax more than was charged, or
// stored lines a cent off their header.
#include "sales_fixture.h"

#include "models/rounding_line.h"
#include "models/sell_item_list.h"
#include "services/helpers/document_support.h"
#include "services/helpers/sale_remains.h"
#include "services/helpers/sales_helper.h"
#include "utils/fine_amount.h"
#include "utils/money.h"

// A namespace of its own: the test files of a folder are compiled together.
namespace rounding_line_test {
namespace {

const QString kClerk = QStringLiteral("clerk"), kClerkName = QStringLiteral("Clerk");

SellItem named(SellItem line, const char *name)
{
    line.name = QString::fromLatin1(name);
    line.nameEn = line.name;
    return line;
}

SellItem bottles(double qty, double price, double tax = 0, double discount = 0)
{
    return SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), qty, price, tax, discount);
}

// A line priced with its tax at 15 %, as the selling screen splits it.
SellItem pricedWithTax(const QString &item, const QString &unit, const char *name, double qty, double withTax)
{
    SellItem line = named(SalesStore::line(item, unit, QStringLiteral("Unit"), qty, 0), name);
    line.setPriceWithTax(withTax, 15);
    return line;
}

// A note line of `qty` units moving each by `price` and `tax`, on the sold line `of`.
SellItem noteOn(const SellItem &of, double qty, double price, double tax)
{
    SellItem note = of;
    note.id.reset();
    note.qty = qty;
    note.price = price;
    note.tax = tax;
    note.discount = 0;
    return note;
}

class History
{
public:
    explicit History(SalesStore &s) : m_s(s) {}

    std::optional<Sell> sell(const QString &type, const QList<SellItem> &lines)
    {
        Sell sale = type == QLatin1String("Delayed") ? m_s.customerSale(lines, QStringLiteral("125001"))
                                                     : SalesStore::sale(type, lines);
        const SellItemList::Header h = SellItemList::header(lines);
        sale.total = double(h.total) / 100;
        sale.tax = double(h.tax) / 100;
        sale.discount = double(h.discount) / 100;
        sale.cash = type == QLatin1String("Cash") ? sale.total : type == QLatin1String("Dual") ? Money::rounded(sale.total / 2) : 0;
        sale.ePayment = type == QLatin1String("E-Payment") ? sale.total
                        : type == QLatin1String("Dual")    ? double(h.total - Money::cents(sale.cash)) / 100
                                                           : 0;
        sale.paid = type == QLatin1String("Cash") ? std::optional<double>(sale.total) : std::nullopt;
        std::string console;
        std::optional<Sell> out;
        console = consoleOf([&] { out = m_s.sales().createSale(sale); });
        EXPECT_TRUE(out) << console;
        m_sale = out;
        return out;
    }
    std::optional<Sell> credit(const QList<SellItem> &lines) { return store([&] { return m_s.sales().createCreditNote(lines, *m_sale->id, QString(), kClerk, kClerkName); }); }
    std::optional<Sell> debit(const QList<SellItem> &lines) { return store([&] { return m_s.sales().createDebitNote(lines, *m_sale->id, QString(), kClerk, kClerkName); }); }
    std::optional<Sell> back(const QList<SellItem> &lines) { return store([&] { return m_s.sales().processReturn(false, *m_sale->id, QString(), lines, kClerk, kClerkName); }); }
    std::optional<Sell> rest() { return store([&] { return m_s.sales().processReturn(true, *m_sale->id, QString(), {}, kClerk, kClerkName); }); }

    std::vector<Sell> earlier() const { return m_s.svc().rows().sales().against(*m_sale->id); }
    SaleRemains remains() const { return SaleRemains(*m_sale, earlier()); }
    const std::string &console() const { return m_console; }

    // Every document adds up to its header, carries at most one rounding line, last,
    // within what its history's roundings can leave; the refunds never pass what was
    // charged, in amount, tax or discount.
    void expectSound() const
    {
        std::vector<Sell> documents = {*m_sale};
        for (const Sell &d : earlier())
            documents.push_back(d);
        Money::Cents charged = 0, chargedTax = 0, given = 0, givenTax = 0;
        for (const Sell &d : documents) {
            SCOPED_TRACE(d.type.toStdString() + " " + d.invoiceNo.toStdString());
            EXPECT_TRUE(DocumentSupport::linesAddUp(d))
                << FineAmount::text(DocumentSupport::linesTotal(d)) << " / " << FineAmount::text(DocumentSupport::linesTax(d))
                << " against " << d.total << " / " << d.tax;
            for (const SellItem &line : d.items)
                EXPECT_EQ(line.kind(), LineKind::Item);
            const bool refund = d.type == QLatin1String("Return") || d.type == QLatin1String("CreditNote");
            (refund ? given : charged) += std::llabs(Money::cents(d.total));
            (refund ? givenTax : chargedTax) += std::llabs(Money::cents(d.tax));
            EXPECT_LE(given, charged);
            EXPECT_LE(givenTax, chargedTax);
        }
    }

private:
    template <typename Fn> std::optional<Sell> store(Fn fn)
    {
        std::optional<Sell> out;
        m_console = consoleOf([&] { out = fn(); });
        return out;
    }

    SalesStore &m_s;
    std::optional<Sell> m_sale;
    std::string m_console;
};

const SellItem *roundingOf(const Sell &d)
{
    return d.rounding ? &*d.rounding : nullptr;
}

} // namespace

// Water 10.069 × 3,458.96 at 0.01 %, three debit notes, a return of 3.02 and a credit note
// leave 24,919.56 and 2.48 of tax: the rest gave back 2.49 of tax, and stored its line a
// cent off its header, in every payment type. It gives back what is left, its water at
// the figures the notes left, the rest of a cent on its rounding line.
TEST(RoundingLine, TheRestGivesBackTheTaxLeftAndNoMore)
{
    for (const char *type : {"Cash", "E-Payment", "Dual", "Delayed"}) {
        SCOPED_TRACE(type);
        SalesStore s;
        s.signIn(true);
        History h(s);
        const SellItem water = named(bottles(10.069, 3458.96, 0.345896), "Water");
        const auto sale = h.sell(QString::fromLatin1(type), {water});
        ASSERT_TRUE(sale);
        EXPECT_EQ(sale->total, 34831.75);
        EXPECT_EQ(sale->tax, 3.48);
        for (const auto &[price, tax] : {std::pair{172.95, 0.017295}, std::pair{312.85, 0.031285}, std::pair{946.95, 0.094695}})
            ASSERT_TRUE(h.debit({noteOn(sale->items[0], 1, price, tax)})) << h.console();
        const auto part = h.back({noteOn(sale->items[0], 3.02, water.price, water.tax)});
        ASSERT_TRUE(part) << h.console();
        EXPECT_EQ(part->total, -10876.87);
        EXPECT_EQ(part->tax, -1.09);
        ASSERT_TRUE(h.credit({noteOn(sale->items[0], 1, 468.16, 0.046816)})) << h.console();

        const SaleRemains before = h.remains();
        EXPECT_EQ(before.refundLeft(), 24919.56);
        EXPECT_EQ(before.taxLeft(), 2.48);
        const SellItem kept = before.wholeReturnLines()[0];
        const auto rest = h.rest();
        ASSERT_TRUE(rest) << h.console();
        EXPECT_EQ(rest->total, -24919.56);
        EXPECT_EQ(rest->tax, -2.48);
        ASSERT_EQ(rest->items.size(), 1);
        EXPECT_EQ(rest->items[0].price, kept.price);
        EXPECT_EQ(rest->items[0].tax, kept.tax);
        EXPECT_EQ(rest->items[0].qty, -kept.qty);
        ASSERT_TRUE(roundingOf(*rest));
        EXPECT_EQ(roundingOf(*rest)->qty, -1);
        h.expectSound();
    }
}

// A cashier's whole return after a half-box return printed every taxed line at a
// four-decimal price (5.7505, 60.0052, 11.501, 3.4503, 2.3002): every rate had moved to
// 15.01 % to give back a cent of tax. Each line comes back at the price it sold at.
TEST(RoundingLine, AWholeReturnAfterAHalfBoxKeepsEveryPriceItSoldAt)
{
    SalesStore s;
    s.signIn(true);
    s.addItem(QStringLiteral("cola"), QStringLiteral("كولا"), QStringLiteral("u-cola"), 50);
    s.addItemUnit(QStringLiteral("u-cola"), QStringLiteral("cola"), QStringLiteral("Can"), 1);
    s.addItem(QStringLiteral("tea"), QStringLiteral("شاي"), QStringLiteral("u-tea"), 50);
    s.addItemUnit(QStringLiteral("u-tea"), QStringLiteral("tea"), QStringLiteral("Box"), 1);
    s.addItem(QStringLiteral("milk"), QStringLiteral("حليب"), QStringLiteral("u-milk"), 50);
    s.addItemUnit(QStringLiteral("u-milk"), QStringLiteral("milk"), QStringLiteral("Pack"), 1);
    History h(s);
    const QList<SellItem> lines = {pricedWithTax(QStringLiteral("cola"), QStringLiteral("u-cola"), "Cola", 1, 5.75),
                                   pricedWithTax(kWater, kBox, "Water", 1, 60),
                                   pricedWithTax(kJuice, kCan, "Juice", 1, 11.50),
                                   pricedWithTax(QStringLiteral("tea"), QStringLiteral("u-tea"), "Tea", 1, 3.45),
                                   pricedWithTax(QStringLiteral("milk"), QStringLiteral("u-milk"), "Milk", 3, 2.30)};
    const auto sale = h.sell(QStringLiteral("Cash"), lines);
    ASSERT_TRUE(sale);
    SellItem half = sale->items[1];
    half.qty = 0.5;
    ASSERT_TRUE(h.back({half})) << h.console();
    const auto rest = h.rest();
    ASSERT_TRUE(rest) << h.console();
    ASSERT_GE(rest->items.size(), lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i].name.toStdString());
        const SellItem &back = rest->items[i];
        EXPECT_EQ(back.price, sale->items[i].price);
        EXPECT_EQ(back.tax, sale->items[i].tax);
        EXPECT_EQ(back.rateSteps(), 1500);
        EXPECT_EQ(Money::cents(back.priceWithTax()), Money::cents(lines[i].priceWithTax()));
    }
    h.expectSound();
}

// Tea 3 × 12.17 with a line discount of 1.06 a unit (3.66 with its tax), a credit note of
// 9.52 + 1.428 a unit, then the rest: it stored the tea at a rate of 62.95 % and a
// discount of 5.18. The tea keeps its figures, the discount what was left of it.
TEST(RoundingLine, TheRestOfADiscountedSaleAfterACreditKeepsTheDiscountLeft)
{
    SalesStore s;
    History h(s);
    SellItem tea = pricedWithTax(kWater, kBottle, "Tea", 3, 12.17);
    tea.discount = 1.06;
    const auto sale = h.sell(QStringLiteral("Cash"), {tea});
    ASSERT_TRUE(sale);
    EXPECT_EQ(sale->discount, 3.66);
    ASSERT_TRUE(h.credit({noteOn(sale->items[0], 3, 9.52, 1.428)})) << h.console();
    const SellItem kept = h.remains().wholeReturnLines()[0];
    const auto rest = h.rest();
    ASSERT_TRUE(rest) << h.console();
    EXPECT_EQ(rest->total, -0.01);
    EXPECT_EQ(rest->discount, -3.66);
    EXPECT_EQ(rest->items[0].price, kept.price);
    EXPECT_EQ(rest->items[0].tax, kept.tax);
    EXPECT_EQ(rest->items[0].discount, 1.06);
    EXPECT_NEAR(rest->items[0].taxPerc(), 15, 0.01);
    h.expectSound();
}

// A credit note never takes a unit below nothing, compared exactly: a unit of 9.524 took a
// cut of 9.5249 (both 9.52 to the cent) and was left a fraction of a cent under zero.
// A note that ends the sale is stored as it was checked: its lines as given, what they
// do not come to on its rounding line (one was raised by 37 % after its check).
TEST(RoundingLine, ACreditNoteIsCheckedOnTheExactFiguresAndStoredAsChecked)
{
    SalesStore s;
    History h(s);
    const auto sale = h.sell(QStringLiteral("Cash"), {named(bottles(2, 9.524), "Tea")});
    ASSERT_TRUE(sale);
    EXPECT_FALSE(h.credit({noteOn(sale->items[0], 2, 9.5249, 0)}));
    EXPECT_NE(h.console().find("more than its price after its discount"), std::string::npos) << h.console();
    // Spread over the two units kept: 19.049 is 9.5245 a unit.
    EXPECT_FALSE(h.credit({noteOn(sale->items[0], 1, 19.049, 0)}));

    const SellItem note = noteOn(sale->items[0], 2, 9.524, 0);
    const auto stored = h.credit({note});
    ASSERT_TRUE(stored) << h.console();
    EXPECT_EQ(stored->total, 19.05);
    EXPECT_EQ(stored->items[0].price, note.price);
    EXPECT_EQ(stored->items[0].qty, note.qty);
    h.expectSound();
}

// Juice 2 × 3.45 and water 3 × 2.30; one juice back; a credit note of 0.575 on the other;
// the rest. Its lines' taxes were -0.375 and -0.899999999, printing 0.38 + 0.90 under a tax
// of 1.27: the water's tax is 0.90 again and the rounding line holds the half cent.
TEST(RoundingLine, TheFourCallsKeepEveryLineTaxAndTheHalfCentGoesOnItsLine)
{
    SalesStore s;
    History h(s);
    const SellItem juice = named(SalesStore::line(kJuice, kCan, QStringLiteral("Can"), 2, 3, 0.45), "Juice");
    const SellItem water = named(bottles(3, 2, 0.3), "Water");
    const auto sale = h.sell(QStringLiteral("Cash"), {juice, water});
    ASSERT_TRUE(sale);
    SellItem one = sale->items[0];
    one.qty = 1;
    ASSERT_TRUE(h.back({one})) << h.console();
    ASSERT_TRUE(h.credit({noteOn(sale->items[0], 1, 0.5, 0.075)})) << h.console();
    const auto rest = h.rest();
    ASSERT_TRUE(rest) << h.console();
    EXPECT_EQ(rest->total, -9.77);
    EXPECT_EQ(rest->tax, -1.27);
    ASSERT_EQ(rest->items.size(), 2);
    EXPECT_EQ(FineAmount::text(rest->items[0].figures().tax), "-0.375000000");
    EXPECT_EQ(FineAmount::text(rest->items[1].figures().tax), "-0.900000000");
    ASSERT_TRUE(roundingOf(*rest));
    EXPECT_EQ(FineAmount::text(roundingOf(*rest)->figures().tax), "0.005000000");
    EXPECT_EQ(FineAmount::text(roundingOf(*rest)->figures().value()), "0.005000000");
    h.expectSound();
}

// Large quantities: 20,000,000 × 17.00 with a credit note of 0.07 then a return of 0.001
// (the rest stored lines of -339,999,999.90 under a header of -339,999,999.91); and
// 999,999,999.999 × 1,000.00 with a credit note of 0.50 (lines 50 cents off the header).
// A note's move spread over so many units is a unit figure in billionths that cannot hold
// it: the rounding line carries what it cannot, and the rest lands.
TEST(RoundingLine, TheRestOfLargeQuantitiesLandsOnItsHeader)
{
    struct Case
    {
        double qty, price, note, part;
        double left;
    };
    struct Note
    {
        double qty, price;
    };
    const std::pair<Case, Note> cases[] = {{{20000000, 17, 0.07, 0.001, 339999999.91}, {1, 0.07}},
                                           {{999999999.999, 1000, 0.50, 0, 999999999998.50}, {1, 0.50}},
                                           // Half a billionth a unit, which no unit figure holds.
                                           {{1e12, 5e-9, 500, 0, 4500}, {5e11, 1e-9}}};
    for (const auto &[c, note] : cases) {
        SCOPED_TRACE(c.qty);
        SalesStore s;
        s.signIn(true);
        History h(s);
        const auto sale = h.sell(QStringLiteral("Cash"), {named(bottles(c.qty, c.price), "Water")});
        ASSERT_TRUE(sale);
        ASSERT_TRUE(h.credit({noteOn(sale->items[0], note.qty, note.price, 0)})) << h.console();
        if (c.part > 0)
            ASSERT_TRUE(h.back({noteOn(sale->items[0], c.part, c.price, 0)})) << h.console();
        EXPECT_EQ(h.remains().refundLeft(), c.left);
        const auto rest = h.rest();
        ASSERT_TRUE(rest) << h.console();
        EXPECT_EQ(rest->total, -c.left);
        h.expectSound();
    }
}

// A return stored by another client a unit's price off its lines leaves what is left of
// the sale too far from what the lines come to for any rounding: the rest is refused,
// saying so, logged, and nothing is stored.
TEST(RoundingLine, ARestBeyondTheBoundIsRefusedAndNothingIsStored)
{
    SalesStore s;
    History h(s);
    const auto sale = h.sell(QStringLiteral("Cash"), {named(bottles(3, 10), "Water")});
    ASSERT_TRUE(sale);
    const auto part = h.back({noteOn(sale->items[0], 1, 10, 0)});
    ASSERT_TRUE(part);
    s.db().execute("UPDATE sales SET total = -9, cash = -9 WHERE id = ?", Json::array({ss(*part->id)}));
    const int documents = s.count("sales");
    const double drawer = s.balance(QStringLiteral("12101"));
    EXPECT_FALSE(h.rest());
    EXPECT_NE(h.console().find("more than the roundings of its documents can leave"), std::string::npos) << h.console();
    EXPECT_EQ(s.count("sales"), documents);
    EXPECT_EQ(s.balance(QStringLiteral("12101")), drawer);
}

// 0.027 bottles at 4.19 (0.11), a credit note of 0.34 (0.01) and a debit note of 1.19
// (0.03) a unit, a return of 0.025 (0.13): the roundings took all that was left while
// 0.002 bottles stay. A return of one of them is settled to 0.00 on its rounding line, not
// refused as beyond what remains, and the last is the rest of nothing.
TEST(RoundingLine, AReturnAfterTheRoundingsTookWhatWasLeftIsSettledNotRefused)
{
    SalesStore s;
    s.signIn(true);
    History h(s);
    const auto sale = h.sell(QStringLiteral("Delayed"), {named(bottles(0.027, 4.19), "Water")});
    ASSERT_TRUE(sale);
    ASSERT_TRUE(h.credit({noteOn(sale->items[0], 0.027, 0.34, 0)})) << h.console();
    ASSERT_TRUE(h.debit({noteOn(sale->items[0], 0.027, 1.19, 0)})) << h.console();
    const auto part = h.back({noteOn(sale->items[0], 0.025, 5.04, 0)});
    ASSERT_TRUE(part) << h.console();
    EXPECT_EQ(part->total, -0.13);
    EXPECT_EQ(h.remains().refundLeft(), 0);

    const auto more = h.back({noteOn(sale->items[0], 0.001, 5.04, 0)});
    ASSERT_TRUE(more) << h.console();
    EXPECT_EQ(more->total, 0);
    ASSERT_EQ(more->items.size(), 1);
    EXPECT_EQ(more->items[0].price, 5.04);
    ASSERT_TRUE(roundingOf(*more));
    EXPECT_NEAR(roundingOf(*more)->price * roundingOf(*more)->qty, 0.00504, 1e-9);
    const auto rest = h.rest();
    ASSERT_TRUE(rest) << h.console();
    EXPECT_EQ(rest->total, 0);
    h.expectSound();
}

} // namespace rounding_line_test
