/*
 * Walks one window through the splash, login, home and settings screens and saves a picture at
 * each stage, first in English and then in Arabic. Both passes share the same store, router and
 * window, so each pass has to put back the window size and the quick amounts it changed. Users are
 * set directly on the app, because the login typed here is meant to fail. Nothing is asserted.
 */
#include "screens_fixture.h"
#include "screenshots.h"

#include "screens/settings/settings_screen.h"
#include "services/helpers/user_helper.h"

#include <QLineEdit>
#include <QPushButton>

// Pictures of the shell's screens in both languages, for looking at; run with
// --gtest_also_run_disabled_tests. Written to /tmp/screens/.
using ScreenShots = ScreensTest;

TEST_F(ScreenShots, DISABLED_AllScreens)
{
    open(true);
    // The loop picks users by position, index 1 for home and index 0 for settings, so adding users
    // or reordering these calls can change whose screens are pictured.
    addUser(QStringLiteral("Admin"), QStringLiteral("admin"), QStringLiteral("790358"), keys());
    addUser(QStringLiteral("sara"), QStringLiteral("sara"), QStringLiteral("1234"),
            {QStringLiteral("sell"), QStringLiteral("sales"), QStringLiteral("suppliers"), QStringLiteral("receipt")});
    for (const QString &lang : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(lang);
        // The first pass ends with a user still set, which would otherwise carry over into the
        // second pass's splash and login pictures.
        m_app->setUser(std::nullopt);
        m_router->clearAndOpen(QStringLiteral("/"));
        saveScreenshot(m_window.get(), QStringLiteral("splash_early_%1").arg(lang), 400, QStringLiteral("/tmp/screens"));
        saveScreenshot(m_window.get(), QStringLiteral("splash_%1").arg(lang), 1600, QStringLiteral("/tmp/screens"));

        m_router->clearAndOpen(QStringLiteral("/login"));
        saveScreenshot(m_window.get(), QStringLiteral("login_%1").arg(lang), 2500, QStringLiteral("/tmp/screens"));
        auto *password = m_router->top()->findChild<QLineEdit *>(QStringLiteral("passwordField"));
        // Matches neither stored password, so the attempt fails whichever user is selected.
        QTest::keyClicks(password, QStringLiteral("bad"));
        m_router->top()->findChild<QPushButton *>(QStringLiteral("loginButton"))->click();
        saveScreenshot(m_window.get(), QStringLiteral("login_busy_%1").arg(lang), 0, QStringLiteral("/tmp/screens"));
        m_router->top()->findChild<QPushButton *>(QStringLiteral("contactSupportButton"))->click();
        saveScreenshot(m_window.get(), QStringLiteral("login_failed_%1").arg(lang), 2500, QStringLiteral("/tmp/screens"));
        m_window->resize(1200, 800);
        saveScreenshot(m_window.get(), QStringLiteral("login_failed_1200_%1").arg(lang), 2500, QStringLiteral("/tmp/screens"));
        // Undoes the 1200 width, so that the home picture is taken at 1280.
        m_window->resize(1280, 800);

        m_app->setUser(m_service->rows().users().find()[1]);
        m_router->clearAndOpen(QStringLiteral("/home"));
        saveScreenshot(m_window.get(), QStringLiteral("home_%1").arg(lang), 2500, QStringLiteral("/tmp/screens"));
        m_window->resize(1000, 800); // the main window's smallest size
        saveScreenshot(m_window.get(), QStringLiteral("home_1000_%1").arg(lang), 2500, QStringLiteral("/tmp/screens"));
        m_window->resize(1280, 800);

        m_app->setUser(m_service->rows().users().find()[0]);
        m_router->push(QStringLiteral("/settings"));
        saveScreenshot(m_window.get(), QStringLiteral("settings_%1").arg(lang), 2500, QStringLiteral("/tmp/screens"));
        auto *settings = qobject_cast<SettingsScreen *>(m_router->top());
        settings->setCurrentIndex(SettingsScreen::QuickActions);
        // Added out of numeric order, so the picture also shows how the list arranges them.
        for (const char *amount : {"50", "10", "200", "5", "1000"})
            m_app->addQuick(QLatin1String(amount));
        saveScreenshot(m_window.get(), QStringLiteral("settings_quick_%1").arg(lang), 2500, QStringLiteral("/tmp/screens"));
        settings->setCurrentIndex(SettingsScreen::ScreenLayout);
        saveScreenshot(m_window.get(), QStringLiteral("settings_layout_%1").arg(lang), 2500, QStringLiteral("/tmp/screens"));
        // Empties the list, so the Arabic pass does not begin with the English pass's five
        // amounts.
        for (const QString &amount : m_app->quicks())
            m_app->removeQuick(amount);
    }
}
