/*
 * Paints a two-state button by hand, while QAbstractButton handles mouse, keyboard and the checked
 * state that paintEvent reads.
 */
#include "widgets/settings_switch.h"

#include "widgets/theme.h"

#include <QPainter>

SettingsSwitch::SettingsSwitch(QWidget *parent)
    : QAbstractButton(parent)
    , m_onColor(Theme::primary)
{
    // Without this, setChecked() has no effect and the switch could not turn on.
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void SettingsSwitch::setOnColor(const QColor &color)
{
    m_onColor = color;
    update();
}

QSize SettingsSwitch::sizeHint() const
{
    return {46, 26};
}

void SettingsSwitch::nextCheckState()
{
    // Runs on a click before clicked(bool) is emitted, so the signal carries the new state.
    setChecked(!isChecked());
}

void SettingsSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(2, 3, -2, -3);
    const qreal radius = track.height() / 2;
    QColor trackColor = isChecked() ? m_onColor : Theme::shade(Theme::Swatch::Grey, 400);
    if (!isEnabled())
        trackColor.setAlphaF(0.4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(trackColor);
    painter.drawRoundedRect(track, radius, radius);
    // The thumb sits at the end side when on, mirrored right to left.
    const bool atRight = isChecked() != (layoutDirection() == Qt::RightToLeft);
    // Leaves 2 pixels around the thumb. At 46x26 the track is 42x20, d is 16, and the centre's x
    // is 34 at right or 12 at left.
    const qreal d = track.height() - 4;
    const QPointF centre(atRight ? track.right() - 2 - d / 2 : track.left() + 2 + d / 2, track.center().y());
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, d / 2, d / 2);
}
