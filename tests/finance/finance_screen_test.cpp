/*
 * Checks how the finance workspace moves between its pages and what it remembers while it is open.
 * The tests drive it through its navigation entries, setCurrentIndex() and onPeriodSelected(),
 * then read back the index, the header and the type of the current page. A chosen period is held
 * by the workspace and handed to the closing page, so it outlives changes of tab and language but
 * not the workspace itself. The last test covers the permission needed to enter.
 */
#include "finance_fixture.h"

#include "screens/finance/accounts_tree_page.h"
#include "screens/finance/close_financial_period_page.h"
#include "screens/finance/finance_screen.h"
#include "screens/finance/general_ledger_page.h"
#include "widgets/nav_entry.h"
#include "widgets/title_bar.h"

#include <QTest>

class FinanceScreenTest : public FinanceScreensTest
{
protected:
    void SetUp() override
    {
        FinanceScreensTest::SetUp();
        openStore();
    }
    // Makes an open period in memory without storing it, which is enough because
    // onPeriodSelected() takes the period itself. The id follows from the name: "Q1 2026" gives
    // "period-Q1 2026".
    static FinancialPeriod period(const QString &name)
    {
        FinancialPeriod p;
        p.id = QStringLiteral("period-") + name;
        p.periodName = name;
        p.status = QStringLiteral("open");
        return p;
    }
};

TEST_F(FinanceScreenTest, OpensOnEmployeesAndSwitchesPages)
{
    FinanceScreen *screen = openFinance();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->currentIndex(), FinanceScreen::EmployeesTab);
    EXPECT_EQ(screen->headerText(), QStringLiteral("Employees"));
    EXPECT_TRUE(screen->navEntry(0)->isSelected());
    EXPECT_FALSE(screen->selectedPeriod().has_value());
    EXPECT_EQ(screen->findChild<TitleBar *>()->name(), QStringLiteral("Finance"));

    // A real click tests the entry's connection to the workspace; the later switches call
    // setCurrentIndex() directly.
    QTest::mouseClick(screen->navEntry(FinanceScreen::AccountsTreeTab), Qt::LeftButton);
    EXPECT_EQ(screen->currentIndex(), FinanceScreen::AccountsTreeTab);
    EXPECT_TRUE(qobject_cast<AccountsTreePage *>(screen->currentPage()));
    EXPECT_FALSE(screen->navEntry(0)->isSelected());
    // A QPointer turns null when its widget is destroyed, which lets the test tell a deleted page
    // from one that is merely hidden.
    QPointer<QWidget> tree = screen->currentPage();
    // The current entry changes nothing; another builds its page afresh.
    screen->setCurrentIndex(FinanceScreen::AccountsTreeTab);
    EXPECT_EQ(screen->currentPage(), tree.data());
    screen->setCurrentIndex(FinanceScreen::GeneralLedgerTab);
    // Runs the pending deletions, so that the replaced page is really gone when the pointer is
    // checked.
    flushDeletes();
    EXPECT_TRUE(tree.isNull());
    EXPECT_EQ(screen->headerText(), QStringLiteral("General Ledger"));
    EXPECT_TRUE(qobject_cast<GeneralLedgerPage *>(screen->currentPage()));

    // Before any period was chosen the closing page gets none.
    screen->setCurrentIndex(FinanceScreen::ClosePeriodTab);
    auto *closing = qobject_cast<CloseFinancialPeriodPage *>(screen->currentPage());
    ASSERT_TRUE(closing);
    EXPECT_FALSE(closing->period().has_value());
}

TEST_F(FinanceScreenTest, KeepsItsTabAndPeriodAcrossALanguageSwitch)
{
    FinanceScreen *screen = openFinance();
    screen->setCurrentIndex(FinanceScreen::PreviousPeriodsTab);
    screen->onPeriodSelected(period(QStringLiteral("Q1 2026")));
    // No tab was switched by hand: choosing a period moves the workspace to the closing page by
    // itself.
    EXPECT_EQ(screen->currentIndex(), FinanceScreen::ClosePeriodTab);
    auto *closing = qobject_cast<CloseFinancialPeriodPage *>(screen->currentPage());
    ASSERT_TRUE(closing && closing->period());
    EXPECT_EQ(closing->period()->periodName, QStringLiteral("Q1 2026"));

    // A second choice replaces the first; leaving and coming back keeps it.
    screen->setCurrentIndex(FinanceScreen::PreviousPeriodsTab);
    screen->onPeriodSelected(period(QStringLiteral("Q2 2026")));
    screen->setCurrentIndex(FinanceScreen::AccountsTreeTab);
    screen->setCurrentIndex(FinanceScreen::ClosePeriodTab);
    closing = qobject_cast<CloseFinancialPeriodPage *>(screen->currentPage());
    ASSERT_TRUE(closing && closing->period());
    EXPECT_EQ(closing->period()->periodName, QStringLiteral("Q2 2026"));

    // The same pointer after the switch shows that the page was translated in place; a rebuilt
    // page would have lost its state.
    QPointer<QWidget> page = screen->currentPage();
    setLanguage(QStringLiteral("ar"));
    EXPECT_EQ(screen->currentIndex(), FinanceScreen::ClosePeriodTab);
    EXPECT_EQ(screen->currentPage(), page.data());
    EXPECT_EQ(screen->selectedPeriod()->periodName, QStringLiteral("Q2 2026"));
    EXPECT_EQ(screen->headerText(), QStringLiteral("إغلاق الفترة المالية"));
    EXPECT_EQ(screen->navEntry(0)->text(), QStringLiteral("الموظفين"));
    EXPECT_EQ(screen->findChild<TitleBar *>()->name(), QStringLiteral("المالية"));
    EXPECT_EQ(screen->layoutDirection(), Qt::RightToLeft);

    // Closing the workspace forgets both: the next visit starts on employees with none.
    m_router->pop();
    flushDeletes();
    // The earlier pointer belongs to the popped screen, so it has to be replaced before anything
    // is read from it.
    screen = openFinance();
    EXPECT_EQ(screen->currentIndex(), FinanceScreen::EmployeesTab);
    EXPECT_FALSE(screen->selectedPeriod().has_value());
}

TEST_F(FinanceScreenTest, NeedsTheSuppliersKey)
{
    // Takes the place of the accountant signed in by openStore(). This user holds "sell" alone, so
    // the missing "suppliers" key is what keeps the route shut.
    m_app->setUser(addUser(QStringLiteral("Cashier"), QStringLiteral("cashier"), QStringLiteral("secret2"),
                           {QStringLiteral("sell")}));
    EXPECT_FALSE(m_router->push(QStringLiteral("/finance")));
    // A refused push must also leave the screen below on top, so both the result and the top
    // screen are checked.
    EXPECT_FALSE(qobject_cast<FinanceScreen *>(m_router->top()));
}
