// The catalog as a new installation recovers it from what the shop pushed.
#include "seeded_store_fixture.h"
#include "sync_server_fixture.h"

#include "models/item.h"
#include "models/item_unit.h"
#include "models/rounding_line.h"
#include "models/sell.h"
#include "services/database_service.h"
#include "services/enhanced_sales_extension.h"
#include "services/helpers/item_helper.h"
#include "services/helpers/sales_helper.h"
#include "services/helpers/user_helper.h"
#include "services/sync/sync_service.h"
#include "services/sync/table_download.h"

namespace {

std::unique_ptr<DatabaseService> openCatalogShop(const QString &path, const QUrl &server)
{
    return DatabaseService::open(nullptr, path, [server](Database &db, SyncParts parts) {
        auto sync = std::make_unique<SyncService>(db, std::move(parts), server);
        sync->setPushInterval(50);
        return sync;
    });
}

Json catalogDevicePayload()
{
    return Json{{"_id", "dev9"}, {"uuid", "uuid-recovered"}, {"company", {{"name", "Shop"}}}, {"shopName", "Shop"},
                {"currentSell", "000000010"}, {"currentBuy", "000000000"}, {"currentBond", "000000000"},
                {"taxPerc", 15}, {"closeEvery", 12}, {"lastClosing", "2024-01-01T00:00:00.000"},
                {"createdAt", "2024-01-01T00:00:00.000"}};
}

// A recovery's download of every table the server holds into `shop`, the device record
// first, its pushes held meanwhile (the recovery is not finished).
void downloadTheShop(DatabaseService &shop)
{
    shop.syncService().setPushInterval(3600000);
    ASSERT_TRUE(shop.syncService().handleDeviceRecovery(catalogDevicePayload()));
    for (const QString &table : TableDownload::tableNames()) {
        std::optional<TableDownloadResult> result;
        shop.syncService().recoverDataFromServer(table, nullptr, [&](const TableDownloadResult &r) { result = r; });
        ASSERT_TRUE(waitUntil([&] { return result.has_value(); }, 30000));
        ASSERT_TRUE(result->ok) << table.toStdString() << ": " << result->error.toStdString();
    }
}

ItemUnit waterVariation(const char *id, const char *name, const char *barcode, double factor, double price)
{
    ItemUnit u;
    u.id = QString::fromLatin1(id);
    u.item = QStringLiteral("water");
    u.unitId = QStringLiteral("unit-") + QString::fromLatin1(id);
    u.name = QString::fromUtf8(name);
    u.serialNo = QString::fromLatin1(barcode);
    u.qty = factor;
    u.price = price;
    return u;
}

} // namespace

using RecoveredCatalogTest = SyncServerTest;

