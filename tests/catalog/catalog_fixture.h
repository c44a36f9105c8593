#pragma once

#include "models/item.h"
#include "models/item_unit.h"
#include "services/database_service.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A fresh store opened through the database service, recording every stock change
// the listener reports (while keeping the service's own handling of it).
struct CatalogStore
{
    TempSupportDir dir;
    std::unique_ptr<DatabaseService> svc;
    std::vector<std::pair<QString, double>> stockChanges; // item id, quantity

    CatalogStore();

    Database &db() { return svc->database(); }
    // "table operation recordId" of every queued change, oldest first.
    std::vector<std::string> queue();
    void clearQueue();
    qint64 rows(const char *table);
};

Item goods(const QString &name, const QString &id = QString());
ItemUnit variation(const QString &itemId, const QString &serialNo, double factor, const QString &id = QString());
