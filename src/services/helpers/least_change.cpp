#include "services/helpers/least_change.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace LeastChange {

namespace {

struct Vec
{
    LD x = 0;
    LD y = 0;
};

Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(LD s, Vec a) { return {s * a.x, s * a.y}; }
LD cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
LD dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }

constexpr LD kInfinite = std::numeric_limits<LD>::infinity();

// The part of a figure that long double arithmetic may lose on the way.
LD slack(LD scale)
{
    return (std::fabs(scale) + 1) * 64 * std::numeric_limits<LD>::epsilon();
}

// The half-plane n·p ≤ c cuts the convex polygon (counter-clockwise).
std::vector<Vec> clip(const std::vector<Vec> &polygon, Vec n, LD c)
{
    std::vector<Vec> out;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Vec a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        const LD da = dot(n, a) - c, db = dot(n, b) - c;
        if (da <= 0)
            out.push_back(a);
        if ((da < 0 && db > 0) || (da > 0 && db < 0))
            out.push_back(a + (da / (da - db)) * (b - a));
    }
    return out;
}

// A shape's corners, counter-clockwise; one corner (no move) for a line that cannot move,
// two for a line whose tax follows its net.
std::vector<Vec> cornersOf(const Shape &s)
{
    if (!(s.gross > 0) || !(s.value > 0))
        return {};
    if (!(s.net > 0)) {
        const LD along = std::min(s.gross, s.value / std::fabs(1 + s.rate));
        if (!(along > 0))
            return {};
        return {{-along, -s.rate * along}, {along, s.rate * along}};
    }
    const LD g = s.gross, r = s.rate, n = s.net;
    std::vector<Vec> p = {{g, r * g - n}, {g, r * g + n}, {-g, -r * g + n}, {-g, -r * g - n}};
    p = clip(p, {1, 1}, s.value);
    p = clip(p, {-1, -1}, s.value);
    return p;
}

// The corner an edge sort starts from: the lowest, then the leftmost.
size_t lowest(const std::vector<Vec> &p)
{
    size_t best = 0;
    for (size_t i = 1; i < p.size(); ++i)
        if (p[i].y < p[best].y || (p[i].y == p[best].y && p[i].x < p[best].x))
            best = i;
    return best;
}

LD angleOf(Vec e)
{
    LD a = std::atan2(e.y, e.x);
    if (a < 0)
        a += 2 * std::numbers::pi_v<LD>;
    return a;
}

struct Edge
{
    LD angle = 0;
    size_t shape = 0;
    Vec along;
    size_t to = 0; // the shape's corner the edge leads to
};

// The sum of the shapes: its corners from the lowest, its edges each of one shape, and
// where each shape starts.
class Sum
{
public:
    explicit Sum(const std::vector<Shape> &shapes)
    {
        m_corners.resize(shapes.size());
        Vec origin;
        for (size_t i = 0; i < shapes.size(); ++i) {
            std::vector<Vec> c = cornersOf(shapes[i]);
            if (c.empty())
                continue;
            const size_t first = lowest(c);
            std::rotate(c.begin(), c.begin() + long(first), c.end());
            origin = origin + c.front();
            for (size_t k = 0; k < c.size(); ++k) {
                const Vec e = c[(k + 1) % c.size()] - c[k];
                if (e.x != 0 || e.y != 0)
                    m_edges.push_back({angleOf(e), i, e, (k + 1) % c.size()});
            }
            m_corners[i] = std::move(c);
        }
        std::stable_sort(m_edges.begin(), m_edges.end(), [](const Edge &a, const Edge &b) { return a.angle < b.angle; });
        m_points.push_back(origin);
        for (const Edge &e : m_edges)
            m_points.push_back(m_points.back() + e.along);
        m_points.pop_back(); // back where it started
        for (const Edge &e : m_edges)
            // Parallel up to what the corners' arithmetic loses, whatever the two edges'
            // lengths (a line of a thousandth beside one of a million).
            m_flat = m_flat
                     && std::fabs(cross(e.along, m_edges.front().along))
                            <= slack(std::sqrt(dot(e.along, e.along) * dot(m_edges.front().along, m_edges.front().along)));
        if (!m_flat) {
            // The corners' directions from no move, increasing from the lowest corner's, and
            // each edge's outward normal and its distance along it: the gauge of a point is
            // read off the edge whose corners' directions hold the point's.
            const LD first = std::atan2(m_points.front().y, m_points.front().x);
            for (size_t k = 0; k < m_points.size(); ++k) {
                LD a = std::atan2(m_points[k].y, m_points[k].x);
                while (a < first)
                    a += 2 * std::numbers::pi_v<LD>;
                m_directions.push_back(k == 0 ? first : std::max(a, m_directions.back()));
                const Vec e = m_edges[k].along;
                m_normals.push_back({e.y, -e.x});
                m_heights.push_back(dot(m_normals.back(), m_points[k]));
            }
        }
    }

