/*
 * Tests the user list against the fixture's store: paging, search, sorting, row contents, access
 * rights, translation and the whole way through adding, editing and deleting. Each UsersScreenTest
 * starts with one stored and signed-in administrator, who counts in the totals. openScreen() goes
 * through the router and waits for the first page; tests that store a user after that call
 * loadData() to see the new row. Forms and alerts are looked up by type in the main window, so
 * flushDeletes() has to remove a closed one before the next is looked up.
 */
#include "users_fixture.h"

#include "screens/users/points_of_sales_screen.h"
#include "screens/users/user_form.h"
#include "screens/users/user_row.h"
#include "screens/users/users_screen.h"
#include "services/helpers/user_helper.h"
#include "widgets/card_effect.h"
#include "widgets/delete_alert.h"
#include "widgets/page_bar.h"
#include "widgets/title_bar.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Data and display are read separately: shownNames() asks the screen for its loaded users, while
// totalText() and the row lookups read the labels on show.
class UsersScreenTest : public UsersTest
{
protected:
    void SetUp() override
    {
        UsersTest::SetUp();
        open();
        m_admin = addUser(QStringLiteral("Admin"), QStringLiteral("admin"), QStringLiteral("790358"), keys());
        m_app->setUser(m_admin);
    }

    // The wait ends when users have arrived or when the total is 0, so an empty list does not run
    // into the time limit. The checks are EXPECTs because an ASSERT cannot be used in a function
    // that returns a value.
    UsersScreen *openScreen()
    {
        EXPECT_TRUE(m_router->push(QStringLiteral("/users")));
        auto *screen = qobject_cast<UsersScreen *>(m_router->top());
        EXPECT_NE(screen, nullptr);
        EXPECT_TRUE(eventually([screen] { return !screen->users().empty() || screen->total() == 0; }));
        return screen;
    }
    // Gives the current page only, in the order shown, so tests can check paging and sorting with
    // one comparison.
    QStringList shownNames(UsersScreen *screen) const
    {
        QStringList names;
        for (const User &u : screen->users())
            names << u.name;
        return names;
    }
    QString totalText() const { return find<QLabel>(QStringLiteral("totalLabel"))->text(); }

    User m_admin;
};

} // namespace

TEST(UsersScreenPages, PageCount)
{
    // Twelve users fill a page, and a part of a page counts as a whole one: 12 give one page, 13
    // give two and 25 give three. No users give no pages, not one empty page.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {12, 1}, {13, 2}, {24, 2}, {25, 3}};
    for (const auto &[total, pages] : cases)
        EXPECT_EQ(UsersScreen::pageCount(total), pages) << total;
}

TEST_F(UsersScreenTest, PagesOfTwelveWithTheTotal)
{
    // With the administrator these make 13 users. The administrator is the oldest, so the
    // newest-first order leaves that record alone on page 2.
    for (int i = 1; i <= 12; ++i)
        addUser(QStringLiteral("User %1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("user%1").arg(i),
                QStringLiteral("1234"), {QStringLiteral("sell")});
    auto *screen = openScreen();
    EXPECT_EQ(screen->total(), 13);
    EXPECT_EQ(totalText(), QStringLiteral("Total: 13"));
    EXPECT_EQ(screen->users().size(), 12u);
    EXPECT_EQ(screen->users().front().name, QStringLiteral("User 12")) << "newest first";
    auto *bar = find<PageBar>(QStringLiteral("pageBar"));
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->totalPages(), 2);
    bar->findChild<QPushButton *>(QStringLiteral("page_2"))->click();
    EXPECT_EQ(screen->currentPage(), 2);
    EXPECT_EQ(shownNames(screen), QStringList{QStringLiteral("Admin")});
    // Row names count from 0 on each page, so the thirteenth user is userRow_0 here.
    EXPECT_EQ(find<QFrame>(QStringLiteral("userRow_0"))->findChild<QLabel *>(QStringLiteral("nameLabel"))->text(),
              QStringLiteral("Admin"));
}

