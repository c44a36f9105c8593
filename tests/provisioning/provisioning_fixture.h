#pragma once

// A store whose sync service talks to the node double of the sync server (or to no
// server), the application state over it, a router with the shell's and the
// provisioning screens, and a shown 1280 by 800 window hosting them.
#include "../sync/sync_server_fixture.h"

#include "app/router.h"
#include "providers/app_provider.h"
#include "screens/settings_screen.h"
#include "services/database_service.h"
#include "test_support.h"
#include "utils/local_shared.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTest>
#include <QWidget>

#include <memory>

class SyncService;

class ProvisioningTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the store against `server` (empty: no server configured).
    void open(const QUrl &server, bool withDevice = false);
    // The device record as the server sends it on the recovery channel.
    static Json devicePayload(const char *uuid = "uuid-shop-1");
    // Stores a device record as the recovery channel does, which marks a recovery as pending.
    void receiveDevice();
    void setLanguage(const QString &code);

    SyncService &sync() const;
    qint64 rows(const char *table) const;
    // How often the router showed `route`.
    int timesShown(const QString &route) const { return int(m_routes.count(route)); }

    template<typename T>
    T *top() const
    {
        return qobject_cast<T *>(m_router->top());
    }

    SyncServerProcess m_server;
    std::unique_ptr<TempSupportDir> m_dir;
    std::unique_ptr<LocalShared> m_settings;
    std::unique_ptr<DatabaseService> m_service;
    std::unique_ptr<AppProvider> m_app;
    std::unique_ptr<Router> m_router;
    std::unique_ptr<QWidget> m_window;
    SettingsPages m_pages;
    QStringList m_routes;
};

// The same, skipping the test when the double cannot run.
class ProvisioningServerTest : public ProvisioningTest
{
protected:
    void SetUp() override;
};
