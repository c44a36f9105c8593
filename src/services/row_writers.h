#pragma once

#include "models/bond.h"
#include "models/buy.h"
#include "models/sell.h"
#include "models/stock_movement.h"

#include <QDateTime>
#include <QStringList>
#include <optional>

class Database;

// Rows of the documents' tables written straight from their records: each writer
// stores exactly the row that Database::insert(table, record.toMap()) stores, binding
// the record's fields to a statement prepared once instead of going through a map.
// A record must carry its id (std::invalid_argument otherwise): the caller keeps it.
// Database errors reach the caller.
namespace RowWriters {

void insertSale(Database &db, const Sell &sale);
void insertSaleLine(Database &db, const SellItem &line, const QString &saleId);
void insertPurchase(Database &db, const Buy &purchase);
void insertPurchaseLine(Database &db, const BuyItem &line, const QString &purchaseId);
void insertStockMovement(Database &db, const StockMovement &movement);
void insertBond(Database &db, const Bond &bond);

// What reading a written value back gives, so that a writer can hand back the record
// as stored without reading it: a date as its stored text reads (none when that text
// does not read as a date), and the add-ons of a sale line as their joined text splits.
std::optional<QDateTime> storedDate(const QDateTime &date);
QStringList storedList(const QStringList &list);

} // namespace RowWriters
