#pragma once

#include "models/price_preview_item.h"

#include <QDateTime>
#include <QList>

// A saved price quotation (table `price_previews`; not synchronised). Its lines
// are stored separately and found by "previewId=?".
struct PricePreview
{
    std::optional<QString> id;
    QString previewNo;
    std::optional<QString> customer;
    std::optional<QString> customerName;
    std::optional<QString> customerTaxNo;
    QString user;
    QString userName;
    double tax = 0;
    double discount = 0;
    // Tax included.
    double total = 0;
    std::optional<QString> notes;
    QList<PricePreviewItem> items;
    QDateTime createdAt;

    // Row of `price_previews`, without lines; throws RecordFormatError.
    static PricePreview fromMap(const Json &row);
    // Row map without lines; a fresh id when `id` is none (not stored back).
    Json toMap() const;

    bool operator==(const PricePreview &) const = default;
};