TEST_F(UsersScreenTest, SearchFindsNameOrUserNameFromPageOne)
{
    for (int i = 1; i <= 30; ++i)
        addUser(QStringLiteral("Person %1").arg(i), QStringLiteral("p%1").arg(i), QStringLiteral("1234"), {});
    addUser(QStringLiteral("Khalid"), QStringLiteral("kmart"), QStringLiteral("1234"), {});
    addUser(QStringLiteral("Martha"), QStringLiteral("mth"), QStringLiteral("1234"), {});
    addUser(QStringLiteral("Has  two"), QStringLiteral("spaced"), QStringLiteral("1234"), {});
    auto *screen = openScreen();
    // The 33 users added and the administrator make 34, enough for a third page. The search has to
    // leave it, since its two results fit on page 1.
    screen->setPage(3);
    EXPECT_EQ(screen->currentPage(), 3);
    auto *search = find<QLineEdit>(QStringLiteral("searchField"));
    // Capitals do not matter and either field may match: Khalid is found by the user name "kmart",
    // Martha by the name.
    QTest::keyClicks(search, QStringLiteral("MART"));
    EXPECT_EQ(screen->currentPage(), 1);
    EXPECT_EQ(screen->total(), 2);
    QStringList names = shownNames(screen);
    // Sorted because only the set of results matters here, not their order.
    names.sort();
    EXPECT_EQ(names, (QStringList{"Khalid", "Martha"}));

    // Two spaces match only the name that has two in a row; "Person 1" has just one. If the text
    // were trimmed, the search would be empty.
    search->setText(QStringLiteral("  "));
    EXPECT_EQ(shownNames(screen), QStringList{QStringLiteral("Has  two")}) << "spaces are searched as typed";

    search->setText(QStringLiteral("nobody"));
    EXPECT_TRUE(screen->users().empty());
    EXPECT_EQ(totalText(), QStringLiteral("Total: 0"));
    EXPECT_FALSE(find<PageBar>(QStringLiteral("pageBar"))->isVisible());

    // As an SQL LIKE wildcard this would match every user, so it has to be searched as a plain
    // character.
    search->setText(QStringLiteral("%"));
    EXPECT_EQ(screen->total(), 0) << "the text is found as typed, a wildcard included";
}

TEST_F(UsersScreenTest, SortChoices)
{
    addUser(QStringLiteral("bravo"), QStringLiteral("b1"), QStringLiteral("1234"), {});
    addUser(QStringLiteral("Charlie"), QStringLiteral("c1"), QStringLiteral("1234"), {});
    addUser(QStringLiteral("alpha"), QStringLiteral("a1"), QStringLiteral("1234"), {});
    auto *screen = openScreen();
    // The default is newest first, the reverse of the order in which the users were added.
    EXPECT_EQ(shownNames(screen), (QStringList{"alpha", "Charlie", "bravo", "Admin"}));
    // Index 0 is newest first and 1 oldest first; 2 and 3 sort by name, up and down. Names are
    // compared by character code, so "Charlie" comes before "alpha". Index 0 comes last in the
    // list to check the way back to the default.
    const std::pair<int, QStringList> cases[] = {
        {1, {"Admin", "bravo", "Charlie", "alpha"}},
        {2, {"Admin", "Charlie", "alpha", "bravo"}}, // capitals before small letters
        {3, {"bravo", "alpha", "Charlie", "Admin"}},
        {0, {"alpha", "Charlie", "bravo", "Admin"}},
    };
    screen->setPage(1);
    for (const auto &[index, expected] : cases) {
        screen->setSortIndex(index);
        // The index is a position in sortOptions(), and the choices in the combo box must stand in
        // the same order.
        EXPECT_EQ(screen->order(), UsersScreen::sortOptions()[size_t(index)].order);
        EXPECT_EQ(shownNames(screen), expected) << index;
        EXPECT_EQ(screen->currentPage(), 1);
    }
    EXPECT_EQ(find<QComboBox>(QStringLiteral("sortChoice"))->itemText(2), QStringLiteral("Name A-Z"));
}

TEST_F(UsersScreenTest, AdministratorRowHasNoDeleteButton)
{
    // One key short of the full set, so this user is no administrator and can be deleted.
    addUser(QStringLiteral("Almost"), QStringLiteral("almost"), QStringLiteral("1234"), keys(16));
    auto *screen = openScreen();
    ASSERT_EQ(screen->users().size(), 2u);
    // Added after the administrator, so it comes first in the newest-first list.
    auto *almost = find<QFrame>(QStringLiteral("userRow_0"));
    auto *admin = find<QFrame>(QStringLiteral("userRow_1"));
    EXPECT_EQ(almost->findChild<QLabel *>(QStringLiteral("statusBadge"))->text(), QStringLiteral("USER"));
    EXPECT_EQ(almost->findChild<QLabel *>(QStringLiteral("rolesBadge"))->text(), QStringLiteral("16"));
    EXPECT_NE(almost->findChild<QPushButton *>(QStringLiteral("deleteButton")), nullptr);
    EXPECT_EQ(admin->findChild<QLabel *>(QStringLiteral("statusBadge"))->text(), QStringLiteral("ADMIN"));
    EXPECT_EQ(admin->findChild<QPushButton *>(QStringLiteral("deleteButton")), nullptr);
    EXPECT_NE(admin->findChild<QPushButton *>(QStringLiteral("editButton")), nullptr);
    // Eight dots stand for a password of six characters, so the label does not give away its
    // length.
    EXPECT_EQ(admin->findChild<QLabel *>(QStringLiteral("passwordLabel"))->text(), QString(8, QChar(0x2022)));
    EXPECT_EQ(admin->findChild<QLabel *>(QStringLiteral("usernameLabel"))->text(), QStringLiteral("@admin"));

    // Duplicated keys do not make an administrator.
    User padded = addUser(QStringLiteral("Padded"), QStringLiteral("padded"), QStringLiteral("1234"),
                          keys(16) << QStringLiteral("sell"));
    // The open list has not read the new user yet; reloading puts it in the first row. Its record
    // has 17 entries but only 16 different keys, so a check that merely counted entries would take
    // it for an administrator.
    screen->loadData();
    auto *row = find<QFrame>(QStringLiteral("userRow_0"));
    EXPECT_EQ(row->findChild<QLabel *>(QStringLiteral("statusBadge"))->text(), QStringLiteral("USER"));
    EXPECT_NE(row->findChild<QPushButton *>(QStringLiteral("deleteButton")), nullptr);
}

