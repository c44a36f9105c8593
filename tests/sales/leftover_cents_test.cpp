// The settlement of leftover cents on its own, in billionths: a table of documents whose
// lines miss their figures by a part of a cent or by cents, and what each must come to.
#include "services/helpers/leftover_cents.h"

#include <gtest/gtest.h>

namespace {

using LeftoverCents::Line;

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
    };
    const Case cases[] = {
        {"a half cent on the edge, both figures",
         {saleLine(1000, 2.50, 1500), saleLine(3000, 2.00, 1500)}, 977, 127, LeftoverCents::Reach::Unseen},
        {"a dear line whose rate moves its tax by 20 cents a step: the tax stays the lines'",
         {saleLine(2000, 999, 1501)}, 229780, 29980, LeftoverCents::Reach::BeyondRounding},
        {"one line a billionth under the edge of the amount, its tax on the edge of its own",
         {saleLine(1258, 75.4372017949, 1500)}, 10914, std::nullopt, LeftoverCents::Reach::BeyondRounding},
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
    }
}
