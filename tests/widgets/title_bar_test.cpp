/*
 * Checks a TitleBar inside the fixture's window: its height and rows, what its buttons do, its
 * texts in two languages, its mirroring in Arabic and the logout dialog it opens. make creates the
 * bar and stores it in m_bar, where the other helpers look up parts by object name, so each test
 * calls make before anything else. Clicks go in as mouse events, and the outcome is read from
 * signal spies or from the window's state. Changes that may arrive late, such as a new window
 * state or a mirrored layout, are awaited with eventually. LogoutTest reuses all this and adds a
 * helper that opens the logout dialog.
 */
#include "ui_fixture.h"

#include "widgets/logout_alert.h"
#include "widgets/title_bar.h"
#include "widgets/title_text.h"
#include "widgets/window_button.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QVBoxLayout>

class TitleBarTest : public UiTest
{
protected:
    // Call this once in a test: a widget can hold only one layout, so a second QVBoxLayout on the
    // same window would not be installed. The window owns the bar, which is why nothing here
    // deletes it.
    TitleBar *make(const QString &name, bool info, bool logout, bool sub)
    {
        m_bar = new TitleBar(name, info, logout, sub, m_window.get());
        auto *layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_bar);
        // The stretch takes up the spare height, so the bar is not pulled taller than it asks to
        // be.
        layout->addStretch(1);
        m_bar->show();
        return m_bar;
    }

    template<typename T = QWidget>
    T *part(const char *name) const { return child<T>(m_bar, name); }
    // Looked up as QAbstractButton so that one helper serves both the text buttons and the window
    // buttons.
    void click(const char *name) { QTest::mouseClick(part<QAbstractButton>(name), Qt::LeftButton); }
    // Gives the centre in the bar's own coordinates, so parts nested in different rows can be
    // compared. A larger value is further right in either language.
    int centreX(const char *name) const
    {
        QWidget *w = part(name);
        return w->mapTo(m_bar, w->rect().center()).x();
    }

    TitleBar *m_bar = nullptr;
};

TEST_F(TitleBarTest, HeightAndRowsFollowTheSwitches)
{
    make(QStringLiteral("Users"), true, true, true);
    EXPECT_EQ(m_bar->height(), 85);
    EXPECT_TRUE(part("infoRow")->isVisible());
    EXPECT_TRUE(part("logoutButton")->isVisible());
    m_bar->setShowInfoBar(false);
    // Without the info row the bar asks for 50, which is 35 less than the 85 it has with both
    // rows.
    EXPECT_EQ(m_bar->sizeHint().height(), 50);
    EXPECT_FALSE(part("infoRow")->isVisible());
    EXPECT_EQ(part("titleRow")->height(), 38);
}

TEST_F(TitleBarTest, BackButtonNeedsANameAndSubScreenMode)
{
    const struct
    {
        const char *name;
        bool sub;
        bool back;
    } cases[] = {{"Users", true, true}, {"", true, false}, {"Login", false, false}, {"", false, false}};
    // One bar goes through all four combinations by its setters, so the test shows that the button
    // follows later changes and not just the constructor's arguments.
    make(QString(), false, false, false);
    for (const auto &c : cases) {
        m_bar->setName(QString::fromLatin1(c.name));
        m_bar->setSubScreen(c.sub);
        EXPECT_EQ(part("backButton")->isVisible(), c.back) << c.name << c.sub;
        // The tooltip is expected in every row, also while the button is hidden.
        EXPECT_EQ(part<QWidget>("backButton")->toolTip(), QStringLiteral("Go Back"));
    }
}

TEST_F(TitleBarTest, CloseButtonClosesTheScreenInSubScreenModeEvenWithoutAName)
{
    // With no name the back button is hidden, so here the close button does its work: it emits
    // backRequested instead of closeRequested, and the window stays open.
    make(QString(), false, false, true);
    QSignalSpy back(m_bar, &TitleBar::backRequested);
    QSignalSpy close(m_bar, &TitleBar::closeRequested);
    click("closeButton");
    EXPECT_EQ(back.count(), 1);
    EXPECT_EQ(close.count(), 0);
    EXPECT_TRUE(m_window->isVisible());
}

