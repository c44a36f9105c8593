// A shop recovered from the server ends with the balances and the stock of the shop
// that made its documents: the server keeps neither (an account holds the balance it
// was created with, 0; an item the stock it was created with), so they are made again
// from the downloaded vouchers and stock movements, typed opening balances and typed
// stock among them.
#include "seeded_store_fixture.h"
#include "services/service_parts.h"
#include "sync_server_fixture.h"

#include "models/account.h"
#include "models/buy.h"
#include "models/fields.h"
#include "models/item.h"
#include "models/item_unit.h"
#include "models/sell.h"
#include "models/sell_item_list.h"
#include "models/sync_queue.h"
#include "models/user.h"
#include "services/balance_engine.h"
#include "services/enhanced_sales_extension.h"
#include "services/helpers/account_helper.h"
#include "services/helpers/item_helper.h"
#include "services/helpers/purchase_helper.h"
#include "services/helpers/sales_helper.h"
#include "services/helpers/user_helper.h"
#include "services/sync/recovered_totals.h"
#include "services/sync/sync_service.h"
#include "services/sync/table_download.h"

#include <QElapsedTimer>
#include <cmath>
#include <cstdio>
#include <map>

namespace {

const QString kClerk = QStringLiteral("clerk");
const QString kClerkName = QStringLiteral("Clerk");

// The seeded shop with no stock but what its documents bring: purchases (cash, on
// credit, a partial return), sales (cash, on credit, a partial and a whole return) and
// a credit note.
class SourceShop : public SeededStore
{
public:
    SourceShop() : SeededStore(0)
    {
        db().execute("UPDATE items SET qty = 0");
        addAccount(QStringLiteral("211001"), QStringLiteral("Nour Trading"), QStringLiteral("211"), QStringLiteral("creditor"));
        addAccount(QStringLiteral("125001"), QStringLiteral("Sami"), QStringLiteral("125"), QStringLiteral("debtor"));
        User clerk;
        clerk.id = kClerk;
        clerk.name = kClerkName;
        clerk.username = QStringLiteral("clerk");
        clerk.roles = {QStringLiteral("sell"), QStringLiteral("buy")};
        clerk.password = QStringLiteral("secret");
        db().insert("users", clerk.toMap());
        m_svc->setUser(clerk);
    }

    void recordDocuments()
    {
        const auto cashBuy = svc().purchaseHelper().createPurchase(
            purchase(QStringLiteral("Cash"), {seededLine<BuyItem>(kWater, kBox, QStringLiteral("Box"), 3, 48, 7.2)}));
        const auto creditBuy = svc().purchaseHelper().createPurchase(
            purchase(QStringLiteral("Delayed"), {seededLine<BuyItem>(kJuice, kCan, QStringLiteral("Can"), 20, 1.35, 0.2),
                                                 seededLine<BuyItem>(kWater, kBottle, QStringLiteral("Bottle"), 7, 4.1)}));
        ASSERT_TRUE(cashBuy && creditBuy);
        ASSERT_TRUE(svc().purchaseHelper().processReturn(
            false, *creditBuy->id, QStringLiteral("damaged"),
            {seededLine<BuyItem>(kJuice, kCan, QStringLiteral("Can"), 5, 1.35, 0.2)}, kClerk, kClerkName));

        SalesHelper &sales = svc().salesHelper();
        const auto cash = sales.createSale(sale(QStringLiteral("Cash"), {line(kWater, kBottle, QStringLiteral("Bottle"), 5, 10, 1.5)}));
        Sell credit = sale(QStringLiteral("Delayed"), {line(kWater, kBox, QStringLiteral("Box"), 1, 110, 16.5)});
        const Account *customer = svc().accountByNo(QStringLiteral("125001"));
        credit.customer = customer->id;
        credit.customerName = customer->name;
        const auto onCredit = sales.createSale(credit);
        ASSERT_TRUE(cash && onCredit);
        ASSERT_TRUE(sales.processReturn(false, *cash->id, QStringLiteral("broken"),
                                        {line(kWater, kBottle, QStringLiteral("Bottle"), 2, 10, 1.5)}, kClerk, kClerkName));
        ASSERT_TRUE(sales.createCreditNote({line(kWater, kBottle, QStringLiteral("Bottle"), 3, 1.25, 0.1875)}, *cash->id, QString(),
                                           kClerk, kClerkName));
        ASSERT_TRUE(sales.processReturn(true, *onCredit->id, QStringLiteral("unwanted"), {}, kClerk, kClerkName));
        ASSERT_TRUE(sales.createSale(sale(QStringLiteral("Cash"), {line(kJuice, kCan, QStringLiteral("Can"), 4, 3, 0.45)})));
    }

