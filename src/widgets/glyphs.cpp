/*
 * Builds each symbol as a filled QPainterPath in grid units and hands it to IconPainter to be
 * scaled and coloured. outline() turns a Glyph into its path and mirrors() says whether it flips;
 * paint() and pixmap() join the two, and icon() goes through pixmap() once for each pixel ratio.
 * No path is kept between calls: it is built anew each time. The painting fills with no pen, so
 * open lines are first widened into shapes by stroked(), and holes are cut by subtracting paths so
 * that the background shows through them.
 */
#include "widgets/glyphs.h"

#include "widgets/icon_painter.h"

#include <QPainter>

namespace {

using IconPainter::circle;
using IconPainter::polyline;
using IconPainter::stroked;

// The bar is centred on x = 12 (10.9 plus half of 2.2). Bar and dot have to stay apart, as an
// overlap would cancel out under the path's default odd-even fill: with 9, 15 and 17.6 the bar
// ends at 15 and the dot starts at 16.3.
QPainterPath exclamation(qreal top, qreal bottom, qreal dotY)
{
    QPainterPath mark;
    mark.addRoundedRect(QRectF(10.9, top, 2.2, bottom - top), 1.1, 1.1);
    mark.addEllipse(QPointF(12, dotY), 1.3, 1.3);
    return mark;
}

// Every symbol as one filled outline on the 24 by 24 grid.
QPainterPath outline(Glyph glyph)
{
    // There is no default case, so a compiler that warns of unhandled enum values can point out a
    // new Glyph without a shape. A value that matches no case ends in the empty path below, which
    // paints nothing.
    switch (glyph) {
    case Glyph::ArrowBack: {
        QPainterPath p = polyline({{20, 12}, {4.5, 12}});
        p.addPath(polyline({{11, 5}, {4, 12}, {11, 19}}));
        return stroked(p);
    }
    case Glyph::Minimise:
        return stroked(polyline({{6, 12}, {18, 12}}));
    case Glyph::FullScreen: {
        QPainterPath p = polyline({{5, 9}, {5, 5}, {9, 5}});
        p.addPath(polyline({{15, 5}, {19, 5}, {19, 9}}));
        p.addPath(polyline({{19, 15}, {19, 19}, {15, 19}}));
        p.addPath(polyline({{9, 19}, {5, 19}, {5, 15}}));
        return stroked(p);
    }
    // Uses the same end points as FullScreen, with each bracket's elbow moved from the outer
    // corner (5 or 19) to the inner one (9 or 15).
    case Glyph::ExitFullScreen: {
        QPainterPath p = polyline({{5, 9}, {9, 9}, {9, 5}});
        p.addPath(polyline({{15, 5}, {15, 9}, {19, 9}}));
        p.addPath(polyline({{19, 15}, {15, 15}, {15, 19}}));
        p.addPath(polyline({{9, 19}, {9, 15}, {5, 15}}));
        return stroked(p);
    }
    case Glyph::Close: {
        QPainterPath p = polyline({{6, 6}, {18, 18}});
        p.addPath(polyline({{18, 6}, {6, 18}}));
        return stroked(p);
    }
    case Glyph::Person: {
        QPainterPath head = circle({12, 7.5}, 4);
        QPainterPath body;
        // The ellipse runs from y = 14 to 26, past the grid's edge. The clip cuts it at y = 20,
        // its widest line, and leaves the upper half as shoulders with a flat base.
        body.addEllipse(QRectF(4, 14, 16, 12));
        QPainterPath clip;
        clip.addRect(QRectF(0, 0, 24, 20));
        head.addPath(body.intersected(clip));
        return head.simplified();
    }
    case Glyph::Clock: {
        QPainterPath ring = circle({12, 12}, 9).subtracted(circle({12, 12}, 7));
        ring.addPath(stroked(polyline({{12, 7}, {12, 12}, {15.5, 14}}), 1.8));
        return ring.simplified();
    }
    case Glyph::Logout: {
        QPainterPath p = polyline({{10, 4}, {5, 4}, {5, 20}, {10, 20}});
        p.addPath(polyline({{10, 12}, {20, 12}}));
        p.addPath(polyline({{16, 8}, {20, 12}, {16, 16}}));
        return stroked(p);
    }
    case Glyph::Warning: {
        QPainterPath triangle;
        triangle.moveTo(12, 2.5);
        triangle.lineTo(22.5, 20.5);
        triangle.lineTo(1.5, 20.5);
        triangle.closeSubpath();
        return triangle.subtracted(exclamation(9, 15, 17.6));
    }
    case Glyph::Error:
        return circle({12, 12}, 10).subtracted(exclamation(6.5, 13.5, 16.8));
    case Glyph::CheckCircle:
        return circle({12, 12}, 10).subtracted(stroked(polyline({{7, 12.5}, {10.5, 16}, {17, 8.5}}), 2.2));
    case Glyph::Check:
        return stroked(polyline({{5, 12.5}, {10, 17.5}, {19, 7}}), 2.4);
    case Glyph::Delete: {
        QPainterPath p;
        // The handle and the lid share the edge at y = 5, which simplified() merges into one
        // shape; the gap between y = 7 and 8 keeps the lid apart from the bin.
        p.addRoundedRect(QRectF(6, 8, 12, 13), 1.5, 1.5);
        p.addRect(QRectF(4.5, 5, 15, 2));
        p.addRect(QRectF(9, 3, 6, 2));
        return p.simplified();
    }
    case Glyph::Backspace: {
        QPainterPath shape;
        shape.moveTo(8, 5);
        shape.lineTo(21, 5);
        shape.lineTo(21, 19);
        shape.lineTo(8, 19);
        shape.lineTo(2, 12);
        shape.closeSubpath();
        QPainterPath cross = polyline({{11.5, 9}, {17.5, 15}});
        cross.addPath(polyline({{17.5, 9}, {11.5, 15}}));
        return shape.subtracted(stroked(cross, 1.8));
    }
    case Glyph::Dot:
        return circle({12, 12}, 4.5);
    case Glyph::Money: {
        QPainterPath note;
        note.addRoundedRect(QRectF(2, 6, 20, 12), 2, 2);
        QPainterPath inner;
        // Inset by 1.8 on each side (2 + 1.8 = 3.8 and 20 - 3.6 = 16.4), which leaves a frame of
        // even width once subtracted.
        inner.addRoundedRect(QRectF(3.8, 7.8, 16.4, 8.4), 1, 1);
        QPainterPath p = note.subtracted(inner);
        p.addPath(circle({12, 12}, 2.6));
        return p.simplified();
    }
    case Glyph::Receipt: {
        QPainterPath paper;
        paper.moveTo(5, 2);
        paper.lineTo(19, 2);
        paper.lineTo(19, 22);
        // Cuts the torn lower edge from right to left, four teeth of 3.5 units over the paper's
        // width of 14. The first goes up to (17.25, 20.5) and down to (15.5, 22); the last ends at
        // (5, 22), straight below the starting corner, so closeSubpath() draws the left edge.
        // Tooth width times count must stay equal to the paper's width.
        for (int i = 0; i < 4; ++i) {
            paper.lineTo(19 - 1.75 - 3.5 * i, 20.5);
            paper.lineTo(19 - 3.5 - 3.5 * i, 22);
        }
        paper.closeSubpath();
        QPainterPath lines = polyline({{8.5, 7}, {15.5, 7}});
        lines.addPath(polyline({{8.5, 11}, {15.5, 11}}));
        lines.addPath(polyline({{8.5, 15}, {13, 15}}));
        return paper.subtracted(stroked(lines, 1.6));
    }
    case Glyph::Inventory: {
        QPainterPath box;
        box.addRoundedRect(QRectF(3, 3, 18, 5), 1, 1);
        box.addRoundedRect(QRectF(4, 9, 16, 12), 1, 1);
        QPainterPath handle;
        handle.addRoundedRect(QRectF(9, 11.5, 6, 2), 1, 1);
        return box.simplified().subtracted(handle);
    }
    case Glyph::History: {
        QPainterPath arc;
        // Qt counts angles counter-clockwise from three o'clock, so the negative sweep runs
        // clockwise: from 200 degrees over the top to 240, leaving a gap of 40 degrees at the
        // lower left. Without arcMoveTo() the arc would be joined to the path's origin by a
        // straight line.
        arc.arcMoveTo(QRectF(4, 3, 18, 18), 200);
        arc.arcTo(QRectF(4, 3, 18, 18), 200, -320);
        QPainterPath p = stroked(arc);
        QPainterPath head;
        // The head's tip at (4.75, 15) lies by the arc's starting point, about (4.5, 15.1), and
        // points down, so the arrow turns counter-clockwise.
        head.moveTo(1, 10.5);
        head.lineTo(8.5, 10.5);
        head.lineTo(4.75, 15);
        head.closeSubpath();
        p.addPath(head);
        p.addPath(stroked(polyline({{13, 8}, {13, 12.5}, {16, 14.5}}), 1.8));
        return p.simplified();
    }
    case Glyph::Cancel: {
        QPainterPath ring = circle({12, 12}, 10).subtracted(circle({12, 12}, 8));
        QPainterPath cross = polyline({{8.5, 8.5}, {15.5, 15.5}});
        cross.addPath(polyline({{15.5, 8.5}, {8.5, 15.5}}));
        ring.addPath(stroked(cross));
        return ring.simplified();
    }
    }
    return {};
}

bool mirrors(Glyph glyph)
{
    // A new glyph that points somewhere has to be added here, or it keeps its left-to-right shape
    // in a right-to-left layout.
    return glyph == Glyph::ArrowBack || glyph == Glyph::Logout || glyph == Glyph::Backspace;
}

} // namespace

namespace Glyphs {

void paint(QPainter &painter, const QRectF &target, Glyph glyph, const QColor &color, Qt::LayoutDirection direction)
{
    IconPainter::fill(painter, target, outline(glyph), color, direction == Qt::RightToLeft && mirrors(glyph));
}

QPixmap pixmap(Glyph glyph, const QColor &color, int size, qreal devicePixelRatio, Qt::LayoutDirection direction)
{
    // The size is in logical pixels: 24 at the default ratio of 2.0 makes a pixmap of 48 by 48
    // device pixels.
    return IconPainter::filled(outline(glyph), color, size, devicePixelRatio,
                               direction == Qt::RightToLeft && mirrors(glyph));
}

QIcon icon(Glyph glyph, const QColor &color, int size, Qt::LayoutDirection direction)
{
    QIcon result;
    // Capturing by reference holds because addBothRatios() calls the lambda before it returns. The
    // direction is drawn into the pixmaps, so a change of layout direction needs a new icon.
    IconPainter::addBothRatios(result, [&](qreal ratio) { return pixmap(glyph, color, size, ratio, direction); });
    return result;
}

} // namespace Glyphs
