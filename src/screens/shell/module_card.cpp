/*
 * Paints a module tile itself instead of using child widgets. parts() derives the geometry from
 * the widget's size, font and title, and both paintEvent() and the rectangle accessors use it, so
 * they agree. Pointer and enabled-state events set m_hovered and steer one animation of m_scale;
 * the scale is applied only while painting, so the layout does not move.
 */
#include "screens/shell/module_card.h"

#include "widgets/theme.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

using Theme::Swatch;

namespace {
constexpr qreal kHoverScale = 1.05;
constexpr int kRestElevation = 2;
constexpr int kHoverElevation = 6;
// The tinted square shrinks from the largest to the smallest side as the card gets lower or its
// title takes a second line.
constexpr qreal kLargestTile = 56;
constexpr qreal kSmallestTile = 36;
constexpr qreal kPadding = 12; // between the card's edge and its contents, above and below
constexpr qreal kTileGap = 10;
} // namespace

QMargins ModuleCard::shadowRoom()
{
    // The hovered shadow, and the 5 % growth of a card about 150 by 125 pixels.
    const QMarginsF shadow = Theme::shadowMargins(kHoverElevation);
    // Growth happens around the centre, so each side gains half of the 5 %: 150 wide gives 3.75,
    // rounded to 4, and 125 high gives 3.125, rounded to 3.
    return QMargins(int(std::ceil(shadow.left())) + 4, int(std::ceil(shadow.top())) + 3, int(std::ceil(shadow.right())) + 4,
                    int(std::ceil(shadow.bottom())) + 3);
}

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

// Starts from the present scale, not from 1.0 or the hover scale, so a pointer that leaves halfway
// through the growth turns the movement round without a jump.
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
    // A card that was disabled on entry, or became so under the pointer, is already at rest and
    // needs no animation.
    if (!m_hovered)
        return;
    m_hovered = false;
    animateTo(1.0);
}

void ModuleCard::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    // Disabling drops the hover state at once. Stopping the animation leaves m_scale where it was,
    // so it is reset by hand.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        m_hovered = false;
        m_animation->stop();
        m_scale = 1.0;
    }
    if (event->type() == QEvent::EnabledChange)
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

QFont ModuleCard::titleFont() const
{
    QFont font = this->font();
    font.setPixelSize(14);
    font.setWeight(QFont::DemiBold);
    return font;
}

// Example with a title line of 20: a card 125 high leaves 71 for the square, capped at 56, and the
// contents start 19.5 below the card's top. With two lines on a card 110 high the square gets 36
// and the contents start at the padding of 12.
ModuleCard::Parts ModuleCard::parts() const
{
    Parts parts;
    parts.card = QRectF(rect()).marginsRemoved(QMarginsF(shadowRoom()));
    // The title keeps 6 px from the card's sides; minimumSizeHint() adds the same 12 in width.
    const QRectF textArea = parts.card.adjusted(6, 0, -6, 0);
    const QFontMetricsF metrics(titleFont());
    // One line, or two for a long title.
    const qreal textHeight =
        qMin(metrics.boundingRect(textArea, Qt::AlignHCenter | Qt::TextWordWrap, text()).height(), 2 * metrics.lineSpacing());
    // The square shrinks on a low card so that square and title stay inside it.
    const qreal square = qBound(kSmallestTile, parts.card.height() - 2 * kPadding - kTileGap - textHeight, kLargestTile);
    const qreal top = parts.card.top() + qMax(kPadding, (parts.card.height() - square - kTileGap - textHeight) / 2);
    parts.tile = QRectF(parts.card.center().x() - square / 2, top, square, square);
    parts.title = QRectF(textArea.left(), parts.tile.bottom() + kTileGap, textArea.width(), textHeight);
    return parts;
}

QRectF ModuleCard::cardRect() const
{
    return parts().card;
}

QRectF ModuleCard::tileRect() const
{
    return parts().tile;
}

QRectF ModuleCard::titleRect() const
{
    return parts().title;
}

// Room for the smallest square and a single title line inside the paddings: a line of 20 gives a
// card of 90, plus the shadow room around it.
QSize ModuleCard::minimumSizeHint() const
{
    const QMargins room = shadowRoom();
    const qreal oneLine = QFontMetricsF(titleFont()).lineSpacing();
    const int card = int(std::ceil(2 * kPadding + kSmallestTile + kTileGap + oneLine));
    return {room.left() + room.right() + int(kSmallestTile) + 12, room.top() + room.bottom() + card};
}

void ModuleCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    const Parts p = parts();
    // Moving the origin to the card's centre and back makes the scale work around that centre.
    // Shadow, border, symbol and title grow together.
    painter.translate(p.card.center());
    painter.scale(m_scale, m_scale);
    painter.translate(-p.card.center());

    Theme::paintShadow(painter, p.card, 16, m_hovered ? kHoverElevation : kRestElevation);
    painter.setPen(m_hovered ? QPen(Theme::primary, 2) : QPen(Theme::shade(Swatch::Grey, 200), 1));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(p.card, 16, 16);

    painter.setPen(Qt::NoPen);
    painter.setBrush(enabled ? Theme::shade(Swatch::Blue, 50) : Theme::shade(Swatch::Grey, 200));
    painter.drawRoundedRect(p.tile, 14, 14);
    // Half of the square, at most 28: a square of 56 gets 28, one of 36 gets 18.
    const qreal iconSize = qMin<qreal>(28, p.tile.width() * 0.5);
    ShellIcons::paint(painter, QRectF(p.tile.center().x() - iconSize / 2, p.tile.center().y() - iconSize / 2, iconSize, iconSize),
                      m_icon, enabled ? Theme::primary : Theme::shade(Swatch::Grey, 500), false, layoutDirection());

    // Must be the font parts() measured with, or the title would wrap differently from the
    // rectangle computed for it.
    painter.setFont(titleFont());
    painter.setPen(enabled ? Theme::primaryDark : Theme::shade(Swatch::Grey, 500));
    painter.drawText(p.title, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text());
}
