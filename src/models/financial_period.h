#pragma once

#include "models/balance_map.h"
#include "utils/date_time.h"
#include "utils/json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// An accounting period (table financial_periods) with its opening and closing
// balances and its class totals.
struct FinancialPeriod
{
    std::optional<QString> id;
    QString periodName;
    QDateTime startDate; // first day, 00:00
    QDateTime endDate;   // last day, 00:00 (the start of that day)
    QString status;      // "open", "closed" or "locked"
    BalanceMap openingBalances;
    BalanceMap closingBalances; // empty until closed
    double totalRevenue = 0;     // closing entries of keys beginning with "4"
    double totalExpenses = 0;    // "5"
    double netIncome = 0;        // revenue minus expenses
    double totalAssets = 0;      // "1"
    double totalLiabilities = 0; // "2"
    double totalEquity = 0;      // "3"
    std::optional<QString> closedBy; // a user's id, or "system"
    std::optional<QDateTime> closedAt;
    std::optional<QString> notes;
    QStringList adjustmentEntries;
    bool isYearEnd = false; // the period ends in December
    QDateTime createdAt;
    qint64 syncStatus = 0;
    QDateTime lastModified = DateTimes::now();

    bool isOpen() const { return status == QLatin1String("open"); }
    bool isClosed() const { return status == QLatin1String("closed"); }
    bool isLocked() const { return status == QLatin1String("locked"); }

    // Row form: balance maps as JSON text and the entries comma-joined, each NULL
    // when empty; an id-less period gets a fresh id in the map only.
    Json toMap() const;
    // Sent for a creation and for a change alike.
    Json toServerCreate() const;

    // A stored balance map that cannot be read gives an empty map; anything else
    // that cannot be read throws RecordFormatError.
    static FinancialPeriod fromMap(const Json &map);
    // Accepts "isYearEnd" as a boolean or as the 1 or 0 the create form sends.
    static FinancialPeriod fromServer(const Json &json);

    bool operator==(const FinancialPeriod &) const = default;
};
