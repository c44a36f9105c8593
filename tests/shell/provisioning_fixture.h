#pragma once

// The shared screen fixture over a store whose sync service talks to the node double
// of the sync server (or to no server), with the provisioning screens registered
// next to the shell's.
#include "sync_server_fixture.h"

#include "screens_fixture.h"

#include "screens/settings/settings_screen.h"

#include <QStringList>
#include <QUrl>

class SyncService;

class ProvisioningTest : public ScreensTest
{
protected:
    void TearDown() override;

    // Opens the store against `server` (empty: no server configured).
    void open(const QUrl &server, bool withDevice = false);
    Json deviceRow() const override;
    std::unique_ptr<DatabaseService> openService(const QString &path) override;
    void registerScreens() override;
    // The device record as the server sends it on the recovery channel.
    static Json devicePayload(const char *uuid = "uuid-shop-1");
    // Stores a device record as the recovery channel does, which marks a recovery as pending.
    void receiveDevice();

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
    QUrl m_serverUrl;
    SettingsPages m_pages;
    QStringList m_routes;
};

// The same, skipping the test when the double cannot run.
class ProvisioningServerTest : public ProvisioningTest
{
protected:
    void SetUp() override;
};
