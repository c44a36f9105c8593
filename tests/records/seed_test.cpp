/*
 * Checks what initDeviceData puts into a new store: the chart of accounts, an administrator, a
 * unit, the rounding service and, if there is a device row, the first financial period. Each test
 * first fixes SEED_ADMIN_PASSWORD through a guard object, so the machine's own setting cannot
 * change the outcome, then opens a store, runs the seed and looks at the tables, the in-memory
 * chart and the sync queue. The chart is compared both with the seed's own list and with rows
 * pinned here by hand, so an unintended edit of that list is noticed too.
 */
#include "models/financial_period.h"
#include "models/item.h"
#include "models/rounding_line.h"
#include "models/unit.h"
#include "records_fixture.h"
#include "services/enhanced_sales_extension.h"
#include "services/helpers/seeded_chart.h"
#include "services/helpers/account_helper.h"
#include "services/helpers/financial_period_helper.h"
#include "services/helpers/item_helper.h"
#include "services/helpers/user_helper.h"
#include "utils/password_hash.h"

#include <QStringList>
#include <algorithm>
#include <map>

namespace {
// Expected values for one account, written as literals so that they do not depend on the seed's
// list. The primary flag is compared with isPrimary, which the chart test demands of every account
// that serves as a parent.
struct Pinned
{
    const char *no;
    const char *name;
    const char *parent; // "" for a root
    bool primary;
};

// A few rows of the chart a new installation starts with, pinned by hand: the first and
// last root, the accounts the postings use, the longest name and the last row.
const std::vector<Pinned> kPinnedRows = {
    {"1", "الأصول", "", true},
    {"6", "البضاعه", "", true},
    {"12101", "الخزينة الرئيسية", "121", false},
    {"12102", "الدفع الإلكتروني", "121", false},
    {"125", "المدينون", "12", true},
    {"211", "الدائنون", "21", true},
    {"421", "المبيعات", "42", false},
    {"5110", "دعاية وإعلان", "51", true},
    {"544", "الخصم علي المشتريات ( الخصم المكتسب )", "54", false},
    {"62", "بضاعة أخر المدة", "6", false},
};

// Type and sub-type by root.
const std::map<char, std::pair<QString, QString>> kRootKinds = {
    {'1', {QStringLiteral("debtor"), QStringLiteral("budget")}},
    {'2', {QStringLiteral("creditor"), QStringLiteral("budget")}},
    {'3', {QStringLiteral("creditor"), QStringLiteral("budget")}},
    {'4', {QStringLiteral("creditor"), QStringLiteral("profits_and_losses")}},
    {'5', {QStringLiteral("debtor"), QStringLiteral("profits_and_losses")}},
    {'6', {QStringLiteral("debtor"), QStringLiteral("trading")}},
};

// Sets (or clears) SEED_ADMIN_PASSWORD for one test.
class SeedPassword
{
public:
    // The initializers save the current state before the body changes it. A null value removes the
    // variable, while "" leaves it set but empty; the password test needs both.
    explicit SeedPassword(const char *value)
        : m_had(qEnvironmentVariableIsSet("SEED_ADMIN_PASSWORD")), m_old(qgetenv("SEED_ADMIN_PASSWORD"))
    {
        if (value)
            qputenv("SEED_ADMIN_PASSWORD", value);
        else
            qunsetenv("SEED_ADMIN_PASSWORD");
    }
    // Runs on every way out of the scope, including the early return of a failed ASSERT, so one
    // test's setting does not reach the next.
    ~SeedPassword()
    {
        if (m_had)
            qputenv("SEED_ADMIN_PASSWORD", m_old);
        else
            qunsetenv("SEED_ADMIN_PASSWORD");
    }

private:
    // Kept apart from the old value because qgetenv returns an empty array both for an unset
    // variable and for an empty one, and the two are restored differently.
    bool m_had;
    QByteArray m_old;
};

// Reads the table without an ORDER BY, so callers can rely on positions only when there is a
// single unit, as they assert first.
std::vector<Unit> units(Database &db)
{
    std::vector<Unit> out;
    for (const auto &row : db.query("SELECT * FROM units"))
        out.push_back(Unit::fromMap(row));
    return out;
}
} // namespace

