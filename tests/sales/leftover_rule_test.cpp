// Histories whose return of the rest once printed rates and prices nobody charged (a line
// of a thousandth at 3,863 %, a tea at 63.89 %, a water at 27.38 % beside a milk that could
// carry the cent): the rest now comes to what is left of the sale, its tax included, and
// moves no line's rate by more than a point nor its prices by more than 1 % where any
// settlement can avoid it; where none can, it makes the least move there is.
#include "sales_fixture.h"

#include "services/helpers/document_support.h"
#include "services/helpers/leftover_cents.h"
#include "services/helpers/sale_remains.h"
#include "services/helpers/sales_helper.h"
#include "settle_oracle.h"
#include "utils/fine_amount.h"
#include "utils/money.h"

namespace {

const QString kRestClerk = QStringLiteral("clerk"), kRestClerkName = QStringLiteral("Clerk");

SellItem named(SellItem line, const char *name)
{
    line.name = QString::fromLatin1(name);
    line.nameEn = line.name;
    return line;
}

// A line priced before tax, taxed at `percent`.
SellItem taxedLine(const QString &item, const QString &unit, const char *name, double qty, double price, double percent,
                   double discount = 0)
{
    SellItem line = SalesStore::line(item, unit, QStringLiteral("Unit"), qty, price, price * percent / 100, discount);
    return named(line, name);
}

LeftoverCents::Line figuresOf(const SellItem &line)
{
    LeftoverCents::Line l;
    l.thousandths = qAbs(FineAmount::thousandths(line.qty));
    l.price = FineAmount::of(line.price);
    l.discount = FineAmount::of(line.discount);
    l.rateSteps = line.rateSteps();
    return l;
}

std::optional<Sell> partBack(SalesStore &s, const Sell &sale, const QList<std::pair<qsizetype, double>> &parts)
{
    QList<SellItem> back;
    for (const auto &[index, qty] : parts) {
        SellItem line = sale.items[index];
        line.id.reset();
        line.qty = qty;
        back.append(line);
    }
    std::optional<Sell> out;
    const std::string printed = consoleOf(
        [&] { out = s.sales().processReturn(false, *sale.id, QStringLiteral("part"), back, kRestClerk, kRestClerkName); });
    EXPECT_TRUE(out) << printed;
    return out;
}

// The rest of the sale comes back, giving back what is left of it to the cent, tax
// included, and the document on its lines: each of its lines within the rule against the
// line as the sale and its notes left it, or, where one is not, no settlement within the
// rule exists (an outside check); returns the largest change of a line.
long double expectTheRestByTheRule(SalesStore &s, const Sell &sale)
{
    const SaleRemains remains(sale, s.sales().getTransactionsByOriginalSale(*sale.id));
    const QList<SellItem> before = remains.wholeReturnLines();
    const std::vector<LeftoverCents::Line> asked = SaleRemains::settlementLines(before);
    const LeftoverCents::Target target = SaleRemains::settlementTarget(asked, remains.refundLeft(), remains.taxToSettle(),
                                                                       remains.discountToSettle(true));
    std::optional<Sell> rest;
    const std::string printed = consoleOf(
        [&] { rest = s.sales().processReturn(true, *sale.id, QStringLiteral("rest"), {}, kRestClerk, kRestClerkName); });
    EXPECT_TRUE(rest) << printed;
    if (!rest)
        return 0;
    EXPECT_EQ(Money::cents(rest->total), -Money::cents(remains.refundLeft()));
    if (remains.taxToSettle())
        EXPECT_EQ(Money::cents(rest->tax), -Money::cents(*remains.taxToSettle()));
    EXPECT_TRUE(DocumentSupport::linesAddUp(*rest)) << FineAmount::text(DocumentSupport::linesTotal(*rest)) << " / "
                                                     << FineAmount::text(DocumentSupport::linesTax(*rest));
    EXPECT_EQ(rest->items.size(), before.size());
    if (rest->items.size() != before.size())
        return 0;
    long double most = 0;
    bool within = true;
    std::string moves;
    for (qsizetype i = 0; i < before.size(); ++i) {
        const LeftoverCents::Change change = LeftoverCents::changeOf(figuresOf(before[i]), figuresOf(rest->items[i]));
        most = std::max(most, change.size);
        within = within && change.withinRule;
        moves += before[i].name.toStdString() + " moved by " + std::to_string(double(change.size)) + ": price "
                 + std::to_string(before[i].price) + " -> " + std::to_string(rest->items[i].price) + ", rate "
                 + std::to_string(before[i].taxPerc()) + " -> " + std::to_string(rest->items[i].taxPerc()) + "\n";
    }
    EXPECT_TRUE(within || !SettleOracle::withinRuleExists(asked, target)) << moves;
    return most;
}

} // namespace

