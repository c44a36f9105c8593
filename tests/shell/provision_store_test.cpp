#include "screens_fixture.h"

#include "models/device.h"
#include "services/enhanced_sales_extension.h"
#include "services/helpers/device_helper.h"
#include "utils/date_time.h"

#include <QDir>

// Prepares a store for trying the program by hand: the store of the folder named by
// SARVO_STORE_DIR gets a device record and the starting data of a new installation
// (chart of accounts, administrator, default unit, first period), as a completed
// device link leaves it. Run with --gtest_also_run_disabled_tests.
TEST(ProvisionStore, DISABLED_DeviceAndStartingData)
{
    const QString dir = qEnvironmentVariable("SARVO_STORE_DIR");
    ASSERT_FALSE(dir.isEmpty()) << "SARVO_STORE_DIR is not set";
    QDir().mkpath(dir);
    auto service = DatabaseService::open(nullptr, QDir(dir).filePath(QStringLiteral("sarvo.db")));
    if (!service->device()) {
        Device device;
        device.id = QStringLiteral("device-1");
        device.uuid = QStringLiteral("uuid-1");
        device.companyName = QStringLiteral("شركة سرفو");
        device.shopName = QStringLiteral("متجر سرفو");
        device.shopNameEn = QStringLiteral("Sarvo Shop");
        device.currentSell = QStringLiteral("000000001");
        device.currentBuy = QStringLiteral("000000001");
        device.currentBond = QStringLiteral("000000001");
        device.taxNo = QStringLiteral("300000000000003");
        device.taxPerc = 15;
        device.createdAt = DateTimes::now();
        device.lastClosing = device.createdAt;
        device.lastModified = device.createdAt;
        ASSERT_TRUE(service->deviceHelper().createDevice(device));
    }
    ASSERT_TRUE(EnhancedSalesExtension::initDeviceData(*service));
    EXPECT_TRUE(service->device());
}
