#include "screens_fixture.h"
#include "window_fit.h"

#include "app/custom_snackbar_content.h"
#include "app/main_window.h"
#include "app/program.h"
#include "screens/selling/action_buttons_layout.h"
#include "screens/selling/sell_screen.h"

#include "services/alert_stack.h"

#include <gmock/gmock.h>

#include <QSet>

namespace {

// The whole program over a store with a signed-in owner, its window fitted into a screen's
// free area of the test's choosing.
class MainWindowTest : public ScreensTest
{
protected:
    void TearDown() override
    {
        closeOverlayDialogs();
        m_program.reset();
        flushDeletes();
        ScreensTest::TearDown();
    }

    void openProgram()
    {
        openState();
        addWaterAndJuice(50);
        m_app->setUser(addUser(QStringLiteral("Owner"), QStringLiteral("owner"), QStringLiteral("secret1"), keys()));
        m_program = std::make_unique<Program>(*m_app);
        m_program->router().start(QStringLiteral("/home"));
    }

    MainWindow &window() const { return m_program->window(); }

    void fitAndShow(const QRect &available)
    {
        window().fitInto(available);
        window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
        QApplication::processEvents();
    }

    // Opens the selling screen, then runs the check in both languages on each shop screen.
    void onEachShopScreen(const std::function<void(SellScreen *, const QString &, const QRect &)> &check);

    std::unique_ptr<Program> m_program;
};

const QRect kScreens[] = {QRect(0, 0, 1366, 768), QRect(0, 0, 1024, 768),
                          // 1024 x 768 less a 40 px task bar at the top
                          QRect(0, 40, 1024, 728)};

void MainWindowTest::onEachShopScreen(const std::function<void(SellScreen *, const QString &, const QRect &)> &check)
{
    ASSERT_TRUE(m_program->router().push(QStringLiteral("/sell")));
    auto *sell = qobject_cast<SellScreen *>(m_program->router().top());
    ASSERT_NE(sell, nullptr);
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(language);
        for (const QRect &screen : kScreens) {
            fitAndShow(screen);
            ASSERT_TRUE(eventually([&] { return !sell->isLoadingCategories(); }));
            check(sell, language, screen);
        }
    }
}

TEST_F(MainWindowTest, FillsTheFreeAreaOfAShopScreen)
{
    openProgram();
    EXPECT_LE(window().minimumHeight(), 700);
    EXPECT_LE(window().minimumWidth(), 1024);
    for (const QRect &screen : kScreens) {
        fitAndShow(screen);
        EXPECT_EQ(window().geometry(), screen);
        EXPECT_THAT(primaryButtonsOutsideWindow(&window()), ::testing::IsEmpty()) << "home " << screen.height();
    }
    // A screen smaller than the smallest window still holds it whole.
    fitAndShow(QRect(0, 0, 800, 600));
    EXPECT_EQ(window().geometry(), QRect(0, 0, 800, 600));
}

TEST_F(MainWindowTest, TheSellingScreenKeepsItsButtonsInsideTheWindow)
{
    openProgram();
    onEachShopScreen([this](SellScreen *, const QString &language, const QRect &screen) {
        saveScreenshot(&window(), QStringLiteral("window_sell_%1_%2").arg(language).arg(screen.width()));
        EXPECT_THAT(primaryButtonsOutsideWindow(&window()), ::testing::IsEmpty())
            << language.toStdString() << " " << screen.width() << "x" << screen.height();
    });
}

// Where a widget lies in the window.
QRect inWindow(const QWidget *widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

TEST_F(MainWindowTest, AnErrorOnTheSellingScreenLeavesTheTotalsInSightAndNoLogoShowsBehindThem)
{
    openProgram();
    onEachShopScreen([this](SellScreen *sell, const QString &language, const QRect &screen) {
        QWidget *summary = window().findChild<QWidget *>(QStringLiteral("summaryBox"));
        ASSERT_NE(summary, nullptr);
        // An unknown code, twice: two error toasts stacked.
        for (int i = 0; i < 2; ++i) {
            for (const QChar c : QStringLiteral("999"))
                QTest::keyClick(sell->actionButtons(), c.toLatin1());
            QTest::keyClick(sell->actionButtons(), Qt::Key_Return);
        }
        QList<CustomSnackbarContent *> toasts;
        ASSERT_TRUE(eventually([&] {
            toasts = window().findChildren<CustomSnackbarContent *>();
            return toasts.size() >= 2;
        }));
        for (const CustomSnackbarContent *toast : toasts) {
            EXPECT_FALSE(inWindow(toast).intersects(inWindow(summary))) << language.toStdString() << screen.width();
            EXPECT_FALSE(inWindow(toast).intersects(inWindow(sell->actionButtons())));
            EXPECT_TRUE(window().rect().contains(inWindow(toast)));
        }
        saveScreenshot(&window(), QStringLiteral("window_sell_error_%1_%2").arg(language).arg(screen.width()));
        for (const QString &id : m_service->alertStack().ids())
            m_service->alertStack().removeAlert(id);
        ASSERT_TRUE(eventually([&] { return window().findChildren<CustomSnackbarContent *>().isEmpty(); }));

        // Between the lines and the customer row only the panel's own ground shows: one colour.
        const QImage picture = window().grab().toImage();
        const QRect picker = inWindow(window().findChild<QWidget *>(QStringLiteral("customerPicker")));
        const int y = picker.top() - 3;
        QSet<QRgb> colours;
        for (int x = inWindow(summary).left(); x < inWindow(summary).right(); ++x)
            colours.insert(picture.pixel(x, y));
        EXPECT_EQ(colours.size(), 1) << "a faint picture shows behind the customer row";
    });
}

} // namespace
