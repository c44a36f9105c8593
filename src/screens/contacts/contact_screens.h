#pragma once

class AppProvider;
class Router;

// Registers the customer and supplier lists ("/customers", "/suppliers").
void registerContactScreens(Router &router, AppProvider &app);
