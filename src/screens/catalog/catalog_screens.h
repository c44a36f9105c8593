#pragma once

class AppProvider;
class Router;

// Registers the catalog's screens: "/products", "/services", "/adds", "/categories" and
// "/units".
void registerCatalogScreens(Router &router, AppProvider &app);
