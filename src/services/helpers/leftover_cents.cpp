#include "services/helpers/leftover_cents.h"

#include "services/helpers/least_change.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace LeftoverCents {

namespace {

using FineAmount::Span;
using LeastChange::Move;
using LeastChange::Shape;
using LD = long double;

constexpr int kStepsPerUnit = 10000;
// Half a unit of the fourth decimal, in billionths: a unit figure that moves by less prints
// as it did (the papers print a unit price to four decimals at most).
constexpr Fine kUnseen = 50'000;
constexpr LD kInfinite = std::numeric_limits<LD>::infinity();
// Two changes that differ by less than this share of themselves print alike: a paper shows
// a unit price to four decimals at most and a rate to two.
constexpr LD kUnprinted = 1e-6L;
// A point of a rate, in its steps: the most a rate moves within the rule.
constexpr int kPointSteps = 100;
// The lines whose rates are paired to carry a tax no single line's steps carry within a
// point (the coarsest, whose single steps move the tax furthest).
constexpr size_t kPairedLines = 12;
// The pairs of steps tried, the least change first.
constexpr size_t kPairsTried = 64;
// The lines whose steps between the fewest and a point are searched.
constexpr size_t kLinesStepped = 4;

Fine magnitude(Fine x)
{
    return x < 0 ? -x : x;
}

LD ld(Fine x)
{
    return FineAmount::toLongDouble(x);
}

// The amounts that round to the cent, edges included.
Span centOf(Money::Cents cent)
{
    const Fine half = FineAmount::kPerCent / 2;
    const Fine middle = FineAmount::ofCents(cent);
    // Halves away from zero: a positive cent takes its lower edge, a negative one its
    // upper edge, 0 neither.
    return Span{middle - half + (cent > 0 ? 0 : 1), middle + half - (cent < 0 ? 0 : 1)};
}

// The pre-discount sums a purchase's header is worked out from (a sale's are its header).
struct Raw
{
    Fine net = 0;
    Fine tax = 0;
    Fine discount = 0;
};

Raw rawOf(const std::vector<Line> &lines)
{
    Raw raw;
    for (const Line &l : lines) {
        raw.net += l.net();
        raw.tax += l.taxAmount();
        raw.discount += l.discountAmount();
    }
    return raw;
}

Sums header(const Raw &raw, Fine documentDiscount)
{
    Sums out;
    out.discount = raw.discount;
    if (documentDiscount == 0) {
        out.tax = raw.tax;
        out.value = raw.net + raw.tax;
        return out;
    }
    // As BuyItemList::header: the discount at most the net amount, the tax at the lines'
    // effective rate on what the discount leaves.
    const Fine taken = std::min(documentDiscount, raw.net);
    out.tax = raw.net > 0 && raw.tax > 0 ? FineAmount::share(raw.tax, raw.net - taken, raw.net) : 0;
    out.value = raw.net - taken + out.tax;
    return out;
}

// What writing a line's unit figures can lose of the amounts the settlement aimed at: a
// unit figure rounded to its billionth, and to the double that stores it, times the
// quantity; the tax at its rate rounded once more. Aiming this far inside the cents, the
// lines land in them whatever the writing rounds.
Fine writingLoss(const Line &l)
{
    const qint64 q = l.thousandths;
    const double price = FineAmount::toDouble(magnitude(l.price) + magnitude(l.tax));
    // Half the gap between this double and the next, in billionths (none below a million
    // of the currency, where every billionth is a double).
    const LD gap = LD(std::nextafter(price, HUGE_VAL) - price) * 1e9L / 2;
    const Fine stored = gap < 1 ? 0 : Fine(std::ceil(gap));
    return 2 * ((q / 2000 + 2) + (Fine(q) * stored) / 1000 + 2);
}

class Settlement
{
public:
    Settlement(std::vector<Line> &lines, const Target &target) : m_lines(lines), m_before(lines), m_target(target)
    {
    }

    Sums now() const { return header(rawOf(m_lines), m_target.documentDiscount); }

