#pragma once

#include "models/amount_summary.h"
#include "models/sell_item.h"

#include <QList>

// Totals of a list of sale lines. Each adds the lines' values from the first to
// the last in double precision, so the tab, checkout and the sales helpers agree
// to the last bit; an empty list gives 0.
namespace SellItemList {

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
