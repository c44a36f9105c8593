/*
 * Keeps the open sales in a list together with the index of the active one, which is -1 while the
 * list is empty. Operations on the active sale go through active(), which turns an index outside
 * the list into null. Creating, switching and closing move the index through setActiveTab(), so
 * the flag inside the tab follows it.
 */
#include "providers/sell_tabs_provider.h"

#include <algorithm>

#include "l10n/s.h"
#include "models/invoice_discount.h"
#include "models/sell_item_list.h"
#include "utils/double_actions.h"

#include <QDateTime>
#include <stdexcept>

SellTabsProvider::SellTabsProvider(QObject *parent) : QObject(parent) {}

const SellTab *SellTabsProvider::activeTab() const
{
    return m_activeTabIndex >= 0 && m_activeTabIndex < m_tabs.size() ? &m_tabs[m_activeTabIndex] : nullptr;
}

SellTab *SellTabsProvider::active()
{
    return m_activeTabIndex >= 0 && m_activeTabIndex < m_tabs.size() ? &m_tabs[m_activeTabIndex] : nullptr;
}

// The count is read before the new tab is appended, so the id of the first tab ends in "_0".
QString SellTabsProvider::generateTabId() const
{
    return QString::number(QDateTime::currentMSecsSinceEpoch()) + QLatin1Char('_') + QString::number(m_tabs.size());
}

QString SellTabsProvider::createTab()
{
    if (m_tabs.size() >= kMaxTabs)
        throw std::runtime_error("Maximum number of tabs (10) reached");
    SellTab tab(generateTabId(), S::t("Sell", "بيع"));
    // Must run while the index still names the old tab; after setActiveTab() it would clear the
    // flag of the new one.
    deactivateCurrentTab();
    const int index = int(m_tabs.size());
    m_tabs.append(tab);
    setActiveTab(index);
    Q_EMIT changed();
    return tab.id();
}

bool SellTabsProvider::switchToTab(int index)
{
    if (index < 0 || index >= m_tabs.size())
        return false;
    if (index == m_activeTabIndex)
        return true;
    deactivateCurrentTab();
    setActiveTab(index);
    Q_EMIT changed();
    return true;
}

bool SellTabsProvider::closeTab(int index)
{
    if (index < 0 || index >= m_tabs.size())
        return false;
    m_tabs.removeAt(index);
    adjustActiveTabIndexAfterClose(index);
    Q_EMIT changed();
    return true;
}

void SellTabsProvider::setActiveTab(int index)
{
    // The index moves first because active() reads it to find the tab to flag.
    m_activeTabIndex = index;
    if (auto *tab = active())
        tab->setActive(true);
}

void SellTabsProvider::deactivateCurrentTab()
{
    if (auto *tab = active())
        tab->setActive(false);
}

void SellTabsProvider::adjustActiveTabIndexAfterClose(int closed)
{
    const int left = int(m_tabs.size());
    if (left == 0) {
        m_activeTabIndex = -1;
    } else if (closed == m_activeTabIndex) {
        // The tab that slid into the gap becomes active, or the new last one when the closed tab
        // stood at the end: of three tabs, closing active tab 1 keeps index 1, closing active tab
        // 2 gives 1.
        setActiveTab(closed < left ? closed : left - 1);
    } else if (closed < m_activeTabIndex) {
        // The same sale stays active one place further left: closing tab 0 while 2 is active gives
        // 1. A tab closed to the right of the active one moves nothing.
        setActiveTab(m_activeTabIndex - 1);
    }
}

void SellTabsProvider::updateActiveTabItems(const QList<SellItem> &lines)
{
    SellTab *tab = active();
    if (!tab)
        return;
    const QList<SellItem> fitted = InvoiceDiscount::fitToAllowance(lines);
    // When this throws, the discount text and the signal below are not reached, so the tab keeps
    // its earlier state.
    tab->replaceAllItems(fitted);
    tab->updateLastModified();
    tab->setDiscountText(DoubleActions::toFixed(SellItemList::totalDiscTaxInclusive(fitted), 2));
    Q_EMIT changed();
}

void SellTabsProvider::updateActiveTabDiscount(const QString &text)
{
    SellTab *tab = active();
    if (!tab)
        return;
    tab->setDiscountText(text);
    tab->updateLastModified();
    Q_EMIT changed();
}

void SellTabsProvider::applyActiveTabInvoiceDiscount(const QString &text)
{
    SellTab *tab = active();
    if (!tab)
        return;
    tab->applyInvoiceDiscount(text);
    Q_EMIT changed();
}

void SellTabsProvider::updateActiveTabCustomer(const std::optional<Account> &customer)
{
    SellTab *tab = active();
    if (!tab)
        return;
    tab->setCustomer(customer);
    tab->updateLastModified();
    Q_EMIT changed();
}

void SellTabsProvider::holdActiveTabScan(const QString &code)
{
    SellTab *tab = active();
    if (!tab)
        return;
    tab->holdScan(code);
    Q_EMIT changed();
}

QStringList SellTabsProvider::takeActiveTabHeldScans()
{
    SellTab *tab = active();
    // With no code held nothing changes, so no signal is sent.
    if (!tab || tab->heldScans().isEmpty())
        return {};
    const QStringList codes = tab->takeHeldScans();
    Q_EMIT changed();
    return codes;
}

void SellTabsProvider::clearActiveTab()
{
    SellTab *tab = active();
    if (!tab)
        return;
    tab->clearItems();
    tab->setCustomer(std::nullopt);
    tab->setDiscountText(QStringLiteral("0.00"));
    tab->updateLastModified();
    Q_EMIT changed();
}

int SellTabsProvider::salesInProgress() const
{
    return int(std::count_if(m_tabs.begin(), m_tabs.end(), [](const SellTab &tab) { return !tab.sellItems().isEmpty(); }));
}