    // The lines' discounts with tax into the cent asked: each discounted line's discount
    // and its price before the discount move together (its net stays), all by the same
    // share of their prices, the least that lands, and never by more than 1 % of a price.
    // Whether they landed; where they did not, they are as they were.
    bool settleDiscount(Money::Cents cent)
    {
        const Span span = centOf(cent);
        for (int attempt = 0; attempt < 3; ++attempt) {
            const Fine have = rawOf(m_lines).discount;
            if (span.holds(have))
                break;
            // Aim inside by what writing loses.
            Fine loss = 0;
            LD room = 0;
            for (const Line &l : m_lines)
                if (l.discount > 0 && l.thousandths > 0) {
                    loss += writingLoss(l);
                    room += ld(magnitude(FineAmount::line(l.thousandths, l.price)))
                            * (1 + LD(l.rateSteps.value_or(0)) / kStepsPerUnit);
                }
            if (room <= 0)
                break;
            const Fine aim = have < span.low ? std::min(span.low + loss, (span.low + span.high) / 2)
                                             : std::max(span.high - loss, (span.low + span.high) / 2);
            const LD share = ld(aim - have) / room;
            for (Line &l : m_lines) {
                if (!(l.discount > 0) || l.thousandths <= 0)
                    continue;
                const LD byUnit = share * ld(magnitude(l.price));
                const Fine by = FineAmount::storable(l.discount + Fine(std::roundl(byUnit))) - l.discount;
                if (by == 0 || l.discount + by < 0)
                    continue;
                l.discount += by;
                l.price = FineAmount::storable(l.price + by);
            }
        }
        // A discount moves no money: it is never worth printing a price more than 1 % off.
        bool within = true;
        for (size_t i = 0; i < m_lines.size(); ++i)
            within = within && changeOf(m_before[i], m_lines[i]).withinRule;
        if (within && span.holds(rawOf(m_lines).discount))
            return true;
        for (size_t i = 0; i < m_lines.size(); ++i) {
            m_lines[i].discount = m_before[i].discount;
            m_lines[i].price = m_before[i].price;
        }
        return false;
    }

    Fine discount() const { return rawOf(m_lines).discount; }

    // The amount and (with a cent) the tax into their cents, by the least change. Whether
    // they landed; where they did not, the lines are as they were.
    bool settleValue(Money::Cents value, std::optional<Span> taxSpan)
    {
        m_base = m_lines;
        const Sums s = now();
        const Span valueSpan = centOf(value);
        if (valueSpan.holds(s.value) && (!taxSpan || taxSpan->holds(s.tax)))
            return true;
        std::optional<std::vector<Line>> best;
        LD bestChange = 0;
        const auto consider = [&](const std::vector<Line> &candidate) {
            const Sums c = header(rawOf(candidate), m_target.documentDiscount);
            if (!valueSpan.holds(c.value) || (taxSpan && !taxSpan->holds(c.tax)))
                return;
            const LD change = largestChange(candidate);
            if (!best || change < bestChange) {
                best = candidate;
                bestChange = change;
            }
        };
        const bool sale = std::any_of(m_lines.begin(), m_lines.end(), [](const Line &l) { return l.rateSteps; });
        if (!sale) {
            // A purchase's lines carry any tax: one settlement of their prices and taxes.
            if (auto c = solve(valueSpan, taxSpan, std::vector<int>(m_lines.size(), 0), true))
                consider(*c);
        } else {
            // A sale's rates move by whole steps. First its prices alone, every rate kept;
            // then the steps the settlement of prices and rates together asks, rounded;
            // then whole steps of one line's rate carrying the tax, the finest first.
            const std::vector<int> kept(m_lines.size(), 0);
            if (auto c = solve(valueSpan, taxSpan, kept, false))
                consider(*c);
            // Whole steps land the tax only as near as a step: the steps given, and a step
            // more or less on each line whose rate they move.
            const auto stepped = [&](const std::vector<int> &steps) {
                if (auto c = solve(valueSpan, taxSpan, steps, false))
                    consider(*c);
                for (size_t i = 0; i < steps.size(); ++i) {
                    if (steps[i] == 0)
                        continue;
                    for (const int way : {1, -1}) {
                        std::vector<int> next = steps;
                        next[i] += way;
                        if (*m_base[i].rateSteps + next[i] >= 1)
                            if (auto c = solve(valueSpan, taxSpan, next, false))
                                consider(*c);
                    }
                }
            };
            if (taxSpan) {
                if (auto steps = relaxedSteps(valueSpan, *taxSpan))
                    stepped(*steps);
                // In order of the least change each can make (its steps); once the best found
                // is within what no paper prints of that least (a millionth of it), the rest
                // cannot print less.
                const auto singles = singleLineSteps(valueSpan, *taxSpan);
                for (const auto &[floor, steps] : singles) {
                    if (best && LD(floor) / kStepsPerUnit * (1 + kUnprinted) >= bestChange)
                        break;
                    stepped(steps);
                }
                // The fewest steps of a line may leave its prices to move beyond 1 %, where
                // more steps (up to a point) would move them less: the steps between, halved
                // toward where the price's change and the rate's meet.
                if (best && bestChange > LD(kPointSteps) / kStepsPerUnit) {
                    size_t tried = 0;
                    for (const auto &[floor, steps] : singles) {
                        if (floor >= kPointSteps || tried++ == kLinesStepped)
                            break;
                        const size_t line = size_t(std::find_if(steps.begin(), steps.end(), [](int k) { return k != 0; }) - steps.begin());
                        const int way = steps[line] > 0 ? 1 : -1;
                        int low = floor, high = kPointSteps;
                        while (low < high) {
                            const int middle = (low + high + 1) / 2;
                            std::vector<int> next = steps;
                            next[line] = way * middle;
                            const auto c = *m_base[line].rateSteps + next[line] >= 1
                                               ? solve(valueSpan, taxSpan, next, false)
                                               : std::nullopt;
                            if (c)
                                consider(*c);
                            // Past the meeting point the rate's change leads: fewer steps.
                            if (c && largestChange(*c) <= LD(middle) / kStepsPerUnit * (1 + kUnprinted))
                                high = middle - 1;
                            else
                                low = middle;
                        }
                    }
                }
                // Where no line's steps alone carry it within a point, two lines' rates
                // stepping together can (a step up on one, near a step down on the other,
                // moves the tax by the difference of their steps).
                if (!best || bestChange > LD(kPointSteps) / kStepsPerUnit) {
                    for (const auto &[floor, steps] : pairedSteps(valueSpan, *taxSpan)) {
                        if (best && LD(floor) / kStepsPerUnit * (1 + kUnprinted) >= bestChange)
                            break;
                        stepped(steps);
                    }
                }
            }
        }
        if (!best)
            return false;
        m_lines = *best;
        return true;
    }

