#pragma once

#include <array>
#include <string>

// How far the return of the rest of a document moved what its paper prints of a line,
// against the line as the document (and its notes) left it: the unit price on the
// 80 mm roll (with tax, after the line's discount), the unit price on the A4 sheet
// (before the discount, without tax), and the line's rate (its tax over its net).
namespace PaperMoves {

// From least to most: nothing moved; a unit price by less than its fourth decimal
// shows; within a rounding (a unit price by at most half a cent and 1 %, a rate by at
// most a point with the line's tax by at most half a cent); beyond it.
enum class Reach { Untouched, Unseen, WithinRounding, BeyondRounding };
inline constexpr int kReaches = 4;
const char *name(Reach reach);

// One unit of a line as its paper reads it, quantity positive.
struct Unit
{
    double qty = 0;
    double withTax = 0; // the roll's unit price
    double price = 0;   // the sheet's unit price
    double net = 0;     // after the discount, without tax
    double tax = 0;     // on the net
};

Reach reachOf(const Unit &was, const Unit &now);
// Whether a unit price moved by more than 1 % or the rate by more than a point.
bool movedFar(const Unit &was, const Unit &now);

// Counts of documents by the furthest reach of their lines.
struct Tally
{
    std::array<long, kReaches> documents{};
    long far = 0; // of those beyond a rounding, moved by more than 1 % or a point
    void add(Reach reach, bool movedFar = false)
    {
        ++documents[size_t(reach)];
        far += movedFar ? 1 : 0;
    }
    std::string text() const;
};

} // namespace PaperMoves
