/*
 * Exercises the sign-in screen as a user would, with typed keys, clicks and the language selector,
 * and checks the router, the signed-in user and the stored session behind it. A test starts with
 * withUsers(), or with open() and openLogin() when the store must be empty, and then works through
 * the widget pointers these leave in the fixture. A sign-in is not immediate: the card waits
 * before it compares the password, so tests check the loading state straight after the click and
 * wait with eventually() for the outcome. Other tests look at layout and painted pixels in English
 * and Arabic.
 */
#include "screens_fixture.h"

#include "app/retranslate.h"
#include "screens/shell/login_card.h"
#include "screens/shell/login_screen.h"
#include "screens/shell/support_panel.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>

// The widget pointers belong to the login screen and are only borrowed here. They are null until
// openLogin() has run and are good only as long as that screen lives.
class LoginScreenTest : public ScreensTest
{
protected:
    // Returns nothing because the ASSERT macros need a void function; what it finds goes into the
    // members. The widgets are found by object name, so renaming one in the screen makes the last
    // check fail.
    void openLogin()
    {
        m_router->clearAndOpen(QStringLiteral("/login"));
        m_login = qobject_cast<LoginScreen *>(m_router->top());
        ASSERT_NE(m_login, nullptr);
        m_card = m_login->card();
        m_userBox = m_login->findChild<QComboBox *>(QStringLiteral("userSelector"));
        m_password = m_login->findChild<QLineEdit *>(QStringLiteral("passwordField"));
        m_button = m_login->findChild<QPushButton *>(QStringLiteral("loginButton"));
        m_errorPanel = m_login->findChild<QWidget *>(QStringLiteral("loginErrorPanel"));
        ASSERT_TRUE(m_userBox && m_password && m_button && m_errorPanel);
    }

    // Users are stored before the screen opens, in the order the tests rely on: index 0 is Admin
    // with all of keys(), index 1 is sara with "sell" alone.
    void withUsers()
    {
        open(true);
        m_admin = addUser(QStringLiteral("Admin"), QStringLiteral("admin"), QStringLiteral("790358"), keys());
        m_sara = addUser(QStringLiteral("sara"), QStringLiteral("sara"), QStringLiteral("Secret1"), {QStringLiteral("sell")});
        openLogin();
    }

    // Sends real key events, which add to what the field already holds. Tests that type again
    // after a failed attempt depend on the screen having emptied the field.
    void type(const QString &text)
    {
        m_password->setFocus();
        QTest::keyClicks(m_password, text);
    }

    // Reads the label whether or not the panel is showing, so visibility has to be checked
    // separately.
    QString errorTitle() const { return m_login->findChild<QLabel *>(QStringLiteral("loginErrorTitle"))->text(); }
    QString errorText() const { return m_login->findChild<QLabel *>(QStringLiteral("loginErrorText"))->text(); }

    User m_admin;
    User m_sara;
    LoginScreen *m_login = nullptr;
    LoginCard *m_card = nullptr;
    QComboBox *m_userBox = nullptr;
    QLineEdit *m_password = nullptr;
    QPushButton *m_button = nullptr;
    QWidget *m_errorPanel = nullptr;
};