    Reach reach() const
    {
        bool any = false, seen = false;
        for (size_t i = 0; i < m_lines.size(); ++i) {
            const Line &a = m_before[i], &b = m_lines[i];
            if (a.price == b.price && a.discount == b.discount && a.tax == b.tax && a.rateSteps == b.rateSteps)
                continue;
            any = true;
            seen = seen || magnitude(b.price - a.price) >= kUnseen || magnitude(b.discount - a.discount) >= kUnseen
                   || magnitude(b.unitTax() - a.unitTax()) >= kUnseen;
            if (!withinRule(a, b))
                return Reach::BeyondRounding;
        }
        return !any ? Reach::Untouched : !seen ? Reach::Unseen : Reach::WithinRounding;
    }

    void markMoved()
    {
        for (size_t i = 0; i < m_lines.size(); ++i) {
            const Line &a = m_before[i];
            Line &b = m_lines[i];
            b.moved = a.price != b.price || a.discount != b.discount || a.tax != b.tax || a.rateSteps != b.rateSteps;
        }
    }

    // Puts back the amount's and the tax's moves (the discount's stay).
    void undoValue() { m_lines = m_base; }

    std::vector<Line> lines() const { return m_lines; }
    void take(const std::vector<Line> &lines) { m_lines = lines; }
    LD change() const { return largestChange(m_lines); }

private:
    // A line moves no further than a point of its rate or 1 % of its prices (exact).
    static bool withinRule(const Line &a, const Line &b) { return changeOf(a, b).withinRule; }

    LD largestChange(const std::vector<Line> &lines) const
    {
        LD most = 0;
        for (size_t i = 0; i < lines.size(); ++i)
            most = std::max(most, changeOf(m_before[i], lines[i]).size);
        return most;
    }

    // How the header's amount and tax move with the lines' raw net and tax (a purchase's
    // discount takes its share of the tax): value = av·net + bv·tax, tax = at·net + bt·tax.
    struct Rows
    {
        LD av = 1, bv = 1, at = 0, bt = 1;
    };
    Rows rows() const
    {
        Rows r;
        const Fine discount = m_target.documentDiscount;
        const Raw raw = rawOf(m_lines);
        if (discount != 0 && raw.net > 0) {
            const LD net = ld(raw.net);
            const LD taken = ld(std::min(discount, raw.net));
            r.bt = (net - taken) / net;
            r.at = raw.tax > 0 ? ld(raw.tax) * taken / (net * net) : 0;
            r.av = 1 + r.at;
            r.bv = r.bt;
        }
        return r;
    }

