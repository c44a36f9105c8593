#pragma once

#include "services/database_service.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

// A fresh store opened through the database service, optionally with a device row.
struct RecordsStore
{
    TempSupportDir dir;
    std::unique_ptr<DatabaseService> svc;

    explicit RecordsStore(bool withDevice = false);

    Database &db() { return svc->database(); }
    // "table operation" of every queued change, oldest first.
    std::vector<std::string> queue();
    // "table operation recordId" of every queued change, oldest first.
    std::vector<std::string> queueWithIds();
};

// The device row the stores are provisioned with.
Json sampleDeviceRow();
