#include "app/main_window.h"
#include "app/start_up.h"
#include "models/user.h"
#include "providers/app_provider.h"
#include "providers/sell_tabs_provider.h"
#include "screens/catalog/catalog_file_screens.h"
#include "screens/catalog/catalog_screens.h"
#include "screens/finance/finance_screens.h"
#include "screens/purchases/purchase_screens.h"
#include "screens/reports/report_screens.h"
#include "screens/router.h"
#include "screens/sales/sales_screens.h"
#include "screens/selling/sell_screens.h"
#include "screens/settings/printing_settings.h"
#include "screens/shell/shell_screens.h"
#include "screens/shell/shift_closing.h"
#include "screens/shell/sync_screens.h"
#include "screens/users/user_screens.h"
#include "services/database_service.h"
#include "services/expiry_alert_service.h"
#include "services/notification_service.h"
#include "utils/app_paths.h"
#include "utils/date_time.h"
#include "utils/local_shared.h"
#include "widgets/theme.h"

#include "l10n/language.h"
#include "l10n/s.h"

#include <QLockFile>
#include <QMessageBox>
#include <cstdio>

namespace {
int failStartUp(const QString &message)
{
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    QMessageBox::critical(nullptr, QStringLiteral("Sarvo Kassor"), message);
    return 1;
}
} // namespace

int main(int argc, char *argv[])
{
    DateTimes::cacheLocalTimeZone();
    SarvoApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sarvo Kassor"));
    QApplication::setOrganizationName(QStringLiteral("Sarvo"));
    QApplication::setDesktopFileName(QString::fromLatin1(NotificationService::applicationId));

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    const QString initialRoute = StartUp::initialRoute(arguments);

    NotificationService notifications;
    notifications.initialize();

    std::unique_ptr<LocalShared> settings;
    std::unique_ptr<DatabaseService> database;
    AppProvider app;
    std::unique_ptr<QLockFile> instanceLock;
    try {
        settings = LocalShared::getInstance();
        // One instance per data folder: a second one would write the same store.
        instanceLock = StartUp::lockDataFolder(AppPaths::supportDir());
        if (!instanceLock) {
            Language::setCurrent(AppProvider::languageFor(settings->getString(QStringLiteral("locale"))));
            return failStartUp(S::t("The program is already running", "البرنامج يعمل بالفعل"));
        }
        database = DatabaseService::open(settings.get());
        app.init(*database, *settings);
    } catch (const std::exception &e) {
        return failStartUp(QStringLiteral("Sarvo Kassor cannot start: %1").arg(QString::fromUtf8(e.what())));
    }
    if (const QString file = StartUp::pendingImportFile(arguments); !file.isEmpty())
        app.setPendingImportFile(file);

    StartUp::installErrorLog(AppPaths::supportFile(QStringLiteral("app_log.txt")));

    // The open sale tabs live for the whole run, beside the application state.
    SellTabsProvider sellTabs;

    Router router;
    Router::setInstance(&router);
    DatabaseService *db = database.get();
    router.setPermissionCheck([db](const QString &key) { return db->user() && db->user()->hasPermission(key); });
    router.setAlertHook([db](const MessageData &message, bool isError) { db->showAlert(message, isError); });
    notifications.setNavigator([db, &router] {
        if (db->user() && db->user()->hasPermission(QStringLiteral("inventoryManage")))
            router.push(QStringLiteral("/products"));
    });
    ExpiryAlertService expiryMonitor(*db, &notifications);
    registerUserScreens(router, app);
    registerSellScreens(router, app, sellTabs);
    registerCatalogScreens(router, app);
    registerPurchaseScreens(router, app);
    registerSalesScreens(router, app);
    registerFinanceScreens(router, app);
    registerReportScreens(router, app);
    ShellScreenOptions shellOptions;
    shellOptions.onHomeScreen = [&app, &expiryMonitor](HomeScreen &home) {
        attachExpiryMonitor(home, app, expiryMonitor);
        attachShiftClosing(home, app);
    };
    registerSyncScreens(router, app, shellOptions.settingsPages);
    addPrintingSettingsPages(shellOptions.settingsPages, app);
    registerCatalogFileScreens(router, app, shellOptions.settingsPages);
    registerShellScreens(router, app, shellOptions);

    Theme::apply(application);
    MainWindow window(app, router);
    router.start(initialRoute);
    window.showMaximisedCentred();
    return application.exec();
}
