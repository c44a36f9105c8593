/*
 * Walks a financial period through its life: how the first one is opened and named, which balances
 * it carries, when it counts as current, when it may be closed and how the next one follows. Tests
 * that need stored data build their own Ledger, set its clock with setNow and call the period
 * service, so the answer to "which period is current" hangs on the time set last. Outcomes are
 * then read from the stored rows, the device's lastClosing and the queue of changes. storePeriod
 * puts rows in place without the checks of createDefaultFinancialPeriod, and failureOf turns a
 * thrown FinancialPeriodError into text that can be compared.
 */
#include "ledger_fixture.h"
#include "services/helpers/bond_helper.h"
#include "services/helpers/financial_period_database.h"
#include "services/helpers/financial_period_helper.h"

#include <gtest/gtest.h>

namespace {

using Range = FinancialPeriodDatabase::Range;

// Runs fn and gives the text of the FinancialPeriodError it throws.
template <typename Fn> std::string failureOf(Fn &&fn)
{
    // Only FinancialPeriodError is turned into text. An exception of another type passes through
    // and fails the calling test, so a database error can't be mistaken for an expected refusal.
    try {
        fn();
    } catch (const FinancialPeriodError &e) {
        return e.what();
    }
    // Reached when fn returns normally. The text matches none of the expected messages, so a
    // missing exception shows up as a readable mismatch.
    return "(no error)";
}

// Stores an open period straight away (as an earlier run would have).
FinancialPeriod storePeriod(Ledger &l, const QDateTime &start, const QDateTime &end, const BalanceMap &opening = {},
                            const QString &status = QStringLiteral("open"))
{
    // The year-end flag follows from the end month alone: a period ending in December is a year
    // end, whatever its length. The id comes from the insert, so the returned copy can be used to
    // look the row up again.
    FinancialPeriod p = FinancialPeriodDatabase::createPeriod(start, end, end.date().month() == 12, opening);
    p.status = status;
    p.id = l.periods().insertFinancialPeriod(p);
    return p;
}

// The first period starts on the first day of the current month, however late in the month today
// is, and runs for closeEvery whole months. With today at 17 May and 3 months it covers May, June
// and July and ends on 31 July.
TEST(FinancialPeriods, FirstPeriodNamesAndRanges)
{
    struct Case
    {
        QDateTime today;
        int closeEvery;
        QDateTime start, end;
        bool yearEnd;
        QString name;
    };
    // The name has four shapes: one month, a range within one year, a range that gives both years
    // when it crosses New Year, and the financial year when the period ends in December. October
    // to December therefore gets the year's name although it lasts three months.
    const std::vector<Case> cases = {
        {at(2025, 5, 17, 9, 30), 3, at(2025, 5, 1), at(2025, 7, 31), false, QStringLiteral("مايو - يوليو 2025")},
        {at(2025, 10, 2), 3, at(2025, 10, 1), at(2025, 12, 31), true, QStringLiteral("السنة المالية 2025")},
        {at(2024, 2, 10), 1, at(2024, 2, 1), at(2024, 2, 29), false, QStringLiteral("فبراير 2024")},
        {at(2025, 11, 30, 23, 59), 3, at(2025, 11, 1), at(2026, 1, 31), false,
         QStringLiteral("نوفمبر 2025 - يناير 2026")},
        {at(2025, 1, 31), 12, at(2025, 1, 1), at(2025, 12, 31), true, QStringLiteral("السنة المالية 2025")},
        // A period of no months would end before it starts: it lasts one month.
        {at(2025, 3, 15), 0, at(2025, 3, 1), at(2025, 3, 31), false, QStringLiteral("مارس 2025")},
    };
    for (const Case &c : cases) {
        // A new ledger for each case, because createDefaultFinancialPeriod refuses to run once a
        // period exists.
        Ledger l({.closeEvery = c.closeEvery});
        l.setNow(c.today);
        const FinancialPeriod p = l.periods().createDefaultFinancialPeriod();
        const std::string label = c.today.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(p.startDate, c.start) << label;
        EXPECT_EQ(p.endDate, c.end) << label;
        EXPECT_EQ(p.isYearEnd, c.yearEnd) << label;
        EXPECT_EQ(p.periodName, c.name) << label;
        EXPECT_EQ(p.status, QStringLiteral("open")) << label;
        EXPECT_EQ(p.notes, QStringLiteral("Default initial financial period")) << label;
        // The period is read back by its id, so the checks cover the stored row as well as the
        // returned object. ASSERT ends the test before an empty result could be dereferenced.
        const auto stored = l.periods().getFinancialPeriodById(p.id.value_or(QString()));
        ASSERT_TRUE(stored) << label;
        EXPECT_EQ(stored->periodName, c.name) << label;
        EXPECT_EQ(stored->endDate, c.end) << label;
        // lastClosing moves to the end of the period just opened, not to the end of one already
        // closed. The device in memory and its row must agree, since the next period is worked out
        // from this date.
        EXPECT_EQ(l.svc().device()->lastClosing, c.end) << label;
        EXPECT_EQ(l.db().scalar("SELECT lastClosing FROM device").get<std::string>(),
                  DateTimes::toIso(c.end).toStdString())
            << label;
    }
}

// The next period starts on the first day of the month after lastClosing; the day and the time of
// day play no part. From 12 May with 2 months it runs from 1 June to 31 July, and the rest of May
// is not covered.
TEST(FinancialPeriods, NextPeriodFollowsTheLastClosing)
{
    struct Case
    {
        QDateTime lastClosing;
        int months;
        Range expected;
        QString name;
    };
    // The case of 31 January 2024 checks the shortest month after a long one: the start is 1
    // February, not a date carried over into March, and the end is the leap day.
    const std::vector<Case> cases = {
        {at(2025, 12, 31), 3, {at(2026, 1, 1), at(2026, 3, 31)}, QStringLiteral("يناير - مارس 2026")},
        {at(2025, 7, 31), 3, {at(2025, 8, 1), at(2025, 10, 31)}, QStringLiteral("أغسطس - أكتوبر 2025")},
        {at(2025, 10, 31), 3, {at(2025, 11, 1), at(2026, 1, 31)}, QStringLiteral("نوفمبر 2025 - يناير 2026")},
        {at(2024, 1, 31, 15, 0), 1, {at(2024, 2, 1), at(2024, 2, 29)}, QStringLiteral("فبراير 2024")},
        {at(2025, 5, 12), 2, {at(2025, 6, 1), at(2025, 7, 31)}, QStringLiteral("يونيو - يوليو 2025")},
    };
    for (const Case &c : cases) {
        const Range r = FinancialPeriodDatabase::calculateNextPeriod(c.lastClosing, c.months);
        const std::string label = c.lastClosing.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(r.startDate, c.expected.startDate) << label;
        EXPECT_EQ(r.endDate, c.expected.endDate) << label;
        EXPECT_EQ(FinancialPeriodDatabase::generatePeriodName(r.startDate, r.endDate, r.endDate.date().month() == 12),
                  c.name)
            << label;
    }
}

// Revenue and expense accounts open the first period at 0 even when their rows hold an amount,
// while other accounts bring their stored balance along. Here 421 and 541 hold 40 and open at 0,
// but 125001 holds 40 and opens at 40.
TEST(FinancialPeriods, FirstPeriodOpensWithTheDefaultBalances)
{
    Ledger l;
    l.addAccount(QStringLiteral("12201"), QStringLiteral("12"), QStringLiteral("debtor"), 250);
    // The amounts are written straight into the table, so the chart must be reloaded before the
    // period is created; otherwise it would still work with the balances it read earlier.
    l.db().exec("UPDATE accounts SET balance = 40 WHERE accountNo IN ('421', '541', '125001')");
    l.svc().accountChart().reload();
    l.setNow(at(2025, 5, 17));
    const FinancialPeriod p = l.periods().createDefaultFinancialPeriod();
    const BalanceMap &o = p.openingBalances;
    // The key is checked as well as the value, so that an account missing from the map can't pass
    // for one that opens at 0.
    for (const char *zero : {"111", "125", "131", "211", "311", "4", "42", "421", "422", "5", "54", "541"}) {
        EXPECT_TRUE(o.contains(QString::fromLatin1(zero))) << zero;
        EXPECT_EQ(o.value(QString::fromLatin1(zero)), 0) << zero;
    }
    EXPECT_EQ(o.value(QStringLiteral("12201")), 250);
    EXPECT_EQ(o.value(QStringLiteral("125001")), 40);
    EXPECT_EQ(o.size(), 21 + 1 + 3); // the chart, 12201, and 111, 131, 311
    // The stored row reads back the same map, in the same order.
    EXPECT_EQ(l.periods().getFinancialPeriodById(*p.id)->openingBalances, o);
}

// The whole queue is compared, so one entry too many fails the test just as a missing one does.
// Creating the period also changes the device's lastClosing, and that change must leave no trace
// here.
TEST(FinancialPeriods, FirstPeriodQueuesThePeriodOnly)
{
    Ledger l;
    l.setNow(at(2025, 5, 17));
    const FinancialPeriod p = l.periods().createDefaultFinancialPeriod();
    // The device record has no server form and is not queued.
    EXPECT_EQ(l.queue(), std::vector<std::string>{"financial_periods CREATE " + p.id->toStdString()});
}

TEST(FinancialPeriods, ExceptionTexts)
{
    {
        // Without a device the two creating calls throw, each with its own text, but
        // initializeFinancialPeriodSystem gives back an empty result instead. None of the three
        // may leave a row behind.
        Ledger l({.withDevice = false});
        EXPECT_EQ(failureOf([&] { l.periods().createDefaultFinancialPeriod(); }),
                  "Device must be configured before creating financial periods");
        EXPECT_EQ(failureOf([&] { l.periods().createNextPeriod({}); }), "Device not found");
        EXPECT_FALSE(l.periods().initializeFinancialPeriodSystem());
        EXPECT_EQ(l.count("financial_periods"), 0);
    }
    Ledger l;
    l.setNow(at(2025, 5, 17));
    l.periods().createDefaultFinancialPeriod();
    EXPECT_EQ(failureOf([&] { l.periods().createDefaultFinancialPeriod(); }), "Financial periods already exist");
    EXPECT_EQ(failureOf([&] { l.periods().closeFinancialPeriod(QStringLiteral("nope"), QStringLiteral("u1"), {}); }),
              "Period not found");
    // 1 September lies after the period's last day, 31 July, so the period is still open but no
    // longer current, and the automatic close finds nothing to work on.
    l.setNow(at(2025, 9, 1));
    EXPECT_EQ(failureOf([&] { l.periods().autoClosePeriodAndCreateNext(QStringLiteral("u1")); }),
              "No current period to close");
    // The refused calls must not change anything: there is still one period, and it is still open.
    EXPECT_EQ(l.count("financial_periods"), 1);
    EXPECT_EQ(l.svc().rows().periods().find().front().status, QStringLiteral("open"));
}

// Calling it again is harmless while a period is current: the second call returns the same period
// by id. Once the stored period has run out, the call returns nothing and does not add another.
TEST(FinancialPeriods, InitializingCreatesTheFirstPeriodOnce)
{
    Ledger l;
    l.setNow(at(2025, 5, 17));
    const auto first = l.periods().initializeFinancialPeriodSystem();
    ASSERT_TRUE(first);
    const auto again = l.periods().initializeFinancialPeriodSystem();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->id, first->id);
    l.setNow(at(2025, 8, 1));
    EXPECT_FALSE(l.periods().initializeFinancialPeriodSystem()); // periods exist, none is current
    EXPECT_EQ(l.count("financial_periods"), 1);
}

