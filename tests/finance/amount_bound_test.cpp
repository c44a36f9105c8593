// A voucher whose amount is beyond the program's bound, written by a plain SQLite client
// (the program refuses one), counts nowhere: the monthly sums, the balance engine and
// every statement leave it out with one warning naming it, and every other figure is what
// it was without it, on the writer's connection and in the statements' jobs on the store
// reader's own connection alike.
#include "ledger_fixture.h"

#include "services/accounts_balances.h"
#include "services/balance_engine.h"
#include "services/cash_flow.h"
#include "services/cost_centers.h"
#include "services/general_ledger.h"
#include "services/helpers/bond_helper.h"
#include "services/income_statement.h"
#include "services/store_reader.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include <mutex>

namespace {

using Lines = std::vector<std::string>;

// Figures become text, so two passes compare as one vector and a mismatch prints the failing line
// with its label. For example, label "moved" with 5 and -3 gives "moved: 5 -3".
void add(Lines &out, const std::string &label, const std::vector<qint64> &figures)
{
    std::string line = label + ":";
    for (const qint64 f : figures)
        line += " " + std::to_string(f);
    out.push_back(line);
}

// Every figure of every statement over [from, to), one line each.
Lines statements(Database &db, const std::vector<Account> &chart, const QDateTime &from, const QDateTime &to)
{
    Lines out;
    const BalanceEngine engine(db, chart);
    const auto at = engine.asAt(to);
    add(out, "balances own", at.own);
    add(out, "balances rolled", at.rolled);
    const auto moved = engine.movement(from, to);
    // The four movement lines share one label, so only their order tells them apart: own debit,
    // own credit, rolled debit, rolled credit.
    add(out, "moved", moved.ownDebit);
    add(out, "moved", moved.ownCredit);
    add(out, "moved", moved.rolledDebit);
    add(out, "moved", moved.rolledCredit);

    const AccountsBalancesSheet trial = AccountsBalances::sheet(engine, to, {}, {});
    out.push_back("trial " + trial.trialDebit.toStdString() + " " + trial.trialCredit.toStdString());
    for (const auto &row : trial.trial)
        out.push_back("trial row " + row.accountNo.toStdString() + " " + row.debit.toStdString() + " "
                      + row.credit.toStdString());
    for (const auto &category : trial.categories)
        out.push_back("class " + category.figure.toStdString());

    const auto income = IncomeStatement::figures(engine, from, to);
    add(out, "income", {income.sales, income.salesReturns, income.netSales, income.purchases, income.costOfGoods,
                        income.grossProfit, income.otherRevenueTotal, income.expensesTotal, income.netIncome});

    const auto cash = CashFlow::figures(db, chart, from, to);
    add(out, "cash flow", {cash.beginning, cash.inflows, cash.outflows, cash.net, cash.ending});
    // The nested groups are flattened without naming the group, so an item that changed group
    // would show only if the order of the lines changed too.
    for (const auto &items : cash.items)
        for (const auto &item : items)
            add(out, "cash flow item " + item.createdAt.toStdString(), {item.amount});

    const auto ledger = GeneralLedger::figures(engine, from, to);
    // Position i stands for the same account in the ledger figures, in the chart and in the index
    // given to ledgerOf, so the chart passed in must be the one the engine was built with.
    for (size_t i = 0; i < ledger.size(); ++i) {
        const auto &f = ledger[i];
        add(out, "ledger " + chart[i].accountNo.toStdString(), {f.opening, f.debit, f.credit, f.closing});
        const auto own = GeneralLedger::ledgerOf(db, engine, int(i), from, to);
        add(out, "own ledger", {own.figures.opening, own.figures.debit, own.figures.credit, own.figures.closing});
        for (const auto &e : own.entries)
            add(out, "entry " + e.reference.toStdString(), {e.debit, e.credit, e.balance});
    }
    // Selects every account by its chart index, so the sheet's totals cover the whole chart.
    std::vector<int> all(chart.size());
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = int(i);
    const auto sheet = GeneralLedger::sheet(db, engine, ledger, all, from, to, true, {}, {});
    out.push_back("ledger trial " + sheet.trialDebit.toStdString() + " " + sheet.trialCredit.toStdString());

    for (const auto &centre : CostCenters::allocate(db, chart, from, to))
        add(out, std::string("centre ") + centre.center->code, {centre.total});
    return out;
}

// Guards g_messages, because Qt calls the message handler on whichever thread logs, and the
// reader's job logs from its own.
std::mutex g_messagesMutex;
std::vector<std::string> g_messages;

void keepMessage(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type != QtWarningMsg)
        return;
    std::lock_guard lock(g_messagesMutex);
    g_messages.push_back(text.toStdString());
}

// Counts messages, not occurrences: one message holding the id twice counts once.
int warningsNaming(const std::string &id)
{
    std::lock_guard lock(g_messagesMutex);
    return int(std::count_if(g_messages.begin(), g_messages.end(),
                             [&](const std::string &m) { return m.find(id) != std::string::npos; }));
}

