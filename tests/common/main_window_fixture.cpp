/*
 * Drives the complete program through its main window over a seeded store, with steps that act as
 * a user does and then wait for the result. startProgram builds the provider and the program on
 * top of it and stops at the login screen; signIn leads on to the home screen, from which
 * openFromHome, endShift and backToHome start or to which they return. Accessors such as router()
 * and window() dereference m_program, so they need startProgram first. TearDown takes the program
 * down before the provider and store it uses.
 */
#include "main_window_fixture.h"
#include "quick_motion.h"
#include "screens_fixture.h"
#include "screenshots.h"
#include "window_fit.h"

#include "app/main_window.h"
#include "providers/sell_tabs_provider.h"
#include "screens/router.h"
#include "screens/selling/sell_screen.h"
#include "screens/shell/action_card.h"
#include "screens/shell/home_screen.h"
#include "screens/shell/login_card.h"
#include "screens/shell/login_screen.h"
#include "screens/shell/module_card.h"
#include "services/alert_stack.h"
#include "services/helpers/item_helper.h"
#include "services/print_runner.h"
#include "services/sync/sync_service.h"
#include "widgets/document_viewer_dialog.h"
#include "widgets/floating_message.h"
#include "widgets/theme.h"

#include <algorithm>
#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
// Kept at file level because it has to outlive SetUp: made there before any window exists, and
// dropped as the last step of TearDown.
std::unique_ptr<QuickMotion> s_quickMotion;
} // namespace

MainWindowTest::MainWindowTest()
    : SeededStore(100)
{
    // The seeded rows hold their stock without movements: typed in through the item
    // helper instead, the stock is a movement as the item form makes it, and the store
    // passes its check.
    ItemHelper &items = svc().itemHelper();
    // The order matters: `item` is a copy taken before the UPDATE, so item.qty still holds the
    // seeded amount once the row reads 0. A stock of 10 is read as 10, zeroed in the table, and 10
    // is then handed to adjustStock.
    for (const QString &id : {QStringLiteral("water"), QStringLiteral("juice")}) {
        const Item item = *items.findItemById(id);
        db().execute("UPDATE items SET qty = 0 WHERE id = ?", Json::array({ss(id)}));
        items.adjustStock(id, item.qty);
    }
}

void MainWindowTest::SetUp()
{
    // The window's openings, entrances and fades play eight times faster: the tests wait
    // for where things come to rest and check them there, not how they travel.
    s_quickMotion = std::make_unique<QuickMotion>(8);
    startInterfaceInEnglish();
    recordAlerts();
}

void MainWindowTest::TearDown()
{
    closeOverlayDialogs();
    // Closes leftover top-level windows while the program behind them still exists. In a test that
    // did not start the program, m_program is null and nothing is closed here.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (m_program && widget != &m_program->window() && widget->isVisible())
            widget->close();
    }
    // m_program was built on *m_app, so it goes first; flushDeletes then carries out the deletions
    // still pending before releaseStore takes the provider, services and settings from under them.
    m_program.reset();
    flushDeletes();
    releaseStore(m_app, m_svc, m_settings);
    s_quickMotion.reset();
}

// The ASSERTs here return from this function alone, so a caller that must not go on after a failed
// start wraps the call in ASSERT_NO_FATAL_FAILURE. The language is set before Program is built.
void MainWindowTest::startProgram(const QString &language, QSize screen, bool throughSplash)
{
    m_screen = screen;
    m_settings = LocalShared::getInstance(m_dir.path());
    m_app = std::make_unique<AppProvider>();
    m_app->init(svc(), *m_settings);
    m_app->setLocale(language);
    m_app->printRunner().setProgram(QStringLiteral("/bin/true"));
    m_program = std::make_unique<Program>(*m_app);
    MainWindow &win = m_program->window();
    if (throughSplash) {
        m_program->router().start(QStringLiteral("/"));
    } else {
        // Where the splash screen leaves such a store: the login screen alone.
        ASSERT_TRUE(m_app->device().has_value());
        ASSERT_FALSE(svc().syncService().recoveryPending());
        m_program->router().clearAndOpen(QStringLiteral("/login"));
    }
    // As Program::start places it, on a screen of the given size.
    win.fitInto(screenRect());
    win.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
    win.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&win));
    // Both ways in end here: the direct one is already at the login route, while the one through
    // the splash screen needs the long limit for its steps to play.
    ASSERT_TRUE(eventually([this] { return router().currentRoute() == QLatin1String("/login"); }, 15000));
}

