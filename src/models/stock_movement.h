#pragma once

#include "utils/json.h"

#include <QDateTime>
#include <QString>
#include <optional>

// One stock entry or exit caused by a document (table `stock_movements`). Its
// writers give every field.
struct StockMovement
{
    std::optional<QString> id;
    // The id of the Item whose stock moved (the column keeps its historical name).
    QString itemUnit;
    // "IN" or "OUT".
    QString type;
    // In the item's primary unit.
    double quantity = 0;
    std::optional<double> priceAtTransaction;
    // The causing document, such as "Sale " followed by its number.
    std::optional<QString> reference;
    std::optional<QString> notes;
    QString user;
    QDateTime createdAt;
    int syncStatus = 0;
    QDateTime lastModified;

    // Row of `stock_movements`; throws RecordFormatError.
    static StockMovement fromMap(const Json &row);
    // A downloaded movement: "_id" becomes the id, "item" the itemUnit, syncStatus 1.
    static StockMovement fromServer(const Json &object);

    Json toMap() const;
    // The server form for creates and updates alike; the item id goes under "item".
    Json toServerUpdate() const;

    bool operator==(const StockMovement &) const = default;
};
