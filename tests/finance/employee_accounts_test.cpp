/*
 * Checks at the level of the account helper, without a screen, that saving an employee writes
 * three linked accounts or none. Each test has a store of its own, calls saveEmployee and compares
 * the answer with two other views: the chart the service holds in memory and the rows in the
 * database. Vouchers made between two saves give the accounts balances that an update must leave
 * alone.
 */
#include "models/bond.h"
#include "seeded_store_fixture.h"
#include "services/database.h"
#include "services/helpers/account_helper.h"
#include "services/helpers/bond_helper.h"

#include <stdexcept>

namespace {

class EmployeeStore : public SeededStore
{
public:
    EmployeeStore() : SeededStore(0) {}

    AccountHelper &accounts() { return m_svc->accountHelper(); }
    // Looks an account up in the chart in memory. An unknown number fails the test but returns an
    // empty account, so the checks after it can still run. The reference leads into the chart:
    // copy a value that has to outlast a change, as advanceBalance does.
    const Account &cached(const QString &accountNo) const
    {
        const Account *a = m_svc->accountByNo(accountNo);
        EXPECT_TRUE(a) << accountNo.toStdString();
        static const Account none;
        return a ? *a : none;
    }
    // A voucher of `price` between two accounts given by number.
    void move(const QString &fromNo, const QString &toNo, double price)
    {
        Bond b;
        b.serialNo = m_svc->bondHelper().nextSerialNo();
        b.fromAccount = accountId(fromNo);
        b.fromName = fromNo;
        b.toAccount = accountId(toNo);
        b.toName = toNo;
        b.user = QStringLiteral("u1");
        b.userName = QStringLiteral("Admin");
        b.type = QStringLiteral("transfer");
        b.price = price;
        b.createdAt = QDateTime::currentDateTime();
        ASSERT_TRUE(m_svc->bondHelper().createBond(b));
    }
    // Every stored account row, as text.
    std::string accountRows()
    {
        std::string out;
        for (const auto &row : db().query("SELECT * FROM accounts ORDER BY accountNo"))
            out += row.dump() + "\n";
        return out;
    }
};

// Card, phone and address are the same for everyone, so the tests can expect "77", "0500" and
// "Riyadh" on each of the three accounts.
AccountHelper::EmployeeDetails details(const QString &name, double salary, double advanceLimit)
{
    AccountHelper::EmployeeDetails d;
    d.name = name;
    d.idCard = QStringLiteral("77");
    d.phone = QStringLiteral("0500");
    d.address = QStringLiteral("Riyadh");
    d.salary = salary;
    d.advanceLimit = advanceLimit;
    return d;
}

} // namespace

