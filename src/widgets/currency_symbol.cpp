/*
 * Renders the currency SVG in one colour; paint() keeps each rendering in a cache for the
 * program's run, so that repeated drawing does not load the SVG again.
 */
#include "widgets/currency_symbol.h"

#include <QPainter>
#include <QHash>
#include <QSvgRenderer>
#include <cmath>

namespace CurrencySymbol {

QPixmap pixmap(int size, const QColor &color, qreal devicePixelRatio)
{
    QPixmap pm(QSize(size, size) * devicePixelRatio);
    pm.setDevicePixelRatio(devicePixelRatio);
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        QSvgRenderer renderer(QStringLiteral(":/assets/currency.svg"));
        renderer.setAspectRatioMode(Qt::KeepAspectRatio);
        renderer.render(&p, QRectF(0, 0, size, size));
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(QRectF(0, 0, size, size), color);
    }
    return pm;
}

void paint(QPainter &painter, const QRectF &target, const QColor &color)
{
    const int size = int(std::ceil(std::max(target.width(), target.height())));
    static QHash<QString, QPixmap> cache;
    // Size and ARGB form the key: 16 in opaque black is "16#ff000000", and a target 15.2 wide and
    // high shares it.
    const QString key = QString::number(size) + color.name(QColor::HexArgb);
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, pixmap(size, color));
    // The source rectangle counts device pixels: size 16 at ratio 2 is 32 by 32.
    painter.drawPixmap(target, *it, QRectF(QPointF(0, 0), QSizeF(it->size())));
}

} // namespace CurrencySymbol
