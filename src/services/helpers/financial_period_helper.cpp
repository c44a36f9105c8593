/*
 * Keeps the accounting periods of the financial_periods table and works out which one is current,
 * what a close stores and what opens after it. Closing runs as one path: closePeriod settles who
 * is closing, closeWith reads the period, has closingFiguresOf compute its figures and closeStored
 * write them, and then finds or inserts the following period. Period rows are written through
 * insertFinancialPeriod and updateFinancialPeriod, which also announce them to the listener. The
 * device record supplies the length of a period in months and holds lastClosing, the end of the
 * latest period opened. Moments come from a replaceable clock, and the texts of
 * FinancialPeriodError are part of what callers see.
 */
#include "services/helpers/financial_period_helper.h"

#include "models/bond.h"
#include "services/account_chart.h"
#include "services/atomically.h"
#include "services/balance_engine.h"
#include "services/database.h"
#include "services/helpers/bond_helper.h"
#include "services/helpers/bond_rows.h"
#include "services/helpers/device_helper.h"
#include "services/helpers/financial_period_database.h"
#include "services/helpers/record_rows.h"
#include "services/helpers/row_stamp.h"
#include "services/helpers/user_helper.h"
#include "services/listeners/database_listener.h"
#include "services/shop_state.h"
#include "utils/console.h"
#include "utils/date_time.h"

#include <algorithm>
#include <unordered_set>

namespace {

QString iso(const QDateTime &t)
{
    return DateTimes::toIso(t);
}

// Decides the year-end mark of a new period from its last day alone: October to December is
// marked, while November to January ends in month 1 and is not.
bool endsInDecember(const QDateTime &end)
{
    return end.date().month() == 12;
}

// The key that opens the finance workspace.
const QString kFinancePeriodCloseKey = QStringLiteral("suppliers");

} // namespace

// Steps by calendar date and builds midnight anew instead of adding 24 hours, so a day lengthened
// or shortened by a clock change still ends at the next local midnight. 31 January 00:00 gives 1
// February 00:00, which callers use as an exclusive upper bound.
QDateTime FinancialPeriodHelper::dayAfter(const QDateTime &endDate)
{
    return QDateTime(endDate.date().addDays(1), QTime(0, 0), Qt::LocalTime);
}

FinancialPeriodDatabase::Range FinancialPeriodHelper::nextPeriodAfter(const QDateTime &endDate, int months)
{
    return FinancialPeriodDatabase::calculateNextPeriod(endDate, months);
}

FinancialPeriodHelper::FinancialPeriodHelper(Database &db, DatabaseListener &listener, AccountChart &chart,
                                             const Atomically &atomically, const ShopState &state, DeviceHelper &devices,
                                             UserHelper &users, BondHelper &bonds)
    : m_db(db), m_listener(listener), m_chart(chart), m_atomically(atomically), m_state(state), m_devices(devices),
      m_users(users), m_bonds(bonds), m_clock(&DateTimes::now)
{
}

void FinancialPeriodHelper::setClock(Clock clock)
{
    // Calling an empty std::function throws, so an empty clock puts the real one back instead of
    // being stored.
    m_clock = clock ? std::move(clock) : Clock(&DateTimes::now);
}

std::optional<FinancialPeriod> FinancialPeriodHelper::initializeFinancialPeriodSystem()
{
    try {
        if (!m_devices.getDevice())
            return std::nullopt;
        // Rows of every status count here. A shop whose periods are all closed or past therefore
        // gets no period back, not a second first one.
        if (PeriodRows(m_db).count() > 0)
            return getCurrentFinancialPeriod();
        return createDefaultFinancialPeriod();
    } catch (const std::exception &e) {
        Console::line("Error initializing financial period system: ", e);
        return std::nullopt;
    }
}

