/*
 * Passes stock changes on to the callbacks that are set and prints validation errors to the
 * console.
 */
#include "services/listeners/database_listener.h"

#include "models/item.h"
#include "utils/console.h"

void DatabaseListener::notifyValidationError(const QString &tableName, const QString &recordId,
                                             const QString &message)
{
    // One arg() call fills all three places at once, so a "%1" inside an id or message stays plain
    // text.
    const QString line = QStringLiteral("Validation Error - %1[%2]: %3").arg(tableName, recordId, message);
    Console::line(line);
}

void DatabaseListener::notifyStockChanged(const Item &item, double quantity) const
{
    fire(onStockChanged, item, quantity);
    fire(onItemUpdated, item);
}
