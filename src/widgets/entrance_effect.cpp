/*
 * Brings a widget in by painting its picture away from its place and moving it home. play() hangs
 * the effect on the widget and starts the animation after the delay; each animation value goes
 * through setProgress() into a repaint, where draw() turns it into a shift and an opacity.
 */
#include "widgets/entrance_effect.h"

#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

void EntranceEffect::play(QWidget *widget, const Motion &motion)
{
    auto *effect = new EntranceEffect(motion, widget);
    widget->setGraphicsEffect(effect);
    auto *animation = new QVariantAnimation(effect);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(motion.durationMs);
    animation->setEasingCurve(motion.curve);
    QObject::connect(animation, &QVariantAnimation::valueChanged, effect,
                     [effect](const QVariant &value) { effect->setProgress(value.toReal()); });
    QPointer<QWidget> target(widget);
    QObject::connect(animation, &QVariantAnimation::finished, effect, [target, effect] {
        if (target && target->graphicsEffect() == effect)
            target->setGraphicsEffect(nullptr); // deletes the effect and its animation
    });
    // The animation is the timer's context, so an effect deleted during the delay takes the
    // pending start with it. Until then the progress is 0 and the widget is drawn at its start
    // offset and opacity.
    QTimer::singleShot(motion.delayMs, animation, [animation] { animation->start(); });
}

EntranceEffect::EntranceEffect(const Motion &motion, QObject *parent)
    : QGraphicsEffect(parent)
    , m_motion(motion)
{
}

void EntranceEffect::setProgress(qreal progress)
{
    m_progress = progress;
    update();
}

QRectF EntranceEffect::boundingRectFor(const QRectF &rect) const
{
    // Room for the travel and for an elastic curve's overshoot.
    const qreal dy = qAbs(m_motion.offset.y()) + m_motion.heightShare * rect.height();
    const qreal dx = qAbs(m_motion.offset.x());
    return rect.adjusted(-dx, -dy * 0.5, dx, dy * 1.5);
}

void EntranceEffect::draw(QPainter *painter)
{
    QPoint origin;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &origin);
    const qreal remaining = 1.0 - m_progress;
    const QRectF source = sourceBoundingRect(Qt::LogicalCoordinates);
    // An offset of 20 at progress 0.75 leaves 5 pixels to go; a curve that overshoots to 1.1 gives
    // -2, past the place.
    const QPointF shift(m_motion.offset.x() * remaining,
                        (m_motion.offset.y() + m_motion.heightShare * source.height()) * remaining);
    // Bounded because of that overshoot: a start opacity of 0.2 at progress 0.5 gives 0.6.
    const qreal opacity = m_motion.opacity + (1.0 - m_motion.opacity) * qBound(0.0, m_progress, 1.0);
    painter->save();
    painter->setOpacity(painter->opacity() * opacity);
    painter->drawPixmap(origin + shift, pixmap);
    painter->restore();
}
