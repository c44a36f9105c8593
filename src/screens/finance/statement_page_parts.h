#pragma once

#include "widgets/date_range_picker.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QIcon;
class QLabel;
class QPixmap;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The period of a statement page. By default it runs from 1 January of the year of the
// moment 91 days before the page opened (that time of day) to the moment of opening,
// inclusive; a picked range runs from its first day at 00:00 to the day after its last
// day at 00:00.
struct StatementPeriod
{
    QDateTime start;
    QDateTime end; // excluded
    QString endText;

    static QDateTime defaultStart(const QDateTime &now);
    static StatementPeriod openedAt(const QDateTime &now);
    void pick(const DateRange &range);
    DateRange range() const;
    QString startText() const;
    // "From <start> to <end>" in English; in Arabic "من <start> إلى <end>" as a
    // right-to-left line whatever the interface's direction, each date embedded left to right.
    QString text() const;
};

// Opens the range picker on the period; `chosen` gets the range picked (on `page`).
DateRangePicker *pickStatementPeriod(QWidget *page, const StatementPeriod &period,
                                     const std::function<void(const DateRange &)> &chosen);

// The two lines over a statement page's document: its icon and title with the range and
// refresh buttons, then the period (after the calendar mark, when there is one) and the
// buttons of the document kinds, one checked at a time. Object names are the prefix plus "Title",
// "Range", "Refresh", "Period" and each kind's name.
struct StatementPageHeader
{
    QLabel *title = nullptr;
    QPushButton *rangeButton = nullptr;
    QPushButton *refresh = nullptr;
    QLabel *period = nullptr;
    std::vector<QPushButton *> kindButtons;

    static StatementPageHeader build(QWidget *page, QVBoxLayout *layout, const QString &prefix, const QPixmap &icon,
                                     const QIcon &rangeIcon, const QPixmap &calendar, const QStringList &kindNames,
                                     int checked, const std::function<void(int)> &chosen);
    void check(int index);
    void retranslate(const QString &titleText, const QStringList &kindTexts, const QString &periodText);
};
