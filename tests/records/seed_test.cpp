#include "models/financial_period.h"
#include "models/unit.h"
#include "records_fixture.h"
#include "services/enhanced_sales_extension.h"
#include "services/helpers/account_helper.h"
#include "services/helpers/financial_period_helper.h"
#include "services/helpers/user_helper.h"
#include "utils/password_hash.h"

#include <QStringList>
#include <map>

namespace {
struct Expected
{
    const char *no;
    const char *name;
    const char *parent; // "" for a root
    bool primary;
};

// The chart a new installation starts with, in creation order.
const std::vector<Expected> kExpectedChart = {
    {"1", "الأصول", "", true},
    {"2", "الخصوم", "", true},
    {"3", "حقوق الملكية", "", true},
    {"4", "الإيرادات", "", true},
    {"5", "المصروفات", "", true},
    {"6", "البضاعه", "", true},
    {"11", "أصول ثابته", "1", true},
    {"12", "أصول متداولة", "1", true},
    {"121", "النقدية بالصندوق", "12", true},
    {"12101", "الخزينة الرئيسية", "121", false},
    {"12102", "الدفع الإلكتروني", "121", false},
    {"122", "النقدية بالبنوك", "12", true},
    {"12201", "الحساب البنكي", "122", false},
    {"123", "أوراق القبض", "12", false},
    {"124", "المخزون", "12", false},
    {"125", "المدينون", "12", true},
    {"126", "مجمع الإهلاك", "12", false},
    {"127", "إيرادات مستحقة", "12", false},
    {"128", "مصروفات مدفوعه مقدماً", "12", true},
    {"12801", "سلفيات الرواتب", "128", true},
    {"21", "الخصوم المتداولة", "2", true},
    {"22", "الخصوم طويلة الأجل", "2", true},
    {"211", "الدائنون", "21", true},
    {"212", "قروض قصيرة الأجل", "21", true},
    {"213", "أوراق الدفع", "21", false},
    {"214", "إيرادات مقبوضة مقدماً", "21", false},
    {"215", "مصروفات مستحقة", "21", false},
    {"216", "ضريبة القيمة المضافه", "21", false},
    {"41", "إيرادات أخري", "4", true},
    {"42", "صافي المبيعات", "4", true},
    {"421", "المبيعات", "42", false},
    {"422", "مردودات المبيعات", "42", false},
    {"423", "الخصم علي المبيعات", "42", false},
    {"51", "مصاريف إداريه وعموميه", "5", true},
    {"52", "مصاريف تشغيلية", "5", true},
    {"53", "مصاريف البيع والتسويق", "5", true},
    {"54", "صافي المشتريات", "5", true},
    {"511", "الإجور والمرتبات", "51", true},
    {"512", "إيجار", "51", true},
    {"513", "صيانة سيارات", "51", true},
    {"514", "صيانة مباني", "51", true},
    {"515", "هاتف و إنترنت", "51", true},
    {"516", "كهرباء والمياه", "51", true},
    {"517", "مصاريف وقود ومحروقات", "51", true},
    {"518", "مصاريف نثرية", "51", true},
    {"519", "رسوم حكومية", "51", true},
    {"5110", "دعاية وإعلان", "51", true},
    {"5111", "مصاريف مكتبية", "51", true},
    {"5112", "مصاريف الإهلاك", "51", false},
    {"541", "المشتريات", "54", false},
    {"542", "مردودات المشتريات", "54", false},
    {"543", "مصاريف نقل المشتريات للداخل", "54", false},
    {"544", "الخصم علي المشتريات ( الخصم المكتسب )", "54", false},
    {"31", "راس المال", "3", false},
    {"32", "حسابات جاري الشركاء", "3", true},
    {"33", "الإحتياطات", "3", true},
    {"34", "أرباح مدوره", "3", false},
    {"35", "مسحوبات الشركاء", "3", true},
    {"61", "بضاعة أول المدة", "6", false},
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
    explicit SeedPassword(const char *value)
        : m_had(qEnvironmentVariableIsSet("SEED_ADMIN_PASSWORD")), m_old(qgetenv("SEED_ADMIN_PASSWORD"))
    {
        if (value)
            qputenv("SEED_ADMIN_PASSWORD", value);
        else
            qunsetenv("SEED_ADMIN_PASSWORD");
    }
    ~SeedPassword()
    {
        if (m_had)
            qputenv("SEED_ADMIN_PASSWORD", m_old);
        else
            qunsetenv("SEED_ADMIN_PASSWORD");
    }

private:
    bool m_had;
    QByteArray m_old;
};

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

