/*
 * Drives a Router through its stack operations and checks which screens remain, when result
 * callbacks run, which permission keys let a route open and what is reported on a refusal. The
 * fixture builds a fresh router for each test, gives five routes simple label screens and answers
 * the permission check from a plain list. A test therefore grants access by filling m_roles and
 * reads refusals back from m_alerts. The router's host widget is a child of the fixture's window.
 * Removed screens are deleted later rather than at once, so tests that watch for their end call
 * flushDeletes first.
 */
#include "ui_fixture.h"

#include "screens/router.h"
#include "widgets/placeholder_page.h"
#include "widgets/title_bar.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

namespace {

// A screen that names its route, so tests can tell screens apart.
QWidget *labelled(const QString &route)
{
    auto *screen = new QLabel(route);
    // The route keeps its leading slash, so "/home" gives the object name "screen/home", which the
    // tests compare with.
    screen->setObjectName(QStringLiteral("screen") + route);
    return screen;
}

} // namespace

class RouterTest : public UiTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because m_window is used below as the parent of the
        // router's host.
        UiTest::SetUp();
        m_router = std::make_unique<Router>();
        // A route left out of this list, such as /sales, has no factory, and the placeholder test
        // relies on that. Each factory takes its route by value, since it runs long after the loop
        // variable is gone.
        for (const QString &route : {QStringLiteral("/"), QStringLiteral("/login"), QStringLiteral("/home"),
                                     QStringLiteral("/users"), QStringLiteral("/import")})
            m_router->setScreenFactory(route, [route] { return labelled(route); });
        // Reads m_roles at the moment of the check, so a test can change the keys between two
        // pushes. While the list is empty every key is refused.
        m_router->setPermissionCheck([this](const QString &key) { return m_roles.contains(key); });
        // Title and message are joined into one string, and the error flag goes into m_alertErrors
        // at the same index.
        m_router->setAlertHook([this](const MessageData &message, bool isError) {
            m_alerts.append(message.title + QStringLiteral(" | ") + message.message);
            m_alertErrors.append(isError);
        });
        // setParent hides a widget, so the host has to be shown again afterwards. Its geometry is
        // set by hand to fill the window.
        m_router->host()->setParent(m_window.get());
        m_router->host()->setGeometry(m_window->rect());
        m_router->host()->show();
    }
    void TearDown() override
    {
        // The router goes first, while the window that parents its host and the lists its hooks
        // use still exist.
        m_router.reset();
        UiTest::TearDown();
    }

    QStringList stack() const { return m_router->routeStack(); }

    std::unique_ptr<Router> m_router;
    QStringList m_roles;
    QStringList m_alerts;
    QList<bool> m_alertErrors;
};

TEST_F(RouterTest, PushShowsTheScreenOnTopAndPopHandsItsResultBack)
{
    m_router->start(QStringLiteral("/"));
    m_router->push(QStringLiteral("/login"));
    // The callback holds this list by reference and runs only at the pop, so the list must outlive
    // the push.
    QList<QVariant> results;
    ASSERT_TRUE(m_router->push(QStringLiteral("/home"), [&](const QVariant &r) { results.append(r); }));
    EXPECT_EQ(stack(), (QStringList{"/", "/login", "/home"}));
    QWidget *home = m_router->top();
    EXPECT_EQ(home->objectName(), QStringLiteral("screen/home"));
    EXPECT_EQ(m_router->host()->currentWidget(), home);
    EXPECT_TRUE(m_router->isOnTop(home));

    // A QPointer turns null when its widget is deleted, which a raw pointer cannot show.
    QPointer<QWidget> gone = home;
    ASSERT_TRUE(m_router->pop(QStringLiteral("done")));
    EXPECT_EQ(results, QList<QVariant>{QStringLiteral("done")});
    EXPECT_EQ(stack(), (QStringList{"/", "/login"}));
    EXPECT_EQ(m_router->host()->currentWidget(), m_router->top());
    EXPECT_FALSE(m_router->isOnTop(home));
    flushDeletes();
    EXPECT_TRUE(gone.isNull());
}

TEST_F(RouterTest, TheLastScreenIsNeverPopped)
{
    m_router->start(QStringLiteral("/"));
    // With a single screen left, pop returns false and takes nothing away, so top stays non-null.
    EXPECT_FALSE(m_router->pop());
    EXPECT_EQ(stack(), QStringList{"/"});
    EXPECT_NE(m_router->top(), nullptr);
}

