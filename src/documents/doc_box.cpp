/*
 * Wraps an optional child in margin, border and padding, and can add a background and alignment.
 * The width and height in the style are outer sizes that include all three. Measuring takes the
 * insets off the offered width before asking the child, and painting takes the same insets off the
 * rectangle, so a change to one must be made in the other.
 */
#include "documents/doc_box.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

DocBox::DocBox(DocNodePtr child, const DocBoxStyle &style)
    : m_child(std::move(child))
    , m_style(style)
{
}

// The border counts only on sides that are switched on and only when its line is visible. Margins
// of 20, padding of 12 and a border of 0.5 on both sides give 40 + 24 + 1 = 65.
double DocBox::insetWidth() const
{
    const double border = m_style.border.line.visible() ? m_style.border.line.width : 0;
    return m_style.margin.left() + m_style.margin.right() + m_style.padding.left() + m_style.padding.right()
           + (m_style.border.left ? border : 0) + (m_style.border.right ? border : 0);
}

double DocBox::insetHeight() const
{
    const double border = m_style.border.line.visible() ? m_style.border.line.width : 0;
    return m_style.margin.top() + m_style.margin.bottom() + m_style.padding.top() + m_style.padding.bottom()
           + (m_style.border.top ? border : 0) + (m_style.border.bottom ? border : 0);
}

QSizeF DocBox::measure(double maxWidth)
{
    double width = maxWidth;
    if (m_style.width >= 0)
        width = std::min(maxWidth, m_style.width);
    // Insets wider than the box leave the child a width of 0, not a negative one.
    const double inner = std::max(0.0, width - insetWidth());
    QSizeF child(0, 0);
    if (m_child)
        child = m_child->measure(inner);
    // Without a fixed width or fillWidth the box shrinks to its child, but never beyond the
    // offered width.
    if (m_style.width < 0 && !m_style.fillWidth)
        width = std::min(maxWidth, child.width() + insetWidth());
    double height = m_style.height >= 0 ? m_style.height : child.height() + insetHeight();
    // The minimum is applied last, so it also raises a smaller fixed height.
    height = std::max(height, m_style.minHeight);
    return {width, height};
}

// A fixed width is returned as it is, without adding insets, because it already includes them.
double DocBox::naturalWidth()
{
    if (m_style.width >= 0)
        return m_style.width;
    return (m_child ? m_child->naturalWidth() : 0) + insetWidth();
}

double DocBox::minWidth()
{
    if (m_style.width >= 0)
        return m_style.width;
    return (m_child ? m_child->minWidth() : 0) + insetWidth();
}

void DocBox::paint(QPainter &painter, const QRectF &rect)
{
    const QRectF outer = rect.marginsRemoved(m_style.margin);
    const auto &border = m_style.border;
    const double bw = border.line.visible() ? border.line.width : 0;

    if (m_style.background.isValid() || border.visible()) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        // The stroke lies inside the outer rectangle.
        const QRectF stroke = outer.adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
        const bool allSides = border.left && border.top && border.right && border.bottom;
        // The background is filled before the border, which would otherwise be partly covered by
        // it.
        if (m_style.background.isValid()) {
            QPainterPath path;
            path.addRoundedRect(outer, border.radius, border.radius);
            painter.fillPath(path, m_style.background);
        }
        if (border.visible()) {
            painter.setPen(border.line.pen());
            painter.setBrush(Qt::NoBrush);
            if (allSides) {
                if (border.radius > 0)
                    painter.drawRoundedRect(stroke, border.radius, border.radius);
                else
                    painter.drawRect(stroke);
            } else {
                // Single sides are straight lines over the full outer length, so neighbouring
                // sides meet at the corners. The radius then rounds only the background.
                if (border.top)
                    painter.drawLine(QPointF(outer.left(), stroke.top()), QPointF(outer.right(), stroke.top()));
                if (border.bottom)
                    painter.drawLine(QPointF(outer.left(), stroke.bottom()), QPointF(outer.right(), stroke.bottom()));
                if (border.left)
                    painter.drawLine(QPointF(stroke.left(), outer.top()), QPointF(stroke.left(), outer.bottom()));
                if (border.right)
                    painter.drawLine(QPointF(stroke.right(), outer.top()), QPointF(stroke.right(), outer.bottom()));
            }
        }
        painter.restore();
    }
    if (!m_child)
        return;
    // The margin is already gone from the outer rectangle, so only padding and border are taken
    // off here.
    QMarginsF inset = m_style.padding;
    inset += QMarginsF(border.left ? bw : 0, border.top ? bw : 0, border.right ? bw : 0, border.bottom ? bw : 0);
    const QRectF inner = outer.marginsRemoved(inset);
    // Without an alignment the child gets the whole inner rectangle.
    if (!m_style.align) {
        m_child->paint(painter, inner);
        return;
    }
    // Aligning needs the child's own size. A child 80 wide in 200 points starts 60 in when centred
    // and 120 in when aligned right.
    const QSizeF size = m_child->measure(std::max(0.0, inner.width()));
    const Qt::Alignment align = *m_style.align;
    double x = inner.left();
    double y = inner.top();
    if (align & Qt::AlignHCenter)
        x += (inner.width() - size.width()) / 2;
    else if (align & Qt::AlignRight)
        x += inner.width() - size.width();
    if (align & Qt::AlignVCenter)
        y += (inner.height() - size.height()) / 2;
    else if (align & Qt::AlignBottom)
        y += inner.height() - size.height();
    // The height is capped at the inner height, so a child that measures taller is given a shorter
    // rectangle.
    m_child->paint(painter, QRectF(x, y, size.width(), std::min(size.height(), inner.height())));
}
