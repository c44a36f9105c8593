/*
 * Creates the router, sale tabs, expiry monitor and main window and connects them through
 * callbacks that read the signed-in user when they are called. The application state has to have
 * its database open already and must outlive the program, as the callbacks keep plain pointers and
 * references into it. Screens are registered first, the window is built over them last, and the
 * window is also the first to go.
 */
#include "app/program.h"

#include "app/main_window.h"
#include "models/user.h"
#include "providers/app_provider.h"
#include "providers/sell_tabs_provider.h"
#include "screens/catalog/catalog_file_screens.h"
#include "screens/catalog/catalog_screens.h"
#include "screens/contacts/contact_screens.h"
#include "screens/finance/finance_screens.h"
#include "screens/purchases/purchase_screens.h"
#include "screens/reports/report_screens.h"
#include "screens/router.h"
#include "screens/sales/sales_screens.h"
#include "screens/selling/sell_screens.h"
#include "screens/settings/printing_settings.h"
#include "screens/settings/settings_screens.h"
#include "screens/shell/home_screen.h"
#include "screens/shell/shell_screens.h"
#include "screens/shell/shift_closing.h"
#include "screens/shell/sync_screens.h"
#include "screens/users/user_screens.h"
#include "services/database_service.h"
#include "services/expiry_alert_service.h"
#include "services/notification_service.h"
#include "widgets/form_parts.h"

Program::Program(AppProvider &app, NotificationService *notifications)
    : m_sellTabs(std::make_unique<SellTabsProvider>())
    , m_router(std::make_unique<Router>())
{
    Router &router = *m_router;
    Router::setInstance(&router);
    // Names, notes and searches are kept free of control characters wherever they are typed.
    FormParts::keepTextFieldsPlain();
    DatabaseService *db = &app.databaseService();
    // Nobody signed in means no permission. The user is read at each check, so a new login counts
    // at once.
    router.setPermissionCheck([db](const QString &key) { return db->user() && db->user()->hasPermission(key); });
    router.setAlertHook([db](const MessageData &message, bool isError) { db->showAlert(message, isError); });
    if (notifications) {
        notifications->setNavigator([db, &router] {
            // Without a signed-in user who may manage the inventory, a tap on a notification opens
            // nothing.
            if (db->user() && db->user()->hasPermission(QStringLiteral("inventoryManage")))
                router.push(QStringLiteral("/products"));
        });
    }
    m_expiryMonitor = std::make_unique<ExpiryAlertService>(*db, notifications);
    registerUserScreens(router, app);
    registerSellScreens(router, app, *m_sellTabs);
    registerCatalogScreens(router, app);
    registerPurchaseScreens(router, app);
    registerSalesScreens(router, app);
    registerContactScreens(router, app);
    registerFinanceScreens(router, app);
    registerReportScreens(router, app);
    ShellScreenOptions shellOptions;
    shellOptions.onHomeScreen = [&app, monitor = m_expiryMonitor.get()](HomeScreen &home) {
        attachExpiryMonitor(home, app, *monitor);
        attachShiftClosing(home, app);
    };
    // One collection is handed through the sync, printing and catalog file registrations before
    // the settings screens receive it, so registerSettingsScreens has to stay after them.
    SettingsPages settingsPages;
    registerSyncScreens(router, app, settingsPages);
    addPrintingSettingsPages(settingsPages, app);
    registerCatalogFileScreens(router, app, settingsPages);
    registerSettingsScreens(router, app, settingsPages);
    registerShellScreens(router, app, shellOptions);

    m_window = std::make_unique<MainWindow>(app, router, m_sellTabs.get());
}

Program::~Program()
{
    // The window goes while the router, the sale tabs and the global router instance still exist,
    // since its screens may use them until they are destroyed.
    m_window.reset();
    // Another Program may have set its own router meanwhile; that one is left in place.
    if (Router::instance() == m_router.get())
        Router::setInstance(nullptr);
}

void Program::start(const QString &initialRoute)
{
    // The route is opened before the window is shown, so the window does not first appear without
    // a screen.
    m_router->start(initialRoute);
    m_window->showMaximisedCentred();
}
