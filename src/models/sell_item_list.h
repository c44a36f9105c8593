#pragma once

#include "models/amount_summary.h"
#include "models/sell_item.h"

#include "utils/fine_amount.h"
#include "utils/money.h"

#include <QList>

// Totals of a list of sale lines: exact sums (in billionths, FineAmount) of the lines'
// exact figures (SellItem::figures), so that the tab, checkout, the sales helpers and
// the papers agree to the billionth and a header rounds each once; an empty list gives 0.
// The double totals write those sums as the nearest doubles, for display; a figure that
// is stored goes through `sums` and is rounded to the cent from the exact sum.
namespace SellItemList {

// A line's figures (SellItem::figures) and a net amount's tax at a rate (SellItem::taxAt).
using LineFigures = SellItem::Figures;
inline LineFigures figures(const SellItem &line) { return line.figures(); }
inline FineAmount::Fine taxAt(FineAmount::Fine net, int rateSteps) { return SellItem::taxAt(net, rateSteps); }

// The lines' figures added up, exact: their amount with tax after their discounts, their
// tax, their net before the discounts (quantity × price), their discounts without tax
// (quantity × discount) and with it. Throws FineAmount::OutOfRange for a line whose
// figures cannot be read (the double totals below fall back to binary for it).
struct Sums
{
    FineAmount::Fine value = 0;
    FineAmount::Fine tax = 0;
    FineAmount::Fine net = 0;
    FineAmount::Fine discount = 0;
    FineAmount::Fine discountWithTax = 0;
};
Sums sums(const QList<SellItem> &lines);

// A sale's header as its lines make it, each figure rounded to the cent once from the
// exact sums: its total, its tax and its discount with tax (as a sale stores them).
struct Header
{
    Money::Cents total = 0;
    Money::Cents tax = 0;
    Money::Cents discount = 0;
};
Header header(const QList<SellItem> &lines);

// Amount due, tax included.
double totalInvoice(const QList<SellItem> &lines);
double totalTax(const QList<SellItem> &lines);
// Before discount and tax.
double totalNet(const QList<SellItem> &lines);
// The lines' discounts without their tax (the discounts times the quantities).
double totalDisc(const QList<SellItem> &lines);
// The lines' discounts with their tax.
double totalDiscTaxInclusive(const QList<SellItem> &lines);
// How far one unit of the line may be discounted, tax included: its current price with
// tax above its unit variation's minimum selling price, never below 0; 0 without a
// minimum (services, quotation lines, a variation without one).
double allowedDiscPerUnit(const SellItem &line);
// The largest invoice discount still allowed by the unit variations' minimum prices:
// the lines' allowedDiscPerUnit times their quantities.
double totalAllowedDisc(const QList<SellItem> &lines);

// The figures the selling screen shows for the lines, in whole cents: the total and the
// tax each rounded once from the exact sums, as the sale stores them; the subtotal the
// lines' net amount (totalNet) rounded once, so that no discount typed or spread ever
// moves it; and the discount without its tax as the figure that makes subtotal -
// discount + tax = total (within a cent of totalDisc). Lines without a discount show
// none: the subtotal is then the total less the tax.
AmountSummary summary(const QList<SellItem> &lines);

} // namespace SellItemList
