#pragma once

#include "models/item_unit.h"
#include "utils/date_time.h"
#include "utils/json.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// One catalog entry (table items): goods ("item"), a service ("service") or an
// add-on ("add"), with its unit variations.
struct Item
{
    std::optional<QString> id;
    QString name; // Arabic, or the only name
    std::optional<QString> nameEn;
    std::optional<QString> image; // path of the picture file
    QString type;                 // "item", "service" or "add"
    QString unit;                 // id of the primary ItemUnit; empty for services and add-ons
    double qty = 0;               // stock on hand, in the primary unit
    double taxPerc = 0;           // unit prices include tax at this rate
    std::optional<double> price;  // price of an add-on
    std::optional<QString> category;
    std::optional<QString> categoryName; // the category's name when the item was saved
    bool qtyReminderEnabled = false;
    bool expiryReminderEnabled = false;
    qint64 lowStockThreshold = 0;
    qint64 reorderIndex = 9999;
    std::vector<ItemUnit> units; // never part of the row: each unit has its own
    qint64 syncStatus = 0;
    QDateTime lastModified = DateTimes::now();

    // Row form; an id-less item gets a fresh id in the map only.
    Json toMap() const;
    // The catalog file's element: the row form with the units' row forms under
    // "units" (before "syncStatus").
    Json toExport() const;
    // The server forms: same keys and values, "units" in a different place; no
    // stock on hand and no sync status.
    Json toServerCreate() const;
    Json toServerUpdate() const;

    // Reads a row (no "units": an empty list) or an export element. Throws
    // RecordFormatError when a value cannot be read.
    static Item fromMap(const Json &map);
    // Reads a server object: "_id" becomes the id and the sync status is 1. Each
    // unit variation keeps its own sync status and takes its id from "id", or
    // from "_id" when the server sends it there; one marked "hidden" is hidden,
    // without a barcode.
    static Item fromServer(const Json &json);

    QString displayName() const;

    bool operator==(const Item &) const = default;

private:
    Json rowForm(const Json *units) const;
    Json serverForm(bool unitsBeforeCategory) const;
};
