#include "documents/summaries/session_utils.h"

#include "models/sell.h"
#include "utils/money.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace {

// What one document adds to the shift's figures.
struct SessionMoves
{
    double total = 0, cash = 0, tax = 0, ePayment = 0, delayed = 0, paid = 0;
};

bool givesMoneyBack(const Sell &document)
{
    return document.type == QLatin1String("Return") || document.type == QLatin1String("CreditNote");
}

// A return or credit note takes its amount off the sales and what it refunded off
// the drawer: the parts it carries, else (a credit note carries none) the cash box,
// which refunds every sale paid on the spot. A refund of a credit sale of the same
// list was taken off what the customer owes, not out of the drawer.
SessionMoves refundMoves(const Sell &refund, const QString &originalType)
{
    SessionMoves m;
    m.total = -std::abs(refund.total);
    m.tax = -std::abs(refund.tax);
    m.paid = -std::abs(refund.paid.value_or(0));
    if (originalType == QLatin1String("Delayed")) {
        m.delayed = m.total;
    } else if (refund.cash != 0 || refund.ePayment != 0) {
        m.cash = -std::abs(refund.cash);
        m.ePayment = -std::abs(refund.ePayment);
    } else {
        m.cash = m.total;
    }
    return m;
}

} // namespace

void SessionUtils::generateData(const QList<Sell> &sales)
{
    total = cash = tax = ePayment = delayedTotal = paid = 0;
    users.clear();
    QHash<QString, QString> typeOf; // document id -> payment type
    for (const Sell &sale : sales)
        if (sale.id)
            typeOf.insert(*sale.id, sale.type);

    for (const Sell &sale : sales) {
        SessionMoves m;
        if (givesMoneyBack(sale)) {
            m = refundMoves(sale, sale.invoiceId ? typeOf.value(*sale.invoiceId) : QString());
        } else {
            m = {sale.total, sale.cash, sale.tax, sale.ePayment,
                 sale.type == QLatin1String("Delayed") ? sale.total : 0.0, sale.paid.value_or(0)};
        }
        // Each document counts to the cent, as it is printed and posted.
        for (double *figure : {&m.total, &m.cash, &m.tax, &m.ePayment, &m.delayed, &m.paid})
            *figure = Money::rounded(*figure);
        auto row = std::find_if(users.begin(), users.end(),
                                [&](const SessionData &d) { return d.userId == sale.user; });
        if (row == users.end()) {
            users.append(SessionData{sale.user, sale.userName, m.cash, m.tax, m.ePayment});
        } else {
            row->cash += m.cash;
            row->tax += m.tax;
            row->ePayment += m.ePayment;
        }
        total += m.total;
        tax += m.tax;
        cash += m.cash;
        ePayment += m.ePayment;
        paid += m.paid;
        delayedTotal += m.delayed;
    }
}
