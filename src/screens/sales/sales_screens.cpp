/*
 * Gives the router a factory for the sales screen; router and provider must outlive that factory.
 */
#include "screens/sales/sales_screens.h"

#include "screens/router.h"
#include "screens/sales/sales_screen.h"

void registerSalesScreens(Router &router, AppProvider &app)
{
    Router *r = &router;
    AppProvider *a = &app;
    router.setScreenFactory(QStringLiteral("/sales"), [r, a] { return new SalesScreen(*a, *r); });
}
