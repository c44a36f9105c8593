/*
 * Supplies the finance workspace with its tab labels, its tab icons and a new page widget for a
 * requested tab. The base class receives the labels and the icon function at construction and
 * takes pages from createPage. A period chosen on the previous-periods page comes back through a
 * callback to onPeriodSelected, which stores it and moves to the closing tab, where createPage
 * reads it.
 */
#include "screens/finance/finance_screen.h"

#include "providers/app_provider.h"
#include "screens/finance/accounts_balances_page.h"
#include "screens/finance/accounts_tree_page.h"
#include "screens/finance/cash_flow_statement_page.h"
#include "screens/finance/close_financial_period_page.h"
#include "screens/finance/cost_center_balances_page.h"
#include "screens/finance/employees_page.h"
#include "screens/finance/finance_icons.h"
#include "screens/finance/general_ledger_page.h"
#include "screens/finance/income_statement_page.h"
#include "screens/finance/previous_financial_periods_page.h"
#include "screens/router.h"
#include "widgets/shell_icons.h"

#include <QTimer>

namespace {

// Indexed by FinanceScreen::Tab, so the rows must keep the enum's order: row 3 is
// AccountsBalancesTab, the accounts guide.
const TextPair kFinanceTabs[FinanceScreen::kTabCount] = {
    {"Employees", "الموظفين"},
    {"Accounts Tree", "شجرة الحسابات"},
    {"Income Statement", "قائمة الدخل"},
    {"Accounts & Balances Guide", "دليل الحسابات والأرصدة"},
    {"Cost Center Balances", "أرصدة مراكز التكلفة"},
    {"Cash Flow Statement", "بيان التدفق النقدي"},
    {"General Ledger", "دفتر الأستاذ العام"},
    {"Previous Financial Periods", "الفترات المالية السابقة"},
    {"Close Financial Period", "إغلاق الفترة المالية"},
};

QPixmap financeTabIcon(int index, bool selected, const QColor &colour, int size)
{
    switch (index) {
    case FinanceScreen::EmployeesTab:
        return ShellIcons::pixmap(ShellIcon::People, colour, size, !selected);
    case FinanceScreen::AccountsTreeTab:
        return FinanceIcons::pixmap(FinanceIcon::AccountTree, colour, size);
    default:
        return ShellIcons::pixmap(ShellIcon::ReceiptLong, colour, size, !selected);
    }
}

} // namespace

FinanceScreen::FinanceScreen(AppProvider &app, Router &router, QWidget *parent)
    : WorkspaceScreen(app, router,
                      {QStringLiteral("finance"), ShellIcon::ManagedAccounts, {"Finance", "المالية"},
                       std::vector<TextPair>(std::begin(kFinanceTabs), std::end(kFinanceTabs)), financeTabIcon},
                      parent)
    , m_app(app)
    , m_router(router)
{
    // Called from this body rather than the base constructor, so that m_app is bound and the
    // createPage override can be reached.
    start();
}

void FinanceScreen::onPeriodSelected(const FinancialPeriod &period)
{
    // Copied before the page changes, since createPage reads it and the reference may belong to
    // the page being left.
    m_selectedPeriod = period;
    if (currentIndex() == ClosePeriodTab) {
        // Already there: the closing page is built again with the new period.
        showPage();
        return;
    }
    setCurrentIndex(ClosePeriodTab);
}

QWidget *FinanceScreen::createPage(int index)
{
    switch (index) {
    case EmployeesTab:
        return new EmployeesPage(m_app);
    case AccountsTreeTab:
        return new AccountsTreePage(m_app);
    case AccountsBalancesTab:
        return new AccountsBalancesPage(m_app);
    case IncomeStatementTab:
        return new IncomeStatementPage(m_app);
    case CashFlowStatementTab:
        return new CashFlowStatementPage(m_app);
    case CostCenterBalancesTab:
        return new CostCenterBalancesPage(m_app);
    case GeneralLedgerTab:
        return new GeneralLedgerPage(m_app);
    case PreviousPeriodsTab:
        // The weak pointer turns null with the screen, so a late call from the page does nothing.
        return new PreviousFinancialPeriodsPage(m_app, [self = QPointer<FinanceScreen>(this)](const FinancialPeriod &p) {
            if (self)
                self->onPeriodSelected(p);
        });
    case ClosePeriodTab: {
        auto *page = new CloseFinancialPeriodPage(m_app, m_selectedPeriod);
        // Leaves after the page's own handler has returned.
        connect(page, &CloseFinancialPeriodPage::closeRequested, this, [this] {
            // With this as context the timer dies with the screen, and the isOnTop test keeps the
            // pop from removing another screen.
            QTimer::singleShot(0, this, [this] {
                if (m_router.isOnTop(this))
                    m_router.pop();
            });
        });
        return page;
    }
    default:
        return new FinancePlaceholderPage(tabText(index));
    }
}
