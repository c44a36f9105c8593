/*
 * Draws a widget's pixmap faded, scaled and shifted. Each setter stores its value and asks for a
 * repaint; those that move or resize the picture also refresh the bounding rectangle, which
 * boundingRectFor() widens to fit what draw() paints.
 */
#include "widgets/card_effect.h"

#include <QPainter>

CardEffect::CardEffect(QObject *parent)
    : QGraphicsEffect(parent)
{
}

void CardEffect::setOpacity(qreal opacity)
{
    m_opacity = qBound<qreal>(0.0, opacity, 1.0);
    update();
}

void CardEffect::setScale(qreal scale)
{
    m_scale = scale;
    updateBoundingRect();
    update();
}

void CardEffect::setOffsetX(qreal offset)
{
    m_offsetX = offset;
    updateBoundingRect();
    update();
}

QRectF CardEffect::boundingRectFor(const QRectF &rect) const
{
    // Room for an overshooting scale and for the sideways shift.
    const qreal growX = rect.width() * qMax<qreal>(0.0, m_scale - 1.0) / 2;
    // Half the growth goes on each side, as scaling is about the centre: height 200 at scale 1.1
    // gives 10 above and below; a scale under 1 adds nothing.
    const qreal growY = rect.height() * qMax<qreal>(0.0, m_scale - 1.0) / 2;
    QRectF result = rect.adjusted(-growX, -growY, growX, growY);
    if (m_offsetX > 0)
        result.setRight(result.right() + m_offsetX);
    else
        result.setLeft(result.left() + m_offsetX);
    return result;
}

void CardEffect::draw(QPainter *painter)
{
    if (m_opacity <= 0.0)
        return;
    if (m_opacity >= 1.0 && qFuzzyCompare(m_scale, 1.0) && qFuzzyIsNull(m_offsetX)) {
        drawSource(painter);
        return;
    }
    // As the toolkit's own effects do: the source in device coordinates, drawn with the
    // painter's transform reset, then moved and scaled about its centre.
    QPoint offset;
    const QPixmap source = sourcePixmap(Qt::DeviceCoordinates, &offset, QGraphicsEffect::NoPad);
    if (source.isNull())
        return;
    const QPointF centre = QRectF(QPointF(offset), source.deviceIndependentSize()).center();
    painter->save();
    painter->setWorldTransform(QTransform());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Multiplied, so an opacity the painter already has still counts.
    painter->setOpacity(painter->opacity() * m_opacity);
    painter->translate(centre.x() + m_offsetX, centre.y());
    painter->scale(m_scale, m_scale);
    // Points take these steps in reverse: centre to origin, scale, then out to the shifted centre,
    // so the shift itself is not scaled.
    painter->translate(-centre);
    painter->drawPixmap(offset, source);
    painter->restore();
}
