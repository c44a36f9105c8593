/*
 * Builds a two-pane workspace: a panel of tab entries on one side, a header line and one page on
 * the other. The constructor lays the frame out once, then showPage fills the page slot and
 * retranslate writes the texts and the header icon. A click on an entry goes through
 * setCurrentIndex, which moves m_current and calls the same two methods again, so both take the
 * tab from that one field. The label table, the icon list and the Tab enum share one index order
 * and have to change together.
 */
#include "screens/reports_screen.h"

#include "l10n/s.h"
#include "providers/app_provider.h"
#include "screens/document_report_page.h"
#include "screens/entrance_effect.h"
#include "screens/finance/finance_nav_entry.h"
#include "screens/finance_screen.h"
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

// Both languages of a tab's label, kept side by side so that S::t can choose at each call rather
// than when the table is built.
struct ReportsTabText
{
    const char *english;
    const char *arabic;
};

// Row order is the order of ReportsScreen::Tab: row 1 is SalesTab, for which createPage builds the
// sales report.
const ReportsTabText kReportsTabs[ReportsScreen::kTabCount] = {
    {"Shifts", "جلسة"},
    {"Sales", "مبيعات"},
    {"Purchases", "مشتريات"},
    {"Inventory", "المخذون"},
    {"Account Statement", "كشف الحساب"},
};

// The index is not checked here, so callers keep it within 0 to kTabCount - 1. The colour comes
// from the caller; `selected` only changes the flag handed to ShellIcons::pixmap.
QPixmap reportsTabIcon(int index, bool selected, const QColor &colour, int size)
{
    static const ShellIcon icons[ReportsScreen::kTabCount] = {ShellIcon::TimerOff, ShellIcon::TrendingUp,
                                                              ShellIcon::ShoppingCart, ShellIcon::Inventory,
                                                              ShellIcon::ReceiptLong};
    return ShellIcons::pixmap(icons[index], colour, size, !selected);
}

} // namespace

// Most widgets start without a parent and get one when a layout that is installed on a widget
// takes them in, which from then on owns them.
ReportsScreen::ReportsScreen(AppProvider &app, Router &router, QWidget *parent)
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
    setObjectName(QStringLiteral("reportsScreen"));
    TitleBarLinks::attach(*m_titleBar, app, router);

    // The navigation panel.
    m_panel->setObjectName(QStringLiteral("reportsPanel"));
    m_panel->setFixedWidth(kPanelWidth);
    // The selector names this one frame because QLabel derives from QFrame: a bare QFrame rule
    // would reach the labels inside the panel as well.
    m_panel->setStyleSheet(QStringLiteral("QFrame#reportsPanel { background: white; border: none; }"));
    auto *panelHeader = new QWidget;
    auto *panelIcon = new QLabel;
    panelIcon->setFixedSize(40, 40);
    panelIcon->setAlignment(Qt::AlignCenter);
    panelIcon->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;").arg(Theme::cssColor(Theme::shade(Swatch::Blue, 50))));
    panelIcon->setPixmap(ShellIcons::pixmap(ShellIcon::Analytics, Theme::primary, 24, true));
    m_panelTitle->setObjectName(QStringLiteral("panelTitle"));
    m_panelTitle->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 700; color: %1;").arg(Theme::cssColor(Theme::primaryDark)));
    auto *panelHeaderLayout = new QHBoxLayout(panelHeader);
    panelHeaderLayout->setContentsMargins(18, 18, 18, 14);
    panelHeaderLayout->setSpacing(12);
    panelHeaderLayout->addWidget(panelIcon);
    panelHeaderLayout->addWidget(m_panelTitle, 1);

    auto *entries = new QWidget;
    entries->setObjectName(QStringLiteral("reportsEntries"));
    entries->setStyleSheet(QStringLiteral("QWidget#reportsEntries { background: white; }"));
    auto *entriesLayout = new QVBoxLayout(entries);
    entriesLayout->setContentsMargins(0, 4, 0, 12);
    entriesLayout->setSpacing(2);
    // Only the icons are used from this list; the entries get their text from retranslate at the
    // end of the constructor.
    const std::vector<ReportNavItem> items = navItems();
    for (int i = 0; i < kTabCount; ++i) {
        auto *entry = new FinanceNavEntry(items[size_t(i)].icon, items[size_t(i)].selectedIcon);
        entry->setObjectName(QStringLiteral("reportsTab_%1").arg(i));
        entry->setSelected(i == m_current);
        // `i` is captured by value, so each entry keeps its own index after the loop has moved on.
        connect(entry, &QAbstractButton::clicked, this, [this, i] { setCurrentIndex(i); });
        entriesLayout->addWidget(entry);
        m_entries.push_back(entry);
    }
    // The stretch takes the spare height, keeping the entries together at the top of a tall panel.
    entriesLayout->addStretch(1);
    auto *entriesScroll = new QScrollArea;
    entriesScroll->setFrameShape(QFrame::NoFrame);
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
    m_content->setObjectName(QStringLiteral("reportsContent"));
    // A plain QWidget does not paint its palette's Window colour by itself; without this flag the
    // grey set below would not be filled in.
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

    // Both calls need the finished frame: showPage adds to m_pageLayout, and retranslate indexes
    // m_entries up to kTabCount - 1.
    showPage();
    retranslate();
}

