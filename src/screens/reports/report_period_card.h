#pragma once

#include "l10n/text_pair.h"

#include <QDate>
#include <QFrame>

#include <optional>

class QLabel;
class QPushButton;

// The period card of the report pages: a title, the "Start Time" and "Finish Time"
// fields (green with the chosen day, grey while empty; a click opens the one-day date
// picker over the last seven years) with an arrow from the start to the finish, and
// their messages: "Field is required" under an empty field once the form was checked,
// and the refusal of a start after the end.
class ReportPeriodCard : public QFrame
{
    Q_OBJECT

public:
    // Seven years of 365 days back from today.
    static constexpr int kDaysBack = 2555;

    explicit ReportPeriodCard(TextPair title, QWidget *parent = nullptr);

    std::optional<QDate> start() const { return m_start; }
    std::optional<QDate> end() const { return m_end; }
    bool isComplete() const { return m_start && m_end; }
    void setStart(const std::optional<QDate> &day);
    void setEnd(const std::optional<QDate> &day);

    // Shows the messages of the form and answers whether both days are chosen and the
    // start is not after the end.
    bool check();

    QPushButton *startField() const { return m_startField; }
    QPushButton *endField() const { return m_endField; }
    // The messages shown, empty when none.
    QString startError() const;
    QString endError() const;
    QString spanError() const;

public Q_SLOTS:
    void retranslate();
    // Opens the date picker for the start or the finish.
    void pickDay(bool forStart);

Q_SIGNALS:
    void changed();

private:
    void refresh();

    TextPair m_titleText;
    std::optional<QDate> m_start;
    std::optional<QDate> m_end;
    bool m_checked = false;
    bool m_spanRefused = false;

    QLabel *m_title;
    QLabel *m_startLabel;
    QLabel *m_endLabel;
    QPushButton *m_startField;
    QPushButton *m_endField;
    QLabel *m_startMessage;
    QLabel *m_endMessage;
    QLabel *m_spanMessage;
    QLabel *m_arrow;
};
