/*
 * Paints a white card over its shadow, using margins fixed once in the constructor.
 */
#include "widgets/shadow_card.h"

#include "widgets/theme.h"

#include <QPainter>

ShadowCard::ShadowCard(const QMarginsF &inset, qreal radius, int elevation, QWidget *parent)
    : QWidget(parent)
    , m_radius(radius)
    , m_elevation(elevation)
{
    // Each side takes the larger value: an inset of 8 where the shadow needs 12 becomes 12.
    const QMarginsF room = Theme::shadowMargins(elevation);
    m_inset = QMarginsF(qMax(inset.left(), room.left()), qMax(inset.top(), room.top()), qMax(inset.right(), room.right()),
                        qMax(inset.bottom(), room.bottom()));
}

void ShadowCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).marginsRemoved(m_inset);
    // Drawn first, so the opaque card covers the shadow's middle.
    Theme::paintShadow(painter, card, m_radius, m_elevation);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(card, m_radius, m_radius);
}
