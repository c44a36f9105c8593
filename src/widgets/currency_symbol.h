#pragma once

#include <QColor>
#include <QPixmap>

class QPainter;
class QRectF;

// The currency symbol ("assets/currency.svg") that follows every amount shown.
namespace CurrencySymbol {

// Drawn into a square, tinted with the colour.
void paint(QPainter &painter, const QRectF &target, const QColor &color);
QPixmap pixmap(int size, const QColor &color, qreal devicePixelRatio = 2.0);

} // namespace CurrencySymbol
