#include "services/helpers/leftover_cents.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdio>
#include <cstdlib>

namespace LeftoverCents {

namespace {

using FineAmount::Span;

constexpr Fine kHalfCent = FineAmount::kPerCent / 2;
// A rate step is a hundredth of a percent; a point is a hundred of them.
constexpr int kStepsPerUnit = 10000;
constexpr int kStepsPerPoint = 100;
// Billionths a unit: a unit figure that moves by less than this prints as it did (the
// papers print a unit price to four decimals at most).
constexpr long double kUnseen = 40'000;
// Within a rounding: half a cent, and at most this share of the figure.
constexpr long double kHalfCentUnit = 5'000'000;
constexpr long double kShare = 0.01L;
// The tax moves tried together with a net move, the nearest first.
constexpr size_t kPairedTaxMoves = 24;
// Moves no paper shows are tiny: many lines may take a part each, one a round.
constexpr size_t kPairedUnseenTaxMoves = 4;
constexpr size_t kUnseenRounds = 24;
constexpr long double kInfinite = std::numeric_limits<long double>::infinity();

enum Tier { Unseen = 0, Within = 1, Beyond = 2 };

Fine roundedDivision(Fine n, Fine d)
{
    const Fine m = n < 0 ? -n : n;
    const Fine q = (m + d / 2) / d;
    return n < 0 ? -q : q;
}

long double magnitude(long double x)
{
    return x < 0 ? -x : x;
}

// Billionths a unit of a line's figure.
long double perUnit(Fine amount, qint64 thousandths)
{
    return FineAmount::toLongDouble(amount) * 1000.0L / (long double)thousandths;
}

struct Interval
{
    long double low = -kInfinite;
    long double high = kInfinite;
    bool empty() const { return low > high; }
    bool holds(long double x) const { return x >= low && x <= high; }
    Interval meet(const Interval &o) const { return {std::max(low, o.low), std::min(high, o.high)}; }
    long double nearest(long double x) const { return std::clamp(x, low, high); }
    // The point nearest x a few billionths inside the ends (what a line's tax, rounded
    // to the billionth at its rate, may take back of a move).
    long double inside(long double x) const
    {
        const long double margin = std::min(4.0L, (high - low) / 2);
        return x < low + margin ? low + margin : x > high - margin ? high - margin : x;
    }
};

// The δ that a change of `per` a δ brings into `wanted` (all δ when `per` is 0 and
// `wanted` holds 0; none when it does not).
Interval solve(long double per, const Interval &wanted)
{
    if (per == 0)
        return wanted.holds(0) ? Interval{} : Interval{1, -1};
    if (per > 0)
        return {wanted.low / per, wanted.high / per};
    return {wanted.high / per, wanted.low / per};
}

// What the line's figures were before the settlement.
struct Before
{
    Fine net = 0;
    Fine tax = 0;
    Fine discount = 0;
    std::optional<int> rateSteps;
};

// The pre-discount sums a purchase's header is worked out from (a sale's are its header).
struct Raw
{
    Fine net = 0;
    Fine tax = 0;
    Fine discount = 0;

    void add(const Line &l, int sign)
    {
        net += sign * l.net;
        tax += sign * l.tax;
        discount += sign * l.discount;
    }
};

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

class Settlement
{
public:
    Settlement(std::vector<Line> &lines, const Target &target) : m_lines(lines), m_target(target)
    {
        for (const Line &l : lines) {
            m_before.push_back(Before{l.net, l.tax, l.discount, l.rateSteps});
            m_raw.add(l, 1);
        }
    }

    // The lines' discounts into the cent asked, a discounted line's price before its
    // discount moving with it (its net and tax stay) within a rounding of that price: a
    // discount moves no money, so it is never worth printing a price further off.
    // Whether they landed; where they did not, they are as they were.
    bool settleDiscount(const Span &span)
    {
        for (int tier = Unseen; tier <= Within && span.gap(m_raw.discount) > 0; ++tier) {
            undoDiscount();
            for (size_t round = 0; round < 4 * m_lines.size() + 8 && span.gap(m_raw.discount) > 0; ++round)
                if (!moveDiscount(span, tier))
                    break;
        }
        if (span.gap(m_raw.discount) == 0)
            return true;
        undoDiscount();
        return false;
    }