    // Every record of the eleven tables in the server form a push sends. Items carry
    // the stock the server created them with: 0.
    Json serverTables()
    {
        Json tables = Json::object();
        for (const QString &table : TableDownload::tableNames()) {
            Json records = Json::array();
            for (const Json &row : db().query("SELECT id FROM " + table.toStdString() + " ORDER BY rowid")) {
                SyncQueue change;
                change.tableName = table;
                change.recordId = qs(row["id"].get<std::string>());
                change.operation = QStringLiteral("CREATE");
                auto form = svc().syncService().getCreatedData(change);
                EXPECT_TRUE(form) << table.toStdString();
                if (!form)
                    continue;
                if (table == u"items")
                    (*form)["qty"] = 0;
                records.push_back(*form);
            }
            tables[ss(table)] = records;
        }
        return tables;
    }

private:
    static SellItem line(const QString &item, const QString &unit, const QString &unitName, double qty, double price,
                         double tax = 0)
    {
        return seededLine<SellItem>(item, unit, unitName, qty, price, tax);
    }

    static Sell sale(const QString &type, const QList<SellItem> &lines)
    {
        return paidSale(type, lines, kClerk, kClerkName);
    }

    Buy purchase(const QString &type, const QList<BuyItem> &lines)
    {
        return paidPurchase(type, lines, svc().accountByNo(QStringLiteral("211001"))->id.value_or(QString()), kClerk,
                            kClerkName);
    }
};

Json devicePayload()
{
    return Json{{"_id", "dev9"}, {"uuid", "uuid-recovered"}, {"company", {{"name", "Shop"}}}, {"shopName", "Shop"},
                {"currentSell", "000000010"}, {"currentBuy", "000000000"}, {"currentBond", "000000000"},
                {"taxPerc", 15}, {"closeEvery", 12}, {"lastClosing", "2024-01-01T00:00:00.000"},
                {"createdAt", "2024-01-01T00:00:00.000"}};
}

std::map<QString, double> balancesOf(Database &db)
{
    std::map<QString, double> out;
    for (const Json &row : db.query("SELECT accountNo, balance FROM accounts"))
        out[qs(row["accountNo"].get<std::string>())] = row["balance"].is_number() ? row["balance"].get<double>() : -1e300;
    return out;
}

std::map<QString, double> stockOf(Database &db)
{
    std::map<QString, double> out;
    for (const Json &row : db.query("SELECT id, qty FROM items"))
        out[qs(row["id"].get<std::string>())] = row["qty"].get<double>();
    return out;
}

void expectSame(const std::map<QString, double> &got, const std::map<QString, double> &want)
{
    ASSERT_EQ(got.size(), want.size());
    for (const auto &[key, value] : want) {
        ASSERT_TRUE(got.count(key)) << key.toStdString();
        EXPECT_NEAR(got.at(key), value, 1e-9) << key.toStdString();
    }
}

} // namespace

using RecoveredTotalsTest = SyncServerTest;