TEST_F(TitleBarTest, CloseButtonOfAMainScreenClosesTheWindow)
{
    make(QStringLiteral("Login"), false, false, false);
    QSignalSpy back(m_bar, &TitleBar::backRequested);
    QSignalSpy close(m_bar, &TitleBar::closeRequested);
    // Only the spies listen to the bar in this test, so the window is closed by the bar itself and
    // not by a receiver of closeRequested.
    click("closeButton");
    EXPECT_EQ(close.count(), 1);
    EXPECT_EQ(back.count(), 0);
    EXPECT_FALSE(m_window->isVisible());
}

TEST_F(TitleBarTest, BackButtonAsksToCloseTheScreen)
{
    make(QStringLiteral("Users"), true, false, true);
    QSignalSpy back(m_bar, &TitleBar::backRequested);
    click("backButton");
    EXPECT_EQ(back.count(), 1);
}

TEST_F(TitleBarTest, WindowButtonsMinimiseAndToggleMaximise)
{
    make(QStringLiteral("Users"), true, false, true);
    auto *maximise = part<WindowButton>("maximiseButton");
    EXPECT_EQ(maximise->glyph(), Glyph::FullScreen);
    click("maximiseButton");
    // The window system may apply the new state after the click returns, so the test waits for it
    // before reading the glyph. The glyph shows what the next click will do: leave full screen
    // once the window is maximised.
    EXPECT_TRUE(eventually([this] { return m_window->isMaximized(); }));
    EXPECT_EQ(maximise->glyph(), Glyph::ExitFullScreen);
    click("maximiseButton");
    EXPECT_TRUE(eventually([this] { return !m_window->isMaximized(); }));
    EXPECT_EQ(maximise->glyph(), Glyph::FullScreen);

    // A double click on the drag area does the same.
    QTest::mouseDClick(part("dragArea"), Qt::LeftButton);
    EXPECT_TRUE(eventually([this] { return m_window->isMaximized(); }));

    click("minimiseButton");
    EXPECT_TRUE(eventually([this] { return m_window->isMinimized(); }));
}

TEST_F(TitleBarTest, InfoRowShowsTheUserOrGuestAndAClock)
{
    make(QString(), true, true, false);
    auto *user = part<QLabel>("userName");
    EXPECT_EQ(user->text(), QStringLiteral("Guest User"));
    m_bar->setUserName(QStringLiteral("Sara"));
    EXPECT_EQ(user->text(), QStringLiteral("Sara"));
    // An absent value takes the user away again, and the guest text comes back.
    m_bar->setUserName(std::nullopt);
    EXPECT_EQ(user->text(), QStringLiteral("Guest User"));
    // Only the shape is matched, because the time differs from run to run: a date, two spaces,
    // hours and minutes, then the half of the day.
    static const QRegularExpression clock(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}  \\d{2}:\\d{2} (AM|PM)$"));
    EXPECT_TRUE(clock.match(part<QLabel>("clockLabel")->text()).hasMatch()) << part<QLabel>("clockLabel")->text().toStdString();
    // Every text of the bar has its Arabic form, the clock's half of the day included.
    setLanguage(QStringLiteral("ar"));
    // setUserName is not called again after the switch, so the bar itself has to put the guest
    // text into the new language.
    EXPECT_EQ(user->text(), QStringLiteral("مستخدم زائر"));
    EXPECT_EQ(part<QWidget>("backButton")->toolTip(), QStringLiteral("رجوع"));
    static const QRegularExpression arabicClock(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}  \\d{2}:\\d{2} (ص|م)$"));
    EXPECT_TRUE(arabicClock.match(part<QLabel>("clockLabel")->text()).hasMatch())
        << part<QLabel>("clockLabel")->text().toStdString();
}

