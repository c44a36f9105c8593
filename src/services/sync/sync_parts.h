#pragma once

#include <functional>

class AccountChart;
class AccountHelper;
class Atomically;
class BondHelper;
class CategoryHelper;
class DeviceHelper;
class FinancialPeriodHelper;
class ItemHelper;
class PurchaseHelper;
class SalesHelper;
class SessionHelper;
class ShopState;
class StockMovementHelper;
class UnitHelper;
class UserHelper;

// What the sync client uses of the local store: the record helpers whose rows it
// pushes, the cached state and chart, the transaction that reloads the caches on a
// failure, and the (re)load of the device record. DatabaseService makes them.
struct SyncParts
{
    ItemHelper &items;
    SalesHelper &sales;
    PurchaseHelper &purchases;
    AccountHelper &accounts;
    UserHelper &users;
    CategoryHelper &categories;
    UnitHelper &units;
    FinancialPeriodHelper &periods;
    SessionHelper &sessions;
    BondHelper &bonds;
    StockMovementHelper &movements;
    DeviceHelper &devices;
    const ShopState &state;
    AccountChart &chart;
    const Atomically &atomically;
    // Loads the device record and what depends on it (logo, channels, caches).
    std::function<void()> initDevice;
};