TEST_F(RecoveredTotalsTest, ARecoveredShopHasTheBalancesAndStockOfItsDocuments)
{
    SourceShop source;
    source.recordDocuments();
    if (HasFatalFailure())
        return;
    const std::map<QString, double> balances = balancesOf(source.db());
    const std::map<QString, double> stock = stockOf(source.db());
    int moved = 0;
    for (const auto &[accountNo, balance] : balances)
        moved += balance != 0;
    ASSERT_GE(moved, 6); // the documents moved the customer, the supplier, cash, sales, purchases, tax ...
    ASSERT_NE(stock.at(kWater), 0);
    ASSERT_NE(stock.at(kJuice), 0);
    m_server.post(QStringLiteral("/__control/seed"), source.serverTables());

    TempSupportDir dir;
    auto svc = DatabaseService::open(nullptr, dir.file("sarvo.db"), [this](Database &db, SyncParts parts) {
        auto sync = std::make_unique<SyncService>(db, std::move(parts), m_server.url());
        sync->setPushInterval(3600000);
        return sync;
    });
    SyncService &sync = svc->syncService();
    ASSERT_TRUE(sync.handleDeviceRecovery(devicePayload()));
    for (const QString &table : TableDownload::tableNames()) {
        std::optional<TableDownloadResult> result;
        sync.recoverDataFromServer(table, nullptr, [&](const TableDownloadResult &r) { result = r; });
        ASSERT_TRUE(waitUntil([&] { return result.has_value(); }, 30000));
        ASSERT_TRUE(result->ok) << table.toStdString() << ": " << result->error.toStdString();
    }
    svc->applicationStarted();
    const qint64 queuedBefore = svc->database().scalar("SELECT COUNT(*) FROM sync_queue").get<qint64>();

    // A failure while the totals are made keeps the recovery pending and changes nothing.
    svc->database().exec("CREATE TRIGGER no_balances BEFORE UPDATE OF balance ON accounts "
                         "WHEN NEW.balance <> 0 BEGIN SELECT RAISE(ABORT, 'balances refused'); END");
    EXPECT_ANY_THROW(sync.finishRecovery());
    EXPECT_TRUE(sync.recoveryPending());
    svc->database().exec("DROP TRIGGER no_balances");

    for (int round = 0; round < 2; ++round) { // finishing again changes nothing
        SCOPED_TRACE(round);
        sync.finishRecovery();
        EXPECT_FALSE(sync.recoveryPending());
        expectSame(balancesOf(svc->database()), balances);
        expectSame(stockOf(svc->database()), stock);
        // The cached chart holds the same balances.
        for (const Account &a : svc->accounts())
            EXPECT_NEAR(a.balance, balances.at(a.accountNo), 1e-9) << a.accountNo.toStdString();
        // Nothing of it is pushed back.
        EXPECT_EQ(svc->database().scalar("SELECT COUNT(*) FROM sync_queue").get<qint64>(), queuedBefore);
    }
}

