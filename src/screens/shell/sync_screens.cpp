/*
 * Gives the router the factories of the two provisioning routes and the settings pages the factory
 * of the device page.
 */
#include "screens/shell/sync_screens.h"

#include "screens/router.h"
#include "screens/shell/device_info_page.h"
#include "screens/shell/reconnect_screen.h"
#include "screens/shell/recovery_screen.h"
#include "widgets/settings_pages.h"

void registerSyncScreens(Router &router, AppProvider &app, SettingsPages &pages)
{
    // The lambdas copy these pointers, so router and app must outlive them; pages is only written
    // to here.
    Router *r = &router;
    AppProvider *a = &app;
    router.setScreenFactory(QStringLiteral("/reconnect"), [r, a] { return new DeviceReconnectScreen(*a, *r); });
    router.setScreenFactory(QStringLiteral("/recovery"), [r, a] { return new DeviceRecoveryScreen(*a, *r); });
    pages.deviceInfo = [a] { return new DeviceInfoSettings(*a); };
}
