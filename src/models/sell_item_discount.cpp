/*
 * Works out one unit's discount against its price with tax: the ceiling a minimum price leaves,
 * the conversion between amount and percentage, and the figures the line would be stored with.
 * Nothing is kept between calls; quick and refusal take the ceiling as an argument instead of
 * asking maxPerUnit for it.
 */
#include "models/sell_item_discount.h"

#include "models/sell_item_list.h"

#include <algorithm>

namespace SellItemDiscount {

double maxPerUnit(const SellItem &line, double minSellPrice)
{
    const double price = line.priceWithTax();
    // At 11.50 with a minimum of 10.00, 1.50 may come off.
    return minSellPrice == 0 ? 0.0 : (price > minSellPrice ? price - minSellPrice : 0.0);
}

double percentOf(const SellItem &line, double amount)
{
    const double price = line.priceWithTax();
    return price > 0 ? amount / price * 100 : 0.0;
}

double amountOf(const SellItem &line, double percent)
{
    return line.priceWithTax() * percent / 100;
}

double quick(const SellItem &line, std::optional<double> percent, double maxDiscount)
{
    // A percentage is capped: 20% of 11.50 is 2.30, which a maximum of 1.50 cuts to 1.50.
    return percent ? std::min(amountOf(line, *percent), maxDiscount) : maxDiscount;
}

Preview preview(const SellItem &line, double discount)
{
    const SellItem discounted = line.discountedWithTax(discount);
    try {
        // The line as a sale of its own stores it: its header, each figure rounded once.
        const SellItemList::Header before = SellItemList::header({line.discountedWithTax(0)});
        const SellItemList::Header after = SellItemList::header({discounted});
        return {before.total, after.discount, after.total};
    } catch (const FineAmount::OutOfRange &) {
        // A discount beyond the bound of amounts, which no sale stores: the binary figures.
        return {Money::cents(SellItemList::totalInvoice({line.discountedWithTax(0)})),
                Money::cents(SellItemList::totalDiscTaxInclusive({discounted})),
                Money::cents(SellItemList::totalInvoice({discounted}))};
    }
}

Refusal refusal(double discount, double maxDiscount)
{
    // A discount equal to the maximum is still taken.
    if (discount > maxDiscount)
        return Refusal::AboveMaximum;
    if (discount < 0)
        return Refusal::Negative;
    return Refusal::None;
}

} // namespace SellItemDiscount
