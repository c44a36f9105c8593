// A shop whose accounts got typed opening balances and whose items got typed stock is
// consistent (store_check says "ok": balances are their vouchers, stock its movements,
// the trial balance balances), and stays so after its changes are pushed and it is
// recovered onto a new installation, with the same balances and stock.
#include "seeded_store_fixture.h"
#include "sync_server_fixture.h"

#include "models/account.h"
#include "models/item.h"
#include "models/item_unit.h"
#include "models/sell.h"
#include "models/sell_item_list.h"
#include "models/user.h"
#include "services/balance_engine.h"
#include "services/enhanced_sales_extension.h"
#include "services/helpers/account_helper.h"
#include "services/helpers/item_helper.h"
#include "services/helpers/sales_helper.h"
#include "services/helpers/user_helper.h"
#include "services/sync/sync_service.h"
#include "services/sync/table_download.h"

#include <QProcess>
#include <map>

namespace {

const char *const kUuid = "uuid-typed-1";

std::unique_ptr<DatabaseService> openShop(const QString &path, const QUrl &server)
{
    return DatabaseService::open(nullptr, path, [server](Database &db, DatabaseService &service) {
        auto sync = std::make_unique<SyncService>(db, service, server);
        sync->setPushInterval(50);
        return sync;
    });
}

std::string storeCheckOf(const QString &path)
{
    QProcess check;
    check.start(QStringLiteral(SARVO_BINARY_DIR "/bench/store_check"), {path});
    if (!check.waitForFinished(30000))
        return "store_check did not finish";
    return check.readAllStandardOutput().toStdString();
}

// Balances by account number, stock by item id.
std::map<QString, double> shopBalances(Database &db)
{
    std::map<QString, double> out;
    for (const Json &row : db.query("SELECT accountNo, balance FROM accounts"))
        out[qs(row["accountNo"].get<std::string>())] = row["balance"].get<double>();
    return out;
}

std::map<QString, double> shopStock(Database &db)
{
    std::map<QString, double> out;
    for (const Json &row : db.query("SELECT id, qty FROM items"))
        out[qs(row["id"].get<std::string>())] = row["qty"].get<double>();
    return out;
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
    shop->setUser(shop->userHelper().findUsers().front());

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
    water.qty = 60;
    ASSERT_TRUE(items.updateItem(water));
    Sell sale = paidSale(QStringLiteral("Delayed"),
                         {seededLine<SellItem>(QStringLiteral("water"), QStringLiteral("u-bottle"), QStringLiteral("Bottle"),
                                               5, 10, 1.5)},
                         shop->user()->id.value_or(QString()), shop->user()->name);
    sale.customer = customer->id;
    sale.customerName = customer->name;
    ASSERT_TRUE(shop->salesHelper().createSale(sale));

    EXPECT_EQ(storeCheckOf(source), "ok\n");
    expectBooks(*shop);
    const auto balances = shopBalances(shop->database());
    const auto stock = shopStock(shop->database());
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
    ASSERT_TRUE(fresh->syncService().handleDeviceRecovery(
        Json{{"_id", "dev1"}, {"uuid", kUuid}, {"company", {{"name", "Shop"}}}, {"shopName", "Shop"},
             {"currentSell", "000000001"}, {"currentBuy", "000000000"}, {"currentBond", "000000000"},
             {"taxPerc", 15}, {"closeEvery", 12}, {"lastClosing", "2024-01-01T00:00:00.000"},
             {"createdAt", "2024-01-01T00:00:00.000"}}));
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
    const auto recoveredBalances = shopBalances(fresh->database());
    ASSERT_EQ(recoveredBalances.size(), balances.size());
    for (const auto &[no, balance] : balances)
        EXPECT_NEAR(recoveredBalances.at(no), balance, 1e-9) << no.toStdString();
    EXPECT_EQ(shopStock(fresh->database()), stock);

    // A start of the recovered installation finds nothing more to convert.
    const qint64 vouchers = fresh->database().scalar("SELECT COUNT(*) FROM bonds").get<qint64>();
    fresh.reset();
    fresh = openShop(recovered, QUrl());
    EXPECT_EQ(fresh->database().scalar("SELECT COUNT(*) FROM bonds").get<qint64>(), vouchers);
    EXPECT_EQ(storeCheckOf(recovered), "ok\n");
}