// A reader that holds the store's log (a report, a statement being read) does not hold
// up the end of a recovery: the log's copy into the file is left to later commits, and
// the totals are made at once, the reader's snapshot untouched.
TEST_F(RecoveredTotalsTest, ALongReaderDoesNotHoldUpTheEndOfARecovery)
{
    m_server.post(QStringLiteral("/__control/seed"), sampleTables());
    TempSupportDir dir;
    const QString path = dir.file("sarvo.db");
    auto svc = DatabaseService::open(nullptr, path, [this](Database &db, SyncParts parts) {
        auto sync = std::make_unique<SyncService>(db, std::move(parts), m_server.url());
        sync->setPushInterval(3600000);
        return sync;
    });
    SyncService &sync = svc->syncService();
    ASSERT_TRUE(sync.handleDeviceRecovery(devicePayload()));
    std::optional<TableDownloadResult> last;
    sync.recoverTables(TableDownload::tableNames(), nullptr, [&](const TableDownloadResult &r) {
        if (!r.ok || r.tableName == TableDownload::tableNames().back())
            last = r;
        return r.ok;
    });
    ASSERT_TRUE(waitUntil([&] { return last.has_value(); }, 30000));
    ASSERT_TRUE(last->ok) << last->error.toStdString();

    auto reader = Database::open(path);
    reader->exec("BEGIN");
    const Json vouchers = reader->scalar("SELECT count(*) FROM bonds");
    // Written after the reader's snapshot: the log cannot be copied past it.
    svc->database().execute("INSERT INTO sync_metadata (tableName, lastSync) VALUES ('reader-test', 'x')");
    QElapsedTimer clock;
    clock.start();
    sync.finishRecovery();
    // It waited for the reader up to two minutes.
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_FALSE(sync.recoveryPending());
    EXPECT_NE(svc->database().scalar("SELECT count(*) FROM accounts WHERE balance <> 0"), 0);
    EXPECT_EQ(reader->scalar("SELECT count(*) FROM bonds"), vouchers);
    reader->exec("COMMIT");
}

namespace {

// A seeded store with two accounts of its own under 125 and 211, and two whose
// parents name each other.
class VoucherShop : public SeededStore
{
public:
    VoucherShop() : SeededStore(0)
    {
        addAccount(QStringLiteral("125001"), QStringLiteral("Sami"), QStringLiteral("125"), QStringLiteral("debtor"));
        addAccount(QStringLiteral("211001"), QStringLiteral("Nour"), QStringLiteral("211"), QStringLiteral("creditor"));
        addAccount(QStringLiteral("901"), QStringLiteral("Loop A"), QStringLiteral("902"), QStringLiteral("debtor"));
        addAccount(QStringLiteral("902"), QStringLiteral("Loop B"), QStringLiteral("901"), QStringLiteral("creditor"));
        svc().accountChart().reload();
    }

    // A voucher row as a download stores it; `from`/`to` are account numbers, or ids
    // when no account has that number.
    void addVoucher(int serial, const char *from, const char *to, const Json &price, const char *createdAt)
    {
        auto idOf = [&](const char *ref) {
            const Account *a = svc().accountByNo(QString::fromUtf8(ref));
            return a ? ss(*a->id) : std::string(ref);
        };
        char serialNo[16];
        std::snprintf(serialNo, sizeof serialNo, "%09d", serial);
        db().insert("bonds", Json{{"id", "b" + std::to_string(serial)}, {"serialNo", serialNo},
                                  {"fromAccount", idOf(from)}, {"fromName", "f"}, {"toAccount", idOf(to)},
                                  {"toName", "t"}, {"user", "u"}, {"userName", "U"}, {"type", "receipt"},
                                  {"price", price}, {"createdAt", createdAt}});
    }

    std::map<QString, double> stored()
    {
        std::map<QString, double> out;
        for (const Json &row : db().query("SELECT accountNo, balance FROM accounts"))
            out[qs(row["accountNo"].get<std::string>())] = row["balance"].get<double>();
        return out;
    }
    std::map<QString, double> cached()
    {
        std::map<QString, double> out;
        for (const Account &a : svc().accounts())
            out[a.accountNo] = a.balance;
        return out;
    }
};

struct VoucherRow
{
    const char *from;
    const char *to;
    Json price;
    const char *createdAt;
};

} // namespace

