#pragma once

#include "models/account.h"
#include "models/buy.h"
#include "models/user.h"
#include "documents/summaries/report_totals.h"

#include <QHash>
#include <QList>
#include <optional>

// What the purchases report prints: its documents and the filters it was made with.
struct PurchaseData
{
    // The user the report was filtered by.
    std::optional<User> user;
    // The supplier the report was filtered by.
    std::optional<Account> account;
    // Every document, in the order received, returns included.
    QList<Buy> documents;
    ReportTotals totals;
    // Each document's number of lines by its id, when the documents were read without
    // their lines (a document absent here counts its lines).
    QHash<QString, int> lineCounts;
};

class PurchasesUtils
{
public:
    PurchaseData data;

    // Replaces the documents and both filters.
    void generateData(const QList<Buy> &documents, const std::optional<Account> &account,
                      const std::optional<User> &user);
};
