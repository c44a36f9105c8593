#pragma once

#include "widgets/workspace_screen.h"

class AppProvider;
class Router;

// The screen of route "/reports": the workspace of the five report pages. It reads and
// writes no data and hands nothing to its pages.
class ReportsScreen : public WorkspaceScreen
{
    Q_OBJECT

public:
    static constexpr int kTabCount = 5;
    enum Tab { ShiftsTab, SalesTab, PurchasesTab, InventoryTab, AccountStatementTab };

    ReportsScreen(AppProvider &app, Router &router, QWidget *parent = nullptr);

protected:
    QWidget *createPage(int index) override;

private:
    AppProvider &m_app;
};
