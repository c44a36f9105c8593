#pragma once

#include "utils/date_time.h"
#include "utils/json.h"

#include <QDateTime>
#include <QString>
#include <optional>

// One unit variation of an item (table item_units): a unit of measure with its
// own barcode, conversion factor and prices.
struct ItemUnit
{
    std::optional<QString> id;
    QString item;   // id of the owning Item
    QString unitId; // id of the Unit of measure
    QString name;   // the unit's names, copied when saved
    std::optional<QString> nameEn;
    QString serialNo; // barcode
    double qty = 0;   // how many stock units one of this unit holds
    double price = 0; // tax included
    double minSellPrice = 0; // 0: no minimum
    double purchasePrice = 0;
    qint64 syncStatus = 0;
    QDateTime lastModified = DateTimes::now();

    // The sync status of a variation removed from the catalog but kept, without its
    // barcode, for the documents that name it: no new line is offered it.
    static constexpr qint64 kHiddenStatus = -1;
    bool hidden() const { return syncStatus == kHiddenStatus; }

    // Row form; an id-less unit gets a fresh id in the map only.
    Json toMap() const;
    // The form carried inside an item's "units" on the way to the server; a hidden
    // variation carries "hidden": true, so that a recovery keeps it hidden.
    Json toServerUpdate() const;
    // Throws RecordFormatError when a value cannot be read.
    static ItemUnit fromMap(const Json &map);

    bool operator==(const ItemUnit &) const = default;
};