    // The lines of m_base with a sale's rates moved by `steps`, then every line's price
    // (and a purchase's tax, `taxes`) moved by the least change that brings the amount
    // and the tax into their spans; none where no move can.
    std::optional<std::vector<Line>> solve(const Span &valueSpan, const std::optional<Span> &taxSpan,
                                           const std::vector<int> &steps, bool taxes) const
    {
        std::vector<Line> start = m_base;
        for (size_t i = 0; i < start.size(); ++i) {
            Line &l = start[i];
            if (steps[i] == 0)
                continue;
            if (!l.rateSteps || *l.rateSteps + steps[i] < 1)
                return std::nullopt;
            *l.rateSteps += steps[i];
        }
        // The rates' steps alone may land it: the unit figures are as they were.
        const Sums stepped = header(rawOf(start), m_target.documentDiscount);
        if (valueSpan.holds(stepped.value) && (!taxSpan || taxSpan->holds(stepped.tax)))
            return start;
        // Aimed at the cents themselves first; where writing the unit figures takes a
        // figure out, aimed inside by what it missed.
        Fine loss = 0;
        // Per line: what its rate's bound is taken on (a purchase's tax over its net after
        // the move, which the shapes take as the net before it), and whether its tax must
        // follow its net (a move of the tax alone would take it below nothing).
        std::vector<LD> rateBasis(start.size(), 1);
        std::vector<bool> taxFollows(start.size(), false);
        std::optional<std::vector<Line>> landedBeyond;
        for (int attempt = 0; attempt < 4; ++attempt) {
            const Sums s = header(rawOf(start), m_target.documentDiscount);
            const Rows r = rows();
            std::vector<LeastChange::Row> target;
            target.push_back({r.av, r.bv, inside(valueSpan, s.value, loss).first, inside(valueSpan, s.value, loss).second});
            if (taxSpan)
                target.push_back({r.at, r.bt, inside(*taxSpan, s.tax, loss).first, inside(*taxSpan, s.tax, loss).second});
            // A line whose rate moved moves its net along its new rate, the change its rate
            // made already counted.
            std::vector<Shape> shapes;
            std::vector<LeastChange::Along> along;
            std::vector<size_t> alongLines;
            for (size_t i = 0; i < start.size(); ++i) {
                if (steps[i] == 0) {
                    Shape sh = shapeOf(m_before[i], start[i], taxes && !taxFollows[i]);
                    sh.net *= rateBasis[i];
                    shapes.push_back(sh);
                    continue;
                }
                shapes.push_back(Shape{});
                const Line &b = m_before[i], &l = start[i];
                along.push_back({ld(magnitude(FineAmount::line(l.thousandths, b.price))), ld(magnitude(b.value())),
                                 LD(*l.rateSteps) / kStepsPerUnit, ld(l.value() - b.value()),
                                 LD(std::abs(*l.rateSteps - *b.rateSteps)) / kStepsPerUnit});
                alongLines.push_back(i);
            }
            const std::optional<LeastChange::Moves> moves = LeastChange::solve(shapes, target, along);
            if (!moves)
                return std::nullopt;
            std::vector<Line> out = start;
            bool retry = false;
            for (size_t i = 0; i < out.size(); ++i)
                if (!apply(out[i], moves->shapes[i])) {
                    if (taxFollows[i] || !shapes[i].net)
                        return std::nullopt;
                    taxFollows[i] = true;
                    retry = true;
                }
            for (size_t j = 0; j < alongLines.size(); ++j)
                if (!apply(out[alongLines[j]], Move{moves->along[j], 0}))
                    return std::nullopt;
            if (retry)
                continue;
            // The shapes bound a purchase's rate on its net before the move: where a line's
            // net came down, its rate moved further than they took it, so the bound is
            // taken on the net after the move and the lines settled again.
            bool rebased = false;
            for (size_t i = 0; i < out.size(); ++i) {
                const LD was = ld(magnitude(m_before[i].net())), now = ld(magnitude(out[i].net()));
                if (!out[i].rateSteps && shapes[i].net > 0 && now < was && was > 0 && rateBasis[i] > now / was) {
                    rateBasis[i] = now / was;
                    rebased = !changeOf(m_before[i], out[i]).withinRule || rebased;
                }
            }
            const Sums landed = header(rawOf(out), m_target.documentDiscount);
            const bool lands = valueSpan.holds(landed.value) && (!taxSpan || taxSpan->holds(landed.tax));
            if (lands && !rebased)
                return out;
            if (lands)
                landedBeyond = out;
            else {
                // A purchase's discount shares the tax out in proportion, which the rows take
                // as a straight line: aim further inside by what that missed.
                const Fine missed = std::max(valueSpan.gap(landed.value), taxSpan ? taxSpan->gap(landed.tax) : Fine(0));
                Fine writing = 0;
                for (const Line &l : start)
                    writing += writingLoss(l);
                loss = std::max(loss + 2 * missed + 1, writing);
            }
        }
        return landedBeyond;
    }

    // The part of a span `loss` inside its edges, relative to where the figure is now.
    static std::pair<LD, LD> inside(const Span &span, Fine now, Fine loss)
    {
        const Fine middle = (span.low + span.high) / 2;
        const Fine low = std::min(span.low + loss, middle), high = std::max(span.high - loss, middle);
        return {ld(low - now), ld(high - now)};
    }

