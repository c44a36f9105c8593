/*
 * Stands in for Qt's animation driver with a 16 ms tick and a multiplied clock: at factor 8 each
 * tick moves animations on by about 128 ms. Installed on construction and uninstalled on
 * destruction, so its lifetime bounds the effect.
 */
#include "quick_motion.h"

#include <QTimerEvent>

namespace {
// A frame as often as Qt's own driver draws one.
constexpr int kFrameMs = 16;
} // namespace

QuickMotion::QuickMotion(int factor)
    : m_factor(factor)
{
    install();
}

QuickMotion::~QuickMotion()
{
    uninstall();
}

qint64 QuickMotion::elapsed() const
{
    return QAnimationDriver::elapsed() * m_factor;
}

void QuickMotion::start()
{
    QAnimationDriver::start();
    m_tick.start(kFrameMs, Qt::PreciseTimer, this);
}

void QuickMotion::stop()
{
    m_tick.stop();
    QAnimationDriver::stop();
}

void QuickMotion::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_tick.timerId())
        advance();
    else
        QAnimationDriver::timerEvent(event);
}
