/*
 * Works out the dates and names of financial periods and fills in new period records, without
 * storing them. Periods are made of whole calendar months: calculateNextPeriod finds the month
 * after the last closing and periodStartingIn turns it into a range. createPeriod takes its dates
 * as given and names them through generatePeriodName.
 */
#include "services/helpers/financial_period_database.h"

#include "utils/date_time.h"

#include <QStringList>
#include <algorithm>

namespace {
QDateTime midnight(const QDate &day)
{
    return QDateTime(day, QTime(0, 0), Qt::LocalTime);
}
} // namespace

QString FinancialPeriodDatabase::monthName(int month)
{
    static const QStringList names = {
        QStringLiteral("يناير"), QStringLiteral("فبراير"), QStringLiteral("مارس"),  QStringLiteral("أبريل"),
        QStringLiteral("مايو"),  QStringLiteral("يونيو"),  QStringLiteral("يوليو"), QStringLiteral("أغسطس"),
        QStringLiteral("سبتمبر"), QStringLiteral("أكتوبر"), QStringLiteral("نوفمبر"), QStringLiteral("ديسمبر")};
    // Months count from 1 and the list from 0; a month outside 1 to 12, such as the 0 of an
    // invalid date, gives an empty name.
    return month >= 1 && month <= 12 ? names[month - 1] : QString();
}

QString FinancialPeriodDatabase::generatePeriodName(const QDateTime &start, const QDateTime &end, bool isYearEnd)
{
    const QDate s = start.date();
    const QDate e = end.date();
    // Tested first, so a year-end period is named by its starting year alone, even when it runs
    // into the next one.
    if (isYearEnd)
        return QStringLiteral("السنة المالية ") + QString::number(s.year());
    if (s.year() == e.year() && s.month() == e.month())
        return monthName(s.month()) + QLatin1Char(' ') + QString::number(s.year());
    // The year is written once when both ends share it, and after each month when they do not.
    if (s.year() == e.year())
        return monthName(s.month()) + QStringLiteral(" - ") + monthName(e.month()) + QLatin1Char(' ')
               + QString::number(s.year());
    return monthName(s.month()) + QLatin1Char(' ') + QString::number(s.year()) + QStringLiteral(" - ")
           + monthName(e.month()) + QLatin1Char(' ') + QString::number(e.year());
}

FinancialPeriodDatabase::Range FinancialPeriodDatabase::periodStartingIn(const QDate &day, int months)
{
    // A period of no months would end before it starts.
    months = std::max(months, 1);
    const QDate first(day.year(), day.month(), 1);
    // The end is the day before the month that follows: 15 November 2024 with 3 months gives 1
    // November 2024 to 31 January 2025. It is midnight at the start of that last day, so later
    // times on that day compare as after the end.
    return Range{midnight(first), midnight(first.addMonths(months).addDays(-1))};
}

FinancialPeriodDatabase::Range FinancialPeriodDatabase::calculateNextPeriod(const QDateTime &lastClosing, int months)
{
    const QDate last = lastClosing.date();
    // Going through the first of the month carries the year over: a closing on 31 December 2024
    // starts the next period on 1 January 2025.
    return periodStartingIn(QDate(last.year(), last.month(), 1).addMonths(1), months);
}

FinancialPeriod FinancialPeriodDatabase::createPeriod(const QDateTime &start, const QDateTime &end, bool isYearEnd,
                                                      const BalanceMap &openingBalances,
                                                      const std::optional<QString> &notes, const QDateTime &createdAt)
{
    FinancialPeriod p;
    p.periodName = generatePeriodName(start, end, isYearEnd);
    p.startDate = start;
    p.endDate = end;
    p.status = QStringLiteral("open");
    p.openingBalances = openingBalances;
    p.notes = notes;
    p.isYearEnd = isYearEnd;
    // An invalid createdAt stands for the present moment.
    p.createdAt = createdAt.isValid() ? createdAt : DateTimes::now();
    return p;
}
