#pragma once

#include <QElapsedTimer>
#include <QTimer>

// The interface thread's longest turns while it lives: a timer ticks every millisecond on
// the thread, and between two ticks it takes the wall time and the processor time of the
// thread. The processor time is the thread's own work in one turn, which a busy machine
// does not lengthen as it lengthens the wall time.
class TurnWatch
{
public:
    TurnWatch();

    double longestMs() const { return m_longestMs; }
    double busiestMs() const { return m_busiestMs; }

private:
    void tick();
    static qint64 cpuNs();

    QTimer m_ticker;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_lastCpu = 0;
    double m_longestMs = 0;
    double m_busiestMs = 0;
};