TEST_F(TitleBarTest, TitleAndLanguageSwitchFollowTheActiveLanguage)
{
    make(QStringLiteral("Users"), true, true, true);
    QSignalSpy toggle(m_bar, &TitleBar::languageToggleRequested);
    EXPECT_EQ(part<TitleText>("titleText")->text(), QStringLiteral("Sarvo Accounting Software / Users"));
    EXPECT_EQ(part<QPushButton>("languageButton")->text(), QStringLiteral("العربية"));
    EXPECT_EQ(part<QPushButton>("logoutButton")->text(), QStringLiteral("Logout"));
    click("languageButton");
    // A failed assertion stops the test here; otherwise at(0) would read from an empty spy.
    ASSERT_EQ(toggle.count(), 1);
    // The signal carries the language to change to, not the one in use: "ar" while the bar is in
    // English.
    EXPECT_EQ(toggle.at(0).at(0).toString(), QStringLiteral("ar"));

    setLanguage(QStringLiteral("ar"));
    // The name is plain text supplied from outside, so it is set again in Arabic, while the
    // program's name in front of it follows the language.
    m_bar->setName(QStringLiteral("المستخدمين"));
    EXPECT_EQ(part<TitleText>("titleText")->text(), QStringLiteral("برنامج سرفو المحاسبي / المستخدمين"));
    EXPECT_EQ(part<QPushButton>("languageButton")->text(), QStringLiteral("English"));
    EXPECT_EQ(part<QPushButton>("logoutButton")->text(), QStringLiteral("تسجيل خروج"));
    click("languageButton");
    // The spy still holds the first request at index 0, so this one is at index 1.
    EXPECT_EQ(toggle.at(1).at(0).toString(), QStringLiteral("en"));
}

TEST_F(TitleBarTest, ArabicMirrorsTheBar)
{
    make(QStringLiteral("Users"), true, true, true);
    EXPECT_LT(centreX("backButton"), centreX("dragArea"));
    EXPECT_LT(centreX("minimiseButton"), centreX("closeButton"));
    setLanguage(QStringLiteral("ar"));
    // Mirroring may need a later layout pass. Once this pair has swapped sides, the remaining
    // positions can be compared directly.
    ASSERT_TRUE(eventually([this] { return centreX("backButton") > centreX("dragArea"); }));
    // Close leftmost, then maximise, then minimise; the language switch at the left end.
    EXPECT_LT(centreX("closeButton"), centreX("maximiseButton"));
    EXPECT_LT(centreX("maximiseButton"), centreX("minimiseButton"));
    EXPECT_LT(centreX("languageButton"), centreX("clockLabel"));
    EXPECT_LT(centreX("clockLabel"), centreX("userName"));
}