    void undoDiscount()
    {
        for (size_t i = 0; i < m_lines.size(); ++i) {
            m_raw.add(m_lines[i], -1);
            m_lines[i].discount = m_before[i].discount;
            m_raw.add(m_lines[i], 1);
        }
    }

    Fine discount() const { return m_raw.discount; }

    Span taxSpan(Fine tax) const { return m_tax ? *m_tax : FineAmount::spanOf(FineAmount::cents(tax)); }

    // The amount and (with a span) the tax into their cents. Whether they landed.
    bool settleValue(const Span &value, const std::optional<Span> &tax)
    {
        m_value = value;
        m_tax = tax;
        // Each tier tried afresh: moves within a rounding that could not finish the work
        // are not left beside those that go further.
        for (int tier = Unseen; tier <= Beyond && gap() > 0; ++tier) {
            if (tier == Unseen && !unseenMayCarry())
                continue;
            undoValue();
            // Moves no paper shows are tiny: where two dozen lines cannot take them, the
            // next tier's moves, still within a rounding, do it in a few.
            const size_t rounds = tier == Unseen ? std::min<size_t>(kUnseenRounds, 4 * m_lines.size() + 8)
                                                 : 4 * m_lines.size() + 8;
            for (size_t round = 0; round < rounds && gap() > 0; ++round)
                if (!moveOnce(tier))
                    break;
        }
        return gap() == 0;
    }

    Sums now() const { return header(m_raw, m_target.documentDiscount); }

    // Whether moves no paper shows could carry what is missing at all: each line's net
    // and tax moving by their most, together (a bound above what they can, so that the
    // tier is passed over only where it surely falls short, not tried in tiny steps).
    bool unseenMayCarry() const
    {
        long double most = 0;
        for (const Line &l : m_lines)
            most += 4 * kUnseen * (long double)l.thousandths / 1000.0L;
        return FineAmount::toLongDouble(gap()) <= most;
    }

    Reach reach() const
    {
        int most = -1;
        for (size_t i = 0; i < m_lines.size(); ++i)
            if (changed(i))
                most = std::max(most, tierOf(m_lines[i], i));
        return most < 0 ? Reach::Untouched : most == Unseen ? Reach::Unseen : most == Within ? Reach::WithinRounding
                                                                                            : Reach::BeyondRounding;
    }

    void markMoved()
    {
        for (size_t i = 0; i < m_lines.size(); ++i)
            m_lines[i].moved = changed(i);
    }

    // Puts back the amount's and the tax's moves (the discount's stay).
    void undoValue()
    {
        for (size_t i = 0; i < m_lines.size(); ++i) {
            Line &l = m_lines[i];
            m_raw.add(l, -1);
            l.net = m_before[i].net;
            l.tax = m_before[i].tax;
            l.rateSteps = m_before[i].rateSteps;
            m_raw.add(l, 1);
        }
    }

private:
    bool changed(size_t i) const
    {
        const Line &l = m_lines[i];
        const Before &b = m_before[i];
        return l.net != b.net || l.tax != b.tax || l.discount != b.discount || l.rateSteps != b.rateSteps;
    }

    Fine gap() const
    {
        const Sums s = now();
        return m_value.gap(s.value) + taxSpan(s.tax).gap(s.tax);
    }

    // The largest move of a unit figure of the line against what it was, in billionths.
    long double largestMove(const Line &l, size_t i) const
    {
        const Before &b = m_before[i];
        const qint64 q = l.thousandths;
        return std::max({magnitude(perUnit(l.net - b.net, q)), magnitude(perUnit(l.tax - b.tax, q)),
                         magnitude(perUnit(l.net + l.tax - b.net - b.tax, q)),
                         magnitude(perUnit(l.discount - b.discount, q))});
    }

    // What a move costs the papers: first how far the unit price before tax moves (the
    // sheet prints it; a tax that moves shows only in the line's tax, to the cent), then
    // the largest move of any unit figure.
    long double cost(const Line &l, size_t i) const
    {
        const Before &b = m_before[i];
        const long double price = magnitude(perUnit(l.net - b.net, l.thousandths))
                                  + magnitude(perUnit(l.discount - b.discount, l.thousandths));
        return price + largestMove(l, i) / 1000;
    }

