#include "documents/summaries/session_utils.h"

#include "models/sell.h"

#include <algorithm>

void SessionUtils::generateData(const QList<Sell> &sales)
{
    total = cash = tax = ePayment = delayedTotal = paid = 0;
    users.clear();
    for (const Sell &sale : sales) {
        auto row = std::find_if(users.begin(), users.end(),
                                [&](const SessionData &d) { return d.userId == sale.user; });
        if (row == users.end()) {
            users.append(SessionData{sale.user, sale.userName, sale.cash, sale.tax, sale.ePayment});
        } else {
            row->cash += sale.cash;
            row->tax += sale.tax;
            row->ePayment += sale.ePayment;
        }
        total += sale.total;
        tax += sale.tax;
        cash += sale.cash;
        ePayment += sale.ePayment;
        paid += sale.paid.value_or(0);
        if (sale.type == QLatin1String("Delayed"))
            delayedTotal += sale.total;
    }
}