    // The gauge of p alone, found by the direction of p among the corners' (a halving
    // search): what the search for the least change asks many times.
    LD quickGauge(Vec p) const
    {
        if (m_flat)
            return gauge(p).s;
        if (p.x == 0 && p.y == 0)
            return 0;
        LD a = std::atan2(p.y, p.x);
        const LD first = m_directions.front();
        while (a < first)
            a += 2 * std::numbers::pi_v<LD>;
        while (a >= first + 2 * std::numbers::pi_v<LD>)
            a -= 2 * std::numbers::pi_v<LD>;
        size_t k = size_t(std::upper_bound(m_directions.begin(), m_directions.end(), a) - m_directions.begin());
        k = k == 0 ? 0 : k - 1;
        // Next to the corners' directions, arithmetic may pick a neighbour: the larger wins.
        LD best = 0;
        for (const size_t j : {(k + m_edges.size() - 1) % m_edges.size(), k, (k + 1) % m_edges.size()})
            if (m_heights[j] > 0)
                best = std::max(best, dot(m_normals[j], p) / m_heights[j]);
        return best > 0 ? best : kInfinite;
    }

    // The largest of d·p over the sum (its support), by a halving search over its edges.
    LD support(Vec d) const
    {
        LD best = -kInfinite;
        if (m_points.empty())
            return 0;
        if (m_flat) {
            for (const Vec &p : {m_points.front(), -1 * m_points.front()})
                best = std::max(best, dot(d, p));
            return best;
        }
        // The corner whose outgoing edge is the first to turn away from d (its direction a
        // quarter turn past d's).
        const LD a = angleOf({-d.y, d.x});
        const size_t k = size_t(std::lower_bound(m_edges.begin(), m_edges.end(), a,
                                                 [](const Edge &e, LD v) { return e.angle < v; })
                                - m_edges.begin());
        for (const size_t j : {(k + m_points.size() - 1) % m_points.size(), k % m_points.size(), (k + 1) % m_points.size()})
            best = std::max(best, dot(d, m_points[j]));
        return best;
    }

    bool empty() const { return m_edges.empty(); }
    // A flat sum's far end: the corner reached once the edges leading across are walked.
    size_t across() const
    {
        size_t k = 0;
        while (k < m_edges.size() && m_edges[k].angle == m_edges.front().angle)
            ++k;
        return k % std::max<size_t>(1, m_points.size());
    }
    // All the shapes lie on one line through no move: the sum is a segment.
    bool flat() const { return m_flat; }
    const std::vector<Vec> &points() const { return m_points; }

