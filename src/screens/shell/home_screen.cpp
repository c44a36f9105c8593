/*
 * Builds the main menu from two static tables, one row for each card, and ties cards to rows by
 * index. A click hands the row to activate(), which pushes the row's route or, for a row without
 * one, emits endShiftRequested(). refreshPermissions() and retranslate() write the enabled state
 * and the captions onto cards that already exist, so they run after buildModules() and
 * buildActions() have filled the two card lists. setBusy() holds back further End Shift requests
 * until it is called with false.
 */
#include "screens/shell/home_screen.h"

#include "l10n/s.h"
#include "providers/app_provider.h"
#include "screens/router.h"
#include "screens/shell/action_card.h"
#include "screens/shell/module_card.h"
#include "screens/shell/screen_background.h"
#include "widgets/card_grid.h"
#include "widgets/entrance_effect.h"
#include "widgets/shell_icons.h"
#include "widgets/theme.h"
#include "widgets/title_bar.h"
#include "widgets/title_bar_links.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

using Theme::Swatch;

namespace {

// Must equal the id of the End Shift row in actions(): setBusy() finds the card by it, and with a
// different text the lookup gives null and the card is not marked.
const QString kEndShift = QStringLiteral("endShift");

QString headingCss()
{
    return QStringLiteral("color: %1; font-size: 22px; font-weight: 700;").arg(Theme::cssColor(Theme::primaryDark));
}

} // namespace

// The order of the rows is the order in the grid and also the index into m_moduleCards. At five to
// a row the fourteen cards fill rows of 5, 5 and 4. The list is static because the click handlers
// keep references to its rows.
const QList<HomeScreen::ModuleEntry> &HomeScreen::modules()
{
    // Finance, Units and Services open with the Suppliers key.
    static const QList<ModuleEntry> list{
        {"sales", {"Sales", "مبيعات"}, ShellIcon::TrendingUp, {QStringLiteral("sales")}, "/sales"},
        {"purchases", {"Purchases", "مشتريات"}, ShellIcon::ShoppingCart, {QStringLiteral("purchases")}, "/purchases"},
        {"bonds", {"Bonds", "السندات"}, ShellIcon::ReceiptLong, {QStringLiteral("bonds")}, "/bonds"},
        {"users", {"Users", "المستخدمين"}, ShellIcon::People, {QStringLiteral("userManage")}, "/users"},
        {"customers", {"Customers", "العملاء"}, ShellIcon::Person, {QStringLiteral("customers")}, "/customers"},
        {"suppliers", {"Suppliers", "الموردين"}, ShellIcon::Business, {QStringLiteral("suppliers")}, "/suppliers"},
        {"finance", {"Finance", "المالية"}, ShellIcon::ManagedAccounts, {QStringLiteral("suppliers")}, "/finance"},
        {"units", {"Units", "الوحدات"}, ShellIcon::Unfold, {QStringLiteral("suppliers")}, "/units"},
        {"services", {"Services", "الخدمات"}, ShellIcon::DesignServices, {QStringLiteral("suppliers")}, "/services"},
        {"products", {"Products", "المنتجات"}, ShellIcon::Inventory, {QStringLiteral("inventoryManage")}, "/products"},
        {"categories", {"Categories", "الفئات"}, ShellIcon::Category, {QStringLiteral("inventoryManage")}, "/categories"},
        {"adds", {"Adds", "الإضافات"}, ShellIcon::AddTask, {QStringLiteral("inventoryManage")}, "/adds"},
        {"reports", {"Reports", "التقارير"}, ShellIcon::Analytics, {QStringLiteral("reports")}, "/reports"},
        {"settings", {"Settings", "الإعدادات"}, ShellIcon::Settings, {QStringLiteral("settingsManage")}, "/settings"},
    };
    return list;
}