TEST_F(LoginScreenTest, ListsTheUsersInStoreOrderWithTheFirstPreselectedAndThePasswordFocused)
{
    withUsers();
    ASSERT_EQ(m_userBox->count(), 2);
    EXPECT_EQ(m_userBox->itemText(0), QStringLiteral("Admin"));
    EXPECT_EQ(m_userBox->itemText(1), QStringLiteral("sara"));
    EXPECT_FALSE(m_userBox->itemIcon(1).isNull()); // the avatar with "S"
    ASSERT_TRUE(m_card->selectedUser());
    EXPECT_EQ(m_card->selectedUser()->username, QStringLiteral("admin"));
    // Waits, because the focus may arrive only after events have been processed.
    EXPECT_TRUE(eventually([&] { return m_password->hasFocus(); }));
    EXPECT_EQ(m_password->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(m_errorPanel->isVisible());
}

TEST_F(LoginScreenTest, TheRightPasswordSignsInAfterTheWaitOpensAShiftAndPutsHomeOnTop)
{
    withUsers();
    // Picks sara rather than the preselected Admin, so the checks on the user and the session
    // prove that the selection was used.
    m_userBox->setCurrentIndex(1);
    type(QStringLiteral("Secret1"));
    QTest::keyClick(m_password, Qt::Key_Return);

    // The attempt waits before comparing: the button shows the spinner meanwhile.
    EXPECT_TRUE(m_card->isLoading());
    EXPECT_FALSE(m_button->isEnabled());
    EXPECT_TRUE(m_login->findChild<QWidget *>(QStringLiteral("loginSpinner"))->isVisible());
    // No event loop has run since the key press, so the attempt cannot have finished: no route may
    // have opened and no user may be signed in yet.
    EXPECT_EQ(stack(), QStringList{QStringLiteral("/login")});
    EXPECT_FALSE(m_app->user());

    ASSERT_TRUE(eventually([&] { return m_router->currentRoute() == QLatin1String("/home"); }));
    EXPECT_EQ(stack(), (QStringList{QStringLiteral("/login"), QStringLiteral("/home")}));
    ASSERT_TRUE(m_app->user());
    EXPECT_EQ(m_app->user()->username, QStringLiteral("sara"));
    // Signing in must also leave an open session, carrying the name of the user who signed in.
    ASSERT_TRUE(m_app->session());
    EXPECT_EQ(m_app->session()->userName, QStringLiteral("sara"));
    EXPECT_FALSE(m_errorPanel->isVisible());
}

// Enter twice and then a click all fall within the wait of the first attempt, and the later two
// must be ignored.
TEST_F(LoginScreenTest, TwoEnterPressesMakeOneAttempt)
{
    withUsers();
    // Counts sign-ins at the service, where a second one would show even if the router stayed the
    // same.
    QSignalSpy signIns(m_service.get(), &DatabaseService::userChanged);
    type(QStringLiteral("790358"));
    QTest::keyClick(m_password, Qt::Key_Return);
    QTest::keyClick(m_password, Qt::Key_Return);
    m_button->click();

    ASSERT_TRUE(eventually([&] { return m_router->currentRoute() == QLatin1String("/home"); }));
    // Waits twice the attempt's delay after home has opened, long enough for a second attempt to
    // come through if one had been started.
    QTest::qWait(LoginCard::kAttemptDelayMs * 2);
    EXPECT_EQ(stack(), (QStringList{QStringLiteral("/login"), QStringLiteral("/home")}));
    EXPECT_EQ(signIns.count(), 1);
    // Asks the database itself: a second attempt could have opened a second session without any
    // trace on the screen.
    EXPECT_EQ(m_service->database().query("SELECT id FROM sessions").size(), 1u);
}

TEST_F(LoginScreenTest, AWrongPasswordShowsTheEnglishFailurePanelAndEmptiesTheField)
{
    withUsers();
    // Letter case and a trailing space count.
    for (const QString &typed : {QStringLiteral("secret1"), QStringLiteral("Secret1 "), QStringLiteral("nope")}) {
        // The stored password is "Secret1", so the three inputs differ from it by case, by a
        // trailing space and altogether.
        m_userBox->setCurrentIndex(1);
        type(typed);
        m_button->click();
        EXPECT_TRUE(m_card->isLoading()) << typed.toStdString();
        // The end of loading marks the end of the attempt; the checks below would be too early
        // before it.
        ASSERT_TRUE(eventually([&] { return !m_card->isLoading(); })) << typed.toStdString();
        EXPECT_TRUE(m_card->wrongPassword());
        EXPECT_TRUE(m_errorPanel->isVisible());
        EXPECT_EQ(errorTitle(), QStringLiteral("Authentication Failed"));
        EXPECT_EQ(errorText(), QStringLiteral("The password you entered is incorrect. Please try again."));
        // The field is emptied and focused again, so the next round can type at once without
        // clearing it.
        EXPECT_TRUE(m_password->text().isEmpty());
        EXPECT_TRUE(m_password->hasFocus());
        EXPECT_TRUE(m_login->findChild<QAction *>(QStringLiteral("passwordErrorIcon"))->isVisible());
        // A failure must not throw the choice back to the first user in the list.
        EXPECT_EQ(m_card->selectedUser()->username, QStringLiteral("sara"));
        EXPECT_EQ(stack(), QStringList{QStringLiteral("/login")});
        EXPECT_FALSE(m_app->user());
    }

    // The panel stays English in Arabic, and goes when the next attempt starts.
    setLanguage(QStringLiteral("ar"));
    EXPECT_EQ(errorTitle(), QStringLiteral("Authentication Failed"));
    EXPECT_EQ(m_login->findChild<QLabel *>(QStringLiteral("loginHeading"))->text(), QStringLiteral("تسجيل الدخول"));
    type(QStringLiteral("Secret1"));
    m_button->click();
    // Checked right after the click, while the new attempt is still waiting, so the panel goes at
    // the start and not on success.
    EXPECT_FALSE(m_errorPanel->isVisible());
    EXPECT_TRUE(eventually([&] { return m_router->currentRoute() == QLatin1String("/home"); }));
}

// The empty field is caught before the attempt begins, hence no loading state and no failure
// panel, only the note at the field.
TEST_F(LoginScreenTest, AnEmptyPasswordIsRequiredAndStartsNoAttempt)
{
    withUsers();
    auto *required = m_login->findChild<QLabel *>(QStringLiteral("passwordRequired"));
    EXPECT_FALSE(required->isVisible());
    m_button->click();
    EXPECT_TRUE(required->isVisible());
    EXPECT_EQ(required->text(), QStringLiteral("Field is required"));
    EXPECT_FALSE(m_card->isLoading());
    EXPECT_FALSE(m_errorPanel->isVisible());
    // The note is already showing at the switch and has to change its language in place.
    setLanguage(QStringLiteral("ar"));
    EXPECT_EQ(required->text(), QStringLiteral("الحقل مطلوب"));
}

// Leaves the form half filled, with sara chosen, three letters typed and the password made
// visible, so that a form rebuilt by the switch would lose something the checks can see.
TEST_F(LoginScreenTest, ALanguageSwitchKeepsTheFormAndFlipsTheDirection)
{
    withUsers();
    m_userBox->setCurrentIndex(1);
    type(QStringLiteral("Sec"));
    m_login->findChild<QAction *>(QStringLiteral("togglePasswordAction"))->trigger();
    EXPECT_EQ(m_password->echoMode(), QLineEdit::Normal);

    // The selector of the screen itself switches the language.
    auto *selector = m_login->findChild<QComboBox *>(QStringLiteral("languageSelector"));
    // Index 0 is English and index 1 Arabic.
    ASSERT_EQ(selector->currentIndex(), 0);
    selector->setCurrentIndex(1);
    // Qt emits activated only when a user picks an entry, not for setCurrentIndex(), so the test
    // sends it itself.
    Q_EMIT selector->activated(1);
    Retranslate::all();

    // The choice must reach both the running application and the stored settings. An unset value
    // turns into an empty string, which fails the comparison.
    EXPECT_EQ(m_app->locale().value_or(QString()), QStringLiteral("ar"));
    EXPECT_EQ(m_settings->getString(QStringLiteral("locale")).value_or(QString()), QStringLiteral("ar"));
    EXPECT_EQ(m_login->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(m_password->text(), QStringLiteral("Sec"));
    EXPECT_EQ(m_password->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(m_userBox->currentIndex(), 1);
    EXPECT_EQ(m_login->findChild<QLabel *>(QStringLiteral("loginButtonText"))->text(), QStringLiteral("تسجيل الدخول"));
    EXPECT_EQ(m_login->findChild<QLabel *>(QStringLiteral("passwordLabel"))->text(), QStringLiteral("كلمة المرور"));
    EXPECT_EQ(m_login->findChild<QLabel *>(QStringLiteral("loginWelcome"))->text(),
              QStringLiteral("مرحبًا بعودتك! سجّل الدخول للمتابعة"));

    setLanguage(QStringLiteral("en"));
    EXPECT_EQ(m_login->layoutDirection(), Qt::LeftToRight);
    // The language was changed from outside the selector this time, and the selector has to
    // follow.
    EXPECT_EQ(selector->currentIndex(), 0);
    EXPECT_EQ(m_password->text(), QStringLiteral("Sec"));
    EXPECT_EQ(m_login->findChild<QLabel *>(QStringLiteral("loginButtonText"))->text(), QStringLiteral("Login"));
}

// The form's widgets exist even while the content is hidden, which openLogin() relies on when it
// asserts that it found them.
TEST_F(LoginScreenTest, WithoutUsersOnlyTheFrameShowsUntilAUserExists)
{
    open(true);
    openLogin();
    auto *content = m_login->findChild<QScrollArea *>(QStringLiteral("loginContent"));
    EXPECT_FALSE(content->isVisible());
    EXPECT_TRUE(m_login->findChild<QWidget *>(QStringLiteral("languageSelector"))->isVisible());
    EXPECT_TRUE(m_login->findChild<QWidget *>(QStringLiteral("supportPanel"))->isVisible());

    // Only the store knows of the new user at this point; the screen learns of it through the
    // notification below.
    addUser(QStringLiteral("Admin"), QStringLiteral("admin"), QStringLiteral("790358"), keys());
    m_app->setIsCategorized(false); // any notification asks the store again
    EXPECT_TRUE(content->isVisible());
    EXPECT_EQ(m_userBox->count(), 1);
}

TEST_F(LoginScreenTest, TheSupportPanelCopiesEachContactNamingItByItsLabel)
{
    withUsers();
    auto *panel = m_login->findChild<SupportPanel *>(QStringLiteral("supportPanel"));
    auto *contact = m_login->findChild<QPushButton *>(QStringLiteral("contactSupportButton"));
    auto *snackbar = m_login->findChild<QLabel *>(QStringLiteral("copySnackbar"));
    EXPECT_EQ(contact->text(), QStringLiteral("Contact Support"));
    contact->click();
    EXPECT_TRUE(panel->isOpen());
    EXPECT_EQ(contact->text(), QStringLiteral("Hide Contact Info"));
    // The panel grows step by step, so the test waits until it is more than 50 pixels taller than
    // the bar, when it is clearly opening and not just marked as open.
    ASSERT_TRUE(eventually([&] { return panel->currentHeight() > SupportPanel::kBarHeight + 50; }));

    m_login->findChild<QAbstractButton *>(QStringLiteral("emailSupportCard"))->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), SupportPanel::email());
    EXPECT_TRUE(snackbar->isVisible());
    // The message is the card's own label followed by a fixed text; the Arabic check below finds
    // the Arabic label in the same role.
    EXPECT_EQ(snackbar->text(), QStringLiteral("Email Support copied to clipboard"));

    setLanguage(QStringLiteral("ar"));
    m_login->findChild<QAbstractButton *>(QStringLiteral("phoneSupportCard"))->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), SupportPanel::phone());
    EXPECT_EQ(snackbar->text(), QStringLiteral("تم نسخ هاتف إلى الحافظة"));

    // A click on the bar closes it again.
    QWidget *bar = m_login->findChild<QWidget *>(QStringLiteral("supportBar"));
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->rect().center());
    EXPECT_FALSE(panel->isOpen());
    EXPECT_EQ(contact->text(), QStringLiteral("الاتصال بالدعم"));
    // isOpen() changes at once, but the height comes back to that of the bar only after the
    // animation.
    EXPECT_TRUE(eventually([&] { return panel->currentHeight() == SupportPanel::kBarHeight; }));
}

