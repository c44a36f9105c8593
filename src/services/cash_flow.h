#pragma once

#include "documents/cash_flow_doc.h"
#include "models/account.h"
#include "services/balance_engine.h"

#include <QDateTime>
#include <QString>
#include <vector>

class Database;

// The figures of the cash-flow statement over [from, to).
//
// The cash accounts are "121" and "122" and their direct children. Each voucher of the
// period with one side on a cash account is an item: an inflow of its amount when the
// cash side is its `toAccount`, an outflow otherwise, described by the account on its
// other side (the counter account) and sorted by it into operating, investing or
// financing activity. A voucher with both sides on cash accounts is no item, no inflow
// and no outflow. The beginning cash is the sum of the cash accounts' own figures as at
// `from` (balance engine); the ending cash is the beginning plus the net change.
namespace CashFlow {

enum Activity { Operating, Investing, Financing };

struct Item
{
    QString createdAt; // the voucher's stored date text
    QString description;
    BalanceEngine::Cents amount = 0; // positive for an inflow
    bool inflow = true;
};

struct Figures
{
    using Cents = BalanceEngine::Cents;
    std::vector<Item> items[3]; // by activity, in date order
    Cents totals[3] = {0, 0, 0};
    Cents net = 0;
    Cents beginning = 0;
    Cents ending = 0;
    Cents inflows = 0;
    Cents outflows = 0;
    double margin = 0;   // operating total / inflows x 100; 0 without inflows
    double turnover = 0; // net change / beginning cash; 0 unless the beginning is above 0
};

bool isCashAccount(const Account &account);
// The activity of a voucher whose other side is `counter` (none: not in the chart).
Activity activityOf(const Account *counter);

// `chart`: every account (a copy of the cached chart); read through `db`.
Figures figures(Database &db, const std::vector<Account> &chart, const QDateTime &from, const QDateTime &to);

// The figures as the documents write them; `startText` and `endText` are the period.
CashFlowSheet sheet(const Figures &figures, const QString &startText, const QString &endText);

} // namespace CashFlow
