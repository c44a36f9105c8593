/*
 * Turns paths in grid units into painted shapes, pixmaps and icons. The path helpers build lines
 * and widen them into shapes; fill() and outlined() both map the grid onto their target through
 * setUpGrid(), and the pixmap makers start from a transparent canvas().
 */
#include "widgets/icon_painter.h"

#include <QPainter>
#include <QPainterPathStroker>

namespace {

QPixmap canvas(int size, qreal devicePixelRatio)
{
    // Rounded to whole device pixels: 18 at a ratio of 1.25 is 22.5 and becomes 23. With the ratio
    // set, painters work in logical units; the transparent fill is needed because a new pixmap's
    // content is undefined.
    QPixmap pixmap(qRound(size * devicePixelRatio), qRound(size * devicePixelRatio));
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

void setUpGrid(QPainter &painter, const QRectF &target, bool mirror)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(target.topLeft());
    // Width and height scale apart, so a target that is not square stretches the shape.
    painter.scale(target.width() / 24.0, target.height() / 24.0);
    if (mirror) {
        // Painter transforms act on a point in reverse order of the calls: x is negated, then
        // moved by 24, so a grid x of 5 lands on 19, still inside the grid.
        painter.translate(24, 0);
        painter.scale(-1, 1);
    }
}

} // namespace

namespace IconPainter {

void appendPolyline(QPainterPath &path, std::initializer_list<QPointF> points)
{
    bool first = true;
    for (const QPointF &p : points) {
        if (first)
            path.moveTo(p);
        else
            path.lineTo(p);
        first = false;
    }
}

QPainterPath polyline(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    appendPolyline(path, points);
    return path;
}

QPainterPath circle(QPointF centre, qreal radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

QPainterPath stroke(const QPainterPath &path, qreal width)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path);
}

QPainterPath stroked(const QPainterPath &path, qreal width)
{
    // Merges overlaps, such as where two lines of a cross meet, so the result can be added to or
    // cut from another path as one shape.
    return stroke(path, width).simplified();
}

void fill(QPainter &painter, const QRectF &target, const QPainterPath &shape, const QColor &color, bool mirror)
{
    // The painter is the caller's, so its transform, pen, brush and hints are put back afterwards.
    painter.save();
    setUpGrid(painter, target, mirror);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(shape);
    painter.restore();
}

QPixmap filled(const QPainterPath &shape, const QColor &color, int size, qreal devicePixelRatio, bool mirror)
{
    QPixmap pixmap = canvas(size, devicePixelRatio);
    QPainter painter(&pixmap);
    fill(painter, QRectF(0, 0, size, size), shape, color, mirror);
    return pixmap;
}

QPixmap outlined(const QPainterPath &lines, const QColor &color, int size, qreal devicePixelRatio, qreal width)
{
    QPixmap pixmap = canvas(size, devicePixelRatio);
    QPainter painter(&pixmap);
    setUpGrid(painter, QRectF(0, 0, size, size), false);
    // The pen is scaled with the grid: a width of 2 at size 48 comes out 4 logical pixels wide.
    painter.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(lines);
    return pixmap;
}

void addBothRatios(QIcon &icon, const std::function<QPixmap(qreal)> &draw, QIcon::Mode mode)
{
    icon.addPixmap(draw(1.0), mode);
    icon.addPixmap(draw(2.0), mode);
}

} // namespace IconPainter
