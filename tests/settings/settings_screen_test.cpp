/*
 * Drives the settings screen through its own widgets, found by object name, and compares what they
 * show with what the app object and the settings store hold afterwards. A test opens the screen
 * through openSettings, which signs in a user with chosen roles, and then works the side panel,
 * the quick amounts or the layout cards. Dialogs appear some time after the click that asks for
 * them, so they are fetched by polling and checked for null before use.
 */
#include "screens_fixture.h"

#include "screens/settings/layout_mode_card.h"
#include "screens/settings/quick_amounts_page.h"
#include "screens/settings/settings_screen.h"
#include "screens/settings/settings_screens.h"
#include "screens/shell/shell_screens.h"
#include "widgets/change_quantity.h"
#include "widgets/delete_alert.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

class SettingsScreenTest : public ScreensTest
{
protected:
    // The order matters: the fixture's open comes first because the router and the app are used
    // right after it, the screens are registered before they are opened by path, and the user is
    // set before the push so that the screen is built for those roles. "/home" lies under
    // "/settings", which gives the back button somewhere to return to. The result is null when the
    // top screen is no SettingsScreen, so callers assert on it before going on.
    SettingsScreen *openSettings(const QStringList &roles, const SettingsPages &pages = {})
    {
        open(true);
        registerShellScreens(*m_router, *m_app);
        registerSettingsScreens(*m_router, *m_app, pages);
        m_app->setUser(addUser(QStringLiteral("Mona"), QStringLiteral("mona"), QStringLiteral("1234"), roles));
        m_router->clearAndOpen(QStringLiteral("/home"));
        m_router->push(QStringLiteral("/settings"));
        return qobject_cast<SettingsScreen *>(m_router->top());
    }

    QString header(SettingsScreen *screen) const
    {
        return screen->findChild<QLabel *>(QStringLiteral("settingsHeaderTitle"))->text();
    }

    // The amounts of the quick-amount tiles, in reading order.
    QStringList tiles(SettingsScreen *screen) const
    {
        // Tiles are recognised by the prefix of their object name, the rest of which is the
        // amount.
        QList<QAbstractButton *> found;
        for (QAbstractButton *b : screen->findChildren<QAbstractButton *>()) {
            if (b->objectName().startsWith(QLatin1String("quickTile_")) && b->parentWidget())
                found.append(b);
        }
        // findChildren follows the object tree and not the layout, so the tiles are sorted by
        // position: upper rows first, then smaller x within a row. Tiles at (0,0), (100,0) and
        // (0,80) come out in that order. Positions are relative to the parent, so this needs tiles
        // that share one parent, and it is reading order in a left-to-right layout.
        std::sort(found.begin(), found.end(), [](QAbstractButton *a, QAbstractButton *b) {
            return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
        });
        QStringList amounts;
        for (QAbstractButton *b : found)
            amounts.append(b->text());
        return amounts;
    }

    // The lambda stores each lookup in found and succeeds on the first non-null one, so the
    // pointer returned is that of the last poll. If no such dialog turns up in time the result is
    // null.
    template<typename T>
    T *dialog(const char *name)
    {
        T *found = nullptr;
        eventually([&] { return (found = openOverlayDialog<T>(QString::fromLatin1(name))) != nullptr; });
        return found;
    }
};

TEST_F(SettingsScreenTest, OpensOnDeviceInfoAndTheSidePanelChoosesTheTab)
{
    SettingsScreen *screen = openSettings({QStringLiteral("settingsManage")});
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->currentIndex(), SettingsScreen::DeviceInfo);
    EXPECT_EQ(header(screen), QStringLiteral("Device Info"));
    EXPECT_EQ(screen->findChild<QWidget *>(QStringLiteral("titleBar"))->findChild<QWidget *>(QStringLiteral("backButton"))->isVisible(), true);

    // Device Info is left out because it is already open. Each row names another tab than the one
    // before it, so a click that did nothing would fail on the index.
    const struct
    {
        const char *tab;
        int index;
        const char *title;
    } rows[] = {
        {"settingsTab_printerSettings", SettingsScreen::PrinterSettings, "Printer Settings"},
        {"settingsTab_quickActions", SettingsScreen::QuickActions, "Quick Actions"},
        {"settingsTab_screenLayout", SettingsScreen::ScreenLayout, "Screen Layout"},
        {"settingsTab_dataManagement", SettingsScreen::DataManagement, "Data Management"},
        {"settingsTab_invoiceDetails", SettingsScreen::InvoiceDetails, "Invoice Details"},
    };
    for (const auto &row : rows) {
        screen->findChild<QAbstractButton *>(QLatin1String(row.tab))->click();
        EXPECT_EQ(screen->currentIndex(), row.index) << row.tab;
        EXPECT_EQ(header(screen), QLatin1String(row.title)) << row.tab;
    }
    // Pages of later work are placeholders that name the tab.
    EXPECT_EQ(screen->page(SettingsScreen::InvoiceDetails)->objectName(), QStringLiteral("placeholderPage"));
    // openSettings was called without pages, so the placeholder has only the tab to take its title
    // from.
    EXPECT_EQ(screen->page(SettingsScreen::InvoiceDetails)->findChild<QLabel *>(QStringLiteral("placeholderTitle"))->text(),
              QStringLiteral("Invoice Details"));

    // The back button closes the screen.
    screen->findChild<QAbstractButton *>(QStringLiteral("backButton"))->click();
    EXPECT_EQ(stack(), QStringList{QStringLiteral("/home")});
}

