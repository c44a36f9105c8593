#include "screens_fixture.h"

#include "screens/settings/settings_screen.h"
#include "services/helpers/user_helper.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>

// Pictures of the shell's screens in both languages, for looking at; run with
// --gtest_also_run_disabled_tests. Written to /tmp/screens/.
class ScreenShots : public ScreensTest
{
protected:
    void shoot(const QString &name)
    {
        QTest::qWait(2500); // entrance animations settle
        m_window->grab().save(QStringLiteral("/tmp/screens/%1.png").arg(name));
    }
};

TEST_F(ScreenShots, DISABLED_AllScreens)
{
    QDir().mkpath(QStringLiteral("/tmp/screens"));
    open(true);
    addUser(QStringLiteral("Admin"), QStringLiteral("admin"), QStringLiteral("790358"), keys());
    addUser(QStringLiteral("sara"), QStringLiteral("sara"), QStringLiteral("1234"),
            {QStringLiteral("sell"), QStringLiteral("sales"), QStringLiteral("suppliers"), QStringLiteral("receipt")});
    for (const QString &lang : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(lang);
        m_app->setUser(std::nullopt);
        m_router->clearAndOpen(QStringLiteral("/"));
        QTest::qWait(400);
        m_window->grab().save(QStringLiteral("/tmp/screens/splash_early_%1.png").arg(lang));
        QTest::qWait(1600);
        m_window->grab().save(QStringLiteral("/tmp/screens/splash_%1.png").arg(lang));

        m_router->clearAndOpen(QStringLiteral("/login"));
        shoot(QStringLiteral("login_%1").arg(lang));
        auto *password = m_router->top()->findChild<QLineEdit *>(QStringLiteral("passwordField"));
        QTest::keyClicks(password, QStringLiteral("bad"));
        m_router->top()->findChild<QPushButton *>(QStringLiteral("loginButton"))->click();
        m_window->grab().save(QStringLiteral("/tmp/screens/login_busy_%1.png").arg(lang));
        m_router->top()->findChild<QPushButton *>(QStringLiteral("contactSupportButton"))->click();
        shoot(QStringLiteral("login_failed_%1").arg(lang));
        m_window->resize(1200, 800);
        shoot(QStringLiteral("login_failed_1200_%1").arg(lang));
        m_window->resize(1280, 800);

        m_app->setUser(m_service->userHelper().findUsers()[1]);
        m_router->clearAndOpen(QStringLiteral("/home"));
        shoot(QStringLiteral("home_%1").arg(lang));
        m_window->resize(1000, 800); // the main window's smallest size
        shoot(QStringLiteral("home_1000_%1").arg(lang));
        m_window->resize(1280, 800);

        m_app->setUser(m_service->userHelper().findUsers()[0]);
        m_router->push(QStringLiteral("/settings"));
        shoot(QStringLiteral("settings_%1").arg(lang));
        auto *settings = qobject_cast<SettingsScreen *>(m_router->top());
        settings->setCurrentIndex(SettingsScreen::QuickActions);
        for (const char *amount : {"50", "10", "200", "5", "1000"})
            m_app->addQuick(QLatin1String(amount));
        shoot(QStringLiteral("settings_quick_%1").arg(lang));
        settings->setCurrentIndex(SettingsScreen::ScreenLayout);
        shoot(QStringLiteral("settings_layout_%1").arg(lang));
        for (const QString &amount : m_app->quicks())
            m_app->removeQuick(amount);
    }
}