void MainWindowTest::signIn(const QString &username, const QString &password)
{
    auto *login = topAs<LoginScreen>();
    ASSERT_TRUE(login);
    auto *users = login->findChild<QComboBox *>(QStringLiteral("userSelector"));
    auto *field = login->findChild<QLineEdit *>(QStringLiteral("passwordField"));
    ASSERT_TRUE(users && field);
    // Steps through the selector until the card itself reports the wanted user, so the match rests
    // on the username and not on the text the selector shows. The loop leaves that entry selected
    // for the password typed next.
    bool found = false;
    for (int i = 0; i < users->count(); ++i) {
        users->setCurrentIndex(i);
        if (login->card()->selectedUser() && login->card()->selectedUser()->username == username) {
            found = true;
            break;
        }
    }
    ASSERT_TRUE(found) << username.toStdString();
    // The sign-in is the way to what the tests test: its wait (a spinner for 800 ms) is
    // the login screen's tests' to check.
    login->card()->setAttemptDelay(50);
    field->setFocus();
    QTest::keyClicks(field, password);
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(eventually([this] { return router().currentRoute() == QLatin1String("/home"); }, 10000));
}

void MainWindowTest::setLanguage(const QString &code)
{
    m_app->setLocale(code);
}

// A module card is looked up first, then an action card, so an id used by both would open the
// module. A disabled card ignores click(), which shows up as the route not arriving.
void MainWindowTest::openFromHome(const QString &cardId, const QString &route)
{
    auto *home = topAs<HomeScreen>();
    ASSERT_TRUE(home) << router().currentRoute().toStdString();
    QAbstractButton *card = home->moduleCard(cardId);
    if (!card)
        card = home->actionCard(cardId);
    ASSERT_TRUE(card) << cardId.toStdString();
    ASSERT_TRUE(card->isVisible()) << cardId.toStdString();
    card->click();
    ASSERT_TRUE(eventually([&] { return router().currentRoute() == route; })) << route.toStdString();
}

void MainWindowTest::openSellScreen()
{
    openFromHome(QStringLiteral("sell"), QStringLiteral("/sell"));
    // A failed ASSERT inside openFromHome only returns from there; without this check the wait
    // below would run on the wrong screen.
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(eventually([this] {
        const auto *sell = topAs<SellScreen>();
        return sell && sellTabs().activeTab() && !sell->isLoadingCategories();
    }));
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
}

// Returns a value, so the fatal ASSERT macros cannot be used; EXPECT with early returns takes
// their place, and on such a failure the caller gets a paper that is partly or wholly empty.
MainWindowTest::ShiftPaper MainWindowTest::endShift()
{
    ShiftPaper out;
    auto *home = topAs<HomeScreen>();
    EXPECT_TRUE(home && m_app->session());
    if (!home || !m_app->session())
        return out;
    // The start and id are copied before the click, since the session is replaced when the shift
    // closes; the id is compared at the end to prove that a different session is open.
    out.started = m_app->session()->started;
    const QString shiftId = m_app->session()->id.value_or(QString());
    home->actionCard(QStringLiteral("endShift"))->click();
    ViewInvoice *preview = nullptr;
    EXPECT_TRUE(eventually([&] { return (preview = openOverlayDialog<ViewInvoice>()) != nullptr; }));
    if (!preview)
        return out;
    // Read while the preview is still open, before the click below ends the shift.
    out.pdf = readPdf(preview->file());
    auto *end = preview->findChild<QPushButton *>(QStringLiteral("actionButton"));
    EXPECT_TRUE(end);
    if (end)
        end->click();
    EXPECT_TRUE(eventually([&] { return !home->isBusy(); }));
    EXPECT_TRUE(m_app->session() && m_app->session()->id != shiftId);
    flushDeletes();
    return out;
}

