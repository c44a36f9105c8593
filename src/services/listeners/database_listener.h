#pragma once

#include <QString>
#include <functional>

struct Account;
struct User;
struct Item;
struct Category;
struct Sell;
struct Buy;
struct Session;
struct Device;
struct FinancialPeriod;
struct StockMovement;
struct Unit;
struct Bond;

// The change feed of the store: one optional callback per kind of successful
// write. The record helpers call the matching slot after each write; the database
// service wires every slot to the sync queue at start-up. An empty slot is skipped.
class DatabaseListener
{
public:
    std::function<void(const Account &)> onAccountUpdated;
    std::function<void(const Account &)> onAccountCreated;
    std::function<void(const User &)> onUserUpdated;
    std::function<void(const User &)> onUserCreated;
    std::function<void(const Item &)> onItemUpdated;
    std::function<void(const Item &)> onItemCreated;
    std::function<void(const Category &)> onCategoryUpdated;
    std::function<void(const Category &)> onCategoryCreated;
    std::function<void(const Sell &)> onSaleCreated;
    std::function<void(const Buy &)> onPurchaseCreated;
    std::function<void(const Session &)> onSessionUpdated;
    std::function<void(const Device &)> onDeviceUpdated;
    std::function<void(const FinancialPeriod &)> onFinancialPeriodUpdated;
    std::function<void(const FinancialPeriod &)> onFinancialPeriodCreated;
    std::function<void(const StockMovement &)> onStockMovementCreated;
    std::function<void(const Unit &)> onUnitUpdated;
    std::function<void(const QString &)> onItemDeleted;
    std::function<void(const QString &)> onCategoryDeleted;
    std::function<void(const Session &)> onSessionCreated;
    std::function<void(const Bond &)> onBondCreated;
    std::function<void(const Unit &)> onUnitCreated;
    std::function<void(const Item &, double)> onStockChanged;
    // Deleting a user is queued too, so a revoked user does not come back with a recovery.
    std::function<void(const QString &)> onUserDeleted;
    // A deleted customer or supplier is queued too, so that it does not come back with a recovery.
    std::function<void(const QString &)> onAccountDeleted;

    // Calls the slot when it is set.
    template <typename Slot, typename... Args> static void fire(const Slot &slot, Args &&...args)
    {
        if (slot)
            slot(std::forward<Args>(args)...);
    }

    // Prints "Validation Error - <table>[<id>]: <message>" to the console.
    static void notifyValidationError(const QString &tableName, const QString &recordId, const QString &message);

    // onStockChanged(item, quantity), then onItemUpdated(item), each when set.
    void notifyStockChanged(const Item &item, double quantity) const;
};
