#pragma once

class AppProvider;
class Router;
struct SettingsPages;

// Registers the provisioning screens, "/reconnect" (the recovery code) and "/recovery"
// (the download of the shop's data), and gives the settings screen its device
// information page. Call it before the settings pages are handed to the settings screen.
void registerSyncScreens(Router &router, AppProvider &app, SettingsPages &pages);
