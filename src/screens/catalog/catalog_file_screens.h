#pragma once

class AppProvider;
class Router;
struct SettingsPages;

// Registers the catalog import screens, "/import" (the administrator's check) and
// "/import-preview" (preview, import and outcome), and gives the settings screen its
// data management page. Call it before the settings pages are handed to the settings screen.
void registerCatalogFileScreens(Router &router, AppProvider &app, SettingsPages &pages);
