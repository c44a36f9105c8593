#pragma once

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

// The whole program as its start builds it, over the seeded store, in a window filling
// a screen of a shop's size (offscreen), signed in as the seeded administrator; the
// back-office tests drive it as its owner, buyer and accountant do.
class BackOfficeTest : public ::testing::Test, public SeededStore
{
protected:
    static inline const QString kAdmin = QStringLiteral("admin");
    static inline const QString kAdminPassword = QStringLiteral("790358");

    BackOfficeTest();
    void SetUp() override;
    void TearDown() override;

    // Builds the program in the language ("en" or "ar") at "/" in a window filling a
    // screen of `screen` size and waits for the login screen. Printing runs /bin/true.
    void startProgram(const QString &language = QStringLiteral("en"), QSize screen = QSize(1366, 768));
    // Picks the user on the login screen, types the password, presses Enter and waits
    // for the home screen.
    void signIn(const QString &username, const QString &password);
    // Switches the language as the title bar's language button does.
    void setLanguage(const QString &code);
    // Opens a route over the home screen as its card does, and waits for it on top.
    void open(const QString &route);
    // Goes back to the home screen through the top screens' back buttons.
    void backToHome();

    Router &router() const;
    MainWindow &window() const;
    QWidget *top() const;
    template<typename T>
    T *topAs() const
    {
        return qobject_cast<T *>(top());
    }

    QRect screenRect() const { return QRect(QPoint(0, 0), m_screen); }
    // Fails the test (without stopping it) for every shown button of the window (title
    // bar, top screen, open dialogs) that is not whole inside it, naming the screen;
    // buttons inside scrolling lists and pages are left out, they scroll into view.
    void expectButtonsOnScreen(const QString &where) const;
    // Fails the test (without stopping it) unless each named button is shown whole in the
    // window as it is, without scrolling: a screen's primary buttons stay in view while its
    // content scrolls.
    void expectInView(const QString &where, const QStringList &buttonNames) const;
    // A shot of the window, in the folder SARVO_SCREENSHOTS names (if any).
    void shoot(const QString &name) const;

    // The store passes the consistency check of the benchmarks (bench/store_check).
    void expectConsistentStore();

    std::unique_ptr<LocalShared> m_settings;
    std::unique_ptr<AppProvider> m_app;
    std::unique_ptr<Program> m_program;
    QSize m_screen;
};
