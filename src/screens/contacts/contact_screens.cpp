/*
 * Ties the two contact routes to factories, which keep pointers to the router and the provider, so
 * both must outlive them.
 */
#include "screens/contacts/contact_screens.h"

#include "screens/contacts/contacts_screen.h"
#include "screens/router.h"

void registerContactScreens(Router &router, AppProvider &app)
{
    Router *r = &router;
    AppProvider *a = &app;
    router.setScreenFactory(QStringLiteral("/customers"), [r, a] { return new CustomersScreen(*a, *r); });
    router.setScreenFactory(QStringLiteral("/suppliers"), [r, a] { return new SuppliersScreen(*a, *r); });
}