// Throws where initializeFinancialPeriodSystem would give nothing, so a direct caller must be
// ready for FinancialPeriodError when the device is missing or a period is already stored.
FinancialPeriod FinancialPeriodHelper::createDefaultFinancialPeriod()
{
    const auto device = m_devices.getDevice();
    if (!device)
        throw FinancialPeriodError("Device must be configured before creating financial periods");
    if (PeriodRows(m_db).count() > 0)
        throw FinancialPeriodError("Financial periods already exist");
    // With closeEvery 3 on 17 May 2025 the range runs from 1 May to 31 July, so the period reaches
    // back to cover the days of May already gone.
    const auto range = FinancialPeriodDatabase::periodStartingIn(now().date(), device->closeEvery);
    FinancialPeriod period = FinancialPeriodDatabase::createPeriod(
        range.startDate, range.endDate, endsInDecember(range.endDate), calculateDefaultOpeningBalances(),
        QStringLiteral("Default initial financial period"), now());
    // The period row and the device's lastClosing are stored together, because createNextPeriod
    // later counts from lastClosing: one without the other would make it repeat this period or
    // leave a gap.
    m_atomically([&] {
        period.id = insertFinancialPeriod(period);
        updateDeviceLastClosing(range.endDate);
    });
    return period;
}

// Copies the stored balances first and then writes zeros over some of them. The order matters:
// copying last would bring the old figures back.
BalanceMap FinancialPeriodHelper::calculateDefaultOpeningBalances() const
{
    BalanceMap balances;
    const auto &accounts = m_chart.accounts();
    for (const Account &a : accounts)
        balances.set(a.accountNo, a.balance);
    for (const char *no : {"111", "125", "131", "211", "311"})
        balances.set(QString::fromLatin1(no), 0);
    // The match is on the first character of the number, so 4, 41 and 411 all start at zero.
    // Revenue and expenses belong to a single period and have nothing to carry into the first one.
    for (const QChar cls : {QLatin1Char('4'), QLatin1Char('5')}) {
        for (const Account &a : accounts) {
            if (a.accountNo.startsWith(cls))
                balances.set(a.accountNo, 0);
        }
    }
    return balances;
}

std::optional<FinancialPeriod> FinancialPeriodHelper::getCurrentFinancialPeriod() const
{
    // endDate holds the start of the last day, so "t before the day after endDate"
    // is "endDate not before the start of t's day".
    const QDateTime t = now();
    // At 15:30 on 31 July a period ending on 31 July still matches, since its endDate equals the
    // start of today; on 1 August it no longer does. A closed period never matches, even when it
    // contains now.
    const auto row = m_db.queryOne(
        "SELECT * FROM financial_periods WHERE status = 'open' AND startDate <= ? AND endDate >= ? LIMIT 1",
        Json::array({ss(iso(t)), ss(iso(QDateTime(t.date(), QTime(0, 0), Qt::LocalTime)))}));
    if (!row)
        return std::nullopt;
    return FinancialPeriod::fromMap(*row);
}

std::optional<FinancialPeriod> FinancialPeriodHelper::getFinancialPeriodById(const QString &id) const
{
    if (auto row = m_db.queryOne("SELECT * FROM financial_periods WHERE id = ?", Json::array({ss(id)})))
        return FinancialPeriod::fromMap(*row);
    return std::nullopt;
}

// The listener gets a period rebuilt from the stamped row, not the argument, so it sees the id and
// stamp that were stored. The returned id comes from the same row, as the argument may have none.
QString FinancialPeriodHelper::insertFinancialPeriod(const FinancialPeriod &period)
{
    Json row = stampedRow(period.toMap());
    m_db.insert("financial_periods", row);
    DatabaseListener::fire(m_listener.onFinancialPeriodCreated, FinancialPeriod::fromMap(row));
    return qs(row["id"].get<std::string>());
}

void FinancialPeriodHelper::updateFinancialPeriod(const FinancialPeriod &period)
{
    Json row = stampedRow(period.toMap());
    m_db.update("financial_periods", row, "id=?", Json::array({row["id"]}));
    DatabaseListener::fire(m_listener.onFinancialPeriodUpdated, period);
}

// Gathers all the reasons that apply instead of stopping at the first, so the user sees them
// together. It only reports, and closeWith makes its own check that the period is open.
QStringList FinancialPeriodHelper::validatePeriodForClosing(const FinancialPeriod &period) const
{
    QStringList messages;
    if (period.isClosed() || period.isLocked())
        messages << QStringLiteral("الفترة مغلقة بالفعل");
    if (period.endDate < period.startDate)
        messages << QStringLiteral("تاريخ النهاية قبل تاريخ البداية");
    // endDate is 00:00 of the last day, so this message disappears when that day begins, not when
    // it ends.
    if (period.endDate > now())
        messages << QStringLiteral("لا يمكن إغلاق فترة مستقبلية");
    // One voucher is enough to answer the question, so the search stops at the first. The upper
    // bound is the day after endDate, which keeps vouchers written during the last day inside.
    ListOptions one;
    one.limit = 1;
    const Filter inPeriod("createdAt >= ? AND createdAt < ?",
                          Json::array({ss(iso(period.startDate)), ss(iso(dayAfter(period.endDate)))}));
    if (BondRows(m_db).find(inPeriod, one).empty())
        messages << QStringLiteral("لا توجد معاملات في هذه الفترة");
    return messages;
}

