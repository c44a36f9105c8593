#pragma once

class AppProvider;
class Router;

// The reports workspace ("/reports").
void registerReportScreens(Router &router, AppProvider &app);
