#pragma once

#include "models/sell_item.h"
#include "utils/money.h"

#include <optional>

// The discount a clerk gives one unit of a sale line, with tax (SellItem::discountWithTax),
// typed as an amount or as a percentage of the unit price with tax
// (SellItem::priceWithTax), up to what the unit's minimum selling price leaves.
namespace SellItemDiscount {

enum class Refusal { None, AboveMaximum, Negative };

// The most one unit may be discounted: its price with tax above `minSellPrice`, 0 when
// the price is at or below it, and 0 (no discount at all) without a minimum (0).
double maxPerUnit(const SellItem &line, double minSellPrice);
// The percentage of the price with tax `amount` is; 0 on a line priced 0.
double percentOf(const SellItem &line, double amount);
// The amount `percent` of the price with tax is.
double amountOf(const SellItem &line, double percent);
// A quick choice: `percent` of the price with tax, at most `maxDiscount`; none: the
// maximum itself.
double quick(const SellItem &line, std::optional<double> percent, double maxDiscount);
// What a discount of `discount` a unit (with tax) makes of the line, in cents, as the
// lines table shows the line: `lineTotal` its total without a discount, `total` its total
// with it (SellItemList::totalInvoice: what the line then shows, and the sale stores for it)
// and `discount` what that takes off, the difference of the two. Each total is rounded
// once from its exact figure, so the three add up as shown: 1.00 a unit off 1.256 units
// at 11.50 takes 1.25 off 14.44 (14.444), leaving 13.19 (13.188); the discount rounded by
// itself (1.256, the 1.26 of the invoice's Discount field) would not.
struct Preview
{
    Money::Cents lineTotal = 0;
    Money::Cents discount = 0;
    Money::Cents total = 0;
};
Preview preview(const SellItem &line, double discount);
// Why a discount is not taken: above the maximum, or below 0.
Refusal refusal(double discount, double maxDiscount);

} // namespace SellItemDiscount
