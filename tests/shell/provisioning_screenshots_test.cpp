// Pictures of the provisioning screens in both languages, for looking at; run with
// --gtest_also_run_disabled_tests. Written to /tmp/syncui-*.png.
#include "provisioning_fixture.h"

#include "screens/shell/device_info_page.h"
#include "screens/shell/recovery_screen.h"
#include "services/sync/sync_service.h"

#include <QVBoxLayout>

using ProvisioningScreenShots = ProvisioningTest;

TEST_F(ProvisioningScreenShots, DISABLED_AllScreens)
{
    auto shoot = [&](QWidget *widget, const QString &name) {
        QTest::qWait(2500); // entrance animations settle
        widget->grab().save(QStringLiteral("/tmp/syncui-%1.png").arg(name));
    };
    open(QUrl());
    for (const QString &lang : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(lang);
        m_router->clearAndOpen(QStringLiteral("/reconnect"));
        shoot(m_window.get(), QStringLiteral("reconnect_offline_%1").arg(lang));
    }
    receiveDevice();
    for (const QString &lang : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(lang);
        m_router->clearAndOpen(QStringLiteral("/recovery"));
        shoot(m_window.get(), QStringLiteral("recovery_failed_%1").arg(lang));

        DeviceInfoSettings page(*m_app);
        page.setLayoutDirection(lang == u"ar" ? Qt::RightToLeft : Qt::LeftToRight);
        page.resize(1000, 1100);
        page.show();
        shoot(&page, QStringLiteral("device_info_%1").arg(lang));
        page.resize(1000, 500); // lower than the cards: the page scrolls
        shoot(&page, QStringLiteral("device_info_scroll_%1").arg(lang));
    }
}

using ProvisioningServerShots = ProvisioningServerTest;

TEST_F(ProvisioningServerShots, DISABLED_OnlineScreens)
{
    open(m_server.url());
    for (const QString &lang : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(lang);
        m_router->clearAndOpen(QStringLiteral("/reconnect"));
        waitUntil([&] { return sync().isRecoveryConnected(); });
        Q_EMIT m_app->changed();
        QTest::qWait(2500);
        m_window->grab().save(QStringLiteral("/tmp/syncui-reconnect_%1.png").arg(lang));
    }
    // Sales that cannot be read stop the download after seven tables.
    m_server.post(QStringLiteral("/__control/seed"), Json{{"sales", Json::array({{{"_id", "x"}}})}});
    receiveDevice();
    for (const QString &lang : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(lang);
        m_router->clearAndOpen(QStringLiteral("/recovery"));
        QTest::qWait(2500);
        m_window->grab().save(QStringLiteral("/tmp/syncui-recovery_%1.png").arg(lang));
        m_service->database().execute("DELETE FROM users");
    }
}
