/*
 * Paints a side-panel entry by hand and fades its highlight when the selection changes.
 * setSelected flips m_selected at once and starts the animation, whose value arrives in
 * m_highlight and triggers a repaint. paintEvent therefore mixes two states: m_selected picks
 * colours, symbol and font weight immediately, while m_highlight sets how opaque the tint and the
 * end bar are.
 */
#include "screens/settings/settings_nav_item.h"

#include "widgets/theme.h"

#include <QPainter>
#include <QVariantAnimation>

using Theme::Swatch;

SettingsNavItem::SettingsNavItem(ShellIcon icon, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_animation(new QVariantAnimation(this))
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    m_animation->setDuration(200);
    m_animation->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_highlight = value.toReal();
        update();
    });
}

void SettingsNavItem::setSelected(bool selected)
{
    // Repeating the current state does nothing, so a caller may set it on every refresh without
    // restarting the fade.
    if (selected == m_selected)
        return;
    m_selected = selected;
    m_animation->stop();
    // Starting from the present m_highlight keeps a reversal smooth: deselecting at 0.4 fades from
    // 0.4 to 0, with no jump to 1.
    m_animation->setStartValue(m_highlight);
    m_animation->setEndValue(selected ? 1.0 : 0.0);
    m_animation->start();
}

QSize SettingsNavItem::sizeHint() const
{
    return {240, 52};
}

void SettingsNavItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(8, 3, -8, -3);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    QColor tint = Theme::shade(Swatch::Blue, 50);
    tint.setAlphaF(m_highlight);
    painter.setPen(Qt::NoPen);
    if (underMouse() && !m_selected)
        painter.setBrush(Theme::shade(Swatch::Grey, 100));
    else
        painter.setBrush(tint);
    painter.drawRoundedRect(area, 12, 12);
    if (m_highlight > 0) {
        QColor bar = Theme::primary;
        bar.setAlphaF(m_highlight);
        painter.setBrush(bar);
        const qreal barHeight = area.height() * 0.5;
        const QRectF barRect(rtl ? area.left() + 6 : area.right() - 10, area.center().y() - barHeight / 2, 4, barHeight);
        painter.drawRoundedRect(barRect, 2, 2);
    }
    const qreal iconSize = 22;
    const QRectF icon(rtl ? area.right() - 14 - iconSize : area.left() + 14, area.center().y() - iconSize / 2, iconSize,
                      iconSize);
    ShellIcons::paint(painter, icon, m_icon, m_selected ? Theme::shade(Swatch::Blue, 700) : Theme::primary, m_selected,
                      layoutDirection());
    QFont font = this->font();
    font.setPixelSize(15);
    font.setWeight(m_selected ? QFont::Bold : QFont::Normal);
    painter.setFont(font);
    painter.setPen(m_selected ? Theme::shade(Swatch::Blue, 800) : Theme::shade(Swatch::Grey, 800));
    const qreal start = 14 + iconSize + 14;
    // At the hinted 240 px, area is 224 wide and start is 50, leaving 154 px for the text; right
    // to left, the same 154 px begin 20 px from the left.
    const QRectF textRect = rtl ? QRectF(area.left() + 20, area.top(), area.width() - start - 20, area.height())
                                : QRectF(area.left() + start, area.top(), area.width() - start - 20, area.height());
    // AlignAbsolute keeps Qt from mirroring the side once more in a right-to-left layout.
    painter.drawText(textRect, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute,
                     QFontMetrics(font).elidedText(text(), Qt::ElideRight, int(textRect.width())));
}
