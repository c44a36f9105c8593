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
// sale stores it (SellItemList::header: the sales helper stores that header): `lineTotal`
// its total without a discount, `total` its total with it (what the lines table then
// shows) and `discount` the discount with its tax, each rounded once from its exact figure.
// 1.00 a unit off 1.256 units at 11.50 is 1.26 (1.256, as the invoice's Discount field and
// the stored sale hold it) off 14.44 (14.444), leaving 13.19 (13.188): the figures shown
// are those stored, and may stand a cent apart from a difference of the other two.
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
