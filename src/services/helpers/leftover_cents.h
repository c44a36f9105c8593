#pragma once

#include <optional>
#include <vector>

// Where the cents go that the lines of a document miss of the figures it carries. The
// document that ends what is left of a sale or a purchase refunds exactly what is left
// of its amount, tax and discount, while its lines, taken as the document had them,
// come to what they come to: the roundings of the document and of the earlier returns
// leave a cent or two between the two. One rule for sales and purchases alike:
// - An untaxed line stays untaxed, and no line's price, tax or discount goes below 0.
// - Each figure moves no further than into its cent: to the point of the cent nearest
//   what the lines come to (a tenth of a cent inside its edges).
// - The amount's leftover goes into the value (tax included) of the line of largest
//   quantity, its rate kept: there a cent moves a unit's price least. Lines with a
//   value come first; one that would go below nothing gives what it has and the next
//   line gives the rest.
// - The tax's leftover is split off the value of the taxed line of largest quantity,
//   whose value stays (its unit price with tax is as it was; its net unit price moves
//   by the cent over its quantity); a smaller taxed line takes what that line could not
//   only as far as it moves its net unit price no more than the larger would have
//   (the leftover and half a cent over the largest quantity). Where the taxed lines
//   cannot carry it into the cent, the tax stays as the lines carry it. A purchase's
//   line carries any tax; a sale's line keeps its rate in hundredths of a percent, and
//   on a line worth more than about 130 a step of that rate moves its tax by more than
//   a cent.
// - The discount's leftover goes to the discounted line of largest quantity, its
//   price moving with it so that its net amount and tax stay; with no discounted
//   line it stays as the lines carry it.
// The lines' model stores a unit's price and tax, not a line's amount, so a leftover
// can only go into a unit price; the stored forms of documents stay as they are.
namespace LeftoverCents {

// A line as the settlement sees it: one unit's figures and the quantity, positive.
struct Line
{
    double qty = 0;
    double net = 0; // after the line's discount, without tax
    double tax = 0; // on the net
    double discount = 0; // with its tax; 0 where lines have no discount
    // A sale's line: its tax rate in hundredths of a percent, its tax being its net at
    // that rate. None: the tax is a figure of its own (a purchase's line).
    std::optional<int> rateSteps;
    // Set when the settlement changed the line.
    bool moved = false;

    double value() const { return net + tax; }
    bool taxed() const;
};

// The lines' sums, or what they must come to: the value with tax, the tax and the
// discount with its tax (a target's none: the lines keep theirs).
struct Figures
{
    double value = 0;
    std::optional<double> tax;
    std::optional<double> discount;
};

Figures sums(const std::vector<Line> &lines);

// The figure nearest `current` that rounds to the cent of `target`, a tenth of a cent
// inside the edges of that cent.
double nearestWithin(double current, double target);

// Moves into the lines what they miss of `target`: a figure whose cent the lines
// already come to is left alone, another moves into its cent (nearestWithin). With
// `exact`, each figure moves to the target itself: a purchase aims at its figures
// before its discount, worked out from the points of the cents after it.
void settle(std::vector<Line> &lines, const Figures &target, bool exact = false);

} // namespace LeftoverCents
