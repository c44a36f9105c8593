#include "records_fixture.h"
#include "services/helpers/account_helper.h"
#include "services/helpers/user_helper.h"

#include <functional>

// A write of a user or an account and its sync queue row are stored together: when
// the queue row (or the write's last statement) is refused, the row change is rolled
// back too, and the cached chart keeps what the store holds.

namespace {

const char *kRefuseQueue = "CREATE TRIGGER refuse BEFORE INSERT ON sync_queue BEGIN SELECT RAISE(ABORT, 'queue refused'); END";

struct QueuedStore : RecordsStore
{
    User ann;
    Account cash;

    QueuedStore()
    {
        User u;
        u.name = QStringLiteral("Ann");
        u.username = QStringLiteral("ann");
        u.password = QStringLiteral("1234");
        u.roles = {QStringLiteral("sell")};
        ann = *svc->userHelper().createUser(u);
        Account a;
        a.id = QStringLiteral("a1");
        a.name = QStringLiteral("Cash");
        a.accountNo = QStringLiteral("12101");
        a.type = QStringLiteral("debtor");
        cash = *svc->accountHelper().createAccount(a);
    }

    // Every row of users and accounts, with the queue, as one text to compare.
    std::string snapshot()
    {
        std::string out;
        for (const char *sql : {"SELECT * FROM users ORDER BY id", "SELECT * FROM accounts ORDER BY id",
                                "SELECT tableName, operation, recordId FROM sync_queue ORDER BY id"})
            out += Json(db().query(sql)).dump() + "\n";
        return out;
    }
};

} // namespace

TEST(QueuedWrites, ARefusedQueueRowRollsTheRowChangeBack)
{
    struct Case
    {
        const char *name;
        std::function<void(QueuedStore &)> write;
    };
    const std::vector<Case> cases = {
        {"create user", [](QueuedStore &s) {
             User bob = s.ann;
             bob.id.reset();
             bob.username = QStringLiteral("bob");
             s.svc->userHelper().createUser(bob);
         }},
        {"update user", [](QueuedStore &s) {
             User renamed = s.ann;
             renamed.name = QStringLiteral("Ann B");
             s.svc->userHelper().updateUser(renamed);
         }},
        {"delete user", [](QueuedStore &s) { s.svc->userHelper().deleteUser(s.ann); }},
        {"create account", [](QueuedStore &s) {
             Account bank = s.cash;
             bank.id = QStringLiteral("a2");
             bank.accountNo = QStringLiteral("12102");
             s.svc->accountHelper().createAccount(bank);
         }},
        {"update account", [](QueuedStore &s) {
             Account renamed = s.cash;
             renamed.name = QStringLiteral("Till");
             renamed.balance = 50;
             s.svc->accountHelper().updateAccount(renamed);
         }},
    };
    for (const Case &c : cases) {
        QueuedStore s;
        const std::string before = s.snapshot();
        s.db().exec(kRefuseQueue);
        EXPECT_THROW(c.write(s), DatabaseError) << c.name;
        EXPECT_EQ(s.snapshot(), before) << c.name;
        ASSERT_TRUE(s.svc->accountById(QStringLiteral("a1"))) << c.name;
        EXPECT_EQ(s.svc->accountById(QStringLiteral("a1"))->name, QStringLiteral("Cash")) << c.name;
        EXPECT_EQ(s.svc->accountById(QStringLiteral("a1"))->balance, 0.0) << c.name;
        EXPECT_EQ(s.svc->accountById(QStringLiteral("a2")), nullptr) << c.name;

        // Once the queue takes rows again the same write is stored with its queue row.
        s.db().exec("DROP TRIGGER refuse");
        c.write(s);
        EXPECT_NE(s.snapshot(), before) << c.name;
        EXPECT_EQ(s.db().scalar("SELECT COUNT(*) FROM sync_queue").get<qint64>(), 3) << c.name;
    }
}

TEST(QueuedWrites, AnAccountDeletionIsWholeOrNothing)
{
    QueuedStore s;
    const std::string before = s.snapshot();
    s.db().exec("CREATE TRIGGER refuse BEFORE DELETE ON accounts BEGIN SELECT RAISE(ABORT, 'kept'); END");
    EXPECT_THROW(s.svc->accountHelper().deleteAccount(s.cash), DatabaseError);
    // The row is not left marked as deleted, and the chart still holds it.
    EXPECT_EQ(s.snapshot(), before);
    EXPECT_NE(s.svc->accountById(QStringLiteral("a1")), nullptr);

    s.db().exec("DROP TRIGGER refuse");
    EXPECT_EQ(s.svc->accountHelper().deleteAccount(s.cash), 1);
    EXPECT_EQ(s.svc->accountById(QStringLiteral("a1")), nullptr);
}
