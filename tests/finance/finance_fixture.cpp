#include "finance_fixture.h"

#include "screens/finance_screen.h"
#include "screens/finance_screens.h"
#include "screens/shell_screens.h"
#include "services/alert_stack.h"
#include "services/enhanced_sales_extension.h"
#include "widgets/floating_message.h"

void FinanceScreensTest::TearDown()
{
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
    EnhancedSalesExtension::initDeviceData(*m_service);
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
    if (!parentNo.isEmpty())
        a.parentNo = parentNo;
    m_service->database().insert("accounts", a.toMap());
    m_service->reloadAccounts();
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
