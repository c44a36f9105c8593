// Closing a financial period: the one closing operation of the period helper (closing
// balances from the balance engine, class totals, the next period, the device's last
// closing, notes, the closing user, all or nothing) and the closing tab of the finance
// workspace.

#include "finance_fixture.h"

#include "screens/finance/close_financial_period_page.h"
#include "screens/finance/close_period_confirm_dialog.h"
#include "screens/finance/finance_screen.h"
#include "services/accounts_balances.h"
#include "services/balance_engine.h"
#include "services/helpers/financial_period_database.h"
#include "services/helpers/financial_period_helper.h"
#include "services/helpers/user_helper.h"
#include "services/store_reader.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <random>

namespace {

// Midnight in local time. Period starts and ends are compared with == in these tests, so expected
// dates must be built the same way, with no time of day left in them.
QDateTime closeTestDay(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }

// Most tests here store a period, run closePeriod or the closing page on it, and then read the row
// back through stored(). The FinancialPeriod a test holds is a snapshot from before the close, so
// it is good for its id and dates but not for the outcome.
class FinancialPeriodCloseTest : public FinanceScreensTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, then the store, because m_service is used straight
        // afterwards.
        FinanceScreensTest::SetUp();
        openStore();
        // The store starts with the period of this month; these tests make their own.
        m_service->database().execute("DELETE FROM financial_periods");
    }
    FinancialPeriodHelper &periods() { return m_service->financialPeriodHelper(); }
    // Stores a period straight away, as an earlier run would have.
    FinancialPeriod storePeriod(const QDateTime &start, const QDateTime &end, const QString &status = QStringLiteral("open"),
                                const std::optional<QString> &notes = std::nullopt)
    {
        // The year-end flag follows the end date alone: October to December is a year end,
        // December to February is not.
        FinancialPeriod p = FinancialPeriodDatabase::createPeriod(start, end, end.date().month() == 12, {}, notes,
                                                                  QDateTime::currentDateTime());
        // Set after createPeriod and before the insert, so that a test can store a status such as
        // "locked" or "Closed" without going through a close.
        p.status = status;
        // The id comes from the insert. close() and stored() dereference it, so they only take
        // periods that have been stored.
        p.id = periods().insertFinancialPeriod(p);
        return p;
    }
    void setDevice(int closeEvery, const QDateTime &lastClosing)
    {
        // There is no WHERE clause, so the settings reach whatever device row the store holds.
        // lastClosing is written as ISO text.
        m_service->database().execute("UPDATE device SET closeEvery = ?, lastClosing = ?",
                                      Json::array({closeEvery, ss(DateTimes::toIso(lastClosing))}));
        // The service keeps its own device record, so a change made by SQL has to be loaded again
        // before a close can see it.
        m_service->initDevice();
    }
    FinancialPeriodHelper::ClosingResult close(const FinancialPeriod &p, bool createNext,
                                               const QString &notes = QString())
    {
        // The request carries the id rather than the period, so a close works on the stored row
        // and not on the caller's copy. A refusal comes out as an exception, which failureOf()
        // turns into text.
        FinancialPeriodHelper::ClosingRequest request;
        request.periodId = *p.id;
        request.createNextPeriod = createNext;
        request.notes = notes;
        return periods().closePeriod(request);
    }
    // Reads the row again on each call. The period must exist, as the optional is dereferenced
    // unchecked.
    FinancialPeriod stored(const FinancialPeriod &p) { return *periods().getFinancialPeriodById(*p.id); }
    int periodCount()
    {
        return int(m_service->database().scalar("SELECT COUNT(*) FROM financial_periods").get<qint64>());
    }
    // Counts the rows waiting in sync_queue. Comparing the count before and after a failed close
    // shows whether the close left anything to be sent.
    int queued() { return int(m_service->database().scalar("SELECT COUNT(*) FROM sync_queue").get<qint64>()); }
    std::string failureOf(const std::function<void()> &fn)
    {
        try {
            fn();
        } catch (const std::exception &e) {
            // Returns the exception's own text, so a test checks which rule refused the close and
            // not merely that something threw.
            return e.what();
        }
        // A call that throws nothing gives a text that matches no expected message, so a missing
        // refusal fails the comparison.
        return "(no error)";
    }
    // The balances page's chart figures (and class figures) of the period that ends on `end`.
    std::map<QString, QString> chartFigures(const QDateTime &end, std::map<QString, QString> *classes = nullptr)
    {
        // A new engine for each call, so that vouchers posted since the last call are counted.
        const BalanceEngine engine(m_service->database());
        // The sheet is cut at the day after the end: for a period ending on 28 February the limit
        // is 1 March. Vouchers later on the 28th count, and one at midnight on 1 March does not.
        const auto sheet = AccountsBalances::sheet(engine, FinancialPeriodHelper::dayAfter(end), {}, {});
        std::map<QString, QString> out;
        // The index serves both sheet.categories and kClasses, so the two must stay in the same
        // order for a figure to land under its own root number.
        for (size_t c = 0; c < sheet.categories.size(); ++c) {
            for (const auto &row : sheet.categories[c].rows)
                out[row.accountNo] = row.figure;
            if (classes)
                (*classes)[QString::fromLatin1(AccountsBalances::kClasses[c].rootNo)] = sheet.categories[c].figure;
        }
        return out;
    }
    CloseFinancialPeriodPage *openClosingPage(const std::optional<FinancialPeriod> &period)
    {
        // Without a finance screen there is nothing to select on. The null goes back to the test,
        // which asserts on it.
        FinanceScreen *screen = openFinance();
        if (!screen)
            return nullptr;
        // The two ways into the tab: choosing a period in the workspace opens the page on it,
        // while going to the tab directly leaves the page with no period.
        if (period)
            screen->onPeriodSelected(*period);
        else
            screen->setCurrentIndex(FinanceScreen::ClosePeriodTab);
        // Gives null when the current page is of another type, so a wrong tab shows up as a failed
        // assertion in the test.
        auto *page = qobject_cast<CloseFinancialPeriodPage *>(screen->currentPage());
        if (page)
            eventually([page] {
                // Ready and Choosing are the two states in which loading is over. The result of
                // the wait is not checked here, so the tests assert the state they need.
                return page->state() == CloseFinancialPeriodPage::State::Ready ||
                       page->state() == CloseFinancialPeriodPage::State::Choosing;
            });
        return page;
    }
};

