// The settlement of leftover cents on its own, in billionths: a table of documents whose
// lines miss their figures by a part of a cent or by cents, and what each must come to.
#include "services/helpers/leftover_cents.h"
#include "settle_oracle.h"

#include <gtest/gtest.h>

#include <iostream>
#include <random>
#include <string>

namespace {

using LeftoverCents::Line;

// A purchase's line: so many thousandths at a net unit price and a unit tax.
Line purchaseLine(qint64 thousandths, double net, double tax)
{
    Line l;
    l.thousandths = thousandths;
    l.price = FineAmount::of(net);
    l.tax = FineAmount::of(tax);
    return l;
}

// A sale's line: so many thousandths at a unit price after its discount, taxed at
// `steps` hundredths of a percent.
Line saleLine(qint64 thousandths, double net, int steps, double discount = 0)
{
    Line l;
    l.thousandths = thousandths;
    l.rateSteps = steps;
    l.discount = FineAmount::of(discount);
    l.price = FineAmount::of(net) + l.discount;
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
        std::vector<size_t> steady = {}; // lines that keep their rate
    };
    const Case cases[] = {
        {"a half cent on the edge, both figures",
         {saleLine(1000, 2.50, 1500), saleLine(3000, 2.00, 1500)}, 977, 127, LeftoverCents::Reach::Unseen},
        {"a dear line whose rate moves its tax by 20 cents a step: the tax stays the lines'",
         {saleLine(2000, 999, 1501)}, 229780, 29980, LeftoverCents::Reach::BeyondRounding},
        {"one line a billionth under the edge of the amount, its tax on the edge of its own",
         {saleLine(1258, 75.4372017949, 1500)}, 10914, std::nullopt, LeftoverCents::Reach::BeyondRounding},
        // Sold 0.002 × 15.22 + 2.28 beside a unit at 10.0033 + 1.500495, their tax a
        // twentieth of a cent over 1.505: the leftover goes into the unit's rate (a few
        // hundredths of a point), not the rate of the thousandths (it once printed a tax
        // line of 44.7 %).
        {"a tax leftover beside two thousandths of a unit",
         {saleLine(2, 15.22, 1498), saleLine(1000, 10.0033, 1500)}, 1154, 150, LeftoverCents::Reach::WithinRounding, {0}},
        // An untaxed line at 4.00 beside a taxed line whose tax ends 0.0049 over its cent:
        // both land as they are (it once printed 4.0001 to keep off the cent's edge).
        {"figures inside their cents stay",
         {purchaseLine(1000, 10, 1.5049), purchaseLine(1000, 4, 0)}, 1550, 150, LeftoverCents::Reach::Untouched},
        // A cent of amount on three lines: each takes a part, all within the rule.
        {"a cent shared by lines that each move less than it would alone",
         {saleLine(1000, 1.00, 0), saleLine(1000, 1.00, 0), saleLine(1000, 1.00, 0)}, 301, std::nullopt,
         LeftoverCents::Reach::WithinRounding},
        // A tax cent where every line is taxed at one rate: a rate must move, whole steps.
        {"a tax cent on lines of one rate",
         {saleLine(1000, 10.00, 1500), saleLine(2000, 5.00, 1500)}, 2300, 301, LeftoverCents::Reach::WithinRounding},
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
        EXPECT_EQ(FineAmount::cents(s.value), c.value) << FineAmount::text(s.value);
        if (c.tax && !out.taxKept)
            EXPECT_EQ(FineAmount::cents(s.tax), *c.tax) << FineAmount::text(s.tax);
        EXPECT_LE(int(out.reach), int(c.most));
        for (size_t i : c.steady)
            EXPECT_EQ(lines[i].rateSteps, c.lines[i].rateSteps) << i;
        if (out.reach <= LeftoverCents::Reach::WithinRounding)
            for (size_t i = 0; i < lines.size(); ++i)
                EXPECT_TRUE(LeftoverCents::changeOf(c.lines[i], lines[i]).withinRule) << i;
    }
}

