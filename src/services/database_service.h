#pragma once

#include "models/account.h"
#include "models/device.h"
#include "models/pos_printer.h"
#include "models/session.h"
#include "models/user.h"
#include "services/database.h"
#include "services/listeners/database_listener.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class LocalShared;
class DatabaseModel;
class AlertStack;
struct MessageData;
class SyncService;
class AccountHelper;
class BondHelper;
class UserHelper;
class ItemHelper;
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
// helpers, the sync service, the change listener and the alert stack, and keeps
// in memory the device record, the open shift, the signed-in user, the logo, the
// printers and the chart of accounts. Everything runs on the interface thread.
class DatabaseService : public QObject
{
    Q_OBJECT
public:
    // Opens (creating and migrating) the store at `path` (the application-support
    // folder's "sarvo.db" when empty). Throws DatabaseError naming the file and
    // SQLite's reason when it cannot be opened.
    using SyncFactory = std::function<std::unique_ptr<SyncService>(Database &, DatabaseService &)>;
    static std::unique_ptr<DatabaseService> open(LocalShared *settings, const QString &path = QString(),
                                                 const SyncFactory &syncFactory = {});
    ~DatabaseService() override;

    Database &database() const { return *m_db; }
    LocalShared *settings() const { return m_settings; }

    // Cached state.
    const std::optional<Device> &device() const { return m_device; }
    const std::optional<Session> &session() const { return m_session; }
    const std::optional<User> &user() const { return m_user; }
    const std::optional<QByteArray> &logo() const { return m_logo; }
    const std::vector<PosPrinter> &printers() const { return m_printers; }
    const std::vector<Account> &accounts() const { return m_accounts; }
    // Look-ups in the cached chart without scanning it.
    const Account *accountById(const QString &id) const;
    const Account *accountByNo(const QString &accountNo) const;

    // (Re)loads the device record and what depends on it (logo, channels, caches).
    void initDevice();
    // Reloads the accounts, asks for the periodic push, reloads the printers.
    void applicationStarted();
    void showAlert(const MessageData &message, bool isError);
    void setSession(const std::optional<Session> &session);
    // Sets the signed-in user (none signs out); opens a shift when none is open.
    void setUser(const std::optional<User> &user);

    // Next document numbers as nine digits (after 999999999 comes 000000001); never
    // a number already stored in the document's table. Throw std::runtime_error
    // without a device record or with a counter that is not a decimal number.
    QString getCurrentSellNo() const;
    QString getCurrentBuyNo() const;
    QString getCurrentBondNo() const;
    // Store the next number as the device's current one, and the cached device record
    // takes it (the row is not read again).
    void increaseSell();
    void increaseBuy();
    void increaseBond();

    // Move an amount into (debit) or out of (credit) an account and its ancestors.
    void balanceTo(const QString &accountId, double amount);
    void balanceFrom(const QString &accountId, double amount);

    // Runs fn as one transaction. On any failure nothing is stored, the in-memory
    // caches are reloaded from the store and the error is rethrown.
    void atomically(const std::function<void()> &fn);

    // Cache maintenance for the helpers.
    void reloadAccounts();
    // The chart as the cache holds it, read from `db` (any connection, any thread):
    // an unreadable balance or credit limit reads as 0, an unreadable account is left out.
    static std::vector<Account> readAccounts(Database &db);
    void replaceCachedAccount(const Account &account);
    void removeCachedAccount(const QString &id);
    void reloadPrinters();
    void reloadDeviceRow();

    DatabaseListener &listener() { return m_listener; }
    SyncService &syncService() const { return *m_sync; }
    AlertStack &alertStack() const { return *m_alerts; }

    AccountHelper &accountHelper() const { return *m_accountHelper; }
    BondHelper &bondHelper() const { return *m_bondHelper; }
    UserHelper &userHelper() const { return *m_userHelper; }
    ItemHelper &itemHelper() const { return *m_itemHelper; }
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
    DatabaseService(LocalShared *settings, std::unique_ptr<Database> db);
    void initializeHelpers();
    void setupListeners();
    void loadLogo();
    void reindexAccounts();
    void walk(const QString &accountId, double amount, bool debit);
    QString nextNumber(const QString &current, const char *table, const char *column) const;
    void advance(const char *column, QString Device::*field, const char *table, const char *tableColumn);

    LocalShared *m_settings;
    std::unique_ptr<Database> m_db;
    std::optional<Device> m_device;
    std::optional<Session> m_session;
    std::optional<User> m_user;
    std::optional<QByteArray> m_logo;
    QString m_logoPath;
    QDateTime m_logoModified;
    qint64 m_logoSize = -1;
    std::vector<PosPrinter> m_printers;
    std::vector<Account> m_accounts;
    std::unordered_map<QString, size_t> m_accountById;
    std::unordered_map<QString, size_t> m_accountByNo;
    // The statements of the balance walk, by the length of the chain.
    std::vector<std::string> m_walkStatements;

    DatabaseListener m_listener;
    std::unique_ptr<AlertStack> m_alerts;
    std::unique_ptr<SyncService> m_sync;
    std::unique_ptr<AccountHelper> m_accountHelper;
    std::unique_ptr<BondHelper> m_bondHelper;
    std::unique_ptr<UserHelper> m_userHelper;
    std::unique_ptr<ItemHelper> m_itemHelper;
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
