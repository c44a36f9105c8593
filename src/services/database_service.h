#pragma once

#include "models/account.h"
#include "models/device.h"
#include "models/pos_printer.h"
#include "models/session.h"
#include "models/user.h"
#include "services/account_chart.h"
#include "services/listeners/database_listener.h"
#include "services/shop_state.h"
#include "services/store_rows.h"
#include "services/sync/sync_parts.h"

#include <QByteArray>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

// The key of database() and of open() with a sync client of one's own, complete where the
// services' own headers are on the include path (their targets and tests: CMakeLists.txt)
// and nowhere else.
#if __has_include(<services/store_key.h>)
#include "services/store_key.h"
#endif

class Atomically;
class Database;
class DocumentCounters;
class StoreKey;
class LocalShared;
class DatabaseModel;
class AlertStack;
struct MessageData;
class SyncService;
class AccountHelper;
class BondHelper;
class UserHelper;
class ItemHelper;
class ItemSaveHelper;
class CategoryHelper;
class SalesHelper;
class PurchaseHelper;
class SessionHelper;
class DeviceHelper;
class FinancialPeriodHelper;
class StockMovementHelper;
class UnitHelper;
class PosPrinterHelper;
class PricePreviewHelper;
class StockAlertHelper;

// The single access point of the local store: opens the database, owns the record
// helpers, the sync service, the change listener, the alert stack, the in-memory shop
// state (device record, open shift, signed-in user, logo, printers) and chart of
// accounts, builds each helper with the parts it uses and hands them out.
// Everything runs on the interface thread.
class DatabaseService : public QObject
{
    Q_OBJECT
public:
    // Opens (creating and migrating) the store at `path` (the application-support
    // folder's "sarvo.db" when empty). Throws DatabaseError naming the file and
    // SQLite's reason when it cannot be opened.
    static std::unique_ptr<DatabaseService> open(LocalShared *settings, const QString &path = QString());
    // The same with the sync client made by `syncFactory` (tests give their own server),
    // with the parts of the store it uses; the factory is handed the store's connection,
    // so the call takes the key.
    using SyncFactory = std::function<std::unique_ptr<SyncService>(Database &, SyncParts)>;
    template <typename Key = StoreKey>
        requires std::is_same_v<Key, StoreKey>
    static std::unique_ptr<DatabaseService> open(LocalShared *settings, const QString &path,
                                                 const SyncFactory &syncFactory, Key = {})
    {
        return openWith(settings, path, syncFactory);
    }
    ~DatabaseService() override;

    // The store's connection, for the services and their tests: above them its key is an
    // incomplete type and the call does not compile. The key is a constraint, so that no
    // specialization for another key can be written elsewhere either (it would be a member
    // with the connection in reach). Screens and controls call a helper operation, and read
    // through rows().
    template <typename Key = StoreKey>
        requires std::is_same_v<Key, StoreKey>
    Database &database(Key = {}) const
    {
        return *m_db;
    }
    // The reads of the store through the interface thread's connection.
    StoreRows rows() const { return StoreRows(*m_db); }
    LocalShared *settings() const { return m_settings; }

    // Cached state.
    const std::optional<Device> &device() const { return m_state->device(); }
    const std::optional<Session> &session() const { return m_state->session(); }
    const std::optional<User> &user() const { return m_state->user(); }
    const std::optional<QByteArray> &logo() const { return m_state->logo(); }
    const std::vector<PosPrinter> &printers() const { return m_state->printers(); }
    const std::vector<Account> &accounts() const { return m_chart->accounts(); }
    // Look-ups in the cached chart without scanning it.
    const Account *accountById(const QString &id) const { return m_chart->accountById(id); }
    const Account *accountByNo(const QString &accountNo) const { return m_chart->accountByNo(accountNo); }

    // (Re)loads the device record and what depends on it (logo, channels, caches).
    void initDevice();
    // Reloads the accounts, asks for the periodic push, reloads the printers.
    void applicationStarted();
    // An alert for its time, or with `untilClosed` until it is closed (a save that failed).
    void showAlert(const MessageData &message, bool isError, bool untilClosed = false);
    void setSession(const std::optional<Session> &session);
    // Sets the signed-in user (none signs out); opens a shift when none is open.
    void setUser(const std::optional<User> &user);

