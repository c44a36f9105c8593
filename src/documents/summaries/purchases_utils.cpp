/*
 * Stores the listed purchases with their filters and sums them.
 */
#include "documents/summaries/purchases_utils.h"

void PurchasesUtils::generateData(const QList<Buy> &documents, const std::optional<Account> &account,
                                  const std::optional<User> &user)
{
    // The empty braces zero the totals, and lineCounts ends up empty too.
    data = PurchaseData{user, account, documents, {}};
    for (const Buy &purchase : documents)
        data.totals.add(purchase);
}
