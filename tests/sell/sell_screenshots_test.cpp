/*
 * Builds one sale by scanning, adds an additive and a line discount, then photographs the window
 * in English and Arabic, in both layouts, and finally with no tab open. Each picture shows the
 * state left by the steps before it, so their order matters.
 */
#include "sell_fixture.h"

#include "l10n/s.h"
#include "test_support.h"

#include <QDir>

namespace {
class SellScreenshotsTest : public SellTest
{
protected:
    void shoot(const QString &name)
    {
        const QString folder = QString::fromUtf8(qgetenv("SARVO_SCREENSHOTS"));
        // Returning here also skips the wait below, so runs without pictures lose no time.
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        QTest::qWait(450); // opening animations
        m_window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }
};
} // namespace

// Pictures for looking at the screen (SARVO_SCREENSHOTS=folder); without the variable
// it only walks the screen in both languages.
TEST_F(SellScreenshotsTest, BothLanguagesAndLayouts)
{
    openSell();
    scan(QStringLiteral("111"));
    scan(QStringLiteral("111"));
    scan(QStringLiteral("222"));
    scan(QStringLiteral("333"));
    screen()->applyAdditive(lines()[2].lineKey, QStringLiteral("cheese"), +1);
    // This is a copy; the discount reaches the tab only through updateActiveTabItems.
    SellItem discounted = lines()[1];
    discounted.discount = 10;
    QList<SellItem> all = lines();
    all[1] = discounted;
    m_tabs->updateActiveTabItems(all);
    m_tabs->createTab();
    m_tabs->switchToTab(0);
    shoot(QStringLiteral("sell_en"));
    setLanguage(QStringLiteral("ar"));
    shoot(QStringLiteral("sell_ar"));
    m_app->setIsCategorized(true);
    shoot(QStringLiteral("sell_categorized_ar"));
    setLanguage(QStringLiteral("en"));
    shoot(QStringLiteral("sell_categorized_en"));
    m_tabs->closeTab(0);
    // Index 0 again, because the remaining tab has moved down into it.
    m_tabs->closeTab(0);
    shoot(QStringLiteral("sell_no_tab_en"));
    EXPECT_FALSE(m_tabs->hasActiveTabs());
}