TEST(AmountBound, AVoucherBeyondTheBoundCountsNowhereAndEveryStatementAnswers)
{
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty())
        GTEST_SKIP() << "the sqlite3 shell is not on PATH (Debian package sqlite3)";
    Ledger l;
    for (const auto &[from, to, price, when] : {std::tuple{"421", "12101", 1500.25, at(2025, 1, 10)},
                                                std::tuple{"12101", "541", 400.005, at(2025, 2, 3)},
                                                std::tuple{"421", "125001", 99.99, at(2025, 3, 20)},
                                                std::tuple{"125001", "12101", 50.5, at(2025, 3, 21)},
                                                std::tuple{"211001", "541", 12.345, at(2025, 4, 2)}})
        ASSERT_TRUE(l.bonds().createBond(l.voucher(QString::fromLatin1(from), QString::fromLatin1(to), price, when)));
    // The January voucher falls before the range and feeds only opening figures, while the other
    // four fall inside it.
    const QDateTime from = at(2025, 2, 1), to = at(2025, 5, 1);
    const std::vector<Account> chart = l.svc().accounts();
    const Lines before = statements(l.db(), chart, from, to);
    // Pins real figures, so the later comparisons can't pass on empty statements. In cents, 12101
    // opens with 150025 from January, takes in 5050 and pays out 40001 (400.005 rounded up). The
    // net is 5050 - 40001 = -34951 and the closing figure 150025 - 34951 = 115074.
    ASSERT_NE(std::find(before.begin(), before.end(), "cash flow: 150025 5050 40001 -34951 115074"), before.end());

    // One before the period, alone in its account and month, one inside it.
    const std::string columns = "id, serialNo, fromAccount, fromName, toAccount, toName, user, userName, type, price, createdAt";
    // Both prices overflow qint64 once turned into cents: 9.3e16 becomes 9.3e18, just over the
    // limit of about 9.22e18, and 1e300 is far beyond it. The second row uses accounts and a month
    // that already hold ordinary vouchers, so leaving it out must not disturb their sums.
    const std::string sql =
        "INSERT INTO bonds (" + columns + ") VALUES ('wild-before', 'W1', 'acc-31', 'x', 'acc-12101', 'x', 'u', 'u', 't', "
        "1e300, '2024-12-05T10:00:00.000'), ('wild-inside', 'W2', 'acc-12101', 'x', 'acc-541', 'x', 'u', 'u', 't', "
        "9.3e16, '2025-03-05T10:00:00.000');";
    // Written while the program has the store closed (it holds an open store for itself).
    const QString path = l.db().path();
    l.close();
    QProcess run;
    run.start(shell, {QStringLiteral("-bail"), path, QString::fromStdString(sql)});
    ASSERT_TRUE(run.waitForFinished(60000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    l.reopen();
    ASSERT_TRUE(BalanceEngine::hasMonthSums(l.db()));

    // From here until the handler is restored only EXPECT checks are used, since a failing ASSERT
    // would leave the test with keepMessage still installed.
    const QtMessageHandler previous = qInstallMessageHandler(&keepMessage);
    Lines onWriter;
    EXPECT_NO_THROW(onWriter = statements(l.db(), chart, from, to));
    // The statements' jobs, on the reader's connection and thread.
    StoreReader reader(l.db());
    QObject page;
    // Stays empty if the job never delivers, which tells that case from a job that returned no
    // lines.
    std::optional<Lines> inJob;
    QString failure;
    // The chart and dates are captured by value because the job runs on another thread, while the
    // two callbacks write to locals of this test.
    reader.run<Lines>(
        &page, [chart, from, to](const StoreRows &rows) { return statements(rows.database(), chart, from, to); },
        [&](Lines lines) { inJob = std::move(lines); }, [&](const QString &message) { failure = message; });
    // Waiting this way keeps the event loop turning, so the job's result can be delivered to this
    // thread; a plain blocking wait would hold it back.
    EXPECT_TRUE(QTest::qWaitFor([&] { return reader.pending() == 0; }, 30000));
    qInstallMessageHandler(previous);

    EXPECT_EQ(failure, QString());
    ASSERT_TRUE(inJob.has_value());
    EXPECT_EQ(onWriter, before);
    EXPECT_EQ(*inJob, before);
    // The count spans both passes, so a second warning from the reader's job would fail here.
    EXPECT_EQ(warningsNaming("wild-before"), 1);
    EXPECT_EQ(warningsNaming("wild-inside"), 1);
    // The monthly sums took nothing of them.
    EXPECT_EQ(l.db().scalar("SELECT count(*) FROM bond_month_sums WHERE month IN ('2024-12') OR abs(debit) > 1e14 "
                            "OR abs(credit) > 1e14").get<qint64>(),
              0);
}

} // namespace
