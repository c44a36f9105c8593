#include "screens/sales/sales_screens.h"

#include "screens/contacts/contacts_screen.h"
#include "screens/router.h"
#include "screens/sales/sales_screen.h"

void registerSalesScreens(Router &router, AppProvider &app)
{
    Router *r = &router;
    AppProvider *a = &app;
    router.setScreenFactory(QStringLiteral("/sales"), [r, a] { return new SalesScreen(*a, *r); });
    router.setScreenFactory(QStringLiteral("/customers"), [r, a] { return new CustomersScreen(*a, *r); });
    router.setScreenFactory(QStringLiteral("/suppliers"), [r, a] { return new SuppliersScreen(*a, *r); });
}
