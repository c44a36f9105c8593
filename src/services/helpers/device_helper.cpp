#include "services/helpers/device_helper.h"

#include "services/database_service.h"
#include "utils/date_time.h"

namespace {
Json rowOf(const Device &device, int syncStatus)
{
    Json row = device.toMap();
    row["syncStatus"] = syncStatus;
    row["lastModified"] = ss(DateTimes::toIso(DateTimes::now()));
    return row;
}
} // namespace

std::optional<Device> DeviceHelper::getDevice() const
{
    if (auto row = m_db.queryOne("SELECT * FROM device LIMIT 1"))
        return Device::fromMap(*row);
    return std::nullopt;
}

std::optional<Device> DeviceHelper::createDevice(const Device &device)
{
    if (getDevice()) {
        DatabaseListener::notifyValidationError(QStringLiteral("device"), device.id.value_or(QStringLiteral("new")),
                                                QStringLiteral("Device already exists. Use update instead."));
        return std::nullopt;
    }
    m_db.insert("device", rowOf(device, 1));
    return getDevice();
}

std::optional<Device> DeviceHelper::updateDevice(const Device &device)
{
    const Json row = rowOf(device, 0);
    m_db.update("device", row, "id=?", Json::array({row["id"]}));
    const auto stored = m_db.queryOne("SELECT * FROM device WHERE id=?", Json::array({row["id"]}));
    if (!stored)
        return std::nullopt;
    Device result = Device::fromMap(*stored);
    DatabaseListener::fire(m_service.listener().onDeviceUpdated, result);
    return result;
}
