/*
 * Checks stock movements, writes them to `stock_movements` and reads them back by id. Both create
 * methods end in store(), which refuses, completes, inserts and announces a movement; they differ
 * in who looks up the item and who owns the transaction. The checks are shared with
 * validateStockMovement(), so a dry check and a real write refuse for the same reasons.
 */
#include "services/helpers/stock_movement_helper.h"

#include "models/fields.h"
#include "models/rounding_line.h"
#include "services/database.h"
#include "services/helpers/item_rows.h"
#include "services/helpers/row_stamp.h"
#include "services/listeners/database_listener.h"
#include "services/row_writers.h"
#include "utils/bson_id.h"
#include "utils/date_time.h"

#include <cmath>

// Gathers every failed rule instead of stopping at the first: quantity 0 with an empty user gives
// two messages, in the order tested.
QStringList StockMovementHelper::refusals(const StockMovement &movement, bool itemExists) const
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
    // At most one of these two messages is given, as the rounding test runs only for an item that
    // has a row.
    if (!itemExists)
        errors << QStringLiteral("Item unit not found");
    else if (RoundingLine::isRounding(movement.itemUnit))
        errors << QStringLiteral("The rounding service moves no stock");
    return errors;
}

QStringList StockMovementHelper::validateStockMovement(const StockMovement &movement) const
{
    return refusals(movement, ItemRows(m_db).exists(movement.itemUnit));
}

std::optional<StockMovement> StockMovementHelper::createStockMovement(const StockMovement &movement)
{
    return store(movement, ItemRows(m_db).exists(movement.itemUnit), true);
}

std::optional<StockMovement> StockMovementHelper::createDocumentMovement(const StockMovement &movement,
                                                                         bool itemExists)
{
    return store(movement, itemExists, false);
}

std::optional<StockMovement> StockMovementHelper::store(const StockMovement &movement, bool itemExists,
                                                        bool ownSavepoint)
{
    const QStringList errors = refusals(movement, itemExists);
    // Refusal comes before an id is generated, so a movement without one is reported as "new".
    if (!errors.isEmpty()) {
        DatabaseListener::notifyValidationError(QStringLiteral("stock_movements"),
                                                movement.id.value_or(QStringLiteral("new")),
                                                errors.join(QStringLiteral(", ")));
        return std::nullopt;
    }
    StockMovement record = movement;
    if (!record.id)
        record.id = BsonId::generate();
    // Must precede the date check below, which falls back on lastModified.
    stampRecord(record);
    // A movement without a readable date would be stored but could never be read back.
    if (!record.createdAt.isValid())
        record.createdAt = record.lastModified;
    // The movement as its row reads back (dates as their stored texts read).
    StockMovement stored = record;
    // Converted before anything is written, so a date that cannot be stored throws with no row
    // inserted.
    const auto createdAt = RowWriters::storedDate(record.createdAt);
    if (!createdAt)
        throw RecordFormatError("field \"createdAt\": not a date");
    stored.createdAt = *createdAt;
    stored.lastModified = RowWriters::storedDate(record.lastModified).value_or(record.lastModified);
    // The row is written from `record`, while listeners and the caller get `stored`. Listeners run
    // inside the transaction, before its commit.
    auto write = [&] {
        RowWriters::insertStockMovement(m_db, record);
        DatabaseListener::fire(m_listener.onStockMovementCreated, stored);
    };
    if (ownSavepoint)
        m_db.transaction(write);
    else
        write();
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
