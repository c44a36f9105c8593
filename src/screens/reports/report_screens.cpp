/*
 * Gives the router a factory that builds a new ReportsScreen at each call for the "/reports"
 * route.
 */
#include "screens/reports/report_screens.h"

#include "providers/app_provider.h"
#include "screens/reports/reports_screen.h"
#include "screens/router.h"

void registerReportScreens(Router &router, AppProvider &app)
{
    Router *r = &router;
    AppProvider *a = &app;
    router.setScreenFactory(QStringLiteral("/reports"), [r, a] { return new ReportsScreen(*a, *r); });
}
