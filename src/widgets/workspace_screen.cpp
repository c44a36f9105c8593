/*
 * Builds a screen with a panel of tabs beside one content page, and a plain page that centres a
 * title with an optional period under it. The screen's constructor lays out the frame and the tab
 * entries but leaves them without texts or page, so start() has to follow. From then on a click on
 * an entry goes through setCurrentIndex(), which moves the selection, has showPage() replace the
 * page and calls retranslate() for the header. m_current ties these together: it indexes the
 * entries, the items of navItems() and the page to create.
 */
#include "widgets/divider.h"
#include "widgets/workspace_screen.h"

#include "l10n/s.h"
#include "widgets/entrance_effect.h"
#include "widgets/nav_entry.h"
#include "widgets/theme.h"
#include "widgets/title_bar.h"
#include "widgets/title_bar_links.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using Theme::Swatch;

WorkspaceScreen::WorkspaceScreen(AppProvider &app, Navigator &router, Setup setup, QWidget *parent)
    : QWidget(parent)
    , m_setup(std::move(setup))
    , m_titleBar(new TitleBar(QString(), true, false, true, this))
    , m_panel(new QFrame)
    , m_panelTitle(new QLabel)
    , m_content(new QWidget)
    , m_headerIcon(new QLabel)
    , m_headerText(new QLabel)
    , m_pageLayout(new QVBoxLayout)
{
    setObjectName(m_setup.prefix + QStringLiteral("Screen"));
    TitleBarLinks::attach(*m_titleBar, app, router);

    // The navigation panel.
    m_panel->setObjectName(m_setup.prefix + QStringLiteral("Panel"));
    m_panel->setFixedWidth(kPanelWidth);
    // The prefix is part of both the object name and the selector; if the two differ, the style no
    // longer applies. The entries' background below works the same way.
    m_panel->setStyleSheet(QStringLiteral("QFrame#%1Panel { background: white; border: none; }").arg(m_setup.prefix));
    auto *panelHeader = new QWidget;
    auto *panelIcon = new QLabel;
    panelIcon->setFixedSize(40, 40);
    panelIcon->setAlignment(Qt::AlignCenter);
    panelIcon->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;").arg(Theme::cssColor(Theme::shade(Swatch::Blue, 50))));
    panelIcon->setPixmap(ShellIcons::pixmap(m_setup.panelIcon, Theme::primary, 24, true));
    m_panelTitle->setObjectName(QStringLiteral("panelTitle"));
    m_panelTitle->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 700; color: %1;").arg(Theme::cssColor(Theme::primaryDark)));
    auto *panelHeaderLayout = new QHBoxLayout(panelHeader);
    panelHeaderLayout->setContentsMargins(18, 18, 18, 14);
    panelHeaderLayout->setSpacing(12);
    panelHeaderLayout->addWidget(panelIcon);
    panelHeaderLayout->addWidget(m_panelTitle, 1);

    auto *entries = new QWidget;
    entries->setObjectName(m_setup.prefix + QStringLiteral("Entries"));
    entries->setStyleSheet(QStringLiteral("QWidget#%1Entries { background: white; }").arg(m_setup.prefix));
    auto *entriesLayout = new QVBoxLayout(entries);
    entriesLayout->setContentsMargins(0, 4, 0, 12);
    entriesLayout->setSpacing(2);
    const std::vector<NavItemData> items = navItems();
    for (int i = 0; i < tabCount(); ++i) {
        // The icons are copied into the painting function because the items vector ends with the
        // constructor, while the entry goes on painting. The label is left out here and set by
        // retranslate().
        auto *entry = new NavEntry(NavEntry::workspaceLook(),
                                   [icon = items[size_t(i)].icon, selectedIcon = items[size_t(i)].selectedIcon](
                                       QPainter &painter, const QRectF &place, bool selected, Qt::LayoutDirection) {
                                       painter.drawPixmap(place.toRect(), selected ? selectedIcon : icon);
                                   });
        entry->setObjectName(m_setup.prefix + QStringLiteral("Tab_%1").arg(i));
        entry->setSelected(i == m_current);
        connect(entry, &QAbstractButton::clicked, this, [this, i] { setCurrentIndex(i); });
        entriesLayout->addWidget(entry);
        // Entries are kept in tab order, so that m_entries[i] is the entry of tab i wherever the
        // two are matched by index.
        m_entries.push_back(entry);
    }
    entriesLayout->addStretch(1);
    auto *entriesScroll = new QScrollArea;
    entriesScroll->setFrameShape(QFrame::NoFrame);
    // The entries take the width of the scroll area, so with the horizontal bar off only a list
    // too tall for the panel scrolls.
    entriesScroll->setWidgetResizable(true);
    entriesScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    entriesScroll->setWidget(entries);
    auto *divider = Divider::line(Theme::shade(Swatch::Grey, 200));
    auto *panelLayout = new QVBoxLayout(m_panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    panelLayout->addWidget(panelHeader);
    panelLayout->addWidget(divider);
    panelLayout->addWidget(entriesScroll, 1);

    // The content area: the header line over the current page.
    m_content->setObjectName(m_setup.prefix + QStringLiteral("Content"));
    // A plain child widget does not fill its own background by default; with this on it paints the
    // palette's Window colour set below.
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

    // The panel, its edge and the content were made without a parent; adding their layout to this
    // one makes them children of the screen, which then owns them.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_titleBar);
    layout->addLayout(body, 1);

}

// To be called once the screen is constructed and before it is used. Called before the first show,
// it brings in the first page without a fade, because m_shownOnce is still false.
void WorkspaceScreen::start()
{
    showPage();
    retranslate();
}

std::vector<NavItemData> WorkspaceScreen::navItems() const
{
    // Nothing is cached: icons and labels are made anew on each call, so retranslate() gets the
    // texts as they are at that moment.
    std::vector<NavItemData> items;
    const QColor blue = Theme::shade(Swatch::Blue, 700);
    for (int i = 0; i < tabCount(); ++i) {
        items.push_back({m_setup.tabIcon(i, false, Theme::primary, 22), m_setup.tabIcon(i, true, blue, 22),
                         tabText(i).shown(), blue});
    }
    return items;
}

QString WorkspaceScreen::headerText() const
{
    return m_headerText->text();
}

// Also runs at each change of tab, since the header takes its text and icon from the current one.
// It reads the item at m_current without a check, so there must be at least one tab. The page
// itself is not touched here.
void WorkspaceScreen::retranslate()
{
    m_titleBar->setName(m_setup.title.shown());
    m_panelTitle->setText(m_setup.title.shown());
    const std::vector<NavItemData> items = navItems();
    for (int i = 0; i < tabCount(); ++i)
        m_entries[size_t(i)]->setText(items[size_t(i)].label);
    m_headerText->setText(items[size_t(m_current)].label);
    m_headerIcon->setPixmap(m_setup.tabIcon(m_current, true, Theme::shade(Swatch::Blue, 700), 28));
}

void WorkspaceScreen::setCurrentIndex(int index)
{
    // With three tabs, -1 and 3 are ignored. So is the current index, which means that a click on
    // the selected tab keeps its page and whatever was entered there.
    if (index < 0 || index >= tabCount() || index == m_current)
        return;
    m_current = index;
    for (int i = 0; i < tabCount(); ++i)
        m_entries[size_t(i)]->setSelected(i == m_current);
    showPage();
    retranslate();
}

void WorkspaceScreen::showPage()
{
    // Pages are not kept: coming back to a tab creates a new one, and the state of the old widget
    // is gone. Deletion waits for the event loop, because the change of tab may have been asked
    // from within the old page's own handler; hiding it at once takes it off the screen and out of
    // the layout meanwhile.
    if (m_page) {
        m_page->hide();
        m_page->deleteLater();
    }
    m_page = createPage(m_current);
    m_pageLayout->addWidget(m_page, 1);
    // Before the first show the page has no fade of its own, as showEvent() brings in the whole
    // content area, page included.
    if (m_shownOnce) {
        EntranceEffect::Motion fade;
        fade.durationMs = 200;
        fade.opacity = 0.0;
        EntranceEffect::play(m_page, fade);
    }
}

void WorkspaceScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Qt sends a show event each time the screen is shown again, so the entrance is limited to the
    // first one.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // Read left to right, side is -1: the panel's offset is its full width to the left and the
    // content's is 100 to the right. Right to left, both signs turn round, so each part still
    // belongs to its own edge.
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

FinancePlaceholderPage::FinancePlaceholderPage(TextPair title, std::optional<FinancialPeriod> period, QWidget *parent)
    : QWidget(parent)
    , m_titleText(title)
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
    // The period's name is shown literally, even if it holds characters that look like markup.
    m_line->setTextFormat(Qt::PlainText);
    m_line->setStyleSheet(QStringLiteral("color: %1; font-size: 15px;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 600))));
    auto *layout = new QVBoxLayout(this);
    // Equal stretches above and below keep the texts in the vertical middle at any height.
    layout->addStretch(1);
    layout->addWidget(m_title);
    layout->addWidget(m_line);
    layout->addStretch(1);
    // Has to come after the layout has taken the labels in: retranslate() may make m_line visible,
    // and a label without a parent would then open as a window of its own.
    retranslate();
}

void FinancePlaceholderPage::retranslate()
{
    m_title->setText(m_titleText.shown());
    // Without a period the line is emptied and hidden, so it takes no height and the title alone
    // is centred.
    m_line->setText(m_period ? m_period->periodName : QString());
    m_line->setVisible(m_period.has_value());
}