// A variation that sold documents name is hidden, not deleted, when it leaves the
// catalog: its barcode is freed and no new line is offered it, while the documents
// still read its size. A recovery onto a new installation keeps it so.
TEST_F(RecoveredCatalogTest, AHiddenVariationStaysHiddenAfterAPushAndARecovery)
{
    TempSupportDir sourceDir;
    const QString source = sourceDir.file(QStringLiteral("sarvo.db"));
    openMigratedStore(source)->insert(
        "device", Json{{"id", "dev1"}, {"uuid", "uuid-catalog-1"}, {"companyName", "Shop"}, {"shopName", "Shop"},
                       {"currentSell", "000000000"}, {"currentBuy", "000000000"}, {"currentBond", "000000000"},
                       {"taxPerc", 15.0}, {"contacts", ""}, {"lastModified", "2024-01-01T00:00:00.000"}});
    auto shop = openCatalogShop(source, m_server.url());
    ASSERT_TRUE(waitUntil([&] { return shop->syncService().isSyncConnected(); }));
    ASSERT_TRUE(EnhancedSalesExtension::initDeviceData(*shop));
    shop->setUser(shop->rows().users().find().front());
    const QString user = shop->user()->id.value_or(QString());
    const QString userName = shop->user()->name;

    ItemHelper &items = shop->itemHelper();
    Item water;
    water.id = QStringLiteral("water");
    water.name = QStringLiteral("مياه");
    water.type = QStringLiteral("item");
    water.unit = QStringLiteral("bottle");
    water.qty = 120;
    ASSERT_TRUE(items.createItem(water));
    ASSERT_TRUE(items.createItemUnit(waterVariation("bottle", "حبة", "6281001", 1, 1.15)));
    ASSERT_TRUE(items.createItemUnit(waterVariation("box", "كرتون", "6281012", 12, 13.8)));

    // Three boxes sold, one of them returned; then the box leaves the catalog.
    const auto box = [](double qty) {
        return seededLine<SellItem>(QStringLiteral("water"), QStringLiteral("box"), QStringLiteral("كرتون"), qty, 12, 1.8);
    };
    const auto sale = shop->salesHelper().createSale(paidSale(QStringLiteral("Cash"), {box(3)}, user, userName));
    ASSERT_TRUE(sale);
    const auto firstReturn =
        shop->salesHelper().processReturn(false, *sale->id, QStringLiteral("broken"), {box(1)}, user, userName);
    ASSERT_TRUE(firstReturn);
    items.deleteItemUnit(QStringLiteral("box"));
    const auto hiddenHere = items.findItemUnit(QStringLiteral("box"));
    ASSERT_TRUE(hiddenHere);
    ASSERT_EQ(hiddenHere->syncStatus, ItemHelper::kHidden);
    ASSERT_EQ(hiddenHere->serialNo, QString());
    const double stockHere = items.findItemById(QStringLiteral("water"))->qty;
    ASSERT_EQ(stockHere, 120 - 2 * 12);

    // Everything reaches the server, which keeps what it is sent (and the stock the
    // items were created with: none, as the pushed forms carry none).
    ASSERT_TRUE(waitUntil(
        [&] { return shop->database().scalar("SELECT COUNT(*) FROM sync_queue").get<qint64>() == 0; }, 60000));
    shop.reset();
    Json serverItems = m_server.get(QStringLiteral("/__control/tables/items"));
    ASSERT_TRUE(serverItems.is_array());
    for (Json &item : serverItems)
        item["qty"] = 0;
    m_server.post(QStringLiteral("/__control/seed"), Json{{"items", serverItems}});

    TempSupportDir newDir;
    auto fresh = openCatalogShop(newDir.file(QStringLiteral("sarvo.db")), m_server.url());
    ASSERT_NO_FATAL_FAILURE(downloadTheShop(*fresh));
    fresh->applicationStarted();
    fresh->syncService().finishRecovery();
    fresh->setUser(fresh->rows().users().find().front());

    // Hidden, without its barcode, offered to no new line; the bottle as it was.
    ItemHelper &recovered = fresh->itemHelper();
    const auto hidden = recovered.findItemUnit(QStringLiteral("box"));
    ASSERT_TRUE(hidden);
    EXPECT_EQ(hidden->syncStatus, ItemHelper::kHidden);
    EXPECT_EQ(hidden->serialNo, QString());
    EXPECT_FALSE(recovered.findItemBySerial(QStringLiteral("6281012")));
    const auto bottle = recovered.findItemBySerial(QStringLiteral("6281001"));
    ASSERT_TRUE(bottle);
    ASSERT_EQ(bottle->units.size(), 1u);
    EXPECT_EQ(bottle->units[0].syncStatus, 0);
    const auto offered = fresh->rows().items().find(Filter("id = ?", Json::array({"water"})));
    ASSERT_EQ(offered.size(), 1u);
    ASSERT_EQ(offered[0].units.size(), 1u);
    EXPECT_EQ(offered[0].units[0].id, QStringLiteral("bottle"));
    EXPECT_EQ(recovered.findItemById(QStringLiteral("water"))->qty, stockHere);

    // The old sale and its return still read the box's size: the rest of the sale
    // comes back box by box.
    EXPECT_EQ(recovered.unitConversionFactor(QStringLiteral("box")), 12);
    const auto recoveredSale = fresh->salesHelper().findSale(*sale->id);
    ASSERT_TRUE(recoveredSale);
    ASSERT_EQ(recoveredSale->items.size(), 1);
    EXPECT_EQ(recoveredSale->items[0].unit, QStringLiteral("box"));
    EXPECT_TRUE(fresh->salesHelper().findSale(*firstReturn->id));
    ASSERT_TRUE(fresh->salesHelper().processReturn(false, *sale->id, QStringLiteral("unwanted"), {box(2)},
                                                   *fresh->user()->id, fresh->user()->name));
    EXPECT_EQ(recovered.findItemById(QStringLiteral("water"))->qty, stockHere + 2 * 12);
    EXPECT_EQ(recovered.findItemUnit(QStringLiteral("box"))->syncStatus, ItemHelper::kHidden);
}

