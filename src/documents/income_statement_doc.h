#pragma once

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

// What the income statement shows, figures already written as amounts ("1300.00",
// "-25.00").
struct IncomeStatementSheet
{
    QString start; // "2025-02-01"
    QString end;

    QString sales;
    QString salesReturns;   // shown in parentheses
    QString salesDiscounts; // shown in parentheses
    QString netSales;
    QString openingStock;
    QString purchases;
    QString closingStock; // shown in parentheses
    QString costOfGoods;
    QString grossProfit;
    // The other-revenue section is shown only when its total is above zero.
    bool showOtherRevenue = false;
    std::vector<std::pair<QString, QString>> otherRevenue; // name, figure
    QString otherRevenueTotal;
    std::vector<std::pair<QString, QString>> expenses; // name, figure
    QString expensesTotal;
    QString netIncome;
};

// The A4 income statement, Arabic, right to left, as PDF bytes; it runs onto a further
// page when its lines need one. Failures throw DocumentError.
namespace IncomeStatementDoc {

QByteArray render(const IncomeStatementSheet &sheet);

} // namespace IncomeStatementDoc