TEST(Seed, ChartOfAccounts)
{
    SeedPassword password(nullptr);
    RecordsStore s(true);
    ASSERT_TRUE(EnhancedSalesExtension::initDeviceData(*s.svc));

    const auto stored = s.svc->rows().accounts().find();
    const auto chart = SeededChart::accounts();
    // The loop indexes both lists with the same i, so the sizes must agree before it starts.
    ASSERT_EQ(stored.size(), chart.size());
    ASSERT_EQ(stored.size(), 60u);
    // Points into stored, which stays unchanged for the rest of the test. It is filled as the loop
    // advances, so looking up a parent finds only accounts created before the child.
    std::map<QString, const Account *> byNo;
    for (size_t i = 0; i < stored.size(); ++i) {
        const Account &a = stored[i];
        SCOPED_TRACE(a.accountNo.toStdString());
        // Stored in creation order, as the seed lists them.
        EXPECT_EQ(a.accountNo, chart[i].accountNo);
        EXPECT_EQ(a.name, chart[i].name);
        EXPECT_EQ(a.parentNo, chart[i].parentNo);
        EXPECT_EQ(a.isPrimary, chart[i].isPrimary);
        EXPECT_TRUE(byNo.emplace(a.accountNo, &a).second) << "number used twice";
        // An account without a parent number is a root, and the roots are exactly the ones
        // expected to be general.
        const bool root = !a.parentNo;
        EXPECT_EQ(a.isGeneral, root);
        // The next checks read the first digit, so an empty number has to stop the test here.
        ASSERT_FALSE(a.accountNo.isEmpty());
        // The first digit selects the root: "12101" falls under '1', so it must be a debtor
        // account of the budget. A digit outside 1 to 6 makes at() throw.
        EXPECT_EQ(a.type, kRootKinds.at(a.accountNo.at(0).toLatin1()).first);
        EXPECT_EQ(a.subType, kRootKinds.at(a.accountNo.at(0).toLatin1()).second);
        EXPECT_EQ(a.balance, 0);
        EXPECT_EQ(a.creditLimit, 0);
        EXPECT_FALSE(a.phone || a.taxNo || a.relatedTo || a.address);
        EXPECT_EQ(a.syncStatus, 0);
        if (!root) {
            // The parent is a group account, created earlier, whose number starts the child's.
            const auto parent = byNo.find(*a.parentNo);
            // For "12101" this finds "121", which must be a group account and a prefix of the
            // child's number.
            ASSERT_NE(parent, byNo.end());
            EXPECT_TRUE(parent->second->isPrimary);
            EXPECT_TRUE(a.accountNo.startsWith(parent->second->accountNo));
        }
    }
    for (const Pinned &p : kPinnedRows) {
        SCOPED_TRACE(p.no);
        const auto found = byNo.find(QString::fromLatin1(p.no));
        ASSERT_NE(found, byNo.end());
        const Account &a = *found->second;
        EXPECT_EQ(a.name, QString::fromUtf8(p.name));
        // An empty literal ends at its first character, so it becomes "no parent"; "211" expects
        // "21".
        EXPECT_EQ(a.parentNo, *p.parent ? std::optional<QString>(QString::fromLatin1(p.parent)) : std::nullopt);
        EXPECT_EQ(a.isPrimary, p.primary);
    }
    EXPECT_EQ(stored.front().accountNo, QStringLiteral("1"));
    EXPECT_EQ(stored.back().accountNo, QStringLiteral("62"));
    // The in-memory chart is the table, in the same order.
    EXPECT_EQ(s.svc->accounts(), stored);
    // The postings find their accounts by number; "521" is still not there.
    for (const char *no : {"421", "422", "12101", "12102", "125", "541", "542", "211", "511", "12801", "518"})
        EXPECT_TRUE(s.svc->accountByNo(QString::fromLatin1(no))) << no;
    EXPECT_FALSE(s.svc->accountByNo(QStringLiteral("521")));
}