// Same index rule as modules(), here with m_actionCards and the accent colours in buildActions().
// A null route marks the row that activate() answers with a signal instead of a screen.
const QList<HomeScreen::ModuleEntry> &HomeScreen::actions()
{
    // The Bond row has two keys and either is enough: a user holding only "receipt" gets the card
    // too.
    static const QList<ModuleEntry> list{
        {"sell", {"Sell", "بيع"}, ShellIcon::PointOfSale, {QStringLiteral("sell")}, "/sell"},
        {"buy", {"Buy", "شراء"}, ShellIcon::ShoppingBag, {QStringLiteral("buy")}, "/buy"},
        {"bond", {"Bond", "سند"}, ShellIcon::Receipt, {QStringLiteral("catch_receipt"), QStringLiteral("receipt")}, "/bond"},
        {"endShift", {"End Shift", "إغلاق الجلسة"}, ShellIcon::TimerOff, {QStringLiteral("closeSession")}, nullptr},
    };
    return list;
}

HomeScreen::HomeScreen(AppProvider &app, Router &router, QWidget *parent)
    : QWidget(parent)
    , m_app(app)
    , m_router(router)
    , m_titleBar(new TitleBar(QString(), true, true, false, this))
    , m_body(new ScreenBackground(QColor(Theme::primaryLight.red(), Theme::primaryLight.green(), Theme::primaryLight.blue(), 90), this))
{
    setObjectName(QStringLiteral("homeScreen"));
    TitleBarLinks::attach(*m_titleBar, app, router);

    m_modulesColumn = buildModules();
    m_actionsColumn = buildActions();
    auto *columns = new QHBoxLayout(m_body);
    columns->setContentsMargins(20, 20, 20, 20);
    columns->setSpacing(24);
    // The stretch factors share what is left after margins and spacing: in a body 1464 px wide,
    // 1400 px remain and split into 1000 and 400.
    columns->addWidget(m_modulesColumn, 5);
    columns->addWidget(m_actionsColumn, 2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_titleBar);
    layout->addWidget(m_body, 1);

    // A change of the signed-in user shows at once.
    connect(&app, &AppProvider::changed, this, &HomeScreen::refreshPermissions);

    // The connection above only reports later changes, so the first captions and the first
    // permissions are set here.
    retranslate();
    refreshPermissions();

    // OutBack runs a little past its end value and comes back, so the columns overshoot before
    // they settle.
    EntranceEffect::Motion rise;
    rise.durationMs = 800;
    rise.curve = QEasingCurve::OutBack;
    rise.heightShare = 0.3;
    EntranceEffect::play(m_modulesColumn, rise);
    EntranceEffect::play(m_actionsColumn, rise);
}

QWidget *HomeScreen::buildModules()
{
    auto *column = new QWidget(m_body);
    column->setObjectName(QStringLiteral("homeModules"));
    column->setMinimumWidth(1); // the 5 : 2 split decides the width
    m_modulesHeading = new QLabel(column);
    m_modulesHeading->setObjectName(QStringLiteral("modulesHeading"));
    m_modulesHeading->setStyleSheet(headingCss());
    auto *grid = new CardGrid(5, 16, 1.2); // five to a row, 1.2 times as wide as high
    grid->setObjectName(QStringLiteral("moduleGrid"));
    // Half the gap on each side, at most what the cards need for their shadows.
    const QMargins room = ModuleCard::shadowRoom();
    // Above and below, 6 and 10 px share the 16 px gap unevenly. A shadow room of 12 px on the
    // left is cut to 8, one of 5 px stays 5.
    grid->setOverhang(QMargins(qMin(8, room.left()), qMin(6, room.top()), qMin(8, room.right()), qMin(10, room.bottom())));
    for (const ModuleEntry &entry : modules()) {
        auto *card = new ModuleCard(entry.icon);
        card->setObjectName(QStringLiteral("moduleCard_") + QLatin1String(entry.id));
        // entry refers to a row of the static list, not to a loop copy, so the handler can still
        // use it long after the loop has ended.
        connect(card, &QAbstractButton::clicked, this, [this, &entry] { activate(entry); });
        grid->addCard(card);
        m_moduleCards.append(card);
    }
    auto *scroll = new QScrollArea(column);
    scroll->setObjectName(QStringLiteral("moduleScroll"));
    // The grid takes the width of the viewport, so it needs no horizontal bar; only the height
    // scrolls.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the background painted by m_body show through the scroll area and its viewport.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    scroll->setWidget(grid);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(m_modulesHeading);
    layout->addWidget(scroll, 1);
    return column;
}

