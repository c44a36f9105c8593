/*
 * Exercises the user form from two sides: its static validation and category rules are called
 * directly, and the dialog itself is filled in, saved and compared with what the store then holds.
 * Each dialog test starts with one administrator stored and signed in, and tests about limited
 * rights sign in another user before they build the form. A typical path runs from form() through
 * fill() and toggleKey() to save(), then to stored() or expectRefused(). Results are checked on
 * the lines right after save(), without waiting, so the tests rely on saving being finished when
 * that call returns.
 */
#include "users_fixture.h"
#include "widgets/floating_message.h"

#include "screens/users/user_form.h"
#include "services/helpers/user_helper.h"
#include "utils/password_hash.h"
#include "screenshots.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

namespace {

// Widgets are found by their object names, so those names are part of what the tests rely on: a
// rename in the form has to be made here too.
class UserFormTest : public UsersTest
{
protected:
    void SetUp() override
    {
        UsersTest::SetUp();
        open();
        // keys() without a number gives the set that makes an administrator; the record that comes
        // back already carries the id under which it was stored.
        m_admin = addUser(QStringLiteral("Admin"), QStringLiteral("admin"), QStringLiteral("790358"), keys());
        m_app->setUser(m_admin);
    }

    // Without a user the form adds one, with a user it edits that one. Tests still call isClosed()
    // on the returned pointer after a successful save, so the form must not be destroyed before
    // save() returns.
    UserForm *form(std::optional<User> user = std::nullopt)
    {
        auto *dialog = new UserForm(*m_app, std::move(user), m_window.get());
        dialog->open();
        return dialog;
    }
    // Puts the strings in untrimmed, so that a test can see what the form itself trims. Role keys
    // are not touched; they are set through toggleKey() or the key buttons.
    static void fill(UserForm *dialog, const QString &name, const QString &username, const QString &password)
    {
        dialog->findChild<QLineEdit *>(QStringLiteral("nameField"))->setText(name);
        dialog->findChild<QLineEdit *>(QStringLiteral("usernameField"))->setText(username);
        dialog->findChild<QLineEdit *>(QStringLiteral("passwordField"))->setText(password);
    }
    // Gives an empty text for a hidden label, so a message left over in it does not count as an
    // error. isHidden() looks at the label's own flag, so the answer does not depend on whether
    // the dialog is on screen yet, as it would with isVisible().
    static QString error(UserForm *dialog, const char *name)
    {
        auto *label = dialog->findChild<QLabel *>(QLatin1String(name));
        return label->isHidden() ? QString() : label->text();
    }
    // The form stayed open, no longer saving, saying `text` as an error.
    static void expectRefused(UserForm *dialog, const QString &text)
    {
        EXPECT_FALSE(dialog->isClosed());
        EXPECT_FALSE(dialog->isSaving());
        const FloatingMessage *message = FloatingMessage::current(dialog);
        // Stops before a null message is read. An ASSERT leaves only this helper, so the calling
        // test carries on after such a failure.
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->kind(), FloatingMessage::Kind::Error);
        EXPECT_EQ(message->text(), text);
    }
    // Reads the users again on each call, so it shows what was saved and not what the form or
    // m_app hold in memory. The user name must match exactly, capitals included; nullopt means
    // that no user has it.
    std::optional<User> stored(const QString &username)
    {
        for (const User &u : m_service->rows().users().find())
            if (u.username == username)
                return u;
        return std::nullopt;
    }

    // A copy from set-up time: later saves do not change it, so the current record has to be read
    // with stored().
    User m_admin;
};

} // namespace

