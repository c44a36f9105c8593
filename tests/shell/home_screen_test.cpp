/*
 * Checks the home screen through the application's own router, user state and store: which cards a
 * user's permission keys enable, where the cards lead, and how the screen follows a change of
 * user, language or busy state. Most tests begin with openHome(), which stores a user, signs it in
 * and returns the live screen, and then act on that pointer. Enabled cards are compared as ordered
 * lists of ids, so an extra card fails a test just as a missing one does. The test of the hook
 * registers the routes itself, because its options must be in place before the screen is made.
 */
#include "screens_fixture.h"

#include "screens/shell/action_card.h"
#include "screens/shell/home_screen.h"
#include "screens/shell/module_card.h"
#include "screens/shell/shell_screens.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

namespace {

// The order counts: enabledCards() walks this list, and its result is compared with expected lists
// that must name the ids in the same order. Each id must belong to a card, as the lookup is
// dereferenced without a check.
const QStringList kModuleIds{QStringLiteral("sales"),     QStringLiteral("purchases"), QStringLiteral("bonds"),
                             QStringLiteral("users"),     QStringLiteral("customers"), QStringLiteral("suppliers"),
                             QStringLiteral("finance"),   QStringLiteral("units"),     QStringLiteral("services"),
                             QStringLiteral("products"),  QStringLiteral("categories"), QStringLiteral("adds"),
                             QStringLiteral("reports"),   QStringLiteral("settings")};
// Kept apart from the modules because these ids are looked up with actionCard(). Note that the
// action "bond" and the module "bonds" are different cards.
const QStringList kActionIds{QStringLiteral("sell"), QStringLiteral("buy"), QStringLiteral("bond"), QStringLiteral("endShift")};

} // namespace

class HomeScreenTest : public ScreensTest
{
protected:
    // Signs in a user with these keys and opens the home screen on top of the login screen.
    HomeScreen *openHome(const QStringList &roles)
    {
        open(true);
        m_user = addUser(QStringLiteral("Mona"), QStringLiteral("mona"), QStringLiteral("1234"), roles);
        m_app->setUser(m_user);
        // Puts the login screen at the bottom, which is why the tests expect the stack to read
        // /login, /home.
        m_router->clearAndOpen(QStringLiteral("/login"));
        m_router->push(QStringLiteral("/home"));
        // Gives null when the top screen is not a home screen, so callers assert the result before
        // using it.
        return qobject_cast<HomeScreen *>(m_router->top());
    }

    // The ids of the enabled cards, modules first, in screen order.
    QStringList enabledCards(HomeScreen *home) const
    {
        QStringList ids;
        for (const QString &id : kModuleIds) {
            if (home->moduleCard(id)->isEnabled())
                ids.append(id);
        }
        for (const QString &id : kActionIds) {
            if (home->actionCard(id)->isEnabled())
                ids.append(id);
        }
        return ids;
    }

    User m_user;
};

// Signs in one user for each row and compares the whole list of enabled cards. With only the key
// "suppliers", for example, the suppliers, finance, units and services cards must be enabled and
// the rest disabled.
TEST_F(HomeScreenTest, EachCardIsEnabledByItsPermissionKey)
{
    // Keys and cards do not match one to one. Either "receipt" or "catch_receipt" enables the bond
    // action without the bonds module, while posManage, sellIntoMinus and sellEdit enable nothing
    // here.
    const struct
    {
        QStringList roles;
        // Must list modules before actions, each in the order of the id lists above.
        QStringList enabled;
    } rows[] = {
        {keys(), kModuleIds + kActionIds},
        {{}, {}},
        {{QStringLiteral("suppliers")},
         {QStringLiteral("suppliers"), QStringLiteral("finance"), QStringLiteral("units"), QStringLiteral("services")}},
        {{QStringLiteral("inventoryManage")}, {QStringLiteral("products"), QStringLiteral("categories"), QStringLiteral("adds")}},
        {{QStringLiteral("receipt")}, {QStringLiteral("bond")}},
        {{QStringLiteral("catch_receipt")}, {QStringLiteral("bond")}},
        {{QStringLiteral("posManage"), QStringLiteral("sellIntoMinus"), QStringLiteral("sellEdit")}, {}},
        {{QStringLiteral("sell"), QStringLiteral("buy"), QStringLiteral("closeSession")},
         {QStringLiteral("sell"), QStringLiteral("buy"), QStringLiteral("endShift")}},
        {{QStringLiteral("userManage"), QStringLiteral("settingsManage"), QStringLiteral("reports")},
         {QStringLiteral("users"), QStringLiteral("reports"), QStringLiteral("settings")}},
        // Keys are compared exactly.
        {{QStringLiteral("Sales"), QStringLiteral("sales ")}, {}},
    };
    for (const auto &row : rows) {
        HomeScreen *home = openHome(row.roles);
        ASSERT_NE(home, nullptr);
        // The joined keys tell which row failed; the row without keys prints an empty text.
        EXPECT_EQ(enabledCards(home), row.enabled) << row.roles.join(QLatin1Char(',')).toStdString();
        // GoogleTest prepares the fixture once per test, not per row, so it is rebuilt by hand;
        // otherwise the next openHome() would add the same username to the same store. The screen
        // pointer is not to be used after this. Ending on SetUp() leaves a complete fixture for
        // the framework's own TearDown().
        TearDown();
        SetUp();
    }
}

