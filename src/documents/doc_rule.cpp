/*
 * Draws a single stroke through the middle of a band; an invisible line still takes up its space.
 */
#include "documents/doc_rule.h"

#include <QPainter>
#include <algorithm>

DocRule::DocRule(double height, const Doc::Line &line, double width)
    : m_height(height)
    , m_line(line)
    , m_width(width)
{
}

QSizeF DocRule::measure(double maxWidth)
{
    return {m_width < 0 ? maxWidth : std::min(maxWidth, m_width), m_height};
}

void DocRule::paint(QPainter &painter, const QRectF &rect)
{
    // A width of 0 has to stop here, since QPen treats it as a cosmetic pen and would still draw a
    // thin line.
    if (!m_line.visible())
        return;
    const double y = rect.top() + rect.height() / 2;
    painter.save();
    painter.setPen(m_line.pen());
    painter.drawLine(QPointF(rect.left(), y), QPointF(rect.right(), y));
    painter.restore();
}
