#pragma once

#include "models/stock_movement.h"

#include <QString>
#include <QStringList>
#include <optional>

class Database;
class DatabaseListener;

// The repository of table `stock_movements`: the trail of every stock change a
// document makes. Movements are only ever created, never updated or deleted.
class StockMovementHelper
{
public:
    StockMovementHelper(Database &db, DatabaseListener &listener)
        : m_db(db), m_listener(listener)
    {
    }

    // Validates and stores one movement (a savepoint inside a caller's transaction);
    // gives it as stored, or none when it was refused (a validation line is printed).
    // A date that would not read back from its row is refused by RecordFormatError.
    std::optional<StockMovement> createStockMovement(const StockMovement &movement);
    // The same for a document, inside the document's transaction and without a
    // savepoint of its own (a failure rolls the whole document back). The document
    // has read its items: `itemExists` tells whether the movement's item has a row.
    std::optional<StockMovement> createDocumentMovement(const StockMovement &movement, bool itemExists);
    std::optional<StockMovement> findStockMovement(const QString &id) const;
    // The English messages that refuse the movement, in order; empty when valid.
    QStringList validateStockMovement(const StockMovement &movement) const;

private:
    QStringList refusals(const StockMovement &movement, bool itemExists) const;
    // Validates, writes and announces the movement; none when refused.
    std::optional<StockMovement> store(const StockMovement &movement, bool itemExists, bool ownSavepoint);

    Database &m_db;
    DatabaseListener &m_listener;
};