void MainWindowTest::backToHome()
{
    // Each turn goes back one screen, and flushDeletes clears the closed one before the next turn
    // looks for a button. The limit of eight turns makes a back button that leads nowhere fail the
    // final check instead of looping for good.
    for (int i = 0; i < 8 && router().currentRoute() != QLatin1String("/home"); ++i) {
        closeOverlayDialogs();
        auto *back = top()->findChild<QAbstractButton *>(QStringLiteral("backButton"));
        ASSERT_TRUE(back && back->isVisible()) << router().currentRoute().toStdString();
        back->click();
        flushDeletes();
    }
    ASSERT_EQ(router().currentRoute(), QStringLiteral("/home"));
}

Router &MainWindowTest::router() const
{
    return m_program->router();
}

MainWindow &MainWindowTest::window() const
{
    return m_program->window();
}

SellTabsProvider &MainWindowTest::sellTabs() const
{
    return m_program->sellTabs();
}

QWidget *MainWindowTest::top() const
{
    return router().top();
}

QWidget *MainWindowTest::windowWidget() const
{
    return &m_program->window();
}

bool MainWindowTest::shownWhole(const QWidget *widget) const
{
    const QWidget *win = windowWidget();
    if (!widget->isVisible())
        return false;
    // Whole inside every widget around it, and inside the screen.
    const QRect whole(widget->mapTo(win, QPoint(0, 0)), widget->size());
    // All rectangles are in window coordinates, and each one around the widget can only shrink
    // `shown`. On a 1366 wide screen, a button at x 1300 that is 100 wide keeps 66 pixels, differs
    // from `whole` and counts as cut.
    QRect shown = whole & screenRect() & win->rect();
    for (const QWidget *around = widget->parentWidget(); around && around != win; around = around->parentWidget())
        shown &= QRect(around->mapTo(win, QPoint(0, 0)), around->size());
    return shown == whole;
}

QStringList MainWindowTest::buttonsOffScreen() const
{
    // The window fills the screen: what lies outside the window lies off the screen.
    return primaryButtonsOutsideWindow(windowWidget());
}

void MainWindowTest::expectButtonsOnScreen(const QString &where) const
{
    const QStringList off = buttonsOffScreen();
    EXPECT_TRUE(off.isEmpty()) << where.toStdString() << " at " << m_screen.width() << "x" << m_screen.height()
                               << " (window " << window().width() << "x" << window().height()
                               << "): " << off.join(QStringLiteral("; ")).toStdString();
}

void MainWindowTest::waitUntilAtRest(const QString &where) const
{
    const QWidget *win = windowWidget();
    // If the first wait times out, the && below skips the second, so a window that keeps moving
    // costs about twenty seconds and not forty.
    const bool rested = eventually([win] { return atRest(win); }, 20000);
    QCoreApplication::processEvents();
    EXPECT_TRUE(rested && eventually([win] { return atRest(win); }, 20000)) << where.toStdString() << ": still moving";
}

void MainWindowTest::shoot(const QString &name) const
{
    saveScreenshot(windowWidget(), name);
}

QString MainWindowTest::floatingText() const
{
    const FloatingMessage *message = FloatingMessage::current(windowWidget());
    return message ? message->text() : QString();
}

void MainWindowTest::expectConsistentStore()
{
    expectStoreCheckPasses(m_dir.file(QStringLiteral("sarvo.db")));
}
