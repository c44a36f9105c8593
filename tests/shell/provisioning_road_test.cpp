// A fresh installation through the whole road against the node double of the sync
// server: the recovery code read off the screen, the device record sent under it, the
// download of the shop's tables, the login screen, and the push of a local change.
#include "provisioning_fixture.h"

#include "models/category.h"
#include "models/rounding_line.h"
#include "screens/shell/device_info_page.h"
#include "screens/shell/reconnect_screen.h"
#include "screens/shell/recovery_screen.h"
#include "services/helpers/category_helper.h"
#include "services/helpers/item_helper.h"
#include "services/sync/sync_service.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QTemporaryDir>

namespace {

const char *kZbar = "/usr/bin/zbarimg";

// The text of the QR code in a picture, as a phone's camera would read it.
QString decodeQr(const QPixmap &picture)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("code.png"));
    if (!picture.save(file))
        return {};
    QProcess zbar;
    zbar.start(QString::fromLatin1(kZbar), {QStringLiteral("--raw"), QStringLiteral("-q"), file});
    if (!zbar.waitForFinished(20000))
        return {};
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

} // namespace

class ProvisioningRoadTest : public ProvisioningServerTest
{
protected:
    // From the splash screen of a fresh store to the login screen.
    void provision(bool shopHasData)
    {
        if (!QFileInfo::exists(QString::fromLatin1(kZbar)))
            GTEST_SKIP() << "zbarimg is not installed";
        if (shopHasData)
            m_server.post(QStringLiteral("/__control/seed"), sampleTables());
        open(m_server.url());
        ASSERT_FALSE(m_service->device());
        m_router->start(QString());

        // The splash screen finds no device record and shows the recovery code.
        ASSERT_TRUE(waitUntil([&] { return m_router->currentRoute() == QStringLiteral("/reconnect"); }));
        auto *reconnect = top<DeviceReconnectScreen>();
        ASSERT_NE(reconnect, nullptr);
        ASSERT_TRUE(waitUntil([&] { return sync().isRecoveryConnected() && reconnect->isWaiting(); }));
        QTest::qWait(1600); // the QR card has scaled in
        auto *qr = reconnect->findChild<QWidget *>(QStringLiteral("recoveryQr"));
        ASSERT_NE(qr, nullptr);
        ASSERT_TRUE(qr->isVisible());
        const QString code = decodeQr(qr->grab());
        ASSERT_EQ(code, reconnect->recoveryCode());

        // The administrator has the server send the device record under that code.
        const Json sent = m_server.post(QStringLiteral("/__control/recover"),
                                        Json{{"code", ss(code)}, {"device", devicePayload()}});
        ASSERT_EQ(sent["data"]["sockets"], 1) << sent.dump();
        ASSERT_TRUE(waitUntil([&] { return m_router->currentRoute() == QStringLiteral("/login"); }, 30000))
            << m_routes.join(u' ').toStdString();

        EXPECT_EQ(timesShown(QStringLiteral("/recovery")), 1);
        EXPECT_EQ(m_router->routeStack(), (QStringList{QStringLiteral("/reconnect"), QStringLiteral("/login")}));
        ASSERT_TRUE(m_service->device());
        EXPECT_EQ(m_service->device()->uuid, QStringLiteral("uuid-shop-1"));
        EXPECT_FALSE(sync().recoveryPending());

        // The device channel registered this device.
        ASSERT_TRUE(waitUntil([&] { return sync().isSyncConnected(); }));
        const Json sockets = m_server.deviceSockets();
        ASSERT_EQ(sockets.size(), 1u);
        EXPECT_EQ(sockets[0]["uuid"], "uuid-shop-1");
        EXPECT_EQ(sockets[0]["registrations"], Json::parse(R"([{"deviceId":"uuid-shop-1"}])"));

        // The eleven tables were asked for, in order, as this device.
        std::vector<std::string> downloads;
        for (const Json &r : m_server.get(QStringLiteral("/__control/requests"))) {
            if (r["method"] == "GET" && r["path"].get<std::string>().rfind("/sync/", 0) == 0) {
                downloads.push_back(r["path"].get<std::string>());
                EXPECT_EQ(r["headers"]["device-id"], "uuid-shop-1");
            }
        }
        EXPECT_EQ(downloads, (std::vector<std::string>{"/sync/users", "/sync/items", "/sync/categories", "/sync/units",
                                                       "/sync/accounts", "/sync/financial_periods", "/sync/sessions",
                                                       "/sync/sales", "/sync/purchases", "/sync/bonds",
                                                       "/sync/stock_movements"}));
    }

    // A category made here reaches the server in its server form with the three headers.
    void expectLocalChangePushed()
    {
        Category category;
        category.name = QStringLiteral("حلويات");
        category.type = QStringLiteral("sellOnly");
        const auto stored = m_service->categoryHelper().createCategory(category);
        ASSERT_TRUE(stored);
        ASSERT_TRUE(waitUntil([&] { return rows("sync_queue") == 0; }, 30000));

        Json pushed;
        for (const Json &r : m_server.get(QStringLiteral("/__control/requests")))
            if (r["method"] == "POST" && r["path"] == "/sync/categories" && r["body"]["_id"] == ss(*stored->id))
                pushed = r;
        ASSERT_TRUE(pushed.is_object());
        EXPECT_EQ(pushed["headers"]["content-type"], "application/json");
        EXPECT_EQ(pushed["headers"]["user-agent"], "ZentraboPOS/1.0.0");
        EXPECT_EQ(pushed["headers"]["device-id"], "uuid-shop-1");
        const auto current = m_service->categoryHelper().findCategory(*stored->id);
        ASSERT_TRUE(current);
        EXPECT_EQ(pushed["body"].dump(), current->toServerUpdate().dump());
    }
};

TEST_F(ProvisioningRoadTest, TheShopsDataComesDownAndNothingIsSeeded)
{
    provision(true);
    if (IsSkipped() || HasFatalFailure())
        return;
    for (const char *table : {"users", "item_units", "categories", "units", "accounts", "financial_periods",
                              "sessions", "sales", "sales_items", "purchases", "purchases_items", "bonds",
                              "stock_movements"})
        EXPECT_EQ(rows(table), 1) << table;
    // The server's item, and the rounding service that the shop's server lacked (an
    // earlier version's shop): the recovery made it.
    EXPECT_EQ(rows("items"), 2);
    EXPECT_TRUE(m_service->itemHelper().findItemById(RoundingLine::kItemId));
    EXPECT_EQ(m_service->accounts().size(), 1u); // loaded into memory, no chart seeded over it

    // The device page shows the record and the connected channel.
    DeviceInfoSettings page(*m_app);
    EXPECT_EQ(page.valueOf(QStringLiteral("syncStatus")), QStringLiteral("Online"));
    EXPECT_EQ(page.valueOf(QStringLiteral("shopNameEn")), QStringLiteral("Sarvo Shop"));

    expectLocalChangePushed();
}

TEST_F(ProvisioningRoadTest, AnEmptyServerGetsANewInstallationSeeded)
{
    provision(false);
    if (IsSkipped() || HasFatalFailure())
        return;
    EXPECT_GT(rows("accounts"), 1);
    EXPECT_EQ(rows("users"), 1); // the administrator
    EXPECT_GE(rows("units"), 1);
    EXPECT_EQ(rows("financial_periods"), 1);
    EXPECT_EQ(m_service->accounts().size(), size_t(rows("accounts")));
    expectLocalChangePushed();
}
