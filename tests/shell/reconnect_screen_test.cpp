// The reconnect screen: its recovery code, the notice without a server, and the one
// listener that moves to the recovery screen.
#include "provisioning_fixture.h"

#include "screens/shell/qr_code_view.h"
#include "screens/shell/reconnect_screen.h"
#include "services/sync/sync_service.h"

#include <QLabel>
#include <QRegularExpression>

using ReconnectScreenTest = ProvisioningTest;

// Opens the route three times and checks on each new screen that the code is well formed and that
// the QR code carries the same text.
TEST_F(ReconnectScreenTest, EveryOpeningShowsANewVersion4Code)
{
    open(QUrl());
    // Lower-case hex without braces. The third group must begin with 4, the version, and the
    // fourth with 8, 9, a or b, the variant.
    const QRegularExpression uuid4(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    QStringList codes;
    for (int i = 0; i < 3; ++i) {
        m_router->clearAndOpen(QStringLiteral("/reconnect"));
        auto *screen = top<DeviceReconnectScreen>();
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(uuid4.match(screen->recoveryCode()).hasMatch()) << screen->recoveryCode().toStdString();
        EXPECT_EQ(screen->findChild<QrCodeView *>(QStringLiteral("recoveryQr"))->text(), screen->recoveryCode());
        codes.append(screen->recoveryCode());
    }
    // A code that came up twice would leave fewer than three entries.
    codes.removeDuplicates();
    EXPECT_EQ(codes.size(), 3);
}

TEST_F(ReconnectScreenTest, WithoutAServerItSaysSoInBothLanguages)
{
    open(QUrl());
    m_router->clearAndOpen(QStringLiteral("/reconnect"));
    auto *screen = top<DeviceReconnectScreen>();
    ASSERT_NE(screen, nullptr);
    auto *notice = screen->findChild<QLabel *>(QStringLiteral("noServerNotice"));
    auto *badge = screen->findChild<QLabel *>(QStringLiteral("connectionBadge"));
    EXPECT_TRUE(notice->isVisible());
    EXPECT_FALSE(screen->findChild<QWidget *>(QStringLiteral("recoveryQr"))->isVisible());
    EXPECT_TRUE(notice->text().startsWith(QStringLiteral("No sync server is configured.")));
    EXPECT_EQ(badge->text(), QStringLiteral("Offline"));
    EXPECT_FALSE(screen->isWaiting());
    // With no code to share, the line under the title says what works and what recovery needs.
    auto *instruction = screen->findChild<QLabel *>(QStringLiteral("reconnectInstruction"));
    EXPECT_EQ(instruction->text(), QStringLiteral("The program works offline. Recovering this device's data needs the sync "
                                                  "server: set its address in SYNC_SERVER_URL."));

    // The label pointers taken above are read again after the switch, so a change of language has
    // to put new text into the same labels and not replace them.
    setLanguage(QStringLiteral("ar"));
    EXPECT_TRUE(notice->text().startsWith(QStringLiteral("لم يتم إعداد خادم المزامنة.")));
    EXPECT_EQ(badge->text(), QStringLiteral("غير متصل"));
    EXPECT_EQ(screen->findChild<QLabel *>(QStringLiteral("reconnectTitle"))->text(), QStringLiteral("استرداد الجهاز"));
    EXPECT_EQ(instruction->text(), QStringLiteral("يعمل البرنامج دون اتصال بالشبكة. أما استرداد بيانات هذا الجهاز فيتطلب خادم "
                                                  "المزامنة: عيّن عنوانه في SYNC_SERVER_URL."));
}

using ReconnectServerTest = ProvisioningServerTest;

// Sends three records in turn: one incomplete, one under a foreign code, one good. Only the last
// may be stored, and it may open the recovery screen once.
TEST_F(ReconnectServerTest, OneRecordOpensTheRecoveryScreenOnceHoweverOftenRebuilt)
{
    open(m_server.url());
    m_router->clearAndOpen(QStringLiteral("/reconnect"));
    auto *screen = top<DeviceReconnectScreen>();
    ASSERT_NE(screen, nullptr);
    // Records are posted only after this, since before it no channel is open to receive them.
    ASSERT_TRUE(waitUntil([&] { return screen->showsOnline(); }));
    EXPECT_TRUE(screen->isWaiting());
    EXPECT_EQ(screen->findChild<QLabel *>(QStringLiteral("connectionBadge"))->text(), QStringLiteral("Online"));
    EXPECT_EQ(screen->findChild<QLabel *>(QStringLiteral("reconnectInstruction"))->text(),
              QStringLiteral("Share this QR code with your administrator to recover device data"));
    // If every rebuild added a listener of its own, one record would open the recovery route
    // several times and the count of 1 below would fail.
    for (int i = 0; i < 3; ++i)
        Q_EMIT m_app->changed();
    int recovered = 0;
    // Counts over all three posts, so the 1 expected at the end also proves that neither refused
    // record was announced. The screen is the context object, which ends the connection when the
    // screen is destroyed.
    QObject::connect(&sync(), &SyncService::deviceRecovered, screen, [&] { ++recovered; });

    // A record without "uuid" stores nothing; the screen keeps waiting under its code.
    Json broken = devicePayload();
    broken.erase("uuid");
    // Read after the rebuilds and used for both the broken and the good record, so the code must
    // stay in force after a refused one.
    const QString code = screen->recoveryCode();
    m_server.post(QStringLiteral("/__control/recover"), Json{{"code", ss(code)}, {"device", broken}});
    // That nothing happens cannot be waited for as a condition, so the test gives the record a
    // fixed time to arrive and then checks that all is unchanged.
    QTest::qWait(400);
    EXPECT_EQ(m_router->currentRoute(), QStringLiteral("/reconnect"));
    EXPECT_FALSE(m_service->device());
    EXPECT_TRUE(screen->isWaiting());

    // A record under another code is not for this installation.
    m_server.post(QStringLiteral("/__control/recover"), Json{{"code", "another-code"}, {"device", devicePayload()}});
    QTest::qWait(400);
    EXPECT_FALSE(m_service->device());

    m_server.post(QStringLiteral("/__control/recover"), Json{{"code", ss(code)}, {"device", devicePayload()}});
    // The road runs through the recovery screen to the login screen, and the recovery route may be
    // gone again before it is polled. That it was shown is therefore read from the recorded
    // routes.
    ASSERT_TRUE(waitUntil([&] { return m_router->currentRoute() == QStringLiteral("/login"); }, 30000));
    EXPECT_EQ(recovered, 1);
    EXPECT_EQ(timesShown(QStringLiteral("/recovery")), 1);
    ASSERT_TRUE(m_service->device());
    EXPECT_EQ(rows("device"), 1);
}
