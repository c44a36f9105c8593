// A cash sale's voucher, a credit sale's voucher and a manual transfer walked
// through the chart a new installation is seeded with.
#include "models/bond.h"
#include "services/database_service.h"
#include "services/enhanced_sales_extension.h"
#include "services/helpers/account_helper.h"
#include "services/helpers/bond_helper.h"
#include "services/service_parts.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// Seeds a store in a temporary folder, adds one customer account and posts three vouchers through
// the bond helper. The order matters: the device row supplies the voucher counter, and the seed
// supplies the accounts that post() looks up by number.
TEST(SeededChartPostings, BalancesUpToTheRoots)
{
    TempSupportDir dir;
    qputenv("SEED_ADMIN_PASSWORD", "pbkdf2-sha256$1000$c2FsdHNhbHQ=$AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=");
    {
        // The inner scope ends this handle before DatabaseService opens the same file.
        auto db = openMigratedStore(dir.file("sarvo.db"));
        // The voucher counter starts at 41, so the three posts below take 42, 43 and 44.
        db->insert("device", Json{{"id", "dev1"}, {"uuid", "uuid-1"}, {"companyName", "C"}, {"shopName", "S"},
                                  {"currentSell", "000000000"}, {"currentBuy", "000000000"},
                                  {"currentBond", "000000041"}, {"taxPerc", 15.0}, {"contacts", ""}});
    }
    auto svc = DatabaseService::open(nullptr, dir.file("sarvo.db"));
    ASSERT_TRUE(EnhancedSalesExtension::initDeviceData(*svc));
    // The environment belongs to the whole process, so the variable is removed once seeding is
    // done and later tests do not see it.
    qunsetenv("SEED_ADMIN_PASSWORD");
    // Counted before the customer is added, so 60 is the size of the seed alone.
    ASSERT_EQ(svc->accounts().size(), 60u);

    Account customer;
    customer.name = QStringLiteral("عميل");
    customer.accountNo = QStringLiteral("12501");
    customer.parentNo = QStringLiteral("125");
    customer.type = svc->accountByNo(QStringLiteral("125"))->type;
    customer.subType = svc->accountByNo(QStringLiteral("125"))->subType;
    const auto stored = svc->accountHelper().createAccount(customer);
    ASSERT_TRUE(stored);

    // Looks both accounts up anew and takes the next serial on each call. The result goes back to
    // the caller to be asserted, because ASSERT_TRUE cannot be used in a lambda that returns a
    // value.
    auto post = [&](const QString &fromNo, const QString &toNo, double amount, const char *type) {
        const Account *from = svc->accountByNo(fromNo);
        const Account *to = svc->accountByNo(toNo);
        Bond b;
        b.serialNo = ServiceParts::documentCounters(*svc).getCurrentBondNo();
        b.fromAccount = *from->id;
        b.fromName = from->name;
        b.toAccount = *to->id;
        b.toName = to->name;
        b.user = QStringLiteral("u1");
        b.userName = QStringLiteral("Admin");
        b.type = QString::fromLatin1(type);
        b.price = amount;
        b.createdAt = QDateTime::currentDateTime();
        return svc->bondHelper().createBond(b);
    };
    const auto cash = post(QStringLiteral("421"), QStringLiteral("12101"), 115.0, "sale_cash");
    ASSERT_TRUE(cash);
    EXPECT_EQ(cash->serialNo, QStringLiteral("000000042"));
    ASSERT_TRUE(post(QStringLiteral("421"), QStringLiteral("12501"), 230.0, "sale_delayed"));
    // Moves 50 from the customer to cash: 12501 falls from 230 to 180 and 12101 rises from 115 to
    // 165. Both lie under 12, so 12 and 1 stay at 345.
    const auto transfer = post(QStringLiteral("12501"), QStringLiteral("12101"), 50.0, "transfer");
    ASSERT_TRUE(transfer);
    EXPECT_EQ(transfer->serialNo, QStringLiteral("000000044"));
    EXPECT_EQ(svc->device()->currentBond, QStringLiteral("000000044"));

    // Every balance, cached and stored, up to the roots.
    const std::map<QString, double> expected = {
        {QStringLiteral("421"), 345.0}, {QStringLiteral("42"), 345.0}, {QStringLiteral("4"), 345.0},
        {QStringLiteral("12101"), 165.0}, {QStringLiteral("121"), 165.0},
        {QStringLiteral("12501"), 180.0}, {QStringLiteral("125"), 180.0},
        {QStringLiteral("12"), 345.0}, {QStringLiteral("1"), 345.0},
        {QStringLiteral("2"), 0.0}, {QStringLiteral("3"), 0.0}, {QStringLiteral("5"), 0.0},
    };
    for (const auto &[no, balance] : expected) {
        const Account *a = svc->accountByNo(no);
        ASSERT_NE(a, nullptr) << no.toStdString();
        EXPECT_DOUBLE_EQ(a->balance, balance) << no.toStdString();
        // Reads the row itself, since the cached account and the table could drift apart.
        EXPECT_DOUBLE_EQ(svc->database().scalar("SELECT balance FROM accounts WHERE accountNo=?",
                                                Json::array({ss(no)})).get<double>(), balance) << no.toStdString();
    }
    EXPECT_EQ(svc->database().scalar("SELECT count(*) FROM sync_queue WHERE tableName='bonds'").get<int>(), 3);
}

} // namespace
