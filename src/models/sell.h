#pragma once

#include "models/sell_item.h"
#include "utils/date_time.h"
#include "utils/json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <optional>


// One sales document: a sale ("Cash", "E-Payment", "Dual", "Delayed"), a sale
// return ("Return"), a credit note ("CreditNote") or a debit note ("DebitNote").
struct Sell
{
    std::optional<QString> id;
    // For returns and notes: the sale they concern.
    std::optional<QString> invoiceId;
    QString invoiceNo;
    std::optional<QString> customer;
    std::optional<QString> customerName;
    std::optional<QString> customerTaxNo;
    QString user;
    QString userName;
    QString type;
    double cash = 0;
    double ePayment = 0;
    double tax = 0;
    double discount = 0;
    double total = 0;
    std::optional<double> paid;
    std::optional<QString> address;
    // The item lines (not part of the row form): never the rounding line, which a return or
    // a note keeps apart in `rounding`, so a reader of items meets items only.
    QList<SellItem> items;
    std::optional<SellItem> rounding;
    QDateTime createdAt;
    int syncStatus = 0;
    QDateTime lastModified = DateTimes::now();

    // The columns of `sales` in their declared order.
    static constexpr std::array<const char *, 19> columns = {"id", "invoiceId", "invoiceNo", "customer",
        "customerName", "customerTaxNo", "user", "userName", "type", "cash", "ePayment", "tax", "discount",
        "total", "paid", "address", "createdAt", "syncStatus", "lastModified"};

    // Row of `sales`, without lines.
    Json toMap() const;
    Json toServerCreate() const;
    Json toServerUpdate() const;

    // Reads a row of `sales`; the result has no lines.
    static Sell fromMap(const Json &map);
    // A server object with its lines under "items".
    // `listed`, where given, takes every line as the server lists them, in its order (the
    // rounding line where it stands): what a recovery stores.
    static Sell fromServer(const Json &object, QList<SellItem> *listed = nullptr);

    // Every line as stored and sent: the item lines, then the rounding line.
    QList<SellItem> lines() const { return DocumentLines::all(items, rounding); }
    // Puts a line read or made among the items or as the rounding line, by its kind.
    void addLine(SellItem line) { DocumentLines::add(items, rounding, std::move(line)); }

    bool operator==(const Sell &) const = default;
};
