#pragma once

#include <QList>
#include <QString>

struct Sell;

// One user's share of a shift's sales.
struct SessionData
{
    QString userId;
    // The userName of that user's first sale.
    QString userName;
    double cash = 0;
    double tax = 0;
    double ePayment = 0;

    bool operator==(const SessionData &) const = default;
};

// The totals of a shift's sales, overall and per user, for the shift report: what
// the drawer holds. Every sale counts with the amounts stored on it, each rounded to
// the cent (Money::rounded) as it is printed and posted. A return or a
// credit note takes its amount off the totals and what it refunded off the cash
// and e-payment (the parts it carries; none carried: the cash box). When the sale it
// refunds is in the same list and was a "Delayed" one, the refund comes off the
// credit total instead and the drawer keeps its money.
class SessionUtils
{
public:
    double total = 0;
    double cash = 0;
    double tax = 0;
    double ePayment = 0;
    // Sum of the totals of the "Delayed" sales, less their refunds.
    double delayedTotal = 0;
    // Sum of the paid amounts (0 where a sale has none), less the refunds'; not printed.
    double paid = 0;
    // One row per user, in the order of each user's first sale.
    QList<SessionData> users;

    // Replaces every figure with those of the given sales.
    void generateData(const QList<Sell> &sales);
};
