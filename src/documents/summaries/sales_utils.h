#pragma once

#include "models/account.h"
#include "models/sell.h"
#include "models/user.h"
#include "documents/summaries/report_totals.h"

#include <QHash>
#include <QList>
#include <optional>

// What the sales report prints: its documents and the filters it was made with.
struct SalesData
{
    // The user the report was filtered by.
    std::optional<User> user;
    // The customer the report was filtered by.
    std::optional<Account> account;
    // Every document, in the order received, returns and notes included.
    QList<Sell> documents;
    ReportTotals totals;
    // Each document's number of lines by its id, when the documents were read without
    // their lines (a document absent here counts its lines).
    QHash<QString, int> lineCounts;
};

class SalesUtils
{
public:
    SalesData data;

    // Replaces the documents and both filters.
    void generateData(const QList<Sell> &documents, const std::optional<Account> &account,
                      const std::optional<User> &user);
};