    // The moves a line can make at a change of 1 (all of its price, a whole point of rate
    // per hundredth), against what it was before the settlement: its net by `x` (a sale's
    // tax following at its rate), its tax by `y`.
    static Shape shapeOf(const Line &before, const Line &start, bool taxes)
    {
        Shape s;
        if (start.thousandths <= 0)
            return s;
        const LD gross = ld(magnitude(FineAmount::line(start.thousandths, before.price)));
        const LD value = ld(magnitude(before.value()));
        const LD net = ld(magnitude(before.net()));
        s.gross = gross;
        s.value = value;
        if (start.rateSteps) {
            s.rate = LD(*start.rateSteps) / kStepsPerUnit;
            s.net = 0; // the rate stays where the steps put it
        } else {
            s.rate = net > 0 ? ld(before.taxAmount()) / net : 0;
            s.net = taxes && before.taxed() ? net : 0;
        }
        return s;
    }

    // The line after a move of its net by `x` and its tax by `y` (line amounts): unit
    // figures as the store keeps them. False where the move takes a figure below nothing.
    static bool apply(Line &l, const Move &m)
    {
        const LD q = LD(l.thousandths);
        if (m.x != 0) {
            const Fine price = FineAmount::storable(l.price + Fine(std::roundl(m.x * 1000 / q)));
            if ((price < l.discount) != (l.price < l.discount) && price != l.discount)
                return false;
            l.price = price;
        }
        if (!l.rateSteps && m.y != 0) {
            const Fine tax = FineAmount::storable(l.tax + Fine(std::roundl(m.y * 1000 / q)));
            if (tax < 0 || (l.tax == 0) != (tax == 0))
                return false;
            l.tax = tax;
        }
        return true;
    }

    // The rate steps of each line that the settlement of prices and rates together (the
    // rates taken as if they moved freely) asks for, rounded to whole steps; none when it
    // asks for none.
    std::optional<std::vector<int>> relaxedSteps(const Span &valueSpan, const Span &taxSpan) const
    {
        const Sums s = now();
        // Aimed inside the tax's cent by half a step of the coarsest rate that can step
        // within it, so that rounding the rates to whole steps leaves the tax in its cent.
        LD half = 0;
        for (const Line &l : m_base)
            if (l.rateSteps && *l.rateSteps > 0) {
                const LD step = ld(magnitude(l.net())) / kStepsPerUnit;
                if (2 * step < ld(taxSpan.high - taxSpan.low))
                    half = std::max(half, step / 2);
            }
        std::vector<LeastChange::Row> target = {{1, 1, ld(valueSpan.low - s.value), ld(valueSpan.high - s.value)},
                                                {0, 1, ld(taxSpan.low - s.tax) + half, ld(taxSpan.high - s.tax) - half}};
        // A rate moves in whole steps: a line one step of whose rate moves the tax past its
        // whole cent is given no rate to move (it could not take the part of a step the
        // settlement would give it).
        std::vector<Shape> shapes;
        for (size_t i = 0; i < m_base.size(); ++i) {
            Shape sh = shapeOf(m_before[i], m_base[i], true);
            const LD step = ld(magnitude(m_base[i].net())) / kStepsPerUnit;
            if (m_base[i].rateSteps && *m_base[i].rateSteps > 0 && step < ld(taxSpan.high - taxSpan.low))
                sh.net = ld(magnitude(m_before[i].net()));
            shapes.push_back(sh);
        }
        const std::optional<LeastChange::Moves> solved = LeastChange::solve(shapes, target);
        if (!solved)
            return std::nullopt;
        const std::vector<Move> *moves = &solved->shapes;
        std::vector<int> steps(m_base.size(), 0);
        bool any = false;
        // What the nets' moves bring to the tax, at the rates.
        LD netsTax = 0;
        for (size_t i = 0; i < m_base.size(); ++i) {
            const Shape &sh = shapes[i];
            netsTax += sh.rate * (*moves)[i].x;
            if (sh.net <= 0)
                continue;
            // The tax's move beyond what the net's move brings at the rate.
            const LD apart = (*moves)[i].y - sh.rate * (*moves)[i].x;
            steps[i] = int(std::lroundl(apart / sh.net * kStepsPerUnit));
            any = any || steps[i] != 0;
        }
        // Rounded to whole steps, the rates may leave the tax short of its cent (with what
        // the nets' moves bring): a step more at a time on the line whose rate then moves
        // least, while that brings the tax nearer.
        const auto taxWith = [&](const std::vector<int> &k) {
            std::vector<Line> lines = m_base;
            for (size_t i = 0; i < lines.size(); ++i)
                if (k[i] != 0)
                    *lines[i].rateSteps += k[i];
            return rawOf(lines).tax + Fine(std::roundl(netsTax));
        };
        for (Fine tax = taxWith(steps); any && !taxSpan.holds(tax);) {
            const int way = tax < taxSpan.low ? 1 : -1;
            std::optional<size_t> pick;
            for (size_t i = 0; i < m_base.size(); ++i)
                if (shapes[i].net > 0 && *m_base[i].rateSteps + steps[i] + way >= 1
                    && (!pick || std::abs(steps[i] + way) < std::abs(steps[*pick] + way)))
                    pick = i;
            if (!pick)
                break;
            steps[*pick] += way;
            const Fine next = taxWith(steps);
            if (taxSpan.gap(next) >= taxSpan.gap(tax)) {
                steps[*pick] -= way;
                break;
            }
            tax = next;
        }
        if (!any)
            return std::nullopt;
        return steps;
    }

