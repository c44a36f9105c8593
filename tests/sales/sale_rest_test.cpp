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
#include "models/sell_item_list.h"
#include "services/helpers/document_support.h"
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
double discountOf(const QList<SellItem> &lines)
{
    double sum = 0;
    for (const SellItem &line : lines)
        sum += line.discountWithTax() * std::abs(line.qty);
    return sum;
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
                                    + std::to_string(DocumentSupport::linesTotal(*back)) + " / "
                                    + std::to_string(DocumentSupport::linesTax(*back)) + " / "
                                    + std::to_string(discountOf(back->items)) + ", header "
                                    + std::to_string(back->total) + " / " + std::to_string(back->tax) + " / "
                                    + std::to_string(back->discount);
                         });
        RestChecks::checkTheRest(faults, name, "sale", *sold, *first, *last, soldFigures, true);
    }
    EXPECT_GT(documents, 100);
    faults.expectNone(documents);
}

// The last thousandth of a dear line comes back beside a cheap line of a larger
// quantity: the cent that the roundings left over goes to the cheap line, where it
// weighs least, and the 80 mm paper prints the dear line at the price it was sold at
// (it printed 5.00 for 10.69 when the cent went to the line of largest value).
TEST(SaleRest, TheLastThousandthPrintsThePriceItWasSoldAt)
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
    const auto printed = [&](const SellItem &line) {
        return SalePaper::priceText(SalePaper::lineFigures(line, last->type, SalePaper::LinePrice::NetWithTax).price);
    };
    EXPECT_EQ(printed(last->items[0]), QStringLiteral("10.69"));
    // 0.05 less 0.0169 a unit: the 1.69 thousandths of a cent that bring the lines into
    // the cent of 0.01.
    EXPECT_EQ(printed(last->items[1]), QStringLiteral("0.0331"));
}