QWidget *HomeScreen::buildActions()
{
    auto *column = new QWidget(m_body);
    column->setObjectName(QStringLiteral("homeActions"));
    column->setMinimumWidth(1);
    m_actionsHeading = new QLabel(column);
    m_actionsHeading->setObjectName(QStringLiteral("actionsHeading"));
    m_actionsHeading->setStyleSheet(headingCss());
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_actionsHeading);
    layout->addSpacing(12 - 6); // the cards keep 6 px around them for their hover growth
    // One colour for each row of actions(), taken by index: a row added there needs a colour added
    // here.
    const QColor accents[] = {Theme::main(Swatch::Green), Theme::main(Swatch::Blue), Theme::main(Swatch::Orange),
                              Theme::main(Swatch::Red)};
    for (int i = 0; i < actions().size(); ++i) {
        const ModuleEntry &entry = actions()[i];
        auto *card = new ActionCard(entry.icon, accents[i], column);
        card->setObjectName(QStringLiteral("actionCard_") + QLatin1String(entry.id));
        connect(card, &QAbstractButton::clicked, this, [this, &entry] { activate(entry); });
        // Neighbouring cards each bring 6 px of their own, so 4 px more make a visible gap of 16,
        // and 12 px more make the 24 that set the last card apart. The first card needs nothing
        // here, its gap being added under the heading.
        if (i == actions().size() - 1)
            layout->addSpacing(24 - 12);
        else if (i > 0)
            layout->addSpacing(16 - 12);
        layout->addWidget(card);
        m_actionCards.append(card);
    }
    // Takes up the spare height, so the cards stay together at the top.
    layout->addStretch(1);
    return column;
}

// Searches by the object name set in buildModules(), through all levels, since the cards sit deep
// inside the scroll area. Null for an unknown id.
ModuleCard *HomeScreen::moduleCard(const QString &id) const
{
    return findChild<ModuleCard *>(QStringLiteral("moduleCard_") + id);
}

ActionCard *HomeScreen::actionCard(const QString &id) const
{
    return findChild<ActionCard *>(QStringLiteral("actionCard_") + id);
}

void HomeScreen::activate(const ModuleEntry &entry)
{
    // m_busy is tested here as well as shown on the card, so a second request is dropped whatever
    // the card looks like.
    if (!entry.route) {
        // End Shift: one closing at a time.
        if (!m_busy)
            Q_EMIT endShiftRequested();
        return;
    }
    m_router.push(QString::fromLatin1(entry.route));
}

void HomeScreen::setBusy(bool busy)
{
    // Set before the lookup, so that activate() refuses a second closing even if no card is found.
    m_busy = busy;
    if (ActionCard *card = actionCard(kEndShift))
        card->setBusy(busy);
}

void HomeScreen::refreshPermissions()
{
    // With nobody signed in the role list is empty and all cards are turned off.
    const auto &user = m_app.user();
    const QStringList roles = user ? user->roles : QStringList();
    // One matching key is enough, and a row without keys would stay disabled. A user whose only
    // role is "suppliers" gets Suppliers, Finance, Units and Services, as these four rows share
    // that key.
    auto holds = [&roles](const ModuleEntry &entry) {
        for (const QString &key : entry.keys) {
            if (roles.contains(key)) // exact, case-sensitive
                return true;
        }
        return false;
    };
    for (int i = 0; i < m_moduleCards.size(); ++i)
        m_moduleCards[i]->setEnabled(holds(modules()[i]));
    for (int i = 0; i < m_actionCards.size(); ++i)
        m_actionCards[i]->setAvailable(holds(actions()[i]));
}

void HomeScreen::retranslate()
{
    m_modulesHeading->setText(S::t("Management Modules", "وحدات الإدارة"));
    m_actionsHeading->setText(S::t("Quick Actions", "الإجراءات السريعة"));
    for (int i = 0; i < m_moduleCards.size(); ++i)
        m_moduleCards[i]->setText(modules()[i].text.shown());
    for (int i = 0; i < m_actionCards.size(); ++i)
        m_actionCards[i]->setText(actions()[i].text.shown());
}

void HomeScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    // Set before the timer starts, so hiding and showing the screen again before it fires does not
    // queue a second firstShown().
    m_shownOnce = true;
    // After the first frame has been drawn.
    QTimer::singleShot(0, this, &HomeScreen::firstShown);
}
