#pragma once

#include "documents/accounts_balances_doc.h"

#include <QDateTime>

class BalanceEngine;

// The figures of the account balances page, from the balance engine, as at one moment.
namespace AccountsBalances {

// The six classes of the chart: their heading and their root account's number.
struct ChartClass
{
    const char *label;
    const char *rootNo;
};
extern const ChartClass kClasses[6];

// The chart, in tree order under each class (each account followed by its children,
// siblings by number as text), and the summary show rolled figures as at `end` on the
// normal side; the trial balance lists every account whose own figure as at `end` is
// not 0.00, by number as text: a positive figure under debit, a negative one as its
// absolute value under credit, with the totals of those rows. The vouchers dated
// before `end` count. `startText` and `endText` are the period as the documents write it.
AccountsBalancesSheet sheet(const BalanceEngine &engine, const QDateTime &end, const QString &startText,
                            const QString &endText);

} // namespace AccountsBalances