    // The least tier whose bounds the line's figures keep.
    int tierOf(const Line &l, size_t i) const
    {
        const Before &b = m_before[i];
        const qint64 q = l.thousandths;
        if (largestMove(l, i) <= kUnseen)
            return Unseen;
        const long double value = magnitude(perUnit(b.net + b.tax, q));
        const long double net = magnitude(perUnit(b.net, q));
        const long double price = value + magnitude(perUnit(b.discount, q));
        const bool prices = magnitude(perUnit(l.net + l.tax - b.net - b.tax, q)) <= std::min(kHalfCentUnit, value * kShare)
                            && magnitude(perUnit(l.net - b.net, q)) <= std::min(kHalfCentUnit, net * kShare)
                            && magnitude(perUnit(l.discount - b.discount, q)) <= std::min(kHalfCentUnit, price * kShare);
        const Fine taxMove = l.tax - b.tax;
        bool taxes = (taxMove < 0 ? -taxMove : taxMove) <= kHalfCent
                     && magnitude(perUnit(taxMove, q)) <= kHalfCentUnit;
        if (l.rateSteps)
            taxes = taxes && std::abs(*l.rateSteps - *b.rateSteps) <= kStepsPerPoint;
        else if (b.net > 0 && l.net > 0)
            taxes = taxes
                    && magnitude(FineAmount::toLongDouble(l.tax) / FineAmount::toLongDouble(l.net)
                                 - FineAmount::toLongDouble(b.tax) / FineAmount::toLongDouble(b.net))
                           <= 1.0L / kStepsPerPoint;
        return prices && taxes ? Within : Beyond;
    }

    // The lines' printed totals (each line's amount and tax to the cent), added up.
    struct Printed
    {
        Money::Cents value = 0;
        Money::Cents tax = 0;
    };

    Printed printed() const
    {
        Printed out;
        for (const Line &l : m_lines) {
            out.value += FineAmount::cents(l.net + l.tax);
            out.tax += FineAmount::cents(l.tax);
        }
        return out;
    }

    // How far the printed lines are from the document's figures, with line `i` as
    // `after` (`base`: the printed lines as they are).
    Fine mismatch(const Printed &base, size_t i, const Line &after, const Sums &s) const
    {
        if (m_target.documentDiscount != 0)
            return 0;
        const Line &l = m_lines[i];
        const Money::Cents value = base.value - FineAmount::cents(l.net + l.tax) + FineAmount::cents(after.net + after.tax);
        const Money::Cents tax = base.tax - FineAmount::cents(l.tax) + FineAmount::cents(after.tax);
        const Fine v = Fine(value) - FineAmount::cents(s.value);
        const Fine t = Fine(tax) - FineAmount::cents(s.tax);
        return (v < 0 ? -v : v) + (t < 0 ? -t : t);
    }

    // The bounds a tier sets on a move of the line's net (`taxToo`: a sale's line, whose
    // tax follows at its rate) or of its tax alone, as an interval of the move.
    Interval bounds(size_t i, bool ofTax, int tier) const
    {
        if (tier == Beyond)
            return {};
        const Line &l = m_lines[i];
        const Before &b = m_before[i];
        const long double q = (long double)l.thousandths / 1000.0L;
        const long double rate = l.rateSteps ? (long double)*l.rateSteps / kStepsPerUnit : 0;
        const long double value = magnitude(perUnit(b.net + b.tax, l.thousandths));
        const long double net = magnitude(perUnit(b.net, l.thousandths));
        // Each unit figure may move to `most` billionths a unit from what it was.
        const auto around = [&](Fine was, Fine now, long double per, long double most) {
            if (per == 0)
                return Interval{};
            const long double from = FineAmount::toLongDouble(was - now);
            Interval out{(from - most * q) / per, (from + most * q) / per};
            if (per < 0)
                std::swap(out.low, out.high);
            return out;
        };
        Interval out;
        if (tier == Unseen) {
            if (ofTax)
                return around(b.tax, l.tax, 1, kUnseen);
            out = around(b.net, l.net, 1, kUnseen);
            out = out.meet(around(b.net + b.tax, l.net + l.tax, 1 + rate, kUnseen));
            return out;
        }
        if (ofTax) {
            out = around(b.tax, l.tax, 1, kHalfCentUnit);
            const long double line = FineAmount::toLongDouble(b.tax - l.tax);
            out = out.meet({line - FineAmount::toLongDouble(kHalfCent), line + FineAmount::toLongDouble(kHalfCent)});
            out = out.meet(around(b.net + b.tax, l.net + l.tax, 1, std::min(kHalfCentUnit, value * kShare)));
            if (!l.rateSteps && l.net > 0 && b.net > 0) {
                const long double was = FineAmount::toLongDouble(b.tax) / FineAmount::toLongDouble(b.net);
                const long double base = FineAmount::toLongDouble(l.net);
                const long double tax = FineAmount::toLongDouble(l.tax);
                out = out.meet({base * (was - 1.0L / kStepsPerPoint) - tax, base * (was + 1.0L / kStepsPerPoint) - tax});
            }
            return out;
        }
        out = around(b.net, l.net, 1, std::min(kHalfCentUnit, net * kShare));
        out = out.meet(around(b.net + b.tax, l.net + l.tax, 1 + rate, std::min(kHalfCentUnit, value * kShare)));
        if (l.rateSteps && *l.rateSteps > 0)
            out = out.meet(around(b.tax, l.tax, rate, kHalfCentUnit));
        return out;
    }

