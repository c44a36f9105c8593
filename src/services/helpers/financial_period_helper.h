#pragma once

#include "models/account.h"
#include "models/financial_period.h"
#include "services/helpers/filter.h"
#include "services/helpers/financial_period_database.h"

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

class BalanceEngine;
class Database;
class AccountChart;
class Atomically;
class BondHelper;
class DatabaseListener;
class DeviceHelper;
class ShopState;
class UserHelper;

// Thrown with the texts the close-period page and the seeding expect:
// "Device must be configured before creating financial periods", "Financial periods
// already exist", "Period not found", "No current period to close", "Device not found".
class FinancialPeriodError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The repository of table `financial_periods` and the period logic: the first
// period, the current period, current balances, closing and the next period.
//
// A period covers its whole last day: a moment t belongs to it when
// startDate <= t < the day after endDate.
class FinancialPeriodHelper
{
public:
    using Clock = std::function<QDateTime()>;

    FinancialPeriodHelper(Database &db, DatabaseListener &listener, AccountChart &chart, const Atomically &atomically,
                          const ShopState &state, DeviceHelper &devices, UserHelper &users, BondHelper &bonds);
    // The source of "now" (tests set a fixed moment).
    void setClock(Clock clock);

    // The current period, or the new first period when none is stored; none
    // without a device record. Never fails: errors are printed and give none.
    std::optional<FinancialPeriod> initializeFinancialPeriodSystem();
    // The first period, from the first day of this month for the device's
    // closeEvery months, opened with the default opening balances.
    FinancialPeriod createDefaultFinancialPeriod();

    // The open period that contains now.
    std::optional<FinancialPeriod> getCurrentFinancialPeriod() const;
    std::optional<FinancialPeriod> getFinancialPeriodById(const QString &id) const;
    // Stores a new period (syncStatus 0, lastModified now) and announces it; gives its id.
    QString insertFinancialPeriod(const FinancialPeriod &period);
    void updateFinancialPeriod(const FinancialPeriod &period);

    // Why the period cannot be closed (Arabic texts); empty when it can.
    QStringList validatePeriodForClosing(const FinancialPeriod &period) const;
    // Balances by account number: the current period's opening balances moved by
    // its vouchers up each account's chain; the stored balances without a period.
    BalanceMap calculateCurrentAccountBalances() const;

    // Closes the period with these balances and the totals of their class roots (revenue
    // and expenses too: the caller's balances are all it has). isYearEnd, when given,
    // replaces the stored mark. The closing page closes through closePeriod.
    void closeFinancialPeriod(const QString &periodId, const QString &closedBy, const BalanceMap &closingBalances,
                              std::optional<bool> isYearEnd = std::nullopt);

    struct ClosingRequest
    {
        QString periodId;
        bool createNextPeriod = true;
        std::optional<bool> isYearEnd; // none keeps the stored mark
        QString notes;                 // appended to the period's notes on a new line; blank: none
    };
    struct ClosingResult
    {
        FinancialPeriod closed;
        // The period that follows (when asked for): the one added, or the one already
        // stored with its dates.
        std::optional<FinancialPeriod> next;
        bool nextCreated = false;
    };
    // Closes an open period as one transaction: its closing figures (closingFiguresOf,
    // computed inside the transaction), closedBy, closedAt, the
    // year-end mark and the notes; when asked, the next period (nextPeriodAfter) opened
    // with the closing balances unless one with its dates exists, and the device's
    // lastClosing moved forward to its end. closedBy is the signed-in user, who must still
    // hold the finance workspace's key as stored ("system" with nobody signed in).
    // Throws FinancialPeriodError ("Period not found", "Period is not open",
    // "Permission denied", "Device not found") or DatabaseError; on any failure nothing
    // is stored.
    ClosingResult closePeriod(const ClosingRequest &request);
    // Closes the current period and opens the next one, through the same path as
    // closePeriod with this closedBy; gives the next period.
    FinancialPeriod autoClosePeriodAndCreateNext(const QString &closedBy);

    // What closing a period stores and its closing page shows, from the balance engine
    // (over a connection and a chart). The closing balances are every account of the chart under its
    // number (sorted as text), its rolled figure as at the day after endDate on its normal
    // side; the balance-sheet classes (assets "1", liabilities "2", equity "3") are their
    // roots' closing balances. Revenue ("4") and expenses ("5") are the period's own: the vouchers
    // dated inside it, from its start to the end of its last day, rolled into each root on
    // its normal side. Net income is revenue less expenses.
    struct ClosingFigures
    {
        BalanceMap balances;
        double assets = 0, liabilities = 0, equity = 0;
        double revenue = 0, expenses = 0, netIncome = 0;
    };
    static ClosingFigures closingFiguresOf(const BalanceEngine &engine, const QDateTime &startDate,
                                           const QDateTime &endDate);
    // The first moment after a period whose last day is `endDate`.
    static QDateTime dayAfter(const QDateTime &endDate);
    // The period that follows one ending on `endDate`: from the first day of the next
    // month for `months` months.
    static FinancialPeriodDatabase::Range nextPeriodAfter(const QDateTime &endDate, int months);
    // Stores the period that follows the device's lastClosing, opened with these balances.
    FinancialPeriod createNextPeriod(const BalanceMap &openingBalances);
    // Writes the device record back with this lastClosing.
    void updateDeviceLastClosing(const QDateTime &date);

private:
    ClosingResult closeWith(const ClosingRequest &request, const QString &closedBy);
    QString closingUser() const;
    FinancialPeriod closeStored(const FinancialPeriod &stored, const QString &closedBy, const ClosingFigures &figures,
                                std::optional<bool> isYearEnd, const std::optional<QString> &notes);
    BalanceMap calculateDefaultOpeningBalances() const;
    QDateTime now() const { return m_clock(); }

    Database &m_db;
    DatabaseListener &m_listener;
    AccountChart &m_chart;
    const Atomically &m_atomically;
    const ShopState &m_state;
    DeviceHelper &m_devices;
    UserHelper &m_users;
    BondHelper &m_bonds;
    Clock m_clock;
};