TEST(Seed, AdministratorUnitAndFirstPeriod)
{
    SeedPassword password(nullptr);
    RecordsStore s(true);
    ASSERT_TRUE(EnhancedSalesExtension::initDeviceData(*s.svc));

    const auto users = s.svc->rows().users().find();
    ASSERT_EQ(users.size(), 1u);
    const User &admin = users[0];
    EXPECT_EQ(admin.name, QStringLiteral("Admin"));
    EXPECT_EQ(admin.username, QStringLiteral("admin"));
    // The administrator holds the complete list of permissions, in the same order.
    EXPECT_EQ(admin.roles, User::permissionKeys());
    EXPECT_TRUE(admin.isAdministrator());
    // Only a hash is stored, so the password is verified by signing in rather than by comparing
    // text.
    EXPECT_TRUE(PasswordHash::isHashed(admin.password));
    EXPECT_TRUE(s.svc->userHelper().authenticate(QStringLiteral("admin"), QStringLiteral("790358")));

    const auto seededUnits = units(s.db());
    ASSERT_EQ(seededUnits.size(), 1u);
    EXPECT_EQ(seededUnits[0].name, QStringLiteral("قطعة"));
    EXPECT_EQ(seededUnits[0].nameEn, QStringLiteral("Peice"));

    const auto periods = s.svc->rows().periods().find();
    ASSERT_EQ(periods.size(), 1u);
    EXPECT_EQ(periods[0].status, QStringLiteral("open"));
    // The period must list accounts, otherwise the loop below would pass without checking
    // anything.
    EXPECT_FALSE(periods[0].openingBalances.isEmpty());
    for (const auto &[accountNo, amount] : periods[0].openingBalances)
        EXPECT_EQ(amount, 0) << accountNo.toStdString();

    // Everything seeded is queued; the device's closing date is not.
    std::map<std::string, int> queued;
    // Counting equal entries makes the check independent of the order of creation. Comparing whole
    // maps also rejects any further kind of entry, such as an update of the device.
    for (const std::string &entry : s.queue())
        ++queued[entry];
    EXPECT_EQ(queued, (std::map<std::string, int>{{"accounts CREATE", 60},
                                                  {"users CREATE", 1},
                                                  {"units CREATE", 1},
                                                  {"financial_periods CREATE", 1},
                                                  {"items CREATE", 1}}));
}

TEST(Seed, AdministratorPasswordComesFromTheInstallationSetting)
{
    struct Case { const char *setting; const char *signsIn; };
    // An unset variable and an empty one both fall back to the default password; any other text is
    // taken as it is.
    const std::vector<Case> cases = {{nullptr, "790358"}, {"", "790358"}, {"kassa-2024", "kassa-2024"}};
    for (const auto &c : cases) {
        SeedPassword password(c.setting);
        // This object has not been stored yet, so its password is still plain text and can be
        // compared directly.
        const User admin = EnhancedSalesExtension::administrator();
        EXPECT_EQ(admin.password, QString::fromUtf8(c.signsIn)) << (c.setting ? c.setting : "(unset)");
    }
    // The same setting again, this time through the store: the default must stop working once
    // another password is set.
    SeedPassword password("kassa-2024");
    RecordsStore s(true);
    ASSERT_TRUE(EnhancedSalesExtension::initDeviceData(*s.svc));
    EXPECT_FALSE(s.svc->userHelper().authenticate(QStringLiteral("admin"), QStringLiteral("790358")));
    EXPECT_TRUE(s.svc->userHelper().authenticate(QStringLiteral("admin"), QStringLiteral("kassa-2024")));
}

TEST(Seed, KeepsAnExistingUserAndUnit)
{
    SeedPassword password(nullptr);
    RecordsStore s(true);
    // Written straight to the table, so the row exists before the seed runs and passes through
    // none of the user helper's steps.
    s.db().insert("users", Json{{"id", "u1"}, {"name", "Owner"}, {"username", "owner"}, {"roles", "sell"},
                                {"password", "x"}, {"syncStatus", 1}});
    s.db().insert("units", Json{{"id", "n1"}, {"name", "علبة"}, {"nameEn", "Box"}, {"syncStatus", 1}});
    ASSERT_TRUE(EnhancedSalesExtension::initDeviceData(*s.svc));
    const auto users = s.svc->rows().users().find();
    // Still one user: the seed adds no administrator beside an existing user, and the unit below
    // follows the same rule. The chart is created all the same.
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].username, QStringLiteral("owner"));
    const auto seededUnits = units(s.db());
    ASSERT_EQ(seededUnits.size(), 1u);
    EXPECT_EQ(seededUnits[0].name, QStringLiteral("علبة"));
    EXPECT_EQ(s.svc->accounts().size(), 60u);
}

