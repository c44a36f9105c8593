/*
 * Paints the logo at a scale that follows the mouse. Entering and leaving start one shared
 * animation, whose values go into m_scale, and paintEvent() draws with that.
 */
#include "widgets/title_logo.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

TitleLogo::TitleLogo(QWidget *parent)
    : QWidget(parent)
    , m_logo(QStringLiteral(":/assets/logo.jpg"))
    , m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("titleLogo"));
    setFixedSize(36, 36);
    m_animation->setDuration(200);
    m_animation->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_scale = v.toReal();
        update();
    });
}

// Starts from the scale now on screen, so a reversal midway, say at 1.03, continues from there
// without a jump.
void TitleLogo::animateTo(qreal scale)
{
    m_animation->stop();
    m_animation->setStartValue(m_scale);
    m_animation->setEndValue(scale);
    m_animation->start();
}

void TitleLogo::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    animateTo(1.05);
}

void TitleLogo::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    animateTo(1.0);
}

void TitleLogo::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // With the origin at the centre the logo grows evenly to all sides. At 1.05 the 32 pixel
    // square becomes 33.6, still inside the 36 pixel widget.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.scale(m_scale, m_scale);
    const QRectF square(-16, -16, 32, 32);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(square, 8, 8);
    const QRectF image(-14, -14, 28, 28);
    QPainterPath clip;
    clip.addRoundedRect(image, 6, 6);
    painter.setClipPath(clip);
    if (!m_logo.isNull())
        painter.drawPixmap(image, m_logo, QRectF(m_logo.rect()));
}
