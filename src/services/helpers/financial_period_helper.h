#pragma once

#include "models/financial_period.h"
#include "services/helpers/filter.h"

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

class Database;
class DatabaseService;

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

    FinancialPeriodHelper(Database &db, DatabaseService &service);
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
    // Latest start first.
    std::vector<FinancialPeriod> getAllFinancialPeriods() const;
    std::vector<FinancialPeriod> findFinancialPeriods(const Filter &filter = {}) const;
    // Stores a new period (syncStatus 0, lastModified now) and announces it; gives its id.
    QString insertFinancialPeriod(const FinancialPeriod &period);
    void updateFinancialPeriod(const FinancialPeriod &period);

    // Why the period cannot be closed (Arabic texts); empty when it can.
    QStringList validatePeriodForClosing(const FinancialPeriod &period) const;
    // Balances by account number: the current period's opening balances moved by
    // its vouchers up each account's chain; the stored balances without a period.
    BalanceMap calculateCurrentAccountBalances() const;

    // Closes the period with these balances and their class totals. isYearEnd,
    // when given, replaces the stored mark.
    void closeFinancialPeriod(const QString &periodId, const QString &closedBy, const BalanceMap &closingBalances,
                              std::optional<bool> isYearEnd = std::nullopt);
    // Closes the current period with the current balances and opens the next one
    // with them, as one transaction.
    FinancialPeriod autoClosePeriodAndCreateNext(const QString &closedBy);
    // Stores the period that follows the device's lastClosing, opened with these balances.
    FinancialPeriod createNextPeriod(const BalanceMap &openingBalances);
    // Writes the device record back with this lastClosing.
    void updateDeviceLastClosing(const QDateTime &date);

private:
    BalanceMap calculateDefaultOpeningBalances() const;
    QDateTime now() const { return m_clock(); }

    Database &m_db;
    DatabaseService &m_service;
    Clock m_clock;
};