// Draws two pixmaps per tab on each call, ten in all: the plain one in the primary colour, the
// selected one in blue.
std::vector<ReportNavItem> ReportsScreen::navItems() const
{
    std::vector<ReportNavItem> items;
    const QColor blue = Theme::shade(Swatch::Blue, 700);
    for (int i = 0; i < kTabCount; ++i) {
        items.push_back({reportsTabIcon(i, false, Theme::primary, 22), reportsTabIcon(i, true, blue, 22),
                         S::t(kReportsTabs[i].english, kReportsTabs[i].arabic), blue});
    }
    return items;
}

QString ReportsScreen::headerText() const
{
    return m_headerText->text();
}

// Also the only place that sets the header's label and icon, which is why setCurrentIndex calls it
// although the language has not changed. The entries' icons do not depend on the language and are
// left alone.
void ReportsScreen::retranslate()
{
    m_titleBar->setName(S::t("Reports", "التقارير"));
    m_panelTitle->setText(S::t("Reports", "التقارير"));
    const std::vector<ReportNavItem> items = navItems();
    for (int i = 0; i < kTabCount; ++i)
        m_entries[size_t(i)]->setText(items[size_t(i)].label);
    m_headerText->setText(items[size_t(m_current)].label);
    m_headerIcon->setPixmap(reportsTabIcon(m_current, true, Theme::shade(Swatch::Blue, 700), 28));
}

// An index such as -1 or 5 is ignored. Choosing the current tab returns early too, so its page is
// not thrown away and rebuilt.
void ReportsScreen::setCurrentIndex(int index)
{
    if (index < 0 || index >= kTabCount || index == m_current)
        return;
    // Set before the calls below, since showPage and retranslate read the new tab from it.
    m_current = index;
    for (int i = 0; i < kTabCount; ++i)
        m_entries[size_t(i)]->setSelected(i == m_current);
    showPage();
    retranslate();
}

// Returns a page without a parent; showPage places it in the layout, which gives it one. The
// default branch reads the label table, so the index must be in range.
QWidget *ReportsScreen::createPage(int index)
{
    switch (index) {
    case SalesTab:
        return new SalesReportScreen(m_app);
    case PurchasesTab:
        return new PurchasesReportScreen(m_app);
    default:
        return new FinancePlaceholderPage(kReportsTabs[index].english, kReportsTabs[index].arabic);
    }
}

void ReportsScreen::showPage()
{
    // Null on the first call, from the constructor. Deletion waits for the event loop, so the old
    // page is hidden at once: a hidden widget takes no room in the layout beside its successor.
    if (m_page) {
        m_page->hide();
        m_page->deleteLater();
    }
    m_page = createPage(m_current);
    m_pageLayout->addWidget(m_page, 1);
    // A page built before the screen is first shown gets no fade of its own; showEvent brings in
    // the whole content area instead.
    if (m_shownOnce) {
        EntranceEffect::Motion fade;
        fade.durationMs = 200;
        fade.opacity = 0.0;
        EntranceEffect::play(m_page, fade);
    }
}

// Plays the entrance on the first show only; later shows stop at the m_shownOnce check.
void ReportsScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // The panel sits on the left in a left-to-right layout and on the right otherwise, so the sign
    // follows the direction. Left to right gives the panel an offset of -280 and the content +100;
    // right to left gives 280 and -100.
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
