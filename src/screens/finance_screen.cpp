/*
 * Builds the finance workspace: a navigation panel of tabs beside one page under a header. A click
 * on a tab goes to setCurrentIndex, which moves the selection, lets showPage swap the page and
 * lets retranslate rewrite the header. The tab texts, the icon choice and the page factory are all
 * looked up by the tab's number, so they must agree with the order of the Tab enum. A period
 * chosen for closing is stored first and reaches the closing page when that page is built. The
 * flag m_shownOnce separates the screen's first appearance, which moves panel and content in, from
 * later page changes, which fade.
 */
#include "screens/finance_screen.h"

#include "l10n/s.h"
#include "providers/app_provider.h"
#include "screens/entrance_effect.h"
#include "screens/finance/accounts_balances_page.h"
#include "screens/finance/accounts_tree_page.h"
#include "screens/finance/employees_page.h"
#include "screens/finance/finance_icons.h"
#include "screens/finance/finance_nav_entry.h"
#include "screens/shell_icons.h"
#include "screens/title_bar_links.h"
#include "widgets/theme.h"
#include "widgets/title_bar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using Theme::Swatch;

namespace {

struct FinanceTabText
{
    const char *english;
    const char *arabic;
};

// Rows stand in the order of the Tab enum: row 3 belongs to AccountsBalancesTab and reads
// "Accounts & Balances Guide". A missing row would still compile and leave null pointers at the
// end of the array.
const FinanceTabText kFinanceTabs[FinanceScreen::kTabCount] = {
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

// The selected state goes inverted into the last argument of ShellIcons::pixmap. The tree icon is
// given no such flag, so its two states differ only in the colour the caller passes.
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

// The two texts are kept as bare pointers, so they must outlive the page; the literals in
// kFinanceTabs do.
FinancePlaceholderPage::FinancePlaceholderPage(const char *english, const char *arabic,
                                               std::optional<FinancialPeriod> period, QWidget *parent)
    : QWidget(parent)
    , m_english(english)
    , m_arabic(arabic)
    , m_period(std::move(period))
    , m_title(new QLabel)
    , m_line(new QLabel)
{
    setObjectName(QStringLiteral("financePlaceholder"));
    m_title->setObjectName(QStringLiteral("placeholderTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setStyleSheet(Theme::css(Theme::TextStyle::HeadlineMedium));
    m_line->setObjectName(QStringLiteral("placeholderPeriod"));
    m_line->setAlignment(Qt::AlignCenter);
    // The period's name is data: as plain text, markup in it is shown literally instead of being
    // interpreted.
    m_line->setTextFormat(Qt::PlainText);
    m_line->setStyleSheet(QStringLiteral("color: %1; font-size: 15px;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 600))));
    auto *layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(m_title);
    layout->addWidget(m_line);
    layout->addStretch(1);
    // Must follow the addWidget calls: making the period line visible while it has no parent would
    // open it as a window of its own.
    retranslate();
}

void FinancePlaceholderPage::retranslate()
{
    m_title->setText(S::t(m_english, m_arabic));
    m_line->setText(m_period ? m_period->periodName : QString());
    m_line->setVisible(m_period.has_value());
}

// Widgets created here without a parent get one when a layout or the scroll area takes them in.
// The app is held by reference and handed to pages built later, so it must outlive the screen.
FinanceScreen::FinanceScreen(AppProvider &app, Router &router, QWidget *parent)
    : QWidget(parent)
    , m_app(app)
    , m_titleBar(new TitleBar(QString(), true, false, true, this))
    , m_panel(new QFrame)
    , m_panelTitle(new QLabel)
    , m_content(new QWidget)
    , m_headerIcon(new QLabel)
    , m_headerText(new QLabel)
    , m_pageLayout(new QVBoxLayout)
{
    setObjectName(QStringLiteral("financeScreen"));
    TitleBarLinks::attach(*m_titleBar, app, router);

    // The navigation panel.
    m_panel->setObjectName(QStringLiteral("financePanel"));
    m_panel->setFixedWidth(kPanelWidth);
    // The selector ties the rule to the panel itself; a bare background rule would also reach the
    // widgets inside it.
    m_panel->setStyleSheet(QStringLiteral("QFrame#financePanel { background: white; border: none; }"));
    auto *panelHeader = new QWidget;
    auto *panelIcon = new QLabel;
    panelIcon->setFixedSize(40, 40);
    panelIcon->setAlignment(Qt::AlignCenter);
    panelIcon->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;").arg(Theme::cssColor(Theme::shade(Swatch::Blue, 50))));
    panelIcon->setPixmap(ShellIcons::pixmap(ShellIcon::ManagedAccounts, Theme::primary, 24, true));
    m_panelTitle->setObjectName(QStringLiteral("panelTitle"));
    m_panelTitle->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 700; color: %1;").arg(Theme::cssColor(Theme::primaryDark)));
    auto *panelHeaderLayout = new QHBoxLayout(panelHeader);
    panelHeaderLayout->setContentsMargins(18, 18, 18, 14);
    panelHeaderLayout->setSpacing(12);
    panelHeaderLayout->addWidget(panelIcon);
    panelHeaderLayout->addWidget(m_panelTitle, 1);

    auto *entries = new QWidget;
    entries->setObjectName(QStringLiteral("financeEntries"));
    entries->setStyleSheet(QStringLiteral("QWidget#financeEntries { background: white; }"));
    auto *entriesLayout = new QVBoxLayout(entries);
    entriesLayout->setContentsMargins(0, 4, 0, 12);
    entriesLayout->setSpacing(2);
    const std::vector<NavItemData> items = navItems();
    for (int i = 0; i < kTabCount; ++i) {
        auto *entry = new FinanceNavEntry(items[size_t(i)].icon, items[size_t(i)].selectedIcon);
        entry->setObjectName(QStringLiteral("financeTab_%1").arg(i));
        entry->setSelected(i == m_current);
        // The index is captured by value, so each entry keeps its own tab number after the loop
        // has moved on.
        connect(entry, &QAbstractButton::clicked, this, [this, i] { setCurrentIndex(i); });
        entriesLayout->addWidget(entry);
        m_entries.push_back(entry);
    }
    entriesLayout->addStretch(1);
    auto *entriesScroll = new QScrollArea;
    entriesScroll->setFrameShape(QFrame::NoFrame);
    // The entry list follows the width of the viewport, and scrolls vertically when the window is
    // too low for all the tabs.
    entriesScroll->setWidgetResizable(true);
    entriesScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    entriesScroll->setWidget(entries);
    auto *divider = new QFrame;
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 200))));
    auto *panelLayout = new QVBoxLayout(m_panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    panelLayout->addWidget(panelHeader);
    panelLayout->addWidget(divider);
    panelLayout->addWidget(entriesScroll, 1);

    // The content area: the header line over the current page.
    m_content->setObjectName(QStringLiteral("financeContent"));
    // A plain child widget does not paint its Window colour by itself; without this flag the grey
    // set below would not show.
    m_content->setAutoFillBackground(true);
    QPalette palette = m_content->palette();
    palette.setColor(QPalette::Window, Theme::shade(Swatch::Grey, 100));
    m_content->setPalette(palette);
    m_headerText->setObjectName(QStringLiteral("contentHeader"));
    m_headerText->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 700; color: %1;")
                                    .arg(Theme::cssColor(Theme::shade(Swatch::Blue, 700))));
    auto *header = new QHBoxLayout;
    header->setContentsMargins(24, 18, 24, 6);
    header->setSpacing(12);
    header->addWidget(m_headerIcon);
    header->addWidget(m_headerText, 1);
    m_pageLayout->setContentsMargins(16, 6, 16, 12);
    auto *contentLayout = new QVBoxLayout(m_content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    contentLayout->addLayout(header);
    contentLayout->addLayout(m_pageLayout, 1);

    auto *panelEdge = new QFrame;
    panelEdge->setFixedWidth(1);
    panelEdge->setStyleSheet(QStringLiteral("background: %1;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 300))));
    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(m_panel);
    body->addWidget(panelEdge);
    body->addWidget(m_content, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_titleBar);
    layout->addLayout(body, 1);

    // Comes after m_pageLayout has joined the content's layout, since that is what gives the new
    // page its parent. The retranslate call needs all entries in m_entries, so it also stays
    // behind the loop above.
    showPage();
    retranslate();
}

// Blue serves both as the entry's colour and as the colour of its selected icon; the unselected
// icon takes the primary colour.
std::vector<NavItemData> FinanceScreen::navItems() const
{
    std::vector<NavItemData> items;
    const QColor blue = Theme::shade(Swatch::Blue, 700);
    for (int i = 0; i < kTabCount; ++i) {
        items.push_back({financeTabIcon(i, false, Theme::primary, 22), financeTabIcon(i, true, blue, 22),
                         S::t(kFinanceTabs[i].english, kFinanceTabs[i].arabic), blue});
    }
    return items;
}

QString FinanceScreen::headerText() const
{
    return m_headerText->text();
}

// Besides a language change this also serves a tab change, because the header's text and icon
// depend on m_current. It indexes m_entries without a check, so every entry must exist before the
// first call.
void FinanceScreen::retranslate()
{
    m_titleBar->setName(S::t("Finance", "المالية"));
    m_panelTitle->setText(S::t("Finance", "المالية"));
    // Just the labels are used here; the entries keep the icons they were constructed with, which
    // do not depend on the language.
    const std::vector<NavItemData> items = navItems();
    for (int i = 0; i < kTabCount; ++i)
        m_entries[size_t(i)]->setText(items[size_t(i)].label);
    m_headerText->setText(items[size_t(m_current)].label);
    m_headerIcon->setPixmap(financeTabIcon(m_current, true, Theme::shade(Swatch::Blue, 700), 28));
}

void FinanceScreen::setCurrentIndex(int index)
{
    // Indexes outside 0 to 8 are ignored. Choosing the current tab again also stops here, so its
    // page is not rebuilt and keeps what the user has entered or scrolled to.
    if (index < 0 || index >= kTabCount || index == m_current)
        return;
    m_current = index;
    for (int i = 0; i < kTabCount; ++i)
        m_entries[size_t(i)]->setSelected(i == m_current);
    showPage();
    retranslate();
}

void FinanceScreen::onPeriodSelected(const FinancialPeriod &period)
{
    // Copied before any page is replaced: createPage reads this member, and the argument may
    // belong to the page that is about to go.
    m_selectedPeriod = period;
    // setCurrentIndex would return early for the current tab and leave the old period on display,
    // so the page is replaced directly. The header needs no refresh, as the tab stays the same.
    if (m_current == ClosePeriodTab) {
        // Already there: the closing page is built again with the new period.
        showPage();
        return;
    }
    setCurrentIndex(ClosePeriodTab);
}

// Returns a page without a parent; showPage hands it over by adding it to the layout. The index is
// not checked here: it must lie in 0 to 8, which setCurrentIndex ensures for m_current.
QWidget *FinanceScreen::createPage(int index)
{
    const FinanceTabText &text = kFinanceTabs[index];
    switch (index) {
    case EmployeesTab:
        return new EmployeesPage(m_app);
    case AccountsTreeTab:
        return new AccountsTreePage(m_app);
    case AccountsBalancesTab:
        return new AccountsBalancesPage(m_app);
    // The period may still be empty when the tab is opened from the panel; the placeholder then
    // hides its period line.
    case ClosePeriodTab:
        return new FinancePlaceholderPage(text.english, text.arabic, m_selectedPeriod);
    default:
        return new FinancePlaceholderPage(text.english, text.arabic);
    }
}

// Replaces the page for m_current without asking whether the tab changed, so callers set
// m_current, and the period if there is one, beforehand.
void FinanceScreen::showPage()
{
    if (m_page) {
        // Hiding takes the old page out of the layout at once, while deleteLater waits for the
        // event loop. The change may have been started by a signal of that very page, which must
        // survive until its handler has returned.
        m_page->hide();
        m_page->deleteLater();
    }
    m_page = createPage(m_current);
    m_pageLayout->addWidget(m_page, 1);
    // A page built before the screen is first shown gets no fade of its own, because it comes in
    // with the motion of the whole content area.
    if (m_shownOnce) {
        EntranceEffect::Motion fade;
        fade.durationMs = 200;
        fade.opacity = 0.0;
        EntranceEffect::play(m_page, fade);
    }
}

void FinanceScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Showing the screen again after it was hidden does not replay the entrance.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // The sign mirrors the motion with the layout. Left to right, side is -1: the panel's offset
    // is -280, its full width beyond the left edge, and the content's is +100. Right to left they
    // become +280 and -100.
    const qreal side = layoutDirection() == Qt::RightToLeft ? 1 : -1;
    EntranceEffect::Motion panel;
    panel.durationMs = 300;
    panel.curve = QEasingCurve::OutCubic;
    panel.offset = QPointF(side * kPanelWidth, 0);
    EntranceEffect::play(m_panel, panel);
    EntranceEffect::Motion content;
    content.durationMs = 300;
    content.curve = QEasingCurve::OutCubic;
    content.offset = QPointF(-side * 100, 0);
    content.opacity = 0.0;
    EntranceEffect::play(m_content, content);
}
