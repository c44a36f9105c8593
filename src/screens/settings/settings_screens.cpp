/*
 * Stores a factory that makes a fresh screen per call; it copies pages but points to app and
 * router, which must outlive it.
 */
#include "screens/settings/settings_screens.h"

#include "screens/router.h"
#include "screens/settings/settings_screen.h"

void registerSettingsScreens(Router &router, AppProvider &app, const SettingsPages &pages)
{
    Router *r = &router;
    AppProvider *a = &app;
    router.setScreenFactory(QStringLiteral("/settings"), [r, a, pages] { return new SettingsScreen(*a, *r, pages); });
}