// Needs no window or service, since the checks are static. An accepted value gives an empty text.
TEST(UserFormRules, Validation)
{
    const QString required = QStringLiteral("Field is required");
    const QString shortName = QStringLiteral("Username must be at least 3 characters");
    const QString shortPassword = QStringLiteral("Password must be at least 4 characters");
    EXPECT_EQ(UserForm::nameError(QString()), required);
    EXPECT_EQ(UserForm::nameError(QStringLiteral("   ")), required);
    EXPECT_EQ(UserForm::nameError(QStringLiteral(" a ")), QString());

    // The length is taken after trimming: "ab   " is five characters long but counts as two, one
    // below the minimum of three. Blanks alone count as an empty field and get the required
    // message, not the one about length.
    const std::pair<const char *, QString> usernames[] = {
        {"", required}, {"   ", required}, {"ab", shortName}, {"ab   ", shortName}, {"  ab ", shortName}, {"abc", QString()},
    };
    for (const auto &[text, message] : usernames)
        EXPECT_EQ(UserForm::usernameError(QString::fromUtf8(text)), message) << '"' << text << '"';

    struct PasswordCase
    {
        const char *text;
        bool editing;
        QString message;
    };
    // Passwords are not trimmed, so four spaces reach the minimum of four. Editing makes a
    // difference for the empty password only: it is required for a new user and accepted for an
    // existing one, while "12" is too short in both modes.
    const PasswordCase passwords[] = {
        {"", false, required},      {"1", false, shortPassword}, {"123", false, shortPassword},
        {"1234", false, QString()}, {"    ", false, QString()},  {"", true, QString()},
        {"12", true, shortPassword}, {"abcd", true, QString()},
    };
    for (const PasswordCase &c : passwords)
        EXPECT_EQ(UserForm::passwordError(QString::fromUtf8(c.text), c.editing), c.message)
            << '"' << c.text << '"' << (c.editing ? " editing" : " adding");
}

TEST(UserFormRules, CategoriesCoverEveryKeyOnce)
{
    QStringList all;
    QStringList categories;
    for (const auto &[category, keys] : UserForm::roleCategories()) {
        categories << category;
        all << keys;
    }
    EXPECT_EQ(categories, (QStringList{"salesAndTransactions", "purchasing", "financial", "management", "administration",
                                       "sessionControl"}));
    // Index 3 is "management" in the order checked above. The lists are compared position by
    // position, so the order of the keys within a category counts as well.
    EXPECT_EQ(UserForm::roleCategories()[3].second, (QStringList{"customers", "suppliers", "reports"}));
    // The loop below finds a permission key that is in no category or in two; the fixed total also
    // fails when a category gains or loses an entry, so a new permission means a new number here.
    EXPECT_EQ(all.size(), 17);
    for (const QString &key : User::permissionKeys())
        EXPECT_EQ(all.count(key), 1) << key.toStdString();
    // A name without a translation comes back unchanged instead of as an empty text.
    EXPECT_EQ(UserForm::categoryName(QStringLiteral("other")), QStringLiteral("other"));
    EXPECT_EQ(UserForm::translate(QStringLiteral("catch_receipt")), QStringLiteral("Receipt voucher"));
    EXPECT_EQ(UserForm::translate(QStringLiteral("unknown")), QStringLiteral("unknown"));
}

TEST_F(UserFormTest, InvalidFieldsShowTheirMessagesAndStoreNothing)
{
    auto *dialog = form();
    // Each field breaks its own rule: the name trims to nothing, the user name to two characters,
    // and the password is one character short. A single save() must report all three together, not
    // stop at the first.
    fill(dialog, QStringLiteral("  "), QStringLiteral("ab  "), QStringLiteral("123"));
    dialog->save();
    EXPECT_EQ(error(dialog, "nameError"), QStringLiteral("Field is required"));
    EXPECT_EQ(error(dialog, "usernameError"), QStringLiteral("Username must be at least 3 characters"));
    EXPECT_EQ(error(dialog, "passwordError"), QStringLiteral("Password must be at least 4 characters"));
    EXPECT_FALSE(dialog->isClosed());
    // The one user is the administrator from SetUp().
    EXPECT_EQ(m_service->rows().users().count(), 1);

    // No second save() follows, so the messages already on show must be translated by the language
    // change itself.
    setLanguage(QStringLiteral("ar"));
    EXPECT_EQ(error(dialog, "nameError"), QStringLiteral("الحقل مطلوب"));
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("formTitle"))->text(), QStringLiteral("إضافة مستخدم"));
    dialog->close();
}

