#pragma once

#include "models/device.h"

#include <optional>

class Database;
class DatabaseListener;
class ShopState;

// The repository of table `device`, which holds the one record of the shop and
// this installation: created once from the sync server's data, then only updated.
class DeviceHelper
{
public:
    DeviceHelper(Database &db, DatabaseListener &listener, ShopState &state)
        : m_db(db), m_listener(listener), m_state(state)
    {
    }

    // The device row, or none before provisioning.
    std::optional<Device> getDevice() const;
    // Stores the record received from the server (syncStatus 1); refuses a second
    // one ("Device already exists. Use update instead.") with none.
    std::optional<Device> createDevice(const Device &device);
    // Stores a local change and lets the service reload its device record.
    std::optional<Device> updateDevice(const Device &device);
    // The cached device record takes the row as stored.
    void reloadCachedDevice();

private:
    Database &m_db;
    DatabaseListener &m_listener;
    ShopState &m_state;
};