// Rounds to whole cents before formatting, so amounts are compared as text such as "2500.00" and
// not as doubles with their last-bit differences.
QString closeTestCents(double amount) { return BalanceEngine::format(BalanceEngine::toCents(amount)); }

// The expected figures check each other: net income is 1200.00 - 700.00 = 500.00, and assets of
// 2500.00 equal liabilities 0.00 plus equity 2000.00 plus that net income. Equity is stored
// without the period's result.
TEST_F(FinancialPeriodCloseTest, TheFebruaryWeekClosesWithTheStatementsFigures)
{
    postFebruaryWeek();
    // Closing every three months, with the last closing on the very day the period ends. The next
    // period's end and the new last closing both follow from this.
    setDevice(3, closeTestDay(2025, 2, 28));
    const FinancialPeriod feb = storePeriod(closeTestDay(2025, 2, 1), closeTestDay(2025, 2, 28));
    const auto result = close(feb, true);

    const FinancialPeriod closed = stored(feb);
    EXPECT_EQ(closed.status, QStringLiteral("closed"));
    EXPECT_EQ(closeTestCents(closed.totalAssets), QStringLiteral("2500.00"));
    EXPECT_EQ(closeTestCents(closed.totalLiabilities), QStringLiteral("0.00"));
    EXPECT_EQ(closeTestCents(closed.totalEquity), QStringLiteral("2000.00"));
    EXPECT_EQ(closeTestCents(closed.totalRevenue), QStringLiteral("1200.00"));
    EXPECT_EQ(closeTestCents(closed.totalExpenses), QStringLiteral("700.00"));
    EXPECT_EQ(closeTestCents(closed.netIncome), QStringLiteral("500.00"));
    // The voucher of 1 March is not the period's; every account is listed, under its number.
    EXPECT_EQ(closeTestCents(closed.closingBalances.value(QStringLiteral("12101"))), QStringLiteral("1920.00"));
    // Accounts with a zero balance are stored too, so the count is that of the whole chart. The
    // closing page, by contrast, leaves zero balances out of its list.
    EXPECT_EQ(closed.closingBalances.size(), qsizetype(m_service->accounts().size()));
    EXPECT_EQ(closed.closedBy, m_service->user()->id);
    EXPECT_TRUE(closed.closedAt.has_value());
    EXPECT_FALSE(closed.isYearEnd);

    // A fatal assertion, because result.next is dereferenced just below.
    ASSERT_TRUE(result.next && result.nextCreated);
    const FinancialPeriod next = stored(*result.next);
    EXPECT_EQ(next.startDate, closeTestDay(2025, 3, 1));
    // Three months from 1 March are March, April and May, so the end is 31 May.
    EXPECT_EQ(next.endDate, closeTestDay(2025, 5, 31));
    EXPECT_TRUE(next.isOpen());
    // The balances are carried over as they stand, so the new period opens with exactly what the
    // old one closed with.
    EXPECT_EQ(next.openingBalances, closed.closingBalances);
    // The last closing moves to the end of the newly created period, not to the end of the one
    // just closed.
    EXPECT_EQ(m_service->device()->lastClosing, closeTestDay(2025, 5, 31));
}

