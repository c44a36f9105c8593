#pragma once

#include <QByteArray>
#include <QColor>
#include <QPixmap>

class QLabel;

// A label showing the currency symbol ("assets/currency.svg", AppProvider::currency())
// in a colour, after an amount of a dialog.
namespace CurrencyLabel {

QPixmap pixmap(const QByteArray &svg, const QColor &color, int size, qreal devicePixelRatio = 2.0);
// A label showing the symbol, named currencySymbol.
QLabel *make(const QByteArray &svg, const QColor &color, int size);
// Recolours a label made by make().
void recolour(QLabel *label, const QByteArray &svg, const QColor &color, int size);

} // namespace CurrencyLabel
