/*
 * Keeps the single row of `device` and the copy of it cached in ShopState. Creating requires an
 * empty table, while updating goes by the record's id; both read the row back for the caller.
 * Writing does not touch the cache directly: reloadCachedDevice copies the stored row into it.
 */
#include "services/helpers/device_helper.h"

#include "services/database.h"
#include "services/helpers/row_stamp.h"
#include "services/listeners/database_listener.h"
#include "services/shop_state.h"
#include "utils/date_time.h"

namespace {
// The record received from the server is stored as already synchronised (status 1):
// it is the server's own record, there is nothing to push back.
Json receivedRow(const Device &device)
{
    Json row = device.toMap();
    row["syncStatus"] = 1;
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
    // Any stored row refuses the new one, whatever its id.
    if (getDevice()) {
        DatabaseListener::notifyValidationError(QStringLiteral("device"), device.id.value_or(QStringLiteral("new")),
                                                QStringLiteral("Device already exists. Use update instead."));
        return std::nullopt;
    }
    m_db.insert("device", receivedRow(device));
    return getDevice();
}

std::optional<Device> DeviceHelper::updateDevice(const Device &device)
{
    const Json row = stampedRow(device.toMap());
    m_db.update("device", row, "id=?", Json::array({row["id"]}));
    const auto stored = m_db.queryOne("SELECT * FROM device WHERE id=?", Json::array({row["id"]}));
    // No row has this id, so nothing was updated and no event is sent.
    if (!stored)
        return std::nullopt;
    Device result = Device::fromMap(*stored);
    DatabaseListener::fire(m_listener.onDeviceUpdated, result);
    return result;
}

void DeviceHelper::reloadCachedDevice()
{
    // The state is set before the signal, so a slot that reads it sees the new record; with no row
    // stored, an empty value is set.
    m_state.setDevice(getDevice());
    Q_EMIT m_state.deviceChanged();
}
