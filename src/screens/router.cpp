/*
 * Keeps the open screens as a stack of entries and shows the top one in a QStackedWidget. The
 * opening calls share one path: the name is resolved against a fixed table, the permission keys of
 * that route are checked, and then an entry with a new screen is made. Until that check has passed
 * the stack is not touched, so a refusal needs no undoing. Results travel the other way: pop() and
 * replace() take the top entry off, settle the stack and the host, emit routeChanged, and run the
 * entry's callback last.
 */
#include "screens/router.h"

#include "l10n/s.h"
#include "l10n/text_pair.h"
#include "widgets/placeholder_page.h"
#include "widgets/title_bar.h"

#include <QStackedWidget>

namespace {

// A plain pointer that owns nothing: whoever creates the router also destroys it.
Router *s_instance = nullptr;

// The name is the lookup key, and the text is the title a placeholder page gets.
struct RouteInfo
{
    QString name;
    QStringList keys; // any one of them opens the route
    TextPair text;
};

// The fallback of resolve(), which returns it without a lookup. It must stay a row of the table,
// because createScreen() relies on finding a row for a resolved route.
const QString kHome = QStringLiteral("/home");
const QString kStart = QStringLiteral("/");

// Built on the first call and not changed afterwards, so the pointers findRoute() hands out stay
// valid.
const std::vector<RouteInfo> &routeTable()
{
    // Module routes carry the permission key of the home screen card that opens them.
    static const std::vector<RouteInfo> table{
        {QStringLiteral("/"), {}, {"Sarvo Kassor", "Sarvo Kassor"}},
        {QStringLiteral("/login"), {}, {"Login", "تسجيل الدخول"}},
        {QStringLiteral("/import"), {}, {"Import File", "استيراد ملف"}},
        {QStringLiteral("/import-preview"), {}, {"Import Preview", "معاينة الاستيراد"}},
        {QStringLiteral("/recovery"), {}, {"Device Recovery", "استعادة الجهاز"}},
        {QStringLiteral("/reconnect"), {}, {"Reconnect Device", "إعادة ربط الجهاز"}},
        {QStringLiteral("/home"), {}, {"Home", "الرئيسية"}},
        {QStringLiteral("/sell"), {QStringLiteral("sell")}, {"Sell", "بيع"}},
        {QStringLiteral("/bonds"), {QStringLiteral("bonds")}, {"Bonds", "السندات"}},
        {QStringLiteral("/services"), {QStringLiteral("suppliers")}, {"Services", "الخدمات"}},
        {QStringLiteral("/adds"), {QStringLiteral("inventoryManage")}, {"Adds", "الإضافات"}},
        {QStringLiteral("/sales"), {QStringLiteral("sales")}, {"Sales", "مبيعات"}},
        {QStringLiteral("/units"), {QStringLiteral("suppliers")}, {"Units", "الوحدات"}},
        {QStringLiteral("/finance"), {QStringLiteral("suppliers")}, {"Finance", "المالية"}},
        {QStringLiteral("/purchases"), {QStringLiteral("purchases")}, {"Purchases", "مشتريات"}},
        {QStringLiteral("/users"), {QStringLiteral("userManage")}, {"Users", "المستخدمين"}},
        {QStringLiteral("/customers"), {QStringLiteral("customers")}, {"Customers", "العملاء"}},
        {QStringLiteral("/suppliers"), {QStringLiteral("suppliers")}, {"Suppliers", "الموردين"}},
        {QStringLiteral("/reports"), {QStringLiteral("reports")}, {"Reports", "التقارير"}},
        {QStringLiteral("/products"), {QStringLiteral("inventoryManage")}, {"Products", "المنتجات"}},
        {QStringLiteral("/categories"), {QStringLiteral("inventoryManage")}, {"Categories", "الفئات"}},
        {QStringLiteral("/pointsOfSales"), {QStringLiteral("posManage")}, {"Points Of Sales", "نقاط البيع"}},
        {QStringLiteral("/settings"), {QStringLiteral("settingsManage")}, {"Settings", "الإعدادات"}},
        {QStringLiteral("/buy"), {QStringLiteral("buy")}, {"Buy", "شراء"}},
        {QStringLiteral("/bond"), {QStringLiteral("catch_receipt"), QStringLiteral("receipt")}, {"Bond", "سند"}},
    };
    return table;
}

// An exact, case-sensitive match: "/pointsOfSales" is found, "/pointsofsales" is not.
const RouteInfo *findRoute(const QString &name)
{
    for (const RouteInfo &info : routeTable()) {
        if (info.name == name)
            return &info;
    }
    return nullptr;
}

} // namespace

