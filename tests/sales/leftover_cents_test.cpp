// The settlement of leftover cents on its own, in billionths: a table of documents whose
// lines miss their figures by a part of a cent or by cents, and what each must come to.
#include "services/helpers/leftover_cents.h"

#include <gtest/gtest.h>

namespace {

using LeftoverCents::Line;

// A purchase's line: so many thousandths at a net unit price and a unit tax.
Line purchaseLine(qint64 thousandths, double net, double tax)
{
    Line l;
    l.thousandths = thousandths;
    l.net = FineAmount::line(thousandths, net);
    l.tax = FineAmount::line(thousandths, tax);
    return l;
}

// A sale's line: so many thousandths at a net unit price, taxed at `steps` hundredths of
// a percent.
Line saleLine(qint64 thousandths, double net, int steps, double discount = 0)
{
    Line l;
    l.thousandths = thousandths;
    l.rateSteps = steps;
    l.net = FineAmount::line(thousandths, net);
    l.tax = Line::taxAt(l.net, steps);
    l.discount = FineAmount::line(thousandths, discount);
    return l;
}

} // namespace

TEST(LeftoverCents, TheLinesLandInTheirCentsWithinTheRule)
{
    struct Case
    {
        const char *what;
        std::vector<Line> lines;
        Money::Cents value;
        std::optional<Money::Cents> tax;
        LeftoverCents::Reach most;
        std::vector<size_t> unmoved = {}; // lines that keep their figures
    };
    const Case cases[] = {
        {"a half cent on the edge, both figures",
         {saleLine(1000, 2.50, 1500), saleLine(3000, 2.00, 1500)}, 977, 127, LeftoverCents::Reach::Unseen},
        {"a dear line whose rate moves its tax by 20 cents a step: the tax stays the lines'",
         {saleLine(2000, 999, 1501)}, 229780, 29980, LeftoverCents::Reach::BeyondRounding},
        {"one line a billionth under the edge of the amount, its tax on the edge of its own",
         {saleLine(1258, 75.4372017949, 1500)}, 10914, std::nullopt, LeftoverCents::Reach::BeyondRounding},
        // Sold 0.002 × 15.22 + 2.28 beside a unit at 10.0033 + 1.500495, their tax a
        // twentieth of a cent over 1.505: the leftover goes into the unit's rate (a
        // hundredth of a point), not the rate of the thousandths (it once printed a tax
        // line of 44.7 %).
        {"a tax leftover beside two thousandths of a unit",
         {saleLine(2, 15.22, 1498), saleLine(1000, 10.0033, 1500)}, 1154, 150, LeftoverCents::Reach::WithinRounding, {0}},
        // An untaxed line at 4.00 beside a taxed line whose tax ends 0.0049 over its cent:
        // the taxed line's tax takes it, and the untaxed line still prints 4.00 (it once
        // printed 4.0001).
        {"an untaxed line keeps its price where a tax can carry the leftover",
         {purchaseLine(1000, 10, 1.5049), purchaseLine(1000, 4, 0)}, 1550, 150, LeftoverCents::Reach::WithinRounding, {1}},
        // Credit notes took a unit below nothing (two left at -0.0026 each) and the sale's
        // money is all refunded: the line comes up into the cent of nothing (it once stayed
        // at -0.0052, a cent off its header of 0.00).
        {"a line that notes took below nothing comes up to the nothing left",
         {saleLine(2000, -0.0026087, 0)}, 0, 0, LeftoverCents::Reach::BeyondRounding},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Line> lines = c.lines;
        const LeftoverCents::Outcome out = LeftoverCents::settle(lines, {c.value, c.tax, std::nullopt, 0});
        const LeftoverCents::Sums s = LeftoverCents::sums(lines, 0);
        EXPECT_TRUE(FineAmount::spanOf(c.value).holds(s.value)) << double(FineAmount::toLongDouble(s.value));
        if (c.tax && !out.taxKept)
            EXPECT_TRUE(FineAmount::spanOf(*c.tax).holds(s.tax)) << double(FineAmount::toLongDouble(s.tax));
        EXPECT_TRUE(FineAmount::spanOf(FineAmount::cents(s.tax)).holds(s.tax)) << double(FineAmount::toLongDouble(s.tax));
        EXPECT_LE(int(out.reach), int(c.most));
        for (size_t i : c.unmoved) {
            EXPECT_FALSE(lines[i].moved) << i;
            EXPECT_EQ(lines[i].net, c.lines[i].net) << i;
            EXPECT_EQ(lines[i].tax, c.lines[i].tax) << i;
        }
    }
}