TEST_F(SettingsScreenTest, PagesGivenByTheProgramReplaceThePlaceholders)
{
    SettingsPages pages;
    // Only the printers entry is filled. The others stay empty, which is why Device Info is still
    // a placeholder below. Both pages are asked for without choosing their tabs first.
    pages.printers = [] {
        auto *page = new QLabel(QStringLiteral("printers"));
        page->setObjectName(QStringLiteral("printersPage"));
        return page;
    };
    SettingsScreen *screen = openSettings({QStringLiteral("settingsManage")}, pages);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->page(SettingsScreen::PrinterSettings)->objectName(), QStringLiteral("printersPage"));
    EXPECT_EQ(screen->page(SettingsScreen::DeviceInfo)->objectName(), QStringLiteral("placeholderPage"));
}

TEST_F(SettingsScreenTest, OnlyAUserHoldingAll17KeysMayAddQuickAmounts)
{
    // One key short of the full set and then the full set: the card has to be hidden at 16 and
    // visible at 17.
    for (int count : {16, 17}) {
        SettingsScreen *screen = openSettings(keys(count));
        ASSERT_NE(screen, nullptr);
        screen->setCurrentIndex(SettingsScreen::QuickActions);
        EXPECT_EQ(screen->findChild<QWidget *>(QStringLiteral("addQuickCard"))->isVisible(), count == 17) << count;
        // The fixture is torn down and set up by hand so that the second count starts with a fresh
        // app and router. Ending on SetUp leaves a live fixture for the TearDown that the
        // framework runs after the test.
        TearDown();
        SetUp();
    }
}

TEST_F(SettingsScreenTest, AConfirmedNumberIsRoundedHalvesUpAndAddedOnce)
{
    // 12.5 and 0.5 are exact in binary and so are true halves. Rounding halves to the even
    // neighbour would give 12 and 0 here instead of 13 and 1.
    const struct
    {
        double value;
        const char *text;
    } rows[] = {{0, "0"}, {12.49, "12"}, {12.5, "13"}, {0.5, "1"}, {99.99, "100"}};
    for (const auto &row : rows)
        EXPECT_EQ(QuickAmountsPage::amountText(row.value), QLatin1String(row.text)) << row.value;

    SettingsScreen *screen = openSettings(keys());
    ASSERT_NE(screen, nullptr);
    screen->setCurrentIndex(SettingsScreen::QuickActions);
    // The third entry rounds to 13 like the first, so it meets an amount already held and must
    // leave the list at two.
    for (const char *typed : {"12.5", "50", "12.5"}) {
        screen->findChild<QPushButton *>(QStringLiteral("addQuickButton"))->click();
        auto *input = dialog<ChangeQuantity>("quickAmountDialog");
        ASSERT_NE(input, nullptr);
        auto *field = input->findChild<QLineEdit *>(QStringLiteral("valueField"));
        // Selecting first makes the typed keys replace whatever the field starts with.
        field->selectAll();
        QTest::keyClicks(field, QLatin1String(typed));
        input->findChild<QPushButton *>(QStringLiteral("confirmButton"))->click();
        ASSERT_TRUE(eventually([&] { return !input->isVisible(); }));
        // The next round looks for a dialog of the same name, so the closed one has to be gone by
        // then.
        flushDeletes();
    }
    EXPECT_EQ(m_app->quicks(), (QStringList{QStringLiteral("13"), QStringLiteral("50")}));
    // The store keeps the amounts as one text joined by commas.
    EXPECT_EQ(m_settings->getString(QStringLiteral("quicks")).value_or(QString()), QStringLiteral("13,50"));
    EXPECT_EQ(tiles(screen), (QStringList{QStringLiteral("13"), QStringLiteral("50")}));
}

