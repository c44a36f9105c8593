/*
 * Gives the router a factory that builds a SellScreen on demand; the objects it points to must
 * outlive it.
 */
#include "screens/selling/sell_screens.h"

#include "screens/router.h"
#include "screens/selling/sell_screen.h"

void registerSellScreens(Router &router, AppProvider &app, SellTabsProvider &tabs)
{
    Router *r = &router;
    AppProvider *a = &app;
    SellTabsProvider *t = &tabs;
    router.setScreenFactory(QStringLiteral("/sell"), [r, a, t] { return new SellScreen(*a, *t, *r); });
}