    // For each taxed line of a sale, the whole steps of its rate that bring the tax into
    // its cent once the nets' moves have brought the amount into its own (the nets move the
    // tax with them at their rates): the fewest such steps, with the least change they
    // make (a rate's step each), the least first.
    std::vector<std::pair<int, std::vector<int>>> singleLineSteps(const Span &valueSpan, const Span &taxSpan) const
    {
        const Sums s = now();
        const LD valueLow = ld(valueSpan.low - s.value), valueHigh = ld(valueSpan.high - s.value);
        const LD taxLow = ld(taxSpan.low - s.tax), taxHigh = ld(taxSpan.high - s.tax);
        std::vector<std::pair<int, std::vector<int>>> out;
        for (size_t i = 0; i < m_base.size(); ++i) {
            const Line &l = m_base[i];
            if (!l.rateSteps || *l.rateSteps <= 0 || l.thousandths <= 0)
                continue;
            const LD step = ld(magnitude(l.net())) / kStepsPerUnit;
            if (!(step > 0))
                continue;
            // The rates the nets move the tax at, least and most: the other lines' and this
            // line's after its steps (worked out again until the steps hold).
            LD others = kInfinite, othersMost = -kInfinite;
            for (size_t j = 0; j < m_base.size(); ++j) {
                const Line &o = m_base[j];
                if (j != i && o.thousandths > 0 && o.rateSteps && o.price > o.discount) {
                    others = std::min(others, LD(*o.rateSteps) / kStepsPerUnit);
                    othersMost = std::max(othersMost, LD(*o.rateSteps) / kStepsPerUnit);
                }
            }
            // With every line's net free to carry the amount, or this line's alone (the others
            // may be too small to carry it).
            for (const bool alone : {false, true}) {
                LD k = 0;
                bool holds = false;
                for (int round = 0; round < 8; ++round) {
                    const LD own = LD(*l.rateSteps + k) / kStepsPerUnit;
                    const LD least = alone ? own : std::min(others, own), most = alone ? own : std::max(othersMost, own);
                    // k steps move both figures by k·step; the nets then bring the amount the
                    // rest of the way, moving the tax by rate ÷ (1 + rate) of it: the tax lands
                    // for k·step ÷ (1 + rate) within [taxLow − share·valueHigh, taxHigh −
                    // share·valueLow].
                    LD from = kInfinite, to = -kInfinite;
                    for (const LD rate : {least, most}) {
                        const LD share = rate / (1 + rate);
                        from = std::min(from, (taxLow - share * valueHigh) * (1 + rate) / step);
                        to = std::max(to, (taxHigh - share * valueLow) * (1 + rate) / step);
                    }
                    const LD next = from > 0 ? std::ceil(from) : to < 0 ? std::floor(to) : 0;
                    holds = next >= from && next <= to;
                    if (next == k)
                        break;
                    k = next;
                }
                // No whole number of steps between them: the line's rate cannot carry it.
                if (k == 0 || !holds || std::fabs(k) > 1e9L || *l.rateSteps + k < 1)
                    continue;
                std::vector<int> steps(m_base.size(), 0);
                steps[i] = int(k);
                out.emplace_back(std::abs(int(k)), steps);
            }
            // The steps alone, the prices kept: both figures move by k·step.
            const LD from = std::max(taxLow, valueLow) / step, to = std::min(taxHigh, valueHigh) / step;
            const LD k = from > 0 ? std::ceil(from) : to < 0 ? std::floor(to) : 0;
            if (k != 0 && k >= from && k <= to && std::fabs(k) <= 1e9L && *l.rateSteps + k >= 1) {
                std::vector<int> steps(m_base.size(), 0);
                steps[i] = int(k);
                out.emplace_back(std::abs(int(k)), steps);
            }
        }
        std::stable_sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        return out;
    }

