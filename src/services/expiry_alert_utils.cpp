/*
 * Decides at purchase time whether the bought quantity is large against the stock for how soon it
 * expires.
 */
#include "services/expiry_alert_utils.h"

#include "services/expiry_alert_service.h"

namespace ExpiryAlertUtils {

double addedStock(const ItemUnit &unit, double quantity)
{
    return quantity * unit.qty;
}

bool shouldShowExpiryInventoryAlert(const Item &item, const ItemUnit &unit, const QDateTime &expiryDate,
                                    double quantity, const QDateTime &now)
{
    if (!item.expiryReminderEnabled)
        return false;
    const double added = addedStock(unit, quantity);
    const double stock = item.qty;
    const int days = ExpiryAlertService::daysUntil(expiryDate, now);
    // With 100 in stock, adding 60 warns at 20 days but not at 45, where more than 100 is needed.
    // A past date meets every day limit.
    if (days <= 30 && added > 0.5 * stock)
        return true;
    if (days <= 7 && added > 1)
        return true;
    return days <= 60 && added > stock;
}

} // namespace ExpiryAlertUtils
