#pragma once

#include "models/financial_period.h"

#include <QDateTime>
#include <QString>
#include <optional>

// The pure operations behind new financial periods: their dates, names and records.
class FinancialPeriodDatabase
{
public:
    struct Range
    {
        QDateTime startDate; // first day of a month, 00:00
        QDateTime endDate;   // last day of the period's last month, 00:00
    };

    // A new open period, not stored: its name from generatePeriodName, empty
    // closing balances, zero totals, no adjustment entries.
    static FinancialPeriod createPeriod(const QDateTime &start, const QDateTime &end, bool isYearEnd,
                                        const BalanceMap &openingBalances,
                                        const std::optional<QString> &notes = std::nullopt,
                                        const QDateTime &createdAt = QDateTime());
    // "السنة المالية 2025", "فبراير 2024", "مايو - يوليو 2025" or "نوفمبر 2025 - يناير 2026".
    static QString generatePeriodName(const QDateTime &start, const QDateTime &end, bool isYearEnd);
    // The period of `months` months (at least one) that starts on the first day
    // of the month after the one of lastClosing.
    static Range calculateNextPeriod(const QDateTime &lastClosing, int months);
    // The period of `months` months (at least one) that starts on the first day of
    // the month of `day`.
    static Range periodStartingIn(const QDate &day, int months);
    static QString monthName(int month);
};
