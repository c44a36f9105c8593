#pragma once

#include "utils/fine_amount.h"

#include <optional>
#include <vector>

// Where the cents go that the lines of a document miss of the figures it carries. The
// document that ends what is left of a sale or a purchase refunds exactly what is left
// of its amount, tax and discount, while its lines, taken as the document had them,
// come to what they come to: the roundings of the document and of the earlier returns
// and notes leave a part of a cent, or a cent or two, between the two. One rule for
// sales and purchases alike, decided in billionths (FineAmount) and quantities in
// thousandths, never on a binary sum:
// - The lines' amount, tax and discount each land inside the cent the document carries,
//   a few billionths inside its edges, so that every sum of the stored doubles rounds
//   to it, in any order.
// - What must move goes where the papers show it least: first a move no paper shows (a
//   unit figure moving by less than its fourth decimal); then a line's tax within a
//   rounding of it (half a cent, and its rate by no more than a point) or a unit price
//   within the rounding a paper prints it to (half a cent, and at most 1 % of it);
//   among such moves, the one after which the lines' printed totals add up to the
//   document's, then the smallest. Only where no line can carry it so does a unit price
//   move further (a single line of a thousandth left): the smallest move then, and the
//   outcome says so.
// - An untaxed line stays untaxed, a taxed one taxed; no price, tax or discount goes
//   below 0. A sale's line keeps its rate in hundredths of a percent (its tax is its net
//   at that rate); a purchase's line carries any tax.
// - Where no taxed line can carry the tax asked, the tax stays as the lines carry it
//   and only the amount is settled. The discount (which moves no money) moves a price
//   only within a rounding of it; where that cannot carry it, it stays as the lines
//   carry it.
namespace LeftoverCents {

using FineAmount::Fine;

// A line as the settlement sees it: the line's figures for its whole quantity.
struct Line
{
    qint64 thousandths = 0; // the quantity, positive
    Fine net = 0;           // after the line's discount, without tax
    Fine tax = 0;           // on the net; a sale's line: its net at its rate
    Fine discount = 0;      // with its tax; 0 where lines have no discount
    // A sale's line: its tax rate in hundredths of a percent. None: the tax is a figure
    // of its own (a purchase's line).
    std::optional<int> rateSteps;
    // Set when the settlement changed the line.
    bool moved = false;

    bool taxed() const;
    // A sale's line: its tax at its rate, to the billionth.
    static Fine taxAt(Fine net, int rateSteps);
};

// What the lines must come to, in cents: the amount with tax, the tax (none: the lines
// keep theirs) and the lines' discount with tax (none: the lines keep theirs). A
// purchase's own discount is taken off its lines' net amount, and the tax in proportion
// (BuyItemList::header); a sale has none.
struct Target
{
    Money::Cents value = 0;
    std::optional<Money::Cents> tax;
    std::optional<Money::Cents> discount;
    Fine documentDiscount = 0;
};

// The document's figures as its lines make them.
struct Sums
{
    Fine value = 0;
    Fine tax = 0;
    Fine discount = 0;
};
Sums sums(const std::vector<Line> &lines, Fine documentDiscount);

// How far the settlement had to go.
enum class Reach {
    Untouched,     // the lines came to the figures
    Unseen,        // moved by less than any paper shows
    WithinRounding, // within a rounding of a tax or of a printed unit price
    BeyondRounding, // a unit price or rate moved further: no line could carry it so
    Unsettled,     // no line could carry it at all (the lines keep what they come to)
};
struct Outcome
{
    Reach reach = Reach::Untouched;
    // The tax or the discount asked could not be carried: the lines keep theirs.
    bool taxKept = false;
    bool discountKept = false;
};

Outcome settle(std::vector<Line> &lines, const Target &target);

} // namespace LeftoverCents
