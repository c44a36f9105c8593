#pragma once

#include "models/item.h"
#include "models/item_unit.h"

#include <QDateTime>

// The purchase-time expiry check: whether buying `quantity` of `unit` with this expiry
// date adds much stock of an item that expires soon.
namespace ExpiryAlertUtils {

// With the item's expiry reminder on, added = quantity x the unit's factor, and days to
// the expiry: warns when days <= 30 and added > half the stock, or days <= 7 and added > 1,
// or days <= 60 and added > the stock.
// The stock `quantity` of `unit` adds, in the item's primary unit.
double addedStock(const ItemUnit &unit, double quantity);

bool shouldShowExpiryInventoryAlert(const Item &item, const ItemUnit &unit, const QDateTime &expiryDate,
                                    double quantity, const QDateTime &now);

} // namespace ExpiryAlertUtils
