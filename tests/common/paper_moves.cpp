/*
 * Grades how far a line's printed unit prices and tax moved between two states, and tallies
 * documents by that grade. reachOf() tests every figure against three limits at once and returns
 * the least grade whose limit they all keep; movedFar() applies only the relative limits.
 */
#include "paper_moves.h"

#include <algorithm>
#include <cmath>

namespace PaperMoves {

namespace {

// A unit price that moves by less than this prints as it did (four decimals at most).
constexpr double kUnseen = 4e-5;
constexpr double kHalfCent = 0.005;
constexpr double kShare = 0.01;
constexpr double kPoint = 0.01;
// What doubles lose on the way.
constexpr double kNoise = 1e-9;

bool within(double was, double now, double most)
{
    return std::abs(now - was) <= most + kNoise;
}

} // namespace

const char *name(Reach reach)
{
    switch (reach) {
    case Reach::Untouched:
        return "untouched";
    case Reach::Unseen:
        return "moved unseen";
    case Reach::WithinRounding:
        return "within a rounding";
    case Reach::BeyondRounding:
        return "beyond a rounding";
    }
    return "";
}

Reach reachOf(const Unit &was, const Unit &now)
{
    const double prices[][2] = {{was.withTax, now.withTax}, {was.price, now.price}};
    bool untouched = true, unseen = true, inRounding = true;
    for (const auto &p : prices) {
        untouched = untouched && within(p[0], p[1], 1e-9);
        unseen = unseen && within(p[0], p[1], kUnseen);
        // The smaller limit counts: a price of 0.20 may move 0.002 (1 %), one of 10.00 only 0.005.
        // They meet at 0.50.
        inRounding = inRounding && within(p[0], p[1], std::min(kHalfCent, std::abs(p[0]) * kShare));
    }
    untouched = untouched && within(was.tax, now.tax, 1e-9);
    unseen = unseen && within(was.tax, now.tax, kUnseen);
    // A net of zero or less gives rate 0, which avoids dividing by zero.
    const double rateWas = was.net > 0 ? was.tax / was.net : 0;
    const double rateNow = now.net > 0 ? now.tax / now.net : 0;
    // Tax is held per unit but compared for the whole line: 0.001 more per unit at quantity 10 is
    // 0.01, beyond half a cent.
    inRounding = inRounding && within(rateWas, rateNow, kPoint) && within(was.tax * was.qty, now.tax * now.qty, kHalfCent);
    // The order matters: a price of 0.001 moving by 0.00003 breaks the 1 % limit yet is still
    // graded unseen.
    return untouched ? Reach::Untouched : unseen ? Reach::Unseen : inRounding ? Reach::WithinRounding : Reach::BeyondRounding;
}

bool movedFar(const Unit &was, const Unit &now)
{
    const double prices[][2] = {{was.withTax, now.withTax}, {was.price, now.price}};
    for (const auto &p : prices)
        if (!within(p[0], p[1], std::abs(p[0]) * kShare))
            return true;
    const double rateWas = was.net > 0 ? was.tax / was.net : 0;
    const double rateNow = now.net > 0 ? now.tax / now.net : 0;
    return !within(rateWas, rateNow, kPoint);
}

std::string Tally::text() const
{
    std::string out;
    for (int r = 0; r < kReaches; ++r)
        out += std::string(r ? ", " : "") + name(Reach(r)) + " " + std::to_string(documents[size_t(r)]);
    return out + " (of which a unit price by more than 1 % or a rate by more than a point: " + std::to_string(far) + ")";
}

} // namespace PaperMoves
