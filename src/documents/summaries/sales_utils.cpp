/*
 * Stores the listed sales with their filters and sums them.
 */
#include "documents/summaries/sales_utils.h"

void SalesUtils::generateData(const QList<Sell> &documents, const std::optional<Account> &account,
                              const std::optional<User> &user)
{
    // Starts from zeroed totals and an empty lineCounts, so repeated calls don't accumulate.
    data = SalesData{user, account, documents, {}};
    for (const Sell &sale : documents)
        data.totals.add(sale);
}
