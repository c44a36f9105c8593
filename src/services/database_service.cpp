#include "services/database_service.h"

#include "models/bond.h"
#include "models/buy.h"
#include "models/category.h"
#include "models/fields.h"
#include "models/financial_period.h"
#include "models/item.h"
#include "models/message_data.h"
#include "models/sell.h"
#include "models/stock_movement.h"
#include "models/unit.h"
#include "services/alert_stack.h"
#include "services/helpers/account_helper.h"
#include "services/row_readers.h"
#include "services/helpers/bond_helper.h"
#include "services/helpers/category_helper.h"
#include "services/helpers/device_helper.h"
#include "services/helpers/financial_period_helper.h"
#include "services/helpers/item_helper.h"
#include "services/helpers/pos_printer_helper.h"
#include "services/helpers/price_preview_helper.h"
#include "services/helpers/purchase_helper.h"
#include "services/helpers/sales_helper.h"
#include "services/helpers/session_helper.h"
#include "services/helpers/stock_alert_helper.h"
#include "services/helpers/stock_movement_helper.h"
#include "services/helpers/unit_helper.h"
#include "services/helpers/user_helper.h"
#include "services/models/database_model.h"
#include "services/models/table_definitions.h"
#include "services/opening_balances.h"
#include "services/refund_splits.h"
#include "services/sync/sync_service.h"
#include "utils/app_paths.h"
#include "utils/date_time.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <unordered_set>

