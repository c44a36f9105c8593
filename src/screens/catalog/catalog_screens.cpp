/*
 * Ties each catalog route to a factory lambda that makes a new screen when the router calls it; no
 * screen is made here.
 */
#include "screens/catalog/catalog_screens.h"

#include "screens/catalog/catalog_lists.h"
#include "screens/catalog/products_screen.h"
#include "screens/router.h"

void registerCatalogScreens(Router &router, AppProvider &app)
{
    // The lambdas copy these pointers, so the router and app must outlive the factories.
    Router *r = &router;
    AppProvider *a = &app;
    router.setScreenFactory(QStringLiteral("/products"), [r, a] { return new ProductsScreen(*a, *r); });
    router.setScreenFactory(QStringLiteral("/services"), [r, a] { return new ServicesScreen(*a, *r); });
    router.setScreenFactory(QStringLiteral("/adds"), [r, a] { return new AddsScreen(*a, *r); });
    router.setScreenFactory(QStringLiteral("/categories"), [r, a] { return new CategoriesScreen(*a, *r); });
    router.setScreenFactory(QStringLiteral("/units"), [r, a] { return new UnitsScreen(*a, *r); });
}
