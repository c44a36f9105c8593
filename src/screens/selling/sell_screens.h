#pragma once

class AppProvider;
class Router;
class SellTabsProvider;

// Registers the selling screen for "/sell".
void registerSellScreens(Router &router, AppProvider &app, SellTabsProvider &tabs);