    // The least s with p in s times the sum, and where p ÷ s lies on the way round: the
    // edge and the share of it; an infinite s where no s holds p.
    struct Gauge
    {
        LD s = kInfinite;
        size_t edge = 0;
        LD share = 0;
    };
    Gauge gauge(Vec p) const
    {
        Gauge out;
        if (m_flat) {
            // A segment from the lowest point to the one across it: p must lie on it.
            const Vec from = m_points.front(), to = -1 * from;
            if (std::fabs(cross(to, p)) > slack(std::fabs(to.x * p.y) + std::fabs(to.y * p.x)))
                return out;
            out.s = std::fabs(dot(to, p) / dot(to, to));
            if (!(out.s > 0))
                return out;
            out.edge = 0;
            locate(out, (1 / out.s) * p);
            return out;
        }
        LD most = -kInfinite;
        for (size_t k = 0; k < m_edges.size(); ++k) {
            const Vec e = m_edges[k].along;
            const Vec normal{e.y, -e.x};
            const LD height = dot(normal, m_points[k]);
            if (!(height > 0))
                continue;
            const LD s = dot(normal, p) / height;
            if (s > most) {
                most = s;
                out.edge = k;
            }
        }
        // No edge faces p (the sum is a sliver the arithmetic left no move inside): p is
        // not reached at any change.
        if (!(most > 0))
            return p.x == 0 && p.y == 0 ? Gauge{0, 0, 0} : out;
        out.s = most;
        locate(out, (1 / out.s) * p);
        return out;
    }

    // Where a point on the sum's boundary lies, given an edge of the face it is on: the
    // face's edges (those of one direction, one after another) are walked in turn to the
    // point, so that edges of several shapes along one face each take their part.
    void locate(Gauge &g, Vec point) const
    {
        const auto parallel = [&](size_t a, size_t b) {
            const Vec u = m_edges[a].along, v = m_edges[b].along;
            // One direction up to what the corners' arithmetic loses (the same rate or the same
            // bound on shapes of any size).
            return dot(u, v) > 0 && std::fabs(cross(u, v)) <= 1e-12L * std::sqrt(dot(u, u) * dot(v, v));
        };
        size_t first = g.edge, last = g.edge;
        while (first > 0 && parallel(first - 1, g.edge))
            --first;
        while (last + 1 < m_edges.size() && parallel(last + 1, g.edge))
            ++last;
        LD left = dot(point - m_points[first], m_edges[g.edge].along) / std::sqrt(dot(m_edges[g.edge].along, m_edges[g.edge].along));
        for (size_t k = first; k <= last; ++k) {
            const LD length = std::sqrt(dot(m_edges[k].along, m_edges[k].along));
            if (left <= length || k == last) {
                g.edge = k;
                g.share = std::clamp<LD>(left / length, 0, 1);
                return;
            }
            left -= length;
        }
    }

    // The moves at s: every shape at its corner on the way round to edge `edge`, and the
    // share of that edge taken by its shape.
    std::vector<Move> moves(LD s, size_t edge, LD share) const
    {
        std::vector<size_t> at(m_corners.size(), 0);
        for (size_t k = 0; k < edge; ++k)
            at[m_edges[k].shape] = m_edges[k].to;
        std::vector<Move> out(m_corners.size());
        for (size_t i = 0; i < m_corners.size(); ++i) {
            if (m_corners[i].empty())
                continue;
            Vec p = m_corners[i][at[i]];
            if (edge < m_edges.size() && m_edges[edge].shape == i)
                p = p + share * m_edges[edge].along;
            out[i] = {s * p.x, s * p.y};
        }
        return out;
    }

private:
    std::vector<std::vector<Vec>> m_corners;
    std::vector<Edge> m_edges;
    std::vector<Vec> m_points;
    std::vector<LD> m_directions;
    std::vector<Vec> m_normals;
    std::vector<LD> m_heights;
    bool m_flat = true;
};

bool holds(const std::vector<Row> &rows, Vec p)
{
    for (const Row &r : rows) {
        const LD v = r.a * p.x + r.b * p.y;
        const LD give = slack(std::fabs(r.a * p.x) + std::fabs(r.b * p.y) + std::fabs(r.low) + std::fabs(r.high));
        if (v < r.low - give || v > r.high + give)
            return false;
    }
    return true;
}

// The rows' region: with two rows a parallelogram (its corners, counter-clockwise), with
// one a strip between two parallel lines.
struct Region
{
    std::optional<Row> strip;
    std::vector<Vec> corners;
};

