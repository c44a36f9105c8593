// The income statement and the cash flow against the balances, on random histories of
// documents made through the program's own helpers.

#include "random_history.h"

#include "services/balance_engine.h"
#include "services/cash_flow.h"
#include "services/income_statement.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// The test takes balances at both moments, so a period's result is the figures at `to` less those
// at `from`. For day-bounded periods `to` is the midnight after the last day.
struct StatementPeriod
{
    QDateTime from;
    QDateTime to;
};

// Day-bounded periods over and around the history, and one of exact moments.
std::vector<StatementPeriod> statementPeriods(quint32 seed, const QDate &first, int days)
{
    std::mt19937 random(seed);
    // Both ends are inclusive, so a drawn period may begin before the history, end after it or
    // miss it altogether.
    std::uniform_int_distribution<int> day(-10, days + 10);
    std::vector<StatementPeriod> periods;
    periods.push_back({QDateTime(first.addDays(-30), QTime(0, 0)), QDateTime(first.addDays(days + 30), QTime(0, 0))});
    for (int k = 0; k < 10; ++k) {
        int a = day(random), b = day(random);
        if (a > b)
            std::swap(a, b);
        // The added day keeps the last day whole: a = b = 5 gives day 5 at 00:00 to day 6 at
        // 00:00, not an empty period.
        periods.push_back({QDateTime(first.addDays(a), QTime(0, 0)), QDateTime(first.addDays(b + 1), QTime(0, 0))});
    }
    // Both ends fall inside a day of the 180-day history, so rounding a bound to midnight can show
    // up as a difference.
    periods.push_back({QDateTime(first.addDays(40), QTime(13, 17, 5, 250)),
                       QDateTime(first.addDays(95), QTime(8, 2, 59, 999))});
    return periods;
}

class StatementProperties : public ::testing::TestWithParam<quint32>
{
};

TEST_P(StatementProperties, NetIncomeAndCashTieOutWithTheBalances)
{
    const QDate first(2025, 1, 1);
    const int days = 180;
    RandomHistoryStore store(GetParam(), QDateTime(first, QTime(0, 0)), QDateTime(first.addDays(days), QTime(0, 0)));
    // The history holds every kind of document.
    for (const char *type : {"sale_cash", "sale_epayment", "sale_dual_cash", "sale_dual_epayment", "sale_delayed",
                             "return", "credit_note", "debit_note", "purchase_cash", "purchase_epayment",
                             "purchase_delayed", "purchase_dual_cash", "purchase_return", "transfer"})
        EXPECT_GT(store.voucherTypes().count(QString::fromLatin1(type)), 0u) << type;

    const BalanceEngine engine(store.db(), store.svc().accounts());
    // The lookup is dereferenced unchecked: pass only numbers that the chart holds.
    auto root = [&](const char *no) { return *engine.indexOfNo(QString::fromLatin1(no)); };
    std::vector<int> cash;
    for (size_t i = 0; i < engine.chart().size(); ++i)
        if (CashFlow::isCashAccount(engine.chart()[i]))
            cash.push_back(int(i));
    ASSERT_EQ(cash.size(), 5u); // 121, 12101, 12102, 122, 12201

    // The periods get a seed derived from the history's, e.g. 3 gives 22, so each history meets
    // the same periods on every run.
    for (const StatementPeriod &p : statementPeriods(GetParam() * 7 + 1, first, days)) {
        SCOPED_TRACE(p.from.toString(Qt::ISODateWithMs).toStdString() + " .. "
                     + p.to.toString(Qt::ISODateWithMs).toStdString());
        const BalanceEngine::Figures start = engine.asAt(p.from);
        const BalanceEngine::Figures end = engine.asAt(p.to);
        auto change = [&](const char *no) { return end.rolled[size_t(root(no))] - start.rolled[size_t(root(no))]; };

        // Net income = the change of assets less liabilities, less that of equity: on
        // the debit-positive figures, assets + liabilities + equity.
        const IncomeStatement::Figures income = IncomeStatement::figures(engine, p.from, p.to);
        // A cash sale of 100 adds 100 to assets and nothing to the other two, giving income of
        // 100; capital of 500 paid in cash is +500 and -500, giving none.
        EXPECT_EQ(income.netIncome, change("1") + change("2") + change("3"));
        EXPECT_EQ(income.grossProfit, income.netSales - income.costOfGoods);

        const CashFlow::Figures flow = CashFlow::figures(store.db(), store.svc().accounts(), p.from, p.to);
        BalanceEngine::Cents atStart = 0, atEnd = 0;
        for (int i : cash) {
            // The list holds groups as well as their sub-accounts, so own figures are added;
            // rolled ones would count 12101 again within 121.
            atStart += start.own[size_t(i)];
            atEnd += end.own[size_t(i)];
        }
        EXPECT_EQ(flow.beginning, atStart);
        EXPECT_EQ(flow.ending, atEnd);
        EXPECT_EQ(flow.inflows - flow.outflows, flow.net);
        BalanceEngine::Cents items = 0;
        for (const auto &activity : flow.items)
            for (const CashFlow::Item &item : activity)
                items += item.amount;
        // Item amounts are signed, so one left out, listed twice or given the wrong sign breaks
        // this sum.
        EXPECT_EQ(items, flow.net);
    }
}

// A seed added here must yield a history with every voucher type listed in the test.
INSTANTIATE_TEST_SUITE_P(Seeds, StatementProperties, ::testing::Values(3u, 17u, 2025u));

} // namespace