// Random charts and vouchers written through the real helpers, closed month by month:
// each closing balance is the balances page's chart figure of the same period.
TEST_F(FinancialPeriodCloseTest, RandomHistoriesCloseWithTheBalancesPageFigures)
{
    // The seeds are fixed so that a failure can be repeated, and they are printed with the
    // failures. The store is not emptied between seeds: accounts and vouchers pile up, so later
    // seeds also run on the earlier ones' history.
    for (unsigned seed : {3u, 17u, 29u}) {
        std::mt19937 random(seed);
        // A few accounts of our own, some with typed opening balances, some creditors.
        std::vector<QString> numbers = {QStringLiteral("12101"), QStringLiteral("12201"), QStringLiteral("31"),
                                        QStringLiteral("421"),   QStringLiteral("422"),   QStringLiteral("541"),
                                        QStringLiteral("211")};
        const QString parents[] = {QStringLiteral("125"), QStringLiteral("211"), QStringLiteral("512")};
        for (int i = 0; i < 4; ++i) {
            const QString parent = parents[random() % 3];
            // The seed is part of the number, so accounts of different seeds never clash: seed 3
            // gives endings 30 to 33, seed 17 gives 170 to 173 and seed 29 gives 290 to 293.
            const QString no = parent + QString::number(seed * 10 + unsigned(i));
            // The opening balance lies between 0.00 and 499.99. Only accounts under 211 are
            // creditors, so both normal sides occur when that parent is drawn.
            addAccount(no, QStringLiteral("Random ") + no, parent, double(random() % 50000) / 100.0, false,
                       parent == QLatin1String("211") ? QStringLiteral("creditor") : QStringLiteral("debtor"));
            numbers.push_back(no);
        }
        // Monthly closing, so each close creates the following calendar month and the loop below
        // can walk from January to March.
        setDevice(1, closeTestDay(2024, 12, 31));
        // Built only after the new accounts are in the list, because the range is fixed here: with
        // 7 + 4 numbers it is 0 to 10.
        std::uniform_int_distribution<size_t> pick(0, numbers.size() - 1);
        for (int v = 0; v < 40; ++v) {
            const size_t from = pick(random);
            // Adding 1 to size - 1 and wrapping round can never give the same account back. With
            // 11 accounts and from = 10, the result is 0 to 9.
            const size_t to = (from + 1 + random() % (numbers.size() - 1)) % numbers.size();
            // January to April 2025, some on the first moment of a month.
            const QDateTime when = v % 7 == 0 ? closeTestDay(2025, 2 + v % 3, 1)
                                              : QDateTime(QDate(2025, 1 + int(random() % 4), 1 + int(random() % 28)),
                                                          QTime(int(random() % 24), int(random() % 60)));
            // Amounts run from 0.01 to 900.00. The vouchers v = 0, 7, 14, 21, 28 and 35 fall at
            // midnight on the first of February, March or April, two on each, which tests the
            // exact border between periods. April's vouchers lie after the last period closed here
            // and must not show in any of the figures.
            ASSERT_TRUE(post(numbers[from].toLatin1().constData(), numbers[to].toLatin1().constData(),
                             double(1 + random() % 90000) / 100.0, when));
        }
        // The periods of the previous seed would otherwise be found as successors, and nextCreated
        // would be false.
        m_service->database().execute("DELETE FROM financial_periods");
        FinancialPeriod period = storePeriod(closeTestDay(2025, 1, 1), closeTestDay(2025, 1, 31));
        for (int month = 0; month < 3; ++month) {
            // Each close creates the period that the next turn of the loop closes.
            const auto result = close(period, true);
            const FinancialPeriod closed = stored(period);
            std::map<QString, QString> classes;
            const auto figures = chartFigures(closed.endDate, &classes);
            for (const auto &[number, amount] : closed.closingBalances) {
                const auto it = figures.find(number);
                // An account missing from the chart figures is passed over here. The loop after
                // this one checks the other direction, that no account of the chart lacks a
                // closing balance.
                if (it != figures.end())
                    EXPECT_EQ(closeTestCents(amount), it->second) << seed << " " << month << " " << number.toStdString();
            }
            for (const auto &[number, figure] : figures)
                EXPECT_TRUE(closed.closingBalances.contains(number)) << number.toStdString();
            // Assets, liabilities and equity are balances at the period's end, so they are
            // compared with the class figures directly. Revenue and expenses need the subtraction
            // below.
            EXPECT_EQ(closeTestCents(closed.totalAssets), classes[QStringLiteral("1")]) << seed;
            EXPECT_EQ(closeTestCents(closed.totalLiabilities), classes[QStringLiteral("2")]) << seed;
            EXPECT_EQ(closeTestCents(closed.totalEquity), classes[QStringLiteral("3")]) << seed;
            // Revenue and expenses are the period's own: what the balances page's classes
            // gained from the period's first day to the end of its last.
            std::map<QString, QString> before;
            // The figures as they stood at the end of the day before the period. For February that
            // is 31 January, so a voucher at midnight on 1 February counts as gained in February.
            chartFigures(closed.startDate.addDays(-1), &before);
            // Both texts are turned into whole cents before subtracting, so the difference is
            // exact and is formatted like the stored total it is compared with.
            const auto gained = [&](const char *root) {
                return BalanceEngine::format(BalanceEngine::toCents(classes[QString::fromLatin1(root)].toDouble()) -
                                             BalanceEngine::toCents(before[QString::fromLatin1(root)].toDouble()));
            };
            EXPECT_EQ(closeTestCents(closed.totalRevenue), gained("4")) << seed << " " << month;
            EXPECT_EQ(closeTestCents(closed.totalExpenses), gained("5")) << seed << " " << month;
            EXPECT_EQ(closeTestCents(closed.netIncome),
                      closeTestCents(closed.totalRevenue - closed.totalExpenses)) << seed << " " << month;
            // An account without sub-accounts has its closing balance in the trial balance,
            // as a debit on its normal side or as a credit on the other.
            const BalanceEngine engine(m_service->database());
            const auto sheet = AccountsBalances::sheet(engine, FinancialPeriodHelper::dayAfter(closed.endDate), {}, {});
            int leaves = 0;
            for (const auto &row : sheet.trial) {
                const int i = *engine.indexOfNo(row.accountNo);
                // Accounts with sub-accounts are skipped, since the rule being checked is stated
                // only for those without.
                if (!engine.children(i).empty())
                    continue;
                ++leaves;
                // Brings the two columns to one signed amount, debit positive: a credit of 50.00
                // becomes -5000 cents. engine.normal() then turns it to the account's own side for
                // the comparison.
                const BalanceEngine::Cents own = row.debit.isEmpty() ? -BalanceEngine::toCents(row.credit.toDouble())
                                                                     : BalanceEngine::toCents(row.debit.toDouble());
                EXPECT_EQ(engine.normal(i, own), BalanceEngine::toCents(closed.closingBalances.value(row.accountNo)))
                    << seed << " " << row.accountNo.toStdString();
            }
            // Guards against an empty or nearly empty trial balance, with which the loop above
            // would pass without checking anything.
            EXPECT_GT(leaves, 3) << seed;
            // Needed before the dereferences below and before moving on: without a new period the
            // loop would have nothing to close next.
            ASSERT_TRUE(result.next && result.nextCreated) << seed;
            EXPECT_EQ(stored(*result.next).openingBalances, closed.closingBalances) << seed;
            EXPECT_EQ(result.next->startDate, closed.endDate.addDays(1)) << seed;
            // Moves on to the period just created, whose id the next close uses.
            period = *result.next;
        }
    }
}

