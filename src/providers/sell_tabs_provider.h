#pragma once

#include "models/account.h"
#include "models/sell_item.h"
#include "models/sell_tab.h"

#include <QList>
#include <QObject>
#include <optional>

// The open sales of the selling screen: up to ten tabs in memory, one of them active.
// Made once at start-up beside AppProvider and passed by reference. Every operation that
// changes something ends with exactly one changed(); the operations on the active tab do
// nothing at all while no tab is active.
class SellTabsProvider : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxTabs = 10;

    explicit SellTabsProvider(QObject *parent = nullptr);

    // Appends a new empty tab named "Sell" / "بيع" and makes it active; gives its id.
    // Throws std::runtime_error("Maximum number of tabs (10) reached") at ten tabs.
    QString createTab();
    // False for an index outside the list; the active index gives true without a change.
    bool switchToTab(int index);
    // False for an index outside the list; otherwise the tab goes with what it holds.
    bool closeTab(int index);

    QList<SellTab> tabs() const { return m_tabs; }
    int tabCount() const { return int(m_tabs.size()); }
    bool hasActiveTabs() const { return !m_tabs.isEmpty(); }
    int activeTabIndex() const { return m_activeTabIndex; }
    // The tabs holding lines: the sales in progress that quitting would lose.
    int salesInProgress() const;
    // The active tab, or null.
    const SellTab *activeTab() const;

    // Replaces the active tab's lines (SellTab::replaceAllItems: throws
    // std::invalid_argument for a quantity that is not positive, changing nothing) and
    // writes the lines' discount with tax into its discount text. A discount the lines no
    // longer allow (a price lowered, a minimum price met) is brought within what they
    // allow first (InvoiceDiscount::fitToAllowance).
    void updateActiveTabItems(const QList<SellItem> &lines);
    void updateActiveTabDiscount(const QString &text);
    // An invoice discount typed on the screen (SellTab::applyInvoiceDiscount: spread over
    // the lines while they allow it, the text kept as typed); one notification.
    void applyActiveTabInvoiceDiscount(const QString &text);
    void updateActiveTabCustomer(const std::optional<Account> &customer);
    // A code scanned at the active tab while a dialog was open over it (SellTab::holdScan),
    // and the active tab's held codes taken out of it, in the order scanned.
    void holdActiveTabScan(const QString &code);
    QStringList takeActiveTabHeldScans();
    // No lines, no customer, discount "0.00"; the tab's id and name stay.
    void clearActiveTab();

Q_SIGNALS:
    void changed();

private:
    SellTab *active();
    QString generateTabId() const;
    void setActiveTab(int index);
    void deactivateCurrentTab();
    void adjustActiveTabIndexAfterClose(int closed);

    QList<SellTab> m_tabs;
    int m_activeTabIndex = -1;
};