    // Whole steps of two lines' rates, each within a point, that bring the tax into its
    // cent once the nets have brought the amount into its own (as singleLineSteps, the
    // nets moving the tax at the least and the most of the lines' rates): for each step
    // of one line, the fewest of the other's; the least change first. The lines whose
    // single step moves the tax by more than its cent are the ones that need a partner:
    // the coarsest few of them are paired.
    std::vector<std::pair<int, std::vector<int>>> pairedSteps(const Span &valueSpan, const Span &taxSpan) const
    {
        const Sums s = now();
        const LD valueLow = ld(valueSpan.low - s.value), valueHigh = ld(valueSpan.high - s.value);
        const LD taxLow = ld(taxSpan.low - s.tax), taxHigh = ld(taxSpan.high - s.tax);
        LD least = kInfinite, most = -kInfinite;
        std::vector<std::pair<LD, size_t>> stepping;
        for (size_t i = 0; i < m_base.size(); ++i) {
            const Line &l = m_base[i];
            if (!l.rateSteps || l.thousandths == 0 || l.price <= l.discount)
                continue;
            least = std::min(least, LD(*l.rateSteps) / kStepsPerUnit);
            most = std::max(most, LD(*l.rateSteps) / kStepsPerUnit);
            if (*l.rateSteps > 0)
                stepping.emplace_back(ld(magnitude(l.net())) / kStepsPerUnit, i);
        }
        if (stepping.size() < 2)
            return {};
        std::sort(stepping.begin(), stepping.end(), std::greater<>());
        stepping.resize(std::min<size_t>(stepping.size(), kPairedLines));
        // What the steps together must move the tax by.
        LD from = kInfinite, to = -kInfinite;
        for (const LD rate : {least, most}) {
            const LD share = rate / (1 + rate);
            from = std::min(from, (taxLow - share * valueHigh) * (1 + rate));
            to = std::max(to, (taxHigh - share * valueLow) * (1 + rate));
        }
        struct Pair
        {
            int floor;
            size_t i, j;
            int ki, kj;
        };
        std::vector<Pair> pairs;
        // For each step of the one line the fewest of the other's: the least of their
        // larger is among them.
        // Lines whose rates stepped apart trade their nets (one up, another down, the
        // amount kept), which moves the tax by the difference of their rates: up to 1 % of
        // a stepped line's net times its steps' share of it. So steps whose tax misses by
        // that much are tried too; the settlement of the prices finds the trade, if any.
        const auto reach = [&](int k, LD step) { return LD(std::abs(k)) * step / 100; };
        for (size_t a = 0; a < stepping.size(); ++a)
            for (size_t b = a + 1; b < stepping.size(); ++b) {
                const auto [stepA, i] = stepping[a];
                const auto [stepB, j] = stepping[b];
                if (!(stepB > 0))
                    continue;
                for (int ki = -kPointSteps; ki <= kPointSteps; ++ki) {
                    if (ki == 0 || *m_base[i].rateSteps + ki < 1)
                        continue;
                    const LD rest = ki * stepA;
                    const LD slackB = (std::fabs(from - rest) + std::fabs(to - rest)) / 200;
                    const LD low = std::ceil((from - rest - reach(ki, stepA) - slackB) / stepB);
                    const LD high = std::floor((to - rest + reach(ki, stepA) + slackB) / stepB);
                    if (low > high)
                        continue;
                    const LD kj = low > 0 ? low : high < 0 ? high : 0;
                    if (kj == 0 || std::fabs(kj) > kPointSteps || *m_base[j].rateSteps + kj < 1)
                        continue;
                    pairs.push_back({std::max(std::abs(ki), std::abs(int(kj))), i, j, ki, int(kj)});
                }
            }
        std::stable_sort(pairs.begin(), pairs.end(), [](const Pair &x, const Pair &y) { return x.floor < y.floor; });
        std::vector<std::pair<int, std::vector<int>>> out;
        for (const Pair &p : pairs) {
            std::vector<int> steps(m_base.size(), 0);
            steps[p.i] = p.ki;
            steps[p.j] = p.kj;
            out.emplace_back(p.floor, std::move(steps));
            if (out.size() == kPairsTried)
                break;
        }
        return out;
    }

    std::vector<Line> &m_lines;
    const std::vector<Line> m_before;
    std::vector<Line> m_base;
    const Target &m_target;
};

} // namespace

bool Line::taxed() const
{
    return rateSteps ? *rateSteps > 0 : tax > 0;
}

Fine Line::net() const
{
    return FineAmount::line(thousandths, price - discount);
}

Fine Line::taxAmount() const
{
    if (rateSteps)
        return *rateSteps > 0 ? FineAmount::share(net(), *rateSteps, kStepsPerUnit) : 0;
    return FineAmount::line(thousandths, tax);
}

Fine Line::discountAmount() const
{
    if (discount == 0)
        return 0;
    const Fine amount = FineAmount::line(thousandths, discount);
    return rateSteps && *rateSteps > 0 ? amount + FineAmount::share(amount, *rateSteps, kStepsPerUnit) : amount;
}

