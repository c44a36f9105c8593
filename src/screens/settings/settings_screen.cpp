/*
 * Builds a title bar over two panels, a column of tab entries and a stack of pages, and keeps them
 * in step by index. A tab's number is the same in kTabs, m_navItems, m_pages and the Tab enum, so
 * a change of order must reach all four. A click calls setCurrentIndex, which moves the stack;
 * refreshHeader then reads the stack's index back and updates the selected entry, heading symbol
 * and title. The stack is thus the one record of which tab is open. retranslate rewrites the texts
 * and ends in the same refreshHeader.
 */
#include "screens/settings/settings_screen.h"

#include "l10n/s.h"
#include "l10n/text_pair.h"
#include "providers/app_provider.h"
#include "screens/router.h"
#include "screens/settings/quick_amounts_page.h"
#include "screens/settings/screen_layout_page.h"
#include "widgets/divider.h"
#include "widgets/entrance_effect.h"
#include "widgets/placeholder_page.h"
#include "widgets/shadow_card.h"
#include "widgets/nav_entry.h"
#include "widgets/shell_icons.h"
#include "widgets/theme.h"
#include "widgets/title_bar.h"
#include "widgets/title_bar_links.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

using Theme::Swatch;

namespace {

struct TabInfo
{
    const char *id;
    TextPair text;
    ShellIcon icon;
};

// Rows stand in the order of the Tab enum, because the enum value is used as the row number.
const TabInfo kTabs[SettingsScreen::kTabCount] = {
    {"deviceInfo", {"Device Info", "معلومات الجهاز"}, ShellIcon::Info},
    {"invoiceDetails", {"Invoice Details", "معلومات الفاتورة"}, ShellIcon::ReceiptLong},
    {"invoiceSettings", {"Invoice Settings", "إعدادات الفاتورة"}, ShellIcon::Tune},
    {"printerSettings", {"Printer Settings", "إعدادات الطابعة"}, ShellIcon::Print},
    {"quickActions", {"Quick Actions", "الإجراءات السريعة"}, ShellIcon::Speed},
    {"screenLayout", {"Screen Layout", "تخطيط الشاشة"}, ShellIcon::Dashboard},
    {"dataManagement", {"Data Management", "إدارة البيانات"}, ShellIcon::ImportExport},
};

// A white panel with rounded corners and a soft shadow; the card leaves the shadow its
// full room inside the panel.
ShadowCard *newPanel()
{
    constexpr int kElevation = 3;
    return new ShadowCard(Theme::shadowMargins(kElevation), 16, kElevation);
}

// The panel's contents stay on the white card, off its shadow.
QMargins panelContentMargins(const ShadowCard *panel, int minimumBottom)
{
    const QMargins room = panel->inset().toMargins();
    // The larger of the two wins at the bottom: with a minimum of 12, a shadow room of 9 gives 12
    // and one of 15 gives 15.
    return {room.left(), room.top(), room.right(), qMax(minimumBottom, room.bottom())};
}

QWidget *placeholder(int tab)
{
    auto *page = new PlaceholderPage(kTabs[tab].text);
    // The settings screen's own title bar and header already name the tab.
    page->titleBar()->hide();
    return page;
}

// An unset factory and one that returns null both end in the placeholder, so the caller has a
// widget to add for this tab and later tabs keep their indexes.
QWidget *pageFrom(const SettingsPages::Factory &factory, int tab)
{
    QWidget *page = factory ? factory() : nullptr;
    return page ? page : placeholder(tab);
}

QString headerCss(int size)
{
    return QStringLiteral("color: %1; font-size: %2px; font-weight: 700;").arg(Theme::cssColor(Theme::primaryDark)).arg(size);
}

} // namespace

SettingsScreen::SettingsScreen(AppProvider &app, Router &router, const SettingsPages &pages, QWidget *parent)
    : QWidget(parent)
    , m_titleBar(new TitleBar(QString(), true, false, true, this))
{
    setObjectName(QStringLiteral("settingsScreen"));
    TitleBarLinks::attach(*m_titleBar, app, router);

    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("settingsBody"));
    body->setAutoFillBackground(true);
    QPalette palette = body->palette();
    palette.setColor(QPalette::Window, Theme::shade(Swatch::Grey, 100));
    body->setPalette(palette);
    // The build methods create m_navItems, the labels and m_pages, which the connection and
    // retranslate() below rely on.
    m_sidePanel = buildSidePanel();
    m_sidePanel->setParent(body);
    m_contentPanel = buildContentPanel(app, pages);
    m_contentPanel->setParent(body);
    auto *columns = new QHBoxLayout(body);
    columns->setContentsMargins(16, 16, 16, 16);
    columns->setSpacing(16);
    columns->addWidget(m_sidePanel);
    columns->addWidget(m_contentPanel, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_titleBar);
    layout->addWidget(body, 1);

    // Connected after the pages are in, because the first page added to a stack becomes current
    // and emits this signal while the panel is still being built. From here on, a change made on
    // the stack itself also reaches the header.
    connect(m_pages, &QStackedWidget::currentChanged, this, [this] { refreshHeader(); });

    retranslate();
    setCurrentIndex(DeviceInfo);

    EntranceEffect::Motion side;
    // Equal to the panel's fixed width of 280, so the offset is one full panel to the left.
    side.offset = QPointF(-280, 0);
    EntranceEffect::play(m_sidePanel, side);
    EntranceEffect::Motion content;
    content.offset = QPointF(-100, 0);
    content.opacity = 0.0;
    EntranceEffect::play(m_contentPanel, content);
}