// The host starts without a parent, so the router has to delete it unless a window takes it in.
Router::Router(QObject *parent)
    : QObject(parent)
    , m_host(new QStackedWidget)
{
    m_host->setObjectName(QStringLiteral("routerHost"));
}

// m_host is a QPointer: it is already null here if the window that placed the host was destroyed
// first.
Router::~Router()
{
    // A router that is no longer the registered one must not clear its successor's registration.
    if (s_instance == this)
        s_instance = nullptr;
    // The host belongs to the window that placed it; otherwise it is ours.
    if (m_host && !m_host->parent())
        delete m_host;
}

Router *Router::instance() { return s_instance; }

void Router::setInstance(Router *router) { s_instance = router; }

QStackedWidget *Router::host() const { return m_host; }

// A second factory for a route replaces the first. The route is stored as given, while screens are
// looked up by resolved name, so a name outside the table is not reached.
void Router::setScreenFactory(const QString &route, ScreenFactory factory)
{
    m_factories.insert(route, std::move(factory));
}

void Router::setPermissionCheck(PermissionCheck check) { m_permissionCheck = std::move(check); }

void Router::setAlertHook(AlertHook hook) { m_alertHook = std::move(hook); }

QString Router::resolve(const QString &name)
{
    return findRoute(name) ? name : kHome;
}

// An unknown name reports the keys of "/home", which has none.
QStringList Router::requiredKeys(const QString &route)
{
    const RouteInfo *info = findRoute(resolve(route));
    return info ? info->keys : QStringList();
}

// A route without keys opens even before a permission check is set; a route with keys is refused
// until then. One held key is enough: "/bond" opens with either "catch_receipt" or "receipt".
bool Router::canOpen(const QString &name) const
{
    const QStringList keys = requiredKeys(name);
    if (keys.isEmpty())
        return true;
    if (!m_permissionCheck)
        return false;
    for (const QString &key : keys) {
        if (m_permissionCheck(key))
            return true;
    }
    return false;
}

// Unlike canOpen(), this raises the alert on refusal, so use canOpen() for merely asking.
bool Router::allowed(const QString &route)
{
    if (canOpen(route))
        return true;
    if (m_alertHook) {
        m_alertHook(MessageData{S::t("Access denied", "تم رفض الوصول"),
                                S::t("You do not have permission to open this screen",
                                     "ليس لديك صلاحية لفتح هذه الشاشة")},
                    true);
    }
    return false;
}

QWidget *Router::createScreen(const QString &route)
{
    // An empty factory, or one that returns null, falls through to the placeholder page.
    if (const auto it = m_factories.constFind(route); it != m_factories.constEnd() && *it) {
        if (QWidget *screen = (*it)())
            return screen;
    }
    // The route must be resolved by now, since the row is used below without a null test.
    const RouteInfo *info = findRoute(route);
    auto *page = new PlaceholderPage(info->text);
    TitleBar *bar = page->titleBar();
    // The page's bar is set up like that of the screen it stands for: a module's shows
    // the information row (user, clock, language switch); the sign-in and catalog
    // import screens are main screens, the import preview also shows the row.
    const bool mainScreen = route == QLatin1String("/login") || route == QLatin1String("/import")
                            || route == QLatin1String("/import-preview");
    bar->setShowInfoBar(!info->keys.isEmpty() || route == QLatin1String("/import-preview"));
    bar->setShowLogout(route == QLatin1String("/import-preview"));
    // The first screen of the window has nothing to go back to either: no back
    // button, and its close button ends the program.
    bar->setSubScreen(!mainScreen && !m_entries.empty());
    connect(bar, &TitleBar::backRequested, this, [this] { pop(); });
    return page;
}

// Must run before the new entry is pushed: the caller is whatever screen is on top at this moment.
Router::Entry Router::makeEntry(const QString &route, ResultCallback onResult)
{
    Entry entry;
    entry.route = route;
    entry.screen = createScreen(route);
    entry.screen->setProperty("route", route);
    entry.onResult = std::move(onResult);
    // A null caller alone could mean "nothing was beneath" or "the screen beneath is gone"; this
    // flag lets deliver() tell the two apart.
    entry.hasCaller = !m_entries.empty();
    entry.caller = top();
    return entry;
}

