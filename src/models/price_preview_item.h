#pragma once

#include "utils/json.h"

#include <QString>
#include <optional>

struct SellItem;

// One line of a saved price quotation (table `price_preview_items`; not
// synchronised). `price`, `tax` and `discount` are per unit, before tax.
struct PricePreviewItem
{
    std::optional<QString> id;
    QString previewId;
    QString item;
    QString name;
    QString unit;
    QString unitName;
    double qty = 0;
    double price = 0;
    double tax = 0;
    double taxPerc = 0;
    double discount = 0;

    // A quotation line copied from a sale line, with the line's rounded tax rate;
    // English names, category and add-ons are not kept.
    static PricePreviewItem fromSellItem(const SellItem &line, const QString &previewId);

    // Row of `price_preview_items`; throws RecordFormatError.
    static PricePreviewItem fromMap(const Json &row);
    Json toMap() const;

    bool operator==(const PricePreviewItem &) const = default;
};