Fine Line::unitTax() const
{
    if (!rateSteps)
        return tax;
    return *rateSteps > 0 ? FineAmount::storable(FineAmount::share(price, *rateSteps, kStepsPerUnit)) : 0;
}

Change changeOf(const Line &a, const Line &b)
{
    Change out;
    // A move of `moved` against `was`: its share, and whether it is at most 1 % of it.
    const auto take = [&](Fine moved, Fine was) {
        moved = magnitude(moved);
        was = magnitude(was);
        if (moved == 0)
            return;
        out.size = std::max(out.size, was == 0 ? std::numeric_limits<long double>::infinity() : ld(moved) / ld(was));
        out.withinRule = out.withinRule && moved * 100 <= was;
    };
    // The price before the discount and without tax, as the A4 paper prints it.
    take(b.price - a.price, a.price);
    if (a.rateSteps && b.rateSteps) {
        // The price with tax after the discount, as the 80 mm roll prints it (in ten
        // thousandths), and the rate in its steps (a point is a hundred of them).
        const Fine was = (a.price - a.discount) * (kStepsPerUnit + *a.rateSteps);
        const Fine now = (b.price - b.discount) * (kStepsPerUnit + *b.rateSteps);
        take(now - was, was);
        const int steps = std::abs(*b.rateSteps - *a.rateSteps);
        out.size = std::max(out.size, LD(steps) / kStepsPerUnit);
        out.withinRule = out.withinRule && steps <= 100;
        return out;
    }
    take(b.price + b.tax - a.price - a.tax, a.price + a.tax);
    if (a.tax == b.tax && a.price == b.price)
        return out;
    if (a.price <= 0 || b.price <= 0) {
        out.size = std::numeric_limits<long double>::infinity();
        out.withinRule = false;
        return out;
    }
    // The rate tax ÷ price before and after: |b.tax × a.price − a.tax × b.price| ÷
    // (a.price × b.price), at most a hundredth exactly when
    // a.price × (100 b.tax − b.price) ≤ 100 a.tax × b.price ≤ a.price × (100 b.tax + b.price).
    out.size = std::max(out.size, std::fabs(ld(b.tax) / ld(b.price) - ld(a.tax) / ld(a.price)));
    out.withinRule = out.withinRule
                     && FineAmount::compareProducts(a.price, 100 * b.tax - b.price, 100 * a.tax, b.price) <= 0
                     && FineAmount::compareProducts(a.price, 100 * b.tax + b.price, 100 * a.tax, b.price) >= 0;
    return out;
}

Sums sums(const std::vector<Line> &lines, Fine documentDiscount)
{
    return header(rawOf(lines), documentDiscount);
}

Outcome settle(std::vector<Line> &lines, const Target &target)
{
    const auto attempt = [&](std::vector<Line> &work, bool settleDiscount) {
        Settlement s(work, target);
        Outcome out;
        if (target.discount && (!settleDiscount || !s.settleDiscount(*target.discount)))
            out.discountKept = true;
        if (!target.tax) {
            if (!s.settleValue(target.value, std::nullopt))
                out.reach = Reach::Unsettled;
        } else {
            // The tax asked, carried by the least change (beyond the rule where nothing within
            // it can: a return gives back the tax it owes). Only where no line can carry it do
            // the lines keep their own tax, never more than the tax asked.
            if (!s.settleValue(target.value, centOf(*target.tax))) {
                s.undoValue();
                // As far below as any move of the amount could take the tax.
                const Sums was = s.now();
                const Fine reach = magnitude(FineAmount::ofCents(target.value) - was.value) + magnitude(was.value)
                                   + FineAmount::kPerCent;
                const Span atMost{std::min(was.tax, centOf(*target.tax).low) - reach, centOf(*target.tax).high};
                if (s.settleValue(target.value, atMost))
                    out.taxKept = true;
                else
                    out.reach = Reach::Unsettled;
            }
        }
        s.markMoved();
        if (out.reach != Reach::Unsettled)
            out.reach = s.reach();
        return std::pair{out, s.change()};
    };
    std::vector<Line> settled = lines;
    const auto [out, change] = attempt(settled, true);
    // A discount moves no money: where its settlement and the amount's together take a line
    // beyond the rule, the lines keep their discount when that moves them less.
    if (target.discount && !out.discountKept && out.reach == Reach::BeyondRounding) {
        std::vector<Line> kept = lines;
        const auto [keptOut, keptChange] = attempt(kept, false);
        if (keptOut.reach != Reach::Unsettled && keptChange < change) {
            lines = std::move(kept);
            return keptOut;
        }
    }
    lines = std::move(settled);
    return out;
}

} // namespace LeftoverCents
