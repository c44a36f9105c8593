#pragma once

#include "models/line_kind.h"
#include "utils/date_time.h"
#include "utils/fine_amount.h"
#include "utils/json.h"

#include <QDateTime>
#include <QString>
#include <optional>

// One line of a purchase or purchase return (table `purchases_items`). `price` and
// `tax` are per unit of `unit`, before tax; a purchase line has no discount.
struct BuyItem
{
    std::optional<QString> id;
    QString item;
    QString name;
    std::optional<QString> nameEn;
    QString unit;
    QString unitName;
    std::optional<QString> unitNameEn;
    double qty = 0;
    double price = 0;
    double tax = 0;
    // The purchase the line belongs to; empty while the line is being entered.
    QString invoiceId;
    int syncStatus = 0;
    QDateTime lastModified = DateTimes::now();
    std::optional<QDateTime> expiryDate;

    // Row of `purchases_items`; throws RecordFormatError.
    static BuyItem fromMap(const Json &row);
    // Server object: the id comes from "_id" (none without it), syncStatus is 1.
    static BuyItem fromServer(const Json &object);

    // Row map with `purchaseId` under "invoiceId"; a fresh id when `id` is none.
    Json toMap(const QString &purchaseId) const;
    // Server form; the line's id is never sent.
    Json toServerCreate() const;

    // Whether the line is an item's or the document's rounding line (RoundingLine), which
    // is outside the share of the purchase's discount.
    LineKind kind() const;

    // The line's figures for its quantity (below zero on a return), exact in billionths
    // (FineAmount): its net, quantity × price, and its tax, quantity × tax, each rounded
    // once to the billionth; a purchase's header adds them up (BuyItemList). Throws
    // FineAmount::OutOfRange for a figure that is not finite or beyond the range.
    struct Figures
    {
        qint64 thousandths = 0;
        FineAmount::Fine net = 0;
        FineAmount::Fine tax = 0;
        FineAmount::Fine value() const { return net + tax; }
    };
    Figures figures() const;
    // The line's amount with tax as its purchase counts it (figures().value() as a
    // double), so a purchase of one line shows the line's amount as its total to the
    // cent; in binary for figures that cannot be read (refused when stored).
    double total() const;
    // A price with tax at `rate` percent split into the line's net unit price and tax
    // (SellItem::setPriceWithTax's rule).
    void setPriceWithTax(double withTax, double rate);

    QString displayName() const;
    QString unitDisplayName() const;

    bool operator==(const BuyItem &) const = default;
};
