#pragma once

#include "models/item.h"
#include "models/sell_item.h"

#include <QString>
#include <QStringList>
#include <vector>

// An add-on taken onto a sale line or off it again. The add-on's price (with tax; 0 for
// one without a price) is split at the line's own unrounded rate (tax / price, not the
// rate rounded to two decimals; 0 on a line priced 0, whose add-on is then all net),
// and its net and tax go onto the line's unit price and tax; taking it off takes them
// off again at the rate the line then has.
namespace SellItemAddOns {

// What the chosen add-ons cost together: the prices (with tax) of those of `addOns` whose
// ids are among `chosen`, in their order; one without a price counts 0.
double costOf(const std::vector<Item> &addOns, const QStringList &chosen);
// The add-on's id goes first among the line's extras.
void add(SellItem &line, const QString &addOnId, double addOnPrice);
// The add-on's id leaves the extras; false (and nothing changes) when the line does not
// carry it.
bool remove(SellItem &line, const QString &addOnId, double addOnPrice);

} // namespace SellItemAddOns
