/*
 * Paints a clickable bar by hand and keeps its look in step with two flags, available and busy.
 * Both setters go through updateEnabled, which folds the flags into Qt's enabled state; the change
 * event this causes resets the hover and the cursor. Pointer enter and leave start a scale
 * animation whose ticks write m_scale, and a timer turns the spinner angle while busy. paintEvent
 * reads these stored values and changes none of them.
 */
#include "screens/shell/action_card.h"

#include "widgets/spinner.h"
#include "widgets/theme.h"

#include <QEvent>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>

using Theme::Swatch;

namespace {
constexpr qreal kHoverScale = 1.02;
// Painting is clipped to the widget, so the shadow and the hover glow need this room around the
// card.
constexpr int kMargin = 6;
} // namespace

ActionCard::ActionCard(ShellIcon icon, const QColor &accent, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_accent(accent)
    , m_animation(new QVariantAnimation(this))
    , m_spinnerTimer(new QTimer(this))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setFixedHeight(80 + 2 * kMargin);
    m_animation->setDuration(200);
    m_animation->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_scale = value.toReal();
        update();
    });
    m_spinnerTimer->setInterval(30);
    // 30 steps of 12 degrees at 30 ms each make one turn in 900 ms.
    connect(m_spinnerTimer, &QTimer::timeout, this, [this] {
        m_spinnerAngle = (m_spinnerAngle + 12) % 360;
        update();
    });
}

void ActionCard::setAvailable(bool available)
{
    m_available = available;
    updateEnabled();
}

void ActionCard::setBusy(bool busy)
{
    m_busy = busy;
    if (busy)
        m_spinnerTimer->start();
    else
        m_spinnerTimer->stop();
    updateEnabled();
    // Needed on its own: a card already unavailable stays disabled, so no enabled change would
    // repaint it.
    update();
}

void ActionCard::updateEnabled()
{
    setEnabled(m_available && !m_busy);
}

// Starts from the current scale, so leaving halfway at 1.01 shrinks from there without a jump.
void ActionCard::animateTo(qreal scale)
{
    m_animation->stop();
    m_animation->setStartValue(m_scale);
    m_animation->setEndValue(scale);
    m_animation->start();
}

void ActionCard::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    if (!isEnabled())
        return;
    m_hovered = true;
    animateTo(kHoverScale);
}

void ActionCard::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    // A card disabled under the pointer was already reset by changeEvent, so nothing is left to
    // undo.
    if (!m_hovered)
        return;
    m_hovered = false;
    animateTo(1.0);
}

void ActionCard::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        if (!isEnabled()) {
            m_hovered = false;
            // Stopped first, or the next tick would overwrite the 1.0.
            m_animation->stop();
            m_scale = 1.0;
        }
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
}

void ActionCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
    // Scales about the card's centre; scaling alone would push it right and down.
    painter.translate(card.center());
    painter.scale(m_scale, m_scale);
    painter.translate(-card.center());

    if (m_hovered) {
        painter.save();
        painter.setPen(Qt::NoPen);
        // Six faint layers overlap, so the glow is strongest at the card's edge and fades
        // outwards.
        for (int i = 6; i >= 1; --i) {
            QColor glow = m_accent;
            glow.setAlpha(14);
            painter.setBrush(glow);
            painter.drawRoundedRect(card.adjusted(-i, -i / 2.0, i, i * 1.2), 16 + i, 16 + i);
        }
        painter.restore();
    } else {
        Theme::paintShadow(painter, card, 16, 2);
    }
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    QLinearGradient gradient(card.topLeft(), card.bottomRight());
    // The grey follows m_available, not isEnabled(), so a busy card is disabled but keeps its
    // blue.
    const QColor from = m_available ? Theme::primary : Theme::shade(Swatch::Grey, 400);
    const QColor to = m_available ? Theme::primaryDark : Theme::shade(Swatch::Grey, 600);
    gradient.setColorAt(rtl ? 1 : 0, from);
    gradient.setColorAt(rtl ? 0 : 1, to);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(card, 16, 16);

    // From the start side: symbol (or spinner), title, and the arrow at the end.
    const qreal pad = 20;
    const qreal iconSize = 28;
    const QRectF lead(rtl ? card.right() - pad - iconSize : card.left() + pad, card.center().y() - iconSize / 2, iconSize,
                      iconSize);
    if (m_busy) {
        const QRectF spin(lead.center().x() - 12, lead.center().y() - 12, 24, 24);
        painter.drawPixmap(spin.topLeft(), Spinner::frame(Qt::white, 24, m_spinnerAngle, devicePixelRatioF()));
    } else {
        ShellIcons::paint(painter, lead, m_icon, Qt::white, false, layoutDirection());
    }
    const qreal arrowSize = 22;
    if (!m_busy) {
        const QRectF arrow(rtl ? card.left() + pad : card.right() - pad - arrowSize, card.center().y() - arrowSize / 2,
                           arrowSize, arrowSize);
        ShellIcons::paint(painter, arrow, ShellIcon::ArrowForward, QColor(255, 255, 255, 200), false, layoutDirection());
    }
    QFont font = this->font();
    font.setPixelSize(16);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The text keeps 64 px free at the start and 54 at the end, which leaves 182 of a 300 px card.
    const qreal textStart = pad + iconSize + 16;
    const qreal textEnd = pad + arrowSize + 12;
    const QRectF textRect = rtl ? QRectF(card.left() + textEnd, card.top(), card.width() - textStart - textEnd, card.height())
                                : QRectF(card.left() + textStart, card.top(), card.width() - textStart - textEnd, card.height());
    // AlignAbsolute stops Qt from swapping left and right again for a right-to-left layout.
    painter.drawText(textRect, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute,
                     QFontMetrics(font).elidedText(text(), Qt::ElideRight, int(textRect.width())));
}