TEST_F(SettingsScreenTest, AmountsShowInNumericOrderAndDeletingTheLastShowsTheEmptyMessage)
{
    // With 16 keys the user may not add amounts on the page, yet the tiles can still be deleted.
    SettingsScreen *screen = openSettings(keys(16));
    ASSERT_NE(screen, nullptr);
    screen->setCurrentIndex(SettingsScreen::QuickActions);
    // The pointer is kept for the whole test, so the message has to be hidden and shown again, not
    // rebuilt.
    auto *empty = screen->findChild<QWidget *>(QStringLiteral("noQuickAmounts"));
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(screen->findChild<QLabel *>(QStringLiteral("noQuickAmountsText"))->text(), QStringLiteral("No quick amounts configured"));

    // The amounts go in through the app and not the page, so the page has to follow the app's
    // list. Sorted as text they would read 100, 20, 5.
    for (const char *amount : {"100", "5", "20"})
        m_app->addQuick(QLatin1String(amount));
    EXPECT_FALSE(empty->isVisible());
    EXPECT_EQ(tiles(screen), (QStringList{QStringLiteral("5"), QStringLiteral("20"), QStringLiteral("100")}));

    for (const char *amount : {"20", "5", "100"}) {
        // The tile is looked up anew in each round, so no pointer is held across a change of the
        // list.
        auto *tile = screen->findChild<QAbstractButton *>(QStringLiteral("quickTile_") + QLatin1String(amount));
        ASSERT_NE(tile, nullptr) << amount;
        tile->click();
        // Guarded: the alert deletes itself once it has closed.
        QPointer<DeleteAlert> alert = dialog<DeleteAlert>("quickAmountDeleteAlert");
        ASSERT_TRUE(alert);
        alert->findChild<QPushButton *>(QStringLiteral("deleteButton"))->click();
        ASSERT_TRUE(eventually([&] { return !m_app->quicks().contains(QLatin1String(amount)); }));
        // Deleted or merely hidden both count as closed, because the guarded pointer turns null
        // when the alert goes.
        ASSERT_TRUE(eventually([&] { return !alert || !alert->isVisible(); }, 5000));
        flushDeletes();
    }
    EXPECT_TRUE(m_app->quicks().isEmpty());
    EXPECT_TRUE(empty->isVisible());
    EXPECT_TRUE(tiles(screen).isEmpty());
}

TEST_F(SettingsScreenTest, TheLayoutCardsSetTheSellingLayoutAndShowTheActiveOne)
{
    SettingsScreen *screen = openSettings({QStringLiteral("settingsManage")});
    ASSERT_NE(screen, nullptr);
    screen->setCurrentIndex(SettingsScreen::ScreenLayout);
    auto *categorized = screen->findChild<LayoutModeCard *>(QStringLiteral("categorizedLayoutCard"));
    auto *normal = screen->findChild<LayoutModeCard *>(QStringLiteral("normalLayoutCard"));
    EXPECT_TRUE(normal->isActive());
    EXPECT_FALSE(categorized->isActive());

    categorized->click();
    EXPECT_TRUE(m_app->isCategorized());
    // A missing key reads as false here, so this also proves that the choice was written.
    EXPECT_EQ(m_settings->getBool(QStringLiteral("isCategorized")).value_or(false), true);
    EXPECT_TRUE(categorized->isActive());
    EXPECT_FALSE(normal->isActive());

    // Going back checks the other direction: the two cards exclude each other both ways.
    normal->click();
    EXPECT_FALSE(m_app->isCategorized());
    EXPECT_TRUE(normal->isActive());
}

TEST_F(SettingsScreenTest, ALanguageSwitchRetitlesEveryTabAndKeepsTheCurrentOne)
{
    SettingsScreen *screen = openSettings({QStringLiteral("settingsManage")});
    ASSERT_NE(screen, nullptr);
    screen->setCurrentIndex(SettingsScreen::ScreenLayout);
    // The language changes while the screen is open on Screen Layout. The header follows the
    // current tab, but the Device Info page, which is not showing, must be retitled as well.
    setLanguage(QStringLiteral("ar"));
    EXPECT_EQ(screen->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(screen->currentIndex(), SettingsScreen::ScreenLayout);
    EXPECT_EQ(header(screen), QStringLiteral("تخطيط الشاشة"));
    EXPECT_EQ(screen->findChild<QAbstractButton *>(QStringLiteral("settingsTab_deviceInfo"))->text(), QStringLiteral("معلومات الجهاز"));
    EXPECT_EQ(screen->findChild<QLabel *>(QStringLiteral("settingsSideTitle"))->text(), QStringLiteral("الإعدادات"));
    EXPECT_EQ(screen->findChild<QLabel *>(QStringLiteral("layoutHeading"))->text(), QStringLiteral("اختر وضع العرض"));
    EXPECT_EQ(screen->page(SettingsScreen::DeviceInfo)->findChild<QLabel *>(QStringLiteral("placeholderTitle"))->text(),
              QStringLiteral("معلومات الجهاز"));
}
