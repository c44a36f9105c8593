/*
 * Draws a large clickable card whose look depends on whether it is the active choice. Child labels
 * show the symbol, texts and badge, while paintEvent() draws the background and border behind
 * them. setActive() stores the state both parts use; a click does not change it, so the owner has
 * to call setActive() itself. Title and description come from setTexts() and stay empty until
 * then.
 */
#include "screens/settings/layout_mode_card.h"

#include "l10n/s.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using Theme::Swatch;

// The badge is declared before its icon and text, which take it as their parent; keep that order.
LayoutModeCard::LayoutModeCard(ShellIcon icon, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_iconLabel(new QLabel(this))
    , m_title(new QLabel(this))
    , m_description(new QLabel(this))
    , m_badge(new QFrame(this))
    , m_badgeIcon(new QLabel(m_badge))
    , m_badgeText(new QLabel(m_badge))
{
    setCursor(Qt::PointingHandCursor);
    // The card takes no keyboard focus, by Tab or by click.
    setFocusPolicy(Qt::NoFocus);
    m_iconLabel->setAlignment(Qt::AlignCenter);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setStyleSheet(QStringLiteral("color: %1; font-size: 18px; font-weight: 700;").arg(Theme::cssColor(Theme::primaryDark)));
    m_description->setAlignment(Qt::AlignCenter);
    m_description->setWordWrap(true);
    m_description->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 700))));
    m_badge->setObjectName(QStringLiteral("activeBadge"));
    m_badge->setStyleSheet(QStringLiteral("#activeBadge { background: %1; border-radius: 12px; }").arg(Theme::cssColor(Theme::primary)));
    m_badgeText->setStyleSheet(QStringLiteral("color: white; font-size: 13px; font-weight: 700;"));
    auto *badgeRow = new QHBoxLayout(m_badge);
    badgeRow->setContentsMargins(10, 4, 12, 4);
    badgeRow->setSpacing(4);
    badgeRow->addWidget(m_badgeIcon);
    badgeRow->addWidget(m_badgeText);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 28, 24, 24);
    layout->setSpacing(12);
    layout->addWidget(m_iconLabel);
    layout->addWidget(m_title);
    layout->addWidget(m_description);
    layout->addSpacing(4);
    // The alignment keeps the badge at its natural width instead of stretching it across the card.
    layout->addWidget(m_badge, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    setMinimumHeight(230);
    retranslate();
    setActive(false);
}

void LayoutModeCard::setTexts(const QString &title, const QString &description)
{
    m_title->setText(title);
    m_description->setText(description);
}

// Also called by the constructor, which gives the symbol its first pixmap.
void LayoutModeCard::setActive(bool active)
{
    m_active = active;
    // The badge keeps its room so both cards stay aligned.
    QSizePolicy policy = m_badge->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    m_badge->setSizePolicy(policy);
    m_badge->setVisible(active);
    m_iconLabel->setPixmap(ShellIcons::pixmap(m_icon, active ? Theme::primary : Theme::shade(Swatch::Grey, 600), 48, false,
                                              Qt::LeftToRight, devicePixelRatioF()));
    // The background and border are painted from m_active, so a repaint has to be requested.
    update();
}

// Renews the badge alone; after a change of language the owner passes new title and description
// through setTexts().
void LayoutModeCard::retranslate()
{
    m_badgeText->setText(S::t("Active", "نشط"));
    m_badgeIcon->setPixmap(ShellIcons::pixmap(ShellIcon::Check, Qt::white, 16, false, Qt::LeftToRight, devicePixelRatioF()));
}

// QAbstractButton leaves painting to its subclasses, so the card must draw itself.
void LayoutModeCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal border = m_active ? 2 : 1;
    // A pen is centred on its outline, so half its width would be cut off at the widget's edge.
    // The rectangle is therefore inset by half the border: a 300 by 230 card with the 2 pixel
    // border is drawn as 298 by 228.
    const QRectF card = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    painter.setPen(QPen(m_active ? Theme::primary : Theme::shade(Swatch::Grey, 300), border));
    painter.setBrush(m_active ? Theme::shade(Swatch::Blue, 50) : QColor(Qt::white));
    painter.drawRoundedRect(card, 16, 16);
}
