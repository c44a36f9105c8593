#pragma once

#include "models/financial_period.h"
#include "services/helpers/financial_period_helper.h"

#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

class AppProvider;
class ButtonSpinner;
class ClosePeriodConfirmDialog;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

// The closing tab of the finance workspace: closes one open financial period. Handed a
// period, it computes the figures the close stores (every account's balance as at the
// end of its last day, the period's own revenue and expenses: see
// FinancialPeriodHelper::closingFiguresOf) and the reasons why it cannot be closed;
// handed none, it first lists the open periods to choose from. After a confirmation the
// period is closed in one step (with the next period when asked), a success message
// shows and the page asks for the workspace to close (closeRequested), as "Cancel" does.
class CloseFinancialPeriodPage : public QWidget
{
    Q_OBJECT

public:
    enum class State { LoadingPeriods, Choosing, Computing, Ready };

    CloseFinancialPeriodPage(AppProvider &app, std::optional<FinancialPeriod> selectedPeriod,
                             QWidget *parent = nullptr);

    State state() const;
    const std::optional<FinancialPeriod> &period() const { return m_period; }
    const std::vector<FinancialPeriod> &openPeriods() const { return m_openPeriods; }
    const BalanceMap &balances() const { return m_balances; }
    double revenue() const { return m_revenue; }
    double expenses() const { return m_expenses; }
    double netIncome() const { return m_netIncome; }
    double assets() const { return m_assets; }
    double liabilities() const { return m_liabilities; }
    double equity() const { return m_equity; }
    const QStringList &validationMessages() const { return m_messages; }
    bool isClosing() const { return m_closing; }
    bool createNextPeriod() const { return m_createNext; }
    bool markAsYearEnd() const { return m_yearEnd; }
    // The rows of the balance list: number and amount of each entry that is not 0.00,
    // by number as text.
    std::vector<std::pair<QString, double>> listedBalances() const;

public Q_SLOTS:
    void loadOpenPeriods();
    void choosePeriod(const FinancialPeriod &period);
    void computeBalances();
    ClosePeriodConfirmDialog *confirmClose();
    void startClose();
    void retranslate();

Q_SIGNALS:
    // The page is done: the workspace closes.
    void closeRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void showChooser();
    void showReady();
    void computed(const FinancialPeriodHelper::ClosingFigures &figures);
    void computeFailed(const QString &message);
    void updateButtons();
    void finishClose();
    QWidget *buildHeader();
    QWidget *buildChecks();
    QWidget *buildSummary();
    QWidget *buildBalanceList();
    QWidget *buildOptions();
    QWidget *buildButtons();

    AppProvider &m_app;
    std::optional<FinancialPeriod> m_period;
    std::vector<FinancialPeriod> m_openPeriods;
    bool m_periodsLoading = false;
    bool m_balancesLoading = true;
    bool m_closing = false;
    bool m_shownOnce = false;
    bool m_balancesOpen = false;
    BalanceMap m_balances;
    double m_revenue = 0, m_expenses = 0, m_assets = 0, m_liabilities = 0, m_equity = 0, m_netIncome = 0;
    bool m_createNext = true;
    bool m_yearEnd = false;
    QString m_notes;
    QStringList m_messages;

    QStackedWidget *m_stack;
    QLabel *m_loadingText;
    QLabel *m_computingText;
    QWidget *m_chooser = nullptr;
    QWidget *m_ready = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_close = nullptr;
    ButtonSpinner *m_closeSpinner = nullptr;
};
