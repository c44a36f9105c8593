#pragma once

#include "models/buy_item.h"

#include <QList>

// A purchase ("Cash", "E-Payment", "Dual", "Delayed") or purchase return ("Return"),
// numbered by the purchase counter (table `purchases`). Returns store negative
// header amounts and positive line quantities.
struct Buy
{
    std::optional<QString> id;
    // For a return: the purchase it returns.
    std::optional<QString> invoiceId;
    QString supplier;
    QString supplierName;
    std::optional<QString> supplierTaxNo;
    QString user;
    QString userName;
    QString type;
    QString invoiceNo;
    double cash = 0;
    double ePayment = 0;
    double tax = 0;
    double discount = 0;
    double total = 0;
    // The item lines: never the rounding line, which a return keeps apart in `rounding`, so
    // a reader of items meets items only.
    QList<BuyItem> items;
    std::optional<BuyItem> rounding;
    QDateTime createdAt;
    int syncStatus = 0;
    QDateTime lastModified = DateTimes::now();

    // Row of `purchases`, without lines; throws RecordFormatError.
    static Buy fromMap(const Json &row);
    // Server object with its lines under "items"; syncStatus 1 on the purchase
    // and every line.
    // `listed`, where given, takes every line as the server lists them, in its order (the
    // rounding line where it stands): what a recovery stores.
    static Buy fromServer(const Json &object, QList<BuyItem> *listed = nullptr);

    // Row map without lines; a fresh id when `id` is none (not stored back).
    Json toMap() const;
    // The server forms for a create and an update are the same.
    Json toServerCreate() const;
    Json toServerUpdate() const;

    // Every line as stored and sent: the item lines, then the rounding line.
    QList<BuyItem> lines() const { return DocumentLines::all(items, rounding); }
    // Puts a line read or made among the items or as the rounding line, by its kind.
    void addLine(BuyItem line) { DocumentLines::add(items, rounding, std::move(line)); }

    bool operator==(const Buy &) const = default;
};