// The two keys enable the units card and the sell action but leave sales, buy and settings
// disabled, so one user serves both halves of the test.
TEST_F(HomeScreenTest, AnEnabledCardOpensItsRouteOnTopAndADisabledOneDoesNothing)
{
    HomeScreen *home = openHome({QStringLiteral("suppliers"), QStringLiteral("sell")});
    ASSERT_NE(home, nullptr);
    // Disabled cards are tried both through click() and with a real mouse event, since the two
    // reach a widget by different ways.
    home->moduleCard(QStringLiteral("sales"))->click();
    home->actionCard(QStringLiteral("buy"))->click();
    QTest::mouseClick(home->moduleCard(QStringLiteral("settings")), Qt::LeftButton);
    // Read once after all three clicks: a route opened by any of them would still be on the stack.
    EXPECT_EQ(stack(), (QStringList{QStringLiteral("/login"), QStringLiteral("/home")}));

    QTest::mouseClick(home->moduleCard(QStringLiteral("units")), Qt::LeftButton);
    EXPECT_EQ(stack(), (QStringList{QStringLiteral("/login"), QStringLiteral("/home"), QStringLiteral("/units")}));
    m_router->pop();
    home->actionCard(QStringLiteral("sell"))->click();
    EXPECT_EQ(stack(), (QStringList{QStringLiteral("/login"), QStringLiteral("/home"), QStringLiteral("/sell")}));
    // The home screen stayed beneath, with its state.
    m_router->pop();
    // Comparing pointers shows that this is the same object, not a new screen built for the same
    // route.
    EXPECT_EQ(m_router->top(), home);
}

// The screen is opened once and the user is changed underneath it, so the new cards and name can
// only come from the screen following the application's state.
TEST_F(HomeScreenTest, AChangeOfTheSignedInUserShowsAtOnce)
{
    HomeScreen *home = openHome({QStringLiteral("sales")});
    ASSERT_NE(home, nullptr);
    auto *userName = home->findChild<QLabel *>(QStringLiteral("userName"));
    EXPECT_EQ(userName->text(), QStringLiteral("Mona"));
    EXPECT_EQ(enabledCards(home), QStringList{QStringLiteral("sales")});

    const User other = addUser(QStringLiteral("Omar"), QStringLiteral("omar"), QStringLiteral("1234"), {QStringLiteral("reports")});
    m_app->setUser(other);
    EXPECT_EQ(enabledCards(home), QStringList{QStringLiteral("reports")});
    EXPECT_EQ(userName->text(), QStringLiteral("Omar"));

    m_app->setUser(std::nullopt);
    EXPECT_TRUE(enabledCards(home).isEmpty());
    EXPECT_EQ(userName->text(), QStringLiteral("Guest User"));
}

// The card only emits a request and opens no route itself. The count must go 1, 1, 2: one click,
// two ignored while busy, and one more once the card is free again.
TEST_F(HomeScreenTest, EndShiftAsksForTheClosingAndABusyCardIgnoresClicks)
{
    HomeScreen *home = openHome({QStringLiteral("closeSession")});
    ASSERT_NE(home, nullptr);
    QSignalSpy requests(home, &HomeScreen::endShiftRequested);
    ActionCard *endShift = home->actionCard(QStringLiteral("endShift"));
    endShift->click();
    EXPECT_EQ(requests.count(), 1);

    home->setBusy(true);
    EXPECT_TRUE(endShift->isBusy());
    // Busy also means disabled, although the user still holds the key; setBusy(false) has to give
    // the enabled state back.
    EXPECT_FALSE(endShift->isEnabled());
    endShift->click();
    QTest::mouseClick(endShift, Qt::LeftButton);
    EXPECT_EQ(requests.count(), 1);

    home->setBusy(false);
    endShift->click();
    EXPECT_EQ(requests.count(), 2);
    EXPECT_EQ(stack(), (QStringList{QStringLiteral("/login"), QStringLiteral("/home")}));
}

