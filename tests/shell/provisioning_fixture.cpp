/*
 * Sets up the store, the server double and the screens for the provisioning tests. open() keeps
 * the server address first, because openService() reads it when it builds the sync service of the
 * store. receiveDevice() hands a made-up record straight to that service, so a pending recovery
 * needs no running server. The routes shown are collected from the moment the screens are
 * registered, and timesShown() counts them later.
 */
#include "provisioning_fixture.h"

#include "screens/settings/settings_screens.h"
#include "screens/shell/shell_screens.h"
#include "screens/shell/sync_screens.h"
#include "services/sync/sync_service.h"

void ProvisioningServerTest::SetUp()
{
    ScreensTest::SetUp();
    const QString missing = SyncServerProcess::unavailableReason();
    // A skip or a fatal failure here keeps the test body from running, but TearDown() still
    // follows.
    if (!missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    ASSERT_TRUE(m_server.start()) << m_server.errorOutput().toStdString();
}

void ProvisioningTest::open(const QUrl &server, bool withDevice)
{
    m_serverUrl = server;
    ScreensTest::open(withDevice);
}

Json ProvisioningTest::deviceRow() const
{
    Json row = ScreensTest::deviceRow();
    // update() overwrites the keys the base row already has and adds the others.
    row.update(Json{{"closeEvery", 3},
                    {"lastClosing", "2025-03-05T00:00:00.000"},
                    {"createdAt", "2024-01-01T00:00:00.000"},
                    {"syncStatus", 1},
                    {"lastModified", "2024-01-01T00:00:00.000"}});
    return row;
}

std::unique_ptr<DatabaseService> ProvisioningTest::openService(const QString &path)
{
    // The factory gets its own copy of the address and so does not depend on the fixture's member.
    const QUrl server = m_serverUrl;
    return DatabaseService::open(m_settings.get(), path, [server](Database &db, SyncParts parts) {
        auto sync = std::make_unique<SyncService>(db, std::move(parts), server);
        sync->setPushInterval(100);
        return sync;
    });
}

void ProvisioningTest::registerScreens()
{
    QObject::connect(m_router.get(), &Router::routeChanged, m_router.get(),
                     [this](const QString &route) { m_routes.append(route); });
    m_pages = {};
    registerSyncScreens(*m_router, *m_app, m_pages);
    registerSettingsScreens(*m_router, *m_app, m_pages);
    registerShellScreens(*m_router, *m_app);
}

Json ProvisioningTest::devicePayload(const char *uuid)
{
    // "_id" and "uuid" differ, so a check of the uuid cannot pass on the wrong field.
    return Json{{"_id", "dev9"},
                {"uuid", uuid},
                {"company", {{"name", "Sarvo Trading Co."}}},
                {"shopName", "متجر سرفو"},
                {"shopNameEn", "Sarvo Shop"},
                {"currentSell", "000000010"},
                {"currentBuy", "000000000"},
                {"currentBond", "000000000"},
                {"taxPerc", 15},
                {"regNo", "1010101010"},
                {"taxNo", "300000000000003"},
                {"address", "الرياض"},
                {"addressEn", "Riyadh"},
                {"contacts", Json::array({"+966 50 000 0000", "info@sarvo.example"})},
                {"closeEvery", 12},
                {"lastClosing", "2025-03-05T00:00:00.000"},
                {"createdAt", "2024-01-01T00:00:00.000"}};
}

void ProvisioningTest::receiveDevice()
{
    ASSERT_TRUE(sync().handleDeviceRecovery(devicePayload()));
    ASSERT_TRUE(sync().recoveryPending());
}

SyncService &ProvisioningTest::sync() const
{
    return m_service->syncService();
}

qint64 ProvisioningTest::rows(const char *table) const
{
    // A table name cannot be a bound parameter, so it is joined into the statement.
    return m_service->database().scalar(std::string("SELECT COUNT(*) FROM ") + table).get<qint64>();
}

void ProvisioningTest::TearDown()
{
    ScreensTest::TearDown();
    // Also reached by tests that never started the double.
    m_server.stop();
}