TEST_F(UserFormTest, KeysKeepTheOrderTheyWereTappedIn)
{
    auto *dialog = form();
    for (const char *key : {"reports", "sell", "closeSession", "buy"})
        dialog->findChild<QPushButton *>(QStringLiteral("key_") + QLatin1String(key))->click();
    // The first toggle takes "sell" out and the second appends it, so it moves from second place
    // to last: reports, closeSession, buy, sell.
    dialog->toggleKey(QStringLiteral("sell"));
    dialog->toggleKey(QStringLiteral("sell"));
    EXPECT_EQ(dialog->selectedKeys(), (QStringList{"reports", "closeSession", "buy", "sell"}));
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("selectedCount"))->text(), QStringLiteral("4 selected"));
    // The counts are kept for each category: one of the four selected keys belongs to this one,
    // and none to the financial one.
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("subtitle_salesAndTransactions"))->text(),
              QStringLiteral("1 of 4 selected"));
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("subtitle_financial"))->text(), QStringLiteral("0 of 3 selected"));
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("badge_financial"))->text(), QStringLiteral("0"));

    // The button's text follows the selection: with only some keys selected it still offers to
    // select the rest, and it changes over once nothing is left to add.
    auto *all = dialog->findChild<QPushButton *>(QStringLiteral("selectAllButton"));
    EXPECT_EQ(all->text(), QStringLiteral("Select All"));
    all->click();
    EXPECT_EQ(dialog->selectedKeys(), User::permissionKeys()) << "select all takes the fixed order";
    EXPECT_EQ(all->text(), QStringLiteral("Deselect All"));
    all->click();
    EXPECT_TRUE(dialog->selectedKeys().isEmpty());
    EXPECT_EQ(all->text(), QStringLiteral("Select All"));

    fill(dialog, QStringLiteral("  Sara  "), QStringLiteral("  sara "), QStringLiteral("    "));
    // "sales" before "sell" is the reverse of the fixed order, so the stored roles show that the
    // order of tapping is what gets saved.
    dialog->toggleKey(QStringLiteral("sales"));
    dialog->toggleKey(QStringLiteral("sell"));
    // The spy has to be connected before save(), because the signal is sent while that call runs.
    // A count of exactly one also rules out closing twice.
    QSignalSpy closed(dialog, &OverlayDialog::closedWith);
    dialog->save();
    ASSERT_EQ(closed.count(), 1);
    const auto sara = stored(QStringLiteral("sara"));
    ASSERT_TRUE(sara);
    EXPECT_EQ(sara->name, QStringLiteral("Sara"));
    EXPECT_EQ(sara->roles, (QStringList{"sales", "sell"}));
    // The stored password is a hash, so it is checked with verify() and not compared as text.
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("    "), sara->password)) << "the password is not trimmed";
}

TEST_F(UserFormTest, CategoriesStartExpandedOnlyWithASelectedKey)
{
    // "sell" and "bonds" lie in the sales and financial categories, so those two bodies start
    // open, while purchasing has no selected key and starts closed.
    User cashier = addUser(QStringLiteral("Cashier"), QStringLiteral("cashier"), QStringLiteral("1111"),
                           {QStringLiteral("sell"), QStringLiteral("bonds")});
    auto *dialog = form(cashier);
    EXPECT_TRUE(eventually([dialog] { return dialog->isVisible(); }));
    EXPECT_FALSE(dialog->findChild<QWidget *>(QStringLiteral("body_salesAndTransactions"))->isHidden());
    EXPECT_FALSE(dialog->findChild<QWidget *>(QStringLiteral("body_financial"))->isHidden());
    EXPECT_TRUE(dialog->findChild<QWidget *>(QStringLiteral("body_purchasing"))->isHidden());
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("formTitle"))->text(), QStringLiteral("Update User"));
    EXPECT_EQ(dialog->findChild<QPushButton *>(QStringLiteral("saveButton"))->text(), QStringLiteral("Update"));
    // The field starts empty even though the user has a password; leaving it so keeps the stored
    // one.
    EXPECT_TRUE(dialog->findChild<QLineEdit *>(QStringLiteral("passwordField"))->text().isEmpty());
    dialog->close();
}