// Has two parts for each language: the chosen entry must be readable in the open list, which is
// judged by counting pixels, and after a choice the focus must return to the password field.
TEST_F(LoginScreenTest, TheLanguageListShowsItsChosenEntryAndHandsTheFocusBackToThePassword)
{
    withUsers();
    auto *selector = m_login->findChild<QComboBox *>(QStringLiteral("languageSelector"));
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(language);
        selector->setFocus();
        selector->showPopup();
        QAbstractItemView *list = selector->view();
        ASSERT_TRUE(eventually([&] { return list->isVisible(); }));
        // The chosen entry's name stands out from its row (the flag aside).
        const QRect row = list->visualRect(list->model()->index(selector->currentIndex(), 0));
        // Worked out as if the list ran from the left: the icon's width and 16 pixels more at the
        // start of the row.
        const QRect flag(QPoint(row.left(), row.top()), QSize(selector->iconSize().width() + 16, row.height()));
        // Takes the rest of the row and mirrors it for a list that runs from the right. In a row
        // 200 pixels wide with a 24 pixel icon, the name covers x 40 to 199, or 0 to 159 when
        // mirrored.
        const QRect name = QStyle::visualRect(list->layoutDirection(), row, QRect(flag.topRight() + QPoint(1, 0), row.bottomRight()));
        const QImage picture = list->viewport()->grab(name).toImage();
        // Samples near the far end of the name, where a short text does not reach: 2 pixels from
        // the right edge when reading from the left, and x = 1 when reading from the right.
        const QRgb background = picture.pixel(QStyle::visualPos(list->layoutDirection(), picture.rect(), QPoint(picture.width() - 2, 2)));
        int ink = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb pixel = picture.pixel(x, y);
                // Compares grey values by distance, so light text on a dark row counts as well as
                // dark on light. The difference must be over 80 of 255, which leaves out the faint
                // edges of letters.
                ink += qAbs(qGray(pixel) - qGray(background)) > 80 ? 1 : 0;
            }
        }
        // Asks for enough pixels to make up a word, so that a few stray ones do not pass for text.
        EXPECT_GE(ink, 40) << language.toStdString();
        selector->hidePopup();

        // Choosing a language, the same or the other, leaves the user in the password field.
        const int other = language == u"en" ? 1 : 0;
        // The list is built once before the loop, so changing the index inside does not alter it.
        // Starting in English it is 0 then 1, in Arabic 1 then 0: first the same entry, then the
        // other.
        for (int index : {selector->currentIndex(), other}) {
            selector->setFocus();
            ASSERT_TRUE(selector->hasFocus());
            // Setting the same index again changes nothing and signals nothing, so for that case
            // only the activated signal below tells the screen of a choice.
            selector->setCurrentIndex(index);
            Q_EMIT selector->activated(index);
            Retranslate::all();
            EXPECT_TRUE(eventually([&] { return m_password->hasFocus(); })) << language.toStdString() << index;
        }
    }
}

