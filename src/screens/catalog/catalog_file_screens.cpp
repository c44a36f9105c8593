#include "screens/catalog/catalog_file_screens.h"

#include "screens/catalog/data_management_page.h"
#include "screens/catalog/import_auth_screen.h"
#include "screens/catalog/import_preview_screen.h"
#include "screens/router.h"
#include "widgets/settings_pages.h"

void registerCatalogFileScreens(Router &router, AppProvider &app, SettingsPages &pages)
{
    Router *r = &router;
    AppProvider *a = &app;
    // The factory runs before the screen is pushed: the route on top is the one beneath.
    router.setScreenFactory(QStringLiteral("/import"), [r, a] {
        return new ImportAuthScreen(*a, *r, r->currentRoute() == QLatin1String("/settings"));
    });
    router.setScreenFactory(QStringLiteral("/import-preview"), [r, a] { return new ImportPreviewScreen(*a, *r); });
    pages.dataManagement = [r, a] { return new DataManagementPage(*a, *r); };
}
