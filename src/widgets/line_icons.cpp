/*
 * Describes each symbol as a path on a 24 by 24 grid, with y growing downwards, and leaves
 * stroking, colour and scaling to IconPainter. strokes() picks the path, pixmap() has it drawn and
 * icon() wraps the result. Nothing is kept between calls, so each request builds and draws the
 * symbol anew.
 */
#include "widgets/line_icons.h"

#include "widgets/icon_painter.h"

namespace {

// Lets a shape be written as a plain list of points; a closed outline repeats its first point at
// the end, as the pencil of Edit does.
void line(QPainterPath &path, std::initializer_list<QPointF> points)
{
    IconPainter::appendPolyline(path, points);
}

// The switch has no default, so a value outside the enumeration gives an empty path. A new symbol
// needs its case here as well as its name in the enumeration.
QPainterPath strokes(LineIcon icon)
{
    QPainterPath p;
    switch (icon) {
    case LineIcon::Search:
        p.addEllipse(QPointF(10, 10), 6, 6);
        // The handle starts just outside the rim: at 45 degrees a circle of radius 6 around 10
        // reaches 10 + 4.24 = 14.24.
        line(p, {{14.5, 14.5}, {20, 20}});
        break;
    case LineIcon::SearchOff:
        p.addEllipse(QPointF(10, 10), 6, 6);
        line(p, {{14.5, 14.5}, {20, 20}});
        line(p, {{3, 3}, {21, 21}});
        break;
    case LineIcon::Edit:
        line(p, {{4, 20}, {4, 16}, {15, 5}, {19, 9}, {8, 20}, {4, 20}});
        line(p, {{13, 7}, {17, 11}});
        break;
    case LineIcon::PersonAdd:
        p.addEllipse(QPointF(9, 8), 3.5, 3.5);
        p.moveTo(2.5, 20);
        // Shoulders as one curve. With both control points at 13 its top comes to 20 - 0.75 * 7 =
        // 14.75, clear of the head, which ends at 11.5.
        p.cubicTo(2.5, 13, 15.5, 13, 15.5, 20);
        line(p, {{19, 7}, {19, 13}});
        line(p, {{16, 10}, {22, 10}});
        break;
    case LineIcon::People:
        p.addEllipse(QPointF(9, 8), 3.5, 3.5);
        p.moveTo(2.5, 20);
        p.cubicTo(2.5, 13, 15.5, 13, 15.5, 20);
        p.addEllipse(QPointF(17, 8.5), 2.5, 2.5);
        // Only the right half of the second figure's shoulders is drawn, as if the first stood
        // before it.
        p.moveTo(17, 14);
        p.cubicTo(20, 14, 21.5, 16, 21.5, 19);
        break;
    case LineIcon::Lock:
        p.addRoundedRect(QRectF(5, 10.5, 14, 10), 2, 2);
        p.moveTo(8, 10.5);
        p.lineTo(8, 7.5);
        // Starts at the left end (180 degrees) and sweeps clockwise over the top to the right end,
        // (16, 7.5). A positive sweep would bend the shackle down into the body.
        p.arcTo(QRectF(8, 3.5, 8, 8), 180, -180);
        p.lineTo(16, 10.5);
        break;
    case LineIcon::Eye:
    case LineIcon::EyeOff:
        p.moveTo(2, 12);
        // A quadratic curve goes half the way to its control point, so the lids reach 7 and 17 and
        // leave room for the iris between 9 and 15.
        p.quadTo(12, 2, 22, 12);
        p.quadTo(12, 22, 2, 12);
        p.addEllipse(QPointF(12, 12), 3, 3);
        // Both eyes share the outline; this one adds the stroke across it.
        if (icon == LineIcon::EyeOff)
            line(p, {{4, 4}, {20, 20}});
        break;
    case LineIcon::Crop:
        line(p, {{6, 2}, {6, 18}, {22, 18}});
        line(p, {{2, 6}, {18, 6}, {18, 22}});
        break;
    case LineIcon::Save:
        line(p, {{4, 4}, {16, 4}, {20, 8}, {20, 20}, {4, 20}, {4, 4}});
        p.addRect(QRectF(8, 4, 7, 5));
        p.addEllipse(QPointF(12, 14.5), 2.5, 2.5);
        break;
    case LineIcon::Info:
        p.addEllipse(QPointF(12, 12), 9, 9);
        line(p, {{12, 11}, {12, 17}});
        // The dot is a stroke only 0.1 long, which takes its visible size from the pen's width.
        line(p, {{12, 7.5}, {12, 7.6}});
        break;
    case LineIcon::CheckBox:
        p.addRoundedRect(QRectF(4, 4, 16, 16), 2, 2);
        line(p, {{7.5, 12}, {10.5, 15}, {16.5, 9}});
        break;
    case LineIcon::CheckBoxBlank:
        p.addRoundedRect(QRectF(4, 4, 16, 16), 2, 2);
        break;
    case LineIcon::Add:
        line(p, {{12, 5}, {12, 19}});
        line(p, {{5, 12}, {19, 12}});
        break;
    case LineIcon::Sort:
        line(p, {{4, 7}, {20, 7}});
        line(p, {{4, 12}, {15, 12}});
        line(p, {{4, 17}, {10, 17}});
        break;
    case LineIcon::ExpandMore:
        line(p, {{6, 9}, {12, 15}, {18, 9}});
        break;
    case LineIcon::Calendar:
        p.addRoundedRect(QRectF(4, 5, 16, 15), 2, 2);
        line(p, {{4, 10}, {20, 10}});
        line(p, {{8, 3}, {8, 7}});
        line(p, {{16, 3}, {16, 7}});
        break;
    case LineIcon::OpenInNew:
        // A box with an arrow leaving it at the top right.
        line(p, {{11, 4}, {5, 4}, {4, 5}, {4, 19}, {5, 20}, {19, 20}, {20, 19}, {20, 13}});
        line(p, {{10, 14}, {20, 4}});
        line(p, {{14, 4}, {20, 4}, {20, 10}});
        break;
    case LineIcon::Briefcase:
        p.addRoundedRect(QRectF(3, 7.5, 18, 12.5), 2, 2);
        line(p, {{9, 7.5}, {9, 5}, {10, 4}, {14, 4}, {15, 5}, {15, 7.5}});
        line(p, {{3, 13}, {21, 13}});
        break;
    case LineIcon::Wallet:
        p.addRoundedRect(QRectF(3, 6, 18, 14), 2, 2);
        line(p, {{5, 6}, {16, 3}, {17, 6}});
        // The clasp ends at 14 + 7 = 21, on the wallet's own right edge.
        p.addRoundedRect(QRectF(14, 11, 7, 4), 1, 1);
        break;
    case LineIcon::AddCircle:
        p.addEllipse(QPointF(12, 12), 9, 9);
        line(p, {{12, 7.5}, {12, 16.5}});
        line(p, {{7.5, 12}, {16.5, 12}});
        break;
    }
    return p;
}

} // namespace

namespace LineIcons {

QPixmap pixmap(LineIcon icon, const QColor &color, int size, qreal devicePixelRatio)
{
    return IconPainter::outlined(strokes(icon), color, size, devicePixelRatio);
}

QIcon icon(LineIcon icon, const QColor &color, int size)
{
    // Takes the default pixel ratio of 2.0, so the icon holds a single pixmap made for dense
    // screens.
    return QIcon(pixmap(icon, color, size));
}

} // namespace LineIcons