TEST_F(UsersScreenTest, AddEditAndDeleteEndToEnd)
{
    auto *screen = openScreen();
    find<QPushButton>(QStringLiteral("addUserButton"))->click();
    UserForm *form = nullptr;
    // The form is searched for again on each try, until it exists and is visible.
    ASSERT_TRUE(eventually([&] {
        form = m_window->findChild<UserForm *>();
        return form && form->isVisible();
    }));
    form->findChild<QLineEdit *>(QStringLiteral("nameField"))->setText(QStringLiteral("Sara"));
    form->findChild<QLineEdit *>(QStringLiteral("usernameField"))->setText(QStringLiteral("sara"));
    form->findChild<QLineEdit *>(QStringLiteral("passwordField"))->setText(QStringLiteral("1234"));
    form->findChild<QPushButton *>(QStringLiteral("key_sell"))->click();
    form->findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
    EXPECT_EQ(shownNames(screen), (QStringList{"Sara", "Admin"})) << "reloaded when the form closed";
    // Without this the next search by type could find the closed form instead of the new one.
    flushDeletes();

    // The row is looked up again because the list was reloaded when the form closed.
    find<QFrame>(QStringLiteral("userRow_0"))->findChild<QPushButton *>(QStringLiteral("editButton"))->click();
    ASSERT_TRUE(eventually([&] {
        form = m_window->findChild<UserForm *>();
        return form && form->isVisible();
    }));
    EXPECT_EQ(form->findChild<QLineEdit *>(QStringLiteral("nameField"))->text(), QStringLiteral("Sara"));
    form->findChild<QLineEdit *>(QStringLiteral("nameField"))->setText(QStringLiteral("Sara K"));
    form->findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
    EXPECT_EQ(shownNames(screen), (QStringList{"Sara K", "Admin"}));
    flushDeletes();

    find<QFrame>(QStringLiteral("userRow_0"))->findChild<QPushButton *>(QStringLiteral("deleteButton"))->click();
    DeleteAlert *alert = nullptr;
    ASSERT_TRUE(eventually([&] {
        alert = m_window->findChild<DeleteAlert *>();
        return alert && alert->isVisible();
    }));
    // Starts the deletion directly instead of through the alert's button; the list is then polled
    // until the row is gone.
    alert->startDelete();
    ASSERT_TRUE(eventually([&] { return shownNames(screen) == QStringList{QStringLiteral("Admin")}; }, 8000));
    EXPECT_EQ(m_service->rows().users().count(), 1);
}