TEST_F(TitleBarTest, TitleStartsAtTheLeadingEdgeInBothLanguages)
{
    // Columns of the title where text is painted: left half only in English, right half
    // only in Arabic, where the logo then sits.
    auto paintedSides = [](TitleText *title) {
        // The image starts fully transparent, so any pixel with some alpha was painted by the
        // title.
        QImage image(title->size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        // Empty render flags leave out the window background and the child widgets, either of
        // which could mark columns that hold no text.
        title->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        bool left = false;
        bool right = false;
        // In an image 400 wide, columns 0 to 199 count as left and 200 to 399 as right.
        for (int x = 0; x < image.width(); ++x) {
            for (int y = 0; y < image.height(); ++y) {
                if (qAlpha(image.pixel(x, y)) > 0) {
                    (x < image.width() / 2 ? left : right) = true;
                    // One painted pixel settles the column, so the rest of it is skipped.
                    break;
                }
            }
        }
        return std::make_pair(left, right);
    };
    make(QStringLiteral("Users"), false, false, true);
    m_window->resize(1600, 800);
    auto *title = part<TitleText>("titleText");
    // The title must be more than twice as wide as it needs, or its text would cross the middle
    // and mark both halves. With a hint of 300, for example, the width has to exceed 600.
    ASSERT_TRUE(eventually([&] { return title->width() > 2 * title->sizeHint().width(); }));
    EXPECT_EQ(paintedSides(title), std::make_pair(true, false));
    setLanguage(QStringLiteral("ar"));
    EXPECT_EQ(paintedSides(title), std::make_pair(false, true));
}

class LogoutTest : public TitleBarTest
{
protected:
    // Clicks the logout button and waits for the dialog. A timeout only records a failure and
    // returns null, so callers must check the pointer before using it.
    LogoutAlert *openLogout()
    {
        click("logoutButton");
        LogoutAlert *alert = nullptr;
        EXPECT_TRUE(eventually([&] { return (alert = openDialog<LogoutAlert>()) != nullptr; }));
        return alert;
    }
};

TEST_F(LogoutTest, OnlyYesConfirmsTheLogout)
{
    make(QString(), true, true, false);
    QSignalSpy confirmed(m_bar, &TitleBar::logoutConfirmed);
    // Each row is one way of leaving the dialog. Apart from "outside" and "escape", the text is
    // the object name of the button to click.
    const struct
    {
        const char *how;
        int confirmations;
    } cases[] = {{"noButton", 0}, {"closeButton", 0}, {"outside", 0}, {"escape", 0}, {"yesButton", 1}};
    for (const auto &c : cases) {
        // All rows share this spy, so it is emptied to count the current row alone.
        confirmed.clear();
        // The dialog may be deleted once it closes, so the wait below accepts either a null
        // pointer or a hidden dialog.
        QPointer<LogoutAlert> alert = openLogout();
        ASSERT_TRUE(alert);
        EXPECT_EQ(child<QLabel>(alert, "logoutQuestion")->text(), QStringLiteral("Do you want to log out ?"));
        const QString how = QString::fromLatin1(c.how);
        if (how == QLatin1String("outside"))
            QTest::mouseClick(alert, Qt::LeftButton, {}, QPoint(3, 3));
        else if (how == QLatin1String("escape"))
            QTest::keyClick(alert, Qt::Key_Escape);
        else
            QTest::mouseClick(child<QPushButton>(alert, c.how), Qt::LeftButton);
        ASSERT_TRUE(eventually([&] { return alert.isNull() || !alert->isVisible(); })) << c.how;
        EXPECT_EQ(confirmed.count(), c.confirmations) << c.how;
    }
}

TEST_F(LogoutTest, YesTwiceClosesOnceWithTrue)
{
    make(QString(), true, true, false);
    QSignalSpy confirmed(m_bar, &TitleBar::logoutConfirmed);
    QPointer<LogoutAlert> alert = openLogout();
    ASSERT_TRUE(alert);
    // Counts how often the dialog closes, apart from how often the bar confirms the logout, since
    // a second click could repeat either one.
    QSignalSpy closed(alert.data(), &OverlayDialog::closedWith);
    auto *yes = child<QPushButton>(alert, "yesButton");
    QTest::mouseClick(yes, Qt::LeftButton);
    QTest::mouseClick(yes, Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return closed.count() == 1; }));
    // The wait above ends as soon as the count is one. These 50 ms give a second closing the time
    // to show itself.
    QTest::qWait(50);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(confirmed.count(), 1);
}

TEST_F(LogoutTest, ArabicTexts)
{
    make(QString(), true, true, false);
    // Switched before the dialog is opened, so the dialog is created with Arabic already active.
    setLanguage(QStringLiteral("ar"));
    LogoutAlert *alert = openLogout();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(child<QLabel>(alert, "logoutTitle")->text(), QStringLiteral("تسجيل خروج"));
    EXPECT_EQ(child<QLabel>(alert, "logoutQuestion")->text(), QStringLiteral("هل تريد تسجيل الخروج؟"));
    EXPECT_EQ(child<QPushButton>(alert, "noButton")->text(), QStringLiteral("لا"));
    EXPECT_EQ(child<QPushButton>(alert, "yesButton")->text(), QStringLiteral("نعم"));
    EXPECT_EQ(alert->layoutDirection(), Qt::RightToLeft);
}
