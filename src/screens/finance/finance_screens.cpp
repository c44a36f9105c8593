/*
 * Ties three routes to factories that build a new screen on each call. The factories keep raw
 * pointers to the router and the provider, so both must outlive the registrations.
 */
#include "screens/finance/finance_screens.h"

#include "providers/app_provider.h"
#include "screens/finance/bond_screen.h"
#include "screens/finance/bonds_screen.h"
#include "screens/finance/finance_screen.h"
#include "screens/router.h"

void registerFinanceScreens(Router &router, AppProvider &app)
{
    Router *r = &router;
    AppProvider *a = &app;
    router.setScreenFactory(QStringLiteral("/finance"), [r, a] { return new FinanceScreen(*a, *r); });
    router.setScreenFactory(QStringLiteral("/bond"), [r, a] { return new BondScreen(*a, *r); });
    router.setScreenFactory(QStringLiteral("/bonds"), [r, a] { return new BondsScreen(*a, *r); });
}
