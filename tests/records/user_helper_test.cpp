/*
 * Exercises the user helper against a store: creating, changing and deleting users, signing in,
 * and the rights of the user who makes the change. Each test opens its own store and checks three
 * traces of a call: the value returned, the row as stored, and the queue of changes waiting for
 * the server. Console output is captured where a refusal or an error is expected to be reported.
 * The last two tests share a store filled with an administrator, a manager and a clerk, and choose
 * the acting user with setUser before they write.
 */
#include "records_fixture.h"
#include "services/helpers/user_helper.h"
#include "utils/password_hash.h"

#include <functional>

namespace {
// The id stays empty, so createUser has to supply one, and the password is the clear text as
// typed. Without a list of roles the user holds the single key "sell".
User makeUser(const QString &name, const QString &username, const QString &password,
              const QStringList &roles = {QStringLiteral("sell")})
{
    User u;
    u.name = name;
    u.username = username;
    u.password = password;
    u.roles = roles;
    return u;
}

// Reads the column by SQL instead of through the helper, so the tests compare what was really
// written with the record that the helper returned.
QString storedPassword(Database &db, const QString &username)
{
    return qs(db.scalar("SELECT password FROM users WHERE username = ?", Json::array({ss(username)})).get<std::string>());
}
} // namespace

TEST(UserHelper, CreateStoresTheHashAndQueuesTheUser)
{
    RecordsStore s;
    UserHelper &users = s.svc->userHelper();
    const auto created = users.createUser(makeUser(QStringLiteral("Ann"), QStringLiteral("ann"), QStringLiteral("1234")));
    ASSERT_TRUE(created);
    ASSERT_TRUE(created->id);
    // A new user starts as not yet sent, in step with the queue row checked at the end.
    EXPECT_EQ(created->syncStatus, 0);
    const QString stored = storedPassword(s.db(), QStringLiteral("ann"));
    // Three separate checks: the clear text is not stored, the value has the form of a hash, and
    // the typed password verifies against it.
    EXPECT_NE(stored, QStringLiteral("1234"));
    EXPECT_TRUE(PasswordHash::isHashed(stored));
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("1234"), stored));
    // The returned record carries the stored hash, not the typed password. A caller can therefore
    // edit this record and pass it to updateUser without changing the password.
    EXPECT_EQ(created->password, stored);
    EXPECT_EQ(s.queueWithIds(), std::vector<std::string>{"users CREATE " + ss(*created->id)});
}

// User names are compared exactly: a different case or a trailing space makes a different name. A
// clash is refused with a message and an empty result, not with an exception.
TEST(UserHelper, UserNamesAreUniqueExactly)
{
    RecordsStore s;
    UserHelper &users = s.svc->userHelper();
    ASSERT_TRUE(users.createUser(makeUser(QStringLiteral("Admin"), QStringLiteral("admin"), QStringLiteral("x"))));
    // The message names the record by its id, or as "new" when the id is empty, so the id is part
    // of the case.
    struct Case { QString username; std::optional<QString> id; bool accepted; std::string console; };
    const std::vector<Case> cases = {
        {QStringLiteral("admin"), std::nullopt, false, "Validation Error - users[new]: Username already exists\n"},
        {QStringLiteral("admin"), QStringLiteral("u-7"), false, "Validation Error - users[u-7]: Username already exists\n"},
        {QStringLiteral("Admin"), std::nullopt, true, ""},
        {QStringLiteral("admin "), std::nullopt, true, ""},
    };
    for (const auto &c : cases) {
        User u = makeUser(QStringLiteral("Other"), c.username, QStringLiteral("y"));
        u.id = c.id;
        std::optional<User> result;
        // consoleOf returns the captured text, so the result of the call leaves the lambda through
        // the captured variable.
        const std::string out = consoleOf([&] { result = users.createUser(u); });
        EXPECT_EQ(result.has_value(), c.accepted) << c.username.toStdString();
        EXPECT_EQ(out, c.console);
    }
    // The first user and the two accepted cases; the two refused ones left no row.
    EXPECT_EQ(s.svc->rows().users().count(), 3);
    EXPECT_TRUE(users.userExists(QStringLiteral("admin")));
    EXPECT_FALSE(users.userExists(QStringLiteral("ADMIN")));
}