// The end date is stored as midnight at the start of the last day, yet the period must stay
// current until that day is over. Comparing the time directly with endDate would lose it from
// 00:00 onwards on 31 July.
TEST(FinancialPeriods, CurrentPeriodCoversItsWholeLastDay)
{
    Ledger l;
    storePeriod(l, at(2025, 5, 1), at(2025, 7, 31));
    // A closed period covers August to October, so the cases of 1 August and 15 September show
    // that matching dates are not enough: the status counts too.
    storePeriod(l, at(2025, 8, 1), at(2025, 10, 31), {}, QStringLiteral("closed"));
    struct Case
    {
        QDateTime now;
        bool current;
    };
    // The cases sit on both sides of each edge, a millisecond before the start and at the start,
    // then the last millisecond of 31 July and midnight of 1 August.
    for (const Case &c : {Case{at(2025, 4, 30, 23, 59, 59, 999), false}, Case{at(2025, 5, 1), true},
                          Case{at(2025, 7, 31), true}, Case{at(2025, 7, 31, 10, 0), true},
                          Case{at(2025, 7, 31, 23, 59, 59, 999), true}, Case{at(2025, 8, 1), false},
                          Case{at(2025, 9, 15), false}}) {
        l.setNow(c.now);
        const auto current = l.periods().getCurrentFinancialPeriod();
        EXPECT_EQ(current.has_value(), c.current) << c.now.toString(Qt::ISODateWithMs).toStdString();
        if (current)
            EXPECT_EQ(current->startDate, at(2025, 5, 1));
    }
}

