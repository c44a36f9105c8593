/*
 * Draws a navigation row by hand in one of two preset looks and fades its highlight in and out.
 * setSelected() flips the selection at once and starts the animation; each step stores a new
 * m_highlight and requests a repaint, and paintEvent() uses that number as the opacity of tint,
 * border and bar. Title colour, weight and the icon's selected form follow m_selected instead, so
 * they switch immediately while the tint is still fading.
 */
#include "widgets/nav_entry.h"

#include "widgets/theme.h"

#include <QPainter>
#include <QVariantAnimation>

using Theme::Swatch;

NavEntry::Look NavEntry::sidePanelLook()
{
    return {.size = QSize(240, 52),
            .inset = 8,
            .outlined = false,
            .fontPx = 15,
            .text = Theme::shade(Swatch::Grey, 800),
            .selectedText = Theme::shade(Swatch::Blue, 800),
            .iconGap = 14,
            .endRoom = 20,
            .barAfterTitle = false,
            .bar = Theme::primary};
}

NavEntry::Look NavEntry::workspaceLook()
{
    return {.size = QSize(260, 50),
            .inset = 10,
            .outlined = true,
            .fontPx = 14,
            .text = Theme::primary,
            .selectedText = Theme::shade(Swatch::Blue, 700),
            .iconGap = 12,
            .endRoom = 26,
            .barAfterTitle = true,
            .bar = Theme::shade(Swatch::Blue, 700)};
}

NavEntry::NavEntry(const Look &look, IconPainter icon, QWidget *parent)
    : QAbstractButton(parent)
    , m_look(look)
    , m_icon(std::move(icon))
    , m_animation(new QVariantAnimation(this))
{
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint the entry when the mouse enters or leaves, which the underMouse() test in
    // paintEvent() relies on.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    m_animation->setDuration(200);
    m_animation->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_highlight = value.toReal();
        update();
    });
}

void NavEntry::setSelected(bool selected)
{
    // A repeated call with the same state must not restart a running fade.
    if (selected == m_selected)
        return;
    m_selected = selected;
    m_animation->stop();
    // Starting from the current highlight avoids a jump when a fade is interrupted: deselected at
    // 0.4, it runs from 0.4 down to 0.
    m_animation->setStartValue(m_highlight);
    m_animation->setEndValue(selected ? 1.0 : 0.0);
    m_animation->start();
}

void NavEntry::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(m_look.inset, 3, -m_look.inset, -3);
    const bool rtl = layoutDirection() == Qt::RightToLeft;

    QColor fill = Theme::shade(Swatch::Blue, 50);
    fill.setAlphaF(m_highlight);
    QColor border = Theme::shade(Swatch::Blue, 200);
    border.setAlphaF(m_highlight);
    QColor bar = m_look.bar;
    bar.setAlphaF(m_highlight);
    // Hover grey replaces the tint, so an entry deselected under the mouse turns grey at once
    // while its bar still fades.
    if (underMouse() && !m_selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::shade(Swatch::Grey, 100));
    } else {
        painter.setPen(m_look.outlined && m_highlight > 0 ? QPen(border, 1) : QPen(Qt::NoPen));
        painter.setBrush(fill);
    }
    painter.drawRoundedRect(area, 12, 12);
    if (m_highlight > 0 && !m_look.barAfterTitle) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(bar);
        const qreal barHeight = area.height() * 0.5;
        // Both sides leave 6 pixels to the box's edge: on the right, 10 less the bar's width of 4.
        const QRectF barRect(rtl ? area.left() + 6 : area.right() - 10, area.center().y() - barHeight / 2, 4, barHeight);
        painter.drawRoundedRect(barRect, 2, 2);
    }

    const qreal iconSize = 22;
    const QRectF iconRect(rtl ? area.right() - 14 - iconSize : area.left() + 14, area.center().y() - iconSize / 2,
                          iconSize, iconSize);
    if (m_icon)
        m_icon(painter, iconRect, m_selected, layoutDirection());

    QFont font = this->font();
    font.setPixelSize(m_look.fontPx);
    font.setWeight(m_selected ? QFont::Bold : QFont::Normal);
    painter.setFont(font);
    painter.setPen(m_selected ? m_look.selectedText : m_look.text);
    const qreal start = 14 + iconSize + m_look.iconGap;
    // For the side panel at 240 wide: the box is 224, start is 14 + 22 + 14 = 50, leaving 224 - 50
    // - 20 = 154 for the title.
    const qreal room = area.width() - start - m_look.endRoom;
    const QString label = QFontMetrics(font).elidedText(text(), Qt::ElideRight, int(room));
    const QRectF textRect = rtl ? QRectF(area.right() - start - room, area.top(), room, area.height())
                                : QRectF(area.left() + start, area.top(), room, area.height());
    // The side is already chosen from rtl; without AlignAbsolute, Qt could swap left and right
    // again.
    painter.drawText(textRect, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute, label);

    if (m_highlight > 0 && m_look.barAfterTitle) {
        // Measured on the elided label, so the bar follows what is shown. Its gap and width take
        // 14 pixels, which endRoom must cover.
        const qreal textWidth = QFontMetrics(font).horizontalAdvance(label);
        painter.setPen(Qt::NoPen);
        painter.setBrush(bar);
        const qreal barHeight = 18;
        const qreal x = rtl ? textRect.right() - textWidth - 10 - 4 : textRect.left() + textWidth + 10;
        painter.drawRoundedRect(QRectF(x, area.center().y() - barHeight / 2, 4, barHeight), 2, 2);
    }
}
