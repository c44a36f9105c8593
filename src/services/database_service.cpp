#include "services/database_service.h"

#include "models/bond.h"
#include "models/buy.h"
#include "models/category.h"
#include "models/financial_period.h"
#include "models/item.h"
#include "models/message_data.h"
#include "models/sell.h"
#include "models/stock_movement.h"
#include "models/unit.h"
#include "services/alert_stack.h"
#include "services/atomically.h"
#include "services/database.h"
#include "services/helpers/account_helper.h"
#include "services/helpers/bond_helper.h"
#include "services/helpers/category_helper.h"
#include "services/helpers/device_helper.h"
#include "services/helpers/financial_period_helper.h"
#include "services/helpers/item_helper.h"
#include "services/helpers/item_save_helper.h"
#include "services/helpers/pos_printer_helper.h"
#include "services/helpers/price_preview_helper.h"
#include "services/helpers/purchase_helper.h"
#include "services/helpers/sales_helper.h"
#include "services/helpers/session_helper.h"
#include "services/helpers/stock_alert_helper.h"
#include "services/helpers/stock_movement_helper.h"
#include "services/helpers/unit_helper.h"
#include "services/helpers/user_helper.h"
#include "services/database_model.h"
#include "services/document_counters.h"
#include "services/models/table_definitions.h"
#include "services/opening_balances.h"
#include "services/refund_splits.h"
#include "services/rounding_mark.h"
#include "services/sync/sync_service.h"
#include "utils/app_paths.h"
#include "utils/date_time.h"
#include "utils/log_categories.h"

namespace {
QString idOf(const std::optional<QString> &id)
{
    return id.value_or(QString());
}

// The id a change slot hands over: a deletion's id, or the written record's.
QString changedId(const QString &id)
{
    return id;
}

template <typename Record> QString changedId(const Record &record)
{
    return idOf(record.id);
}
} // namespace

DatabaseService::DatabaseService(LocalShared *settings, std::unique_ptr<Database> db)
    : m_settings(settings), m_db(std::move(db)), m_state(std::make_unique<ShopState>()),
      m_chart(std::make_unique<AccountChart>(*m_db, m_listener)),
      m_counters(std::make_unique<DocumentCounters>(*m_db, *m_state)),
      m_atomically(std::make_unique<Atomically>(
          *m_db, [this] { reloadCaches(); },
          [this](const QString &title, const QString &text) { showAlert(MessageData{title, text}, true, true); }))
{
    connect(m_state.get(), &ShopState::deviceChanged, this, &DatabaseService::deviceChanged);
    connect(m_state.get(), &ShopState::sessionChanged, this, &DatabaseService::sessionChanged);
    connect(m_state.get(), &ShopState::userChanged, this, &DatabaseService::userChanged);
    connect(m_state.get(), &ShopState::printersChanged, this, &DatabaseService::printersChanged);
    connect(m_chart.get(), &AccountChart::accountsChanged, this, &DatabaseService::accountsChanged);
}

DatabaseService::~DatabaseService() = default;

std::unique_ptr<DatabaseService> DatabaseService::open(LocalShared *settings, const QString &path)
{
    return openWith(settings, path, {});
}

std::unique_ptr<DatabaseService> DatabaseService::openWith(LocalShared *settings, const QString &path,
                                                           const SyncFactory &syncFactory)
{
    DatabaseModel model(QStringLiteral("sarvo.db"), settings, TableDefinitions::getAllTables());
    model.init(path.isEmpty() ? AppPaths::supportFile(QStringLiteral("sarvo.db")) : path);
    std::unique_ptr<DatabaseService> service(new DatabaseService(settings, model.takeDatabase()));
    // A sale's commit then never copies the log back into the file itself.
    service->m_db->checkpointInBackground();
    // From here on a document's roundings go on its rounding line.
    RoundingMark::markOnce(*service->m_db);
    service->m_alerts = std::make_unique<AlertStack>();
    service->initializeHelpers();
    service->m_sync = syncFactory ? syncFactory(*service->m_db, service->syncParts())
                                  : std::make_unique<SyncService>(*service->m_db, service->syncParts(),
                                                                  SyncService::serverFromEnvironment());
    service->m_state->setSession(service->m_sessionHelper->openedSessions());
    service->setupListeners();
    service->initDevice();
    // A store made before documents carried a rounding line gets the service that carries
    // it, once it holds a shop's first data; a recovery under way makes it when it finishes.
    service->ensureRoundingService();
    // Typed balances of a store made before they were vouchers become vouchers, once;
    // every stored balance is its vouchers from then on.
    OpeningBalances::convertStoredParts({*service->m_db, *service->m_atomically, *service->m_chart,
                                         *service->m_counters, *service->m_state, *service->m_accountHelper,
                                         *service->m_bondHelper, *service->m_stockMovementHelper, *service->m_sync});
    // Refunds of a store made before they carried where their money came from, once.
    RefundSplits::convertStoredRows(*service->m_db, *service->m_state, *service->m_chart, *service->m_atomically,
                                    *service->m_sync);
    return service;
}

