/*
 * Paints the logo as a round picture with a shadow. playEntrance() changes only the scale and
 * angle and asks for a repaint; paintEvent() turns those two values into a painter transform, so
 * the widget's own size stays fixed.
 */
#include "screens/shell/round_logo.h"

#include "widgets/theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVariantAnimation>

#include <numbers>

RoundLogo::RoundLogo(int diameter, int frameWidth, QWidget *parent)
    : QWidget(parent)
    , m_logo(QStringLiteral(":/assets/logo.jpg"))
    , m_diameter(diameter)
    , m_frameWidth(frameWidth)
{
    setFixedSize(diameter + 24, diameter + 24); // room for the shadow
}

void RoundLogo::playEntrance(int delayMs, int durationMs, qreal fromAngle, qreal toAngle)
{
    // Set at once, so the logo already waits in its starting pose during the delay.
    m_scale = 0.5;
    m_angle = fromAngle;
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(durationMs);
    animation->setEasingCurve(QEasingCurve::OutElastic);
    connect(animation, &QVariantAnimation::valueChanged, this, [this, fromAngle, toAngle](const QVariant &value) {
        // The elastic curve passes 1 before settling: at t = 1.2 the scale is 1.1.
        const qreal t = value.toReal();
        m_scale = 0.5 + 0.5 * t;
        m_angle = fromAngle + (toAngle - fromAngle) * t;
        update();
    });
    connect(animation, &QVariantAnimation::finished, animation, &QObject::deleteLater);
    // The animation is the timer's context, so nothing starts if the logo is destroyed first.
    QTimer::singleShot(delayMs, animation, [animation] { animation->start(); });
    update();
}

void RoundLogo::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Moving the origin to the centre makes scaling and turning happen around it.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.scale(m_scale, m_scale);
    painter.rotate(m_angle * 180.0 / std::numbers::pi);
    const qreal r = m_diameter / 2.0;
    const QRectF outer(-r, -r, m_diameter, m_diameter);
    Theme::paintShadow(painter, outer, r, 6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(outer);
    // A frame width of 0 leaves no white ring.
    const QRectF inner = outer.adjusted(m_frameWidth, m_frameWidth, -m_frameWidth, -m_frameWidth);
    QPainterPath clip;
    clip.addEllipse(inner);
    painter.setClipPath(clip);
    if (!m_logo.isNull())
        painter.drawPixmap(inner, m_logo, m_logo.rect());
}
