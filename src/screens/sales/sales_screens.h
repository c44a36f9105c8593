#pragma once

class AppProvider;
class Router;

// Registers the sales list ("/sales") and the customer and supplier lists
// ("/customers", "/suppliers").
void registerSalesScreens(Router &router, AppProvider &app);
