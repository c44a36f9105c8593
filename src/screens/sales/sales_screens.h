#pragma once

class AppProvider;
class Router;

// Registers the sales list ("/sales").
void registerSalesScreens(Router &router, AppProvider &app);
