/*
 * Builds each symbol as one path in 24 by 24 units, which pixmap() passes to IconPainter with a
 * colour and a size. outline() picks the shape for an enumerator and puts it together from small
 * helpers. Since the result is filled in a single colour, lines are first widened into areas with
 * stroked(), and inner details are holes cut with subtracted(). icon() gathers such pixmaps for
 * two ratios, in the given colour and in grey.
 */
#include "widgets/printing_icons.h"

#include "widgets/icon_painter.h"

#include <cmath>

namespace {

using IconPainter::circle;
using IconPainter::polyline;
using IconPainter::stroked;

QPainterPath rect(qreal x, qreal y, qreal w, qreal h, qreal r = 0)
{
    QPainterPath p;
    p.addRoundedRect(QRectF(x, y, w, h), r, r);
    return p;
}

QPainterPath closed(std::initializer_list<QPointF> points)
{
    QPainterPath p = polyline(points);
    p.closeSubpath();
    return p;
}

QPainterPath star()
{
    // Ten corners, 36 degrees apart from straight up, alternate between radius 10 and 4.2: the
    // first is (12, 2.8), the second about (14.5, 9.4). The lower points reach only about 20.9, so
    // the centre sits at 12.8 to balance the space above and below.
    QPainterPath p;
    for (int i = 0; i < 10; ++i) {
        const qreal r = i % 2 ? 4.2 : 10;
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        const QPointF pt(12 + r * std::cos(a), 12.8 + r * std::sin(a));
        if (i == 0)
            p.moveTo(pt);
        else
            p.lineTo(pt);
    }
    p.closeSubpath();
    return p;
}

QPainterPath bolt() { return closed({{13, 2}, {5, 14}, {11, 14}, {10, 22}, {19, 10}, {13, 10}, {14, 2}}); }

QPainterPath printer()
{
    // The body spans 8 to 17 in height. The cut from 13 to 21 runs past its lower edge and so
    // opens a slot at the bottom, in which the outlined sheet hangs. The upper sheet ends at 7,
    // one unit clear of the body.
    QPainterPath p = rect(3, 8, 18, 9, 2);
    p = p.subtracted(rect(7, 13, 10, 8));
    p.addPath(stroked(rect(7.5, 13.5, 9, 7), 1.6));
    p.addPath(rect(7, 3, 10, 4));
    return p.simplified();
}

QPainterPath crossedOut(const QPainterPath &shape)
{
    // The gap is 5 wide and the slash 2, which leaves 1.5 units clear on either side. The gap must
    // be cut before the slash is added, or it would take the slash away as well.
    const QPainterPath slash = stroked(polyline({{3, 3}, {21, 21}}), 2);
    const QPainterPath gap = stroked(polyline({{3, 3}, {21, 21}}), 5);
    QPainterPath out = shape.subtracted(gap);
    out.addPath(slash);
    return out.simplified();
}

QPainterPath phone()
{
    // The screen hole leaves a frame of 1.5 at the sides and 4.5 at the bottom, where the round
    // hole fits.
    QPainterPath p = rect(7, 2, 10, 20, 2).subtracted(rect(8.5, 4.5, 7, 13));
    return p.subtracted(circle({12, 19.8}, 0.9));
}

QPainterPath outline(PrintingIcon icon)
{
    switch (icon) {
    case PrintingIcon::Bolt:
        return bolt();
    case PrintingIcon::BoltOff:
        return crossedOut(bolt());
    case PrintingIcon::ToggleOn:
        // On is a solid pill with the knob cut out at the right; off is an outlined pill with a
        // solid knob at the left, so the two differ by more than the knob's place.
        return rect(2, 6, 20, 12, 6).subtracted(circle({16, 12}, 4));
    case PrintingIcon::ToggleOff: {
        QPainterPath p = stroked(rect(3, 7, 18, 10, 5), 1.8);
        p.addPath(circle({8, 12}, 3.2));
        return p.simplified();
    }
    case PrintingIcon::NumberedList: {
        QPainterPath p;
        // Bar and dot share the centre line y: for 6 the bar runs from 5 to 7 and the dot lies
        // around 6.
        for (qreal y : {6.0, 12.0, 18.0}) {
            p.addPath(rect(9, y - 1, 12, 2, 1));
            p.addPath(circle({5, y}, 1.8));
        }
        return p.simplified();
    }
    case PrintingIcon::Tag: {
        QPainterPath p = polyline({{10, 3}, {8, 21}});
        p.addPath(polyline({{16, 3}, {14, 21}}));
        p.addPath(polyline({{4, 9}, {20, 9}}));
        p.addPath(polyline({{4, 15}, {20, 15}}));
        // The four open lines are widened together; without this they would enclose no area to
        // fill.
        return stroked(p, 2);
    }
    case PrintingIcon::Save: {
        QPainterPath p = closed({{3, 3}, {17, 3}, {21, 7}, {21, 21}, {3, 21}});
        p = p.subtracted(rect(6, 5, 10, 5));
        return p.subtracted(circle({12, 15}, 3)).simplified();
    }
    case PrintingIcon::Star:
        return star();
    case PrintingIcon::StarOutline:
        return stroked(star(), 1.8);
    case PrintingIcon::Edit: {
        QPainterPath p = closed({{3, 21}, {4, 16}, {15, 5}, {19, 9}, {8, 20}});
        p.addPath(closed({{16.5, 3.5}, {18, 2}, {22, 6}, {20.5, 7.5}}));
        return p.simplified();
    }
    case PrintingIcon::Document: {
        QPainterPath p = closed({{5, 2}, {14, 2}, {20, 8}, {20, 22}, {5, 22}});
        // A corner patch is cut down to y = 9 and a smaller triangle put in it, ending at 7.5, so
        // that the fold stands apart from the sheet by a narrow gap.
        p = p.subtracted(closed({{13, 2}, {13, 9}, {20, 9}, {20, 2}}));
        p.addPath(closed({{14.5, 2.5}, {19.5, 7.5}, {14.5, 7.5}}));
        for (qreal y : {12.0, 15.5, 19.0})
            p = p.subtracted(rect(8, y - 0.8, 9, 1.6));
        return p.simplified();
    }
    case PrintingIcon::Receipt: {
        // The lower edge runs back from right to left, alternating between 22 and 20 to give the
        // torn teeth.
        QPainterPath p = closed({{4, 2}, {20, 2}, {20, 22}, {17.3, 20}, {14.6, 22}, {12, 20}, {9.4, 22}, {6.7, 20}, {4, 22}});
        for (qreal y : {7.0, 11.0, 15.0})
            p = p.subtracted(rect(7, y - 0.8, 10, 1.6));
        return p.simplified();
    }
    case PrintingIcon::Printer:
        return printer();
    case PrintingIcon::PrinterOff:
        return crossedOut(printer());
    case PrintingIcon::Computer: {
        QPainterPath p = rect(2, 3, 20, 14, 2).subtracted(rect(4, 5, 16, 10));
        p.addPath(rect(8, 19, 8, 2, 1));
        return p.simplified();
    }
    case PrintingIcon::Upload: {
        QPainterPath p = polyline({{12, 16}, {12, 4}});
        p.addPath(polyline({{7, 9}, {12, 4}, {17, 9}}));
        p.addPath(polyline({{4, 16}, {4, 20}, {20, 20}, {20, 16}}));
        return stroked(p, 2);
    }
    case PrintingIcon::Image: {
        QPainterPath p = rect(3, 3, 18, 18, 2).subtracted(rect(5, 5, 14, 14));
        p.addPath(closed({{6, 17}, {10, 11}, {13, 15}, {15, 13}, {18, 17}}));
        p.addPath(circle({15.5, 8.5}, 1.6));
        return p.simplified();
    }
    case PrintingIcon::Phone:
        return phone();
    case PrintingIcon::PhoneOff:
        return crossedOut(phone());
    case PrintingIcon::Business: {
        // The blocks meet at x = 12 and both stand on y = 21; uniting them removes the edge
        // between them. The windows are cut afterwards, three in the tall block and two in the low
        // one.
        QPainterPath p = rect(3, 8, 9, 13).united(rect(12, 3, 9, 18));
        for (qreal y : {6.0, 10.0, 14.0})
            p = p.subtracted(rect(15, y, 3, 2));
        for (qreal y : {11.0, 15.0})
            p = p.subtracted(rect(6, y, 3, 2));
        return p.simplified();
    }
    case PrintingIcon::Note: {
        QPainterPath p = rect(4, 3, 16, 18, 2).subtracted(rect(6, 5, 12, 14));
        for (qreal y : {8.0, 12.0, 16.0})
            p.addPath(rect(8, y - 0.8, 8, 1.6));
        return p.simplified();
    }
    case PrintingIcon::Category: {
        QPainterPath p = closed({{12, 2}, {17.5, 11}, {6.5, 11}});
        p.addPath(circle({17.5, 17.5}, 4.5));
        p.addPath(rect(3, 13, 8, 8, 1));
        return p.simplified();
    }
    case PrintingIcon::Add: {
        QPainterPath p = polyline({{12, 5}, {12, 19}});
        p.addPath(polyline({{5, 12}, {19, 12}}));
        return stroked(p, 2.4);
    }
    case PrintingIcon::Close: {
        QPainterPath p = polyline({{6, 6}, {18, 18}});
        p.addPath(polyline({{18, 6}, {6, 18}}));
        return stroked(p, 2.2);
    }
    case PrintingIcon::Check:
        // The tick is a hole in the disc, so whatever lies behind the icon shows through it.
        return circle({12, 12}, 10).subtracted(stroked(polyline({{7, 12.5}, {10.5, 16}, {17, 8.5}}), 2.2));
    case PrintingIcon::Error: {
        QPainterPath mark = rect(10.9, 6.5, 2.2, 7, 1.1);
        mark.addEllipse(QPointF(12, 16.8), 1.3, 1.3);
        return circle({12, 12}, 10).subtracted(mark);
    }
    case PrintingIcon::Warning: {
        QPainterPath mark = rect(10.9, 9, 2.2, 6, 1.1);
        mark.addEllipse(QPointF(12, 17.6), 1.3, 1.3);
        return closed({{12, 2.5}, {22.5, 20.5}, {1.5, 20.5}}).subtracted(mark);
    }
    case PrintingIcon::Delete: {
        QPainterPath p = rect(6, 8, 12, 13, 1.5);
        p.addRect(QRectF(4.5, 5, 15, 2));
        p.addRect(QRectF(9, 3, 6, 2));
        return p.simplified();
    }
    case PrintingIcon::CheckBoxOn:
        return rect(3, 3, 18, 18, 2.5).subtracted(stroked(polyline({{7, 12}, {10.5, 15.5}, {17, 8.5}}), 2.2));
    // The inner cut leaves a frame 2 units wide, with the same outer edge as the ticked box, so
    // toggling does not shift it.
    case PrintingIcon::CheckBoxOff:
        return rect(3, 3, 18, 18, 2.5).subtracted(rect(5, 5, 14, 14, 1));
    }
    // Every enumerator returns above. Without a default case a compiler can warn when a new one
    // has no shape; a value outside the enumeration gives an empty path.
    return {};
}

} // namespace

namespace PrintingIcons {

QPixmap pixmap(PrintingIcon icon, const QColor &color, int size, qreal devicePixelRatio)
{
    return IconPainter::filled(outline(icon), color, size, devicePixelRatio);
}

QIcon icon(PrintingIcon icon, const QColor &color, int size)
{
    QIcon result;
    // The path is built again for each ratio, so each pixmap is drawn at its own resolution
    // instead of being scaled.
    IconPainter::addBothRatios(result, [&](qreal ratio) { return pixmap(icon, color, size, ratio); });
    // Disabled buttons keep the shape, in grey.
    IconPainter::addBothRatios(
        result, [&](qreal ratio) { return pixmap(icon, QColor(0xBD, 0xBD, 0xBD), size, ratio); }, QIcon::Disabled);
    return result;
}

} // namespace PrintingIcons
