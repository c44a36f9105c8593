#pragma once

class AppProvider;
class Router;

// Registers the purchase entry for "/buy" and the purchases list for "/purchases".
void registerPurchaseScreens(Router &router, AppProvider &app);
