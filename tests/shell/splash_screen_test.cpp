/*
 * Checks where the splash screen leads, which steps it shows on the way, when it stays idle and
 * how wide its content gets. A test opens the store first and then calls start(), which opens "/"
 * and hooks a listener that records each step. The test then waits for the route to change and
 * compares the recorded lists with the expected ones. The idle test starts the router itself,
 * since there the splash screen is not on top.
 */
#include "screens_fixture.h"

#include "screens/shell/splash_screen.h"
#include "widgets/progress_ring.h"

#include <QLabel>

namespace {
// An upper limit for the waits on the route change, not an expected duration.
constexpr int kSplashTimeoutMs = 15000;
} // namespace

class SplashScreenTest : public ScreensTest
{
protected:
    // Starts the run at "/" and records every status step the splash screen shows.
    SplashScreen *start()
    {
        m_router->start(QStringLiteral("/"));
        auto *splash = qobject_cast<SplashScreen *>(m_router->top());
        // ASSERT macros cannot be used in a function that returns a value, so a wrong top screen
        // is reported as null and each caller asserts on it.
        if (!splash)
            return nullptr;
        auto *status = splash->findChild<QLabel *>(QStringLiteral("splashStatus"));
        auto *ring = splash->findChild<ProgressRing *>(QStringLiteral("splashProgress"));
        // Connected after the router has started, so a step emitted during start() itself would be
        // missed. With the splash screen as context, the connection ends when that screen is
        // destroyed, and the captured label and ring are its children.
        QObject::connect(splash, &SplashScreen::stepChanged, splash, [this, status, ring](int step) {
            m_steps.append(step);
            // Read while the signal is being delivered, so the screen must update its label and
            // ring before it emits stepChanged.
            m_statuses.append(status->text());
            m_percents.append(ring->percent());
        });
        return splash;
    }

    // The three lists run in parallel: index 1, for example, holds step 2, "Loading data..." and
    // 50 percent.
    QList<int> m_steps;
    QStringList m_statuses;
    QList<int> m_percents;
};

TEST_F(SplashScreenTest, WithADeviceRecordItStepsThroughItsStatusesAndPutsLoginInItsPlace)
{
    open(true);
    SplashScreen *splash = start();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->findChild<ProgressRing *>(QStringLiteral("splashProgress"))->percent(), 0);
    EXPECT_TRUE(splash->findChild<QLabel *>(QStringLiteral("splashStatus"))->text().isEmpty());
    EXPECT_EQ(splash->findChild<QLabel *>(QStringLiteral("splashTitle"))->text(), QStringLiteral("Sarvo Accounting Software"));

    // The splash screen has left the stack once this holds, so the checks below use the recorded
    // lists and not its pointer.
    ASSERT_TRUE(eventually([&] { return m_router->currentRoute() == QLatin1String("/login"); }, kSplashTimeoutMs));
    // Replaced, so that nothing leads back to it.
    EXPECT_EQ(stack(), QStringList{QStringLiteral("/login")});
    EXPECT_EQ(m_steps, (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(m_percents, (QList<int>{25, 50, 75, 100}));
    EXPECT_EQ(m_statuses, (QStringList{QStringLiteral("Initializing..."), QStringLiteral("Loading data..."),
                                       QStringLiteral("Connecting to sync service"), QStringLiteral("Ready")}));
}

TEST_F(SplashScreenTest, WithoutADeviceRecordItLeadsToReconnectAndSpeaksArabic)
{
    open(false);
    // Set before start(), so that the first recorded status is already Arabic.
    setLanguage(QStringLiteral("ar"));
    SplashScreen *splash = start();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(splash->findChild<QLabel *>(QStringLiteral("splashTitle"))->text(), QStringLiteral("برنامج سرفو المحاسبي"));

    ASSERT_TRUE(eventually([&] { return m_router->currentRoute() == QLatin1String("/reconnect"); }, kSplashTimeoutMs));
    EXPECT_EQ(stack(), QStringList{QStringLiteral("/reconnect")});
    EXPECT_EQ(m_statuses, (QStringList{QStringLiteral("تهيئة..."), QStringLiteral("جارٍ تحميل البيانات..."),
                                       QStringLiteral("الاتصال بخدمة المزامنة"), QStringLiteral("جاهز")}));
}

TEST_F(SplashScreenTest, WithACatalogFilePendingItStaysIdleBeneathTheImportScreen)
{
    open(true);
    // Set before the router starts, so the file is already pending when the splash screen first
    // runs.
    m_app->setPendingImportFile(QStringLiteral("catalog.qpos"));
    m_router->start(QStringLiteral("/import"));
    ASSERT_EQ(stack(), (QStringList{QStringLiteral("/"), QStringLiteral("/import")}));
    auto *splash = m_window->findChild<SplashScreen *>();
    ASSERT_NE(splash, nullptr);
    QObject::connect(splash, &SplashScreen::stepChanged, splash, [this](int step) { m_steps.append(step); });

    ASSERT_TRUE(eventually([&] { return splash->isIdle(); }));
    // Idle for good: clearing the file later does not wake it.
    m_app->clearPendingImportFile();
    // Two step lengths give a woken splash screen time to emit at least one step.
    QTest::qWait(SplashScreen::kStepMs * 2);
    EXPECT_TRUE(m_steps.isEmpty());
    EXPECT_EQ(splash->step(), 0);
    EXPECT_EQ(stack(), (QStringList{QStringLiteral("/"), QStringLiteral("/import")}));
}

TEST_F(SplashScreenTest, TheContentColumnIsAtMost600WideOnceTheWindowIsWiderThan800)
{
    open(true);
    SplashScreen *splash = start();
    ASSERT_NE(splash, nullptr);
    auto *content = splash->findChild<QWidget *>(QStringLiteral("splashContent"));
    const struct
    {
        int window;
        int column;
    } rows[] = {{1200, 600}, {801, 600}, {800, 800}, {780, 780}};
    // The limit is exclusive: at 801 the column is held to 600, while at 800 it still fills the
    // full 800.
    for (const auto &row : rows) {
        m_window->resize(row.window, 800);
        // The new size may reach the screen only through the event loop, so the column is measured
        // once the splash screen has the row's width.
        ASSERT_TRUE(eventually([&] { return splash->width() == row.window; })) << row.window;
        EXPECT_EQ(content->width(), row.column) << row.window;
    }
}
