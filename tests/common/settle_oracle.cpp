#include "settle_oracle.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace SettleOracle {

namespace {

using LD = long double;
using LeftoverCents::Fine;

struct P2
{
    LD x = 0, y = 0;
};

// a·x + b·y ≤ c
struct Half
{
    LD a, b, c;
};

LD ld(Fine f)
{
    return FineAmount::toLongDouble(f);
}

// The polygon (counter-clockwise corners) cut out of a box far larger than any move by the
// half-planes; empty when they leave nothing.
std::vector<P2> cut(const std::vector<Half> &halves, LD reach)
{
    std::vector<P2> p = {{-reach, -reach}, {reach, -reach}, {reach, reach}, {-reach, reach}};
    for (const Half &h : halves) {
        std::vector<P2> out;
        for (size_t i = 0; i < p.size(); ++i) {
            const P2 a = p[i], b = p[(i + 1) % p.size()];
            const LD fa = h.a * a.x + h.b * a.y - h.c, fb = h.a * b.x + h.b * b.y - h.c;
            if (fa <= 0)
                out.push_back(a);
            if ((fa < 0) != (fb < 0) && fa != 0 && fb != 0) {
                const LD t = fa / (fa - fb);
                out.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
            }
        }
        p = std::move(out);
        if (p.empty())
            break;
    }
    return p;
}

// A line's moves of its net amount (x) and tax (y) within the rule; with `steps`, a sale
// line's rate moved by exactly so many steps.
std::vector<P2> movesOf(const LeftoverCents::Line &l, std::optional<int> steps = std::nullopt)
{
    const LD q = LD(l.thousandths);
    if (q <= 0)
        return {{0, 0}};
    const LD gross = std::fabs(ld(FineAmount::line(l.thousandths, l.price)));
    const LD net = ld(l.net()), tax = ld(l.taxAmount()), value = std::fabs(net + tax);
    const LD reach = 4 * (gross + value + std::fabs(net) + 1);
    std::vector<Half> h = {{1, 0, gross / 100}, {-1, 0, gross / 100}, {1, 1, value / 100}, {-1, -1, value / 100}};
    if (!l.taxed()) {
        // Untaxed stays untaxed: the tax does not move.
        h.push_back({0, 1, 0});
        h.push_back({0, -1, 0});
    } else if (l.rateSteps && steps) {
        // (tax + y) × 10^4 = (rate + steps) × (net + x).
        const LD r = *l.rateSteps + *steps;
        h.push_back({-r, 10000, r * net - 10000 * tax});
        h.push_back({r, -10000, 10000 * tax - r * net});
    } else if (l.rateSteps) {
        // (tax + y) × 10^4 within a hundred steps of the rate on (net + x).
        const LD r = *l.rateSteps;
        h.push_back({-(r + 100), 10000, (r + 100) * net - 10000 * tax});
        h.push_back({r - 100, -10000, 10000 * tax - (r - 100) * net});
    } else {
        // |y·net − tax·x| ≤ net·(net + x) ÷ 100.
        h.push_back({-tax - net / 100, net, net * net / 100});
        h.push_back({tax - net / 100, -net, net * net / 100});
    }
    std::vector<P2> p = cut(h, reach);
    if (p.empty())
        return {{0, 0}};
    return p;
}

struct Range
{
    LD low = std::numeric_limits<LD>::infinity();
    LD high = -std::numeric_limits<LD>::infinity();
    void add(LD v)
    {
        low = std::min(low, v);
        high = std::max(high, v);
    }
};

// Whether the sum of the polygons meets the rows' region: no axis separates them.
template <typename Rows>
bool reaches(const std::vector<std::vector<P2>> &polygons, const Rows &rows)
{
    // The axes: the rows' normals and every edge normal of every polygon.
    std::vector<P2> axes;
    for (const auto &r : rows)
        axes.push_back({r.a, r.b});
    for (const auto &p : polygons)
        for (size_t i = 0; i + 1 < p.size() + (p.size() > 2 ? 1 : 0); ++i) {
            const P2 a = p[i], b = p[(i + 1) % p.size()];
            axes.push_back({b.y - a.y, a.x - b.x});
            axes.push_back({b.x - a.x, b.y - a.y});
        }
    // The region's corners (two rows) or, with one row, a strip: only its normal bounds it.
    std::vector<P2> corners;
    if (rows.size() == 2) {
        const LD det = rows[0].a * rows[1].b - rows[0].b * rows[1].a;
        if (det == 0)
            return false;
        for (const LD u : {rows[0].r.low, rows[0].r.high})
            for (const LD v : {rows[1].r.low, rows[1].r.high})
                corners.push_back({(u * rows[1].b - rows[0].b * v) / det, (rows[0].a * v - u * rows[1].a) / det});
    }
    for (const P2 &d : axes) {
        if (d.x == 0 && d.y == 0)
            continue;
        Range sum{0, 0};
        for (const auto &p : polygons) {
            Range one;
            for (const P2 &v : p)
                one.add(d.x * v.x + d.y * v.y);
            sum.low += one.low;
            sum.high += one.high;
        }
        Range region;
        if (rows.size() == 2) {
            for (const P2 &c : corners)
                region.add(d.x * c.x + d.y * c.y);
        } else {
            // A strip projects onto all of its normal's line only along that normal.
            if (std::fabs(d.x * rows[0].b - d.y * rows[0].a) > 1e-12L * (std::fabs(d.x) + std::fabs(d.y)))
                continue;
            const LD scale = std::fabs(rows[0].a) > std::fabs(rows[0].b) ? d.x / rows[0].a : d.y / rows[0].b;
            region.add(rows[0].r.low * scale);
            region.add(rows[0].r.high * scale);
        }
        // What long double arithmetic may lose of these figures.
        const LD give = 1e-15L * (std::fabs(sum.low) + std::fabs(sum.high) + std::fabs(region.low)
                                  + std::fabs(region.high) + 1);
        if (sum.high < region.low - give || region.high < sum.low - give)
            return false;
    }
    return true;
}

} // namespace

