/*
 * Each timer tick advances the angle and redraws the button's icon; stop() keeps the angle, so a
 * restart goes on from there.
 */
#include "widgets/button_spinner.h"

#include "widgets/spinner.h"

#include <QPushButton>
#include <QTimer>

ButtonSpinner::ButtonSpinner(QPushButton *button, QObject *parent)
    : QObject(parent)
    , m_button(button)
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(30);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // 30 steps of 30 ms make a turn; 348 wraps to 0.
        m_angle = (m_angle + 12) % 360;
        m_button->setIcon(frame());
    });
}

void ButtonSpinner::start()
{
    m_timer->start();
}

void ButtonSpinner::stop()
{
    m_timer->stop();
}

QIcon ButtonSpinner::frame() const
{
    return QIcon(Spinner::frame(Qt::white, 16, m_angle));
}
