/*
 * Draws an SVG symbol as a square pixmap in one flat colour and shows it on a fixed-size label.
 * make() leaves the picture to recolour(), which can run again later with another colour.
 */
#include "widgets/currency_label.h"

#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>

namespace CurrencyLabel {

QPixmap pixmap(const QByteArray &svg, const QColor &color, int size, qreal devicePixelRatio)
{
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(svg);
    // SVG data that does not load gives the transparent square, so the label keeps its place and
    // shows nothing.
    if (!renderer.isValid())
        return pixmap;
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, size, size));
    // SourceIn keeps the alpha already drawn and replaces its colour: the fill tints the symbol
    // alone.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRectF(0, 0, size, size), color);
    return pixmap;
}

QLabel *make(const QByteArray &svg, const QColor &color, int size)
{
    auto *label = new QLabel;
    label->setObjectName(QStringLiteral("currencySymbol"));
    label->setFixedSize(size, size);
    label->setStyleSheet(QStringLiteral("background: transparent;"));
    recolour(label, svg, color, size);
    return label;
}

void recolour(QLabel *label, const QByteArray &svg, const QColor &color, int size)
{
    label->setPixmap(pixmap(svg, color, size));
}

} // namespace CurrencyLabel
