/*
 * Paints a flat button whose look follows one number, m_hover, from 0 at rest to 1 under the
 * mouse. Entering or leaving starts an animation towards the other end; each of its steps stores
 * the value and asks for a repaint, and paintEvent() derives the colours from it.
 */
#include "widgets/window_button.h"

#include <QPainter>
#include <QVariantAnimation>

namespace {
// Blends each channel in a straight line, alpha included: halfway between alphas 0.1 and 0.8 is
// 0.45.
QColor mix(const QColor &from, const QColor &to, qreal t)
{
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * t, from.greenF() + (to.greenF() - from.greenF()) * t,
                            from.blueF() + (to.blueF() - from.blueF()) * t,
                            from.alphaF() + (to.alphaF() - from.alphaF()) * t);
}
} // namespace

WindowButton::WindowButton(Glyph glyph, const QColor &accent, QWidget *parent)
    : QAbstractButton(parent)
    , m_glyph(glyph)
    , m_accent(accent)
    , m_animation(new QVariantAnimation(this))
{
    setFixedSize(46, 30);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    m_animation->setDuration(150);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_hover = v.toReal();
        update();
    });
}

void WindowButton::setGlyph(Glyph glyph)
{
    m_glyph = glyph;
    update();
}

void WindowButton::animateHover(bool hovered)
{
    m_animation->stop();
    // Starting from the present value avoids a jump: a mouse that leaves at 0.4 fades from 0.4 to
    // 0, still over the full 150 ms.
    m_animation->setStartValue(m_hover);
    m_animation->setEndValue(hovered ? 1.0 : 0.0);
    m_animation->start();
}

void WindowButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    animateHover(true);
}

void WindowButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    animateHover(false);
}

void WindowButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor area = m_accent;
    area.setAlphaF(0.2 * m_hover);
    painter.fillRect(rect(), area);

    QColor squareAccent = m_accent;
    squareAccent.setAlphaF(0.8);
    const QColor square = mix(QColor(255, 255, 255, 26), squareAccent, m_hover);
    // In the 46 by 30 button the square runs from (11, 4) to (35, 26), and the 14-pixel symbol
    // starts at (16, 8).
    const QRectF box(QPointF(width() / 2.0 - 12, height() / 2.0 - 11), QSizeF(24, 22));
    painter.setPen(Qt::NoPen);
    painter.setBrush(square);
    painter.drawRoundedRect(box, 6, 6);

    const QColor icon = mix(QColor(255, 255, 255, 179), Qt::white, m_hover);
    Glyphs::paint(painter, QRectF(box.center() - QPointF(7, 7), QSizeF(14, 14)), m_glyph, icon);
}