    // The parts the helpers are built with; those who use the chart or the cached state
    // use them here. The transaction and the document counters are not handed out here
    // (ServiceParts): a screen calls one helper operation.
    ShopState &shopState() const { return *m_state; }
    AccountChart &accountChart() const { return *m_chart; }

    DatabaseListener &listener() { return m_listener; }
    SyncService &syncService() const { return *m_sync; }
    AlertStack &alertStack() const { return *m_alerts; }

    AccountHelper &accountHelper() const { return *m_accountHelper; }
    BondHelper &bondHelper() const { return *m_bondHelper; }
    UserHelper &userHelper() const { return *m_userHelper; }
    ItemHelper &itemHelper() const { return *m_itemHelper; }
    ItemSaveHelper &itemSaveHelper() const { return *m_itemSaveHelper; }
    CategoryHelper &categoryHelper() const { return *m_categoryHelper; }
    SalesHelper &salesHelper() const { return *m_salesHelper; }
    PurchaseHelper &purchaseHelper() const { return *m_purchaseHelper; }
    SessionHelper &sessionHelper() const { return *m_sessionHelper; }
    DeviceHelper &deviceHelper() const { return *m_deviceHelper; }
    FinancialPeriodHelper &financialPeriodHelper() const { return *m_financialPeriodHelper; }
    StockMovementHelper &stockMovementHelper() const { return *m_stockMovementHelper; }
    UnitHelper &unitHelper() const { return *m_unitHelper; }
    PosPrinterHelper &posPrinterHelper() const { return *m_posPrinterHelper; }
    PricePreviewHelper &pricePreviewHelper() const { return *m_pricePreviewHelper; }
    StockAlertHelper &stockAlertHelper() const { return *m_stockAlertHelper; }

Q_SIGNALS:
    void deviceChanged();
    void sessionChanged();
    void userChanged();
    void accountsChanged();
    void printersChanged();

private:
    friend struct ServiceParts;

    DatabaseService(LocalShared *settings, std::unique_ptr<Database> db);
    static std::unique_ptr<DatabaseService> openWith(LocalShared *settings, const QString &path,
                                                     const SyncFactory &syncFactory);
    void initializeHelpers();
    // What the sync client uses of the store (SyncService).
    SyncParts syncParts();
    void setupListeners();
    void reloadCaches();
    // With a shop's first data (a device record and a chart of accounts) and no recovery
    // under way: the rounding service is made when the store lacks it
    // (ItemHelper::ensureRoundingService); a failure is logged.
    void ensureRoundingService();

    LocalShared *m_settings;
    std::unique_ptr<Database> m_db;
    DatabaseListener m_listener;
    std::unique_ptr<ShopState> m_state;
    std::unique_ptr<AccountChart> m_chart;
    std::unique_ptr<DocumentCounters> m_counters;
    std::unique_ptr<Atomically> m_atomically;
    std::unique_ptr<AlertStack> m_alerts;
    std::unique_ptr<SyncService> m_sync;
    std::unique_ptr<AccountHelper> m_accountHelper;
    std::unique_ptr<BondHelper> m_bondHelper;
    std::unique_ptr<UserHelper> m_userHelper;
    std::unique_ptr<ItemHelper> m_itemHelper;
    std::unique_ptr<ItemSaveHelper> m_itemSaveHelper;
    std::unique_ptr<CategoryHelper> m_categoryHelper;
    std::unique_ptr<SalesHelper> m_salesHelper;
    std::unique_ptr<PurchaseHelper> m_purchaseHelper;
    std::unique_ptr<SessionHelper> m_sessionHelper;
    std::unique_ptr<DeviceHelper> m_deviceHelper;
    std::unique_ptr<FinancialPeriodHelper> m_financialPeriodHelper;
    std::unique_ptr<StockMovementHelper> m_stockMovementHelper;
    std::unique_ptr<UnitHelper> m_unitHelper;
    std::unique_ptr<PosPrinterHelper> m_posPrinterHelper;
    std::unique_ptr<PricePreviewHelper> m_pricePreviewHelper;
    std::unique_ptr<StockAlertHelper> m_stockAlertHelper;
};
