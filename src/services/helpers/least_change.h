#pragma once

#include <optional>
#include <vector>

// The moves of many lines' amounts that bring a document's sums within bounds while the
// largest change of any line is the least it can be: the geometry under the settlement of
// leftover cents (LeftoverCents).
//
// Each line moves its net amount by x and its tax by y. What a line may do at a change
// of 1 (all of its price, a hundred points of rate) is its shape, a convex polygon about
// no move: |x| ≤ gross (its price before its discount), |x + y| ≤ value (its price with
// tax), |y − rate·x| ≤ net (its rate; with net 0 the tax follows the net at the rate);
// at a change of s, s times that. The moves of all the lines together at s are s times
// the sum of the shapes (their Minkowski sum), so the least s is the least gauge of that
// sum over the points that satisfy the rows, found among the corners of the rows' region
// and where the rays through the sum's corners meet the rows' bounds: no search, no
// step, no constant. The point found is split back into the lines' moves along the
// sum's edges, the lines on one edge taking it in turn, so that as few lines move as the
// least change allows.
namespace LeastChange {

using LD = long double;

struct Shape
{
    LD gross = 0;
    LD value = 0;
    LD net = 0; // 0: the tax moves with the net at `rate`
    LD rate = 0;
};

struct Move
{
    LD x = 0;
    LD y = 0;
};

// low ≤ a·Σx + b·Σy ≤ high.
struct Row
{
    LD a = 0;
    LD b = 0;
    LD low = 0;
    LD high = 0;
};

// A line part of whose move is made already (a sale line's rate moved by whole steps):
// its net moves by x and its tax with it at `rate`, and at a change of s it keeps
// |x| ≤ s·gross and |made + (1 + rate)·x| ≤ s·value, where `made` is what the part made
// already moved its price with tax; and s is at least `least` (what that part changed).
struct Along
{
    LD gross = 0;
    LD value = 0;
    LD rate = 0;
    LD made = 0;
    LD least = 0;
};

struct Moves
{
    std::vector<Move> shapes; // one per shape
    std::vector<LD> along;    // the net move of each line along its rate
};

// The moves of least largest change; none when no moves can meet the rows. With lines
// along their rates, the least change is found by halving the range it lies in (the
// sum of the shapes is built once), as exactly as long double tells changes apart.
std::optional<Moves> solve(const std::vector<Shape> &shapes, const std::vector<Row> &rows,
                           const std::vector<Along> &along = {});

} // namespace LeastChange