namespace {
constexpr qint64 kMaxLogoBytes = 5 * 1024 * 1024;

void console(const QString &line)
{
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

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

// A stored account whose balance or credit limit cannot be read (NULL, a text, NaN, an
// infinity) reads with 0 there and an error line, and one that cannot be read at all is
// left out with an error line: a stored value never stops the start.
std::optional<Account> readStoredAccount(Json row)
{
    const QString id = row["id"].is_string() ? qs(row["id"].get<std::string>()) : QStringLiteral("?");
    for (const char *column : {"balance", "creditLimit"}) {
        const Json &value = row[column];
        std::optional<double> number;
        if (value.is_number())
            number = value.get<double>();
        else if (value.is_string())
            number = Fields::parseDouble(value.get<std::string>());
        if (number && std::isfinite(*number))
            continue;
        console(QStringLiteral("Error reading account %1: its %2 is not a number; it reads as 0")
                    .arg(id, QString::fromLatin1(column)));
        row[column] = 0.0;
    }
    try {
        return Account::fromMap(row);
    } catch (const std::exception &e) {
        console(QStringLiteral("Error reading account %1: %2").arg(id, QString::fromUtf8(e.what())));
        return std::nullopt;
    }
}

QString nineDigits(qint64 value)
{
    if (value >= 1000000000LL || value <= 0)
        value = 1;
    return QStringLiteral("%1").arg(value, 9, 10, QLatin1Char('0'));
}
} // namespace

DatabaseService::DatabaseService(LocalShared *settings, std::unique_ptr<Database> db)
    : m_settings(settings), m_db(std::move(db))
{
}

DatabaseService::~DatabaseService() = default;

std::unique_ptr<DatabaseService> DatabaseService::open(LocalShared *settings, const QString &path,
                                                       const SyncFactory &syncFactory)
{
    DatabaseModel model(QStringLiteral("sarvo.db"), settings, TableDefinitions::getAllTables());
    model.init(path.isEmpty() ? AppPaths::supportFile(QStringLiteral("sarvo.db")) : path);
    std::unique_ptr<DatabaseService> service(new DatabaseService(settings, model.takeDatabase()));
    // A sale's commit then never copies the log back into the file itself.
    service->m_db->checkpointInBackground();
    service->m_alerts = std::make_unique<AlertStack>();
    service->initializeHelpers();
    service->m_sync = syncFactory ? syncFactory(*service->m_db, *service)
                                  : std::make_unique<SyncService>(*service->m_db, *service);
    service->m_session = service->m_sessionHelper->openedSessions();
    service->setupListeners();
    service->initDevice();
    // Typed balances of a store made before they were vouchers become vouchers, once.
    OpeningBalances::convertStoredParts(*service);
    // Refunds of a store made before they carried where their money came from, once.
    RefundSplits::convertStoredRows(*service);
    return service;
}

void DatabaseService::initializeHelpers()
{
    Database &db = *m_db;
    m_accountHelper = std::make_unique<AccountHelper>(db, *this);
    m_bondHelper = std::make_unique<BondHelper>(db, *this);
    m_userHelper = std::make_unique<UserHelper>(db, *this);
    m_itemHelper = std::make_unique<ItemHelper>(db, *this);
    m_categoryHelper = std::make_unique<CategoryHelper>(db, *this);
    m_salesHelper = std::make_unique<SalesHelper>(db, *this);
    m_purchaseHelper = std::make_unique<PurchaseHelper>(db, *this);
    m_sessionHelper = std::make_unique<SessionHelper>(db, *this);
    m_deviceHelper = std::make_unique<DeviceHelper>(db, *this);
    m_financialPeriodHelper = std::make_unique<FinancialPeriodHelper>(db, *this);
    m_stockMovementHelper = std::make_unique<StockMovementHelper>(db, *this);
    m_unitHelper = std::make_unique<UnitHelper>(db, *this);
    m_posPrinterHelper = std::make_unique<PosPrinterHelper>(db, *this);
    m_pricePreviewHelper = std::make_unique<PricePreviewHelper>(db);
    m_stockAlertHelper = std::make_unique<StockAlertHelper>(db, *this);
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
    m_device = m_deviceHelper->getDevice();
    if (m_device) {
        loadLogo();
        m_sync->initializeSyncSocket();
        applicationStarted();
    } else {
        m_sync->initializeRecoverySocket();
    }
    Q_EMIT deviceChanged();
}

void DatabaseService::reloadDeviceRow()
{
    m_device = m_deviceHelper->getDevice();
    Q_EMIT deviceChanged();
}

void DatabaseService::loadLogo()
{
    const QString path = m_device && m_device->logo ? *m_device->logo : QString();
    if (path.isEmpty()) {
        m_logo.reset();
        m_logoPath.clear();
        return;
    }
    const QFileInfo info(path);
    if (!info.exists())
        return; // the logo keeps what it held before
    if (path == m_logoPath && info.lastModified() == m_logoModified && info.size() == m_logoSize)
        return; // unchanged since it was read
    m_logoPath = path;
    m_logoModified = info.lastModified();
    m_logoSize = info.size();
    auto fail = [this](const QString &why) {
        console(QStringLiteral("Error loading logo: ") + why);
        m_logo.reset();
    };
    // Only a picture inside the application-support folder is read: the path comes
    // with the device record, which may come from the server.
    if (!info.isFile())
        return fail(QStringLiteral("the logo is not a regular file"));
    if (!AppPaths::isSupportFile(path))
        return fail(QStringLiteral("the logo is not inside the application folder"));
    const QString canonical = info.canonicalFilePath();
    if (info.size() > kMaxLogoBytes)
        return fail(QStringLiteral("the logo file is larger than 5 MiB"));
    QFile file(canonical);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    const QByteArray bytes = file.readAll();
    if (QImage::fromData(bytes).isNull())
        return fail(QStringLiteral("the logo file is not a picture"));
    m_logo = bytes;
}

void DatabaseService::applicationStarted()
{
    reloadAccounts();
    m_sync->startAutoSync();
    reloadPrinters();
}

void DatabaseService::showAlert(const MessageData &message, bool isError)
{
    m_alerts->showAlert(message, isError);
}

void DatabaseService::setSession(const std::optional<Session> &session)
{
    m_session = session;
    Q_EMIT sessionChanged();
}

void DatabaseService::setUser(const std::optional<User> &user)
{
    m_user = user;
    if (user && !m_session) {
        Session s;
        s.started = DateTimes::now();
        s.user = idOf(user->id);
        s.userName = user->name;
        m_session = m_sessionHelper->createSession(s);
        Q_EMIT sessionChanged();
    }
    Q_EMIT userChanged();
}

namespace {
// A counter is a decimal number (a final line break is let through, as a regular
// expression's "$" lets it through).
bool isCounter(const QString &text)
{
    qsizetype n = text.size();
    if (n > 1 && text.back() == QLatin1Char('\n'))
        --n;
    if (n == 0)
        return false;
    for (qsizetype i = 0; i < n; ++i)
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
            return false;
    return true;
}

// The largest nine-digit number of the column, or none.
std::optional<QString> largestNumber(Database &db, const char *table, const char *column)
{
    auto st = db.prepare(std::string("SELECT MAX(") + column + ") FROM " + table + " WHERE length(" + column
                         + ") = 9 AND " + column + " NOT GLOB '*[^0-9]*'");
    if (st.step() && st.isText(0))
        return st.text(0);
    return std::nullopt;
}

bool numberTaken(Database &db, const char *table, const char *column, const QString &number)
{
    auto st = db.prepare(std::string("SELECT 1 FROM ") + table + " WHERE " + column + " = ? LIMIT 1");
    st.bind(1, number);
    return st.step();
}
} // namespace

QString DatabaseService::nextNumber(const QString &current, const char *table, const char *column) const
{
    if (!m_device)
        throw std::runtime_error("No device record: the document counters are not available");
    if (!isCounter(current))
        throw std::runtime_error("The document counter \"" + current.toStdString() + "\" is not a number");
    QString candidate = nineDigits(current.toLongLong() + 1);
    // A number already stored is never handed out again: counters are not pushed
    // to the server, so a recovered installation may hold a stale one.
    auto exists = [&](const QString &number) { return numberTaken(*m_db, table, column, number); };
    if (exists(candidate)) {
        if (const auto largest = largestNumber(*m_db, table, column))
            candidate = nineDigits(largest->toLongLong() + 1);
        for (int guard = 0; exists(candidate) && guard < 1000000; ++guard)
            candidate = nineDigits(candidate.toLongLong() + 1);
    }
    return candidate;
}

QString DatabaseService::getCurrentSellNo() const
{
    return nextNumber(m_device ? m_device->currentSell : QString(), "sales", "invoiceNo");
}

QString DatabaseService::getCurrentBuyNo() const
{
    return nextNumber(m_device ? m_device->currentBuy : QString(), "purchases", "invoiceNo");
}

QString DatabaseService::getCurrentBondNo() const
{
    return nextNumber(m_device ? m_device->currentBond : QString(), "bonds", "serialNo");
}

void DatabaseService::advance(const char *column, QString Device::*field, const char *table,
                              const char *tableColumn)
{
    if (!m_device)
        throw std::runtime_error("No device record: the document counters are not available");
    const QString current = (*m_device).*field;
    if (!isCounter(current))
        throw std::runtime_error("The document counter \"" + current.toStdString() + "\" is not a number");
    const qint64 value = current.toLongLong() + 1;
    QString next = nineDigits(value);
    // The document just stored normally holds `next`. When a stale counter made it
    // take a later number, the counter moves up to the largest number stored.
    if (value < 1000000000LL) {
        const auto largest = largestNumber(*m_db, table, tableColumn);
        if (largest && *largest > next && numberTaken(*m_db, table, tableColumn, next))
            next = *largest;
    }
    auto st = m_db->prepare(std::string("UPDATE device SET ") + column + " = ? WHERE id = ?");
    st.bind(1, next).bind(2, idOf(m_device->id));
    st.run();
    // The cached record takes the number it now holds (nothing else of the row changed).
    if (m_db->changes() > 0)
        (*m_device).*field = next;
    Q_EMIT deviceChanged();
}

void DatabaseService::increaseSell()
{
    advance("currentSell", &Device::currentSell, "sales", "invoiceNo");
}

void DatabaseService::increaseBuy()
{
    advance("currentBuy", &Device::currentBuy, "purchases", "invoiceNo");
}

void DatabaseService::increaseBond()
{
    advance("currentBond", &Device::currentBond, "bonds", "serialNo");
}

const Account *DatabaseService::accountById(const QString &id) const
{
    const auto it = m_accountById.find(id);
    return it == m_accountById.end() ? nullptr : &m_accounts[it->second];
}

const Account *DatabaseService::accountByNo(const QString &accountNo) const
{
    const auto it = m_accountByNo.find(accountNo);
    return it == m_accountByNo.end() ? nullptr : &m_accounts[it->second];
}

void DatabaseService::reindexAccounts()
{
    m_accountById.clear();
    m_accountByNo.clear();
    // The first account of a key wins, as a search from the front of the list would.
    for (size_t i = 0; i < m_accounts.size(); ++i) {
        m_accountById.emplace(idOf(m_accounts[i].id), i);
        m_accountByNo.emplace(m_accounts[i].accountNo, i);
    }
}

std::vector<Account> DatabaseService::readAccounts(Database &db)
{
    std::vector<Account> accounts;
    auto st = db.prepare("SELECT * FROM accounts");
    while (st.step()) {
        // The typed reader serves the usual row; an unreadable one, or an amount that is
        // not a finite number, is read by name with its error line.
        std::optional<Account> account;
        try {
            account = RowReaders::account(st);
        } catch (const std::exception &) {
        }
        if (!account || !std::isfinite(account->balance) || !std::isfinite(account->creditLimit))
            account = readStoredAccount(st.row());
        if (account)
            accounts.push_back(std::move(*account));
    }
    return accounts;
}

void DatabaseService::reloadAccounts()
{
    m_accounts = readAccounts(*m_db);
    reindexAccounts();
    Q_EMIT accountsChanged();
}

void DatabaseService::replaceCachedAccount(const Account &account)
{
    const auto it = m_accountById.find(idOf(account.id));
    if (it == m_accountById.end())
        return;
    Account &cached = m_accounts[it->second];
    const bool renumbered = cached.accountNo != account.accountNo;
    cached = account;
    if (renumbered)
        reindexAccounts();
}

void DatabaseService::removeCachedAccount(const QString &id)
{
    const auto before = m_accounts.size();
    std::erase_if(m_accounts, [&](const Account &a) { return idOf(a.id) == id; });
    if (m_accounts.size() != before) {
        reindexAccounts();
        Q_EMIT accountsChanged();
    }
}

void DatabaseService::reloadPrinters()
{
    m_printers = m_posPrinterHelper->getAvailablePrinters();
    Q_EMIT printersChanged();
}

void DatabaseService::walk(const QString &accountId, double amount, bool debit)
{
    // Each move is added in the table, never written as a figure of the cache, so
    // that another writer's moves on the same store are kept; the cache then takes
    // the rows as stored. The chain is read from the cache, and the whole chain moves
    // in one statement that gives its rows back as stored.
    struct Move
    {
        std::string id;
        double amount;
    };
    std::vector<Move> chain;
    std::unordered_set<QString> visited; // a chain that loops back stops there
    const Account *account = accountById(accountId);
    while (account && visited.insert(idOf(account->id)).second) {
        const bool debtor = account->type == QLatin1String("debtor");
        chain.push_back({ss(idOf(account->id)), (debit == debtor) ? amount : -amount});
        if (!account->parentNo)
            break;
        account = accountByNo(*account->parentNo);
    }
    if (chain.empty())
        return;

    // UPDATE accounts SET balance = COALESCE(balance, 0) + CASE id WHEN ?1 THEN ?2 ...
    // END, syncStatus = 0, lastModified = ?L WHERE id IN (?1, ?3, ...) RETURNING *,
    // one text per length of chain.
    const int n = int(chain.size());
    const int stampIndex = 2 * n + 1;
    if (m_walkStatements.size() <= size_t(n))
        m_walkStatements.resize(size_t(n) + 1);
    std::string &sql = m_walkStatements[size_t(n)];
    if (sql.empty()) {
        sql = "UPDATE accounts SET balance = COALESCE(balance, 0) + CASE id";
        std::string ids;
        for (int k = 0; k < n; ++k) {
            sql += " WHEN ?" + std::to_string(2 * k + 1) + " THEN ?" + std::to_string(2 * k + 2);
            ids += (k ? ", ?" : "?") + std::to_string(2 * k + 1);
        }
        sql += " END, syncStatus = 0, lastModified = ?" + std::to_string(stampIndex) + " WHERE id IN (" + ids
               + ") RETURNING *";
    }
    std::vector<std::optional<Account>> stored(chain.size());
    {
        auto st = m_db->prepare(sql);
        for (int k = 0; k < n; ++k)
            st.bind(2 * k + 1, std::string_view(chain[size_t(k)].id)).bind(2 * k + 2, chain[size_t(k)].amount);
        const std::string stamp = DateTimes::toIsoUtf8(DateTimes::now());
        st.bind(stampIndex, std::string_view(stamp));
        while (st.step()) {
            Account row = RowReaders::account(st);
            const std::string id = ss(idOf(row.id));
            for (size_t k = 0; k < chain.size(); ++k)
                if (chain[k].id == id)
                    stored[k] = std::move(row);
        }
    }
    // Up the chain, as the moves were made one account after another.
    for (const std::optional<Account> &row : stored) {
        if (!row)
            continue;
        replaceCachedAccount(*row);
        DatabaseListener::fire(m_listener.onAccountUpdated, *row);
    }
}

void DatabaseService::balanceTo(const QString &accountId, double amount)
{
    walk(accountId, amount, true);
}

void DatabaseService::balanceFrom(const QString &accountId, double amount)
{
    walk(accountId, amount, false);
}

void DatabaseService::atomically(const std::function<void()> &fn)
{
    try {
        m_db->transaction(fn);
    } catch (...) {
        // What the caches took from the rolled-back writes is dropped (inside an
        // outer transaction the store reads as it was before this savepoint).
        m_device = m_deviceHelper->getDevice();
        m_session = m_sessionHelper->openedSessions();
        reloadAccounts();
        reloadPrinters();
        Q_EMIT deviceChanged();
        throw;
    }
}