void DatabaseService::initializeHelpers()
{
    // Each helper is given the parts it uses; one that another uses is made first.
    Database &db = *m_db;
    DatabaseListener &l = m_listener;
    const Atomically &atomic = *m_atomically;
    m_deviceHelper = std::make_unique<DeviceHelper>(db, l, *m_state);
    m_unitHelper = std::make_unique<UnitHelper>(db, l);
    m_categoryHelper = std::make_unique<CategoryHelper>(db, l, atomic);
    m_stockAlertHelper = std::make_unique<StockAlertHelper>(db, *m_alerts);
    m_posPrinterHelper = std::make_unique<PosPrinterHelper>(db, *m_state);
    m_userHelper = std::make_unique<UserHelper>(db, l, *m_state, atomic);
    m_sessionHelper = std::make_unique<SessionHelper>(db, l, *m_userHelper);
    m_stockMovementHelper = std::make_unique<StockMovementHelper>(db, l);
    m_itemHelper = std::make_unique<ItemHelper>(db, l, *m_state, *m_stockMovementHelper);
    m_itemSaveHelper = std::make_unique<ItemSaveHelper>(db, *m_itemHelper, atomic);
    m_bondHelper = std::make_unique<BondHelper>(db, l, *m_chart, *m_counters, atomic, *m_deviceHelper);
    m_accountHelper = std::make_unique<AccountHelper>(db, l, *m_chart, atomic, *m_counters, *m_state, *m_bondHelper,
                                                      [this] { applicationStarted(); });
    m_financialPeriodHelper = std::make_unique<FinancialPeriodHelper>(db, l, *m_chart, atomic, *m_state,
                                                                      *m_deviceHelper, *m_userHelper, *m_bondHelper);
    m_salesHelper = std::make_unique<SalesHelper>(db, l, *m_chart, *m_counters, atomic, *m_state, *m_alerts,
                                                  *m_itemHelper, *m_stockMovementHelper, *m_bondHelper);
    m_purchaseHelper = std::make_unique<PurchaseHelper>(db, l, *m_chart, *m_counters, atomic, *m_alerts,
                                                        *m_itemHelper, *m_stockMovementHelper, *m_bondHelper);
    m_pricePreviewHelper = std::make_unique<PricePreviewHelper>(db);
}

SyncParts DatabaseService::syncParts()
{
    return SyncParts{*m_itemHelper,
                     *m_salesHelper,
                     *m_purchaseHelper,
                     *m_accountHelper,
                     *m_userHelper,
                     *m_categoryHelper,
                     *m_unitHelper,
                     *m_financialPeriodHelper,
                     *m_sessionHelper,
                     *m_bondHelper,
                     *m_stockMovementHelper,
                     *m_deviceHelper,
                     *m_state,
                     *m_chart,
                     *m_atomically,
                     [this] { initDevice(); }};
}

