#pragma once

#include "models/financial_period.h"
#include "widgets/workspace_screen.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class AppProvider;
class NavEntry;
class QLabel;
class QVBoxLayout;
class Router;
class TitleBar;

// The screen of route "/finance": the accountant's workspace. A navigation panel of nine
// tabs (employees, the chart of accounts, the statements and the financial periods)
// beside the page of the current tab under a header with its icon and label. Only the
// current page exists: a page that is left is discarded, and built afresh when its tab
// is chosen again. The workspace keeps the financial period last chosen on the
// previous-periods tab and hands it to the closing tab. It reads and writes no data.
class FinanceScreen : public WorkspaceScreen
{
    Q_OBJECT

public:
    static constexpr int kTabCount = 9;
    enum Tab {
        EmployeesTab,
        AccountsTreeTab,
        IncomeStatementTab,
        AccountsBalancesTab,
        CostCenterBalancesTab,
        CashFlowStatementTab,
        GeneralLedgerTab,
        PreviousPeriodsTab,
        ClosePeriodTab,
    };

    FinanceScreen(AppProvider &app, Router &router, QWidget *parent = nullptr);

    const std::optional<FinancialPeriod> &selectedPeriod() const { return m_selectedPeriod; }

public Q_SLOTS:
    // What the previous-periods page calls when the user chooses a period to close: the
    // period is kept and the closing tab opens with it.
    void onPeriodSelected(const FinancialPeriod &period);

protected:
    QWidget *createPage(int index) override;

private:
    AppProvider &m_app;
    Router &m_router;
    std::optional<FinancialPeriod> m_selectedPeriod;
};
