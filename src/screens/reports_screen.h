#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <vector>

class AppProvider;
class FinanceNavEntry;
class QLabel;
class QVBoxLayout;
class Router;
class TitleBar;

// The entry of a page of the reports workspace's panel: its icons, its label in the
// active language and its colour (blue for every entry).
struct ReportNavItem
{
    QPixmap icon;
    QPixmap selectedIcon;
    QString label;
    QColor colour;
};

// The screen of route "/reports": a navigation panel of the five report pages beside
// the page of the current tab under a header with its icon and label. Only the current
// page exists: a page that is left is discarded, and built afresh when its tab is
// chosen again. The workspace reads and writes no data and hands nothing to its pages.
class ReportsScreen : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kTabCount = 5;
    static constexpr int kPanelWidth = 280;
    enum Tab { ShiftsTab, SalesTab, PurchasesTab, InventoryTab, AccountStatementTab };

    ReportsScreen(AppProvider &app, Router &router, QWidget *parent = nullptr);

    int currentIndex() const { return m_current; }
    QWidget *currentPage() const { return m_page; }
    FinanceNavEntry *navEntry(int index) const { return m_entries[size_t(index)]; }
    QString headerText() const;
    // The panel's entries in the active language, built anew on every call.
    std::vector<ReportNavItem> navItems() const;

public Q_SLOTS:
    void retranslate();
    // Switches to a tab; the current one changes nothing.
    void setCurrentIndex(int index);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *createPage(int index);
    void showPage();

    AppProvider &m_app;
    int m_current = ShiftsTab;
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