// A deletion the user helper refuses (the user was made an administrator after the list
// was read, and the one signed in is none) says the helper's reason in the alert, in the
// interface language, and deletes nothing; it said only that it could not delete.
TEST_F(UsersScreenTest, ARefusedDeletionSaysWhyInEitherLanguage)
{
    const struct
    {
        const char *language;
        const char *reason;
    } cases[] = {
        {"en", "Only an administrator can change an administrator"},
        {"ar", "لا يعدّل حساب المسؤول إلا مسؤول"},
    };
    // Sixteen keys are enough to delete an ordinary user but do not make an administrator, which
    // is the state the refusal depends on.
    const User manager = addUser(QStringLiteral("Manager"), QStringLiteral("manager"), QStringLiteral("1234"), keys(16));
    m_app->setUser(manager);
    auto *screen = openScreen();
    for (const auto &c : cases) {
        const QString language = QString::fromLatin1(c.language);
        SCOPED_TRACE(c.language);
        setLanguage(language);
        // The language is part of both names because the first clerk is never deleted: the second
        // round needs a user name of its own, "clerkar" next to "clerken".
        User clerk = addUser(QStringLiteral("Clerk ") + language, QStringLiteral("clerk") + language, QStringLiteral("1234"),
                             {QStringLiteral("sell")});
        screen->loadData();
        int row = -1;
        // The row is found by name, so the test does not depend on the sort order.
        ASSERT_TRUE(eventually([&] {
            const auto shown = shownNames(screen);
            row = int(shown.indexOf(clerk.name));
            return row >= 0;
        }));
        find<QFrame>(QStringLiteral("userRow_%1").arg(row))->findChild<QPushButton *>(QStringLiteral("deleteButton"))->click();
        DeleteAlert *alert = nullptr;
        ASSERT_TRUE(eventually([&] {
            alert = m_window->findChild<DeleteAlert *>();
            return alert && alert->isVisible();
        }));
        // Another device makes the clerk an administrator meanwhile.
        m_service->database().execute("UPDATE users SET roles = ? WHERE id = ?",
                                      Json::array({ss(keys().join(QLatin1Char(','))), ss(*clerk.id)}));
        // Makes sure that the roles written by hand really read as an administrator's; otherwise
        // the deletion would be allowed and the test would check nothing.
        ASSERT_TRUE(m_service->userHelper().findUser(*clerk.id)->isAdministrator());

        alert->startDelete();
        ASSERT_TRUE(eventually([&] { return alert->state() == DeleteAlert::State::Failed; }));
        EXPECT_EQ(alert->findChild<QLabel *>(QStringLiteral("bodyText"))->text(), QString::fromUtf8(c.reason));
        EXPECT_TRUE(m_service->userHelper().findUser(*clerk.id));
        // Waits until the card is fully opaque and at full size, so the pictures do not catch it
        // halfway through its effect.
        ASSERT_TRUE(eventually([&] { return alert->cardEffect()->opacity() == 1.0 && alert->cardEffect()->scale() == 1.0; }));
        shootAtScreenSizes(QStringLiteral("user_delete_refused_") + language, 0);
        // The alert stays open after a refusal, so it is closed and removed here; the next round
        // must find its own.
        alert->done(OverlayDialog::False);
        flushDeletes();
    }
}

TEST_F(UsersScreenTest, ScreenWithoutTheKeyShowsNothingAndOpensNoForm)
{
    addUser(QStringLiteral("Other"), QStringLiteral("other"), QStringLiteral("1234"), {});
    // Built while the administrator is still signed in and shown only after the clerk has taken
    // over, so access must follow the current user. It has no parent, which is why the test
    // deletes it at the end.
    auto *screen = new UsersScreen(*m_app, *m_router);
    User clerk = addUser(QStringLiteral("Clerk"), QStringLiteral("clerk"), QStringLiteral("1234"), {QStringLiteral("sell")});
    m_app->setUser(clerk);
    screen->resize(1000, 700);
    screen->show();
    EXPECT_TRUE(eventually([screen] { return screen->findChild<QLabel *>(QStringLiteral("accessDenied"))->isVisible(); }));
    EXPECT_TRUE(screen->users().empty());
    // Called directly, since access has to be checked in openForm() too and not only by hiding the
    // button.
    screen->openForm();
    // A form could hang from the screen or from the main window, so both are searched.
    EXPECT_EQ(screen->findChild<UserForm *>(), nullptr);
    EXPECT_EQ(m_window->findChild<UserForm *>(), nullptr);
    delete screen;
}

TEST_F(UsersScreenTest, TextsInArabic)
{
    setLanguage(QStringLiteral("ar"));
    auto *screen = openScreen();
    EXPECT_EQ(totalText(), QStringLiteral("الإجمالي: 1"));
    EXPECT_EQ(find<QPushButton>(QStringLiteral("addUserButton"))->text(), QStringLiteral("إضافة مستخدم"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("column_0"))->text(), QStringLiteral("الإسم"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("column_1"))->text(), QStringLiteral("Username"));
    EXPECT_EQ(find<QComboBox>(QStringLiteral("sortChoice"))->itemText(0), QStringLiteral("الأحدث أولاً"));
    // The open screen must change its texts back by itself and keep its loaded user.
    setLanguage(QStringLiteral("en"));
    EXPECT_EQ(totalText(), QStringLiteral("Total: 1"));
    EXPECT_EQ(screen->users().size(), 1u);
}

TEST_F(UsersScreenTest, PointsOfSalesIsAnEmptyTitledPage)
{
    ASSERT_TRUE(m_router->push(QStringLiteral("/pointsOfSales")));
    auto *screen = qobject_cast<PointsOfSalesScreen *>(m_router->top());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->titleBar()->name(), QStringLiteral("Points Of Sales"));
    EXPECT_TRUE(screen->titleBar()->isSubScreen());
    setLanguage(QStringLiteral("ar"));
    EXPECT_EQ(screen->titleBar()->name(), QStringLiteral("نقاط البيع"));
    // Only direct children are searched, so labels inside the title bar do not count as page
    // content.
    EXPECT_TRUE(screen->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly).isEmpty());
}