// The rebuilt balances are those of posting every voucher again, one at a time, in the
// order they were made: equal doubles, stored and cached, or the same refusal.
TEST(RecoveredTotalsWalk, RebuildEqualsPostingEachVoucher)
{
    const char *early = "2024-01-01T08:00:00.000";
    const char *late = "2024-03-01T08:00:00.000";
    const std::vector<std::pair<const char *, std::vector<VoucherRow>>> cases = {
        {"none", {}},
        {"order of making decides the additions",
         {{"125001", "211001", 1e16, late}, {"211001", "125001", 0.1, early}, {"125001", "211001", 0.2, early},
          {"211001", "125001", 1.0, late}}},
        {"accounts missing from the chart", {{"gone", "125001", 12.5, early}, {"211001", "", 3.0, early}}},
        {"a chain that loops back", {{"901", "902", 7.25, early}, {"902", "125001", 0.3, late}}},
        {"whole and text amounts", {{"125001", "211001", 7, early}, {"211001", "125001", "2.5", early}}},
        {"an amount that is no number", {{"125001", "211001", 4.0, early}, {"211001", "125001", "many", late}}},
        {"an amount that is not finite", {{"125001", "211001", 1e308, early}, {"211001", "125001", "1e400", late}}},
    };
    for (const auto &[name, vouchers] : cases) {
        SCOPED_TRACE(name);
        VoucherShop rebuilt, posted;
        int serial = 0;
        for (const VoucherRow &v : vouchers) {
            ++serial;
            rebuilt.addVoucher(serial, v.from, v.to, v.price, v.createdAt);
            posted.addVoucher(serial, v.from, v.to, v.price, v.createdAt);
        }
        const auto before = rebuilt.stored();

        bool rebuildThrew = false;
        try {
            DatabaseService &svc = rebuilt.svc();
            ServiceParts::atomicWrites(svc)([&] { RecoveredTotals::rebuild(svc.database(), svc.accountChart()); });
        } catch (const std::exception &) {
            rebuildThrew = true;
        }
        bool postingThrew = false;
        try {
            ServiceParts::atomicWrites(posted.svc())([&] {
                posted.db().execute("UPDATE accounts SET balance = 0");
                posted.svc().accountChart().reload();
                for (const Json &row :
                     posted.db().query("SELECT fromAccount, toAccount, price FROM bonds ORDER BY createdAt, serialNo, rowid")) {
                    const double price = Fields::real(row, "price");
                    if (!std::isfinite(price))
                        throw RecordFormatError("not finite");
                    posted.svc().accountChart().balanceFrom(Fields::text(row, "fromAccount"), price);
                    posted.svc().accountChart().balanceTo(Fields::text(row, "toAccount"), price);
                }
            });
        } catch (const std::exception &) {
            postingThrew = true;
        }
        ASSERT_EQ(rebuildThrew, postingThrew);
        if (rebuildThrew) {
            EXPECT_EQ(rebuilt.stored(), before); // nothing of it is kept
            EXPECT_EQ(rebuilt.cached(), before);
            continue;
        }
        EXPECT_EQ(rebuilt.stored(), posted.stored());
        EXPECT_EQ(rebuilt.cached(), posted.cached());
    }
}

// A stock typed again and again from 999,980 is the typed figure exactly, and a recovery
// makes that figure again from the movements (summed in whole thousandths, where a
// binary sum gives 1.2600000000093132), the server's copy of the item holding no stock.
TEST(RecoveredTotalsStock, ATypedStockIsRebuiltAsTyped)
{
    struct Shop : SeededStore
    {
        Shop() : SeededStore(0) { db().execute("UPDATE items SET qty = 0"); }
    } shop;
    ItemHelper &items = shop.svc().itemHelper();
    ASSERT_TRUE(items.adjustStock(kWater, 999980));
    const std::pair<double, double> changes[] = {{-999978.74, 1.26}, {98.84, 100.1},     {-99.8, 0.3},
                                                 {999980.46, 999980.76}, {-999979.5, 1.26}, {999978.74, 999980}};
    for (int round = 0; round < 3; ++round) {
        for (const auto &[difference, stock] : changes) {
            SCOPED_TRACE(std::to_string(round) + ": " + std::to_string(stock));
            ASSERT_TRUE(items.adjustStock(kWater, difference));
            EXPECT_EQ(shop.stock(kWater), stock);
            shop.db().execute("UPDATE items SET qty = 0 WHERE id = ?", Json::array({ss(kWater)}));
            RecoveredTotals::rebuild(shop.db());
            EXPECT_EQ(shop.stock(kWater), stock);
        }
    }
}