// After a close, the next period's page and close count its own revenue and expenses (the
// vouchers dated inside it), not the closed period's; its balances still stand as the
// balances page shows them at its end.
TEST_F(FinancialPeriodCloseTest, TheNextPeriodShowsAndStoresItsOwnRevenueAndExpenses)
{
    postFebruaryWeek(); // February: revenue 1200, expenses 700; 1 March: 999 from capital
    setDevice(1, closeTestDay(2025, 2, 28));
    const FinancialPeriod feb = storePeriod(closeTestDay(2025, 2, 1), closeTestDay(2025, 2, 28));
    const auto febClose = close(feb, true);
    // Fatal because March is read through this optional. The period under test is the one the
    // close itself created, not one stored by hand.
    ASSERT_TRUE(febClose.next);
    const FinancialPeriod march = stored(*febClose.next);
    ASSERT_EQ(march.startDate, closeTestDay(2025, 3, 1));
    const QDateTime tenth(QDate(2025, 3, 10), QTime(10, 0));
    // The first account is credited and the second debited, so this is revenue of 250 received in
    // cash. The next two lines are expenses of 80 and 15.50 paid from cash.
    ASSERT_TRUE(post("421", "12101", 250, tenth));
    ASSERT_TRUE(post("12101", "541", 80, tenth));
    ASSERT_TRUE(post("12101", "512001", 15.5, tenth));
    ASSERT_TRUE(post("421", "12101", 40, closeTestDay(2025, 4, 1))); // the next period's

    std::map<QString, QString> classes;
    // Taken before March is closed, as the yardstick for the page's balances.
    const auto figures = chartFigures(march.endDate, &classes);
    CloseFinancialPeriodPage *page = openClosingPage(march);
    ASSERT_TRUE(page);
    ASSERT_EQ(page->state(), CloseFinancialPeriodPage::State::Ready);
    // March's own vouchers only: 250 of revenue, 80 + 15.50 = 95.50 of expenses and 154.50 left.
    // February's 1200 and 700 must not come back, nor April's 40.
    EXPECT_EQ(closeTestCents(page->revenue()), QStringLiteral("250.00"));
    EXPECT_EQ(closeTestCents(page->expenses()), QStringLiteral("95.50"));
    EXPECT_EQ(closeTestCents(page->netIncome()), QStringLiteral("154.50"));
    // The same three figures once more as displayed, so that the labels are checked as well as the
    // values behind them.
    EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("closeRevenue"))->text(), QStringLiteral("250.00"));
    EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("closeExpenses"))->text(), QStringLiteral("95.50"));
    EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("closeNetIncome"))->text(), QStringLiteral("154.50"));
    // The balance sheet's classes and every balance run on from February.
    EXPECT_EQ(closeTestCents(page->assets()), classes[QStringLiteral("1")]);
    EXPECT_EQ(closeTestCents(page->equity()), classes[QStringLiteral("3")]);
    // February's 2500.00, plus 999 from capital on 1 March, plus 250 of revenue, less 95.50 of
    // expenses, makes 3653.50.
    EXPECT_EQ(closeTestCents(page->assets()), QStringLiteral("3653.50"));
    // at() throws for a number that the chart does not have, so a balance listed under an unknown
    // account fails the test too.
    for (const auto &[number, amount] : page->balances())
        EXPECT_EQ(closeTestCents(amount), figures.at(number)) << number.toStdString();

    // Closed through the helper while the page stays open, so the page still holds the balances it
    // worked out before the close.
    close(march, false);
    const FinancialPeriod closed = stored(march);
    EXPECT_EQ(closeTestCents(closed.totalRevenue), QStringLiteral("250.00"));
    EXPECT_EQ(closeTestCents(closed.totalExpenses), QStringLiteral("95.50"));
    EXPECT_EQ(closeTestCents(closed.netIncome), QStringLiteral("154.50"));
    EXPECT_EQ(closeTestCents(closed.totalAssets), QStringLiteral("3653.50"));
    // What the page showed beforehand and what the close stored must be the same map, accounts and
    // amounts alike.
    EXPECT_EQ(closed.closingBalances, page->balances());
    // February keeps its own figures.
    EXPECT_EQ(closeTestCents(stored(feb).totalRevenue), QStringLiteral("1200.00"));
}

