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
// the drawer holds. Every document counts with the amounts stored on it, each rounded
// to the cent (Money::rounded) as it is printed and posted, so that the cash and
// e-payment figures are what the documents' vouchers moved into and out of the cash
// box and the e-payment account. A return or a credit note takes its amount off the
// totals and the refund parts it carries (what it took out of the cash box and the
// e-payment account, as its vouchers did) off the cash and e-payment; the rest of its
// amount came off what customers owe, and off the credit total.
class SessionUtils
{
public:
    double total = 0;
    double cash = 0;
    double tax = 0;
    double ePayment = 0;
    // What the shift put on customers' accounts: the totals of the "Delayed" sales and
    // of the debit notes, less what refunds took off customers' accounts.
    double delayedTotal = 0;
    // Sum of the paid amounts (0 where a sale has none), less the refunds'; not printed.
    double paid = 0;
    // One row per user, in the order of each user's first sale.
    QList<SessionData> users;

    // Replaces every figure with those of the given sales.
    void generateData(const QList<Sell> &sales);
};
