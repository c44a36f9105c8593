#include "documents/summaries/session_utils.h"

#include "models/sell.h"
#include "utils/money.h"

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

// A return or credit note takes its amount off the sales and, off the drawer, the
// parts it carries: what left the cash box and the e-payment account, as its vouchers
// took it. The rest of its amount came off what customers owe.
SessionMoves refundMoves(const Sell &refund)
{
    SessionMoves m;
    m.total = -std::abs(refund.total);
    m.tax = -std::abs(refund.tax);
    m.paid = -std::abs(refund.paid.value_or(0));
    m.cash = refund.cash;
    m.ePayment = refund.ePayment;
    return m;
}

} // namespace

void SessionUtils::generateData(const QList<Sell> &sales)
{
    total = cash = tax = ePayment = delayedTotal = paid = 0;
    users.clear();
    for (const Sell &sale : sales) {
        SessionMoves m;
        if (givesMoneyBack(sale)) {
            m = refundMoves(sale);
        } else {
            // A debit note is owed by the customer, like a credit sale.
            const bool owed = sale.type == QLatin1String("Delayed") || sale.type == QLatin1String("DebitNote");
            m = {sale.total, sale.cash, sale.tax, sale.ePayment, owed ? sale.total : 0.0, sale.paid.value_or(0)};
        }
        // Each document counts to the cent, as it is printed and posted.
        for (double *figure : {&m.total, &m.cash, &m.tax, &m.ePayment, &m.delayed, &m.paid})
            *figure = Money::rounded(*figure);
        if (givesMoneyBack(sale))
            m.delayed = Money::rounded(m.total - m.cash - m.ePayment);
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
