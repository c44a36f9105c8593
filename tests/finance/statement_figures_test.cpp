// The income statement's and the cash flow's figures on the seeded chart: how each
// account's movements enter them and how the cash flow sorts its vouchers.

#include "seeded_store_fixture.h"

#include "models/bond.h"
#include "services/balance_engine.h"
#include "services/cash_flow.h"
#include "services/helpers/bond_helper.h"
#include "services/income_statement.h"
#include "services/service_parts.h"

#include <gtest/gtest.h>

namespace {

// A seeded store with two shortcuts: post() writes a transfer between two accounts given by
// number, and income() computes the figures for May 2025 from what has been posted. The tests post
// first and then compare the results, which are whole hundredths in Figures and formatted text in
// the sheets.
class StatementFiguresStore : public SeededStore
{
public:
    StatementFiguresStore() : SeededStore(0) {}

    // The default moment lies inside the period that income() covers, so a date is passed just for
    // postings meant to fall elsewhere. The method returns void because ASSERT_TRUE needs that; a
    // failed assertion ends post() but not the test that called it.
    void post(const char *fromNo, const char *toNo, double price,
              const QDateTime &when = QDateTime(QDate(2025, 5, 10), QTime(12, 0)))
    {
        const Account *from = m_svc->accountByNo(QString::fromLatin1(fromNo));
        const Account *to = m_svc->accountByNo(QString::fromLatin1(toNo));
        ASSERT_TRUE(from && to) << fromNo << " " << toNo;
        Bond b;
        b.serialNo = ServiceParts::documentCounters(*m_svc).getCurrentBondNo();
        b.fromAccount = *from->id;
        b.fromName = from->name;
        b.toAccount = *to->id;
        b.toName = to->name;
        b.user = QStringLiteral("u1");
        b.userName = QStringLiteral("Admin");
        b.type = QStringLiteral("transfer");
        b.price = price;
        b.createdAt = when;
        ASSERT_TRUE(m_svc->bondHelper().createBond(b));
    }
    IncomeStatement::Figures income()
    {
        // The engine is built on each call, after the postings made so far. The period ends at
        // midnight on 1 June, and that moment is already outside it.
        const BalanceEngine engine(db(), m_svc->accounts());
        return IncomeStatement::figures(engine, QDateTime(QDate(2025, 5, 1), QTime(0, 0)),
                                        QDateTime(QDate(2025, 6, 1), QTime(0, 0)));
    }
};

TEST(IncomeStatementFigures, CostOfGoodsGrossProfitAndNetIncome)
{
    StatementFiguresStore store;
    // Sales leave 421 as the source and raise it, while the returns and discounts below name 422
    // and 423 as the target. Net sales are 1000 - 100 - 50 = 850.
    store.post("421", "12101", 1000);
    store.post("12101", "422", 100);
    store.post("12101", "423", 50);
    store.post("12101", "61", 200);
    store.post("12101", "541", 520);
    store.post("542", "12101", 20); // a purchase return lowers the purchases
    store.post("12101", "62", 150);
    store.post("41", "12101", 40);
    store.post("12101", "511", 60);
    // Dated exactly at the end of the period, so it checks that the upper bound is exclusive:
    // counting it would raise net sales to 5850.
    store.post("421", "12101", 5000, QDateTime(QDate(2025, 6, 1), QTime(0, 0))); // after the period
    const IncomeStatement::Figures f = store.income();
    // Figures are in hundredths, so 85000 is 850.00.
    EXPECT_EQ(f.netSales, 85000);
    EXPECT_EQ(f.purchases, 50000);
    // Opening stock 200 plus purchases 500 less closing stock 150 gives 550.
    EXPECT_EQ(f.costOfGoods, 55000);
    EXPECT_EQ(f.grossProfit, 30000);
    EXPECT_EQ(f.otherRevenueTotal, 4000);
    EXPECT_EQ(f.expensesTotal, 6000);
    // Gross profit 300 plus other revenue 40 less expenses 60 gives 280.
    EXPECT_EQ(f.netIncome, 28000);

    const IncomeStatementSheet s = IncomeStatement::sheet(f, QStringLiteral("2025-05-01"), QStringLiteral("2025-05-31"));
    EXPECT_EQ(s.closingStock, QStringLiteral("150.00"));
    EXPECT_EQ(s.costOfGoods, QStringLiteral("550.00"));
    EXPECT_EQ(s.netIncome, QStringLiteral("280.00"));
    ASSERT_TRUE(s.showOtherRevenue);
    // Other revenue: the children of "4" but "42"; expenses: of "5" but "54".
    ASSERT_EQ(s.otherRevenue.size(), 1u);
    EXPECT_EQ(s.otherRevenue[0].second, QStringLiteral("40.00"));
    std::vector<QString> expenses;
    for (const auto &[name, figure] : s.expenses)
        expenses.push_back(figure);
    // The 60 posted on 511 shows up in its parent 51. Groups without movements keep their row with
    // a zero.
    EXPECT_EQ(expenses, (std::vector<QString>{"60.00", "0.00", "0.00"})); // 51, 52, 53
}

TEST(IncomeStatementFigures, OtherRevenueBelowZeroHidesItsSectionAndStillCounts)
{
    StatementFiguresStore store;
    store.post("421", "12101", 300);
    // Naming 41 as the target lowers it, which takes other revenue to -40.
    store.post("12101", "41", 40);
    store.post("62", "12101", 25); // closing stock below zero stands as it is
    const IncomeStatement::Figures f = store.income();
    const IncomeStatementSheet s = IncomeStatement::sheet(f, {}, {});
    EXPECT_FALSE(s.showOtherRevenue);
    EXPECT_EQ(s.otherRevenueTotal, QStringLiteral("-40.00"));
    EXPECT_EQ(s.closingStock, QStringLiteral("-25.00"));
    // With no opening stock or purchases, subtracting a closing stock of -25 adds 25 to the cost.
    EXPECT_EQ(s.costOfGoods, QStringLiteral("25.00"));
    EXPECT_EQ(s.netIncome, QStringLiteral("235.00")); // 300 - 25 - 40
    // Nothing posted: zeros, never "-0.00".
    StatementFiguresStore empty;
    // A second store is needed because the first already holds postings. Its figures are checked
    // as text, where a negative zero would show.
    const IncomeStatementSheet none = IncomeStatement::sheet(empty.income(), {}, {});
    for (const QString &figure : {none.sales, none.salesReturns, none.netSales, none.closingStock, none.grossProfit,
                                  none.netIncome})
        EXPECT_EQ(figure, QStringLiteral("0.00"));
}

TEST(CashFlowFigures, ActivityFollowsTheCounterAccount)
{
    // Builds an account in memory, without a store. The default name is a neutral word, so cases
    // that rely on it are decided by number, parent or subtype.
    auto account = [](const char *no, const char *parent, const char *subType, const char *name = "حساب") {
        Account a;
        a.accountNo = QString::fromLatin1(no);
        // A null parent leaves parentNo unset, as in the case of 31, which must be recognised
        // without it.
        if (parent)
            a.parentNo = QString::fromLatin1(parent);
        a.subType = QString::fromLatin1(subType);
        a.name = QString::fromUtf8(name);
        return a;
    };
    using CashFlow::Financing;
    using CashFlow::Investing;
    using CashFlow::Operating;
    // Some cases differ in one respect to show which rule wins: 1101 is operating with the subtype
    // profits_and_losses but investing with budget, and 519 stays operating although its name
    // speaks of investment.
    const struct
    {
        Account counter;
        CashFlow::Activity activity;
    } cases[] = {
        {account("421", "42", "profits_and_losses"), Operating},
        {account("61", "6", "trading"), Operating},
        {account("12501", "125", "budget"), Operating},
        {account("21101", "211", "budget"), Operating},
        {account("1101", "11", "profits_and_losses"), Operating}, // the subtype comes first
        {account("519", "51", "profits_and_losses", "مصاريف استثمار"), Operating},
        {account("111", "11", "budget"), Investing},
        {account("1101", "110", "budget"), Investing},
        {account("129", "12", "budget", "استثمارات قصيرة"), Investing},
        {account("13", "1", "budget", "أصول ثابتة أخرى"), Investing},
        {account("32", "3", "budget"), Financing},
        {account("21201", "212", "budget"), Financing},
        {account("31", nullptr, "budget"), Financing},
        {account("35", "3x", "budget"), Financing},
        {account("12201", "122", "budget"), Operating}, // no rule matches
    };
    for (const auto &c : cases)
        EXPECT_EQ(CashFlow::activityOf(&c.counter), c.activity) << c.counter.accountNo.toStdString();
    EXPECT_EQ(CashFlow::activityOf(nullptr), Operating);
}

TEST(CashFlowFigures, CashToCashIsNoItemAndAMissingCounterIsOperating)
{
    StatementFiguresStore store;
    store.post("31", "12101", 800, QDateTime(QDate(2025, 4, 1), QTime(9, 0))); // before the period
    // Outflows are expected to be 0 despite these 400, so 12201 counts as cash just as 12101 does.
    store.post("12101", "12201", 400);
    store.post("12102", "121", 30); // a direct posting on the cash group: still cash
    store.post("125", "12101", 70); // a direct posting on the customers' group
    // Written with SQL because post() requires both accounts to exist, and this source account
    // does not. The date is one day after post()'s default, and the test expects it as the second
    // operating item.
    store.db().execute("INSERT INTO bonds (id, serialNo, fromAccount, fromName, toAccount, toName, user, userName, "
                       "type, price, createdAt, syncStatus, lastModified) VALUES ('gone', '999', 'no-such-account', "
                       "'x', ?, 'cash', 'u1', 'Admin', 'transfer', 5, '2025-05-11T10:00:00.000', 0, "
                       "'2025-05-11T10:00:00.000')",
                       Json::array({ss(store.accountId(QStringLiteral("12101")))}));
    // Its cash side moved the stored balances as the voucher writer would have.
    store.db().execute("UPDATE accounts SET balance = balance + 5 WHERE accountNo IN ('12101', '121', '12', '1')");
    // The direct UPDATE bypasses the service, so the accounts held in memory must be read again
    // before they are passed on.
    store.svc().accountChart().reload();
    const CashFlow::Figures f = CashFlow::figures(store.db(), store.svc().accounts(),
                                                  QDateTime(QDate(2025, 5, 1), QTime(0, 0)),
                                                  QDateTime(QDate(2025, 6, 1), QTime(0, 0)));
    // The April voucher alone makes up the opening 800.00.
    EXPECT_EQ(f.beginning, 80000);
    // 70 from the customers' group and 5 from the missing account make 75.00. Added to the opening
    // 800.00, they give the ending 875.00.
    EXPECT_EQ(f.inflows, 7500);
    EXPECT_EQ(f.outflows, 0);
    ASSERT_EQ(f.items[CashFlow::Operating].size(), 2u);
    // The description says the source is unspecified; the name 'x' stored with the voucher is not
    // used.
    EXPECT_EQ(f.items[CashFlow::Operating][1].description, QStringLiteral("تحصيل من غير محدد"));
    EXPECT_EQ(f.ending, 87500);
    const CashFlowSheet s = CashFlow::sheet(f, {}, {});
    // The exact quotient is 0.09375, shown with two decimals.
    EXPECT_EQ(s.turnover, QStringLiteral("0.09")); // 75 / 800
    EXPECT_EQ(s.margin, QStringLiteral("100.0"));
    EXPECT_TRUE(s.marginGood);
    EXPECT_FALSE(s.investingNegative);
}

} // namespace
