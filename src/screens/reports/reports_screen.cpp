/*
 * Sets up the reports workspace with its tab names and icons and builds the page behind a tab when
 * the base class asks for it by index. The tab index ties everything together: names, icons and
 * the Tab enum use the same order, and the pages share the application provider.
 */
#include "screens/reports/reports_screen.h"

#include "providers/app_provider.h"
#include "screens/reports/account_statement_report_screen.h"
#include "screens/reports/document_report_page.h"
#include "screens/reports/inventory_report_screen.h"
#include "screens/reports/sessions_screen.h"
#include "screens/router.h"
#include "widgets/shell_icons.h"

namespace {

// Reordering these rows means reordering the icons below and the Tab enum too.
const TextPair kReportsTabs[ReportsScreen::kTabCount] = {
    {"Shifts", "جلسة"},
    {"Sales", "مبيعات"},
    {"Purchases", "مشتريات"},
    {"Inventory", "المخذون"},
    {"Account Statement", "كشف الحساب"},
};

QPixmap reportsTabIcon(int index, bool selected, const QColor &colour, int size)
{
    static const ShellIcon icons[ReportsScreen::kTabCount] = {ShellIcon::TimerOff, ShellIcon::TrendingUp,
                                                              ShellIcon::ShoppingCart, ShellIcon::Inventory,
                                                              ShellIcon::ReceiptLong};
    return ShellIcons::pixmap(icons[index], colour, size, !selected);
}

} // namespace

ReportsScreen::ReportsScreen(AppProvider &app, Router &router, QWidget *parent)
    : WorkspaceScreen(app, router,
                      {QStringLiteral("reports"), ShellIcon::Analytics, {"Reports", "التقارير"},
                       std::vector<TextPair>(std::begin(kReportsTabs), std::end(kReportsTabs)), reportsTabIcon},
                      parent)
    , m_app(app)
{
    // Called here because a virtual call in the base constructor would not reach this class's
    // createPage(), and m_app would not be bound yet.
    start();
}

QWidget *ReportsScreen::createPage(int index)
{
    switch (index) {
    case ShiftsTab:
        return new SessionsScreen(m_app);
    case AccountStatementTab:
        return new AccountStatementReportScreen(m_app);
    case SalesTab:
        return new SalesReportScreen(m_app);
    case PurchasesTab:
        return new PurchasesReportScreen(m_app);
    case InventoryTab:
        return new InventoryReportScreen(m_app);
    default:
        return new FinancePlaceholderPage(tabText(index));
    }
}