// Rebuilds the balances from the opening figures and the vouchers since, without reading the
// balances stored on the accounts unless no period is current.
BalanceMap FinancialPeriodHelper::calculateCurrentAccountBalances() const
{
    const auto current = getCurrentFinancialPeriod();
    if (!current) {
        // The stored balances already hold every voucher ever written.
        BalanceMap balances;
        for (const Account &a : m_chart.accounts())
            balances.set(a.accountNo, a.balance);
        return balances;
    }
    BalanceMap balances = current->openingBalances;
    // Each side moves its account and every ancestor by its own type, as the
    // vouchers moved the stored balances; an account not in the chart moves nothing.
    auto post = [&](const QString &accountId, double amount, bool debit) {
        // Remembers the accounts already moved, so a parent chain that leads back to itself ends
        // instead of looping forever or counting the amount twice.
        std::unordered_set<QString> visited;
        const Account *account = m_chart.accountById(accountId);
        while (account && visited.insert(account->accountNo).second) {
            const bool debtor = account->type == QLatin1String("debtor");
            // Adds when the side matches the account's own type and subtracts otherwise. A debit
            // of 100 gives a debtor account +100 and a creditor account -100, and a credit does
            // the reverse; each ancestor is judged by its own type, not by the type of the account
            // below it.
            balances.add(account->accountNo, debit == debtor ? amount : -amount);
            if (!account->parentNo)
                break;
            account = m_chart.accountByNo(*account->parentNo);
        }
    };
    const Filter since("createdAt >= ?", Json::array({ss(iso(current->startDate))}));
    for (const Bond &bond : BondRows(m_db).find(since)) {
        // A voucher credits the account the money leaves and debits the one it reaches. Moving 50
        // between two debtor accounts gives -50 and +50, so a debtor ancestor they share ends
        // unchanged.
        post(bond.fromAccount, bond.price, false);
        post(bond.toAccount, bond.price, true);
    }
    return balances;
}

void FinancialPeriodHelper::closeFinancialPeriod(const QString &periodId, const QString &closedBy,
                                                 const BalanceMap &closingBalances, std::optional<bool> isYearEnd)
{
    const auto stored = getFinancialPeriodById(periodId);
    if (!stored)
        throw FinancialPeriodError("Period not found");
    ClosingFigures figures;
    figures.balances = closingBalances;
    figures.assets = closingBalances.value(QStringLiteral("1"));
    figures.liabilities = closingBalances.value(QStringLiteral("2"));
    figures.equity = closingBalances.value(QStringLiteral("3"));
    figures.revenue = closingBalances.value(QStringLiteral("4"));
    figures.expenses = closingBalances.value(QStringLiteral("5"));
    // Subtracts in whole cents, because doubles would leave noise: 0.30 less 0.10 gives
    // 0.19999999999999998, while 30 less 10 cents gives 0.2.
    figures.netIncome =
        double(BalanceEngine::toCents(figures.revenue) - BalanceEngine::toCents(figures.expenses)) / 100.0;
    closeStored(*stored, closedBy, figures, isYearEnd, stored->notes);
}

