#pragma once

#include "models/financial_period.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class AppProvider;
class FinanceNavEntry;
class QLabel;
class QVBoxLayout;
class Router;
class TitleBar;

// The entry of a page of the finance workspace's panel: its icons, its label in the
// active language and its colour (blue for every entry).
struct NavItemData
{
    QPixmap icon;
    QPixmap selectedIcon;
    QString label;
    QColor colour;
};

// A page of the workspace whose screen is not part of the program yet: its title over an
// empty page. The closing page keeps the period it was handed.
class FinancePlaceholderPage : public QWidget
{
    Q_OBJECT

public:
    FinancePlaceholderPage(const char *english, const char *arabic, std::optional<FinancialPeriod> period = std::nullopt,
                           QWidget *parent = nullptr);

    const std::optional<FinancialPeriod> &period() const { return m_period; }

public Q_SLOTS:
    void retranslate();

private:
    const char *m_english;
    const char *m_arabic;
    std::optional<FinancialPeriod> m_period;
    QLabel *m_title;
    QLabel *m_line;
};

// The screen of route "/finance": the accountant's workspace. A navigation panel of nine
// tabs (employees, the chart of accounts, the statements and the financial periods)
// beside the page of the current tab under a header with its icon and label. Only the
// current page exists: a page that is left is discarded, and built afresh when its tab
// is chosen again. The workspace keeps the financial period last chosen on the
// previous-periods tab and hands it to the closing tab. It reads and writes no data.
class FinanceScreen : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kTabCount = 9;
    static constexpr int kPanelWidth = 280;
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

    int currentIndex() const { return m_current; }
    const std::optional<FinancialPeriod> &selectedPeriod() const { return m_selectedPeriod; }
    QWidget *currentPage() const { return m_page; }
    FinanceNavEntry *navEntry(int index) const { return m_entries[size_t(index)]; }
    QString headerText() const;
    // The panel's entries in the active language, built anew on every call.
    std::vector<NavItemData> navItems() const;

public Q_SLOTS:
    void retranslate();
    // Switches to a tab; the current one changes nothing.
    void setCurrentIndex(int index);
    // What the previous-periods page calls when the user chooses a period to close: the
    // period is kept and the closing tab opens with it.
    void onPeriodSelected(const FinancialPeriod &period);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *createPage(int index);
    void showPage();

    AppProvider &m_app;
    int m_current = EmployeesTab;
    std::optional<FinancialPeriod> m_selectedPeriod;
    bool m_shownOnce = false;

    TitleBar *m_titleBar;
    QWidget *m_panel;
    QLabel *m_panelTitle;
    std::vector<FinanceNavEntry *> m_entries;
    QWidget *m_content;
    QLabel *m_headerIcon;
    QLabel *m_headerText;
    QVBoxLayout *m_pageLayout;
    QPointer<QWidget> m_page;
};
