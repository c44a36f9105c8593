#include "services/listeners/database_listener.h"

#include "models/item.h"

#include <cstdio>

void DatabaseListener::notifyValidationError(const QString &tableName, const QString &recordId,
                                             const QString &message)
{
    const QString line = QStringLiteral("Validation Error - %1[%2]: %3").arg(tableName, recordId, message);
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

void DatabaseListener::notifyStockChanged(const Item &item, double quantity) const
{
    fire(onStockChanged, item, quantity);
    fire(onItemUpdated, item);
}
