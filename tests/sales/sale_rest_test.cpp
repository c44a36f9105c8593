// Random sales (a fixed seed) of two to four lines, untaxed and taxed at 15 %, in
// fractions of a unit, with line discounts half the time: a part comes back, then the
// rest (a whole return, or the lines left named one by one). The return of the rest
// refunds exactly what is left of the sale, its tax and its discount, and its lines
// come to it without taxing an untaxed line, without a price or a tax below zero and
// without moving a unit price by more than the cents of rounding over the return's
// largest quantity.
#include "sales_fixture.h"
#include "rest_checks.h"

#include "documents/sale_paper.h"
#include "models/document_refusals.h"
#include "models/sell_item_list.h"
#include "services/helpers/document_support.h"
#include "services/helpers/sale_remains.h"
#include "services/helpers/sales_helper.h"
#include "utils/money.h"

#include <cmath>

namespace {

RestChecks::UnitFigures soldFigures(const SellItem &line)
{
    SellItem unit = line;
    unit.qty = 1;
    return {line.name, std::abs(line.qty), line.price, line.tax, line.price - line.discount, unit.totalPrice()};
}

// The lines' discounts with their tax, as the sale stores its discount.
// The lines' discount with tax, as their header works it out (exactly, rounded once).
double discountOf(const QList<SellItem> &lines)
{
    return std::abs(SellItemList::header(lines).discount) / 100.0;
}

std::optional<Sell> takeBack(SalesStore &s, const Sell &sale, bool whole, const QList<SellItem> &lines)
{
    std::optional<Sell> out;
    const std::string printed = consoleOf([&] {
        out = s.sales().processReturn(whole, *sale.id, QStringLiteral("rest"), lines, QStringLiteral("clerk"),
                                      QStringLiteral("Clerk"));
    });
    EXPECT_TRUE(out) << printed;
    return out;
}

} // namespace

TEST(SaleRest, TheReturnOfTheRestTakesTheLeftoverCentsAsTheRuleSays)
{
    SalesStore s;
    s.signIn(true); // the stock never refuses a sale
    std::mt19937 random(58037);
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    struct Unit
    {
        const QString &item, &unit;
        const char *name;
    };
    const Unit units[] = {{kWater, kBottle, "Bottle"}, {kWater, kBox, "Box"}, {kJuice, kCan, "Can"}, {kJuice, kCan, "Can"}};

    RestChecks::Faults faults;
    int documents = 0;
    for (int n = 0; n < 160; ++n) {
        QList<SellItem> lines;
        const bool discounted = pick(2);
        for (int i = 2 + pick(3); i > 0; --i) {
            const Unit &u = units[lines.size()];
            SellItem line = SalesStore::line(u.item, u.unit, QString::fromLatin1(u.name),
                                             RestChecks::randomQuantity(random), 0);
            const double price = RestChecks::randomPrice(random);
            line.setPriceWithTax(price, pick(2) ? 15 : 0);
            if (discounted && pick(3))
                line = line.discountedWithTax(Money::rounded(price * (1 + pick(20)) / 100));
            line.name = QStringLiteral("L%1").arg(lines.size());
            line.nameEn = line.name;
            lines.append(line);
        }
        Sell sale = SalesStore::sale(QStringLiteral("Cash"), lines);
        sale.discount = SellItemList::totalDiscTaxInclusive(lines);
        if (Money::rounded(sale.total) < 0.05)
            continue;
        const auto sold = s.sales().createSale(sale);
        ASSERT_TRUE(sold);
        const std::string name = "sale " + sold->invoiceNo.toStdString();

        QList<SellItem> part, rest;
        RestChecks::splitPartAndRest(random, sold->items, part, rest);
        // A part worth less than half a cent is refused, as a quantity of 0 is.
        if (!rest.isEmpty() && DocumentRefusals::comesToNothing(SaleRemains::fineValue(part)))
            continue;
        const auto first = takeBack(s, *sold, false, part);
        ASSERT_TRUE(first);
        if (rest.isEmpty())
            continue;
        const bool whole = pick(2);
        const auto last = takeBack(s, *sold, whole, whole ? QList<SellItem>() : rest);
        ASSERT_TRUE(last);
        ++documents;

        for (const Sell *back : {&*first, &*last})
            faults.check(DocumentSupport::linesAddUp(*back)
                             && Money::cents(discountOf(back->items)) == Money::cents(-back->discount),
                         "a return whose lines do not add up to it", [&] {
                             return name + " return " + back->invoiceNo.toStdString() + ": lines "
                                    + FineAmount::text(DocumentSupport::linesTotal(*back)) + " / "
                                    + FineAmount::text(DocumentSupport::linesTax(*back)) + " / "
                                    + std::to_string(discountOf(back->items)) + ", header "
                                    + std::to_string(back->total) + " / " + std::to_string(back->tax) + " / "
                                    + std::to_string(back->discount);
                         });
        RestChecks::checkTheRest(faults, name, "sale", *sold, *first, *last, soldFigures);
    }
    EXPECT_GT(documents, 100);
    faults.expectNone(documents);
}

