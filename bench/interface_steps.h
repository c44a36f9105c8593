#pragma once

#include <QApplication>
#include <QObject>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>

// The steps of the interface thread: a timer of 1 ms ticks on it while it is watched, and
// the longest time between two ticks is the longest the thread went without turning its
// event loop (what a key or a click pressed in that moment waited for at most). With it,
// the processor time the thread spent in its busiest step: on a loaded machine a thread
// also stands still while others have the processors.
class InterfaceSteps : public QObject
{
public:
    InterfaceSteps()
    {
        m_ticker.setInterval(1);
        m_ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_ticker, &QTimer::timeout, this, [this] { tick(); });
    }

    // Watches from now on; forgets the steps seen before.
    void start()
    {
        m_longestNs = 0;
        m_busiestNs = 0;
        m_clock.start();
        m_lastNs = 0;
        m_lastCpuNs = threadCpuNs();
        m_ticker.start();
    }
    // The time since the last tick counts as a step, until now; the watch ends.
    void stop()
    {
        tick();
        m_ticker.stop();
    }
    double longestMs() const { return double(m_longestNs) / 1e6; }
    double busiestMs() const { return double(m_busiestNs) / 1e6; }

private:
    static qint64 threadCpuNs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    }
    void tick()
    {
        if (!m_clock.isValid())
            return;
        const qint64 now = m_clock.nsecsElapsed();
        const qint64 cpu = threadCpuNs();
        m_longestNs = std::max(m_longestNs, now - m_lastNs);
        m_busiestNs = std::max(m_busiestNs, cpu - m_lastCpuNs);
        m_lastNs = now;
        m_lastCpuNs = cpu;
    }

    QTimer m_ticker;
    QElapsedTimer m_clock;
    qint64 m_lastNs = 0;
    qint64 m_lastCpuNs = 0;
    qint64 m_longestNs = 0;
    qint64 m_busiestNs = 0;
};

// An application that names its long events when BENCH_EVENTS is set.
class TimedApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        static const bool on = qEnvironmentVariableIsSet("BENCH_EVENTS");
        if (!on)
            return QApplication::notify(receiver, event);
        QElapsedTimer clock;
        clock.start();
        const double cpu = threadCpuMs();
        const int type = event->type();
        ++m_depth;
        const bool done = QApplication::notify(receiver, event);
        --m_depth;
        const double ms = clock.nsecsElapsed() / 1e6;
        // Only the outermost: an event sent from within another is part of its time.
        if (m_depth == 0 && ms > 2)
            std::fprintf(stderr, "      event %d to %s %s: %.1f ms (processor %.1f ms)\n", type,
                         receiver->metaObject()->className(), qPrintable(receiver->objectName()), ms,
                         threadCpuMs() - cpu);
        return done;
    }

private:
    static double threadCpuMs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    }

    int m_depth = 0;
};
