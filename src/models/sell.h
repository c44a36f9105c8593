#pragma once

#include "models/sell_item.h"
#include "utils/date_time.h"
#include "utils/json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class Statement;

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
    QList<SellItem> items; // not part of the row form
    QDateTime createdAt;
    int syncStatus = 0;
    QDateTime lastModified = DateTimes::now();

    // Row of `sales`, without lines.
    Json toMap() const;
    Json toServerCreate() const;
    Json toServerUpdate() const;

    // Reads a row of `sales`; the result has no lines.
    static Sell fromMap(const Json &map);
    // Reads the current row of a `SELECT * FROM sales` statement straight from its
    // typed columns, by position in the declared column order; gives what fromMap
    // gives for the same row (a statement with other columns is read by name).
    static Sell fromStatement(const Statement &statement);
    // A server object with its lines under "items".
    static Sell fromServer(const Json &object);

    bool operator==(const Sell &) const = default;
};