void Router::show(const Entry &entry)
{
    if (!m_host || !entry.screen)
        return;
    // After a pop the screen is already in the host; a new one has to be added before it can be
    // made current.
    if (m_host->indexOf(entry.screen) < 0)
        m_host->addWidget(entry.screen);
    m_host->setCurrentWidget(entry.screen);
}

void Router::discard(Entry &entry)
{
    if (!entry.screen)
        return;
    if (m_host)
        m_host->removeWidget(entry.screen);
    // The host remains the parent of a removed widget, so it is hidden until the event loop
    // deletes it.
    entry.screen->hide();
    // The request may come from the screen itself (its back button): delete it later.
    entry.screen->deleteLater();
}

void Router::deliver(const Entry &entry, const QVariant &result)
{
    if (!entry.onResult)
        return;
    // The callback may refer to the screen that asked, so the result is dropped once that screen
    // is destroyed.
    if (entry.hasCaller && !entry.caller)
        return;
    entry.onResult(result);
}

// For example "/" gives one screen, an unknown name gives "/" with "/home" on top, and a refused
// route leaves "/" alone with an alert.
void Router::start(const QString &initialRoute)
{
    clearAndOpen(kStart);
    const QString route = resolve(initialRoute);
    if (!initialRoute.isEmpty() && initialRoute != kStart)
        push(route);
}

bool Router::push(const QString &name, ResultCallback onResult)
{
    const QString route = resolve(name);
    if (!allowed(route))
        return false;
    m_entries.push_back(makeEntry(route, std::move(onResult)));
    show(m_entries.back());
    Q_EMIT routeChanged(route);
    return true;
}

bool Router::pop(const QVariant &result)
{
    if (m_entries.size() < 2)
        return false;
    // Moved out first, because the callback in it is still needed after the stack has shrunk.
    Entry entry = std::move(m_entries.back());
    m_entries.pop_back();
    // The screen beneath is made current before the old one leaves, so the host does not pick a
    // page itself.
    show(m_entries.back());
    discard(entry);
    Q_EMIT routeChanged(m_entries.back().route);
    // Runs last because the callback may open or close screens itself and must find the stack
    // settled.
    deliver(entry, result);
    return true;
}

bool Router::replace(const QString &name, ResultCallback onResult, const QVariant &result)
{
    if (m_entries.empty())
        return push(name, std::move(onResult));
    const QString route = resolve(name);
    if (!allowed(route))
        return false;
    // Taken off before the new entry is made, so that top() gives the screen beneath as its
    // caller.
    Entry old = std::move(m_entries.back());
    m_entries.pop_back();
    // The new screen answers to whoever was waiting beneath the old one.
    Entry entry = makeEntry(route, std::move(onResult));
    m_entries.push_back(std::move(entry));
    show(m_entries.back());
    discard(old);
    Q_EMIT routeChanged(route);
    deliver(old, result);
    return true;
}

bool Router::clearAndOpen(const QString &name)
{
    const QString route = resolve(name);
    if (!allowed(route))
        return false;
    std::vector<Entry> old = std::move(m_entries);
    // A moved-from vector has no guaranteed content. It must be empty here, so that the new entry
    // gets no caller and a placeholder becomes a first screen.
    m_entries.clear();
    m_entries.push_back(makeEntry(route, {}));
    show(m_entries.back());
    for (Entry &entry : old)
        discard(entry);
    Q_EMIT routeChanged(route);
    return true;
}

bool Router::isOnTop(const QWidget *screen) const
{
    // The null test matters: a top screen destroyed elsewhere leaves a null pointer that would
    // otherwise equal a null argument.
    return screen && !m_entries.empty() && m_entries.back().screen == screen;
}

QWidget *Router::top() const
{
    return m_entries.empty() ? nullptr : m_entries.back().screen.data();
}

QString Router::currentRoute() const
{
    return m_entries.empty() ? QString() : m_entries.back().route;
}

QStringList Router::routeStack() const
{
    QStringList routes;
    for (const Entry &entry : m_entries)
        routes.append(entry.route);
    return routes;
}
