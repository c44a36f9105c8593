#pragma once

#include "models/user.h"
#include "providers/app_provider.h"
#include "screens/router.h"
#include "services/database_service.h"
#include "test_support.h"
#include "utils/local_shared.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>

// Ends a test's store once its screens are gone: the provider, the service, the settings
// (and the folder), in the order their links need; the language goes back to English.
void releaseStore(std::unique_ptr<AppProvider> &app, std::unique_ptr<DatabaseService> &service,
                  std::unique_ptr<LocalShared> &settings);
void releaseStore(std::unique_ptr<AppProvider> &app, std::unique_ptr<DatabaseService> &service,
                  std::unique_ptr<LocalShared> &settings, std::unique_ptr<TempSupportDir> &dir);

// A store (optionally provisioned with a device record), the application state over
// it, a router whose screens are the shell's, and a shown 1280 by 800 window hosting
// the router's screens. The interface starts in English. Other screen programs
// (users, provisioning) derive from it and override what differs.
class ScreensTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    void open(bool withDevice = true);
    // The store and the application state over it, without a router or a window (a test
    // that builds the whole program opens its own).
    void openState(bool withDevice = true);
    // The device record a provisioned store starts with.
    virtual Json deviceRow() const;
    // Opens the service over the store at `path`.
    virtual std::unique_ptr<DatabaseService> openService(const QString &path);
    // Registers the router's screens: the shell's.
    virtual void registerScreens();
    User addUser(const QString &name, const QString &username, const QString &password, const QStringList &roles);
    // Two items of 15 % tax with English names: "water" ("u-bottle" Bottle, factor 1, and
    // "u-box" Box, 12) and "juice" ("u-can" Can), `stock` of each in primary units.
    void addWaterAndJuice(double stock);
    // The 17 permission keys, or the first `count` of them.
    static QStringList keys(int count = 17);

    // Switches the language as the program does: the state stores it, then every open
    // widget retranslates and the layout direction follows.
    void setLanguage(const QString &code);

    // When SARVO_SCREENSHOTS names a folder: the window as it shows after `waitMs`, saved
    // there as <name>_1366.png and <name>_1024.png (1366 x 768 and 1024 x 768, the
    // screens it must fit), then back at its own size.
    void shootAtScreenSizes(const QString &name, int waitMs);
    // The same of a widget of its own (a page shown apart from the window).
    void shootAtScreenSizes(QWidget *widget, const QString &name, int waitMs);

    template<typename T>
    T *find(const QString &name) const
    {
        return m_window->findChild<T *>(name);
    }
    QStringList stack() const { return m_router->routeStack(); }

    std::unique_ptr<TempSupportDir> m_dir;
    std::unique_ptr<LocalShared> m_settings;
    std::unique_ptr<DatabaseService> m_service;
    std::unique_ptr<AppProvider> m_app;
    std::unique_ptr<Router> m_router;
    std::unique_ptr<QWidget> m_window;
};