// The last thousandth of a dear line comes back beside a cheap line of a larger
// quantity: no line can carry what the roundings left over within a rounding of its
// price (0.0157 left in lines against 0.01 left of the sale), so unit prices move
// further, by the least largest change: both lines by 4.4 % (the cheap line alone would
// move by 13.8 %, the dear one alone by 6.5 %; the cent once went to the line of largest
// value, which printed 5.00 for 10.69).
TEST(SaleRest, TheLastThousandthAndTheCheapLineShareTheLeastMove)
{
    SalesStore s;
    s.signIn(true);
    SellItem dear = SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), 0.333, 0);
    dear.setPriceWithTax(10.69, 15);
    SellItem cheap = SalesStore::line(kJuice, kCan, QStringLiteral("Can"), 0.1, 0.05);
    const auto sold = s.sales().createSale(SalesStore::sale(QStringLiteral("Cash"), {dear, cheap}));
    ASSERT_TRUE(sold);
    ASSERT_DOUBLE_EQ(sold->total, 3.56);
    SellItem part = sold->items[0];
    part.qty = 0.332;
    const auto first = takeBack(s, *sold, false, {part});
    ASSERT_TRUE(first);
    ASSERT_DOUBLE_EQ(first->total, -3.55);

    const auto last = takeBack(s, *sold, true, {});
    ASSERT_TRUE(last);
    EXPECT_DOUBLE_EQ(last->total, -0.01);
    EXPECT_TRUE(DocumentSupport::linesAddUp(*last));
    ASSERT_EQ(last->items.size(), 2);
    const SalePaper::RollLines roll = SalePaper::rollLines(*last);
    const auto printed = [&](int line) { return SalePaper::priceText(roll.lines[line].price); };
    EXPECT_EQ(printed(0), QStringLiteral("10.2199"));
    EXPECT_EQ(printed(1), QStringLiteral("0.0478"));
}

// A note whose value ends on half a cent (0.50 + 0.075, stored 0.58 with 0.08 of tax)
// leaves what is left of the sale half a cent from what its lines are worth. The
// return of the rest refunds what is left, and its lines, each rounded and added up as
// the papers print them, come to its header: the half cent goes into the line that
// carries it, by less than any paper shows.
TEST(SaleRest, AHalfCentNoteLeavesTheRestOnItsHeader)
{
    struct Case
    {
        const char *what;
        bool delayed;
        bool credit;
        double firstQty, firstPrice, firstTax;
        double secondQty, secondPrice, secondTax;
        double firstBack; // of the first line, before the note
        double noteMove;    // a unit of the first line kept, as the note moves it
        double total, tax;  // the return of the rest, as stored (negative)
    };
    const Case cases[] = {
        // Lines 1 × (2.50 + 0.375) and 3 × (2.00 + 0.30): 9.775 and 1.275 against 9.77 and 1.27.
        {"e-payment, a can back, a credit note", false, true, 2, 3.00, 0.45, 3, 2.00, 0.30, 1, -0.5, -9.77, -1.27},
        // Lines 2 × (10.25 + 1.5375) and 3 × (10 + 1.5): 58.075 and 7.575 against 58.08 and 7.58.
        {"delayed, a debit note, the whole sale back", true, false, 2, 10, 1.5, 3, 10, 1.5, 0, 0.25, -58.08, -7.58},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SalesStore s;
        s.signIn(true);
        const QList<SellItem> lines = {SalesStore::line(kJuice, kCan, QStringLiteral("Can"), c.firstQty, c.firstPrice, c.firstTax),
                                       SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), c.secondQty,
                                                        c.secondPrice, c.secondTax)};
        Sell sale = c.delayed ? s.customerSale(lines, QStringLiteral("125001")) : SalesStore::sale(QStringLiteral("E-Payment"), lines);
        if (!c.delayed) {
            sale.cash = 0;
            sale.ePayment = sale.total;
        }
        const auto sold = s.sales().createSale(sale);
        ASSERT_TRUE(sold);
        if (c.firstBack > 0)
            ASSERT_TRUE(takeBack(s, *sold, false, {SalesStore::line(kJuice, kCan, QStringLiteral("Can"), c.firstBack, c.firstPrice, c.firstTax)}));
        const QList<SellItem> note = {SalesStore::line(kJuice, kCan, QStringLiteral("Can"), 1, 0.50, 0.075)};
        const auto noted = c.credit ? s.sales().createCreditNote(note, *sold->id, QString(), QStringLiteral("clerk"), QStringLiteral("Clerk"))
                                    : s.sales().createDebitNote(note, *sold->id, QString(), QStringLiteral("clerk"), QStringLiteral("Clerk"));
        ASSERT_TRUE(noted);
        EXPECT_DOUBLE_EQ(noted->total, 0.58);
        EXPECT_DOUBLE_EQ(noted->tax, 0.08);

        const auto last = takeBack(s, *sold, true, {});
        ASSERT_TRUE(last);
        EXPECT_DOUBLE_EQ(last->total, c.total);
        EXPECT_DOUBLE_EQ(last->tax, c.tax);
        EXPECT_TRUE(DocumentSupport::linesAddUp(*last)) << FineAmount::text(DocumentSupport::linesTotal(*last)) << " / " << FineAmount::text(DocumentSupport::linesTax(*last));
        // The papers: the lines' totals and taxes add up to the header, and each unit
        // price prints as the sale (and the note) left it.
        double totals = 0, taxes = 0;
        for (const SellItem &line : last->items) {
            const SalePaper::LineFigures a4 = SalePaper::lineFigures(line, last->type);
            totals += a4.total;
            taxes += a4.tax;
            const bool juice = line.item == kJuice;
            const double sold = juice ? c.firstPrice + c.noteMove : c.secondPrice;
            EXPECT_EQ(SalePaper::priceText(std::abs(a4.price)), SalePaper::priceText(sold)) << line.item.toStdString();
        }
        EXPECT_EQ(Money::cents(totals), Money::cents(c.total));
        EXPECT_EQ(Money::cents(taxes), Money::cents(c.tax));
    }
}
