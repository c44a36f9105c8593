#pragma once

#include "documents/income_statement_doc.h"
#include "services/balance_engine.h"

#include <QDateTime>
#include <QString>
#include <vector>

// The figures of the income statement: the movements of the vouchers dated in
// [from, to), debit-positive (m), each account with everything below it.
//   sales -m421, returns (m422), discounts (m423), net sales -(m421 + m422 + m423);
//   purchases m54 (its returns, on "542", reduce it), opening stock m61, closing stock
//   (m62), cost of goods = opening + purchases - closing; gross profit = net sales - cost;
//   other revenue: each child of "4" but "42", -m; expenses: each child of "5" but "54", m;
//   net income = gross profit + other revenue - expenses.
// An account missing from the chart counts 0.
namespace IncomeStatement {

struct Line
{
    QString accountNo;
    QString name;
    BalanceEngine::Cents figure = 0;
};

struct Figures
{
    using Cents = BalanceEngine::Cents;
    Cents sales = 0;
    Cents salesReturns = 0;
    Cents salesDiscounts = 0;
    Cents netSales = 0;
    Cents openingStock = 0;
    Cents purchases = 0;
    Cents closingStock = 0;
    Cents costOfGoods = 0;
    Cents grossProfit = 0;
    std::vector<Line> otherRevenue; // by number as text
    Cents otherRevenueTotal = 0;
    std::vector<Line> expenses; // by number as text
    Cents expensesTotal = 0;
    Cents netIncome = 0;
};

Figures figures(const BalanceEngine &engine, const QDateTime &from, const QDateTime &to);

// The figures as the document writes them; `startText` and `endText` are the period.
IncomeStatementSheet sheet(const Figures &figures, const QString &startText, const QString &endText);

} // namespace IncomeStatement
