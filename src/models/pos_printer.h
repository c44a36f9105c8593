#pragma once

#include "utils/json.h"

#include <QString>
#include <QStringList>
#include <optional>

// A configured printer (table `pos_printers`; not synchronised).
struct PosPrinter
{
    std::optional<QString> id;
    // Shown in the printer list.
    QString name;
    // The installed printer as the printing program knows it.
    QString address;
    // "80mm" (roll receipts) or "A4" (pages).
    QString type;
    // Receives invoices, vouchers and reports; at most one printer is primary.
    bool isPrimary = false;
    // Ids of the categories whose kitchen tickets go to this printer.
    QStringList categories;

    // Row of `pos_printers`: primary exactly when "isPrimary" is the number 1;
    // "categories" split at every "," (an empty text gives one empty id).
    // Throws RecordFormatError.
    static PosPrinter fromMap(const Json &row);
    Json toMap() const;
    // JSON text of the row map.
    QString toString() const;

    bool operator==(const PosPrinter &) const = default;
};