// The failure panel makes the card taller, so a wrong password brings about the tightest case for
// the space between the card and the selector.
TEST_F(LoginScreenTest, AtA1200By800WindowTheGrownCardStaysClearOfTheLanguageSelector)
{
    withUsers();
    m_window->resize(1200, 800);
    QWidget *selectorBox = m_login->findChild<QWidget *>(QStringLiteral("languageBox"));
    // Gives a widget's rectangle in the login screen's coordinates; positions relative to
    // different parents could not be compared.
    const auto placeOf = [&](QWidget *widget) { return QRect(widget->mapTo(m_login, QPoint(0, 0)), widget->size()); };
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(language);
        type(QStringLiteral("wrong"));
        m_button->click();
        // The panel goes when an attempt starts, so in the second language this waits for the new
        // failure and not for the one left from the first.
        ASSERT_TRUE(eventually([&] { return m_errorPanel->isVisible(); }));
        // The layouts settle (later on a loaded machine), then hold.
        EXPECT_TRUE(eventually([&] { return !placeOf(m_card).intersects(placeOf(selectorBox)); }))
            << language.toStdString() << " card top " << placeOf(m_card).top() << " selector bottom " << placeOf(selectorBox).bottom();
        QTest::qWait(50);
        // Repeated after the pause, because the first check is content with one clear moment while
        // the layouts are still moving.
        EXPECT_FALSE(placeOf(m_card).intersects(placeOf(selectorBox))) << language.toStdString();
    }
}

