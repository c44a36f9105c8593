#pragma once

#include "widgets/settings_pages.h"

class AppProvider;
class Router;

// Registers the settings screen ("/settings") with the router, holding the pages that
// other parts of the program provide.
void registerSettingsScreens(Router &router, AppProvider &app, const SettingsPages &pages = {});
