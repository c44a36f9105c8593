#pragma once

#include "utils/date_range.h"
#include "widgets/overlay_dialog.h"

#include <QDate>

#include <optional>

class QCalendarWidget;
class QLabel;
class QPushButton;

// The dialog in which a span of days is chosen on a month calendar: the first click
// picks the first day, the second the last one (a day before the first starts over).
// It offers the days from `daysBack` days before today up to today (the lists' kDaysBack
// unless the caller gives another reach, as the statements do). "Save" reports the
// span through chosen() (a single day when only the first was picked), "Clear" reports
// cleared(); "Cancel", the close mark, Escape and a tap outside change nothing.
class DateRangePicker : public OverlayDialog
{
    Q_OBJECT

public:
    static constexpr int kDaysBack = 2190;          // the document lists: six years
    static constexpr int kStatementDaysBack = 5475; // the financial statements: fifteen years
    static constexpr int kMaxWidth = 450;
    static constexpr int kMaxHeight = 550;

    DateRangePicker(const std::optional<DateRange> &current, QWidget *parent, int daysBack = kDaysBack);

    QDate firstSelectable() const;
    QDate lastSelectable() const;
    // The span picked so far: none, or a first day with or without a last one.
    std::optional<QDate> start() const { return m_start; }
    std::optional<QDate> end() const { return m_end; }
    QCalendarWidget *calendar() const { return m_calendar; }

    // "d/M - d/M" of a span, as the list's button shows it.
    static QString shortText(const DateRange &range);

public Q_SLOTS:
    void retranslate();
    // A click on a day of the calendar.
    void pickDay(const QDate &day);
    void save();
    void clear();

Q_SIGNALS:
    void chosen(const DateRange &range);
    void cleared();

protected:
    void changeEvent(QEvent *event) override;

private:
    void refreshSelection();

    std::optional<QDate> m_start;
    std::optional<QDate> m_end;
    QDate m_today;
    int m_daysBack;
    QLabel *m_headerIcon;
    QLabel *m_title;
    QPushButton *m_close;
    QLabel *m_caption;
    QLabel *m_span;
    QCalendarWidget *m_calendar;
    QPushButton *m_cancel;
    QPushButton *m_clear;
    QPushButton *m_save;
};
