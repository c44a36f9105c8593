#include "ui_fixture.h"

#include "app/alert_overlay.h"
#include "app/custom_snackbar_content.h"
#include "services/alert_stack.h"
#include "widgets/card_effect.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

class AlertStackTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        m_stack = std::make_unique<AlertStack>();
        m_host = new QWidget(m_window.get());
        m_host->setGeometry(0, 0, 800, 600);
        m_host->show();
    }
    void TearDown() override
    {
        m_overlay = nullptr;
        UiTest::TearDown();
        m_stack.reset();
    }

    void attach() { m_overlay = new AlertOverlay(*m_stack, m_host); }
    QString show(const char *title, bool isError = true)
    {
        return m_stack->showAlert(MessageData{QString::fromUtf8(title), QStringLiteral("text")}, isError);
    }
    // Where the toast stands once it has slid in.
    QRect toastRect(const QString &id) const
    {
        const CustomSnackbarContent *toast = m_overlay->toast(id);
        EXPECT_TRUE(eventually([toast] { return toast->pos() == toast->place(); }));
        return toast->geometry();
    }
    int activeTimers() const
    {
        int active = 0;
        for (QTimer *timer : m_stack->findChildren<QTimer *>())
            active += timer->isActive() ? 1 : 0;
        return active;
    }

    std::unique_ptr<AlertStack> m_stack;
    QWidget *m_host = nullptr;
    AlertOverlay *m_overlay = nullptr;
};

TEST_F(AlertStackTest, WithoutAnOverlayNothingIsShownOrRecorded)
{
    QSignalSpy shown(m_stack.get(), &AlertStack::alertShown);
    EXPECT_TRUE(show("Sales").isEmpty());
    EXPECT_EQ(m_stack->count(), 0);
    EXPECT_EQ(shown.count(), 0);
    flushDeletes();
    EXPECT_TRUE(m_stack->findChildren<QTimer *>().isEmpty());
}

TEST_F(AlertStackTest, ThreeAlertsStackUpFromTheBottomTrailingCornerOldestLowest)
{
    attach();
    const QStringList ids{show("one"), show("two"), show("three")};
    ASSERT_EQ(m_stack->ids(), ids);
    const int expected[] = {20, 112, 204};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m_stack->bottomOffsetOf(ids[i]), expected[i]);
        const QRect r = toastRect(ids[i]);
        EXPECT_EQ(r.right() + 1, m_host->width() - 20) << i;
        EXPECT_EQ(r.bottom() + 1, m_host->height() - expected[i]) << i;
        EXPECT_EQ(r.width(), 300);
    }
    // Right to left, the trailing corner: the bottom left, as the pages mirror.
    setLanguage(QStringLiteral("ar"));
    m_host->resize(700, 500);
    EXPECT_EQ(toastRect(ids[2]).left(), 20);
    EXPECT_EQ(toastRect(ids[2]).bottom() + 1, 500 - 204);
}

TEST_F(AlertStackTest, ClosingTheLowestByHandMovesTheOthersDownAfterItsExitAnimation)
{
    attach();
    const QStringList ids{show("one"), show("two"), show("three")};
    QSignalSpy removed(m_stack.get(), &AlertStack::alertRemoved);
    QTest::mouseClick(m_overlay->toast(ids[0])->findChild<QPushButton *>(QStringLiteral("toastClose")), Qt::LeftButton);
    // Still up while it slides out.
    EXPECT_EQ(m_stack->count(), 3);
    ASSERT_TRUE(eventually([this] { return m_stack->count() == 2; }));
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(m_stack->bottomOffsetOf(ids[1]), 20);
    EXPECT_EQ(m_stack->bottomOffsetOf(ids[2]), 112);
    EXPECT_EQ(toastRect(ids[1]).bottom() + 1, m_host->height() - 20);
    EXPECT_EQ(toastRect(ids[2]).bottom() + 1, m_host->height() - 112);
    // Its three-second removal is gone with it: only the other two timers run.
    EXPECT_EQ(activeTimers(), 2);
    // A second removal of the same id does nothing.
    m_stack->removeAlert(ids[0]);
    EXPECT_EQ(removed.count(), 1);
}

TEST_F(AlertStackTest, EachAlertIsRemovedByItsThreeSecondTimer)
{
    attach();
    const QString id = show("Sales");
    QTimer *timer = m_stack->findChild<QTimer *>(QStringLiteral("alertTimer"));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), AlertStack::kLifetimeMs);
    EXPECT_EQ(AlertStack::kLifetimeMs, 3000);
    EXPECT_TRUE(timer->isActive() && timer->isSingleShot());
    QSignalSpy removed(m_stack.get(), &AlertStack::alertRemoved);
    ASSERT_TRUE(eventually([this] { return m_stack->count() == 0; }, 6000));
    EXPECT_EQ(removed.count(), 1);
    flushDeletes();
    EXPECT_EQ(m_overlay->toast(id), nullptr);
    EXPECT_TRUE(m_host->findChildren<CustomSnackbarContent *>().isEmpty());
}

TEST_F(AlertStackTest, ErrorsAreRedWarningsOrangeAndTextsAreShownAsGiven)
{
    attach();
    const QString error = m_stack->showAlert(MessageData{QStringLiteral("<b>Sales</b>"), QStringLiteral("Out of stock")}, true);
    const QString warning = show("Low stock", false);
    auto *errorToast = m_overlay->toast(error);
    auto *warningToast = m_overlay->toast(warning);
    EXPECT_TRUE(errorToast->isError());
    EXPECT_FALSE(warningToast->isError());
    auto titleCss = [](CustomSnackbarContent *toast) {
        return toast->findChild<QLabel *>(QStringLiteral("toastTitle"))->styleSheet();
    };
    EXPECT_TRUE(titleCss(errorToast).contains(QStringLiteral("#c62828")));   // red 800
    EXPECT_TRUE(titleCss(warningToast).contains(QStringLiteral("#ef6c00"))); // orange 800
    auto *title = errorToast->findChild<QLabel *>(QStringLiteral("toastTitle"));
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    EXPECT_EQ(title->text(), QStringLiteral("<b>Sales</b>"));
}

TEST_F(AlertStackTest, ToastsSlideInFromTheTrailingEdgeInBothLanguages)
{
    attach();
    for (const char *language : {"en", "ar"}) {
        setLanguage(QString::fromLatin1(language));
        const QString id = show("Sales");
        CustomSnackbarContent *toast = m_overlay->toast(id);
        auto *effect = static_cast<CardEffect *>(toast->graphicsEffect());
        // The toast itself moves: drawn away from its place, it would leave traces where it
        // passed. It comes from the right in English, from the left in Arabic.
        if (QLatin1String(language) == QLatin1String("en"))
            EXPECT_GT(toast->x(), toast->place().x()) << language;
        else
            EXPECT_LT(toast->x(), toast->place().x()) << language;
        EXPECT_EQ(toast->y(), toast->place().y()) << language;
        EXPECT_EQ(effect->offsetX(), 0.0) << language;
        EXPECT_TRUE(eventually([&] { return toast->pos() == toast->place() && effect->opacity() == 1.0; })) << language;
    }
}

TEST_F(AlertStackTest, ToastsStayAboveWidgetsAddedLater)
{
    attach();
    const QString id = show("Sales");
    auto *screen = new QWidget(m_host);
    screen->setGeometry(m_host->rect());
    screen->show();
    ASSERT_TRUE(eventually([&] { return m_host->children().last() == m_overlay->toast(id); }));
}
