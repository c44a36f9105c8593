/*
 * Draws the icons of the finance screens as vector paths filled with one colour. financeShape()
 * builds the path, pixmap() has it filled at the size and pixel ratio asked for, and icon()
 * collects such pixmaps for the ratios that IconPainter requests.
 */
#include "screens/finance/finance_icons.h"

#include "widgets/icon_painter.h"

#include <QPainterPath>

namespace {

using IconPainter::polyline;
using IconPainter::stroked;

QPainterPath financeRounded(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// The result is filled and not stroked, so lines are first turned into outlines by stroked().
// Uniting the parts keeps overlaps solid. A value outside the cases gives an empty path.
QPainterPath financeShape(FinanceIcon icon)
{
    switch (icon) {
    case FinanceIcon::AccountTree: {
        QPainterPath p = financeRounded(QRectF(2.5, 3, 7, 5.5), 1);
        p.addPath(financeRounded(QRectF(14.5, 9.5, 7, 5.5), 1));
        p.addPath(financeRounded(QRectF(14.5, 16, 7, 5.5), 1));
        // The trunk starts at the lower edge of the first box, 3 + 5.5 = 8.5. The branches meet
        // the other boxes at mid-height: 9.5 + 2.75 = 12.25 and 16 + 2.75 = 18.75.
        p = p.united(stroked(polyline({{6, 8.5}, {6, 18.75}, {14.5, 18.75}}), 1.8));
        p = p.united(stroked(polyline({{6, 12.25}, {14.5, 12.25}}), 1.8));
        return p.simplified();
    }
    case FinanceIcon::Bank: {
        QPainterPath roof;
        roof.moveTo(12, 2.5);
        roof.lineTo(21.5, 7.5);
        roof.lineTo(21.5, 9);
        roof.lineTo(2.5, 9);
        roof.lineTo(2.5, 7.5);
        roof.closeSubpath();
        QPainterPath p = roof;
        for (qreal x : {4.5, 9.5, 14.5, 19.5 - 2})
            p.addRect(QRectF(x, 10.5, 2.5, 7));
        p.addRect(QRectF(2.5, 19, 19, 2.5));
        return p.simplified();
    }
    case FinanceIcon::TrendingDown: {
        QPainterPath p = stroked(polyline({{3, 6.5}, {9, 12.5}, {13, 8.5}, {20.5, 16}}));
        return p.united(stroked(polyline({{15, 16.5}, {21, 16.5}, {21, 10.5}})));
    }
    case FinanceIcon::Wallet: {
        QPainterPath p = stroked(financeRounded(QRectF(3, 5.5, 18, 14), 2.5));
        p = p.united(financeRounded(QRectF(14, 10, 8, 5), 1.5));
        QPainterPath dot;
        dot.addEllipse(QPointF(17, 12.5), 1.1, 1.1);
        // Subtracting the dot leaves a real hole, through which the background shows in any
        // colour.
        return p.subtracted(dot);
    }
    case FinanceIcon::Swap: {
        QPainterPath p = stroked(polyline({{4, 8}, {19, 8}}));
        p = p.united(stroked(polyline({{15, 4}, {19.5, 8}, {15, 12}})));
        p = p.united(stroked(polyline({{20, 16}, {5, 16}})));
        return p.united(stroked(polyline({{9, 12}, {4.5, 16}, {9, 20}})));
    }
    case FinanceIcon::Filter: {
        QPainterPath funnel;
        funnel.moveTo(3, 4.5);
        funnel.lineTo(21, 4.5);
        funnel.lineTo(14, 12.5);
        funnel.lineTo(14, 19.5);
        funnel.lineTo(10, 21);
        funnel.lineTo(10, 12.5);
        funnel.closeSubpath();
        return funnel;
    }
    }
    return {};
}

} // namespace

namespace FinanceIcons {

QPixmap pixmap(FinanceIcon icon, const QColor &color, int size, qreal devicePixelRatio)
{
    return IconPainter::filled(financeShape(icon), color, size, devicePixelRatio);
}

QIcon icon(FinanceIcon icon, const QColor &color, int size)
{
    QIcon result;
    // Each ratio gets its own drawing from the path, so none is a scaled copy of another.
    IconPainter::addBothRatios(result, [&](qreal ratio) { return pixmap(icon, color, size, ratio); });
    return result;
}

} // namespace FinanceIcons