TEST_F(UserFormTest, EditingWithoutAPasswordKeepsTheStoredOne)
{
    User cashier = addUser(QStringLiteral("Cashier"), QStringLiteral("cashier"), QStringLiteral("1111"),
                           {QStringLiteral("sell")});
    auto *dialog = form(cashier);
    dialog->findChild<QLineEdit *>(QStringLiteral("nameField"))->setText(QStringLiteral("Head Cashier"));
    // The new key goes behind the one the record already had, which gives sell, sales.
    dialog->toggleKey(QStringLiteral("sales"));
    dialog->save();
    EXPECT_TRUE(dialog->isClosed());
    auto after = stored(QStringLiteral("cashier"));
    ASSERT_TRUE(after);
    EXPECT_EQ(after->name, QStringLiteral("Head Cashier"));
    EXPECT_EQ(after->roles, (QStringList{"sell", "sales"}));
    // Signing in with the old password proves that the empty field did not overwrite it.
    EXPECT_TRUE(m_service->userHelper().authenticate(QStringLiteral("cashier"), QStringLiteral("1111")).has_value());

    // Starts from the record just stored. The older copy in cashier would bring back the former
    // name and roles when saved.
    auto *again = form(*after);
    again->findChild<QLineEdit *>(QStringLiteral("passwordField"))->setText(QStringLiteral("2222"));
    again->save();
    EXPECT_TRUE(m_service->userHelper().authenticate(QStringLiteral("cashier"), QStringLiteral("2222")).has_value());
    // The new password must replace the old one, not work next to it.
    EXPECT_FALSE(m_service->userHelper().authenticate(QStringLiteral("cashier"), QStringLiteral("1111")).has_value());
}

TEST_F(UserFormTest, OwnRecordHasNoPrivilegesAndRefreshesTheSignedInUser)
{
    auto *dialog = form(m_admin);
    EXPECT_FALSE(dialog->showsPrivileges());
    // The section is not built at all for one's own record, rather than built and hidden.
    EXPECT_EQ(dialog->findChild<QWidget *>(QStringLiteral("privilegesSection")), nullptr);
    dialog->findChild<QLineEdit *>(QStringLiteral("nameField"))->setText(QStringLiteral("Boss"));
    dialog->save();
    EXPECT_TRUE(dialog->isClosed());
    // The session must show the new name without another sign-in. The roles have to come through
    // unchanged although this form has no key buttons to read them from.
    ASSERT_TRUE(m_app->user());
    EXPECT_EQ(m_app->user()->name, QStringLiteral("Boss"));
    EXPECT_EQ(m_app->user()->roles, keys());
}

TEST_F(UserFormTest, ATakenUserNameStoresNothingAndStaysOpen)
{
    addUser(QStringLiteral("Sara"), QStringLiteral("sara"), QStringLiteral("1234"), {});
    auto *dialog = form();
    fill(dialog, QStringLiteral("Other Sara"), QStringLiteral("sara"), QStringLiteral("5678"));
    dialog->save();
    // The user helper's refusal, as it handed it.
    expectRefused(dialog, QStringLiteral("Username already exists"));
    // What was typed stays in the form, so the user can correct the name and save again.
    EXPECT_EQ(dialog->findChild<QLineEdit *>(QStringLiteral("nameField"))->text(), QStringLiteral("Other Sara"));
    // The administrator and the first Sara; Omar is added only after this count.
    EXPECT_EQ(m_service->rows().users().count(), 2);

    // Renaming another user to a taken name fails in the store, which says why.
    User omar = addUser(QStringLiteral("Omar"), QStringLiteral("omar"), QStringLiteral("1234"), {});
    auto *edit = form(omar);
    edit->findChild<QLineEdit *>(QStringLiteral("usernameField"))->setText(QStringLiteral("sara"));
    edit->save();
    expectRefused(edit, storeRefusedRecordText());
    dialog->close();
    edit->close();
}

