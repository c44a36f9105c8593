/*
 * Moves an add-on's price onto a line's unit price and tax, or off again, split at the ratio those
 * two have at that moment.
 */
#include "models/sell_item_add_ons.h"

#include "utils/tax.h"

#include <utility>

namespace SellItemAddOns {

namespace {

// The add-on's net and tax at the line's rate as it stands.
std::pair<double, double> split(const SellItem &line, double addOnPrice)
{
    const double rate = line.price > 0 ? line.tax / line.price * 100 : 0.0;
    return splitTaxInclusive(addOnPrice, rate);
}

} // namespace

void add(SellItem &line, const QString &addOnId, double addOnPrice)
{
    // The split comes before the line changes because it reads the line's price and tax: 2.30 on
    // 10.00 plus 1.50 adds 2.00 and 0.30, so the rate stays 15%.
    const auto [net, tax] = split(line, addOnPrice);
    line.extras.prepend(addOnId);
    line.tax += tax;
    line.price += net;
}

bool remove(SellItem &line, const QString &addOnId, double addOnPrice)
{
    if (!line.extras.contains(addOnId))
        return false;
    const auto [net, tax] = split(line, addOnPrice);
    // Only one occurrence goes, so an add-on taken twice stays on once.
    line.extras.removeOne(addOnId);
    line.tax -= tax;
    line.price -= net;
    return true;
}

double costOf(const std::vector<Item> &addOns, const QStringList &chosen)
{
    double sum = 0;
    for (const Item &add : addOns) {
        if (add.id && chosen.contains(*add.id))
            sum += add.price.value_or(0.0);
    }
    return sum;
}

} // namespace SellItemAddOns
