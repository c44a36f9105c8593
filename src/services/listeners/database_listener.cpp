#include "services/listeners/database_listener.h"

#include "models/item.h"
#include "services/console.h"

#include <cstdio>

void DatabaseListener::notifyValidationError(const QString &tableName, const QString &recordId,
                                             const QString &message)
{
    const QString line = QStringLiteral("Validation Error - %1[%2]: %3").arg(tableName, recordId, message);
    console(line);
}

void DatabaseListener::notifyStockChanged(const Item &item, double quantity) const
{
    fire(onStockChanged, item, quantity);
    fire(onItemUpdated, item);
}
