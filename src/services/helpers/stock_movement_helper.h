#pragma once

#include "models/stock_movement.h"

#include <QString>
#include <QStringList>
#include <optional>

class Database;
class DatabaseService;

// The repository of table `stock_movements`: the trail of every stock change a
// document makes. Movements are only ever created, never updated or deleted.
class StockMovementHelper
{
public:
    StockMovementHelper(Database &db, DatabaseService &service) : m_db(db), m_service(service) {}

    // Validates and stores one movement; gives it read back, or none when it was
    // refused (a validation line is printed) or cannot be read back.
    std::optional<StockMovement> createStockMovement(const StockMovement &movement);
    std::optional<StockMovement> findStockMovement(const QString &id) const;
    // The English messages that refuse the movement, in order; empty when valid.
    QStringList validateStockMovement(const StockMovement &movement) const;

private:
    Database &m_db;
    DatabaseService &m_service;
};
