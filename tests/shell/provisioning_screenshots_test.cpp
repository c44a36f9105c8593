// Pictures of the provisioning screens in both languages, for looking at; run with
// --gtest_also_run_disabled_tests. Written to /tmp/syncui-*.png.
#include "provisioning_fixture.h"
#include "screenshots.h"

#include "screens/shell/device_info_page.h"
#include "screens/shell/recovery_screen.h"
#include "services/sync/sync_service.h"

#include <QVBoxLayout>

using ProvisioningScreenShots = ProvisioningTest;

// Without a server the reconnect screen shows its offline notice and the recovery screen stops at
// its first table, so both pictures come out the same on each run.
TEST_F(ProvisioningScreenShots, DISABLED_AllScreens)
{
    open(QUrl());
    for (const QString &lang : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(lang);
        m_router->clearAndOpen(QStringLiteral("/reconnect"));
        saveScreenshot(m_window.get(), QStringLiteral("syncui-reconnect_offline_%1").arg(lang), 2500, QStringLiteral("/tmp"));
    }
    // Comes after the reconnect pictures, which show a store without a device record; the recovery
    // screen needs the pending recovery this leaves.
    receiveDevice();
    for (const QString &lang : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(lang);
        m_router->clearAndOpen(QStringLiteral("/recovery"));
        saveScreenshot(m_window.get(), QStringLiteral("syncui-recovery_failed_%1").arg(lang), 2500, QStringLiteral("/tmp"));

        DeviceInfoSettings page(*m_app);
        // The page is shown as a window of its own, outside the main window, so its direction is
        // set here by hand.
        page.setLayoutDirection(lang == u"ar" ? Qt::RightToLeft : Qt::LeftToRight);
        page.resize(1000, 1100);
        page.show();
        saveScreenshot(&page, QStringLiteral("syncui-device_info_%1").arg(lang), 2500, QStringLiteral("/tmp"));
        page.resize(1000, 500); // lower than the cards: the page scrolls
        saveScreenshot(&page, QStringLiteral("syncui-device_info_scroll_%1").arg(lang), 2500, QStringLiteral("/tmp"));
    }
}

using ProvisioningServerShots = ProvisioningServerTest;

// Takes the same two screens with the double running: first connected and waiting, then stopped in
// the middle of a download.
TEST_F(ProvisioningServerShots, DISABLED_OnlineScreens)
{
    open(m_server.url());
    for (const QString &lang : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(lang);
        m_router->clearAndOpen(QStringLiteral("/reconnect"));
        waitUntil([&] { return sync().isRecoveryConnected(); });
        // Has the screen drawn again from the current connection state before the picture is
        // taken.
        Q_EMIT m_app->changed();
        saveScreenshot(m_window.get(), QStringLiteral("syncui-reconnect_%1").arg(lang), 2500, QStringLiteral("/tmp"));
    }
    // Sales that cannot be read stop the download after seven tables.
    m_server.post(QStringLiteral("/__control/seed"), Json{{"sales", Json::array({{{"_id", "x"}}})}});
    receiveDevice();
    for (const QString &lang : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(lang);
        m_router->clearAndOpen(QStringLiteral("/recovery"));
        saveScreenshot(m_window.get(), QStringLiteral("syncui-recovery_%1").arg(lang), 2500, QStringLiteral("/tmp"));
        // The second language then starts with no users in the store, as the first did.
        m_service->database().execute("DELETE FROM users");
    }
}
