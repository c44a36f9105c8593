#include "screens_fixture.h"

#include "app/main_window.h"
#include "services/helpers/session_helper.h"
#include "widgets/logout_alert.h"
#include "widgets/placeholder_page.h"
#include "widgets/title_bar.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>

namespace {

QAbstractButton *button(QWidget *screen, const char *name)
{
    return screen->findChild<TitleBar *>(QStringLiteral("titleBar"))->findChild<QAbstractButton *>(QLatin1String(name));
}

LogoutAlert *shownLogout()
{
    return openOverlayDialog<LogoutAlert>();
}

// Answers the logout dialog of the screen's bar with the named button.
void answerLogout(QWidget *screen, const char *answer)
{
    button(screen, "logoutButton")->click();
    LogoutAlert *alert = nullptr;
    ASSERT_TRUE(eventually([&] { return (alert = shownLogout()) != nullptr; }));
    QPointer<LogoutAlert> guard = alert;
    alert->findChild<QAbstractButton *>(QLatin1String(answer))->click();
    ASSERT_TRUE(eventually([&] { return guard.isNull() || !guard->isVisible(); }));
    QTest::qWait(20);
}

} // namespace

class TitleBarWiringTest : public ScreensTest
{
protected:
    // Signs a user in with the keys, opens a shift, and opens the home screen over the login screen.
    void signIn(const QStringList &roles)
    {
        open(true);
        m_user = addUser(QStringLiteral("Mona"), QStringLiteral("mona"), QStringLiteral("1234"), roles);
        m_app->setUser(m_user);
        m_router->clearAndOpen(QStringLiteral("/login"));
        m_router->push(QStringLiteral("/home"));
    }

    User m_user;
};

TEST_F(TitleBarWiringTest, HomeLanguageSwitchAndLogout)
{
    signIn(keys());
    QWidget *home = m_router->top();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->findChild<QLabel *>(QStringLiteral("userName"))->text(), QStringLiteral("Mona"));

    button(home, "languageButton")->click();
    EXPECT_EQ(m_app->locale(), QStringLiteral("ar"));
    EXPECT_EQ(m_settings->getString(QStringLiteral("locale")), QStringLiteral("ar"));
    button(home, "languageButton")->click();
    EXPECT_EQ(m_app->locale(), QStringLiteral("en"));

    // Declining leaves everything as it was.
    answerLogout(home, "noButton");
    EXPECT_TRUE(m_app->user());
    EXPECT_EQ(stack(), (QStringList{QStringLiteral("/login"), QStringLiteral("/home")}));

    // Signing in opened a shift.
    const auto shift = m_app->session();
    ASSERT_TRUE(shift);
    answerLogout(home, "yesButton");
    EXPECT_FALSE(m_app->user());
    // Every screen of the signed-in user is gone: only the start route is left.
    EXPECT_EQ(stack(), QStringList{QStringLiteral("/")});
    // The open shift stays open.
    EXPECT_EQ(m_app->session(), shift);
    EXPECT_FALSE(m_service->sessionHelper().findSession(*shift->id)->finished);
}

TEST_F(TitleBarWiringTest, SettingsGoesBackToHome)
{
    signIn(keys());
    m_router->push(QStringLiteral("/settings"));
    QWidget *settings = m_router->top();
    EXPECT_FALSE(button(settings, "logoutButton")->isVisible());
    button(settings, "languageButton")->click();
    EXPECT_EQ(m_app->locale(), QStringLiteral("ar"));
    // The close button of a sub-screen closes the screen, not the program.
    button(settings, "closeButton")->click();
    EXPECT_EQ(stack(), (QStringList{QStringLiteral("/login"), QStringLiteral("/home")}));
    EXPECT_TRUE(m_window->isVisible());
}

// Pages of routes whose screens come later carry a working title bar too, once the
// program's window hosts the router.
TEST_F(TitleBarWiringTest, PlaceholderPagesInTheProgramsWindow)
{
    signIn({QStringLiteral("sales")});
    MainWindow window(*m_app, *m_router);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    m_router->push(QStringLiteral("/sales"));
    auto *page = qobject_cast<PlaceholderPage *>(m_router->top());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->findChild<QWidget *>(QStringLiteral("infoRow"))->isVisible());
    EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("userName"))->text(), QStringLiteral("Mona"));
    EXPECT_TRUE(button(page, "backButton")->isVisible());
    EXPECT_FALSE(button(page, "logoutButton")->isVisible());

    button(page, "languageButton")->click();
    EXPECT_EQ(m_app->locale(), QStringLiteral("ar"));
    EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("placeholderTitle"))->text(), QStringLiteral("مبيعات"));
    EXPECT_EQ(window.layoutDirection(), Qt::RightToLeft);
    button(page, "languageButton")->click();
    EXPECT_EQ(m_app->locale(), QStringLiteral("en"));

    button(page, "backButton")->click();
    EXPECT_EQ(stack(), (QStringList{QStringLiteral("/login"), QStringLiteral("/home")}));
}

TEST_F(TitleBarWiringTest, TheFirstScreenOfTheWindowHasNoBackButton)
{
    open(false);
    m_router->clearAndOpen(QStringLiteral("/reconnect"));
    auto *page = qobject_cast<PlaceholderPage *>(m_router->top());
    ASSERT_NE(page, nullptr);
    auto *bar = page->titleBar();
    EXPECT_FALSE(bar->isSubScreen());
    EXPECT_FALSE(button(page, "backButton")->isVisible());
    EXPECT_FALSE(page->findChild<QWidget *>(QStringLiteral("infoRow"))->isVisible());

    // Opened over another screen, the same page goes back.
    m_router->push(QStringLiteral("/recovery"));
    auto *over = qobject_cast<PlaceholderPage *>(m_router->top());
    ASSERT_NE(over, nullptr);
    EXPECT_TRUE(over->titleBar()->isSubScreen());
    button(over, "closeButton")->click();
    EXPECT_EQ(stack(), QStringList{QStringLiteral("/reconnect")});

    // The catalog import's sign-in is a main screen wherever it opens.
    m_router->push(QStringLiteral("/import"));
    auto *import = qobject_cast<PlaceholderPage *>(m_router->top());
    ASSERT_NE(import, nullptr);
    EXPECT_FALSE(import->titleBar()->isSubScreen());
    EXPECT_FALSE(button(import, "backButton")->isVisible());
}