TEST_F(UserFormTest, SavingNeedsTheUserManageKey)
{
    User clerk = addUser(QStringLiteral("Clerk"), QStringLiteral("clerk"), QStringLiteral("1234"), {QStringLiteral("sell")});
    m_app->setUser(clerk);
    auto *dialog = form();
    // The values pass the field checks, so the missing key is what stops the save.
    fill(dialog, QStringLiteral("Intruder"), QStringLiteral("intruder"), QStringLiteral("1234"));
    dialog->save();
    EXPECT_FALSE(dialog->isClosed());
    EXPECT_FALSE(stored(QStringLiteral("intruder")).has_value());
    dialog->close();
}

TEST_F(UserFormTest, AUserManagerGivesOnlyTheKeysItHolds)
{
    // Listed out of the fixed order on purpose of the checks below: select all must give sell,
    // sales, userManage, whatever the order of the manager's own record.
    const QStringList held{QStringLiteral("userManage"), QStringLiteral("sell"), QStringLiteral("sales")};
    User manager = addUser(QStringLiteral("Manager"), QStringLiteral("manager"), QStringLiteral("1234"), held);
    User clerk = addUser(QStringLiteral("Clerk"), QStringLiteral("clerk"), QStringLiteral("1234"),
                         {QStringLiteral("reports"), QStringLiteral("sell")});
    m_app->setUser(manager);
    auto *dialog = form();
    for (const QString &key : User::permissionKeys())
        EXPECT_EQ(dialog->findChild<QPushButton *>(QStringLiteral("key_") + key)->isEnabled(), held.contains(key))
            << key.toStdString();
    // toggleKey() does not go through the disabled button, so the form has to refuse the key here
    // as well.
    dialog->toggleKey(QStringLiteral("settingsManage"));
    EXPECT_TRUE(dialog->selectedKeys().isEmpty());
    auto *all = dialog->findChild<QPushButton *>(QStringLiteral("selectAllButton"));
    all->click();
    EXPECT_EQ(dialog->selectedKeys(), (QStringList{"sell", "sales", "userManage"}));
    fill(dialog, QStringLiteral("Helper"), QStringLiteral("helper"), QStringLiteral("1234"));
    dialog->save();
    EXPECT_TRUE(dialog->isClosed());
    EXPECT_EQ(stored(QStringLiteral("helper"))->roles, (QStringList{"sell", "sales", "userManage"}));

    // A record holding keys the manager lacks keeps them: shown selected, not changeable.
    auto *edit = form(clerk);
    all = edit->findChild<QPushButton *>(QStringLiteral("selectAllButton"));
    // The clerk starts with reports and sell. The first click selects all that the manager may
    // give, the second clears it again; "sell" goes with it, while "reports", which the manager
    // does not hold, stays.
    all->click();
    all->click();
    EXPECT_EQ(edit->selectedKeys(), QStringList{QStringLiteral("reports")});
    edit->save();
    EXPECT_TRUE(edit->isClosed());
    EXPECT_EQ(stored(QStringLiteral("clerk"))->roles, QStringList{QStringLiteral("reports")});
}

