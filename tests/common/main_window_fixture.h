#pragma once

#include "pdf_reader_fixture.h"
#include "seeded_store_fixture.h"
#include "test_support.h"

#include "app/program.h"
#include "providers/app_provider.h"
#include "utils/local_shared.h"

#include <gtest/gtest.h>

#include <QRect>
#include <QSize>
#include <QStringList>
#include <memory>

class MainWindow;
class Router;
class SellTabsProvider;

// The whole program as its start builds it (the router with every module's screens, the
// sale tabs, the expiry monitor and the main window) over the seeded store: the chart of
// accounts, the administrator "admin" (password "790358", every permission), the items
// water and juice. Its window fills a screen of a shop's size, offscreen, and the tests
// drive it as a user does: sign in on the login screen, open the home screen's cards,
// type, scan and click.
class MainWindowTest : public ::testing::Test, public SeededStore
{
protected:
    static inline const QString kAdmin = QStringLiteral("admin");
    static inline const QString kAdminPassword = QStringLiteral("790358");

    MainWindowTest();
    void SetUp() override;
    void TearDown() override;

    // Builds the program in the language ("en" or "ar") and starts it in a window filling
    // a screen of `screen` size at the login screen, where the splash screen leads over a
    // store with its device and all its data (the store is checked for both); with
    // `throughSplash`, at "/" as the program starts, the splash screen playing its steps
    // (four seconds) first. Printing runs /bin/true until a test names another program.
    void startProgram(const QString &language = QStringLiteral("en"), QSize screen = QSize(1366, 768),
                      bool throughSplash = false);
    // Picks the user on the login screen, types the password, presses Enter and waits for
    // the home screen.
    void signIn(const QString &username, const QString &password);
    // Switches the language as the title bar's language button does.
    void setLanguage(const QString &code);
    // Clicks the home screen's card (a module card "sales" or an action card "sell") and
    // waits for its route on top.
    void openFromHome(const QString &cardId, const QString &route);
    // Opens the selling screen from the home screen's "sell" card and waits until it
    // sells (a tab open, the categories read) in the active window, where the keys typed
    // and a scanner's codes go. Call it as ASSERT_NO_FATAL_FAILURE(openSellScreen()).
    void openSellScreen();
    // Closes the open dialogs and clicks the top screen's back button until the home
    // screen is on top.
    void backToHome();

    Router &router() const;
    MainWindow &window() const;
    SellTabsProvider &sellTabs() const;
    QWidget *top() const;
    template<typename T>
    T *topAs() const
    {
        return qobject_cast<T *>(top());
    }
    // The window's descendant of type T with that object name (open dialogs included).
    template<typename T>
    T *find(const QString &name) const
    {
        return windowWidget()->findChild<T *>(name);
    }

    // The screen the window was placed on, in window coordinates.
    QRect screenRect() const { return QRect(QPoint(0, 0), m_screen); }
    // The widget is shown whole: inside every widget around it and inside the screen.
    bool shownWhole(const QWidget *widget) const;
    // The shown buttons of the window (title bar, top screen, open dialogs) that are not
    // whole on the screen (cut by the window's edge or by a widget around them), as
    // primaryButtonsOutsideWindow (window_fit.h) names them; buttons of a scrolled list or
    // page are left out, they scroll into view.
    QStringList buttonsOffScreen() const;
    // Fails the test (without stopping it) for every such button, naming the screen.
    void expectButtonsOnScreen(const QString &where) const;
    // Saves a shot of the window as <name>.png (saveScreenshot, screenshots.h), in the
    // folder named by SARVO_SCREENSHOTS when it is set.
    void shoot(const QString &name) const;

    // Waits until the window has come to rest (atRest, test_support.h: its openings played,
    // its lists read), then a turn of the event loop later once more for what that turn
    // started; a failure naming `where` when it does not within twenty seconds.
    void waitUntilAtRest(const QString &where) const;

    // The text of the screen's message in the window's message strip, or empty.
    QString floatingText() const;

    // The store passes the consistency check of the benchmarks (bench/store_check).
    void expectConsistentStore();

    // Ends the shift from the home screen's "End Shift" card: the shift paper its
    // preview shows, read back, with the moment the shift started; the preview's "End
    // Shift" then closes the shift. The home screen must be on top.
    struct ShiftPaper
    {
        PdfContent pdf;
        QDateTime started;
    };
    ShiftPaper endShift();

    std::unique_ptr<LocalShared> m_settings;
    std::unique_ptr<AppProvider> m_app;
    std::unique_ptr<Program> m_program;
    QSize m_screen;

private:
    QWidget *windowWidget() const;
};
