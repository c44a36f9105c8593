/*
 * Builds a contact card as a button whose look is painted here and whose content is four child
 * labels. Clicks come from QAbstractButton: the labels do not handle the mouse, so presses on them
 * reach the card. The displayed value is wrapped in direction marks, while value() returns it
 * without them.
 */
#include "screens/shell/support_card.h"

#include "widgets/shell_icons.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using Theme::Swatch;

SupportCard::SupportCard(ShellIcon icon, const QString &value, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_valueText(value)
    , m_iconLabel(new QLabel(this))
    , m_copyIcon(new QLabel(this))
    , m_title(new QLabel(this))
    , m_value(new QLabel(this))
{
    setCursor(Qt::PointingHandCursor);
    // Has the card repainted when the pointer enters or leaves, which the border colour chosen by
    // underMouse() in paintEvent() relies on.
    setAttribute(Qt::WA_Hover);
    m_title->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 700))));
    m_value->setStyleSheet(QStringLiteral("color: %1; font-size: 15px; font-weight: 700;").arg(Theme::cssColor(Theme::primaryDark)));
    // Keeps the value from being read as rich text.
    m_value->setTextFormat(Qt::PlainText);
    // An address or a number reads left to right inside Arabic too.
    m_value->setText(QChar(0x2066) + value + QChar(0x2069));
    auto *top = new QHBoxLayout;
    top->addWidget(m_iconLabel);
    top->addStretch(1);
    top->addWidget(m_copyIcon);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(6);
    layout->addLayout(top);
    layout->addWidget(m_title);
    layout->addWidget(m_value);
    refreshIcons();
}

void SupportCard::setTitle(const QString &title)
{
    m_title->setText(title);
}

// Run again when the direction or pixel ratio may have changed. AlignAbsolute stops Qt from
// mirroring the side, which is already chosen for the direction here.
void SupportCard::refreshIcons()
{
    // The value reads left to right but keeps to the start side of the card.
    m_value->setAlignment(Qt::AlignVCenter | Qt::AlignAbsolute
                          | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    const qreal dpr = devicePixelRatioF();
    m_iconLabel->setPixmap(ShellIcons::pixmap(m_icon, Theme::primary, 24, false, Qt::LeftToRight, dpr));
    m_copyIcon->setPixmap(ShellIcons::pixmap(ShellIcon::Copy, Theme::shade(Swatch::Grey, 500), 18, false, Qt::LeftToRight, dpr));
}

void SupportCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(underMouse() ? Theme::primary : Theme::primaryLight, 1));
    painter.setBrush(Theme::shade(Swatch::Blue, 50));
    // The half-pixel inset centres the 1 px border on the pixels and keeps it inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}
