/*
 * Gives the router one factory per purchase route; the factories hold plain pointers, so the app
 * and the router must outlive their use.
 */
#include "screens/purchases/purchase_screens.h"

#include "screens/purchases/buy_screen.h"
#include "screens/purchases/purchases_screen.h"
#include "screens/router.h"

void registerPurchaseScreens(Router &router, AppProvider &app)
{
    Router *r = &router;
    AppProvider *a = &app;
    router.setScreenFactory(QStringLiteral("/buy"), [r, a] { return new BuyScreen(*a, *r); });
    router.setScreenFactory(QStringLiteral("/purchases"), [r, a] { return new PurchasesScreen(*a, *r); });
}
