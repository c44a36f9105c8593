#pragma once

#include "models/sell_item.h"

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
// What `discount` a unit takes off the line's quantity, and what the line then comes to,
// with tax.
double lineDiscount(const SellItem &line, double discount);
double lineTotal(const SellItem &line, double discount);
// Why a discount is not taken: above the maximum, or below 0.
Refusal refusal(double discount, double maxDiscount);

} // namespace SellItemDiscount