namespace {

// What a settlement did to lines that must come to a target, checked against the rule:
// the figures land (or the tax is kept where nothing carries it), and a line moves
// beyond the rule only where the outside check finds no settlement within it.
struct Verdict
{
    long documents = 0, landed = 0, taxKept = 0, unsettled = 0, beyond = 0, beyondNeedless = 0;
    std::string firstNeedless;
};

std::string describe(const std::vector<Line> &lines, const LeftoverCents::Target &t)
{
    std::string out = "target " + std::to_string(t.value) + (t.tax ? " tax " + std::to_string(*t.tax) : "") + ":";
    for (const Line &l : lines)
        out += " [" + std::to_string(l.thousandths) + " x " + FineAmount::text(l.price)
               + (l.rateSteps ? " @" + std::to_string(*l.rateSteps) : " tax " + FineAmount::text(l.tax)) + "]";
    return out;
}

void judge(Verdict &v, const std::vector<Line> &lines, const LeftoverCents::Target &target)
{
    std::vector<Line> settled = lines;
    const LeftoverCents::Outcome out = LeftoverCents::settle(settled, target);
    ++v.documents;
    const LeftoverCents::Sums s = LeftoverCents::sums(settled, target.documentDiscount);
    if (out.reach == LeftoverCents::Reach::Unsettled) {
        if (v.unsettled++ == 0)
            std::cout << "first unsettled: " << describe(lines, target) << "\n";
        return;
    }
    EXPECT_EQ(FineAmount::cents(s.value), target.value) << describe(lines, target);
    if (target.tax && !out.taxKept)
        EXPECT_EQ(FineAmount::cents(s.tax), *target.tax) << describe(lines, target);
    // A tax the lines keep is never more than the tax asked.
    if (target.tax && out.taxKept)
        EXPECT_LE(FineAmount::cents(s.tax), *target.tax) << describe(lines, target);
    v.taxKept += out.taxKept ? 1 : 0;
    ++v.landed;
    bool within = true;
    for (size_t i = 0; i < lines.size(); ++i)
        within = within && LeftoverCents::changeOf(lines[i], settled[i]).withinRule;
    EXPECT_EQ(within, out.reach <= LeftoverCents::Reach::WithinRounding) << describe(lines, target);
    if (within)
        return;
    ++v.beyond;
    if (SettleOracle::withinRuleExists(lines, target, out.taxKept)) {
        ++v.beyondNeedless;
        long double most = 0;
        for (size_t i = 0; i < lines.size(); ++i)
            most = std::max(most, LeftoverCents::changeOf(lines[i], settled[i]).size);
        if (v.beyondNeedless <= 8)
            std::cout << "needless " << double(most) << ": " << describe(lines, target) << "\n";
        if (v.firstNeedless.empty())
            v.firstNeedless = describe(lines, target);
    }
}

} // namespace