// The rows are stored as February, August, May, so neither the order of insertion nor its reverse
// gives the expected 8, 5, 2. The filtered list must keep the same order.
TEST(FinancialPeriods, ListsAreLatestStartFirst)
{
    Ledger l;
    storePeriod(l, at(2025, 2, 1), at(2025, 4, 30), {}, QStringLiteral("closed"));
    storePeriod(l, at(2025, 8, 1), at(2025, 10, 31));
    storePeriod(l, at(2025, 5, 1), at(2025, 7, 31));
    auto starts = [](const std::vector<FinancialPeriod> &ps) {
        std::vector<int> months;
        for (const auto &p : ps)
            months.push_back(p.startDate.date().month());
        return months;
    };
    EXPECT_EQ(starts(l.svc().rows().periods().find()), (std::vector<int>{8, 5, 2}));
    EXPECT_EQ(starts(l.svc().rows().periods().find(Filter("status = ?", Json::array({"open"})))),
              (std::vector<int>{8, 5}));
    // The same dates twice break the unique index.
    EXPECT_THROW(storePeriod(l, at(2025, 5, 1), at(2025, 7, 31)), DatabaseError);
}

TEST(FinancialPeriods, ValidationMessages)
{
    Ledger l;
    // The clock stands at noon on 10 August, so a period ending on 11 August is still in the
    // future while one ending on 31 July can be closed.
    l.setNow(at(2025, 8, 10, 12, 0));
    // A voucher at 15:00 on the last day of May-July and one on 9 August.
    l.storeVoucherRow(QStringLiteral("421"), QStringLiteral("12101"), 10, at(2025, 7, 31, 15, 0));
    l.storeVoucherRow(QStringLiteral("421"), QStringLiteral("12101"), 10, at(2025, 8, 9, 9, 0));
    // These periods are never stored. The validation judges the object it is given, and takes from
    // the database only whether vouchers fall between its dates.
    auto period = [](QDateTime s, QDateTime e, const char *status) {
        FinancialPeriod p = FinancialPeriodDatabase::createPeriod(s, e, false, {});
        p.status = QString::fromLatin1(status);
        return p;
    };
    const QString closed = QStringLiteral("الفترة مغلقة بالفعل");
    const QString reversed = QStringLiteral("تاريخ النهاية قبل تاريخ البداية");
    const QString future = QStringLiteral("لا يمكن إغلاق فترة مستقبلية");
    const QString empty = QStringLiteral("لا توجد معاملات في هذه الفترة");
    struct Case
    {
        const char *label;
        FinancialPeriod p;
        QStringList expected;
    };
    // The reasons add up instead of stopping at the first one, and their order is fixed: closed,
    // reversed, future, empty. A locked period gives the same message as a closed one. The
    // reversed period of 1 June to 31 May can hold no voucher, so it is reported as empty too.
    const std::vector<Case> cases = {
        {"ended, with a voucher on its last day", period(at(2025, 5, 1), at(2025, 7, 31), "open"), {}},
        {"ends tomorrow", period(at(2025, 8, 1), at(2025, 8, 11), "open"), {future}},
        {"closed, no voucher", period(at(2025, 1, 1), at(2025, 3, 31), "closed"), {closed, empty}},
        {"locked", period(at(2025, 5, 1), at(2025, 7, 31), "locked"), {closed}},
        {"end before start", period(at(2025, 6, 1), at(2025, 5, 31), "open"), {reversed, empty}},
        {"every reason", period(at(2026, 6, 1), at(2026, 5, 31), "closed"), {closed, reversed, future, empty}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(l.periods().validatePeriodForClosing(c.p), c.expected) << c.label;
}

// With no current period there are no opening balances to start from, so the amounts on the
// accounts are used. The sale puts 115 into 12101 and the expense takes 15 out, which leaves 100
// under root 1, with 115 under 4 and 15 under 5.
TEST(FinancialPeriods, CurrentBalancesWithoutAPeriodAreTheStoredBalances)
{
    Ledger l;
    ASSERT_TRUE(l.bonds().createBond(l.voucher(QStringLiteral("421"), QStringLiteral("12101"), 115, at(2025, 5, 2))));
    ASSERT_TRUE(l.bonds().createBond(l.voucher(QStringLiteral("12101"), QStringLiteral("541"), 15, at(2025, 5, 3))));
    l.setNow(at(2025, 5, 20));
    const BalanceMap b = l.periods().calculateCurrentAccountBalances();
    EXPECT_EQ(b.size(), 21);
    for (const auto &[no, amount] : b)
        EXPECT_EQ(amount, l.balance(no)) << no.toStdString();
    EXPECT_EQ(b.value(QStringLiteral("1")), 100);
    EXPECT_EQ(b.value(QStringLiteral("4")), 115);
    EXPECT_EQ(b.value(QStringLiteral("5")), 15);
}

TEST(FinancialPeriods, CurrentBalancesMoveTheOpeningBalancesByThePeriodsVouchers)
{
    // Follow 12101: it opens at 500 and gains 115 and 1, giving 616. Its ancestors 12 and 1 also
    // take in the 60 of customer 125001 and reach 676. The voucher of 30 April is already part of
    // the opening 500; counted again, it would add another 500.
    Ledger l;
    storePeriod(l, at(2025, 5, 1), at(2025, 7, 31),
                {{"1", 500}, {"12", 500}, {"121", 500}, {"12101", 500}, {"3", 500}, {"31", 500}});
    // Before the period: not counted again.
    l.storeVoucherRow(QStringLiteral("31"), QStringLiteral("12101"), 500, at(2025, 4, 30, 18, 0));
    // During it: a cash sale, a customer's delayed sale, a purchase from a supplier,
    // and an unknown account.
    l.storeVoucherRow(QStringLiteral("421"), QStringLiteral("12101"), 115, at(2025, 5, 1));
    l.storeVoucherRow(QStringLiteral("421"), QStringLiteral("125001"), 60, at(2025, 6, 1, 10, 0));
    l.storeVoucherRow(QStringLiteral("211001"), QStringLiteral("541"), 80, at(2025, 7, 31, 16, 0));
    // Only one side of this voucher is a known account: 12101 still gets its 1, and the other side
    // is dropped without an entry in the result.
    l.storeVoucherRow(QStringLiteral("404"), QStringLiteral("12101"), 1, at(2025, 7, 2));
    l.setNow(at(2025, 7, 31, 17, 0));
    const BalanceMap b = l.periods().calculateCurrentAccountBalances();
    const std::vector<std::pair<const char *, double>> expected = {
        {"1", 676},     {"12", 676}, {"121", 616},    {"12101", 616}, {"3", 500},   {"31", 500},
        {"421", 175},   {"42", 175}, {"4", 175},      {"125001", 60}, {"125", 60},  {"211001", 80},
        {"211", 80},    {"21", 80},  {"2", 80},       {"541", 80},    {"54", 80},   {"5", 80},
    };
    for (const auto &[no, amount] : expected)
        EXPECT_EQ(b.value(QString::fromLatin1(no)), amount) << no;
    // The size check closes the list: accounts with neither an opening balance nor a movement are
    // left out, unlike the case without a period, where the whole chart of 21 is returned.
    EXPECT_EQ(b.size(), qsizetype(expected.size()));
    EXPECT_FALSE(b.contains(Ledger::idOf(QStringLiteral("404"))));
}

TEST(FinancialPeriods, ClosingTotalsComeFromTheRootAccounts)
{
    struct Case
    {
        const char *label;
        BalanceMap closing;
        double revenue, expenses, net, assets, liabilities, equity;
    };
    // The totals are read from roots 1 to 5 only, because a root already contains its
    // sub-accounts. In the first case 4, 42 and 421 each hold 100 and the revenue is 100, not 300.
    // Root 6 with its 40 enters no total, and a missing root counts as 0.
    const std::vector<Case> cases = {
        {"rolled-up chart", {{"4", 100}, {"42", 100}, {"421", 100}, {"5", 30}, {"1", 70}}, 100, 30, 70, 70, 0, 0},
        {"every class",
         {{"1", 900}, {"12", 900}, {"2", 300}, {"211", 300}, {"3", 500}, {"4", 250}, {"5", 150}, {"6", 40}},
         250, 150, 100, 900, 300, 500},
        {"loss", {{"4", 10}, {"5", 25.5}}, 10, 25.5, -15.5, 0, 0, 0},
        {"no balances", {}, 0, 0, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        Ledger l;
        // The opening balance of 5 on root 1 differs from the closing figures, so using the wrong
        // map would show. In the loss case the assets must be 0, not this 5.
        const FinancialPeriod open = storePeriod(l, at(2025, 5, 1), at(2025, 7, 31), {{"1", 5}});
        // Storing the period may have queued changes of its own; they are dropped so that the
        // queue shows what closing adds, a single update.
        l.clearQueue();
        l.setNow(at(2025, 8, 2, 9, 0));
        l.periods().closeFinancialPeriod(*open.id, QStringLiteral("u1"), c.closing);
        const auto p = l.periods().getFinancialPeriodById(*open.id);
        ASSERT_TRUE(p) << c.label;
        EXPECT_EQ(p->status, QStringLiteral("closed")) << c.label;
        EXPECT_EQ(p->totalRevenue, c.revenue) << c.label;
        EXPECT_EQ(p->totalExpenses, c.expenses) << c.label;
        EXPECT_EQ(p->netIncome, c.net) << c.label;
        EXPECT_EQ(p->totalAssets, c.assets) << c.label;
        EXPECT_EQ(p->totalLiabilities, c.liabilities) << c.label;
        EXPECT_EQ(p->totalEquity, c.equity) << c.label;
        EXPECT_EQ(p->closingBalances, c.closing) << c.label;
        EXPECT_EQ(p->openingBalances, open.openingBalances) << c.label;
        EXPECT_EQ(p->periodName, open.periodName) << c.label;
        EXPECT_EQ(p->closedBy, QStringLiteral("u1")) << c.label;
        EXPECT_EQ(p->closedAt, at(2025, 8, 2, 9, 0)) << c.label;
        EXPECT_EQ(l.queue(), std::vector<std::string>{"financial_periods UPDATE " + open.id->toStdString()})
            << c.label;
    }
}

TEST(FinancialPeriods, AutomaticCloseOpensTheNextPeriodWithTheClosingBalances)
{
    Ledger l({.lastClosing = QStringLiteral("2025-04-30T00:00:00.000")});
    l.setNow(at(2025, 5, 17));
    const FinancialPeriod first = l.periods().createDefaultFinancialPeriod();
    ASSERT_TRUE(l.bonds().createBond(l.voucher(QStringLiteral("421"), QStringLiteral("12101"), 115, at(2025, 5, 20))));
    ASSERT_TRUE(l.bonds().createBond(l.voucher(QStringLiteral("12101"), QStringLiteral("541"), 15, at(2025, 7, 31, 20))));
    // Still inside the period, so it is found as current, and late enough to include the expense
    // posted at 20:00.
    l.setNow(at(2025, 7, 31, 21, 0)); // the last day still belongs to the period
    EXPECT_TRUE(l.periods().validatePeriodForClosing(*l.periods().getCurrentFinancialPeriod()).isEmpty());
    l.clearQueue();

    // Closes the current period with the balances calculated at this moment, then opens the one
    // that follows it. Net income comes out as 115 - 15 = 100, the same amount that is left in the
    // cash account.
    const FinancialPeriod next = l.periods().autoClosePeriodAndCreateNext(QStringLiteral("system"));

    const auto closed = l.periods().getFinancialPeriodById(*first.id);
    ASSERT_TRUE(closed);
    EXPECT_TRUE(closed->isClosed());
    EXPECT_EQ(closed->closedBy, QStringLiteral("system"));
    EXPECT_EQ(closed->totalRevenue, 115);
    EXPECT_EQ(closed->totalExpenses, 15);
    EXPECT_EQ(closed->netIncome, 100);
    EXPECT_EQ(closed->totalAssets, 100);
    EXPECT_EQ(closed->closingBalances.value(QStringLiteral("12101")), 100);
    EXPECT_EQ(next.startDate, at(2025, 8, 1));
    EXPECT_EQ(next.endDate, at(2025, 10, 31));
    EXPECT_EQ(next.periodName, QStringLiteral("أغسطس - أكتوبر 2025"));
    EXPECT_FALSE(next.notes);
    const auto storedNext = l.periods().getFinancialPeriodById(*next.id);
    ASSERT_TRUE(storedNext);
    // The two maps are compared whole, so the new period takes over exactly what the old one
    // closed with and no amount gets lost between them.
    EXPECT_EQ(storedNext->openingBalances, closed->closingBalances);
    EXPECT_TRUE(storedNext->isOpen());
    EXPECT_EQ(l.svc().device()->lastClosing, at(2025, 10, 31));
    // The update of the closed period must come before the creation of its successor, so that
    // whoever replays the queue never sees the two out of order.
    EXPECT_EQ(l.queue(), (std::vector<std::string>{"financial_periods UPDATE " + first.id->toStdString(),
                                                    "financial_periods CREATE " + next.id->toStdString()}));
    l.setNow(at(2025, 8, 1));
    EXPECT_EQ(l.periods().getCurrentFinancialPeriod()->id, next.id);
}

TEST(FinancialPeriods, AutomaticCloseKeepsAStoredSuccessor)
{
    // The period after the current one was already stored (by another device, say).
    Ledger l({.lastClosing = QStringLiteral("2025-04-30T00:00:00.000")});
    // This period ends on the device's lastClosing, so the next range worked out from that date is
    // 1 May to 31 July, the very dates of the successor stored below. A second row with those
    // dates would break the unique index.
    const FinancialPeriod current = storePeriod(l, at(2025, 2, 1), at(2025, 4, 30));
    const FinancialPeriod successor = storePeriod(l, at(2025, 5, 1), at(2025, 7, 31));
    l.setNow(at(2025, 4, 30, 12, 0));
    const FinancialPeriod next = l.periods().autoClosePeriodAndCreateNext(QStringLiteral("u1"));
    // The stored successor is handed back instead of a new period. The current one is closed all
    // the same, and lastClosing moves on to 31 July as if the period had just been created.
    EXPECT_EQ(next.id, successor.id);
    EXPECT_TRUE(l.periods().getFinancialPeriodById(*current.id)->isClosed());
    EXPECT_EQ(l.count("financial_periods"), 2);
    EXPECT_EQ(l.svc().device()->lastClosing, at(2025, 7, 31));
}

} // namespace
