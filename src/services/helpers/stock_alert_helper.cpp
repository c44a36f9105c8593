#include "services/helpers/stock_alert_helper.h"

void StockAlertHelper::checkItemStockLevel(const QString &itemId)
{
    Q_UNUSED(itemId);
}