Region regionOf(const std::vector<Row> &rows)
{
    Region out;
    if (rows.size() == 1) {
        out.strip = rows.front();
        return out;
    }
    const Row &r = rows[0], &q = rows[1];
    const LD det = r.a * q.b - r.b * q.a;
    if (det == 0)
        return out;
    for (const auto &[u, v] : {std::pair{r.low, q.low}, {r.high, q.low}, {r.high, q.high}, {r.low, q.high}})
        out.corners.push_back({(u * q.b - r.b * v) / det, (r.a * v - u * q.a) / det});
    // Counter-clockwise whichever way the rows turn.
    LD area = 0;
    for (size_t i = 0; i < 4; ++i)
        area += cross(out.corners[i], out.corners[(i + 1) % 4]);
    if (area < 0)
        std::reverse(out.corners.begin(), out.corners.end());
    return out;
}

// The Minkowski sum of two convex polygons (counter-clockwise, either may be a segment
// of two corners or a point).
std::vector<Vec> minkowski(std::vector<Vec> a, std::vector<Vec> b)
{
    if (a.empty() || b.empty())
        return {};
    std::rotate(a.begin(), a.begin() + long(lowest(a)), a.end());
    std::rotate(b.begin(), b.begin() + long(lowest(b)), b.end());
    std::vector<std::pair<LD, Vec>> edges;
    for (const auto *p : {&a, &b})
        if (p->size() > 1)
            for (size_t k = 0; k < p->size(); ++k) {
                const Vec e = (*p)[(k + 1) % p->size()] - (*p)[k];
                if (e.x != 0 || e.y != 0)
                    edges.emplace_back(angleOf(e), e);
            }
    std::stable_sort(edges.begin(), edges.end(), [](const auto &x, const auto &y) { return x.first < y.first; });
    std::vector<Vec> out = {a.front() + b.front()};
    for (const auto &e : edges)
        out.push_back(out.back() + e.second);
    if (out.size() > 1)
        out.pop_back();
    return out;
}

// The region less a segment of moves from `from` to `to`: every r − m.
Region less(const Region &region, Vec from, Vec to)
{
    Region out;
    if (region.strip) {
        Row r = *region.strip;
        const LD a = r.a * from.x + r.b * from.y, b = r.a * to.x + r.b * to.y;
        r.low -= std::max(a, b);
        r.high -= std::min(a, b);
        out.strip = r;
        return out;
    }
    out.corners = minkowski(region.corners, {-1 * to, -1 * from});
    return out;
}

LD reachOf(Vec p)
{
    return std::fabs(p.x) + std::fabs(p.y);
}

bool inside(const Region &region, Vec p)
{
    if (region.strip)
        return holds({*region.strip}, p);
    const std::vector<Vec> &c = region.corners;
    if (c.size() < 3)
        return false;
    for (size_t i = 0; i < c.size(); ++i) {
        const Vec a = c[i], b = c[(i + 1) % c.size()];
        if (cross(b - a, p - a) < -slack(std::sqrt(dot(b - a, b - a)) * (reachOf(p) + reachOf(a))))
            return false;
    }
    return true;
}

