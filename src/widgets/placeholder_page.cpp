/*
 * Stacks a title bar over a centred label and writes the same title into both, once while building
 * and again at each retranslate().
 */
#include "widgets/placeholder_page.h"

#include "widgets/theme.h"
#include "l10n/s.h"
#include "widgets/title_bar.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderPage::PlaceholderPage(TextPair title, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_titleBar(new TitleBar(QString(), false, false, true, this))
    , m_label(new QLabel(this))
{
    setObjectName(QStringLiteral("placeholderPage"));
    m_label->setObjectName(QStringLiteral("placeholderTitle"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setStyleSheet(Theme::css(Theme::TextStyle::HeadlineMedium));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_titleBar);
    // The stretch gives the label the height left under the title bar.
    layout->addWidget(m_label, 1);
    // Both widgets are built without text; this call fills them.
    retranslate();
}

void PlaceholderPage::retranslate()
{
    const QString title = m_title.shown();
    m_titleBar->setName(title);
    m_label->setText(title);
}