TEST(Seed, WithoutADeviceThereIsNoPeriodYet)
{
    SeedPassword password(nullptr);
    RecordsStore s(false);
    // A missing device row is not a failure: the seed still succeeds with the chart and the
    // administrator, and leaves out only the financial period.
    ASSERT_TRUE(EnhancedSalesExtension::initDeviceData(*s.svc));
    EXPECT_EQ(s.svc->accounts().size(), 60u);
    EXPECT_EQ(s.db().scalar("SELECT COUNT(*) FROM financial_periods").get<qint64>(), 0);
    EXPECT_EQ(s.db().scalar("SELECT COUNT(*) FROM users").get<qint64>(), 1);
}

TEST(Seed, AFailureLeavesNothingHalfDone)
{
    SeedPassword password(nullptr);
    RecordsStore s(true);
    // An account number the chart also uses: its creation fails half-way through.
    s.db().insert("accounts", Json{{"id", "x421"}, {"name", "old"}, {"accountNo", "421"}, {"isGeneral", 0},
                                   {"isPrimary", 0}, {"type", "creditor"}, {"subType", "profits_and_losses"},
                                   {"balance", 0}, {"creditLimit", 0}, {"syncStatus", 1}});
    s.svc->applicationStarted();
    EXPECT_THROW(EnhancedSalesExtension::initDeviceData(*s.svc), DatabaseError);
    // Only the row inserted above remains, so the accounts created before the clash were rolled
    // back.
    EXPECT_EQ(s.db().scalar("SELECT COUNT(*) FROM accounts").get<qint64>(), 1);
    EXPECT_EQ(s.db().scalar("SELECT COUNT(*) FROM users").get<qint64>(), 0);
    EXPECT_EQ(s.db().scalar("SELECT COUNT(*) FROM units").get<qint64>(), 0);
    EXPECT_EQ(s.db().scalar("SELECT COUNT(*) FROM financial_periods").get<qint64>(), 0);
    EXPECT_TRUE(s.queue().empty());
    // The in-memory chart has to match the table again and may not keep accounts that were rolled
    // back.
    ASSERT_EQ(s.svc->accounts().size(), 1u);
    EXPECT_EQ(s.svc->accounts()[0].id, QStringLiteral("x421"));
}

TEST(Seed, TheRoundingServiceComesWithTheFirstDataQueuedOnce)
{
    // With a device or without one, the seed makes it.
    for (const bool withDevice : {true, false}) {
        SCOPED_TRACE(withDevice);
        SeedPassword password(nullptr);
        RecordsStore s(withDevice);
        ASSERT_TRUE(EnhancedSalesExtension::initDeviceData(*s.svc));
        const auto row = s.db().queryOne("SELECT * FROM items WHERE id = ?", Json::array({ss(RoundingLine::kItemId)}));
        ASSERT_TRUE(row);
        Item stored = Item::fromMap(*row);
        EXPECT_EQ(stored.syncStatus, 0);
        stored.syncStatus = 0;
        Item expected = RoundingLine::service();
        // The time of the write cannot be known in advance, so it is copied over and the
        // comparison decides on the other fields.
        expected.lastModified = stored.lastModified;
        EXPECT_EQ(stored, expected);
        EXPECT_EQ(stored.name, QStringLiteral("تقريب"));
        EXPECT_EQ(stored.nameEn, QStringLiteral("Rounding"));
        EXPECT_EQ(stored.type, QStringLiteral("service"));
        EXPECT_FALSE(stored.category);
        EXPECT_TRUE(stored.unit.isEmpty());

        // Made once, queued once, however often it is asked for.
        EXPECT_FALSE(s.svc->itemHelper().ensureRoundingService());
        const std::string created = "items CREATE " + RoundingLine::kItemId.toStdString();
        // The ids are needed here: a plain "items CREATE" would not show that the entry belongs to
        // the rounding service.
        const auto queue = s.queueWithIds();
        EXPECT_EQ(std::count(queue.begin(), queue.end(), created), 1);
        EXPECT_EQ(s.db().scalar("SELECT COUNT(*) FROM items").get<qint64>(), 1);
    }
}
