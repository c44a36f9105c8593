/*
 * Prepares a signed-in store for the finance tests and gives them short ways to add accounts and
 * post vouchers. A test calls openStore() before the other helpers, because they work on the
 * service and the user that it sets up. Accounts go straight into the table, while vouchers go
 * through the bond helper, and account() then finds both ends of a voucher by number in the
 * service's chart. The lookups therefore depend on the chart being reloaded after a direct write
 * to the table.
 */
#include "finance_fixture.h"
#include "seeded_admin.h"

#include "screens/finance/finance_screen.h"
#include "screens/finance/finance_screens.h"
#include "screens/shell/shell_screens.h"
#include "services/alert_stack.h"
#include "services/database_service.h"
#include "services/helpers/bond_helper.h"
#include "services/service_parts.h"
#include "widgets/floating_message.h"

void FinanceScreensTest::TearDown()
{
    // The alert stack was given a bare pointer to the overlay, so the overlay is released only
    // after the base teardown has run.
    ScreensTest::TearDown();
    m_alertOverlay.reset();
}

void FinanceScreensTest::registerScreens()
{
    registerShellScreens(*m_router, *m_app);
    registerFinanceScreens(*m_router, *m_app);
}

void FinanceScreensTest::openStore()
{
    open();
    seedDeviceData(*m_service);
    m_alertOverlay = std::make_unique<QObject>();
    m_service->alertStack().setOverlay(m_alertOverlay.get());
    const User accountant = addUser(QStringLiteral("Accountant"), QStringLiteral("accountant"), QStringLiteral("secret1"),
                                    {QStringLiteral("suppliers"), QStringLiteral("catch_receipt"), QStringLiteral("receipt"),
                                     QStringLiteral("bonds")});
    m_app->setUser(accountant);
}

FinanceScreen *FinanceScreensTest::openFinance()
{
    EXPECT_TRUE(m_router->push(QStringLiteral("/finance")));
    auto *screen = qobject_cast<FinanceScreen *>(m_router->top());
    EXPECT_TRUE(screen && eventually([screen] { return screen->isVisible(); }));
    return screen;
}

Account FinanceScreensTest::addAccount(const QString &accountNo, const QString &name, const QString &parentNo,
                                       double balance, bool isPrimary, const QString &type)
{
    Account a;
    a.id = QStringLiteral("acc-") + accountNo;
    a.name = name;
    a.accountNo = accountNo;
    a.type = type;
    a.subType = QStringLiteral("budget");
    a.isPrimary = isPrimary;
    a.balance = balance;
    // An empty parent number leaves the field as a new Account has it, instead of storing an empty
    // string as a parent.
    if (!parentNo.isEmpty())
        a.parentNo = parentNo;
    m_service->database().insert("accounts", a.toMap());
    // The insert goes past the service, so without the reload account() and post() would not find
    // the new number.
    m_service->accountChart().reload();
    return a;
}

const Account *FinanceScreensTest::account(const QString &accountNo) const
{
    return m_service->accountByNo(accountNo);
}

int FinanceScreensTest::accountCount()
{
    return int(m_service->database().scalar("SELECT COUNT(*) FROM accounts").get<qint64>());
}

QString FinanceScreensTest::floatingText(QWidget *near) const
{
    const FloatingMessage *message = FloatingMessage::current(near ? near : m_window.get());
    return message ? message->text() : QString();
}

void FinanceScreensTest::postFebruaryWeek()
{
    // Both accounts must be in the chart before the loop, because post() returns false for an
    // unknown number.
    addAccount(QStringLiteral("12501"), QStringLiteral("عميل"), QStringLiteral("125"));
    addAccount(QStringLiteral("512001"), QStringLiteral("إيجار المحل"), QStringLiteral("512"));
    struct V
    {
        double price;
        const char *from, *to;
    };
    // Worked totals for February: 2000 + 1000 + 120 = 3120 goes to 12101 and 100 + 500 + 200 + 400
    // = 1200 leaves it, a net of 1920. Account 421 gives 1000 + 300 = 1300.
    const V vouchers[] = {{2000, "31", "12101"},   {1000, "421", "12101"},   {100, "12101", "422"},
                          {500, "12101", "541"},   {200, "12101", "512001"}, {300, "421", "12501"},
                          {120, "12501", "12101"}, {400, "12101", "12201"}};
    int day = 10;
    for (const V &v : vouchers)
        ASSERT_TRUE(post(v.from, v.to, v.price, QDateTime(QDate(2025, 2, day++), QTime(10, 0))));
    // Midnight is the first moment after February, so a range that wrongly includes its end shows
    // up as an extra 999.
    ASSERT_TRUE(post("31", "12101", 999, QDateTime(QDate(2025, 3, 1), QTime(0, 0))));
}

bool FinanceScreensTest::post(const char *fromNo, const char *toNo, double price, const QDateTime &when)
{
    const Account *f = account(QString::fromLatin1(fromNo));
    const Account *t = account(QString::fromLatin1(toNo));
    // Leaves before the voucher counter is read and before either pointer is used.
    if (!f || !t)
        return false;
    Bond b;
    b.serialNo = ServiceParts::documentCounters(*m_service).getCurrentBondNo();
    b.fromAccount = *f->id;
    b.fromName = f->name;
    b.toAccount = *t->id;
    b.toName = t->name;
    b.user = QStringLiteral("u1");
    b.userName = QStringLiteral("Admin");
    b.type = QStringLiteral("transfer");
    b.price = price;
    b.createdAt = when;
    return m_service->bondHelper().createBond(b).has_value();
}
