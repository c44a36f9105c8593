#pragma once

class AppProvider;
class Router;

// Registers the finance workspace ("/finance"), the voucher entry ("/bond") and the
// voucher list ("/bonds") with the router.
void registerFinanceScreens(Router &router, AppProvider &app);