TEST_F(FinancialPeriodCloseTest, NextPeriodsFollowTheClosedPeriodsEnd)
{
    struct Case
    {
        QDateTime start, end;
        // In months: with 3, a next period starting on 1 September ends on 30 November.
        int closeEvery;
        QDateTime lastClosing; // before the close
        QDateTime nextStart, nextEnd;
        // UTF-8 text that serves twice: as the expected period name and as the label in failure
        // messages.
        const char *name;
        bool yearEnd;
        QDateTime lastClosingAfter;
    };
    // The end month alone decides the year end: October to December is one and takes the year's
    // name, while December 2025 to February 2026 is not and names both years. In the third case
    // the new end, 28 February, is earlier than the device's 30 June, so the last closing stays.
    const Case cases[] = {
        {closeTestDay(2025, 6, 1), closeTestDay(2025, 8, 31), 3, closeTestDay(2025, 8, 31), closeTestDay(2025, 9, 1),
         closeTestDay(2025, 11, 30), "سبتمبر - نوفمبر 2025", false, closeTestDay(2025, 11, 30)},
        {closeTestDay(2025, 7, 1), closeTestDay(2025, 9, 30), 3, closeTestDay(2025, 9, 30), closeTestDay(2025, 10, 1),
         closeTestDay(2025, 12, 31), "السنة المالية 2025", true, closeTestDay(2025, 12, 31)},
        // The next period follows the closed one, not the device's last closing, which
        // never moves back.
        {closeTestDay(2025, 1, 1), closeTestDay(2025, 1, 31), 1, closeTestDay(2025, 6, 30), closeTestDay(2025, 2, 1),
         closeTestDay(2025, 2, 28), "فبراير 2025", false, closeTestDay(2025, 6, 30)},
        {closeTestDay(2025, 11, 1), closeTestDay(2025, 11, 30), 3, closeTestDay(2025, 11, 30),
         closeTestDay(2025, 12, 1), closeTestDay(2026, 2, 28), "ديسمبر 2025 - فبراير 2026", false,
         closeTestDay(2026, 2, 28)},
    };
    for (const Case &c : cases) {
        // Each case starts with no periods, so that no period left by an earlier case can be taken
        // as the successor.
        m_service->database().execute("DELETE FROM financial_periods");
        setDevice(c.closeEvery, c.lastClosing);
        const FinancialPeriod p = storePeriod(c.start, c.end);
        const auto result = close(p, true);
        ASSERT_TRUE(result.next && result.nextCreated) << c.name;
        const FinancialPeriod next = stored(*result.next);
        EXPECT_EQ(next.startDate, c.nextStart) << c.name;
        EXPECT_EQ(next.endDate, c.nextEnd) << c.name;
        EXPECT_EQ(next.periodName, QString::fromUtf8(c.name));
        EXPECT_EQ(next.isYearEnd, c.yearEnd) << c.name;
        EXPECT_EQ(m_service->device()->lastClosing, c.lastClosingAfter) << c.name;
    }
}