    // The line after a move of its net, its tax following a sale's rate.
    static std::optional<Line> movedNet(const Line &l, Fine by)
    {
        Line out = l;
        out.net = l.net + by;
        // Never below nothing; a line that notes left below nothing may only come up.
        if (out.net < 0 && out.net < l.net)
            return std::nullopt;
        if (out.rateSteps)
            out.tax = Line::taxAt(out.net, *out.rateSteps);
        return out;
    }

    // A line's figures after one move, if the tier allows it.
    struct Move
    {
        size_t line = 0;
        Line after;
        bool ofTax = false;
    };

    Fine gapWith(const Move &m, Sums *sums = nullptr) const
    {
        Raw raw = m_raw;
        raw.add(m_lines[m.line], -1);
        raw.add(m.after, 1);
        const Sums s = header(raw, m_target.documentDiscount);
        if (sums)
            *sums = s;
        return m_value.gap(s.value) + taxSpan(s.tax).gap(s.tax);
    }

    void apply(const Move &m)
    {
        m_raw.add(m_lines[m.line], -1);
        m_lines[m.line] = m.after;
        m_raw.add(m.after, 1);
    }

    // The single moves worth trying from where the lines are: for each line, its net
    // (a sale's tax following at its rate) or its tax alone, by the least that brings
    // both figures into their cents, or failing that the tax into its cent nearest
    // where the amount wants it, or the amount as far as the tax lets it; a tax moved
    // alone also to either end of its cent, which leaves a net move the most room.
    std::vector<Move> movesFrom(int tier, bool taxes, bool nets) const
    {
        std::vector<Move> out;
        const Sums s = now();
        const Interval wantedValue{FineAmount::toLongDouble(m_value.low - s.value),
                                   FineAmount::toLongDouble(m_value.high - s.value)};
        // A tax of the lines' own may land in any cent, off its edges.
        const Span taxWindow = taxSpan(s.tax);
        const Interval wantedTax = !m_tax && taxWindow.holds(s.tax)
                                       ? Interval{}
                                       : Interval{FineAmount::toLongDouble(taxWindow.low - s.tax),
                                                  FineAmount::toLongDouble(taxWindow.high - s.tax)};
        // How the header moves with the lines' raw sums: a purchase's discount takes its
        // share of the tax.
        long double k = 1, g = 0;
        const Fine discount = m_target.documentDiscount;
        if (discount != 0 && m_raw.net > 0) {
            const long double net = FineAmount::toLongDouble(m_raw.net);
            const long double taken = FineAmount::toLongDouble(std::min(discount, m_raw.net));
            k = (net - taken) / net;
            g = m_raw.tax > 0 ? FineAmount::toLongDouble(m_raw.tax) * taken / (net * net) : 0;
        }
        for (size_t i = 0; i < m_lines.size(); ++i) {
            const Line &l = m_lines[i];
            if (l.thousandths <= 0)
                continue;
            const long double rate = l.rateSteps ? (long double)*l.rateSteps / kStepsPerUnit : 0;
            for (const bool ofTax : {false, true}) {
                if ((ofTax && (!taxes || !l.taxed())) || (!ofTax && !nets))
                    continue;
                const Interval allowed = bounds(i, ofTax, tier);
                if (allowed.empty())
                    continue;
                // The header's amount and tax a unit of the move changes them by.
                const long double perTax = ofTax ? k : g + k * rate;
                const long double perValue = ofTax ? k : 1 + g + k * rate;
                const Interval forTax = solve(perTax, wantedTax);
                const Interval forValue = solve(perValue, wantedValue);
                const Interval both = forTax.meet(forValue);
                std::vector<long double> aims;
                if (!both.empty())
                    aims.push_back(both.inside(0));
                else if (!forTax.empty())
                    aims.push_back(forTax.inside(forValue.empty() ? 0 : forValue.nearest(0)));
                else
                    aims.push_back(forValue.inside(0));
                if (ofTax && !forTax.empty() && std::isfinite(forTax.low) && std::isfinite(forTax.high)) {
                    aims.push_back(forTax.inside(forTax.low));
                    aims.push_back(forTax.inside(forTax.high));
                }
                for (long double aim : aims) {
                    aim = allowed.nearest(aim);
                    if (!std::isfinite(aim))
                        continue;
                    if (!ofTax) {
                        // To the nearest billionth, or toward nothing where that oversteps
                        // the tier's bounds.
                        for (const Fine by : {Fine(std::roundl(aim)), Fine(aim)}) {
                            if (by == 0)
                                continue;
                            const std::size_t had = out.size();
                            if (const std::optional<Line> after = movedNet(l, by))
                                keep(out, Move{i, *after, false}, tier);
                            if (out.size() > had)
                                break;
                        }
                    } else if (l.rateSteps) {
                        // A whole number of rate steps, above none.
                        const long double step = FineAmount::toLongDouble(l.net) / kStepsPerUnit;
                        if (step <= 0)
                            continue;
                        const long double ideal = *l.rateSteps + aim / step;
                        for (const long double steps : {std::floor(ideal), std::ceil(ideal)}) {
                            if (steps < 1 || steps > std::numeric_limits<int>::max() / 2 || int(steps) == *l.rateSteps)
                                continue;
                            Line after = l;
                            after.rateSteps = int(steps);
                            after.tax = Line::taxAt(after.net, *after.rateSteps);
                            keep(out, Move{i, after, true}, tier);
                        }
                    } else {
                        Line after = l;
                        after.tax = l.tax + Fine(aim);
                        if (after.tax < 0 || after.tax == l.tax)
                            continue;
                        keep(out, Move{i, after, true}, tier);
                    }
                }
            }
        }
        return out;
    }

