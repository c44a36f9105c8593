/*
 * Checks how the one device record of a store is created and updated, and that the service's
 * cached device follows the table. A plain RecordsStore starts without a device;
 * RecordsStore(true) starts with one. Neither creating nor updating puts anything in the sync
 * queue.
 */
#include "records_fixture.h"
#include "services/helpers/device_helper.h"
#include "services/sync/sync_service.h"

TEST(DeviceHelper, CreateStoresTheServersRecordOnce)
{
    RecordsStore s;
    DeviceHelper &devices = s.svc->deviceHelper();
    EXPECT_FALSE(devices.getDevice());

    Device device = Device::fromMap(sampleDeviceRow());
    device.syncStatus = 0;
    const auto created = devices.createDevice(device);
    ASSERT_TRUE(created);
    EXPECT_EQ(created->id, QStringLiteral("dev1"));
    // The record went in with status 0 and comes back with 1: createDevice sets the status itself.
    EXPECT_EQ(created->syncStatus, 1);

    Device other = device;
    other.shopName = QStringLiteral("آخر");
    std::optional<Device> second;
    const std::string out = consoleOf([&] { second = devices.createDevice(other); });
    EXPECT_FALSE(second);
    EXPECT_EQ(out, "Validation Error - device[dev1]: Device already exists. Use update instead.\n");
    // Without an id the call is still refused, so what counts is that a device is stored, not that
    // the ids match. The message then says "new" in place of the id.
    other.id.reset();
    EXPECT_EQ(consoleOf([&] { devices.createDevice(other); }),
              "Validation Error - device[new]: Device already exists. Use update instead.\n");
    EXPECT_EQ(devices.getDevice()->shopName, QStringLiteral("متجر"));
    EXPECT_EQ(s.db().scalar("SELECT COUNT(*) FROM device").get<qint64>(), 1);
    EXPECT_TRUE(s.queue().empty());
}

TEST(DeviceHelper, UpdateReloadsTheCachedDeviceAndQueuesNothing)
{
    RecordsStore s(true);
    ASSERT_TRUE(s.svc->device());
    // Taken before the update, as the test needs just the rise: a changed device must ask for the
    // sync channel again.
    const int channelRequests = s.svc->syncService().syncSocketRequests();

    Device changed = *s.svc->device();
    changed.shopName = QStringLiteral("متجر جديد");
    changed.contacts = {QStringLiteral("0500"), QStringLiteral("0511")};
    const auto stored = s.svc->deviceHelper().updateDevice(changed);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->shopName, QStringLiteral("متجر جديد"));
    EXPECT_EQ(stored->syncStatus, 0);
    EXPECT_EQ(s.svc->device()->shopName, QStringLiteral("متجر جديد"));
    EXPECT_EQ(s.svc->device()->contacts, changed.contacts);
    EXPECT_GT(s.svc->syncService().syncSocketRequests(), channelRequests);
    EXPECT_TRUE(s.queue().empty());
}

TEST(DeviceHelper, UpdateOfAnUnknownDeviceGivesNone)
{
    RecordsStore s(true);
    Device stray = *s.svc->device();
    stray.id = QStringLiteral("other");
    stray.shopName = QStringLiteral("x");
    EXPECT_FALSE(s.svc->deviceHelper().updateDevice(stray));
    // The refused update leaves the cached device as it was.
    EXPECT_EQ(s.svc->device()->shopName, QStringLiteral("متجر"));
}
