#pragma once

#include <QAnimationDriver>
#include <QBasicTimer>

// Plays the animations of this thread (a dialog's opening, a screen's entrance, a fade)
// `factor` times faster while it lives: for tests that wait for the window to come to rest
// and check where things rest, not how they travel. Timers keep their real time (a toast's
// life, a search's pause in typing, a sign-in's wait). A test of a motion itself (what a
// frame of an opening shows) does without it. MainWindowTest installs one.
//     QuickMotion quick(8);
class QuickMotion : public QAnimationDriver
{
public:
    explicit QuickMotion(int factor);
    ~QuickMotion() override;
    QuickMotion(const QuickMotion &) = delete;
    QuickMotion &operator=(const QuickMotion &) = delete;

    qint64 elapsed() const override;

protected:
    void start() override;
    void stop() override;
    void timerEvent(QTimerEvent *event) override;

private:
    int m_factor;
    QBasicTimer m_tick;
};