// Counts two things apart: how many screens the hook was given, and how often such a screen
// reported its first showing.
TEST_F(HomeScreenTest, TheHookSeesEveryHomeScreenAndItIsToldOnceWhenFirstShown)
{
    open(true);
    int made = 0;
    int shown = 0;
    ShellScreenOptions options;
    options.onHomeScreen = [&](HomeScreen &home) {
        ++made;
        // Passing the screen as context ends the connection when the screen is destroyed.
        QObject::connect(&home, &HomeScreen::firstShown, &home, [&] { ++shown; });
    };
    // Has to come before /home is opened, because the hook is called for a screen as it is made.
    registerShellScreens(*m_router, *m_app, options);
    m_app->setUser(addUser(QStringLiteral("Mona"), QStringLiteral("mona"), QStringLiteral("1234"), keys()));
    m_router->clearAndOpen(QStringLiteral("/home"));
    ASSERT_TRUE(eventually([&] { return shown == 1; }));
    // Covering the home screen and uncovering it shows it a second time, which must neither make a
    // new screen nor report a first showing again.
    m_router->push(QStringLiteral("/sales"));
    m_router->pop();
    // Leaves time for a late second signal to arrive; without it the counts could be read too
    // early to notice one.
    QTest::qWait(50);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(shown, 1);
}

TEST_F(HomeScreenTest, ALanguageSwitchRetitlesTheCardsAndMirrorsTheScreen)
{
    HomeScreen *home = openHome(keys());
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->moduleCard(QStringLiteral("finance"))->text(), QStringLiteral("Finance"));
    // The positions are read in English first, where sales stands left of purchases, so the
    // opposite order in Arabic proves that the grid was mirrored.
    const int salesX = home->moduleCard(QStringLiteral("sales"))->x();
    const int purchasesX = home->moduleCard(QStringLiteral("purchases"))->x();
    EXPECT_LT(salesX, purchasesX);

    setLanguage(QStringLiteral("ar"));
    EXPECT_EQ(home->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(home->moduleCard(QStringLiteral("finance"))->text(), QStringLiteral("المالية"));
    EXPECT_EQ(home->actionCard(QStringLiteral("endShift"))->text(), QStringLiteral("إغلاق الجلسة"));
    EXPECT_EQ(home->findChild<QLabel *>(QStringLiteral("modulesHeading"))->text(), QStringLiteral("وحدات الإدارة"));
    // The grid runs from the right.
    EXPECT_GT(home->moduleCard(QStringLiteral("sales"))->x(), home->moduleCard(QStringLiteral("purchases"))->x());
    // The switch must not cost any card its permission: all 14 modules and 4 actions, 18 cards,
    // are still enabled.
    EXPECT_EQ(enabledCards(home).size(), kModuleIds.size() + kActionIds.size());
}

TEST_F(HomeScreenTest, LogoutSignsOutKeepsTheShiftAndStartsAgainFromTheSplash)
{
    HomeScreen *home = openHome(keys());
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(m_app->session());
    // Kept before the logout so that the session found afterwards can be shown to be the same one,
    // not a new one.
    const auto shift = m_app->session()->id;
    home->findChild<QPushButton *>(QStringLiteral("logoutButton"))->click();
    QPushButton *yes = nullptr;
    // Looks again until the confirmation is up and its button found; yes is non-null only once
    // both are there.
    ASSERT_TRUE(eventually([&] {
        if (auto *alert = openOverlayDialog<OverlayDialog>(QStringLiteral("logoutAlert")))
            yes = alert->findChild<QPushButton *>(QStringLiteral("yesButton"));
        return yes != nullptr;
    }));
    yes->click();
    // The splash must be the only entry: neither the login nor the home screen may remain beneath
    // it.
    ASSERT_TRUE(eventually([&] { return stack() == QStringList{QStringLiteral("/")}; }));
    EXPECT_FALSE(m_app->user());
    ASSERT_TRUE(m_app->session());
    EXPECT_EQ(m_app->session()->id, shift);
}

TEST_F(HomeScreenTest, AtTheSmallestWindowEveryCardHoldsItsSquareAndTitleAndRoomForItsShadow)
{
    HomeScreen *home = openHome(keys());
    ASSERT_NE(home, nullptr);
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(language);
        for (const QSize &window : {QSize(1000, 800), QSize(1280, 800)}) {
            m_window->resize(window);
            QTest::qWait(50); // the layouts settle
            for (const QString &id : kModuleIds) {
                ModuleCard *card = home->moduleCard(id);
                // Both rectangles are in the card's own coordinates, so they can be compared
                // directly.
                const QRectF white = card->cardRect();
                const QRectF tile = card->tileRect();
                // Names the failing case, for example "sales 1000x800 en".
                const std::string where = QStringLiteral("%1 %2x%3 %4")
                                              .arg(id, QString::number(window.width()), QString::number(window.height()), language)
                                              .toStdString();
                // The square lies inside the white card, clear of its rounded corners.
                EXPECT_GE(tile.top(), white.top() + 8) << where;
                EXPECT_GE(tile.height(), 32) << where;
                EXPECT_TRUE(white.contains(card->titleRect())) << where;
                // The widget leaves the card's shadow its whole room.
                EXPECT_TRUE(QRectF(card->rect()).marginsRemoved(QMarginsF(ModuleCard::shadowRoom())).contains(white)) << where;
            }
        }
    }
}