QWidget *SettingsScreen::buildSidePanel()
{
    auto *panel = newPanel();
    panel->setObjectName(QStringLiteral("settingsSidePanel"));
    panel->setFixedWidth(280);
    m_sideIcon = new QLabel(panel);
    m_sideTitle = new QLabel(panel);
    m_sideTitle->setObjectName(QStringLiteral("settingsSideTitle"));
    m_sideTitle->setStyleSheet(headerCss(20));
    auto *header = new QHBoxLayout;
    header->setContentsMargins(20, 20, 20, 12);
    header->setSpacing(10);
    header->addWidget(m_sideIcon);
    header->addWidget(m_sideTitle, 1);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(panelContentMargins(panel, 12));
    layout->setSpacing(2);
    layout->addLayout(header);
    for (int i = 0; i < kTabCount; ++i) {
        const ShellIcon icon = kTabs[i].icon;
        auto *item = new NavEntry(
            NavEntry::sidePanelLook(),
            [icon](QPainter &painter, const QRectF &place, bool selected, Qt::LayoutDirection direction) {
                ShellIcons::paint(painter, place, icon, selected ? Theme::shade(Theme::Swatch::Blue, 700) : Theme::primary,
                                  selected, direction);
            },
            panel);
        item->setObjectName(QStringLiteral("settingsTab_") + QLatin1String(kTabs[i].id));
        // The loop index is captured by value and doubles as the tab's number.
        connect(item, &QAbstractButton::clicked, this, [this, i] { setCurrentIndex(i); });
        layout->addWidget(item);
        m_navItems.append(item);
    }
    layout->addStretch(1);
    return panel;
}

QWidget *SettingsScreen::buildContentPanel(AppProvider &app, const SettingsPages &pages)
{
    auto *panel = newPanel();
    panel->setObjectName(QStringLiteral("settingsContentPanel"));
    m_headerIcon = new QLabel(panel);
    m_headerTitle = new QLabel(panel);
    m_headerTitle->setObjectName(QStringLiteral("settingsHeaderTitle"));
    m_headerTitle->setStyleSheet(headerCss(22));
    auto *headerRow = new QHBoxLayout;
    headerRow->setContentsMargins(24, 20, 24, 16);
    headerRow->setSpacing(12);
    headerRow->addWidget(m_headerIcon);
    headerRow->addWidget(m_headerTitle, 1);
    auto *divider = Divider::line(Theme::shade(Swatch::Grey, 200));

    m_pages = new QStackedWidget(panel);
    m_pages->setObjectName(QStringLiteral("settingsPages"));
    // Pages are added in Tab order, since the stack numbers them by insertion. The constant passed
    // to pageFrom only picks the placeholder's title; it does not decide the position.
    m_pages->addWidget(pageFrom(pages.deviceInfo, DeviceInfo));
    m_pages->addWidget(pageFrom(pages.invoiceDetails, InvoiceDetails));
    m_pages->addWidget(pageFrom(pages.invoiceOptions, InvoiceSettings));
    m_pages->addWidget(pageFrom(pages.printers, PrinterSettings));
    m_pages->addWidget(new QuickAmountsPage(app));
    m_pages->addWidget(new ScreenLayoutPage(app));
    m_pages->addWidget(pageFrom(pages.dataManagement, DataManagement));

    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(panelContentMargins(panel, 8));
    layout->setSpacing(0);
    layout->addLayout(headerRow);
    layout->addWidget(divider);
    layout->addWidget(m_pages, 1);
    return panel;
}

int SettingsScreen::currentIndex() const
{
    return m_pages->currentIndex();
}

void SettingsScreen::setCurrentIndex(int index)
{
    // An index outside 0 to 6 leaves the open page as it is.
    if (index < 0 || index >= kTabCount)
        return;
    m_pages->setCurrentIndex(index);
    // The stack emits no signal when the index is already current, as with the first tab during
    // construction, so the refresh is also called directly. After a real change it runs twice,
    // with the same result.
    refreshHeader();
}

QWidget *SettingsScreen::page(int index) const
{
    // Gives null for an index outside the stack.
    return m_pages->widget(index);
}

QString SettingsScreen::tabTitle(int index)
{
    if (index < 0 || index >= kTabCount)
        return {};
    return kTabs[index].text.shown();
}

void SettingsScreen::refreshHeader()
{
    // An empty stack reports -1, which is raised to 0 so that kTabs is not read out of bounds.
    const int index = qMax(0, m_pages->currentIndex());
    for (int i = 0; i < m_navItems.size(); ++i)
        m_navItems[i]->setSelected(i == index);
    // Drawn anew for the current layout direction and pixel ratio; a kept pixmap would not follow
    // either.
    m_headerIcon->setPixmap(ShellIcons::pixmap(kTabs[index].icon, Theme::primary, 28, true, layoutDirection(), devicePixelRatioF()));
    m_headerTitle->setText(tabTitle(index));
}

// The build methods leave the titles and header symbols blank; this fills them, first from the
// constructor and again whenever the slot is called.
void SettingsScreen::retranslate()
{
    const QString title = S::t("Settings", "الإعدادات");
    m_titleBar->setName(title);
    m_sideTitle->setText(title);
    m_sideIcon->setPixmap(ShellIcons::pixmap(ShellIcon::Settings, Theme::primary, 26, true, layoutDirection(), devicePixelRatioF()));
    for (int i = 0; i < m_navItems.size(); ++i)
        m_navItems[i]->setText(tabTitle(i));
    refreshHeader();
}