// Every small document over a grid of quantities (a thousandth to thousands), prices (a
// cent to nearly half a billion) and rates, one and two lines, with every need of up to two
// cents of amount and tax: the settlement lands and goes beyond the rule only where
// nothing within it can land. SARVO_SWEEP_GRID=full runs the whole grid (a quarter of a
// million documents, half a minute); the suite runs a part of it.
TEST(LeftoverCents, EverySmallDocumentOfTheGridMovesNoLineBeyondTheRuleItNeedNot)
{
    const bool full = qEnvironmentVariable("SARVO_SWEEP_GRID") == QLatin1String("full");
    const std::vector<qint64> quantities = full ? std::vector<qint64>{1, 3, 500, 1000, 2750} : std::vector<qint64>{1, 2750};
    const std::vector<double> prices = full ? std::vector<double>{0.01, 0.37, 10.21, 2681.58, 427570000.36}
                                            : std::vector<double>{0.37, 2681.58, 427570000.36};
    Verdict sales, purchases;
    std::vector<Line> lines;
    const auto each = [&](auto &&self, size_t count) -> void {
        if (lines.size() == count) {
            for (const bool sale : {true, false}) {
                std::vector<Line> doc = lines;
                for (Line &l : doc) {
                    if (sale)
                        l.tax = 0;
                    else {
                        l.tax = l.rateSteps && *l.rateSteps > 0 ? FineAmount::share(l.price, *l.rateSteps, 10000) : 0;
                        l.rateSteps.reset();
                    }
                }
                const LeftoverCents::Sums s = LeftoverCents::sums(doc, 0);
                for (int dv = -2; dv <= 2; ++dv)
                    for (int dt = -2; dt <= 2; ++dt) {
                        LeftoverCents::Target t;
                        t.value = FineAmount::cents(s.value) + dv;
                        t.tax = FineAmount::cents(s.tax) + dt;
                        if (*t.tax < 0 || t.value < 0)
                            continue;
                        judge(sale ? sales : purchases, doc, t);
                    }
            }
            return;
        }
        for (qint64 q : quantities)
            for (double p : prices)
                for (int rate : full ? std::vector<int>{0, 500, 1500} : std::vector<int>{0, 1500}) {
                    Line l;
                    l.thousandths = q;
                    l.price = FineAmount::of(p);
                    l.rateSteps = rate;
                    lines.push_back(l);
                    self(self, count);
                    lines.pop_back();
                }
    };
    for (size_t count = 1; count <= 2; ++count)
        each(each, count);
    for (const Verdict *v : {&sales, &purchases}) {
        std::cout << (v == &sales ? "sales" : "purchases") << ": documents " << v->documents << ", landed "
                  << v->landed << ", tax kept " << v->taxKept << ", unsettled " << v->unsettled << ", beyond the rule "
                  << v->beyond << ", of which needlessly " << v->beyondNeedless << "\n";
        EXPECT_EQ(v->beyondNeedless, 0) << v->firstNeedless;
    }
}

// Random documents of one to six lines, of every size from a thousandth of a cent to a
// billion a unit, whose lines miss their figures by up to two cents: as over the grid.
TEST(LeftoverCents, RandomDocumentsMoveNoLineBeyondTheRuleTheyNeedNot)
{
    std::mt19937 random(70003);
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    Verdict sales, purchases;
    for (int n = 0; n < 1500; ++n) {
        const bool sale = pick(2);
        std::vector<Line> lines;
        for (int i = 1 + pick(6); i > 0; --i) {
            Line l;
            l.thousandths = pick(3) == 0 ? 1 + pick(3) : pick(2) ? 1 + pick(5000) : 1000 * (1 + pick(20));
            const int size = pick(10);
            const double price = size == 0 ? 0.01 * (1 + pick(9)) : size == 9 ? 1e6 * (1 + pick(1000)) + 0.36 : 0.01 * (1 + pick(20000));
            const int rate = pick(3) == 0 ? 0 : pick(2) ? 1500 : 500;
            l.price = FineAmount::of(price);
            if (sale) {
                l.rateSteps = rate;
            } else {
                // A tax typed as the price times the rate, landing on parts of a cent.
                l.tax = FineAmount::share(l.price, rate, 10000);
            }
            lines.push_back(l);
        }
        const LeftoverCents::Sums s = LeftoverCents::sums(lines, 0);
        LeftoverCents::Target t;
        t.value = FineAmount::cents(s.value) + pick(5) - 2;
        t.tax = FineAmount::cents(s.tax) + pick(3) - 1;
        if (t.value < 0 || *t.tax < 0)
            continue;
        judge(sale ? sales : purchases, lines, t);
    }
    for (const Verdict *v : {&sales, &purchases}) {
        std::cout << (v == &sales ? "sales" : "purchases") << ": documents " << v->documents << ", landed "
                  << v->landed << ", tax kept " << v->taxKept << ", unsettled " << v->unsettled << ", beyond the rule "
                  << v->beyond << ", of which needlessly " << v->beyondNeedless << "\n";
        EXPECT_EQ(v->beyondNeedless, 0) << v->firstNeedless;
    }
}