TEST_F(RouterTest, ReplacePutsTheRouteInPlaceOfTheTopScreen)
{
    m_router->start(QStringLiteral("/"));
    QList<QVariant> loginResults;
    m_router->push(QStringLiteral("/login"), [&](const QVariant &r) { loginResults.append(r); });
    QList<QVariant> homeResults;
    // The last argument is the result for the screen being replaced: the login callback gets 7 at
    // once, while the new callback waits for its own pop and gets 8. The depth stays at two.
    ASSERT_TRUE(m_router->replace(QStringLiteral("/home"), [&](const QVariant &r) { homeResults.append(r); }, 7));
    EXPECT_EQ(stack(), (QStringList{"/", "/home"}));
    EXPECT_EQ(loginResults, QList<QVariant>{7});
    m_router->pop(8);
    EXPECT_EQ(homeResults, QList<QVariant>{8});
}

TEST_F(RouterTest, ClearAndOpenLeavesOnlyTheNewScreen)
{
    m_router->start(QStringLiteral("/"));
    int callbacks = 0;
    m_router->push(QStringLiteral("/login"), [&](const QVariant &) { ++callbacks; });
    m_router->push(QStringLiteral("/home"), [&](const QVariant &) { ++callbacks; });
    // Index 0 holds the start screen, so index 1 is the login screen, which lies under the home
    // screen when the stack is cleared.
    QPointer<QWidget> login = m_router->host()->widget(1);
    ASSERT_TRUE(m_router->clearAndOpen(QStringLiteral("/")));
    EXPECT_EQ(stack(), QStringList{"/"});
    EXPECT_EQ(m_router->host()->count(), 1);
    // Unlike pop and replace, clearing drops the waiting callbacks without running them.
    EXPECT_EQ(callbacks, 0);
    flushDeletes();
    EXPECT_TRUE(login.isNull());
    // No earlier screen can be reached again.
    EXPECT_FALSE(m_router->pop());
}

TEST_F(RouterTest, NamesOutsideTheTableOpenHome)
{
    m_router->start(QStringLiteral("/"));
    // Names are matched exactly: a capital letter, a trailing slash, a missing leading slash or an
    // empty name each miss, and push still succeeds by opening /home.
    for (const char *name : {"/Login", "/login/", "login", "", "/nowhere", "/HOME"}) {
        ASSERT_TRUE(m_router->push(QString::fromLatin1(name))) << name;
        EXPECT_EQ(m_router->currentRoute(), QStringLiteral("/home")) << name;
        EXPECT_EQ(m_router->top()->objectName(), QStringLiteral("screen/home")) << name;
        m_router->pop();
    }
}

TEST_F(RouterTest, StartWithTheImportRouteLeavesTheSplashBeneath)
{
    m_router->start(QStringLiteral("/import"));
    EXPECT_EQ(stack(), (QStringList{"/", "/import"}));
    // A second start throws away the whole earlier stack, so two screens become one.
    m_router->start(QStringLiteral("/"));
    EXPECT_EQ(stack(), QStringList{"/"});
}