// A Delayed sale of 0.003 × (0.10 + 5 %), 6 × (10.21 + 5 %) and 0.002 × (2,681.58 + 15 %),
// partial returns of 4.2 of the second line with 0.001 of the first, then 0.001 of the first
// and 0.001 of the third: the first line's thousandth once took the cent at 3,863 % (38,630 %
// priced at 0.01), and priced at 1.00 the cent went to the second line instead.
TEST(LeftoverRule, TheCentGoesWhereNoRateMovesAPointWhateverTheCheapestLineCosts)
{
    for (const double first : {0.10, 0.01, 1.00}) {
        SCOPED_TRACE(first);
        SalesStore s;
        s.signIn(true);
        s.addCustomer(QStringLiteral("125009"), QStringLiteral("Delayed customer"), 0);
        const QList<SellItem> lines = {taxedLine(kJuice, kCan, "thousandths", 0.003, first, 5),
                                       taxedLine(kWater, kBottle, "units", 6, 10.21, 5),
                                       taxedLine(kWater, kBox, "dear", 0.002, 2681.58, 15)};
        const auto sold = s.sales().createSale(s.customerSale(lines, QStringLiteral("125009")));
        ASSERT_TRUE(sold);
        ASSERT_TRUE(partBack(s, *sold, {{1, 4.2}, {0, 0.001}}));
        ASSERT_TRUE(partBack(s, *sold, {{0, 0.001}, {2, 0.001}}));
        EXPECT_LE(expectTheRestByTheRule(s, *sold), 0.01L);
    }
}

// A Cash sale of 3 teas at 11.98 with a line discount of 1.00, a credit note of 3 × (9.52 +
// 1.428), then the rest (a dime): the tea once printed a rate of 17.97 % (63.89 % and a
// price 30 % off in a like history with a cent left). One line must carry the tax left,
// which no move within a point carries: it takes the least move there is.
TEST(LeftoverRule, ACentLeftAfterACreditNoteTakesTheLeastMoveThereIs)
{
    SalesStore s;
    s.signIn(true);
    SellItem tea = SalesStore::line(kJuice, kCan, QStringLiteral("Can"), 3, 0, 0);
    tea.setPriceWithTax(11.98, 15);
    tea = named(tea.discountedWithTax(1.00), "tea");
    const auto sold = s.sales().createSale(SalesStore::sale(QStringLiteral("Cash"), {tea}));
    ASSERT_TRUE(sold);
    const auto credited = s.sales().createCreditNote({named(SalesStore::line(kJuice, kCan, QStringLiteral("Can"), 3, 9.52, 1.428), "tea")},
                                                      *sold->id, QString(), kRestClerk, kRestClerkName);
    ASSERT_TRUE(credited);
    // Its rate moves by under three points (its price by a hundredth of a percent).
    EXPECT_LT(expectTheRestByTheRule(s, *sold), 0.03L);
}

// Water 0.125, tea 0.002 and milk 1 with a credit note on each: the rest once moved water's
// rate to 26.59 % (27.38 % in a like history), where the milk could carry the cent within a
// rounding.
TEST(LeftoverRule, TheLineThatCanCarryTheCentTakesItNotTheThousandths)
{
    SalesStore s;
    s.signIn(true);
    const QList<SellItem> lines = {taxedLine(kWater, kBottle, "water", 0.125, 1.00, 15),
                                   taxedLine(kJuice, kCan, "tea", 0.002, 7.21, 15),
                                   taxedLine(kWater, kBox, "milk", 1, 5.63, 15)};
    const auto sold = s.sales().createSale(SalesStore::sale(QStringLiteral("Cash"), lines));
    ASSERT_TRUE(sold);
    const struct
    {
        qsizetype line;
        double price;
    } notes[] = {{0, 0.405}, {1, 2.305}, {2, 2.605}};
    for (const auto &n : notes) {
        const SellItem &soldLine = sold->items[n.line];
        SellItem note = SalesStore::line(soldLine.item, soldLine.unit, soldLine.unitName, soldLine.qty, n.price, n.price * 0.15);
        note.name = soldLine.name;
        note.nameEn = soldLine.nameEn;
        std::optional<Sell> noted;
        const std::string printed = consoleOf([&] {
            noted = s.sales().createCreditNote({note}, *sold->id, QString(), kRestClerk, kRestClerkName);
        });
        ASSERT_TRUE(noted) << printed;
    }
    EXPECT_LE(expectTheRestByTheRule(s, *sold), 0.01L);
}
