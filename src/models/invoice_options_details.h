#pragma once

#include "utils/json.h"

#include <QString>

// The invoice options, kept as JSON text under the settings key "invoiceOptions".
struct InvoiceOptionsDetails
{
    // Kept and written back unchanged; nothing depends on it.
    bool addService = false;
    // The order number the next printed sale receives.
    qint64 orderNoCounter = 1;
    // Printed sales carry an order number and send kitchen tickets.
    bool orderNoEnabled = false;
    // Cash, E-Payment and Delayed checkouts skip the payment dialog and print.
    bool fastSellMode = false;

    // An absent (or null) key takes its default; a present one must hold a JSON
    // boolean, or an integer for "orderNoCounter". Throws RecordFormatError.
    static InvoiceOptionsDetails fromMap(const Json &m);
    Json toMap() const;
    // Compact JSON text of toMap(), as stored in the settings.
    QString toString() const;

    bool operator==(const InvoiceOptionsDetails &) const = default;
};