    void keep(std::vector<Move> &moves, const Move &m, int tier) const
    {
        if (tierOf(m.after, m.line) <= tier)
            moves.push_back(m);
    }

    bool moveOnce(int tier)
    {
        const Fine before = gap();
        struct Choice
        {
            std::vector<Move> moves;
            Fine gap = 0;
            Fine mismatch = 0;
            long double cost = 0;
        };
        std::optional<Choice> done, partial;
        Printed base = printed();
        // Landed: the printed lines adding up first, then the cheapest. Not landed: the
        // furthest toward it, then the cheapest.
        const auto offer = [&](std::vector<Move> moves, Fine gap, const Sums &s, long double cost) {
            if (gap >= before)
                return;
            if (gap == 0) {
                const Move &last = moves.back();
                const Fine mismatch = this->mismatch(base, last.line, last.after, s);
                if (!done || mismatch < done->mismatch || (mismatch == done->mismatch && cost < done->cost))
                    done = Choice{std::move(moves), 0, mismatch, cost};
            } else if (!partial || gap < partial->gap || (gap == partial->gap && cost < partial->cost)) {
                partial = Choice{std::move(moves), gap, 0, cost};
            }
        };
        const std::vector<Move> moves = movesFrom(tier, true, true);
        for (const Move &m : moves) {
            Sums s;
            const Fine gap = gapWith(m, &s);
            offer({m}, gap, s, cost(m.after, m.line));
        }
        // A tax moved first to where the net then has room: two moves together, on one
        // line or two. The tax moves that bring the figures nearest come first, and only
        // so many of them, so that a document of hundreds of lines is settled at once.
        if (!done) {
            std::vector<std::pair<Fine, const Move *>> firsts;
            for (const Move &m : moves)
                if (m.ofTax)
                    firsts.emplace_back(gapWith(m), &m);
            const size_t tried = std::min<size_t>(firsts.size(), tier == Unseen ? kPairedUnseenTaxMoves : kPairedTaxMoves);
            std::partial_sort(firsts.begin(), firsts.begin() + tried, firsts.end(),
                              [](const auto &a, const auto &b) { return a.first < b.first; });
            firsts.resize(tried);
            for (const auto &[firstGap, firstMove] : firsts) {
                const Move &first = *firstMove;
                const Line was = m_lines[first.line];
                apply(first);
                base = printed();
                const long double firstCost = cost(m_lines[first.line], first.line);
                for (const Move &second : movesFrom(tier, false, true)) {
                    Sums s;
                    const Fine gap = gapWith(second, &s);
                    offer({first, second}, gap, s, std::max(firstCost, cost(second.after, second.line)));
                }
                apply(Move{first.line, was, false});
            }
            base = printed();
        }
        const std::optional<Choice> &chosen = done ? done : partial;
        if (!chosen)
            return false;
        for (const Move &m : chosen->moves)
            apply(m);
        return true;
    }