TEST(UserHelper, UpdateKeepsAStoredHashAndHashesANewPassword)
{
    RecordsStore s;
    UserHelper &users = s.svc->userHelper();
    auto ann = users.createUser(makeUser(QStringLiteral("Ann"), QStringLiteral("ann"), QStringLiteral("1234")));
    ASSERT_TRUE(ann);
    const QString firstHash = ann->password;

    // The form hands the stored value back when the password is left alone.
    User renamed = *ann;
    renamed.name = QStringLiteral("Ann B");
    const auto updated = users.updateUser(renamed);
    ASSERT_TRUE(updated);
    EXPECT_EQ(updated->name, QStringLiteral("Ann B"));
    // Equality with the first hash shows that the value was neither hashed a second time nor
    // replaced. Hashing a hash would lock the user out with the old password.
    EXPECT_EQ(storedPassword(s.db(), QStringLiteral("ann")), firstHash);

    User changed = *updated;
    // A value that is not the stored hash counts as a newly typed password and is hashed before it
    // is written.
    changed.password = QStringLiteral("5678");
    ASSERT_TRUE(users.updateUser(changed));
    const QString secondHash = storedPassword(s.db(), QStringLiteral("ann"));
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("5678"), secondHash));
    EXPECT_FALSE(PasswordHash::verify(QStringLiteral("1234"), secondHash));

    // The two updates wait as one: the push sends the user as it then stands.
    const std::string id = ss(*ann->id);
    // The CREATE row stays beside the single UPDATE row; only the repeated update is merged.
    EXPECT_EQ(s.queueWithIds(), (std::vector<std::string>{"users CREATE " + id, "users UPDATE " + id}));
}

// The two failures differ for the caller: a taken name throws on update, although createUser
// answers the same clash with an empty result, while an unknown id gives an empty result without
// throwing.
TEST(UserHelper, UpdateFailsOnATakenUserNameAndGivesNoneForAMissingRow)
{
    RecordsStore s;
    UserHelper &users = s.svc->userHelper();
    ASSERT_TRUE(users.createUser(makeUser(QStringLiteral("Ann"), QStringLiteral("ann"), QStringLiteral("1"))));
    auto bob = users.createUser(makeUser(QStringLiteral("Bob"), QStringLiteral("bob"), QStringLiteral("2")));
    ASSERT_TRUE(bob);
    bob->username = QStringLiteral("ann");
    EXPECT_THROW(users.updateUser(*bob), DatabaseError);

    User ghost = makeUser(QStringLiteral("Ghost"), QStringLiteral("ghost"), QStringLiteral("3"));
    ghost.id = QStringLiteral("missing");
    EXPECT_FALSE(users.updateUser(ghost));
    // Only the two creations are queued, so neither failed update left work for the server.
    EXPECT_EQ(s.queue(), (std::vector<std::string>{"users CREATE", "users CREATE"}));
}

TEST(UserHelper, DeleteQueuesTheDeletion)
{
    RecordsStore s;
    UserHelper &users = s.svc->userHelper();
    auto ann = users.createUser(makeUser(QStringLiteral("Ann"), QStringLiteral("ann"), QStringLiteral("1")));
    ASSERT_TRUE(ann);
    // The value is the number of rows deleted. The fallback of -1 keeps a call that gave no value
    // apart from one that deleted 0 rows.
    EXPECT_EQ(users.deleteUser(*ann).value_or(-1), 1);
    EXPECT_FALSE(users.findUser(*ann->id));
    // Deleting an already deleted user is no refusal: it succeeds with 0 rows and, as the queue
    // below shows, adds no second DELETE.
    const Saved<int> again = users.deleteUser(*ann);
    EXPECT_EQ(again.value_or(-1), 0);
    EXPECT_FALSE(again.refusal());
    const std::string id = ss(*ann->id);
    EXPECT_EQ(s.queueWithIds(), (std::vector<std::string>{"users CREATE " + id, "users DELETE " + id}));
}