// When a period already follows the closed one, the close returns that period with nextCreated
// false and adds no row, even though a next period was asked for.
TEST_F(FinancialPeriodCloseTest, ClosingAnOlderPeriodKeepsItsSuccessor)
{
    setDevice(3, closeTestDay(2025, 6, 30));
    const FinancialPeriod first = storePeriod(closeTestDay(2025, 1, 1), closeTestDay(2025, 3, 31));
    const FinancialPeriod second = storePeriod(closeTestDay(2025, 4, 1), closeTestDay(2025, 6, 30));
    const auto result = close(first, true);
    EXPECT_TRUE(stored(first).isClosed());
    EXPECT_FALSE(result.nextCreated);
    ASSERT_TRUE(result.next);
    EXPECT_EQ(result.next->id, second.id);
    EXPECT_EQ(periodCount(), 2);
    // Nothing was created, so the last closing has no new end to move to.
    EXPECT_EQ(m_service->device()->lastClosing, closeTestDay(2025, 6, 30));
    // Only an open period is closed: closing twice, or a period marked otherwise, is refused.
    EXPECT_EQ(failureOf([&] { close(first, false); }), "Period is not open");
    // The capital letter matters: only the exact status "open" can be closed, and the refusal
    // leaves the stored text as it was.
    const FinancialPeriod marked = storePeriod(closeTestDay(2024, 1, 1), closeTestDay(2024, 3, 31), QStringLiteral("Closed"));
    EXPECT_EQ(failureOf([&] { close(marked, false); }), "Period is not open");
    EXPECT_EQ(stored(marked).status, QStringLiteral("Closed"));
}

// One period goes through two refusals and then a successful close, which also shows that the
// refusals left nothing behind to block it.
TEST_F(FinancialPeriodCloseTest, AFailedCloseStoresNothing)
{
    postFebruaryWeek();
    const FinancialPeriod feb = storePeriod(closeTestDay(2025, 2, 1), closeTestDay(2025, 2, 28));
    // Counted after the vouchers and the period are stored, so that anything they queued is not
    // put down to the close.
    const int queueBefore = queued();

    // No device record while the next period is asked for.
    m_service->database().execute("DELETE FROM device");
    // Drops the record the service had loaded. With the row gone but the record kept, the close
    // would still find a device.
    m_service->initDevice();
    EXPECT_EQ(failureOf([&] { close(feb, true); }), "Device not found");
    EXPECT_TRUE(stored(feb).isOpen());
    // The status alone is not enough: balances written before the failure would show here.
    EXPECT_TRUE(stored(feb).closingBalances.isEmpty());
    EXPECT_EQ(periodCount(), 1);
    EXPECT_EQ(queued(), queueBefore);

    // The signed-in user lost the workspace's key since signing in.
    m_service->database().execute("UPDATE users SET roles = 'sell' WHERE id = ?", Json::array({ss(*m_service->user()->id)}));
    // The role was changed only in the table and the signed-in user was not reloaded, so the
    // refusal shows that the close looks at the stored roles. No next period is asked for, as the
    // missing device would be an error of its own.
    EXPECT_EQ(failureOf([&] { close(feb, false); }), "Permission denied");
    EXPECT_TRUE(stored(feb).isOpen());

    // Without the next period the device is not needed; nobody signed in closes as "system".
    m_app->setUser(std::nullopt);
    close(feb, false);
    EXPECT_TRUE(stored(feb).isClosed());
    EXPECT_EQ(stored(feb).closedBy, QStringLiteral("system"));
    EXPECT_EQ(periodCount(), 1);
}

TEST_F(FinancialPeriodCloseTest, ClosingNotesAreAppendedOnANewLine)
{
    struct Case
    {
        std::optional<QString> stored;
        QString typed;
        std::optional<QString> expected;
    };
    // Stored and typed notes are joined by a line break, and typed text alone stands without one.
    // Typed text of only spaces and line breaks counts as nothing, and with neither the notes stay
    // null rather than becoming an empty string.
    const Case cases[] = {
        {QStringLiteral("Default initial financial period"), QStringLiteral("Checked by the auditor"),
         QStringLiteral("Default initial financial period\nChecked by the auditor")},
        {std::nullopt, QStringLiteral("ملاحظة الإغلاق"), QStringLiteral("ملاحظة الإغلاق")},
        {QStringLiteral("Kept"), QStringLiteral("   \n "), QStringLiteral("Kept")},
        {std::nullopt, QString(), std::nullopt},
    };
    // Each case gets a month of its own, January to April 2024. Day 28 exists in each of them.
    int month = 1;
    for (const Case &c : cases) {
        const FinancialPeriod p = storePeriod(closeTestDay(2024, month, 1), closeTestDay(2024, month, 28),
                                              QStringLiteral("open"), c.stored);
        ++month;
        close(p, false, c.typed);
        EXPECT_EQ(stored(p).notes, c.expected) << c.typed.toStdString();
    }
}

