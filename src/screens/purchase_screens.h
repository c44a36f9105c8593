#pragma once

class AppProvider;
class Router;

// Registers the purchases list for "/purchases".
void registerPurchaseScreens(Router &router, AppProvider &app);
