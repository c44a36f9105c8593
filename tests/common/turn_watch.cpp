/*
 * Keeps the longest wall time and processor time between two timer ticks, so work that holds up
 * the event loop shows as a long gap.
 */
#include "turn_watch.h"

#include <algorithm>
#include <ctime>

TurnWatch::TurnWatch()
{
    m_ticker.setInterval(1);
    QObject::connect(&m_ticker, &QTimer::timeout, [this] { tick(); });
    m_clock.start();
    // Read before the ticker starts, or the first gap would count the thread's whole earlier
    // processor time.
    m_lastCpu = cpuNs();
    m_ticker.start();
}

void TurnWatch::tick()
{
    const qint64 now = m_clock.nsecsElapsed();
    const qint64 cpu = cpuNs();
    m_longestMs = std::max(m_longestMs, double(now - m_last) / 1e6);
    m_busiestMs = std::max(m_busiestMs, double(cpu - m_lastCpu) / 1e6);
    m_last = now;
    m_lastCpu = cpu;
}

qint64 TurnWatch::cpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}