// One period that breaks the four rules together, so that their order can be checked in a single
// list.
TEST_F(FinancialPeriodCloseTest, ReasonsComeInTheirOrderAndKeepCloseDisabled)
{
    const QDateTime future = QDateTime::currentDateTime().addDays(40);
    // It starts 40 days from now and ends 20 days before its start, which is still 20 days ahead.
    // It is therefore reversed and in the future, besides being locked and without vouchers.
    const FinancialPeriod all = storePeriod(future, future.addDays(-20), QStringLiteral("locked"));
    EXPECT_EQ(periods().validatePeriodForClosing(all),
              (QStringList{QStringLiteral("الفترة مغلقة بالفعل"), QStringLiteral("تاريخ النهاية قبل تاريخ البداية"),
                           QStringLiteral("لا يمكن إغلاق فترة مستقبلية"),
                           QStringLiteral("لا توجد معاملات في هذه الفترة")}));

    CloseFinancialPeriodPage *page = openClosingPage(all);
    ASSERT_TRUE(page);
    ASSERT_EQ(page->state(), CloseFinancialPeriodPage::State::Ready);
    // The page shows the helper's reasons unchanged and in the same order, with one label for
    // each.
    EXPECT_EQ(page->validationMessages(), periods().validatePeriodForClosing(all));
    EXPECT_EQ(page->findChildren<QLabel *>(QStringLiteral("closeValidationMessage")).size(), 4);
    auto *button = page->findChild<QPushButton *>(QStringLiteral("closePeriodButton"));
    ASSERT_TRUE(button);
    EXPECT_FALSE(button->isEnabled());
    // Opening the confirmation directly is refused as well, so the rule does not rest on the
    // disabled button alone.
    EXPECT_EQ(page->confirmClose(), nullptr);
}

TEST_F(FinancialPeriodCloseTest, ThePageClosesTheChosenPeriodWithItsFigures)
{
    postFebruaryWeek();
    // An account without an opening balance or vouchers, there to check that the page leaves zero
    // balances out.
    addAccount(QStringLiteral("12502"), QStringLiteral("Zero customer"), QStringLiteral("125"));
    setDevice(3, closeTestDay(2025, 2, 28));
    const FinancialPeriod feb = storePeriod(closeTestDay(2025, 2, 1), closeTestDay(2025, 2, 28));
    // Gives the workspace a page to return to, so that its closing can be seen in the stack.
    ASSERT_TRUE(m_router->push(QStringLiteral("/home")));
    CloseFinancialPeriodPage *page = openClosingPage(feb);
    ASSERT_TRUE(page);
    ASSERT_EQ(page->state(), CloseFinancialPeriodPage::State::Ready);
    EXPECT_TRUE(page->validationMessages().isEmpty());
    EXPECT_EQ(closeTestCents(page->revenue()), QStringLiteral("1200.00"));
    EXPECT_EQ(closeTestCents(page->expenses()), QStringLiteral("700.00"));
    EXPECT_EQ(closeTestCents(page->netIncome()), QStringLiteral("500.00"));
    EXPECT_EQ(closeTestCents(page->assets()), QStringLiteral("2500.00"));
    EXPECT_EQ(closeTestCents(page->liabilities()), QStringLiteral("0.00"));
    EXPECT_EQ(closeTestCents(page->equity()), QStringLiteral("2000.00"));
    EXPECT_FALSE(page->markAsYearEnd());
    EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("closeNetIncome"))->text(), QStringLiteral("500.00"));
    // Zero balances are not listed; the rows run by number as text.
    const auto rows = page->listedBalances();
    // Without rows, the checks below would pass without testing anything.
    ASSERT_FALSE(rows.empty());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_NE(BalanceEngine::toCents(rows[i].second), 0);
        // The first row has none before it. The strict comparison also rules out the same number
        // twice. The order is that of text, so "12101" comes before "211".
        if (i)
            EXPECT_LT(rows[i - 1].first, rows[i].first);
    }
    EXPECT_TRUE(std::none_of(rows.begin(), rows.end(), [](const auto &r) { return r.first == QLatin1String("12502"); }));

    page->findChild<QPlainTextEdit *>(QStringLiteral("closeNotes"))->setPlainText(QStringLiteral("February checked"));
    // Unticked before the button is pressed: the dialog then has no line about a next period, and
    // the close neither creates one nor moves the last closing.
    page->findChild<QCheckBox *>(QStringLiteral("closeCreateNext"))->setChecked(false);
    // The button only opens the confirmation. The period is closed by the dialog's own button
    // further down.
    page->findChild<QPushButton *>(QStringLiteral("closePeriodButton"))->click();
    auto *dialog = openOverlayDialog<ClosePeriodConfirmDialog>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("confirmPeriod"))->text(),
              QStringLiteral("Period: ") + feb.periodName);
    EXPECT_FALSE(dialog->findChild<QLabel *>(QStringLiteral("confirmNext")));
    dialog->findChild<QPushButton *>(QStringLiteral("confirmClose"))->click();

    // The workspace closes with the success message over the window.
    EXPECT_TRUE(eventually([this] { return stack() == QStringList{QStringLiteral("/home")}; }));
    EXPECT_EQ(floatingText(), QStringLiteral("Financial period \"") + feb.periodName +
                                  QStringLiteral("\" has been closed successfully"));
    const FinancialPeriod closed = stored(feb);
    EXPECT_TRUE(closed.isClosed());
    // Compared as doubles without rounding, which works because whole numbers of this size are
    // held exactly.
    EXPECT_EQ(closed.totalRevenue, 1200);
    EXPECT_EQ(closed.netIncome, 500);
    EXPECT_EQ(closed.notes, QStringLiteral("February checked"));
    EXPECT_EQ(periodCount(), 1);
    EXPECT_EQ(m_service->device()->lastClosing, closeTestDay(2025, 2, 28));
}