// Sales of the random histories whose rest once moved a line beyond the rule where the
// outside check finds a settlement within it: rates a single line's steps overshoot, which
// two lines' steps, or one line's steps alone with the prices kept, carry (one with its
// rates stepped apart trading nets); and two lines at one rate, whose shapes lie on one
// line through no move (the settlement once found no move at all and left the rest a cent
// off its header); a line whose rate's fewest steps left its price beyond 1 %; discounted
// lines whose discount's settlement and the amount's together went beyond the rule (the
// discount, which moves no money, is kept), or whose two rates need a step more than their
// fewest.
TEST(LeftoverCents, SalesOnceSettledBeyondTheRuleLandWithinIt)
{
    struct SoldLine
    {
        qint64 thousandths;
        double price, discount;
        int rateSteps;
    };
    struct Case
    {
        Money::Cents value, tax, discount;
        std::vector<SoldLine> lines;
    };
    const Case cases[] = {
        {2620338775, 341783306, 944243, {{394, 57647964.14, 0, 1500}, {1298, 61992.33, 6325.695652174, 1500}, {1028, 1.542857143, 0.057142857, 500}}},
        {342921197, 44728852, 13360936, {{177, 3861151.13, 656395.773913044, 1500}, {478, 0.08, 0, 0}, {1, 395976232.82608694, 0, 1500}, {2, 1009352746.616087, 0, 1500}}},
        {10631524636, 1386720604, 0, {{2, 70006827.93913043, 0, 1500}, {1292, 71416256.18, 0, 1500}, {2, 45.53, 0, 1500}, {5000, 7644.717391304, 0, 1500}}},
        {251241278250, 32770601510, 0, {{2000, 952610051.98, 0, 1500}, {187, 1.239130435, 0, 1500}, {284, 984107968.99, 0, 1500}}},
        {30320567748, 3954856664, 2593221793, {{1232, 0.042173913, 0, 1500}, {229, 18654637.31304348, 0, 1500}, {362, 778651751.3, 62292140.10434783, 1500}, {417, 151126.143478261, 0, 1500}}},
        {337628227, 44038464, 19823125, {{169, 0.66, 0, 500}, {1708, 8508.643478261, 0, 1500}, {3632, 678001.069565217, 47460.07826087, 1500}, {1, 631239876.4956522, 0, 1500}}},
        {441840453, 57631362, 0, {{855, 3075557.96, 0, 1500}, {1, 70.88, 0, 500}, {244, 4969216.313043478, 0, 1500}}},
        {5472235, 713771, 2, {{1000, 2729.485652174, 0, 1500}, {654, 68585.8, 0, 1500}, {885, 0.08, 0.017391304, 1500}}},
        {286, 37, 0, {{155, 16.073478261, 0, 1500}, {2, 0.043478261, 0, 1500}}},
        // A lone line whose fewest steps left its price 1.13 % off; a point of its rate
        // moves the price 0.8 %.
        {43, 5, 0, {{43, 8.608695652, 0, 1485}}},
        {43, 5, 1, {{43, 8.608695652, 0.086956522, 1500}}},
        {44714179, 5832285, 25926, {{390, 983098.45, 0, 1500}, {127, 44377.852173913, 1775.113043478, 1500}}},
    };
    for (const Case &c : cases) {
        std::vector<Line> lines;
        for (const SoldLine &sold : c.lines) {
            Line l;
            l.thousandths = sold.thousandths;
            l.price = FineAmount::of(sold.price);
            l.discount = FineAmount::of(sold.discount);
            l.rateSteps = sold.rateSteps;
            lines.push_back(l);
        }
        LeftoverCents::Target target;
        target.value = c.value;
        target.tax = c.tax;
        target.discount = c.discount;
        std::vector<Line> settled = lines;
        const LeftoverCents::Outcome out = LeftoverCents::settle(settled, target);
        const LeftoverCents::Sums s = LeftoverCents::sums(settled, 0);
        SCOPED_TRACE(describe(lines, target));
        EXPECT_LE(out.reach, LeftoverCents::Reach::WithinRounding);
        EXPECT_FALSE(out.taxKept);
        EXPECT_EQ(FineAmount::cents(s.value), c.value);
        EXPECT_EQ(FineAmount::cents(s.tax), c.tax);
    }
}
