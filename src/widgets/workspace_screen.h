#pragma once

#include "models/financial_period.h"
#include "l10n/text_pair.h"
#include "widgets/shell_icons.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class AppProvider;
class NavEntry;
class QLabel;
class QVBoxLayout;
class Navigator;
class TitleBar;

// The entry of a page of a workspace's panel: its icons, its label in the active
// language and its colour (blue for every entry).
struct NavItemData
{
    QPixmap icon;
    QPixmap selectedIcon;
    QString label;
    QColor colour;
};

// A workspace screen: a navigation panel of tabs beside the page of the current tab
// under a header with its icon and label. Only the current page exists: a page that is
// left is discarded, and built afresh when its tab is chosen again. A subclass names
// its tabs and builds their pages; it calls start() at the end of its constructor.
class WorkspaceScreen : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kPanelWidth = 280;

    struct Setup
    {
        QString prefix; // names the parts: "<prefix>Screen", "<prefix>Tab_<i>", ...
        ShellIcon panelIcon;
        TextPair title;
        std::vector<TextPair> tabs;
        // The icon of a tab, plain or selected, in a colour and size.
        std::function<QPixmap(int index, bool selected, const QColor &colour, int size)> tabIcon;
    };

    int currentIndex() const { return m_current; }
    QWidget *currentPage() const { return m_page; }
    NavEntry *navEntry(int index) const { return m_entries[size_t(index)]; }
    QString headerText() const;
    // The panel's entries in the active language, built anew on every call.
    std::vector<NavItemData> navItems() const;

public Q_SLOTS:
    void retranslate();
    // Switches to a tab; the current one changes nothing.
    void setCurrentIndex(int index);

protected:
    WorkspaceScreen(AppProvider &app, Navigator &router, Setup setup, QWidget *parent);

    // Shows the first page and the texts; the subclass's constructor calls it last.
    void start();
    // Builds the current tab's page again.
    void showPage();
    const TextPair &tabText(int index) const { return m_setup.tabs[size_t(index)]; }
    virtual QWidget *createPage(int index) = 0;
    void showEvent(QShowEvent *event) override;

private:
    int tabCount() const { return int(m_setup.tabs.size()); }

    Setup m_setup;
    int m_current = 0;
    bool m_shownOnce = false;

    TitleBar *m_titleBar;
    QWidget *m_panel;
    QLabel *m_panelTitle;
    std::vector<NavEntry *> m_entries;
    QWidget *m_content;
    QLabel *m_headerIcon;
    QLabel *m_headerText;
    QVBoxLayout *m_pageLayout;
    QPointer<QWidget> m_page;
};

// A page of the workspace whose screen is not part of the program yet: its title over an
// empty page. The closing page keeps the period it was handed.
class FinancePlaceholderPage : public QWidget
{
    Q_OBJECT

public:
    FinancePlaceholderPage(TextPair title, std::optional<FinancialPeriod> period = std::nullopt,
                           QWidget *parent = nullptr);

    const std::optional<FinancialPeriod> &period() const { return m_period; }

public Q_SLOTS:
    void retranslate();

private:
    TextPair m_titleText;
    std::optional<FinancialPeriod> m_period;
    QLabel *m_title;
    QLabel *m_line;
};
