/*
 * Paints a fixed ring with an arc, a symbol and a percentage; arc and number are set together but
 * neither is worked out from the other.
 */
#include "widgets/progress_ring.h"

#include "widgets/shell_icons.h"
#include "widgets/theme.h"

#include <QPainter>

ProgressRing::ProgressRing(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(100, 100);
}

void ProgressRing::setValue(qreal arc, int percent)
{
    // Only the arc is bounded; the percentage is written as given.
    m_arc = qBound(0.0, arc, 1.0);
    m_percent = percent;
    update();
}

void ProgressRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal stroke = 8;
    // Half the pen lies outside the line, so the ring is inset by 4 to stay within the widget.
    const QRectF ring = QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    painter.setPen(QPen(Theme::primaryLight, stroke));
    painter.drawEllipse(ring);
    if (m_arc > 0) {
        painter.setPen(QPen(Theme::primary, stroke, Qt::SolidLine, Qt::RoundCap));
        // From twelve o'clock, clockwise.
        painter.drawArc(ring, 90 * 16, -int(m_arc * 360 * 16));
    }
    ShellIcons::paint(painter, QRectF(width() / 2.0 - 12, 20, 24, 24), ShellIcon::Sync, Theme::primary);
    QFont font = painter.font();
    font.setPixelSize(20);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Theme::primaryDark);
    painter.drawText(QRectF(0, 46, width(), 30), Qt::AlignHCenter | Qt::AlignTop,
                     QString::number(m_percent) + QLatin1Char('%'));
}
