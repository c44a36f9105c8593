/*
 * Draws a three-quarter ring that turns while the widget is visible: a timer advances the angle
 * and asks for a repaint, and showing or hiding the widget starts or stops it. The same drawing
 * serves frame(), which needs no widget.
 */
#include "widgets/spinner.h"

#include <QPainter>
#include <QTimer>

namespace {
void paintArc(QPainter &painter, const QRectF &area, const QColor &color, int angle)
{
    painter.setRenderHint(QPainter::Antialiasing);
    // An eighth of the size, but at least 2: a size of 24 gives 3.
    const qreal width = qMax<qreal>(2.0, area.width() / 8);
    QPen pen(color, width, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    // The pen is centred on its line, so half its width is taken off each side to keep the ring
    // uncut.
    const QRectF ring = area.adjusted(width / 2, width / 2, -width / 2, -width / 2);
    // Qt counts sixteenths of a degree, counterclockwise; the minus makes growing angles turn
    // clockwise.
    painter.drawArc(ring, -angle * 16, 270 * 16);
}
} // namespace

Spinner::Spinner(const QColor &color, int size, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
    , m_timer(new QTimer(this))
{
    setFixedSize(size, size);
    m_timer->setInterval(30);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // 30 steps of 12 degrees make a turn, about 0.9 seconds.
        m_angle = (m_angle + 12) % 360;
        update();
    });
}

QPixmap Spinner::frame(const QColor &color, int size, int angle, qreal devicePixelRatio)
{
    QPixmap pm(qRound(size * devicePixelRatio), qRound(size * devicePixelRatio));
    pm.setDevicePixelRatio(devicePixelRatio);
    pm.fill(Qt::transparent);
    QPainter painter(&pm);
    paintArc(painter, QRectF(0, 0, size, size), color, angle);
    return pm;
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintArc(painter, QRectF(rect()), m_color, m_angle);
}

void Spinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_timer->start();
}

void Spinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_timer->stop();
}