TEST(UserRows, ListsPagesFiltersAndSurvivesErrors)
{
    RecordsStore s;
    UserHelper &users = s.svc->userHelper();
    // Created out of alphabetical order, so the page below can only come out right if the sorting
    // is applied.
    for (const char *name : {"dana", "carl", "bea", "adam", "dora"})
        ASSERT_TRUE(users.createUser(makeUser(QString::fromLatin1(name), QString::fromLatin1(name), QStringLiteral("p"))));

    // Sorted, the names are adam, bea, carl, dana, dora. Offset 1 skips adam and limit 2 then
    // takes bea and carl.
    ListOptions page;
    page.limit = 2;
    page.offset = 1;
    page.orderBy = "username ASC";
    std::vector<QString> names;
    for (const User &u : s.svc->rows().users().find({}, page))
        names.push_back(u.username);
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("bea"), QStringLiteral("carl")}));

    // The pattern is passed as a bound value beside the condition, not written into the SQL text.
    // It matches dana and dora, for the list and the count alike.
    const Filter startsWithD("name LIKE ?", Json::array({"d%"}));
    EXPECT_EQ(s.svc->rows().users().find(startsWithD).size(), 2u);
    EXPECT_EQ(s.svc->rows().users().count(startsWithD), 2);
    EXPECT_EQ(s.svc->rows().users().count(), 5);

    // A failing query is reported on the console and gives an empty list, so the result alone does
    // not tell a caller whether nothing matched or the query failed.
    std::vector<User> none;
    const std::string out = consoleOf([&] { none = s.svc->rows().users().find(Filter("no_such_column = ?", Json::array({1}))); });
    EXPECT_TRUE(none.empty());
    // Searching backwards from position 0 can only match at the very start, so this tests for a
    // prefix; the rest of the message is left open.
    EXPECT_EQ(out.rfind("Error finding users: ", 0), 0u) << out;
}

// Both the name and the password must match exactly. Case, a trailing space and a shortened
// password each fail, and an unknown user gives the same empty result as a wrong password.
TEST(UserHelper, SignInWithAHashedPassword)
{
    RecordsStore s;
    UserHelper &users = s.svc->userHelper();
    ASSERT_TRUE(users.createUser(makeUser(QStringLiteral("Ann"), QStringLiteral("ann"), QStringLiteral("Secret 1"))));
    struct Case { const char *username; const char *typed; bool signedIn; };
    const std::vector<Case> cases = {
        {"ann", "Secret 1", true}, {"ann", "secret 1", false}, {"ann", "Secret 1 ", false},
        {"ann", "Secret", false},  {"ann", "", false},         {"Ann", "Secret 1", false},
        {"bob", "Secret 1", false},
    };
    for (const auto &c : cases) {
        const auto user = users.authenticate(QString::fromUtf8(c.username), QString::fromUtf8(c.typed));
        EXPECT_EQ(user.has_value(), c.signedIn) << c.username << " / " << c.typed;
        if (user)
            EXPECT_EQ(user->username, QStringLiteral("ann"));
    }
    // Signing in changes nothing.
    EXPECT_EQ(s.queue(), std::vector<std::string>{"users CREATE"});
}

TEST(UserHelper, AnOlderClearPasswordIsCheckedOnceThenUpgraded)
{
    RecordsStore s;
    UserHelper &users = s.svc->userHelper();
    // Inserted directly, because createUser would hash the password. The row is marked as already
    // sent, so the queue starts empty and any entry in it comes from signing in.
    s.db().insert("users", Json{{"id", "old1"}, {"name", "Old"}, {"username", "old"}, {"roles", "sell"},
                                {"password", "790358"}, {"syncStatus", 1}, {"lastModified", "2023-01-01T00:00:00.000"}});
    s.db().insert("users", Json{{"id", "old2"}, {"name", "Blank"}, {"username", "blank"}, {"roles", "sell"},
                                {"password", ""}, {"syncStatus", 1}, {"lastModified", "2023-01-01T00:00:00.000"}});

    // A wrong password must not start the upgrade: the stored value and the queue both stay as
    // they were.
    EXPECT_FALSE(users.authenticate(QStringLiteral("old"), QStringLiteral("790359")));
    EXPECT_EQ(storedPassword(s.db(), QStringLiteral("old")), QStringLiteral("790358"));
    EXPECT_TRUE(s.queue().empty());

    // The first successful sign-in replaces the clear value with its hash, returns the record with
    // that hash and queues one UPDATE so that the server learns of it.
    const auto signedIn = users.authenticate(QStringLiteral("old"), QStringLiteral("790358"));
    ASSERT_TRUE(signedIn);
    const QString upgraded = storedPassword(s.db(), QStringLiteral("old"));
    EXPECT_TRUE(PasswordHash::isHashed(upgraded));
    EXPECT_EQ(signedIn->password, upgraded);
    EXPECT_EQ(s.queueWithIds(), std::vector<std::string>{"users UPDATE old1"});

    // From then on the hash is checked, and the row stays as it is.
    EXPECT_TRUE(users.authenticate(QStringLiteral("old"), QStringLiteral("790358")));
    EXPECT_FALSE(users.authenticate(QStringLiteral("old"), QStringLiteral("790358 ")));
    EXPECT_EQ(storedPassword(s.db(), QStringLiteral("old")), upgraded);
    // Still the one UPDATE: a sign-in checked against a hash writes nothing, whether it succeeds
    // or fails.
    EXPECT_EQ(s.queue().size(), 1u);

    // A user without a stored password never signs in.
    EXPECT_FALSE(users.authenticate(QStringLiteral("blank"), QString()));
    EXPECT_FALSE(users.authenticate(QStringLiteral("blank"), QStringLiteral("x")));
}