void DatabaseService::setupListeners()
{
    // A change reaches the sync queue in one way: SyncService::markForSync, the queue's
    // only writer. The record helpers announce their writes through these slots; code
    // that writes rows without a helper (the catalog import, the refunds' conversion)
    // calls markForSync itself.
    SyncService *sync = m_sync.get();
    auto queue = [sync](const char *table, const char *operation) {
        return [sync, table, operation](const auto &changed) {
            sync->markForSync(QString::fromLatin1(table), changedId(changed), QString::fromLatin1(operation));
        };
    };
    DatabaseListener &l = m_listener;
    l.onAccountUpdated = queue("accounts", "UPDATE");
    l.onAccountCreated = queue("accounts", "CREATE");
    l.onUserUpdated = queue("users", "UPDATE");
    l.onUserCreated = queue("users", "CREATE");
    l.onItemUpdated = queue("items", "UPDATE");
    l.onItemCreated = queue("items", "CREATE");
    l.onCategoryUpdated = queue("categories", "UPDATE");
    l.onCategoryCreated = queue("categories", "CREATE");
    l.onSaleCreated = queue("sales", "CREATE");
    l.onPurchaseCreated = queue("purchases", "CREATE");
    l.onSessionUpdated = queue("sessions", "UPDATE");
    // The device record has no server form: a queued device change could never be
    // sent, so an update reloads the device and queues nothing.
    l.onDeviceUpdated = [this](const Device &) { initDevice(); };
    l.onFinancialPeriodUpdated = queue("financial_periods", "UPDATE");
    l.onFinancialPeriodCreated = queue("financial_periods", "CREATE");
    l.onStockMovementCreated = queue("stock_movements", "CREATE");
    l.onUnitUpdated = queue("units", "UPDATE");
    l.onItemDeleted = queue("items", "DELETE");
    l.onCategoryDeleted = queue("categories", "DELETE");
    l.onSessionCreated = queue("sessions", "CREATE");
    l.onBondCreated = queue("bonds", "CREATE");
    l.onUnitCreated = queue("units", "CREATE");
    l.onUserDeleted = queue("users", "DELETE");
    l.onAccountDeleted = queue("accounts", "DELETE");
    l.onStockChanged = [this](const Item &item, double) {
        m_stockAlertHelper->checkItemStockLevel(idOf(item.id));
    };
}

void DatabaseService::initDevice()
{
    m_state->setDevice(m_deviceHelper->getDevice());
    if (m_state->device()) {
        m_state->loadLogo();
        m_sync->initializeSyncSocket();
        applicationStarted();
    } else {
        m_sync->initializeRecoverySocket();
    }
    Q_EMIT m_state->deviceChanged();
}

void DatabaseService::ensureRoundingService()
{
    // A shop's first data is there: its device record and its chart, and no recovery
    // under way (which makes the service when it finishes).
    if (!m_state->device() || m_chart->accounts().empty() || m_sync->recoveryPending())
        return;
    try {
        m_itemHelper->ensureRoundingService();
    } catch (const std::exception &e) {
        // A store that cannot be written now (read only, a full disk) opens all the same;
        // a rounding line still moves no stock, and the next opening makes the service.
        qCWarning(lcStore, "The rounding service could not be made: %s", e.what());
    }
}

void DatabaseService::applicationStarted()
{
    m_chart->reload();
    m_sync->startAutoSync();
    m_posPrinterHelper->reloadPrinters();
}

void DatabaseService::showAlert(const MessageData &message, bool isError, bool untilClosed)
{
    m_alerts->showAlert(message, isError, untilClosed);
}

void DatabaseService::setSession(const std::optional<Session> &session)
{
    m_state->setSession(session);
    Q_EMIT m_state->sessionChanged();
}

void DatabaseService::setUser(const std::optional<User> &user)
{
    m_state->setUser(user);
    if (user && !m_state->session()) {
        Session s;
        s.started = DateTimes::now();
        s.user = idOf(user->id);
        s.userName = user->name;
        m_state->setSession(m_sessionHelper->createSession(s));
        Q_EMIT m_state->sessionChanged();
    }
    Q_EMIT m_state->userChanged();
}

void DatabaseService::reloadCaches()
{
    m_state->setDevice(m_deviceHelper->getDevice());
    m_state->setSession(m_sessionHelper->openedSessions());
    m_chart->reload();
    m_posPrinterHelper->reloadPrinters();
    Q_EMIT m_state->deviceChanged();
}