// An employee is three accounts numbered under 511, 12801 and 518, the last two naming
// the first; an update keeps each account's id, number and present balance (the cached
// chart's, not the one the caller read) and writes the rest.
TEST(EmployeeAccounts, AreThreeLinkedAccountsAndAnUpdateKeepsNumbersIdsAndBalances)
{
    EmployeeStore s;
    const int accountsBefore = s.count("accounts");
    // Without an existing employee as second argument the save creates the accounts.
    const Employee ali = s.accounts().saveEmployee(details(QStringLiteral("Ali"), 3000, 500), std::nullopt);
    ASSERT_TRUE(ali.advanceAccount && ali.expenseAccount);
    struct Expected
    {
        const Account &account;
        const char *no, *parent, *name;
        double limit;
        bool related;
    };
    // The credit limit column carries the employee's amounts: the salary on the 511 account, the
    // advance limit on the 12801 account, and 0 on the expense account.
    const Expected expected[] = {
        {ali.account, "511001", "511", "Ali", 3000, false},
        {*ali.advanceAccount, "12801001", "12801", "مسحوبات Ali", 500, true},
        {*ali.expenseAccount, "518001", "518", "نثريات Ali", 0, true},
    };
    for (const Expected &e : expected) {
        SCOPED_TRACE(e.no);
        EXPECT_EQ(e.account.accountNo, QString::fromLatin1(e.no));
        EXPECT_EQ(e.account.parentNo, QString::fromLatin1(e.parent));
        EXPECT_EQ(e.account.name, QString::fromUtf8(e.name));
        EXPECT_EQ(e.account.creditLimit, e.limit);
        EXPECT_EQ(e.account.relatedTo, e.related ? ali.account.id : std::nullopt);
        EXPECT_EQ(e.account.taxNo, QStringLiteral("77"));
        EXPECT_EQ(e.account.phone, QStringLiteral("0500"));
        EXPECT_EQ(e.account.address, QStringLiteral("Riyadh"));
        EXPECT_EQ(e.account.type, s.cached(QString::fromLatin1(e.parent)).type);
        EXPECT_EQ(s.cached(QString::fromLatin1(e.no)).id, e.account.id);
    }
    // Numbers are counted under each parent separately, so the second employee gets 002 in each
    // group.
    const Employee sara = s.accounts().saveEmployee(details(QStringLiteral("Sara"), 2000, 0), std::nullopt);
    EXPECT_EQ(sara.account.accountNo, QStringLiteral("511002"));
    EXPECT_EQ(sara.expenseAccount->accountNo, QStringLiteral("518002"));

    s.move(QStringLiteral("12101"), QStringLiteral("12801001"), 250); // an advance paid out
    const double advanceBalance = s.cached(QStringLiteral("12801001")).balance;
    // With a balance of 0 the checks below would pass even if the update had wiped it.
    ASSERT_NE(advanceBalance, 0);
    AccountHelper::EmployeeDetails changed = details(QStringLiteral("Ali Omar"), 3200, 600);
    // An absent phone is written as absent: the update clears the stored "0500" and does not keep
    // it.
    changed.phone.reset();
    const Employee after = s.accounts().saveEmployee(changed, ali); // `ali` holds the balances of before
    EXPECT_EQ(after.account.id, ali.account.id);
    EXPECT_EQ(after.advanceAccount->id, ali.advanceAccount->id);
    EXPECT_EQ(after.expenseAccount->id, ali.expenseAccount->id);
    EXPECT_EQ(after.advanceAccount->accountNo, QStringLiteral("12801001"));
    // The balance is checked both in memory and in the database, since an update could get one
    // right and the other wrong.
    EXPECT_EQ(s.cached(QStringLiteral("12801001")).balance, advanceBalance);
    EXPECT_EQ(s.storedBalance(QStringLiteral("12801001")), advanceBalance);
    EXPECT_EQ(s.cached(QStringLiteral("12801001")).name, QStringLiteral("مسحوبات Ali Omar"));
    EXPECT_EQ(s.cached(QStringLiteral("12801001")).creditLimit, 600);
    EXPECT_EQ(s.cached(QStringLiteral("511001")).phone, std::nullopt);
    // Two new employees add three accounts each; the update adds none.
    EXPECT_EQ(s.count("accounts"), accountsBefore + 6);
}

// A missing parent refuses the employee: none of the three accounts is stored, not even
// those made before the refusal, and the cached chart is the store's.
TEST(EmployeeAccounts, AMissingParentStoresNone)
{
    EmployeeStore s;
    // The parents of the salary and advance accounts still stand, so only the third account is
    // impossible to number.
    s.removeAccount(QStringLiteral("518"));
    // The snapshots are taken after the removal, which itself changes the accounts.
    const std::string before = s.accountRows();
    const size_t cached = s.svc().accounts().size();
    const auto queued = s.queue();
    // Caught by hand so that the message can be compared too: it has to name the missing parent. A
    // save that throws nothing is reported as a failure.
    try {
        s.accounts().saveEmployee(details(QStringLiteral("Ali"), 3000, 500), std::nullopt);
        ADD_FAILURE() << "saved";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "No parent account 518");
    }
    EXPECT_EQ(s.accountRows(), before);
    EXPECT_EQ(s.svc().accounts().size(), cached);
    EXPECT_FALSE(s.svc().accountByNo(QStringLiteral("511001")));
    EXPECT_EQ(s.queue(), queued);
}
