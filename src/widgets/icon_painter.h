#pragma once

#include <QColor>
#include <QIcon>
#include <QPainterPath>
#include <QPixmap>

#include <functional>
#include <initializer_list>

class QPainter;
class QRectF;

// What the program's symbol sets (glyphs, line, printing and shell icons) share: paths
// on a 24 by 24 grid, painted antialiased into any target or into a transparent pixmap.
namespace IconPainter {

// Appends an open line through the points as a new subpath.
void appendPolyline(QPainterPath &path, std::initializer_list<QPointF> points);
QPainterPath polyline(std::initializer_list<QPointF> points);
QPainterPath circle(QPointF centre, qreal radius);
// The outline of the path drawn as a line of the given width, with round caps and joins.
QPainterPath stroke(const QPainterPath &path, qreal width);
// The same, simplified into one filled shape.
QPainterPath stroked(const QPainterPath &path, qreal width = 2.0);

// Fills a grid shape into the target; `mirror` flips it for right to left.
void fill(QPainter &painter, const QRectF &target, const QPainterPath &shape, const QColor &color,
          bool mirror = false);
// A transparent square pixmap of `size` logical pixels with a grid shape filled in.
QPixmap filled(const QPainterPath &shape, const QColor &color, int size, qreal devicePixelRatio,
               bool mirror = false);
// The same with the path drawn as lines of `width` grid units, round capped and joined.
QPixmap outlined(const QPainterPath &lines, const QColor &color, int size, qreal devicePixelRatio,
                 qreal width = 2.0);
// Adds to the icon the pixmaps `draw` makes at pixel ratios 1 and 2.
void addBothRatios(QIcon &icon, const std::function<QPixmap(qreal)> &draw, QIcon::Mode mode = QIcon::Normal);

} // namespace IconPainter
