/*
 * Paints a module's card and lets it grow while the pointer is over it. Enter and leave events set
 * m_hovered and start the animation; each animation step stores m_scale and asks for a repaint,
 * and paintEvent draws from these two values and the enabled state. Disabling the card puts both
 * back to rest at once.
 */
#include "screens/module_card.h"

#include "widgets/theme.h"

#include <QEvent>
#include <QPainter>
#include <QVariantAnimation>

using Theme::Swatch;

namespace {
constexpr qreal kHoverScale = 1.05;
// At full growth each side moves out by 2.5 % of the card's size: a card 200 pixels wide gains 5
// on either side, within these 6.
constexpr int kMargin = 6; // room for the grown card and its shadow
} // namespace

ModuleCard::ModuleCard(ShellIcon icon, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_animation(new QVariantAnimation(this))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    m_animation->setDuration(200);
    m_animation->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_scale = value.toReal();
        update();
    });
}

// Starts from the scale now on display, so a reversal halfway does not jump: leaving at 1.03 runs
// from 1.03 down to 1.0.
void ModuleCard::animateTo(qreal scale)
{
    m_animation->stop();
    m_animation->setStartValue(m_scale);
    m_animation->setEndValue(scale);
    m_animation->start();
}

void ModuleCard::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    if (!isEnabled())
        return;
    m_hovered = true;
    animateTo(kHoverScale);
}

void ModuleCard::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    // A card disabled under the pointer has already been reset, so the later leave starts no
    // animation.
    if (!m_hovered)
        return;
    m_hovered = false;
    animateTo(1.0);
}

void ModuleCard::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    // Hover is set only by an enter event, so a card enabled again under a resting pointer stays
    // at normal size until the pointer comes back. The base class has already scheduled the
    // repaint.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        m_hovered = false;
        m_animation->stop();
        m_scale = 1.0;
    }
    if (event->type() == QEvent::EnabledChange)
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void ModuleCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    const QRectF card = QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
    // Moving the centre to the origin and back makes the card grow evenly around its middle;
    // scaling alone would push it away from the top left corner. Everything below uses unscaled
    // coordinates.
    painter.translate(card.center());
    painter.scale(m_scale, m_scale);
    painter.translate(-card.center());

    Theme::paintShadow(painter, card, 16, m_hovered ? 6 : 2);
    painter.setPen(m_hovered ? QPen(Theme::primary, 2) : QPen(Theme::shade(Swatch::Grey, 200), 1));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(card, 16, 16);

    const qreal square = qMin<qreal>(56, card.height() * 0.45);
    const qreal textHeight = 40;
    // Centres tile, gap and text as one block. A card 138 high caps the tile at 56, so the block
    // is 56 + 10 + 40 = 106 and starts 16 below the card's top; at 100 high the tile shrinks to
    // 45.
    const qreal top = card.top() + (card.height() - square - 10 - textHeight) / 2;
    const QRectF tile(card.center().x() - square / 2, top, square, square);
    painter.setPen(Qt::NoPen);
    painter.setBrush(enabled ? Theme::shade(Swatch::Blue, 50) : Theme::shade(Swatch::Grey, 200));
    painter.drawRoundedRect(tile, 14, 14);
    const qreal iconSize = qMin<qreal>(28, square * 0.5);
    ShellIcons::paint(painter, QRectF(tile.center().x() - iconSize / 2, tile.center().y() - iconSize / 2, iconSize, iconSize),
                      m_icon, enabled ? Theme::primary : Theme::shade(Swatch::Grey, 500), false, layoutDirection());

    QFont font = this->font();
    font.setPixelSize(14);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(enabled ? Theme::primaryDark : Theme::shade(Swatch::Grey, 500));
    const QRectF textRect(card.left() + 6, tile.bottom() + 10, card.width() - 12, textHeight);
    painter.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text());
}