    const auto stored = s.svc->accountHelper().findAccounts();
    ASSERT_EQ(stored.size(), kExpectedChart.size());
    ASSERT_EQ(stored.size(), 60u);
    for (size_t i = 0; i < stored.size(); ++i) {
        const Account &a = stored[i];
        const Expected &e = kExpectedChart[i];
        SCOPED_TRACE(e.no);
        EXPECT_EQ(a.accountNo, QString::fromLatin1(e.no));
        EXPECT_EQ(a.name, QString::fromUtf8(e.name));
        const bool root = *e.parent == '\0';
        EXPECT_EQ(a.parentNo, root ? std::nullopt : std::optional<QString>(QString::fromLatin1(e.parent)));
        EXPECT_EQ(a.isGeneral, root);
        EXPECT_EQ(a.isPrimary, e.primary);
        EXPECT_EQ(a.type, kRootKinds.at(e.no[0]).first);
        EXPECT_EQ(a.subType, kRootKinds.at(e.no[0]).second);
        EXPECT_EQ(a.balance, 0);
        EXPECT_EQ(a.creditLimit, 0);
        EXPECT_FALSE(a.phone || a.taxNo || a.relatedTo || a.address);
        EXPECT_EQ(a.syncStatus, 0);
        if (!root) {
            // The parent is a group account whose number starts the child's.
            const Account *parent = s.svc->accountByNo(*a.parentNo);
            ASSERT_TRUE(parent);
            EXPECT_TRUE(parent->isPrimary);
            EXPECT_TRUE(a.accountNo.startsWith(parent->accountNo));
        }
    }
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

    const auto users = s.svc->userHelper().findUsers();
    ASSERT_EQ(users.size(), 1u);
    const User &admin = users[0];
    EXPECT_EQ(admin.name, QStringLiteral("Admin"));
    EXPECT_EQ(admin.username, QStringLiteral("admin"));
    EXPECT_EQ(admin.roles, User::permissionKeys());
    EXPECT_TRUE(admin.isAdministrator());
    EXPECT_TRUE(PasswordHash::isHashed(admin.password));
    EXPECT_TRUE(s.svc->userHelper().authenticate(QStringLiteral("admin"), QStringLiteral("790358")));

    const auto seededUnits = units(s.db());
    ASSERT_EQ(seededUnits.size(), 1u);
    EXPECT_EQ(seededUnits[0].name, QStringLiteral("قطعة"));
    EXPECT_EQ(seededUnits[0].nameEn, QStringLiteral("Peice"));

    const auto periods = s.svc->financialPeriodHelper().getAllFinancialPeriods();
    ASSERT_EQ(periods.size(), 1u);
    EXPECT_EQ(periods[0].status, QStringLiteral("open"));
    EXPECT_FALSE(periods[0].openingBalances.isEmpty());
    for (const auto &[accountNo, amount] : periods[0].openingBalances)
        EXPECT_EQ(amount, 0) << accountNo.toStdString();

    // Everything seeded is queued; the device's closing date is not.
    std::map<std::string, int> queued;
    for (const std::string &entry : s.queue())
        ++queued[entry];
    EXPECT_EQ(queued, (std::map<std::string, int>{{"accounts CREATE", 60},
                                                  {"users CREATE", 1},
                                                  {"units CREATE", 1},
                                                  {"financial_periods CREATE", 1}}));
}

TEST(Seed, AdministratorPasswordComesFromTheInstallationSetting)
{
    struct Case { const char *setting; const char *signsIn; };
    const std::vector<Case> cases = {{nullptr, "790358"}, {"", "790358"}, {"kassa-2024", "kassa-2024"}};
    for (const auto &c : cases) {
        SeedPassword password(c.setting);
        const User admin = EnhancedSalesExtension::administrator();
        EXPECT_EQ(admin.password, QString::fromUtf8(c.signsIn)) << (c.setting ? c.setting : "(unset)");
    }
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
    s.db().insert("users", Json{{"id", "u1"}, {"name", "Owner"}, {"username", "owner"}, {"roles", "sell"},
                                {"password", "x"}, {"syncStatus", 1}});
    s.db().insert("units", Json{{"id", "n1"}, {"name", "علبة"}, {"nameEn", "Box"}, {"syncStatus", 1}});
    ASSERT_TRUE(EnhancedSalesExtension::initDeviceData(*s.svc));
    const auto users = s.svc->userHelper().findUsers();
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
    EXPECT_EQ(s.db().scalar("SELECT COUNT(*) FROM accounts").get<qint64>(), 1);
    EXPECT_EQ(s.db().scalar("SELECT COUNT(*) FROM users").get<qint64>(), 0);
    EXPECT_EQ(s.db().scalar("SELECT COUNT(*) FROM units").get<qint64>(), 0);
    EXPECT_EQ(s.db().scalar("SELECT COUNT(*) FROM financial_periods").get<qint64>(), 0);
    EXPECT_TRUE(s.queue().empty());
    ASSERT_EQ(s.svc->accounts().size(), 1u);
    EXPECT_EQ(s.svc->accounts()[0].id, QStringLiteral("x421"));
}
