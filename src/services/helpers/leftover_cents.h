#pragma once

#include "utils/fine_amount.h"

#include <optional>
#include <vector>

// Where the cents go that the lines of a document miss of the figures it carries. The
// document that ends what is left of a sale or a purchase refunds exactly what is left
// of its amount, tax and discount, while its lines, taken as the document had them,
// come to what they come to: the roundings of the document and of the earlier returns
// and notes leave a part of a cent, or a cent or two, between the two. One rule for
// sales and purchases alike:
//
//   The lines' figures move so that the lines come to the figures asked, and of all the
//   ways they can, the one whose papers print the least change wins: a line's change is
//   the largest of its unit price's change in percent (the price before the discount and
//   without tax the A4 paper prints, and the price with tax the 80 mm roll prints) and
//   its tax rate's change in points; a settlement's change is the largest change of its
//   lines. Several lines moving a little each beat one line moving more.
//
// So a line prints a rate more than a point or a price more than 1 % off its sale only
// where no settlement at all can avoid it (a lone line of a few thousandths of a unit);
// the outcome says so. Each line's figures are unit figures as the store keeps them
// (doubles read and written through FineAmount), and the line's amounts follow from them
// exactly as every other figure of the program does (SellItemList::figures,
// BuyItemList's lines), so the landing is checked on what will be stored.
// - An untaxed line stays untaxed; no price or tax goes below 0. A sale's line keeps its
//   rate in whole hundredths of a percent (its tax is its net at that rate); a purchase's
//   line carries any tax.
// - Where no taxed line can carry the tax asked, the tax stays as the lines carry it and
//   only the amount is settled. The discount (which moves no money) moves a discounted
//   line's price before its discount with it, its net staying; where no discounted line
//   can carry it, it stays as the lines carry it.
namespace LeftoverCents {

using FineAmount::Fine;

// A line as the settlement sees it: unit figures in billionths and the quantity.
struct Line
{
    qint64 thousandths = 0; // the quantity, positive
    Fine price = 0;         // a unit's price before the line's discount, without tax
    Fine discount = 0;      // a unit's discount without tax (a sale's line; 0 for a purchase's)
    Fine tax = 0;           // a purchase's line: a unit's tax (a sale's is worked from its rate)
    // A sale's line: its tax rate in hundredths of a percent. None: the tax is a figure
    // of its own (a purchase's line).
    std::optional<int> rateSteps;
    // Set when the settlement changed the line.
    bool moved = false;

    bool taxed() const;
    // The line's amounts for its whole quantity, as the store's readers work them out.
    Fine net() const;
    Fine taxAmount() const;
    // With its tax (a sale's line).
    Fine discountAmount() const;
    Fine value() const { return net() + taxAmount(); }
    // A sale's line: the unit tax to store for its price at its rate.
    Fine unitTax() const;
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
    Untouched,      // the lines came to the figures
    Unseen,         // no unit figure moved by as much as its fourth decimal
    WithinRounding, // no line's rate moved by more than a point, nor a price by more than 1 %
    BeyondRounding, // a line moved further: no settlement could avoid it
    Unsettled,      // no line could carry it at all (the lines keep what they come to)
};
struct Outcome
{
    Reach reach = Reach::Untouched;
    // The tax or the discount asked could not be carried: the lines keep theirs.
    bool taxKept = false;
    bool discountKept = false;
};

Outcome settle(std::vector<Line> &lines, const Target &target);

// A line's change against what it was, as the papers print it: the largest of its unit
// prices' changes and its rate's change, as a fraction (0.01 is 1 % or a point), and
// whether it stays within a point of rate and 1 % of each price (decided exactly).
struct Change
{
    long double size = 0;
    bool withinRule = true;
};
Change changeOf(const Line &before, const Line &after);

} // namespace LeftoverCents