TEST_F(FinancialPeriodCloseTest, AFailedCloseShowsTheErrorAndKeepsThePage)
{
    postFebruaryWeek();
    const FinancialPeriod feb = storePeriod(closeTestDay(2025, 2, 1), closeTestDay(2025, 2, 28));
    // Set before the page is opened. The error message expected below is the Arabic one.
    setLanguage(QStringLiteral("ar"));
    CloseFinancialPeriodPage *page = openClosingPage(feb);
    ASSERT_TRUE(page);
    ASSERT_EQ(page->state(), CloseFinancialPeriodPage::State::Ready);
    // The device is removed only once the page is Ready, so the failure comes from the close
    // itself and not from loading. It fails because the next period is asked for unless the box is
    // unticked.
    m_service->database().execute("DELETE FROM device");
    m_service->initDevice();
    // Starts the close without the confirmation dialog. The page is closing at once and finishes
    // later, hence the wait before the results are read.
    page->startClose();
    EXPECT_TRUE(page->isClosing());
    EXPECT_TRUE(eventually([page] { return !page->isClosing(); }));
    // The user sees a general message in their own language, not the exception's text "Device not
    // found".
    EXPECT_EQ(floatingText(), QStringLiteral("خطأ في إغلاق الفترة"));
    EXPECT_TRUE(qobject_cast<FinanceScreen *>(m_router->top()));
    EXPECT_TRUE(stored(feb).isOpen());
    EXPECT_EQ(periodCount(), 1);
    // The button is usable again, so the close can be tried once more from the same page.
    EXPECT_TRUE(page->findChild<QPushButton *>(QStringLiteral("closePeriodButton"))->isEnabled());
}

TEST_F(FinancialPeriodCloseTest, WithoutAPeriodThePageOffersTheOpenOnes)
{
    // SetUp removed the periods, so the page first shows its empty state.
    CloseFinancialPeriodPage *page = openClosingPage(std::nullopt);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->state(), CloseFinancialPeriodPage::State::Choosing);
    EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("closeNoOpenPeriods"))->text(),
              QStringLiteral("No Open Periods Found"));

    // A closed period beside the two open ones, to show that the list leaves it out.
    storePeriod(closeTestDay(2025, 1, 1), closeTestDay(2025, 3, 31), QStringLiteral("closed"));
    const FinancialPeriod dec = storePeriod(closeTestDay(2024, 10, 1), closeTestDay(2024, 12, 31));
    const FinancialPeriod apr = storePeriod(closeTestDay(2025, 4, 1), closeTestDay(2025, 6, 30));
    // The page read its list before these rows were stored, so it has to be told to read again.
    page->findChild<QPushButton *>(QStringLiteral("closeRefresh"))->click();
    ASSERT_EQ(page->openPeriods().size(), 2u);
    EXPECT_EQ(page->openPeriods()[0].id, apr.id); // latest start first
    const auto cards = page->findChildren<QFrame *>(QStringLiteral("openPeriodCard"));
    // Fatal because cards[1] is used below. The cards follow the order of openPeriods(), so the
    // second is October to December 2024.
    ASSERT_EQ(cards.size(), 2);
    EXPECT_TRUE(cards[1]->findChild<QLabel *>(QStringLiteral("openPeriodYearEnd")));
    QTest::mouseClick(cards[1], Qt::LeftButton);
    EXPECT_TRUE(eventually([page] { return page->state() == CloseFinancialPeriodPage::State::Ready; }));
    EXPECT_EQ(page->period()->id, dec.id);
    // A period ending in December is marked as a year end, badge and all.
    EXPECT_TRUE(page->markAsYearEnd());
    // isVisibleTo() asks whether the badge would show if the page did, so the check does not
    // depend on the window being on screen.
    EXPECT_TRUE(page->findChild<QLabel *>(QStringLiteral("closeYearEndBadge"))->isVisibleTo(page));
    // A single reason is left, that the period has no transactions. The page still reaches Ready,
    // as reasons forbid the close and not the view.
    EXPECT_EQ(page->validationMessages(), QStringList{QStringLiteral("لا توجد معاملات في هذه الفترة")});
}

} // namespace
