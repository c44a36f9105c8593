/*
 * Builds symbols as vector paths on a 24 by 24 grid and hands them to IconPainter with a colour.
 * The helpers make strokes, boxes, arcs and figures, and shape() joins them by union and
 * subtraction into one path for a single colour, so lines become areas too. paint() and pixmap()
 * fetch the path through cachedShape(), which runs shape() on the first request for a symbol and
 * form, and icon() makes its pictures through pixmap(). Colour, size and mirroring are applied at
 * drawing time and stay out of the cached path.
 */
#include "widgets/shell_icons.h"

#include "widgets/icon_painter.h"

#include <QHash>
#include <QTransform>

namespace {

// Default stroke width in grid units, not pixels. Changing it alters the weight of each symbol
// that passes no width of its own, and the gaps beside the slashes.
constexpr qreal kLine = 1.9;

using IconPainter::circle;
using IconPainter::polyline;

// Makes an area out of a line, so that a stroke can be united with, or subtracted from, other
// shapes like any body.
QPainterPath outlineOf(const QPainterPath &path, qreal width = kLine)
{
    return IconPainter::stroke(path, width);
}

QPainterPath rounded(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QPainterPath rect(const QRectF &r)
{
    QPainterPath path;
    path.addRect(r);
    return path;
}

// Parts are joined by a boolean union: a shape with holes keeps them.
QPainterPath unite(std::initializer_list<QPainterPath> parts)
{
    // The union starts from an empty path, so the first part comes through as it is and an empty
    // list gives an empty path.
    QPainterPath result;
    for (const QPainterPath &part : parts)
        result = result.united(part);
    return result;
}

// A shape's outline (stroked) or its body (filled), minus the details cut into it.
QPainterPath form(const QPainterPath &body, bool filled, const QPainterPath &details = {})
{
    // The same details serve both forms: in a filled body they are holes, in an outline they are
    // drawn inside it. Without details the body is returned as it is, which saves a subtraction.
    if (filled)
        return details.isEmpty() ? body : body.subtracted(details);
    return unite({outlineOf(body), details});
}

QPainterPath arc(const QRectF &box, qreal startAngle, qreal sweep)
{
    QPainterPath path;
    // Angles are in degrees from three o'clock, counterclockwise when positive. The move to the
    // arc's start is needed because arcTo() joins the current point to the arc: without it a line
    // would run in from the origin.
    path.arcMoveTo(box, startAngle);
    path.arcTo(box, startAngle, sweep);
    return path;
}

QPainterPath triangle(QPointF a, QPointF b, QPointF c)
{
    QPainterPath path;
    path.moveTo(a);
    path.lineTo(b);
    path.lineTo(c);
    path.closeSubpath();
    return path;
}

QPainterPath personShape(QPointF head, qreal headRadius, const QRectF &shoulders)
{
    QPainterPath body;
    // The ellipse is twice as high as the shoulders, so cutting it to their rectangle keeps its
    // upper half. For shoulders at y 14 and 7 high it spans 14 to 28 and is cut flat at 21.
    body.addEllipse(QRectF(shoulders.left(), shoulders.top(), shoulders.width(), shoulders.height() * 2));
    return unite({circle(head, headRadius), body.intersected(rect(shoulders))});
}

QPainterPath gear(QPointF centre, qreal outer, qreal inner, qreal hole)
{
    QPainterPath teeth;
    // Teeth that reach the centre overlap each other. The default odd-even rule would turn those
    // overlaps into holes; the winding rule keeps them solid.
    teeth.setFillRule(Qt::WindingFill);
    for (int i = 0; i < 8; ++i) {
        QTransform t;
        // The transform acts on a tooth in reverse order of these calls: the tooth, drawn above
        // the origin, is first turned by a multiple of 45 degrees and then moved to the centre.
        t.translate(centre.x(), centre.y());
        t.rotate(45.0 * i);
        // A tooth is 4 long, from the outer radius inwards, and must reach into the disc to be
        // joined to it. With outer 10 and inner 7.2 it spans radius 6 to 10, an overlap of 1.2.
        teeth.addPath(t.map(rounded(QRectF(-2.2, -outer, 4.4, 4), 1)));
    }
    // The hole is cut last, since with a small outer radius the teeth themselves run into the
    // centre and would fill it again.
    return unite({teeth, circle(centre, inner)}).simplified().subtracted(circle(centre, hole));
}

QPainterPath receiptPaper(qreal top, qreal bottom)
{
    QPainterPath paper;
    paper.moveTo(5, top);
    paper.lineTo(19, top);
    paper.lineTo(19, bottom);
    // The torn lower edge runs from right to left in four notches, each 3.5 wide and 1.5 deep,
    // which together cover the 14 units from 19 to 5. The last point is (5, bottom), so closing
    // the path draws the left side.
    for (int i = 0; i < 4; ++i) {
        paper.lineTo(19 - 1.75 - 3.5 * i, bottom - 1.5);
        paper.lineTo(19 - 3.5 - 3.5 * i, bottom);
    }
    paper.closeSubpath();
    return paper;
}

// Gives the path of one symbol. Symbols that don't read `filled` have a single form and return the
// same path for both values.
QPainterPath shape(ShellIcon icon, bool filled)
{
    switch (icon) {
    case ShellIcon::Sync: {
        // The two arcs cover 20 to 170 and 200 to 350 degrees, which leaves two gaps of 30
        // degrees. Each arrowhead sits at the end of its arc, so both point counterclockwise: down
        // at the left, up at the right.
        QPainterPath p = outlineOf(arc(QRectF(5, 5, 14, 14), 20, 150));
        p = p.united(outlineOf(arc(QRectF(5, 5, 14, 14), 200, 150)));
        p = p.united(triangle({2.2, 11}, {8.2, 11}, {5.2, 15}));
        p = p.united(triangle({15.8, 13}, {21.8, 13}, {18.8, 9}));
        return p;
    }
    case ShellIcon::PointOfSale: {
        const QPainterPath body = unite({rounded(QRectF(4, 11, 16, 10), 2), rect(QRectF(10, 8, 4, 3))});
        QPainterPath keys;
        // Six keys in two rows of three, centred at x 8, 12 and 16 and at y 14.5 and 18. They must
        // stay within the lower box of the body to show as holes in the filled form.
        for (int row = 0; row < 2; ++row) {
            for (int col = 0; col < 3; ++col)
                keys.addEllipse(QPointF(8 + 4 * col, 14.5 + 3.5 * row), 1, 1);
        }
        return unite({form(body, filled, keys), form(rounded(QRectF(6, 2.5, 12, 5), 1), filled)});
    }
    case ShellIcon::Inventory: {
        const QPainterPath lid = rounded(QRectF(3, 3.5, 18, 5), 1);
        const QPainterPath box = rounded(QRectF(4.5, 8.5, 15, 12), 1);
        const QPainterPath handle = outlineOf(polyline({{10, 12.5}, {14, 12.5}}));
        return unite({form(lid, filled), form(box, filled, handle)});
    }
    case ShellIcon::Analytics: {
        // The bars share the base line at y 16.5 and differ only in their top, so they are 4.5, 9
        // and 6.5 high.
        QPainterPath bars = outlineOf(polyline({{8, 16.5}, {8, 12}}));
        bars = bars.united(outlineOf(polyline({{12, 16.5}, {12, 7.5}})));
        bars = bars.united(outlineOf(polyline({{16, 16.5}, {16, 10}})));
        return form(rounded(QRectF(3.5, 3.5, 17, 17), 2), filled, bars);
    }
    case ShellIcon::Security: {
        QPainterPath shield;
        shield.moveTo(12, 2.5);
        shield.lineTo(20, 5.5);
        // The two curves mirror each other about x 12 (control points 20 and 17 against 4 and 7).
        // A change to one side needs the same change on the other.
        shield.cubicTo(20, 13, 17, 18.5, 12, 21.5);
        shield.cubicTo(7, 18.5, 4, 13, 4, 5.5);
        shield.closeSubpath();
        return form(shield, filled, outlineOf(polyline({{8.5, 12}, {11, 14.5}, {15.5, 9.5}})));
    }
    case ShellIcon::Language: {
        QPainterPath p = outlineOf(circle({12, 12}, 9));
        QPainterPath meridian;
        meridian.addEllipse(QRectF(8, 3, 8, 18));
        // The inner lines are thinner than the ring, which keeps them apart at small sizes. The
        // upper and lower lines end at x 4.5 and 19.5, under the ring's own stroke, so their ends
        // don't show.
        p = p.united(outlineOf(meridian, 1.5));
        p = p.united(outlineOf(polyline({{3, 12}, {21, 12}}), 1.5));
        p = p.united(outlineOf(polyline({{4.5, 7.5}, {19.5, 7.5}}), 1.4));
        p = p.united(outlineOf(polyline({{4.5, 16.5}, {19.5, 16.5}}), 1.4));
        return p;
    }
    case ShellIcon::Login: {
        QPainterPath p = outlineOf(polyline({{14, 4}, {19, 4}, {19, 20}, {14, 20}}));
        p = p.united(outlineOf(polyline({{4, 12}, {14, 12}})));
        p = p.united(outlineOf(polyline({{10, 8}, {14, 12}, {10, 16}})));
        return p;
    }
    case ShellIcon::Lock: {
        QPainterPath p = form(rounded(QRectF(5, 10.5, 14, 10.5), 2), filled, circle({12, 15.75}, 1.6));
        p = p.united(outlineOf(polyline({{8, 10.5}, {8, 7}})));
        p = p.united(outlineOf(polyline({{16, 10.5}, {16, 7}})));
        // The upper half of this box's ellipse ends at (8, 7) and (16, 7), exactly where the two
        // straight legs stop. Moving the box or the legs alone would break the shackle.
        p = p.united(outlineOf(arc(QRectF(8, 3, 8, 8), 0, 180)));
        return p;
    }
    case ShellIcon::Eye:
    case ShellIcon::EyeOff: {
        QPainterPath eye;
        eye.moveTo(2, 12);
        // The control points lie well outside the visible lids, as a quadratic curve goes only
        // halfway towards its control point: with 12 at both ends and 1.5 between, the upper lid
        // peaks at y 6.75.
        eye.quadTo(12, 1.5, 22, 12);
        eye.quadTo(12, 22.5, 2, 12);
        eye.closeSubpath();
        QPainterPath p = unite({outlineOf(eye), circle({12, 12}, 3.2)});
        if (icon == ShellIcon::EyeOff) {
            const QPainterPath slash = polyline({{4, 3.5}, {20, 20.5}});
            // A wide band is cut out before the slash is drawn in it, which leaves (4.2 - 1.9) / 2
            // = 1.15 units clear on each side. In the other order the cut would remove the slash
            // as well.
            p = p.subtracted(outlineOf(slash, 4.2));
            p = p.united(outlineOf(slash));
        }
        return p;
    }
    case ShellIcon::Help: {
        // The negative sweep runs clockwise, from 160 degrees over the top and the right side to
        // -60, just beside the head of the stem.
        QPainterPath mark = outlineOf(arc(QRectF(9, 6.5, 6, 6), 160, -220), 2);
        mark = mark.united(outlineOf(polyline({{12, 12.5}, {12, 14}}), 2));
        mark = mark.united(circle({12, 17.2}, 1.2));
        return form(circle({12, 12}, 9.5), filled, mark);
    }
    case ShellIcon::SupportAgent: {
        QPainterPath p = circle({12, 10.5}, 4);
        p = p.united(outlineOf(arc(QRectF(4.5, 3, 15, 15), 0, 180)));
        p = p.united(rounded(QRectF(3.5, 9, 3, 5.5), 1.2));
        p = p.united(rounded(QRectF(17.5, 9, 3, 5.5), 1.2));
        p = p.united(outlineOf(polyline({{19, 14.5}, {19, 16}, {14.5, 16.5}}), 1.4));
        QPainterPath body;
        body.addEllipse(QRectF(5, 16.5, 14, 12));
        // The body's ellipse spans y 16.5 to 28.5 and would run off the grid. The rectangle cuts
        // it at 21.5, which keeps its upper 5 units as shoulders.
        p = p.united(body.intersected(rect(QRectF(0, 0, 24, 21.5))));
        return p;
    }
    case ShellIcon::Email:
        return unite({outlineOf(rounded(QRectF(3, 5.5, 18, 13), 2)), outlineOf(polyline({{4, 7}, {12, 13}, {20, 7}}))});
    case ShellIcon::Phone: {
        QPainterPath p = outlineOf(rounded(QRectF(7, 2.5, 10, 19), 2));
        p = p.united(outlineOf(polyline({{10.5, 18}, {13.5, 18}})));
        return p;
    }
    case ShellIcon::Copy: {
        QPainterPath p = outlineOf(rounded(QRectF(8.5, 7.5, 11, 13.5), 1.5));
        p = p.united(outlineOf(polyline({{5, 16}, {5, 4.5}, {15, 4.5}})));
        return p;
    }
    case ShellIcon::ChevronUp:
        return outlineOf(polyline({{6, 15}, {12, 9}, {18, 15}}), 2.2);
    case ShellIcon::ChevronDown:
        return outlineOf(polyline({{6, 9}, {12, 15}, {18, 9}}), 2.2);
    case ShellIcon::TrendingUp: {
        QPainterPath p = outlineOf(polyline({{3, 17.5}, {9, 11.5}, {13, 15.5}, {20.5, 8}}));
        p = p.united(outlineOf(polyline({{15, 7.5}, {21, 7.5}, {21, 13.5}})));
        return p;
    }
    case ShellIcon::ShoppingCart: {
        QPainterPath basket;
        basket.moveTo(6.2, 6.5);
        basket.lineTo(20.5, 6.5);
        basket.lineTo(18.5, 14.5);
        basket.lineTo(8.3, 14.5);
        basket.closeSubpath();
        QPainterPath p = form(basket, filled);
        p = p.united(outlineOf(polyline({{2, 3.5}, {5, 3.5}, {8.3, 14.5}, {7, 17}, {19, 17}})));
        p = p.united(circle({9, 20}, 1.6));
        p = p.united(circle({17, 20}, 1.6));
        return p;
    }
    case ShellIcon::ReceiptLong: {
        QPainterPath lines = outlineOf(polyline({{8.5, 7}, {15.5, 7}}), 1.6);
        lines = lines.united(outlineOf(polyline({{8.5, 11}, {15.5, 11}}), 1.6));
        lines = lines.united(outlineOf(polyline({{8.5, 15}, {13, 15}}), 1.6));
        return form(receiptPaper(2.5, 21.5), filled, lines);
    }
    case ShellIcon::People: {
        const QPainterPath front = personShape({9, 8}, 3.5, QRectF(2, 13.5, 14, 7.5));
        const QPainterPath back = personShape({16.5, 8.5}, 3, QRectF(11, 14, 12, 7));
        // The front figure, widened by a stroke, is cut out of the back one before the two are
        // joined. In one colour they would otherwise merge into a single blot.
        return unite({back.subtracted(front.united(outlineOf(front, 3))), front});
    }
    case ShellIcon::Person:
        return personShape({12, 8}, 4, QRectF(4, 14, 16, 7));
    case ShellIcon::Business: {
        // Both blocks get the whole set of windows. Those outside a block cut nothing from it, and
        // as the blocks only share the edge at x 13.5, neither fills the other's windows when they
        // are joined.
        QPainterPath windows;
        for (int row = 0; row < 3; ++row) {
            windows.addRect(QRectF(5.5, 9 + 3.5 * row, 2, 2));
            windows.addRect(QRectF(9.5, 9 + 3.5 * row, 2, 2));
        }
        windows.addRect(QRectF(16, 12.5, 2, 2));
        windows.addRect(QRectF(16, 16, 2, 2));
        return unite({form(rect(QRectF(3.5, 5.5, 10, 15.5)), filled, windows),
                      form(rect(QRectF(13.5, 10, 7, 11)), filled, windows)});
    }
    case ShellIcon::ManagedAccounts: {
        QPainterPath p = personShape({10, 8}, 3.8, QRectF(3, 14, 14, 7));
        // A disc wider than the gear (4.5 against 4) is cleared first, so a thin ring separates
        // the gear from the person.
        p = p.subtracted(circle({18, 17}, 4.5));
        p = p.united(gear({18, 17}, 4, 2.8, 1.2));
        return p;
    }
    case ShellIcon::Unfold: {
        QPainterPath p = outlineOf(polyline({{7, 9}, {12, 4}, {17, 9}}), 2.2);
        p = p.united(outlineOf(polyline({{7, 15}, {12, 20}, {17, 15}}), 2.2));
        return p;
    }
    case ShellIcon::DesignServices: {
        // Pencil and ruler are drawn upright around the origin, then turned 45 degrees in opposite
        // directions and moved to the middle of the grid. The pencil's tip at (0, 10) lands at
        // about (4.9, 19.1), at the lower left.
        QTransform pencil;
        pencil.translate(12, 12);
        pencil.rotate(45);
        QTransform ruler;
        ruler.translate(12, 12);
        ruler.rotate(-45);
        QPainterPath p = pencil.map(form(rounded(QRectF(-2.5, -10, 5, 16), 1), filled));
        p = p.united(pencil.map(triangle({-2.5, 6.5}, {2.5, 6.5}, {0, 10})));
        QPainterPath marks = outlineOf(polyline({{-2.5, -6}, {0, -6}}), 1.2);
        marks = marks.united(outlineOf(polyline({{-2.5, -2}, {0, -2}}), 1.2));
        marks = marks.united(outlineOf(polyline({{-2.5, 2}, {0, 2}}), 1.2));
        marks = marks.united(outlineOf(polyline({{-2.5, 6}, {0, 6}}), 1.2));
        // The marks are combined with the ruler before it is turned, so they keep their place
        // along its edge.
        p = p.united(ruler.map(form(rect(QRectF(-2.5, -9.5, 5, 19)), filled, marks)));
        return p;
    }
    case ShellIcon::Category:
        return unite({form(triangle({12, 2.5}, {17.5, 11}, {6.5, 11}), filled),
                      form(circle({17.2, 17.2}, 3.8), filled),
                      form(rect(QRectF(3.5, 13.5, 7.5, 7.5)), filled)});
    case ShellIcon::AddTask: {
        QPainterPath p = outlineOf(polyline({{3, 13}, {8, 18}, {17, 8}}), 2.2);
        p = p.united(outlineOf(polyline({{19, 2}, {19, 8}}), 2));
        p = p.united(outlineOf(polyline({{16, 5}, {22, 5}}), 2));
        return p;
    }
    case ShellIcon::Settings:
        // Both forms are solid gears that differ only in the hole, which is larger in the outlined
        // one.
        return gear({12, 12}, 10, 7.2, filled ? 3 : 3.8);
    case ShellIcon::ShoppingBag: {
        QPainterPath p = form(rounded(QRectF(4, 7.5, 16, 14), 2), filled);
        p = p.united(outlineOf(arc(QRectF(8, 3, 8, 9), 0, 180)));
        p = p.united(outlineOf(polyline({{8, 7.5}, {8, 10}})));
        p = p.united(outlineOf(polyline({{16, 7.5}, {16, 10}})));
        return p;
    }
    case ShellIcon::Receipt: {
        QPainterPath lines = outlineOf(polyline({{8.5, 8}, {15.5, 8}}), 1.6);
        lines = lines.united(outlineOf(polyline({{8.5, 12}, {15.5, 12}}), 1.6));
        lines = lines.united(outlineOf(polyline({{8.5, 16}, {12.5, 16}}), 1.6));
        // The form is always the filled one here, whatever the caller asks for; ReceiptLong is the
        // receipt that follows the flag.
        return form(receiptPaper(3, 21), true, lines);
    }
    case ShellIcon::TimerOff: {
        QPainterPath p = outlineOf(circle({12, 13.5}, 7.5));
        p = p.united(outlineOf(polyline({{9.5, 2.5}, {14.5, 2.5}})));
        p = p.united(outlineOf(polyline({{12, 13.5}, {12, 9.5}})));
        const QPainterPath slash = polyline({{3.5, 3.5}, {20.5, 21.5}});
        p = p.subtracted(outlineOf(slash, 4.2));
        p = p.united(outlineOf(slash));
        return p;
    }
    case ShellIcon::ArrowForward: {
        QPainterPath p = outlineOf(polyline({{4, 12}, {19.5, 12}}), 2.2);
        p = p.united(outlineOf(polyline({{13, 5.5}, {19.5, 12}, {13, 18.5}}), 2.2));
        return p;
    }
    case ShellIcon::Info: {
        QPainterPath mark = outlineOf(polyline({{12, 11}, {12, 17}}), 2.2);
        mark = mark.united(circle({12, 7.5}, 1.3));
        return form(circle({12, 12}, 9.5), filled, mark);
    }
    case ShellIcon::Tune: {
        QPainterPath p;
        const qreal knobs[3] = {15, 8, 13};
        // All three tracks are laid first, at y 6, 12 and 18, and the knobs are placed on them
        // afterwards. Otherwise a later track could not be cut under its knob.
        for (int i = 0; i < 3; ++i)
            p = p.united(outlineOf(polyline({{3, 6.0 + 6 * i}, {21, 6.0 + 6 * i}}), filled ? 2.4 : 1.8));
        for (int i = 0; i < 3; ++i) {
            const QPointF knob(knobs[i], 6.0 + 6 * i);
            if (filled) {
                p = p.united(circle(knob, 2.8));
            } else {
                // The track is removed under the knob so that it doesn't show through the open
                // ring. The cut of radius 2.6 ends within the ring's band, which spans 1.4 to 3,
                // so no gap appears beside it.
                p = p.subtracted(circle(knob, 2.6));
                p = p.united(outlineOf(circle(knob, 2.2), 1.6));
            }
        }
        return p;
    }
    case ShellIcon::Print: {
        const QPainterPath body = rounded(QRectF(2.5, 8.5, 19, 9), 2);
        // Only the filled body needs the slot: the sheet added below would vanish in it. The slot
        // is wider than the sheet by 1.5 on each side and starts 0.5 above it, which leaves a
        // visible edge.
        QPainterPath p = form(body, filled, filled ? rect(QRectF(6, 13.5, 12, 8)) : QPainterPath());
        p = p.united(form(rect(QRectF(7, 3, 10, 5.5)), filled));
        p = p.united(form(rect(QRectF(7.5, 14, 9, 7)), filled));
        p = p.united(circle({18, 11.5}, 1));
        return p;
    }
    case ShellIcon::Speed: {
        QPainterPath dial;
        dial.moveTo(3.2, 18.5);
        dial.arcTo(QRectF(2.5, 4, 19, 19), 200, -220);
        dial.closeSubpath();
        QPainterPath needle = outlineOf(polyline({{12, 13.5}, {16.5, 8.5}}), 2);
        needle = needle.united(circle({12, 13.5}, 2));
        // The filled dial has the needle cut out of it, widened by a stroke.
        if (filled)
            return dial.subtracted(needle.united(outlineOf(needle, 1.5)));
        // The outlined dial is the open arc alone; stroking the closed path would add a line
        // across the bottom.
        QPainterPath p = outlineOf(arc(QRectF(2.5, 4, 19, 19), 200, -220));
        p = p.united(needle);
        return p;
    }
    case ShellIcon::Dashboard: {
        QPainterPath p;
        for (int row = 0; row < 2; ++row) {
            for (int col = 0; col < 3; ++col)
                p = p.united(form(rounded(QRectF(2.5 + 6.5 * col, 5 + 7.5 * row, 5.5, 6.5), 1), filled));
        }
        return p;
    }
    case ShellIcon::ImportExport: {
        QPainterPath p = outlineOf(polyline({{8, 20}, {8, 4.5}}), 2);
        p = p.united(filled ? triangle({3.5, 8.5}, {12.5, 8.5}, {8, 3}) : outlineOf(polyline({{4, 8.5}, {8, 4.5}, {12, 8.5}}), 2));
        p = p.united(outlineOf(polyline({{16, 4}, {16, 19.5}}), 2));
        p = p.united(filled ? triangle({11.5, 15.5}, {20.5, 15.5}, {16, 21}) : outlineOf(polyline({{12, 15.5}, {16, 19.5}, {20, 15.5}}), 2));
        return p;
    }
    case ShellIcon::Add: {
        QPainterPath plus = outlineOf(polyline({{12, 7}, {12, 17}}), 2.2);
        plus = plus.united(outlineOf(polyline({{7, 12}, {17, 12}}), 2.2));
        return form(circle({12, 12}, 9.5), filled, plus);
    }
    case ShellIcon::Delete: {
        // The slats exist only as holes in the filled bin. Lid and handle, added after it, are
        // solid in both forms.
        QPainterPath p = form(rounded(QRectF(6, 8, 12, 13), 1.5), filled,
                              filled ? unite({rect(QRectF(9.3, 11, 1.6, 7)), rect(QRectF(13.1, 11, 1.6, 7))}) : QPainterPath());
        p = p.united(rect(QRectF(4.5, 5, 15, 2)));
        p = p.united(rect(QRectF(9, 3, 6, 2)));
        return p;
    }
    case ShellIcon::MoneyOff: {
        QPainterPath p = outlineOf(rounded(QRectF(2.5, 6, 19, 12), 2));
        p = p.united(outlineOf(circle({12, 12}, 2.6)));
        const QPainterPath slash = polyline({{3.5, 3}, {20.5, 21}});
        p = p.subtracted(outlineOf(slash, 4.2));
        p = p.united(outlineOf(slash));
        return p;
    }
    case ShellIcon::List: {
        QPainterPath p;
        for (int i = 0; i < 3; ++i) {
            const qreal y = 6.5 + 5.5 * i;
            p = p.united(circle({4.5, y}, 1.5));
            p = p.united(outlineOf(polyline({{9, y}, {20.5, y}}), 2));
        }
        return p;
    }
    case ShellIcon::Check:
        return outlineOf(polyline({{5, 12.5}, {10, 17.5}, {19, 7}}), 2.4);
    }
    // Reached only for a value outside the enum's names; the empty path has nothing to draw.
    // Without a default case a compiler can still warn of a symbol not handled above.
    return {};
}

// Boolean path operations are slow enough to matter in hover animations: each shape is
// built once.
const QPainterPath &cachedShape(ShellIcon icon, bool filled)
{
    static QHash<int, QPainterPath> cache;
    // Each symbol takes two neighbouring keys, so the forms never collide: value 1 gives 2 for the
    // outline and 3 for the filled form.
    const int key = int(icon) * 2 + (filled ? 1 : 0);
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, shape(icon, filled));
    // The reference points into the hash, which may move its values when it grows, so use it
    // before the next call and don't keep it. There is no lock either: calls belong on one thread.
    return *it;
}

// Symbols with a forward direction. A new one needs an entry here to be flipped right to left; the
// cache holds just the left to right path.
bool mirrors(ShellIcon icon)
{
    return icon == ShellIcon::Login || icon == ShellIcon::ArrowForward || icon == ShellIcon::TrendingUp;
}

} // namespace

namespace ShellIcons {

void paint(QPainter &painter, const QRectF &target, ShellIcon icon, const QColor &color, bool filled,
           Qt::LayoutDirection direction)
{
    // The flip needs both a right to left direction and a symbol that has a forward side; others
    // look the same in both.
    IconPainter::fill(painter, target, cachedShape(icon, filled), color, direction == Qt::RightToLeft && mirrors(icon));
}

QPixmap pixmap(ShellIcon icon, const QColor &color, int size, bool filled, Qt::LayoutDirection direction,
               qreal devicePixelRatio)
{
    return IconPainter::filled(cachedShape(icon, filled), color, size, devicePixelRatio,
                               direction == Qt::RightToLeft && mirrors(icon));
}

QIcon icon(ShellIcon icon, const QColor &color, int size, bool filled, Qt::LayoutDirection direction)
{
    QIcon result;
    // The callback renders the symbol anew for the ratio it is given, so the icon gets a sharp
    // picture instead of a scaled one. The path itself comes from the cache.
    IconPainter::addBothRatios(result,
                               [&](qreal ratio) { return pixmap(icon, color, size, filled, direction, ratio); });
    return result;
}

} // namespace ShellIcons
