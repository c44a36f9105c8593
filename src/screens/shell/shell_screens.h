#pragma once

#include <functional>

class AppProvider;
class HomeScreen;
class Router;

// What the program adds to the shell's screens as its other parts arrive: a hook that
// receives every home screen made (to run the shift closing on its End Shift card and
// the expiry monitor while it is shown).
struct ShellScreenOptions
{
    std::function<void(HomeScreen &home)> onHomeScreen;
};

// Registers the splash ("/"), login ("/login") and home ("/home") screens with the
// router.
void registerShellScreens(Router &router, AppProvider &app, const ShellScreenOptions &options = {});
