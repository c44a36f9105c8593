#pragma once

#include "widgets/overlay_dialog.h"

#include <QDate>

class QCalendarWidget;
class QLabel;
class QPushButton;

// The dialog in which one day is chosen on a month calendar between a first and a last
// day: it opens on the initial day; "OK" (or a double click on a day) reports the chosen
// day through picked() and closes; "Cancel", the close mark, Escape and a tap outside
// change nothing.
class DatePickerDialog : public OverlayDialog
{
    Q_OBJECT

public:
    DatePickerDialog(const QDate &initial, const QDate &first, const QDate &last, QWidget *parent);

    QCalendarWidget *calendar() const { return m_calendar; }
    QDate selectedDate() const;

public Q_SLOTS:
    void retranslate();
    // A click on a day of the calendar.
    void selectDay(const QDate &day);
    void confirm();

Q_SIGNALS:
    void picked(const QDate &day);

private:
    QLabel *m_headerIcon;
    QLabel *m_title;
    QPushButton *m_close;
    QLabel *m_day;
    QCalendarWidget *m_calendar;
    QPushButton *m_cancel;
    QPushButton *m_ok;
};
