/*
 * Gives the router a factory for each shell route, so a screen is built when its factory runs.
 */
#include "screens/shell/shell_screens.h"

#include "screens/router.h"
#include "screens/shell/home_screen.h"
#include "screens/shell/login_screen.h"
#include "screens/shell/splash_screen.h"

void registerShellScreens(Router &router, AppProvider &app, const ShellScreenOptions &options)
{
    // The lambdas copy these pointers and the hook, so router and app must outlive the factories,
    // while options may be a temporary.
    Router *r = &router;
    AppProvider *a = &app;
    router.setScreenFactory(QStringLiteral("/"), [r, a] { return new SplashScreen(*a, *r); });
    router.setScreenFactory(QStringLiteral("/login"), [r, a] { return new LoginScreen(*a, *r); });
    router.setScreenFactory(QStringLiteral("/home"), [r, a, hook = options.onHomeScreen] {
        auto *home = new HomeScreen(*a, *r);
        if (hook)
            hook(*home);
        return home;
    });
}
