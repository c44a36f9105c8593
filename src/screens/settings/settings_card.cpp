/*
 * Builds a framed white card with a header row, a dividing line and an empty body layout below it
 * for the card's content. The icon and title stay blank until setHeader is called.
 */
#include "screens/settings/settings_card.h"

#include "widgets/divider.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

SettingsCard::SettingsCard(QWidget *parent)
    : QFrame(parent)
    , m_icon(new QLabel)
    , m_title(new QLabel)
    , m_header(new QHBoxLayout)
    , m_body(new QVBoxLayout)
{
    // The style is bound to this name so that the border does not spread to widgets inside the
    // card. Giving a card another object name removes its frame.
    setObjectName(QStringLiteral("settingsCard"));
    setStyleSheet(QStringLiteral("#settingsCard { background: white; border: 1px solid %1; border-radius: 12px; }")
                      .arg(Theme::cssColor(Theme::shade(Theme::Swatch::Grey, 300))));
    m_title->setStyleSheet(QStringLiteral("color: %1; font-size: 17px; font-weight: 700; background: transparent;")
                               .arg(Theme::cssColor(Theme::primaryDark)));
    m_icon->setStyleSheet(QStringLiteral("background: transparent;"));
    m_header->setSpacing(10);
    m_header->addWidget(m_icon);
    m_header->addWidget(m_title, 1);
    auto *divider = Divider::line(Theme::shade(Theme::Swatch::Grey, 200));
    m_body->setSpacing(12);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 20);
    layout->setSpacing(14);
    layout->addLayout(m_header);
    layout->addWidget(divider);
    layout->addLayout(m_body);
}

// Can be called again, for instance after a change of language; the icon is drawn for the current
// pixel ratio.
void SettingsCard::setHeader(PrintingIcon icon, const QColor &color, const QString &title)
{
    m_icon->setPixmap(PrintingIcons::pixmap(icon, color, 24, devicePixelRatioF()));
    m_title->setText(title);
}
