#pragma once

class AppProvider;
class ExpiryAlertService;
class QWidget;
class Router;

// Registers the users screen ("/users") and the points-of-sale page ("/pointsOfSales")
// with the router.
void registerUserScreens(Router &router, AppProvider &app);

// Runs the expiry monitor while this home screen is shown: it starts once the screen has
// been drawn, shows its alerts dialog over the screen ("View Inventory" opens "/products"
// for a user holding "inventoryManage"), and stops when the screen goes away.
void attachExpiryMonitor(QWidget &home, AppProvider &app, ExpiryAlertService &monitor);