// ---------------------------------------------------------------- typed figures

// A shop whose accounts got typed opening balances and whose items got typed stock is
// consistent (store_check says "ok": balances are their vouchers, stock its movements,
// the trial balance balances), and stays so after its changes are pushed and it is
// recovered onto a new installation, with the same balances and stock.
namespace {

const char *const kUuid = "uuid-typed-1";

std::unique_ptr<DatabaseService> openShop(const QString &path, const QUrl &server)
{
    return DatabaseService::open(nullptr, path, [server](Database &db, SyncParts parts) {
        auto sync = std::make_unique<SyncService>(db, std::move(parts), server);
        sync->setPushInterval(50);
        return sync;
    });
}

std::string storeCheckOf(const QString &path)
{
    return storeCheckReport(path);
}

// The books check beside store_check: the trial balance of every account's own figure
// balances, and the typed figures are there.
void expectBooks(DatabaseService &svc)
{
    const BalanceEngine engine(svc.database());
    const auto figures = engine.asAt(DateTimes::now().addDays(1));
    BalanceEngine::Cents total = 0;
    for (const BalanceEngine::Cents own : figures.own)
        total += own;
    EXPECT_EQ(total, 0);
    EXPECT_DOUBLE_EQ(svc.accountByNo(QStringLiteral("1250001"))->balance, 250 + 57.5); // and the sale on credit
    EXPECT_DOUBLE_EQ(svc.accountByNo(QStringLiteral("2110001"))->balance, 400);
    EXPECT_DOUBLE_EQ(svc.accountByNo(QStringLiteral("1250002"))->balance, -30);
}

} // namespace

using TypedFiguresRecoveryTest = SyncServerTest;

