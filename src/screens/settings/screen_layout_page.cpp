/*
 * Offers the two selling screen layouts as cards and stores the choice in the application state. A
 * click does not mark a card itself: it calls setIsCategorized, and refresh reads the value back
 * when AppProvider reports changed. The marking therefore follows the stored choice, also when it
 * is changed elsewhere.
 */
#include "screens/settings/screen_layout_page.h"

#include "l10n/s.h"
#include "providers/app_provider.h"
#include "screens/settings/layout_mode_card.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

ScreenLayoutPage::ScreenLayoutPage(AppProvider &app, QWidget *parent)
    : QWidget(parent)
    , m_app(app)
    , m_heading(new QLabel(this))
    , m_categorized(new LayoutModeCard(ShellIcon::Category, this))
    , m_normal(new LayoutModeCard(ShellIcon::List, this))
{
    setObjectName(QStringLiteral("screenLayoutPage"));
    m_heading->setObjectName(QStringLiteral("layoutHeading"));
    m_heading->setStyleSheet(Theme::css(Theme::TextStyle::HeadlineSmall));
    m_categorized->setObjectName(QStringLiteral("categorizedLayoutCard"));
    m_normal->setObjectName(QStringLiteral("normalLayoutCard"));
    // A click on the active card stores the same choice again.
    connect(m_categorized, &QAbstractButton::clicked, this, [this] { m_app.setIsCategorized(true); });
    connect(m_normal, &QAbstractButton::clicked, this, [this] { m_app.setIsCategorized(false); });
    connect(&app, &AppProvider::changed, this, &ScreenLayoutPage::refresh);

    auto *cards = new QHBoxLayout;
    cards->setSpacing(20);
    // Equal stretch shares the spare width evenly between the cards.
    cards->addWidget(m_categorized, 1);
    cards->addWidget(m_normal, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(20);
    layout->addWidget(m_heading);
    layout->addLayout(cards);
    layout->addStretch(1);
    // Neither the texts nor the active card are set before this point, so both calls are needed
    // for the first display.
    retranslate();
    refresh();
}

// Both cards are set from the same flag, so exactly one is active.
void ScreenLayoutPage::refresh()
{
    m_categorized->setActive(m_app.isCategorized());
    m_normal->setActive(!m_app.isCategorized());
}

void ScreenLayoutPage::retranslate()
{
    m_heading->setText(S::t("Choose Display Mode", "اختر وضع العرض"));
    m_categorized->setTexts(S::t("Categorized Layout", "تنسيق مصنف"),
                            S::t("Items organized by categories", "عناصر منظمة حسب الفئات"));
    m_normal->setTexts(S::t("Normal Layout", "تنسيق عادي"),
                       S::t("Simple barcode-based interface", "واجهة بسيطة تعتمد على الباركود"));
    // Each card also has a retranslate of its own, called after its new texts are set.
    m_categorized->retranslate();
    m_normal->retranslate();
}