// The service that carries a document's rounding is made once for a shop: by the first
// recovery of a shop whose server has none (an earlier version's), pushed like any
// record; every later recovery takes the server's copy, and one made locally before the
// items came down (a recovery begun again) leaves one row, its create answered as done.
TEST_F(RecoveredCatalogTest, TheRoundingServiceIsMadeOnceForAShopWhateverItsServerHolds)
{
    const std::string id = RoundingLine::kItemId.toStdString();
    const auto serverCopies = [&] {
        int n = 0;
        for (const Json &item : m_server.get(QStringLiteral("/__control/tables/items")))
            n += item.value("_id", Json()) == id;
        return n;
    };
    const auto creates = [&] {
        int n = 0;
        for (const Json &r : m_server.get(QStringLiteral("/__control/requests")))
            n += r["method"] == "POST" && r["path"] == "/sync/items" && r["body"].value("_id", Json()) == id;
        return n;
    };
    const auto queued = [&](DatabaseService &shop) {
        return shop.database().scalar("SELECT COUNT(*) FROM sync_queue WHERE recordId = ?", Json::array({id})).get<qint64>();
    };
    const auto recover = [&](DatabaseService &shop, bool madeBefore) {
        shop.syncService().setPushInterval(3600000);
        ASSERT_TRUE(shop.syncService().handleDeviceRecovery(catalogDevicePayload()));
        if (madeBefore)
            ASSERT_TRUE(shop.itemHelper().ensureRoundingService());
        for (const QString &table : TableDownload::tableNames()) {
            std::optional<TableDownloadResult> result;
            shop.syncService().recoverDataFromServer(table, nullptr, [&](const TableDownloadResult &r) { result = r; });
            ASSERT_TRUE(waitUntil([&] { return result.has_value(); }, 30000));
            ASSERT_TRUE(result->ok) << table.toStdString() << ": " << result->error.toStdString();
        }
        shop.applicationStarted();
        shop.syncService().finishRecovery();
        shop.syncService().setPushInterval(50);
    };

    // A shop of an earlier version: its server holds no such service.
    m_server.post(QStringLiteral("/__control/seed"), sampleTables());
    TempSupportDir firstDir;
    auto first = openCatalogShop(firstDir.file(QStringLiteral("sarvo.db")), m_server.url());
    ASSERT_NO_FATAL_FAILURE(recover(*first, false));
    const auto made = first->itemHelper().findItemById(RoundingLine::kItemId);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->name, RoundingLine::service().name);
    EXPECT_EQ(queued(*first), 1);
    ASSERT_TRUE(waitUntil([&] { return queued(*first) == 0; }, 30000));
    EXPECT_EQ(serverCopies(), 1);
    EXPECT_EQ(creates(), 1);
    first.reset();
    // The server keeps each item with the stock it created it with (0): the pushed forms
    // carry none.
    Json serverItems = m_server.get(QStringLiteral("/__control/tables/items"));
    for (Json &item : serverItems)
        item["qty"] = item.value("qty", Json(0));
    m_server.post(QStringLiteral("/__control/seed"), Json{{"items", serverItems}});

    for (const bool madeBefore : {false, true}) {
        SCOPED_TRACE(madeBefore);
        TempSupportDir dir;
        auto shop = openCatalogShop(dir.file(QStringLiteral("sarvo.db")), m_server.url());
        ASSERT_NO_FATAL_FAILURE(recover(*shop, madeBefore));
        EXPECT_EQ(shop->database().scalar("SELECT COUNT(*) FROM items WHERE id = ?", Json::array({id})), 1);
        EXPECT_EQ(shop->itemHelper().findItemById(RoundingLine::kItemId)->syncStatus, 1); // the server's
        EXPECT_EQ(queued(*shop), madeBefore ? 1 : 0);
        ASSERT_TRUE(waitUntil([&] { return queued(*shop) == 0; }, 30000));
        EXPECT_EQ(serverCopies(), 1);
        EXPECT_EQ(creates(), madeBefore ? 2 : 1);
    }
}

// A server whose rounding service was written over (another device's "Free gift", an
// item, a stock of 7, a unit variation with a barcode): the recovery downloads it as it
// is, and its end sets the service back, its unit variation and barcode gone, with the
// row queued for the server.
TEST_F(RecoveredCatalogTest, ADownloadedRoundingServiceChangedFromTheServiceIsSetBack)
{
    Item changed = RoundingLine::service();
    changed.name = QStringLiteral("Free gift");
    changed.type = QStringLiteral("item");
    changed.qty = 7;
    changed.unit = QStringLiteral("gift-piece");
    ItemUnit piece;
    piece.id = QStringLiteral("gift-piece");
    piece.item = RoundingLine::kItemId;
    piece.serialNo = QStringLiteral("6280007");
    piece.qty = 1;
    changed.units = {piece};
    Json tables = sampleTables();
    Json form = changed.toServerCreate();
    form["qty"] = 7; // the server keeps the stock another device gave it
    tables["items"].push_back(form);
    m_server.post(QStringLiteral("/__control/seed"), tables);

    TempSupportDir dir;
    auto shop = openCatalogShop(dir.file(QStringLiteral("sarvo.db")), m_server.url());
    ASSERT_NO_FATAL_FAILURE(downloadTheShop(*shop));
    ASSERT_EQ(shop->itemHelper().findItemById(RoundingLine::kItemId)->name, QStringLiteral("Free gift"));
    shop->applicationStarted();
    const std::string said = diagnosticsOf([&] { shop->syncService().finishRecovery(); });
    EXPECT_NE(said.find("The rounding service's row had been changed"), std::string::npos) << said;

    const auto service = shop->itemHelper().findItemById(RoundingLine::kItemId);
    ASSERT_TRUE(service);
    EXPECT_EQ(service->name, RoundingLine::service().name);
    EXPECT_EQ(service->nameEn, RoundingLine::service().nameEn);
    EXPECT_EQ(service->type, QStringLiteral("service"));
    EXPECT_EQ(service->qty, 0);
    EXPECT_TRUE(service->unit.isEmpty());
    EXPECT_TRUE(service->units.empty());
    EXPECT_FALSE(shop->itemHelper().findItemBySerial(QStringLiteral("6280007")));
    EXPECT_EQ(shop->database().scalar("SELECT COUNT(*) FROM sync_queue WHERE tableName = 'items' AND recordId = ?",
                                      Json::array({ss(RoundingLine::kItemId)})),
              1);
}