bool withinRuleExists(const std::vector<LeftoverCents::Line> &lines, const LeftoverCents::Target &target,
                      bool taxAtMost)
{
    const LeftoverCents::Sums now = LeftoverCents::sums(lines, target.documentDiscount);
    // The figures' region in (Σx, Σy): value = av·Σx + bv·Σy, tax = at·Σx + bt·Σy moved
    // from where they are (a purchase's discount takes its share of the tax, taken here as
    // a straight line, as it is over a cent).
    LD av = 1, bv = 1, at = 0, bt = 1;
    if (target.documentDiscount != 0) {
        Fine rawNet = 0, rawTax = 0;
        for (const auto &l : lines) {
            rawNet += l.net();
            rawTax += l.taxAmount();
        }
        if (rawNet > 0) {
            const LD n = ld(rawNet), taken = ld(std::min(target.documentDiscount, rawNet));
            bt = (n - taken) / n;
            at = rawTax > 0 ? ld(rawTax) * taken / (n * n) : 0;
            av = 1 + at;
            bv = bt;
        }
    }
    const auto window = [](Money::Cents cent, Fine from) {
        const Fine mid = FineAmount::ofCents(cent), half = FineAmount::kPerCent / 2;
        return Range{ld(mid - half - from), ld(mid + half - from)};
    };
    struct Row
    {
        LD a, b;
        Range r;
    };
    const LD cent = ld(FineAmount::kPerCent);
    std::vector<Row> rows = {{av, bv, window(target.value, now.value)}};
    if (target.tax) {
        rows.push_back({at, bt, window(*target.tax, now.tax)});
        // Any cent below the one asked: as far down as the amount could take it.
        if (taxAtMost)
            rows.back().r.low = std::min<LD>(rows.back().r.low, 0)
                                - std::fabs(ld(FineAmount::ofCents(target.value) - now.value)) - std::fabs(ld(now.value)) - cent;
    }

    // A sale line whose rate step moves its tax by more than a tenth of the tax's cent
    // takes whole steps here (each count of steps within a point that could matter);
    // finer lines move their rates freely, which their steps follow closely.
    std::vector<size_t> coarse;
    std::vector<std::vector<int>> choices;
    // What the tax can move by without the coarse lines' steps: every line's net within
    // 1 % at its rate, and the fine lines' rates within a point.
    LD freeTax = 0;
    const auto isCoarse = [&](const LeftoverCents::Line &l) {
        return l.rateSteps && *l.rateSteps > 0 && target.tax && std::fabs(ld(l.net())) / 10000 > cent / 10;
    };
    for (const auto &l : lines)
        freeTax += std::fabs(ld(l.taxAmount())) / 50 + (isCoarse(l) || !l.taxed() ? 0 : std::fabs(ld(l.net())) / 100);
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto &l = lines[i];
        if (!isCoarse(l))
            continue;
        const LD step = std::fabs(ld(l.net())) / 10000;
        std::vector<int> ks;
        const LD need = std::fabs(ld(FineAmount::ofCents(*target.tax) - now.tax)) + cent + freeTax;
        for (int k = -100; k <= 100; ++k)
            if (std::fabs(k * step) <= need + step && *l.rateSteps + k >= 1)
                ks.push_back(k);
        coarse.push_back(i);
        choices.push_back(ks);
    }
    std::vector<size_t> pick(coarse.size(), 0);
    for (;;) {
        std::vector<std::vector<P2>> polygons;
        for (size_t i = 0; i < lines.size(); ++i) {
            const auto c = std::find(coarse.begin(), coarse.end(), i);
            polygons.push_back(c == coarse.end() ? movesOf(lines[i])
                                                 : movesOf(lines[i], choices[size_t(c - coarse.begin())][pick[size_t(c - coarse.begin())]]));
        }
        if (reaches(polygons, rows))
            return true;
        size_t j = 0;
        while (j < pick.size() && ++pick[j] == choices[j].size())
            pick[j++] = 0;
        if (j == pick.size())
            return false;
    }
}

} // namespace SettleOracle