TEST_F(UserFormTest, OnlyAnAdministratorEditsAnAdministrator)
{
    User manager = addUser(QStringLiteral("Manager"), QStringLiteral("manager"), QStringLiteral("1234"),
                           {QStringLiteral("userManage"), QStringLiteral("sell")});
    m_app->setUser(manager);
    // The hash is kept for comparison: if it is the same afterwards, the password was not
    // replaced.
    const QString before = stored(QStringLiteral("admin"))->password;
    auto *dialog = form(m_admin);
    for (const char *name : {"nameField", "usernameField", "passwordField"})
        EXPECT_FALSE(dialog->findChild<QLineEdit *>(QLatin1String(name))->isEnabled()) << name;
    for (const QString &key : User::permissionKeys())
        EXPECT_FALSE(dialog->findChild<QPushButton *>(QStringLiteral("key_") + key)->isEnabled()) << key.toStdString();
    // Even with the fields filled in behind the form's back, nothing is stored.
    dialog->findChild<QLineEdit *>(QStringLiteral("passwordField"))->setText(QStringLiteral("taken over"));
    // setText() works on a disabled field too, so the refusal has to come from save() and not from
    // the widgets.
    dialog->save();
    expectRefused(dialog, QStringLiteral("Only an administrator can change an administrator"));
    EXPECT_EQ(stored(QStringLiteral("admin"))->password, before);
    dialog->close();
}

// What only the user helper knows the form shows as the helper handed it, in the
// interface language, and stays open with nothing stored: a user name another user holds,
// and a key the signed-in manager held at sign-in but no longer holds in the store.
TEST_F(UserFormTest, ShowsTheHelpersRefusals)
{
    User manager = addUser(QStringLiteral("Manager"), QStringLiteral("manager"), QStringLiteral("1234"),
                           {QStringLiteral("userManage"), QStringLiteral("sell"), QStringLiteral("sales")});
    m_app->setUser(manager);
    // Only the stored record loses "sales"; the local manager keeps all three keys and stands for
    // the older record of the session.
    User stripped = manager;
    stripped.roles = {QStringLiteral("userManage"), QStringLiteral("sell")};
    ASSERT_TRUE(m_service->userHelper().updateUser(stripped));
    m_app->setUser(manager); // the record of sign-in still lists "sales"
    // said holds the English text at 0 and the Arabic one at 1, picked by the language loop. A
    // null key means that no key has to be tapped.
    const struct
    {
        const char *what;
        QString username;
        const char *key;
        QString said[2];
    } cases[] = {
        {"user name taken", QStringLiteral("admin"), nullptr,
         {QStringLiteral("Username already exists"), QStringLiteral("اسم المستخدم موجود مسبقاً")}},
        {"key no longer held", QStringLiteral("seller"), "sales",
         {QStringLiteral("You can only grant permissions you hold yourself"),
          QStringLiteral("لا يمكنك منح صلاحيات لا تملكها")}},
    };
    // Counted after the manager was added, so the comparison at the end covers only the four
    // refused saves: two cases in two languages.
    const int users = m_service->rows().users().count();
    for (const int language : {0, 1}) {
        setLanguage(language ? QStringLiteral("ar") : QStringLiteral("en"));
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (language ? " (ar)" : " (en)"));
            UserForm *dialog = form();
            fill(dialog, QStringLiteral("Someone"), c.username, QStringLiteral("5678"));
            // The "sales" button can still be clicked because the form goes by the signed-in
            // record; only the helper compares the key with the store.
            if (c.key)
                dialog->findChild<QPushButton *>(QStringLiteral("key_") + QLatin1String(c.key))->click();
            dialog->save();
            expectRefused(dialog, c.said[language]);
            // Taken before close(), while the refusal is still on show. The user name and language
            // in the file name keep the four pictures apart.
            saveScreenshot(m_window.get(), QStringLiteral("user-form-refused-%1-%2").arg(c.username, language ? "ar" : "en"),
                           450, screenshotFolder(), kScreenSizes);
            EXPECT_EQ(dialog->findChild<QLineEdit *>(QStringLiteral("usernameField"))->text(), c.username);
            dialog->close();
        }
    }
    setLanguage(QStringLiteral("en"));
    EXPECT_EQ(m_service->rows().users().count(), users);
}