TEST_F(TypedFiguresRecoveryTest, TypedBalancesAndStockSurviveAPushAndARecovery)
{
    TempSupportDir sourceDir;
    const QString source = sourceDir.file(QStringLiteral("sarvo.db"));
    openMigratedStore(source)->insert(
        "device", Json{{"id", "dev1"}, {"uuid", kUuid}, {"companyName", "Shop"}, {"shopName", "Shop"},
                       {"currentSell", "000000000"}, {"currentBuy", "000000000"}, {"currentBond", "000000000"},
                       {"taxPerc", 15.0}, {"contacts", ""}, {"lastModified", "2024-01-01T00:00:00.000"}});
    auto shop = openShop(source, m_server.url());
    ASSERT_TRUE(waitUntil([&] { return shop->syncService().isSyncConnected(); }));
    ASSERT_TRUE(EnhancedSalesExtension::initDeviceData(*shop));
    shop->setUser(shop->rows().users().find().front());

    // Opening balances typed for a customer, a supplier and a customer we owe.
    AccountHelper &accounts = shop->accountHelper();
    const auto account = [&](const char *no, const char *parent, const char *type, double balance) {
        Account a;
        a.accountNo = QString::fromLatin1(no);
        a.name = QStringLiteral("Account ") + a.accountNo;
        a.parentNo = QString::fromLatin1(parent);
        a.type = QString::fromLatin1(type);
        a.subType = QStringLiteral("budget");
        a.balance = balance;
        return accounts.createAccount(a);
    };
    const auto customer = account("1250001", "125", "debtor", 250);
    ASSERT_TRUE(customer);
    ASSERT_TRUE(account("2110001", "211", "creditor", 400));
    ASSERT_TRUE(account("1250002", "125", "debtor", -30));

    // Stock typed for a new item, then changed; a sale on credit moves both.
    ItemHelper &items = shop->itemHelper();
    Item water;
    water.id = QStringLiteral("water");
    water.name = QStringLiteral("مياه");
    water.type = QStringLiteral("item");
    water.unit = QStringLiteral("u-bottle");
    water.qty = 48;
    ASSERT_TRUE(items.createItem(water));
    ItemUnit bottle;
    bottle.id = QStringLiteral("u-bottle");
    bottle.item = QStringLiteral("water");
    bottle.unitId = QStringLiteral("unit-bottle");
    bottle.name = QStringLiteral("Bottle");
    bottle.serialNo = QStringLiteral("6281");
    bottle.qty = 1;
    bottle.price = 11.5;
    ASSERT_TRUE(items.createItemUnit(bottle));
    water = *items.findItemById(QStringLiteral("water"));
    ASSERT_TRUE(items.adjustStock(QStringLiteral("water"), 60 - water.qty));
    Sell sale = paidSale(QStringLiteral("Delayed"),
                         {seededLine<SellItem>(QStringLiteral("water"), QStringLiteral("u-bottle"), QStringLiteral("Bottle"),
                                               5, 10, 1.5)},
                         shop->user()->id.value_or(QString()), shop->user()->name);
    sale.customer = customer->id;
    sale.customerName = customer->name;
    ASSERT_TRUE(shop->salesHelper().createSale(sale));

    EXPECT_EQ(storeCheckOf(source), "ok\n");
    expectBooks(*shop);
    const auto balances = balancesOf(shop->database());
    const auto stock = stockOf(shop->database());
    EXPECT_EQ(stock.at(QStringLiteral("water")), 55);

    // Everything reaches the server.
    ASSERT_TRUE(waitUntil(
        [&] { return shop->database().scalar("SELECT COUNT(*) FROM sync_queue").get<qint64>() == 0; }, 60000));
    shop.reset();
    // The server keeps each item with the stock it created it with (0): the pushed
    // forms carry none.
    Json serverItems = m_server.get(QStringLiteral("/__control/tables/items"));
    ASSERT_TRUE(serverItems.is_array());
    for (Json &item : serverItems)
        item["qty"] = 0;
    m_server.post(QStringLiteral("/__control/seed"), Json{{"items", serverItems}});

    // A new installation recovers the shop.
    TempSupportDir newDir;
    const QString recovered = newDir.file(QStringLiteral("sarvo.db"));
    auto fresh = openShop(recovered, m_server.url());
    fresh->syncService().setPushInterval(3600000);
    ASSERT_TRUE(fresh->syncService().handleDeviceRecovery(devicePayload()));
    for (const QString &table : TableDownload::tableNames()) {
        std::optional<TableDownloadResult> result;
        fresh->syncService().recoverDataFromServer(table, nullptr, [&](const TableDownloadResult &r) { result = r; });
        ASSERT_TRUE(waitUntil([&] { return result.has_value(); }, 30000));
        ASSERT_TRUE(result->ok) << table.toStdString() << ": " << result->error.toStdString();
    }
    fresh->applicationStarted();
    fresh->syncService().finishRecovery();

    EXPECT_EQ(storeCheckOf(recovered), "ok\n");
    expectBooks(*fresh);
    const auto recoveredBalances = balancesOf(fresh->database());
    ASSERT_EQ(recoveredBalances.size(), balances.size());
    for (const auto &[no, balance] : balances)
        EXPECT_NEAR(recoveredBalances.at(no), balance, 1e-9) << no.toStdString();
    EXPECT_EQ(stockOf(fresh->database()), stock);

    // A start of the recovered installation finds nothing more to convert.
    const qint64 vouchers = fresh->database().scalar("SELECT COUNT(*) FROM bonds").get<qint64>();
    fresh.reset();
    fresh = openShop(recovered, QUrl());
    EXPECT_EQ(fresh->database().scalar("SELECT COUNT(*) FROM bonds").get<qint64>(), vouchers);
    EXPECT_EQ(storeCheckOf(recovered), "ok\n");
}