// Builds the closed record field by field from the stored one. A field not copied here would reach
// updateFinancialPeriod with its default value, so a new field of FinancialPeriod needs its line
// here too.
FinancialPeriod FinancialPeriodHelper::closeStored(const FinancialPeriod &stored, const QString &closedBy,
                                                   const ClosingFigures &figures, std::optional<bool> isYearEnd,
                                                   const std::optional<QString> &notes)
{
    FinancialPeriod closed;
    closed.id = stored.id;
    closed.periodName = stored.periodName;
    closed.startDate = stored.startDate;
    closed.endDate = stored.endDate;
    closed.status = QStringLiteral("closed");
    closed.openingBalances = stored.openingBalances;
    closed.closingBalances = figures.balances;
    closed.totalAssets = figures.assets;
    closed.totalLiabilities = figures.liabilities;
    closed.totalEquity = figures.equity;
    closed.totalRevenue = figures.revenue;
    closed.totalExpenses = figures.expenses;
    closed.netIncome = figures.netIncome;
    closed.closedBy = closedBy;
    closed.closedAt = now();
    closed.notes = notes;
    // A mark given with the request wins, even when it is false; only a missing one leaves the
    // stored mark.
    closed.isYearEnd = isYearEnd.value_or(stored.isYearEnd);
    closed.createdAt = stored.createdAt;
    updateFinancialPeriod(closed);
    return closed;
}

FinancialPeriod FinancialPeriodHelper::autoClosePeriodAndCreateNext(const QString &closedBy)
{
    const auto current = getCurrentFinancialPeriod();
    if (!current)
        throw FinancialPeriodError("No current period to close");
    ClosingRequest request;
    request.periodId = current->id.value_or(QString());
    request.createNextPeriod = true;
    // The result's next can be dereferenced because createNextPeriod is set: closeWith then either
    // fills it or throws. The request carries no mark and no notes, so the stored ones stay.
    return *closeWith(request, closedBy).next;
}

FinancialPeriodHelper::ClosingFigures FinancialPeriodHelper::closingFiguresOf(const BalanceEngine &engine,
                                                                             const QDateTime &startDate,
                                                                             const QDateTime &endDate)
{
    // The exclusive end serves both figures: balances as at this moment, and movements from
    // startDate up to it.
    const QDateTime end = dayAfter(endDate);
    const auto figures = engine.asAt(end);
    const auto &accounts = engine.chart();
    // Sorts positions, not accounts, since the engine's figures are indexed by an account's place
    // in the chart and would no longer line up with a reordered one.
    std::vector<int> order(accounts.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return accounts[size_t(a)].accountNo < accounts[size_t(b)].accountNo; });
    ClosingFigures out;
    // The engine counts in cents and normal() turns a figure to the account's own side, so a
    // creditor account with 20.00 in debits and 170.00 in credits is stored as 150.00, not
    // -150.00.
    for (int i : order)
        out.balances.set(accounts[size_t(i)].accountNo, double(engine.normal(i, figures.rolled[size_t(i)])) / 100.0);
    // Group balances already hold their children's, so each class is its root's figure.
    out.assets = out.balances.value(QStringLiteral("1"));
    out.liabilities = out.balances.value(QStringLiteral("2"));
    out.equity = out.balances.value(QStringLiteral("3"));
    // Revenue and expenses belong to the period: a closed period's are not carried into the next.
    const auto moves = engine.movement(startDate, end);
    // A chart without this root gives 0 instead of failing, and the two classes are looked up
    // separately, so one may be missing while the other still counts.
    auto own = [&](const char *rootNo) -> BalanceEngine::Cents {
        const auto i = engine.indexOfNo(QString::fromLatin1(rootNo));
        return i ? engine.normal(*i, moves.rolledDebit[size_t(*i)] - moves.rolledCredit[size_t(*i)]) : 0;
    };
    const BalanceEngine::Cents revenue = own("4");
    const BalanceEngine::Cents expenses = own("5");
    out.revenue = double(revenue) / 100.0;
    out.expenses = double(expenses) / 100.0;
    out.netIncome = double(revenue - expenses) / 100.0;
    return out;
}

QString FinancialPeriodHelper::closingUser() const
{
    const auto &signedIn = m_state.user();
    if (!signedIn || !signedIn->id || signedIn->id->isEmpty())
        return QStringLiteral("system");
    // The keys as stored now, not as they were at sign-in.
    const auto stored = m_users.findUser(*signedIn->id);
    // A user removed from the store since signing in is refused just like one without the key.
    if (!stored || !(stored->isAdministrator() || stored->hasPermission(kFinancePeriodCloseKey)))
        throw FinancialPeriodError("Permission denied");
    return *signedIn->id;
}

FinancialPeriodHelper::ClosingResult FinancialPeriodHelper::closePeriod(const ClosingRequest &request)
{
    // closingUser runs before closeWith is entered, so a refused user causes no transaction and no
    // reading of the period.
    return closeWith(request, closingUser());
}

