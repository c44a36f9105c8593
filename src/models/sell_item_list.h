#pragma once

#include "models/amount_summary.h"
#include "models/sell_item.h"

#include "utils/fine_amount.h"

#include <QList>

// Totals of a list of sale lines. Each adds the lines' values from the first to
// the last in double precision, so the tab, checkout and the sales helpers agree
// to the last bit; an empty list gives 0.
namespace SellItemList {

// A line's figures for its quantity (below zero on a return), exact in billionths: its
// net, quantity × (price − discount) rounded once; its tax, that net at its rate in
// hundredths of a percent (SellItem::rateSteps) rounded once; its discount with tax,
// quantity × discount rounded once and then with its tax at the same rate, rounded once.
struct LineFigures
{
    qint64 thousandths = 0;
    int rateSteps = 0;
    FineAmount::Fine net = 0;
    FineAmount::Fine tax = 0;
    FineAmount::Fine discount = 0;
    FineAmount::Fine value() const { return net + tax; }
};
LineFigures figures(const SellItem &line);
// A net amount at a rate in hundredths of a percent: its tax, rounded once.
FineAmount::Fine taxAt(FineAmount::Fine net, int rateSteps);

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
// tax each rounded once, as the sale stores them; the subtotal the lines' net amount
// (totalNet) rounded once, so that no discount typed or spread ever moves it; and the
// discount without its tax as the figure that makes subtotal - discount + tax = total
// (within a cent of totalDisc). Lines without a discount show none: the subtotal is then
// the total less the tax.
AmountSummary summary(const QList<SellItem> &lines);

} // namespace SellItemList