// What counts is that every known key is present, not how many entries there are. An unknown extra
// key does no harm, while the padded list has as many entries as the full one but repeats "sell"
// in place of a missing key, and so fails.
TEST(UserHelper, AdministratorMeansHoldingEveryKey)
{
    struct Case { QStringList roles; bool admin; };
    QStringList all = User::permissionKeys();
    QStringList allButOne = all;
    allButOne.removeLast();
    QStringList padded = allButOne; // seventeen entries, one key missing
    padded << QStringLiteral("sell");
    const std::vector<Case> cases = {
        {all, true}, {all + QStringList{QStringLiteral("extra")}, true}, {allButOne, false}, {padded, false},
        {QStringList{QString()}, false},
    };
    for (const auto &c : cases) {
        User u = makeUser(QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"), c.roles);
        EXPECT_EQ(u.isAdministrator(), c.admin) << c.roles.join(QLatin1Char(',')).toStdString();
    }
}

namespace {
// A store with an administrator and a user manager holding a few keys, signed in as `actor`.
struct RightsStore : RecordsStore
{
    // The records as createUser returned them, with their ids and stored hashes. They are copies
    // and do not follow later changes in the store, which the last test makes use of.
    User admin, manager, clerk;

    // Nobody is signed in here: each test calls setUser after the three users exist.
    RightsStore()
    {
        UserHelper &users = svc->userHelper();
        admin = *users.createUser(makeUser(QStringLiteral("Admin"), QStringLiteral("admin"), QStringLiteral("1"),
                                           User::permissionKeys()));
        // The manager's keys overlap the clerk's only in "sell". The clerk's "reports" is the key
        // that the manager lacks, and the cases about taking keys away rest on that difference.
        manager = *users.createUser(makeUser(QStringLiteral("Manager"), QStringLiteral("manager"), QStringLiteral("2"),
                                             {QStringLiteral("userManage"), QStringLiteral("sell"), QStringLiteral("sales")}));
        clerk = *users.createUser(makeUser(QStringLiteral("Clerk"), QStringLiteral("clerk"), QStringLiteral("3"),
                                           {QStringLiteral("sell"), QStringLiteral("reports")}));
    }
    // The whole table as one text in a fixed order, so comparing it before and after a call
    // reveals a change in any column, the password included.
    std::string usersRows() { return Json(db().query("SELECT * FROM users ORDER BY id")).dump(); }
};
} // namespace

TEST(UserHelper, AUserManagerChangesOnlyWhatItHoldsAndNeverAnAdministrator)
{
    RightsStore s;
    UserHelper &users = s.svc->userHelper();
    s.svc->setUser(s.manager);
    const QString keysRefused = QStringLiteral("You can only grant permissions you hold yourself");
    const QString adminRefused = QStringLiteral("Only an administrator can change an administrator");
    // Each write returns only its refusal, which brings create, update and delete to one type so
    // that a single loop can check them all.
    struct Case { const char *name; std::function<std::optional<RecordRefusal>()> write; QString why; };
    // The rule about administrators looks at the result as well as the target: the manager
    // granting itself every key would become one, so it gets that reason and not the one about
    // keys. Taking a key away needs the same right as granting it: the clerk losing "reports" is
    // refused because the manager does not hold it.
    const std::vector<Case> refused = {
        {"reset the administrator's password", [&] {
             User a = s.admin;
             a.password = QStringLiteral("taken over");
             return users.updateUser(a).refusal();
         }, adminRefused},
        {"delete the administrator", [&] { return users.deleteUser(s.admin).refusal(); }, adminRefused},
        {"grant itself every key", [&] {
             User m = s.manager;
             m.roles = User::permissionKeys();
             return users.updateUser(m).refusal();
         }, adminRefused},
        {"grant itself one key", [&] {
             User m = s.manager;
             m.roles << QStringLiteral("settingsManage");
             return users.updateUser(m).refusal();
         }, keysRefused},
        {"create a user with a key it lacks", [&] {
             return users.createUser(makeUser(QStringLiteral("New"), QStringLiteral("new"), QStringLiteral("4"),
                                              {QStringLiteral("sell"), QStringLiteral("buy")})).refusal();
         }, keysRefused},
        {"take away a key it lacks", [&] {
             User c = s.clerk;
             c.roles = {QStringLiteral("sell")};
             return users.updateUser(c).refusal();
         }, keysRefused},
    };
    for (const Case &c : refused) {
        // Taken before the write, so that a refusal can be shown to leave both the users table and
        // the queue untouched.
        const std::string before = s.usersRows();
        const auto queued = s.queue().size();
        std::optional<RecordRefusal> refusal;
        const std::string console = consoleOf([&] { refusal = c.write(); });
        ASSERT_TRUE(refusal) << c.name;
        EXPECT_EQ(refusal->reason, RecordRefusal::Reason::NotPermitted) << c.name;
        EXPECT_EQ(refusal->text, c.why) << c.name;
        // The reason must also reach the console, not only the returned refusal.
        EXPECT_NE(console.find(c.why.toStdString()), std::string::npos) << c.name << ": " << console;
        EXPECT_EQ(s.usersRows(), before) << c.name;
        EXPECT_EQ(s.queue().size(), queued) << c.name;
    }

    // What it holds it grants and takes away; keys it lacks stay as they were.
    User c = s.clerk;
    c.name = QStringLiteral("Clerk B");
    // Against the clerk's stored keys this removes "sell" and adds "sales", both held by the
    // manager. "reports" is not held but stays in place, so it does not count as a change.
    c.roles = {QStringLiteral("reports"), QStringLiteral("sales")};
    const auto updated = users.updateUser(c);
    ASSERT_TRUE(updated);
    EXPECT_EQ(updated->roles, (QStringList{QStringLiteral("reports"), QStringLiteral("sales")}));
    ASSERT_TRUE(users.createUser(makeUser(QStringLiteral("New"), QStringLiteral("new"), QStringLiteral("4"),
                                          {QStringLiteral("sell")})));
    // Deleting is not measured key by key: the clerk still holds "reports", which the manager
    // lacks, and may be deleted since it is no administrator.
    EXPECT_EQ(users.deleteUser(*users.findUser(*s.clerk.id)).value_or(-1), 1);
}

TEST(UserHelper, TheAdministratorChangesAnyoneAndTheRightsAreReadFromTheStore)
{
    RightsStore s;
    UserHelper &users = s.svc->userHelper();
    // The administrator may grant a key to another user and may change its own record, which the
    // manager was refused.
    s.svc->setUser(s.admin);
    User m = s.manager;
    m.roles << QStringLiteral("settingsManage");
    ASSERT_TRUE(users.updateUser(m));
    User a = s.admin;
    a.password = QStringLiteral("new secret");
    ASSERT_TRUE(users.updateUser(a));

    // A signed-in user whose keys were taken away since sign-in holds them no more.
    User stripped = *users.findUser(*s.manager.id);
    // Leaves the manager the right to manage users but takes "sales" away, so the refusal below
    // can only come from the missing key.
    stripped.roles = {QStringLiteral("userManage")};
    ASSERT_TRUE(users.updateUser(stripped));
    s.svc->setUser(s.manager); // the record of sign-in still lists "sales"
    User c = s.clerk;
    c.roles << QStringLiteral("sales");
    // Granting "sales" fails although the record passed to setUser lists it: the rights are looked
    // up in the store at the time of the write. The refusal is also reported on the console.
    EXPECT_FALSE(consoleOf([&] { EXPECT_FALSE(users.updateUser(c)); }).empty());

    // The rule on its own.
    const User actor = makeUser(QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"), {QStringLiteral("sell")});
    // The arguments are the acting user, the record before and the record after; an empty text
    // means allowed. An empty "before" stands for a creation and an empty "after" for a deletion.
    // An unchanged clerk passes even though the actor lacks "reports".
    EXPECT_TRUE(UserHelper::refusal(actor, s.clerk, s.clerk).isEmpty());
    EXPECT_FALSE(UserHelper::refusal(actor, std::nullopt, s.admin).isEmpty());
    EXPECT_TRUE(UserHelper::refusal(s.admin, s.admin, std::nullopt).isEmpty());
    // For a single key the answer depends on whether the actor holds it: "sell" is held, "reports"
    // is not.
    EXPECT_TRUE(UserHelper::mayChangeKey(actor, QStringLiteral("sell")));
    EXPECT_FALSE(UserHelper::mayChangeKey(actor, QStringLiteral("reports")));
}
