/*
 * Works out a period's income statement in two steps. figures() asks the balance engine once for
 * the movements between the two dates and derives each figure from that one result, so they agree
 * with each other. sheet() does no arithmetic: it turns finished figures into text for the
 * document.
 */
#include "services/income_statement.h"

IncomeStatement::Figures IncomeStatement::figures(const BalanceEngine &engine, const QDateTime &from,
                                                  const QDateTime &to)
{
    using Cents = BalanceEngine::Cents;
    const BalanceEngine::Movements moves = engine.movement(from, to);
    // Debit minus credit, so an account that is mostly credited comes out negative: debit 200 and
    // credit 1000 give -800, which the sales line negates to 800.
    auto rolled = [&](int i) { return moves.rolledDebit[size_t(i)] - moves.rolledCredit[size_t(i)]; };
    auto of = [&](const char *accountNo) -> Cents {
        const auto i = engine.indexOfNo(QString::fromLatin1(accountNo));
        return i ? rolled(*i) : 0;
    };
    // Each child of the root but the one excluded, with the sign that makes it positive
    // on its side of the statement.
    auto children = [&](const char *rootNo, const char *excludedNo, int sign, Cents &total) {
        std::vector<Line> lines;
        const auto root = engine.indexOfNo(QString::fromLatin1(rootNo));
        if (!root)
            return lines;
        for (int child : engine.children(*root)) {
            const Account &a = engine.chart()[size_t(child)];
            // The excluded account has already gone into gross profit, and listing it here would
            // count it twice in net income.
            if (a.accountNo == QLatin1String(excludedNo) || child == *root)
                continue;
            lines.push_back({a.accountNo, a.name, sign * rolled(child)});
            total += lines.back().figure;
        }
        return lines;
    };

    Figures f;
    f.sales = -of("421");
    f.salesReturns = of("422");
    f.salesDiscounts = of("423");
    f.netSales = f.sales - f.salesReturns - f.salesDiscounts;
    f.openingStock = of("61");
    f.purchases = of("54");
    f.closingStock = of("62");
    // With net sales 920, opening stock 200, purchases 500 and closing stock 300, the cost is 400
    // and gross profit 520.
    f.costOfGoods = f.openingStock + f.purchases - f.closingStock;
    f.grossProfit = f.netSales - f.costOfGoods;
    f.otherRevenue = children("4", "42", -1, f.otherRevenueTotal);
    f.expenses = children("5", "54", 1, f.expensesTotal);
    f.netIncome = f.grossProfit + f.otherRevenueTotal - f.expensesTotal;
    return f;
}

IncomeStatementSheet IncomeStatement::sheet(const Figures &f, const QString &startText, const QString &endText)
{
    const auto fmt = &BalanceEngine::format;
    IncomeStatementSheet s;
    s.start = startText;
    s.end = endText;
    s.sales = fmt(f.sales);
    s.salesReturns = fmt(f.salesReturns);
    s.salesDiscounts = fmt(f.salesDiscounts);
    s.netSales = fmt(f.netSales);
    s.openingStock = fmt(f.openingStock);
    s.purchases = fmt(f.purchases);
    s.closingStock = fmt(f.closingStock);
    s.costOfGoods = fmt(f.costOfGoods);
    s.grossProfit = fmt(f.grossProfit);
    // The total decides, not the lines: 500 and -500 leave this false, though both are still
    // copied below.
    s.showOtherRevenue = f.otherRevenueTotal > 0;
    for (const Line &l : f.otherRevenue)
        s.otherRevenue.emplace_back(l.name, fmt(l.figure));
    s.otherRevenueTotal = fmt(f.otherRevenueTotal);
    for (const Line &l : f.expenses)
        s.expenses.emplace_back(l.name, fmt(l.figure));
    s.expensesTotal = fmt(f.expensesTotal);
    s.netIncome = fmt(f.netIncome);
    return s;
}
