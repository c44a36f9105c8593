#include "services/helpers/stock_movement_helper.h"

#include "services/database_service.h"
#include "services/helpers/item_helper.h"
#include "utils/date_time.h"

#include <cmath>

QStringList StockMovementHelper::validateStockMovement(const StockMovement &movement) const
{
    QStringList errors;
    if (movement.itemUnit.isEmpty())
        errors << QStringLiteral("Item unit is required");
    // Also refuses a quantity that is not a finite number.
    if (!(movement.quantity > 0) || !std::isfinite(movement.quantity))
        errors << QStringLiteral("Quantity must be greater than zero");
    if (movement.type != QLatin1String("IN") && movement.type != QLatin1String("OUT"))
        errors << QStringLiteral("Movement type must be IN or OUT");
    if (movement.user.isEmpty())
        errors << QStringLiteral("User is required");
    if (!m_service.itemHelper().itemRowExists(movement.itemUnit))
        errors << QStringLiteral("Item unit not found");
    return errors;
}

std::optional<StockMovement> StockMovementHelper::createStockMovement(const StockMovement &movement)
{
    const QStringList errors = validateStockMovement(movement);
    if (!errors.isEmpty()) {
        DatabaseListener::notifyValidationError(QStringLiteral("stock_movements"),
                                                movement.id.value_or(QStringLiteral("new")),
                                                errors.join(QStringLiteral(", ")));
        return std::nullopt;
    }
    StockMovement record = movement;
    record.syncStatus = 0;
    record.lastModified = DateTimes::now();
    // A movement without a readable date would be stored but could never be read back.
    if (!record.createdAt.isValid())
        record.createdAt = record.lastModified;
    const Json row = record.toMap();
    std::optional<StockMovement> stored;
    m_db.transaction([&] {
        m_db.insert("stock_movements", row);
        stored = findStockMovement(qs(row["id"].get<std::string>()));
        if (stored)
            DatabaseListener::fire(m_service.listener().onStockMovementCreated, *stored);
    });
    return stored;
}

std::optional<StockMovement> StockMovementHelper::findStockMovement(const QString &id) const
{
    auto st = m_db.prepare("SELECT * FROM stock_movements WHERE id = ?");
    st.bind(1, id);
    if (!st.step())
        return std::nullopt;
    return StockMovement::fromMap(st.row());
}