// The least gauge of the sum over the region: none where the region holds no move; else
// at one of its corners, or where a ray through a corner of the sum meets one of its
// edges.
struct Least
{
    LD s = kInfinite;
    size_t edge = 0;
    LD share = 0;
    Vec point;
};
Least leastOver(const Sum &sum, const Region &region)
{
    Least best;
    if (inside(region, {0, 0})) {
        best.s = 0;
        return best;
    }
    if (sum.empty())
        return best;
    const std::vector<Vec> &corners = sum.points();
    const auto rays = [&](const auto &meet) {
        for (size_t k = 0; k < corners.size(); ++k) {
            // A flat sum's corners on the way across lie inside it: its ends only.
            if (sum.flat() && k != 0 && k != sum.across())
                continue;
            // A corner of the sum has gauge 1: t × it has t.
            const std::optional<LD> t = meet(corners[k]);
            if (t && *t > 0 && *t < best.s)
                best = {*t, k, 0, *t * corners[k]};
        }
    };
    if (region.strip) {
        const Row &r = *region.strip;
        for (const LD bound : {r.low, r.high})
            rays([&](Vec c) -> std::optional<LD> {
                const LD along = r.a * c.x + r.b * c.y;
                return along == 0 ? std::nullopt : std::optional<LD>(bound / along);
            });
        return best;
    }
    const std::vector<Vec> &c = region.corners;
    for (const Vec &corner : c) {
        const Sum::Gauge g = sum.gauge(corner);
        if (g.s < best.s)
            best = {g.s, g.edge, g.share, corner};
    }
    for (size_t i = 0; i < c.size() && c.size() > 1; ++i) {
        const Vec a = c[i], e = c[(i + 1) % c.size()] - a;
        rays([&](Vec corner) -> std::optional<LD> {
            // t × corner = a + u × e, 0 ≤ u ≤ 1.
            const LD det = cross(corner, e);
            if (det == 0)
                return std::nullopt;
            const LD u = cross(a, corner) / det;
            if (u < -slack(1) || u > 1 + slack(1))
                return std::nullopt;
            return cross(a, e) / det;
        });
    }
    return best;
}

// Where the line p + t·d lies in the region: the range of t (empty when low > high).
std::pair<LD, LD> crossing(const Region &region, Vec p, Vec d)
{
    if (region.strip) {
        const Row &r = *region.strip;
        const LD at = r.a * p.x + r.b * p.y, per = r.a * d.x + r.b * d.y;
        if (per == 0)
            return at >= r.low && at <= r.high ? std::pair{-kInfinite, kInfinite} : std::pair<LD, LD>{1, -1};
        const LD t1 = (r.low - at) / per, t2 = (r.high - at) / per;
        return {std::min(t1, t2), std::max(t1, t2)};
    }
    LD low = -kInfinite, high = kInfinite;
    const std::vector<Vec> &c = region.corners;
    for (size_t i = 0; i < c.size(); ++i) {
        const Vec a = c[i], b = c[(i + 1) % c.size()];
        // Inside: cross(b − a, p + t·d − a) ≥ 0, give or take what the arithmetic loses.
        const LD c0 = cross(b - a, p - a) + slack(std::sqrt(dot(b - a, b - a)) * (reachOf(p) + reachOf(a)));
        const LD c1 = cross(b - a, d);
        if (c1 == 0) {
            if (c0 < 0)
                return {1, -1};
            continue;
        }
        if (c1 > 0)
            low = std::max(low, -c0 / c1);
        else
            high = std::min(high, -c0 / c1);
    }
    return {low, high};
}

// The least gauge of the sum over the region alone, quickly: at its corners, on its edges
// (the gauge is convex along each: a search by thirds), or for a strip on its nearer
// bound (that bound over the sum's support toward it).
LD quickLeast(const Sum &sum, const Region &region)
{
    if (inside(region, {0, 0}))
        return 0;
    if (sum.empty())
        return kInfinite;
    if (region.strip) {
        const Row &r = *region.strip;
        const Vec d{r.a, r.b};
        const LD toward = r.low > 0 ? sum.support(d) : sum.support(-1 * d);
        const LD bound = r.low > 0 ? r.low : -r.high;
        return toward > 0 ? bound / toward : kInfinite;
    }
    const std::vector<Vec> &c = region.corners;
    LD best = kInfinite;
    if (sum.flat()) {
        // A segment: the least t at which t times one of its ends enters the region.
        for (const Vec &end : {sum.points().front(), -1 * sum.points().front()}) {
            const auto [from, to] = crossing(region, {0, 0}, end);
            if (from <= to && to > 0)
                best = std::min(best, std::max<LD>(from, 0));
        }
        return best;
    }
    for (size_t i = 0; i < c.size(); ++i) {
        const Vec a = c[i], e = c[(i + 1) % c.size()] - a;
        const auto at = [&](LD t) { return sum.quickGauge(a + t * e); };
        LD low = 0, high = 1;
        for (int step = 0; step < 48; ++step) {
            const LD m1 = low + (high - low) / 3, m2 = high - (high - low) / 3;
            if (at(m1) <= at(m2))
                high = m2;
            else
                low = m1;
        }
        best = std::min({best, at(0), at((low + high) / 2)});
    }
    return best;
}

} // namespace

