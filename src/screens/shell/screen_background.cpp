/*
 * Paints a gradient from a tint to white with a faint, enlarged logo pattern over it. fadeIn()
 * drives setFade(), and the resulting value weights both layers in paintEvent().
 */
#include "screens/shell/screen_background.h"

#include <QPainter>
#include <QVariantAnimation>

namespace {
// The logo is tiled at 2 % opacity, each tile 1/0.15 of the picture's own size.
constexpr qreal kLogoOpacity = 0.02;
constexpr qreal kLogoScale = 0.15;
} // namespace

ScreenBackground::ScreenBackground(const QColor &tint, QWidget *parent)
    : QWidget(parent)
    , m_tint(tint)
{
    // Qt no longer clears the widget before painting, so paintEvent() has to cover the whole area
    // itself, which its white fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    const QPixmap logo(QStringLiteral(":/assets/logo.jpg"));
    if (!logo.isNull()) {
        // A small tile painted once keeps repaints cheap; the pattern is scaled when drawn.
        m_tile = logo.scaled(logo.size() / 4, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
}

void ScreenBackground::setFade(qreal fade)
{
    m_fade = qBound(0.0, fade, 1.0);
    update();
}

void ScreenBackground::fadeIn()
{
    // Applied before the animation starts, so no frame appears at full strength first.
    setFade(0.0);
    auto *fade = new QVariantAnimation(this);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setDuration(1200);
    fade->setEasingCurve(QEasingCurve::InOutCubic);
    connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { setFade(v.toReal()); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void ScreenBackground::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Q_EMIT resized();
}

void ScreenBackground::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setOpacity(m_fade);
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0, m_tint);
    gradient.setColorAt(1, Qt::white);
    painter.fillRect(rect(), gradient);
    if (m_tile.isNull())
        return;
    painter.setOpacity(m_fade * kLogoOpacity);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A picture 400 wide gives a tile of 100, drawn 26.67 times larger at about 2667, which is 400
    // / 0.15.
    const qreal factor = 4.0 / kLogoScale; // the tile is a quarter of the picture
    painter.scale(factor, factor);
    // Divided by the factor because the painter is scaled: a width of 1600 becomes 60.
    const QRectF area(0, 0, width() / factor, height() / factor);
    painter.drawTiledPixmap(area, m_tile);
}
