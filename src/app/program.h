#pragma once

#include <QString>

#include <memory>

class AppProvider;
class ExpiryAlertService;
class MainWindow;
class NotificationService;
class Router;
class SellTabsProvider;

// The program put together over an open application state: the router with every
// module's screens, the sale tabs, the expiry monitor and the main window. The
// program's own start and the tests that drive the whole window build it the same way.
class Program
{
public:
    // Without notifications the expiry monitor raises none and a tap opens nothing.
    Program(AppProvider &app, NotificationService *notifications = nullptr);
    ~Program();

    Router &router() const { return *m_router; }
    SellTabsProvider &sellTabs() const { return *m_sellTabs; }
    MainWindow &window() const { return *m_window; }

    // Opens the first route in the window.
    void start(const QString &initialRoute);

private:
    std::unique_ptr<SellTabsProvider> m_sellTabs;
    std::unique_ptr<Router> m_router;
    std::unique_ptr<ExpiryAlertService> m_expiryMonitor;
    std::unique_ptr<MainWindow> m_window;
};
