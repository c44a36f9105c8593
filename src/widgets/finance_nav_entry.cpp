/*
 * Paints a navigation entry by hand, its change between plain and current driven by one value.
 * setSelected() runs the animation towards 1 or 0, each step stores m_highlight and repaints, and
 * paintEvent() takes it as the opacity of the fill, the border and the marker. The icon and the
 * label's weight and colour follow m_selected and switch at once.
 */
#include "widgets/finance_nav_entry.h"

#include "widgets/theme.h"

#include <QPainter>
#include <QVariantAnimation>

using Theme::Swatch;

FinanceNavEntry::FinanceNavEntry(const QPixmap &icon, const QPixmap &selectedIcon, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_selectedIcon(selectedIcon)
    , m_animation(new QVariantAnimation(this))
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // A click on an entry leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    m_animation->setDuration(200);
    m_animation->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_highlight = value.toReal();
        update();
    });
}

void FinanceNavEntry::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    m_animation->stop();
    // Starting from the highlight shown now, a change that comes halfway, at 0.4 say, turns back
    // from there without a jump.
    m_animation->setStartValue(m_highlight);
    m_animation->setEndValue(selected ? 1.0 : 0.0);
    m_animation->start();
}

QSize FinanceNavEntry::sizeHint() const
{
    return {260, 50};
}

void FinanceNavEntry::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(10, 3, -10, -3);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QColor blue = Theme::shade(Swatch::Blue, 700);

    QColor fill = Theme::shade(Swatch::Blue, 50);
    fill.setAlphaF(m_highlight);
    QColor border = Theme::shade(Swatch::Blue, 200);
    border.setAlphaF(m_highlight);
    // The grey replaces the fading fill, so an entry deselected under the pointer loses its blue
    // at once while its marker still fades out.
    if (underMouse() && !m_selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::shade(Swatch::Grey, 100));
    } else {
        painter.setPen(m_highlight > 0 ? QPen(border, 1) : Qt::NoPen);
        painter.setBrush(fill);
    }
    painter.drawRoundedRect(area, 12, 12);

    const qreal iconSize = 22;
    const QRectF iconRect(rtl ? area.right() - 14 - iconSize : area.left() + 14, area.center().y() - iconSize / 2,
                          iconSize, iconSize);
    painter.drawPixmap(iconRect.toRect(), m_selected ? m_selectedIcon : m_icon);

    QFont font = this->font();
    font.setPixelSize(14);
    font.setWeight(m_selected ? QFont::Bold : QFont::Normal);
    painter.setFont(font);
    painter.setPen(m_selected ? blue : Theme::primary);
    const qreal start = 14 + iconSize + 12;
    // An entry 260 wide has an area of 240 and a start of 48, which leaves 166 for the label. The
    // 26 kept free holds the marker's gap of 10 and its width of 4.
    const qreal room = area.width() - start - 26;
    const QString label = QFontMetrics(font).elidedText(text(), Qt::ElideRight, int(room));
    const qreal textWidth = QFontMetrics(font).horizontalAdvance(label);
    const QRectF textRect = rtl ? QRectF(area.right() - start - room, area.top(), room, area.height())
                                : QRectF(area.left() + start, area.top(), room, area.height());
    // The side was already chosen from the direction; without AlignAbsolute Qt could swap left and
    // right once more.
    painter.drawText(textRect, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute, label);

    if (m_highlight > 0) {
        // The marker stands just after the label.
        QColor bar = blue;
        bar.setAlphaF(m_highlight);
        painter.setPen(Qt::NoPen);
        painter.setBrush(bar);
        const qreal barHeight = 18;
        // Measured from the elided label and not from its room, so the marker keeps its gap of 10
        // after a short label too.
        const qreal x = rtl ? textRect.right() - textWidth - 10 - 4 : textRect.left() + textWidth + 10;
        painter.drawRoundedRect(QRectF(x, area.center().y() - barHeight / 2, 4, barHeight), 2, 2);
    }
}