FinancialPeriodHelper::ClosingResult FinancialPeriodHelper::closeWith(const ClosingRequest &request,
                                                                      const QString &closedBy)
{
    ClosingResult result;
    // A close whose next period cannot be made would leave the books without an open
    // period and no way to open one: all of it is stored, or nothing.
    m_atomically([&] {
        // Read inside the transaction, so the status checked and the figures computed belong to
        // the same state of the books that the close is written to.
        const auto stored = getFinancialPeriodById(request.periodId);
        if (!stored)
            throw FinancialPeriodError("Period not found");
        // Only an open period is closed: a closed, locked or otherwise marked one keeps its figures.
        if (!stored->isOpen())
            throw FinancialPeriodError("Period is not open");
        const ClosingFigures figures = closingFiguresOf(BalanceEngine(m_db), stored->startDate, stored->endDate);
        const BalanceMap &balances = figures.balances;
        std::optional<QString> notes = stored->notes;
        // Blank notes leave the stored ones as they are. Otherwise stored "A" and given "B" become
        // "A", a line break, then "B", and the break is left out when nothing was stored.
        if (!request.notes.trimmed().isEmpty()) {
            const QString before = stored->notes.value_or(QString());
            notes = before.isEmpty() ? request.notes : before + QLatin1Char('\n') + request.notes;
        }
        result.closed = closeStored(*stored, closedBy, figures, request.isYearEnd, notes);
        // Leaves only the lambda: the close is still stored, without a next period and with
        // lastClosing untouched.
        if (!request.createNextPeriod)
            return;
        const auto device = m_devices.getDevice();
        if (!device)
            throw FinancialPeriodError("Device not found");
        // Counts from the end of the period being closed, not from the device's lastClosing, so
        // closing an older period leads to the one right after it. An end of 31 July with
        // closeEvery 3 gives 1 August to 31 October.
        const auto range = nextPeriodAfter(stored->endDate, device->closeEvery);
        const auto existing = m_db.queryOne("SELECT * FROM financial_periods WHERE startDate = ? AND endDate = ?",
                                            Json::array({ss(iso(range.startDate)), ss(iso(range.endDate))}));
        // A period with the same two dates is reused as stored, opening balances included, so
        // closing does not insert a second one for the same months.
        if (existing) {
            result.next = FinancialPeriod::fromMap(*existing);
        } else {
            FinancialPeriod next = FinancialPeriodDatabase::createPeriod(
                range.startDate, range.endDate, endsInDecember(range.endDate), balances, std::nullopt, now());
            next.id = insertFinancialPeriod(next);
            result.next = next;
            result.nextCreated = true;
        }
        // Moves lastClosing forward only. Closing an older period whose successor ends earlier
        // than the stored date leaves it alone, and a null date counts as never set.
        if (device->lastClosing.isNull() || device->lastClosing < range.endDate)
            updateDeviceLastClosing(range.endDate);
    });
    return result;
}

FinancialPeriod FinancialPeriodHelper::createNextPeriod(const BalanceMap &openingBalances)
{
    const auto device = m_devices.getDevice();
    if (!device)
        throw FinancialPeriodError("Device not found");
    // lastClosing is the end of the latest period opened, as createDefaultFinancialPeriod and
    // closeWith write it. From 31 October with closeEvery 3 the new period runs from 1 November to
    // 31 January and gets no year-end mark.
    const auto range = FinancialPeriodDatabase::calculateNextPeriod(device->lastClosing, device->closeEvery);
    FinancialPeriod period = FinancialPeriodDatabase::createPeriod(
        range.startDate, range.endDate, endsInDecember(range.endDate), openingBalances, std::nullopt, now());
    period.id = insertFinancialPeriod(period);
    return period;
}

// Does nothing without a device record; callers that need one check for it beforehand.
void FinancialPeriodHelper::updateDeviceLastClosing(const QDateTime &date)
{
    auto device = m_devices.getDevice();
    if (!device)
        return;
    device->lastClosing = date;
    // This stamp takes the real time, not the clock set by setClock, so a test with a fixed moment
    // still sees it change.
    device->lastModified = DateTimes::now();
    m_devices.updateDevice(*device);
}
