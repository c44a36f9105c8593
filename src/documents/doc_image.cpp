/*
 * Draws a picture centred in a rectangle with its proportions kept, after working out whichever of
 * width and height the style leaves negative.
 */
#include "documents/doc_image.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

DocImage::DocImage(const QImage &image, const DocImageStyle &style)
    : m_image(image)
    , m_style(style)
{
}

QImage DocImage::decode(const QByteArray &bytes, int maxSide)
{
    QImage image = QImage::fromData(bytes);
    // Only ever shrinks: with a maxSide of 1000, 4000 by 3000 becomes 1000 by 750. Unreadable
    // bytes give a null image, which the caller can test for.
    if (!image.isNull() && std::max(image.width(), image.height()) > maxSide)
        image = image.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

QSizeF DocImage::measure(double maxWidth)
{
    const double aspect = m_image.isNull() || m_image.width() == 0 ? 1.0
                                                                   : double(m_image.height()) / m_image.width();
    double width = m_style.width;
    double height = m_style.height;
    // With neither side given, a 400 by 300 picture offered a width of 200 becomes 200 by 150;
    // given only a height of 150, it gets the width 200.
    if (width < 0 && height < 0)
        width = maxWidth;
    if (width < 0)
        width = height / aspect;
    if (height < 0)
        height = width * aspect;
    return {std::min(width, maxWidth), height};
}

void DocImage::paint(QPainter &painter, const QRectF &rect)
{
    if (m_image.isNull() || rect.isEmpty())
        return;
    const QSizeF box = rect.size();
    // A 400 by 200 picture in a 100 by 100 box becomes 200 by 100 with cover, losing 50 on each
    // side, and 100 by 50 without.
    QSizeF size = QSizeF(m_image.size()).scaled(box, m_style.cover ? Qt::KeepAspectRatioByExpanding
                                                                   : Qt::KeepAspectRatio);
    const QRectF target(rect.left() + (box.width() - size.width()) / 2,
                        rect.top() + (box.height() - size.height()) / 2, size.width(), size.height());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_style.cover || m_style.radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(rect, m_style.radius, m_style.radius);
        // Intersecting keeps any clip already set by the caller, and restore() brings that one
        // back.
        painter.setClipPath(clip, Qt::IntersectClip);
    }
    painter.drawImage(target, m_image);
    painter.restore();
}