// The sign-in page scrolls only when it does not fit: at the window sizes of a shop, in
// both languages, it fits whole and shows no scroll bar (the Arabic page at 1024 pixels
// once showed one for nothing), and the card and the branding stand inside the page.
TEST_F(LoginScreenTest, ThePageShowsNoScrollBarWhenItFits)
{
    withUsers();
    auto *content = m_login->findChild<QScrollArea *>(QStringLiteral("loginContent"));
    ASSERT_TRUE(content);
    QWidget *branding = m_login->findChild<QWidget *>(QStringLiteral("loginBranding"));
    ASSERT_TRUE(branding);
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(language);
        for (const QSize size : {QSize(1366, 768), QSize(1024, 768)}) {
            const std::string where = language.toStdString() + " " + std::to_string(size.width());
            m_window->resize(size);
            QTest::qWait(1300); // the entrance animations and the layouts settle
            EXPECT_FALSE(content->verticalScrollBar()->isVisible()) << where;
            EXPECT_FALSE(content->horizontalScrollBar()->isVisible()) << where;
            // The visible part of the page in the login screen's coordinates, the same ones the
            // card and the branding are mapped to below.
            const QRect viewport(content->viewport()->mapTo(m_login, QPoint(0, 0)), content->viewport()->size());
            // The cast gives both entries the type QWidget *, without which the type of the braced
            // list could not be deduced.
            for (QWidget *part : {static_cast<QWidget *>(m_card), branding})
                EXPECT_TRUE(viewport.contains(QRect(part->mapTo(m_login, QPoint(0, 0)), part->size())))
                    << where << " " << part->objectName().toStdString();
        }
        // Comes after the checks for both sizes, with the same 1300 ms for the page to settle,
        // under the names login_en and login_ar.
        shootAtScreenSizes(QStringLiteral("login_%1").arg(language), 1300);
    }
}