    bool moveDiscount(const Span &span, int tier)
    {
        const Fine need = span.gap(m_raw.discount) == 0 ? 0
                          : m_raw.discount < span.low  ? span.low - m_raw.discount
                                                       : span.high - m_raw.discount;
        std::optional<size_t> pick;
        Fine pickBy = 0;
        long double pickCost = 0;
        for (size_t i = 0; i < m_lines.size(); ++i) {
            const Line &l = m_lines[i];
            if (l.thousandths <= 0 || m_before[i].discount <= 0)
                continue;
            Fine by = std::max(need, -l.discount);
            if (tier != Beyond) {
                const Before &b = m_before[i];
                const long double q = (long double)l.thousandths / 1000.0L;
                const long double price = magnitude(perUnit(b.net + b.tax + b.discount, l.thousandths));
                const long double most = tier == Unseen ? kUnseen : std::min(kHalfCentUnit, price * kShare);
                const long double from = FineAmount::toLongDouble(b.discount - l.discount);
                by = Fine(std::clamp(FineAmount::toLongDouble(by), from - most * q, from + most * q));
            }
            if (by == 0)
                continue;
            Line after = l;
            after.discount += by;
            const long double c = cost(after, i);
            // The line that carries most of it, then the least moved.
            const Fine got = by < 0 ? -by : by;
            const Fine had = pickBy < 0 ? -pickBy : pickBy;
            if (!pick || got > had || (got == had && c < pickCost)) {
                pick = i;
                pickBy = by;
                pickCost = c;
            }
        }
        if (!pick)
            return false;
        m_raw.add(m_lines[*pick], -1);
        m_lines[*pick].discount += pickBy;
        m_raw.add(m_lines[*pick], 1);
        return true;
    }

    std::vector<Line> &m_lines;
    const Target &m_target;
    std::vector<Before> m_before;
    Raw m_raw;
    Span m_value;
    // None: the tax is the lines' own, in whichever cent it lands, off its edges.
    std::optional<Span> m_tax;
};

} // namespace

bool Line::taxed() const
{
    return rateSteps ? *rateSteps > 0 : tax > 0;
}

Fine Line::taxAt(Fine net, int rateSteps)
{
    return rateSteps > 0 ? roundedDivision(net * rateSteps, kStepsPerUnit) : 0;
}

Sums sums(const std::vector<Line> &lines, Fine documentDiscount)
{
    Raw raw;
    for (const Line &l : lines)
        raw.add(l, 1);
    return header(raw, documentDiscount);
}

Outcome settle(std::vector<Line> &lines, const Target &target)
{
    Settlement s(lines, target);
    Outcome out;
    if (target.discount && !s.settleDiscount(FineAmount::spanOf(*target.discount))) {
        // No discounted line can carry it: the lines keep theirs, off the edge of its cent.
        out.discountKept = true;
        s.settleDiscount(FineAmount::spanOf(FineAmount::cents(s.discount())));
    }
    const Span value = FineAmount::spanOf(target.value);
    // Without a tax asked, the lines' own, kept off the edge of its cent.
    std::optional<Span> tax;
    if (target.tax)
        tax = FineAmount::spanOf(*target.tax);
    if (!s.settleValue(value, tax)) {
        if (target.tax) {
            // No taxed line can carry the tax asked: the lines keep theirs.
            s.undoValue();
            out.taxKept = true;
            if (!s.settleValue(value, std::nullopt))
                out.reach = Reach::Unsettled;
        } else {
            out.reach = Reach::Unsettled;
        }
    }
    s.markMoved();
    if (out.reach != Reach::Unsettled)
        out.reach = s.reach();
    return out;
}

} // namespace LeftoverCents
