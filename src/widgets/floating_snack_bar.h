#pragma once

#include <QLabel>

// A short floating message at the bottom of a window (green with a check for a success,
// red with an error symbol for a failure) that goes away by itself after a few seconds.
class FloatingSnackBar : public QLabel
{
    Q_OBJECT

public:
    static constexpr int kShowMs = 3000;

    // Shows the message over the window of `anchor`; the bar deletes itself.
    static FloatingSnackBar *show(QWidget *anchor, const QString &text, bool success);

    bool isSuccess() const { return m_success; }

private:
    FloatingSnackBar(QWidget *window, const QString &text, bool success);
    void place();

    bool m_success;
};