std::optional<Moves> solve(const std::vector<Shape> &shapes, const std::vector<Row> &rows,
                           const std::vector<Along> &along)
{
    Moves out;
    out.shapes.resize(shapes.size());
    out.along.resize(along.size(), 0);
    if (along.empty() && holds(rows, {0, 0}))
        return out;
    const Sum sum(shapes);
    const Region region = regionOf(rows);
    if (!region.strip && region.corners.size() < 3)
        return std::nullopt;

    if (along.empty()) {
        const Least best = leastOver(sum, region);
        if (!std::isfinite(best.s))
            return std::nullopt;
        out.shapes = sum.moves(best.s, best.edge, best.share);
        return out;
    }

    // Each line along its rate at a change s: its net's range, none below its least.
    const auto rangeOf = [&](const Along &a, LD s) -> std::optional<std::pair<LD, LD>> {
        if (s < a.least)
            return std::nullopt;
        const LD k = 1 + a.rate;
        LD low = std::max(-s * a.gross, (-s * a.value - a.made) / k);
        LD high = std::min(s * a.gross, (s * a.value - a.made) / k);
        if (low > high)
            return std::nullopt;
        return std::make_pair(low, high);
    };
    // The region less the lines along their rates at s, and each step of it.
    const auto regionsAt = [&](LD s) -> std::optional<std::vector<Region>> {
        std::vector<Region> steps = {region};
        for (const Along &a : along) {
            const auto r = rangeOf(a, s);
            if (!r)
                return std::nullopt;
            const Vec d{1, a.rate};
            steps.push_back(less(steps.back(), r->first * d, r->second * d));
        }
        return steps;
    };
    const auto reachedAt = [&](LD s) {
        const auto steps = regionsAt(s);
        return steps && quickLeast(sum, steps->back()) <= s;
    };
    LD low = 0;
    for (const Along &a : along)
        low = std::max(low, a.least);
    LD high = std::max<LD>(low, 1e-12L);
    while (!reachedAt(high)) {
        high *= 2;
        if (high > 1e30L)
            return std::nullopt;
    }
    if (reachedAt(low))
        high = low;
    // To a millionth of a millionth of the change: far finer than any paper prints.
    for (int i = 0; i < 200 && high - low > high * 1e-12L; ++i) {
        const LD middle = (low + high) / 2;
        if (reachedAt(middle))
            high = middle;
        else
            low = middle;
    }
    const auto steps = regionsAt(high);
    if (!steps)
        return std::nullopt;
    const std::optional<Least> best = leastOver(sum, steps->back());
    if (!std::isfinite(best->s))
        return std::nullopt;
    if (best->s > 0)
        out.shapes = sum.moves(best->s, best->edge, best->share);
    // The point the shapes reach lies in the region less the lines along their rates:
    // each of those, last first, takes what brings it into the region before it, the
    // least it can.
    Vec p = best->point;
    for (size_t j = along.size(); j-- > 0;) {
        const Vec d{1, along[j].rate};
        const auto r = rangeOf(along[j], high);
        const auto [from, to] = crossing((*steps)[j], p, d);
        const LD lowT = std::max(from, r->first), highT = std::min(to, r->second);
        // At the least change the two may only touch: where arithmetic leaves them a hair
        // apart, the point of the range nearest the crossing.
        const LD x = lowT <= highT ? std::clamp<LD>(0, lowT, highT)
                                   : std::clamp<LD>((std::max(from, -kInfinite) + std::min(to, kInfinite)) / 2, r->first, r->second);
        out.along[j] = x;
        p = p + x * d;
    }
    return out;
}

} // namespace LeastChange