TEST_F(RouterTest, ModuleRoutesNeedTheirCardsKey)
{
    // Several rows are near misses: /bond opens with either receipt or catch_receipt, but not with
    // bonds, which is the key for /bonds. Routes such as /login, and the unknown /elsewhere, open
    // with no key at all.
    const struct
    {
        const char *route;
        QStringList roles;
        bool opens;
    } cases[] = {
        {"/users", {}, false},
        {"/users", {"userManage"}, true},
        {"/finance", {"inventoryManage"}, false},
        {"/finance", {"suppliers"}, true},
        {"/units", {"suppliers"}, true},
        {"/services", {"suppliers"}, true},
        {"/products", {"inventoryManage"}, true},
        {"/adds", {"suppliers"}, false},
        {"/bond", {"receipt"}, true},
        {"/bond", {"catch_receipt"}, true},
        {"/bond", {"bonds"}, false},
        {"/bonds", {"bonds"}, true},
        {"/sell", {"sellEdit"}, false},
        {"/settings", {"settingsManage"}, true},
        {"/pointsOfSales", {}, false},
        {"/login", {}, true},
        {"/reconnect", {}, true},
        {"/recovery", {}, true},
        {"/import-preview", {}, true},
        {"/home", {}, true},
        {"/elsewhere", {}, true},
    };
    for (const auto &c : cases) {
        // Starting again drops what the row before opened. With /home pushed the depth is two, so
        // a row that opens ends at three.
        m_router->start(QStringLiteral("/"));
        m_router->push(QStringLiteral("/home"));
        m_roles = c.roles;
        // canOpen and push are both called after this, and a refused row expects one alert from
        // the two together.
        m_alerts.clear();
        const QStringList before = stack();
        EXPECT_EQ(m_router->canOpen(QString::fromLatin1(c.route)), c.opens) << c.route;
        EXPECT_EQ(m_router->push(QString::fromLatin1(c.route)), c.opens) << c.route;
        if (c.opens) {
            EXPECT_EQ(stack().size(), before.size() + 1) << c.route;
            EXPECT_TRUE(m_alerts.isEmpty()) << c.route;
        } else {
            EXPECT_EQ(stack(), before) << c.route;
            ASSERT_EQ(m_alerts.size(), 1) << c.route;
            EXPECT_TRUE(m_alertErrors.last());
            EXPECT_EQ(m_alerts.first(), QStringLiteral("Access denied | You do not have permission to open this screen"));
        }
    }
}

TEST_F(RouterTest, RefusedReplaceAndClearLeaveTheScreens)
{
    m_router->start(QStringLiteral("/"));
    m_router->push(QStringLiteral("/home"));
    QWidget *home = m_router->top();
    // No roles are granted here, so both routes are refused, with one alert each.
    EXPECT_FALSE(m_router->replace(QStringLiteral("/sales")));
    EXPECT_FALSE(m_router->clearAndOpen(QStringLiteral("/reports")));
    EXPECT_TRUE(m_router->isOnTop(home));
    EXPECT_EQ(m_alerts.size(), 2);
}

TEST_F(RouterTest, RefusalIsReportedInTheActiveLanguage)
{
    // The hook stores finished text, so the language has to be set before the push that is
    // refused.
    setLanguage(QStringLiteral("ar"));
    m_router->start(QStringLiteral("/"));
    m_router->push(QStringLiteral("/reports"));
    ASSERT_EQ(m_alerts.size(), 1);
    EXPECT_EQ(m_alerts.first(), QStringLiteral("تم رفض الوصول | ليس لديك صلاحية لفتح هذه الشاشة"));
}

TEST_F(RouterTest, ARouteWithoutAScreenOpensATitledPlaceholderThatGoesBack)
{
    m_roles = {QStringLiteral("sales")};
    m_router->start(QStringLiteral("/"));
    m_router->push(QStringLiteral("/sales"));
    auto *page = qobject_cast<PlaceholderPage *>(m_router->top());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("placeholderTitle"))->text(), QStringLiteral("Sales"));
    // The page already open changes its title in place; no new page is pushed.
    setLanguage(QStringLiteral("ar"));
    EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("placeholderTitle"))->text(), QStringLiteral("مبيعات"));
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("backButton")), Qt::LeftButton);
    EXPECT_EQ(stack(), QStringList{"/"});
}

TEST_F(RouterTest, EveryPushMakesAFreshScreen)
{
    m_router->start(QStringLiteral("/"));
    m_router->push(QStringLiteral("/home"));
    QWidget *first = m_router->top();
    m_router->push(QStringLiteral("/home"));
    // Both home screens exist at the same time, so differing pointers do mean two objects. The
    // host counts three with the start screen.
    EXPECT_NE(m_router->top(), first);
    EXPECT_EQ(m_router->host()->count(), 3);
}

TEST_F(RouterTest, TheProcessWideRouterCanBeSetByTests)
{
    Router *previous = Router::instance();
    Router::setInstance(m_router.get());
    EXPECT_EQ(Router::instance(), m_router.get());
    Router::setInstance(previous);
    {
        // The temporary router is still the registered instance when its scope ends, and
        // afterwards instance() gives null rather than a dangling pointer.
        Router temporary;
        Router::setInstance(&temporary);
    }
    EXPECT_EQ(Router::instance(), nullptr);
}
