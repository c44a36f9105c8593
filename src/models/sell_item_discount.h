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
// What a discount of `discount` a unit (with tax) makes of the line, in cents: `total` is
// what the line comes to with it, as its total shows once the discount is applied, and
// `discount` is what that takes off the line's total without a discount. Each total is
// rounded by the one rule and the discount is their difference, so the two figures always
// add up to the line's undiscounted total as it is shown (the summary's rule).
struct Preview
{
    Money::Cents discount = 0;
    Money::Cents total = 0;
};
Preview preview(const SellItem &line, double discount);
// Why a discount is not taken: above the maximum, or below 0.
Refusal refusal(double discount, double maxDiscount);

} // namespace SellItemDiscount
