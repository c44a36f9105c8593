#include "catalog_import_steps.h"
#include "catalog_file_fixture.h"
#include "l10n/language.h"
#include "models/category.h"
#include "services/alert_stack.h"
#include "services/database.h"
#include "services/helpers/category_helper.h"
#include "services/import_run.h"
#include "services/sync/sync_service.h"
#include "utils/app_paths.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <atomic>
#include <chrono>
#include <thread>

#include <algorithm>
#include <functional>
#include <map>
#include <array>
#include <set>
#include <tuple>

namespace {

using namespace ImportSteps;

TEST(CatalogImport, FirstImportGivesFreshIdsRemappedReferencesAndQueueRows)
{
    CatalogFileStore s;
    const ImportResult r = s.import(ConflictResolution::skip, fileOf(s, smallTables()));
    ASSERT_TRUE(r.isSuccess) << r.message.value_or(QString()).toStdString();
    EXPECT_EQ(r, ImportResult::success(1, 3, 3, 2, 0, {}));

    const QSet<QString> fileIds{"c1", "i1", "i2", "i3", "iu1", "iu2", "iu3", "m1", "m2"};
    for (const char *table : {"categories", "items", "item_units", "units"})
        for (const Json &id : s.column(table, "id"))
            EXPECT_FALSE(fileIds.contains(QString::fromStdString(id.get<std::string>()))) << table;
    const std::string water = liveOne(s, "SELECT id FROM items WHERE name = 'Water'")["id"];
    expectWaterRemapped(s, water);
    EXPECT_EQ(queueKinds(s), repeated({{"units CREATE", 2}, {"categories CREATE", 1}, {"items CREATE", 3}}));
    EXPECT_TRUE(s.db().queryOne("SELECT 1 FROM sync_queue WHERE tableName = 'items' AND recordId = ?",
                                Json::array({water})));
}

struct SecondImport
{
    ConflictResolution resolution;
    ImportResult result;
    // Rows of units, categories, items, item_units; live units and categories.
    std::array<qint64, 4> rows;
    std::array<qint64, 2> live;
    std::vector<std::string> queue;
};

TEST(CatalogImport, SecondImportFollowsTheChosenRule)
{
    // Keep Both keeps every row twice, but never a barcode: the copies come without theirs.
    const auto withoutBarcode = [](const char *item, int row, const char *code) {
        return QStringLiteral("ItemUnit in %1, row %2 (Piece, barcode %3): imported without its barcode %3, which another "
                              "unit already answers")
            .arg(QString::fromLatin1(item))
            .arg(row)
            .arg(QString::fromLatin1(code));
    };
    const SecondImport cases[] = {
        {ConflictResolution::skip, ImportResult::success(0, 0, 0, 0, 6, {}), {2, 1, 3, 3}, {2, 1}, {}},
        {ConflictResolution::keepBoth,
         ImportResult::success(1, 3, 3, 2, 0,
                               {withoutBarcode("Water", 1, "111"), withoutBarcode("Water", 1, "112"), withoutBarcode("Tea", 2, "113")}),
         {4, 2, 6, 6}, {4, 2}, repeated({{"units CREATE", 2}, {"categories CREATE", 1}, {"items CREATE", 3}})},
        // Replace updates the stored rows in place: one of each, their ids kept.
        {ConflictResolution::replace, ImportResult::success(1, 3, 3, 2, 0, {}), {2, 1, 3, 3}, {2, 1},
         repeated({{"units UPDATE", 2}, {"categories UPDATE", 1}, {"items UPDATE", 3}})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.resolution));
        CatalogFileStore s;
        const QString path = fileOf(s, smallTables());
        ASSERT_TRUE(s.import(ConflictResolution::skip, path).isSuccess);
        const auto firstIds = s.column("items", "id");
        s.clearQueue();

        EXPECT_EQ(s.import(c.resolution, path), c.result);
        EXPECT_EQ((std::array<qint64, 4>{s.rows("units"), s.rows("categories"), s.rows("items"), s.rows("item_units")}),
                  c.rows);
        const auto live = [&](const char *table) {
            return s.db().scalar(std::string("SELECT COUNT(*) FROM ") + table + " WHERE syncStatus != -1").get<qint64>();
        };
        EXPECT_EQ((std::array<qint64, 2>{live("units"), live("categories")}), c.live);
        EXPECT_EQ(queueKinds(s), c.queue);

        // Every id is distinct and the newest Water refers to rows of its own import.
        const auto ids = s.column("item_units", "id");
        EXPECT_EQ(std::set<Json>(ids.begin(), ids.end()).size(), ids.size());
        const std::string water = liveOne(s, "SELECT id FROM items WHERE name = 'Water' ORDER BY rowid DESC LIMIT 1")["id"];
        expectWaterRemapped(s, water, c.resolution != ConflictResolution::keepBoth);
        if (c.resolution != ConflictResolution::skip) {
            // A replaced item keeps its id; a kept one is beside it.
            EXPECT_EQ(std::count(firstIds.begin(), firstIds.end(), Json(water)),
                      c.resolution == ConflictResolution::replace ? 1 : 0);
            const Json category = liveOne(s, "SELECT c.syncStatus AS s FROM items i JOIN categories c ON c.id = i.category "
                                             "WHERE i.id = ?", Json::array({water}));
            EXPECT_EQ(category["s"], 0);
        }
    }
}

TEST(CatalogImport, AFailedRowIsReportedAndTakesBackOnlyItsOwnWrites)
{
    CatalogFileStore s;
    ASSERT_TRUE(s.import(ConflictResolution::skip, fileOf(s, smallTables())).isSuccess);
    const std::string oldWater = liveOne(s, "SELECT id FROM items WHERE name = 'Water'")["id"];
    s.clearQueue();

    Json tables = smallTables();
    tables["items"][0]["bogus"] = 1;                     // Water cannot be written
    tables["items"][1]["units"][0]["alsoBogus"] = "x";  // Tea's one unit cannot be written
    tables["units"][1]["bogusUnit"] = nullptr;          // the carton unit cannot be written
    const ImportResult r = s.import(ConflictResolution::replace, fileOf(s, tables, QStringLiteral("bad.qpos")));
    ASSERT_TRUE(r.isSuccess);
    ASSERT_EQ(r.errors.size(), 4);
    EXPECT_TRUE(r.errors[0].startsWith(QStringLiteral("Unit Carton, row 2: "))) << r.errors[0].toStdString();
    EXPECT_TRUE(r.errors[1].startsWith(QStringLiteral("Item Water, row 1: "))) << r.errors[1].toStdString();
    EXPECT_TRUE(r.errors[1].contains(QStringLiteral("bogus")));
    EXPECT_TRUE(r.errors[2].startsWith(QStringLiteral("ItemUnit in Tea, row 2 (Piece, barcode 113): ")))
        << r.errors[2].toStdString();
    // Tea's one unit is its primary: the stored Tea stays as it was.
    EXPECT_EQ(r.errors[3], QStringLiteral("Item Tea, row 2: its primary unit could not be written: the stored item was left "
                                          "as it was"));
    EXPECT_EQ(r.unitsImported, 1);
    EXPECT_EQ(r.categoriesImported, 1);
    EXPECT_EQ(r.itemsImported, 1); // Delivery
    EXPECT_EQ(r.itemUnitsImported, 0);

    // The replaced Water is still there with its units; the carton unit is still live.
    EXPECT_TRUE(s.db().queryOne("SELECT 1 FROM items WHERE id = ?", Json::array({oldWater})));
    EXPECT_EQ(s.db().scalar("SELECT COUNT(*) FROM item_units WHERE item = ?", Json::array({oldWater})), 2);
    EXPECT_EQ(liveOne(s, "SELECT syncStatus FROM units WHERE nameEn = 'Carton'")["syncStatus"], 0);
    EXPECT_EQ(queueKinds(s), repeated({{"units UPDATE", 1}, {"categories UPDATE", 1}, {"items UPDATE", 1}}));
}

TEST(CatalogImport, FailuresOfTheWholeFileWriteNothing)
{
    CatalogFileStore s;
    Json noCategories = smallTables();
    noCategories.erase("categories");
    Json rowNotObject = smallTables();
    rowNotObject["items"].push_back(7);
    Json idNotText = smallTables();
    idNotText["units"][0]["id"] = 5;
    const std::pair<QString, const char *> cases[] = {
        {fileOf(s, noCategories, QStringLiteral("a.qpos")), "type error"},
        {fileOf(s, rowNotObject, QStringLiteral("b.qpos")), "type error"},
        {fileOf(s, idNotText, QStringLiteral("c.qpos")), "type error"},
        {s.dir.file(QStringLiteral("absent.qpos")), "Exception: File does not exist"},
    };
    for (const auto &[path, message] : cases) {
        const ImportResult r = s.import(ConflictResolution::keepBoth, path);
        EXPECT_FALSE(r.isSuccess);
        EXPECT_TRUE(r.message.value_or(QString()).startsWith(QString::fromUtf8(message)))
            << r.message.value_or(QString()).toStdString();
        EXPECT_EQ(r.itemsImported + r.unitsImported + r.categoriesImported, 0);
    }
    for (const char *table : {"units", "categories", "items", "item_units", "sync_queue"})
        EXPECT_EQ(s.rows(table), 0) << table;
}

TEST(CatalogImport, OnlyAnAdministratorImports)
{
    CatalogFileStore s;
    User cashier;
    cashier.id = QStringLiteral("u2");
    cashier.name = QStringLiteral("Cashier");
    cashier.username = QStringLiteral("cashier");
    cashier.roles = QStringList{QStringLiteral("sell")};
    s.db().insert("users", cashier.toMap());
    s.svc->setUser(cashier);
    const ImportResult r = s.import(ConflictResolution::skip, fileOf(s, smallTables()));
    EXPECT_FALSE(r.isSuccess);
    EXPECT_EQ(r.message, QStringLiteral("Only administrators can import data"));
    EXPECT_EQ(s.rows("items"), 0);
}

TEST(CatalogImport, DuplicatesAreTheOldestLiveRows)
{
    CatalogFileStore s;
    // The piece unit stored three times: marked deleted (oldest), then two live ones.
    for (const auto &[id, status] : std::vector<std::pair<const char *, int>>{{"a0", -1}, {"b1", 0}, {"b2", 0}})
        s.db().insert("units", Json{{"id", id}, {"name", "حبة"}, {"nameEn", "Piece"}, {"syncStatus", status},
                                    {"lastModified", "2026-01-01T00:00:00.000"}});
    s.db().insert("items", Json{{"id", "old"}, {"name", "Water"}, {"type", "item"}, {"unit", "x"},
                                {"syncStatus", -1}, {"lastModified", "2026-01-01T00:00:00.000"}});
    const ImportResult r = s.import(ConflictResolution::skip, fileOf(s, smallTables()));
    EXPECT_EQ(r.duplicatesSkipped, 1);
    EXPECT_EQ(r.itemsImported, 3); // the stored Water is marked deleted: no duplicate
    const std::string water = liveOne(s, "SELECT id FROM items WHERE name = 'Water' AND id != 'old'")["id"];
    const Json piece = liveOne(s, "SELECT unitId FROM item_units WHERE item = ? AND serialNo = '111'",
                               Json::array({water}));
    EXPECT_EQ(piece["unitId"], "b1");
}

TEST(CatalogImport, PicturesAreKeptOnlyInsideTheSupportFolder)
{
    CatalogFileStore s;
    const QString inside = s.dir.file(QStringLiteral("pic.png"));
    writeFile(s.dir.path(), QStringLiteral("pic.png"), "png");
    QDir().mkpath(s.dir.file(QStringLiteral("sub")));
    QTemporaryDir outside;
    writeFile(outside.path(), QStringLiteral("o.png"), "png");
    QFile::link(outside.filePath(QStringLiteral("o.png")), s.dir.file(QStringLiteral("link.png")));
    const std::pair<QString, Json> cases[] = {
        {inside, Json(QFileInfo(inside).canonicalFilePath().toStdString())},
        {s.dir.file(QStringLiteral("sub/../pic.png")), Json(QFileInfo(inside).canonicalFilePath().toStdString())},
        {s.dir.file(QStringLiteral("missing.png")), Json()},
        {s.dir.file(QStringLiteral("sub")), Json()},
        {s.dir.file(QStringLiteral("link.png")), Json()},
        {outside.filePath(QStringLiteral("o.png")), Json()},
        {QStringLiteral("pic.png"), Json()},
    };
    ASSERT_EQ(QFileInfo(AppPaths::supportDir()).canonicalFilePath(), QFileInfo(s.dir.path()).canonicalFilePath());
    int n = 0;
    for (const auto &[image, kept] : cases) {
        Json tables = smallTables();
        tables["categories"][0]["image"] = image.toStdString();
        tables["items"][0]["image"] = image.toStdString();
        ASSERT_TRUE(s.import(ConflictResolution::keepBoth, fileOf(s, tables, QStringLiteral("p%1.qpos").arg(++n))).isSuccess);
        EXPECT_EQ(liveOne(s, "SELECT image FROM categories ORDER BY rowid DESC LIMIT 1")["image"], kept) << image.toStdString();
        EXPECT_EQ(liveOne(s, "SELECT image FROM items WHERE name = 'Water' ORDER BY rowid DESC LIMIT 1")["image"], kept);
    }
}

TEST(CatalogImport, TopLevelItemUnitsJoinOnlyItemsImportedNow)
{
    CatalogFileStore s;
    ASSERT_TRUE(s.import(ConflictResolution::skip, fileOf(s, smallTables())).isSuccess);
    Json tables = smallTables();
    tables["items"].push_back(tables["items"][1]);
    tables["items"][3]["id"] = "i4";
    tables["items"][3]["name"] = "Coffee";
    tables["items"][3]["units"] = Json::array();
    Json loose = tables["items"][1]["units"][0];
    tables["item_units"] = Json::array();
    for (const auto &[id, item, serial] : std::vector<std::tuple<const char *, const char *, const char *>>{
             {"x1", "i4", "900"},   // Coffee, imported now
             {"x2", "i1", "901"},   // Water, skipped
             {"x3", "zz", "902"},   // not in the file
             {"iu3", "i2", "113"}}) { // Tea's own nested unit, skipped with Tea
        loose["id"] = id;
        loose["item"] = item;
        loose["serialNo"] = serial;
        tables["item_units"].push_back(loose);
    }
    const ImportResult r = s.import(ConflictResolution::skip, fileOf(s, tables, QStringLiteral("t.qpos")));
    // Coffee's primary unit in the file is Tea's: its own top-level unit takes its place.
    EXPECT_EQ(r, ImportResult::success(0, 1, 1, 0, 6,
                                       {QStringLiteral("Item Coffee, row 4: its primary unit is not one of its own unit "
                                                       "variations: the first of them is taken")}));
    const Json coffee = liveOne(s, "SELECT id, unit FROM items WHERE name = 'Coffee'");
    const Json loose900 = liveOne(s, "SELECT id, item FROM item_units WHERE serialNo = '900'");
    EXPECT_EQ(loose900["item"], coffee["id"]);
    EXPECT_EQ(coffee["unit"], loose900["id"]);
    EXPECT_EQ(s.db().scalar("SELECT COUNT(*) FROM item_units WHERE serialNo IN ('901', '902')"), 0);
}

// Every member is read back by its record's own reader before the import commits: a
// row the readers would refuse later (the item list, every export) is not written and
// its reason is listed; so is a unit variation whose factor is not a finite number
// above 0. The other rows are imported.
TEST(CatalogImport, RowsTheReadersRefuseAreListedAndNotWritten)
{
    struct Case
    {
        const char *name;
        std::function<void(Json &)> spoil;
        const char *error; // the start of the one error text
        const char *reason; // a part of it
        ImportResult counts;
    };
    const Case cases[] = {
        {"tax as words", [](Json &t) { t["items"][0]["taxPerc"] = "abc"; }, "Item Water, row 1: ", "taxPerc",
         ImportResult::success(1, 2, 1, 2, 0, {})},
        {"order as words", [](Json &t) { t["items"][0]["reorderIndex"] = "first"; }, "Item Water, row 1: ", "reorderIndex",
         ImportResult::success(1, 2, 1, 2, 0, {})},
        {"threshold with a fraction", [](Json &t) { t["items"][0]["lowStockThreshold"] = 2.5; }, "Item Water, row 1: ",
         "lowStockThreshold", ImportResult::success(1, 2, 1, 2, 0, {})},
        {"tax not finite", [](Json &t) { t["items"][1]["taxPerc"] = "NaN"; }, "Item Tea, row 2: ", "taxPerc",
         ImportResult::success(1, 2, 2, 2, 0, {})},
        {"factor 0", [](Json &t) { t["items"][0]["units"][1]["qty"] = 0; }, "ItemUnit in Water, row 1 (Piece, barcode 112): ",
         "Conversion factor must be a number above 0", ImportResult::success(1, 3, 2, 2, 0, {})},
        {"factor below 0", [](Json &t) { t["items"][0]["units"][1]["qty"] = -12; },
         "ItemUnit in Water, row 1 (Piece, barcode 112): ", "Conversion factor must be a number above 0", ImportResult::success(1, 3, 2, 2, 0, {})},
        {"factor not finite", [](Json &t) { t["items"][0]["units"][1]["qty"] = "Infinity"; },
         "ItemUnit in Water, row 1 (Piece, barcode 112): ", "Conversion factor must be a number above 0", ImportResult::success(1, 3, 2, 2, 0, {})},
        {"factor as words", [](Json &t) { t["items"][0]["units"][1]["qty"] = "twelve"; },
         "ItemUnit in Water, row 1 (Piece, barcode 112): ", "qty",
         ImportResult::success(1, 3, 2, 2, 0, {})},
        {"unit without a name", [](Json &t) { t["units"][1].erase("name"); }, "Unit Carton, row 2: ", "name",
         ImportResult::success(1, 3, 3, 1, 0, {})},
        {"category type missing", [](Json &t) { t["categories"][0].erase("type"); }, "Category Drinks, row 1: ", "type",
         ImportResult::success(0, 3, 3, 2, 0, {})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CatalogFileStore s;
        Json tables = smallTables();
        c.spoil(tables);
        const ImportResult r = s.import(ConflictResolution::skip, fileOf(s, tables));
        ASSERT_TRUE(r.isSuccess) << r.message.value_or(QString()).toStdString();
        ASSERT_EQ(r.errors.size(), 1);
        EXPECT_TRUE(r.errors[0].startsWith(QString::fromUtf8(c.error))) << r.errors[0].toStdString();
        EXPECT_TRUE(r.errors[0].contains(QString::fromUtf8(c.reason))) << r.errors[0].toStdString();
        EXPECT_EQ(r, ImportResult::success(c.counts.categoriesImported, c.counts.itemsImported,
                                           c.counts.itemUnitsImported, c.counts.unitsImported, 0, r.errors));
        // Everything stored reads back: the item list and an export work.
        EXPECT_NO_THROW(s.svc->rows().items().find());
        for (const Json &row : s.db().query("SELECT * FROM item_units"))
            EXPECT_GT(ItemUnit::fromMap(row).qty, 0);
        // A refused row leaves nothing behind: no row, no index entry, no queued change.
        EXPECT_EQ(s.db().scalar("SELECT COUNT(*) FROM items"), c.counts.itemsImported);
        EXPECT_EQ(s.db().scalar("SELECT COUNT(*) FROM items_search"), c.counts.itemsImported);
        EXPECT_EQ(s.db().scalar("SELECT COUNT(*) FROM item_units"), c.counts.itemUnitsImported);
        EXPECT_EQ(s.db().scalar("SELECT COUNT(*) FROM sync_queue WHERE tableName = 'items'"), c.counts.itemsImported);
    }
}

// A new item whose last write fails (its queued change, refused here by a trigger of the
// test's) is taken back with the unit variations already written for it; the others are
// imported. When its rows cannot be taken back either, the import fails and stores nothing.
TEST(CatalogImport, ANewItemFailingAfterItsUnitsLeavesNothing)
{
    CatalogFileStore s;
    s.db().exec("CREATE TRIGGER refuse_tea BEFORE INSERT ON sync_queue WHEN NEW.tableName = 'items' AND "
                "(SELECT name FROM items WHERE id = NEW.recordId) = 'Tea' BEGIN SELECT RAISE(ABORT, 'queue refused'); END");
    ImportResult r;
    const std::string logged = diagnosticsOf([&] { r = s.import(ConflictResolution::skip, fileOf(s, smallTables())); });
    ASSERT_TRUE(r.isSuccess) << r.message.value_or(QString()).toStdString();
    ASSERT_EQ(r.errors.size(), 1);
    // The store's refusal in the program's words; SQLite's (the trigger's) in the log.
    EXPECT_EQ(r.errors[0], QStringLiteral("Item Tea, row 2: the store refused it (it conflicts with a stored row, or "
                                          "lacks a required value)"));
    EXPECT_NE(logged.find("queue refused"), std::string::npos) << logged;
    EXPECT_EQ(r.itemsImported, 2);
    EXPECT_EQ(r.itemUnitsImported, 2);
    EXPECT_FALSE(s.db().queryOne("SELECT 1 FROM items WHERE name = 'Tea'"));
    EXPECT_FALSE(s.db().queryOne("SELECT 1 FROM item_units WHERE serialNo = '113'"));
    EXPECT_EQ(s.db().scalar("SELECT COUNT(*) FROM item_units"), 2);
    EXPECT_EQ(s.db().scalar("SELECT COUNT(*) FROM items_search"), 2);
    EXPECT_EQ(s.svc->rows().items().find().size(), 2);

    CatalogFileStore t;
    t.db().exec("CREATE TRIGGER refuse_tea BEFORE INSERT ON sync_queue WHEN NEW.tableName = 'items' AND "
                "(SELECT name FROM items WHERE id = NEW.recordId) = 'Tea' BEGIN SELECT RAISE(ABORT, 'queue refused'); END;"
                "CREATE TRIGGER keep_items BEFORE DELETE ON items BEGIN SELECT RAISE(ABORT, 'delete refused'); END");
    ImportResult broken;
    const std::string brokenLog =
        diagnosticsOf([&] { broken = t.import(ConflictResolution::skip, fileOf(t, smallTables())); });
    const QString stopped = QStringLiteral("The import stopped on a failure of the store, and nothing of it was "
                                           "stored. Try again; if it fails again, the log (app_log.txt in the "
                                           "program's data folder) says why.");
    EXPECT_FALSE(broken.isSuccess);
    EXPECT_EQ(broken.message, stopped);
    EXPECT_NE(brokenLog.find("delete refused"), std::string::npos) << brokenLog;
    EXPECT_EQ(t.db().scalar("SELECT COUNT(*) FROM items"), 0);
    EXPECT_EQ(t.db().scalar("SELECT COUNT(*) FROM item_units"), 0);
    EXPECT_EQ(t.db().scalar("SELECT COUNT(*) FROM sync_queue"), 0);

    // A failure that ends the transaction itself (a full disk; here a RAISE(ROLLBACK)) stops
    // the import with its reason: no later row is written on its own.
    CatalogFileStore u;
    u.db().exec("CREATE TRIGGER end_at_tea BEFORE INSERT ON sync_queue WHEN NEW.tableName = 'items' AND "
                "(SELECT name FROM items WHERE id = NEW.recordId) = 'Tea' BEGIN SELECT RAISE(ROLLBACK, 'disk gone'); END");
    ImportResult ended;
    const std::string endedLog = diagnosticsOf([&] { ended = u.import(ConflictResolution::skip, fileOf(u, smallTables())); });
    EXPECT_FALSE(ended.isSuccess);
    EXPECT_EQ(ended.message, stopped);
    EXPECT_NE(endedLog.find("disk gone"), std::string::npos) << endedLog;
    EXPECT_EQ(u.db().scalar("SELECT COUNT(*) FROM items"), 0);
    EXPECT_EQ(u.db().scalar("SELECT COUNT(*) FROM units"), 0);
    EXPECT_EQ(u.db().scalar("SELECT COUNT(*) FROM sync_queue"), 0);
}

// "Replace Existing" keeps the stored item, its id and its stock on hand, so its stock
// movements and documents keep naming it; it takes the file's other members and unit
// variations: a variation with the barcode of a stored one, else with its unit of
// measure, takes that row's place and id; new ones are added; stored ones the file
// lacks go. The server gets the item as an update.
TEST(CatalogImport, ReplaceKeepsTheItemItsStockAndItsHistory)
{
    CatalogFileStore s;
    ASSERT_TRUE(s.import(ConflictResolution::skip, fileOf(s, smallTables())).isSuccess);
    const std::string water = liveOne(s, "SELECT id FROM items WHERE name = 'Water'")["id"];
    const std::string piece = liveOne(s, "SELECT id FROM item_units WHERE serialNo = '111'")["id"];
    const std::string carton = liveOne(s, "SELECT id FROM item_units WHERE serialNo = '112'")["id"];
    // typed: a movement
    ASSERT_TRUE(s.svc->itemHelper().adjustStock(QString::fromStdString(water), 40));
    s.db().insert("item_units", Json{{"id", "pack"}, {"item", water}, {"unitId", "m7"}, {"name", "ربطة"},
                                     {"serialNo", "119"}, {"qty", 6.0}, {"price", 11.0}, {"purchasePrice", 1.0},
                                     {"minSellPrice", 0.0}, {"syncStatus", 0},
                                     {"lastModified", "2026-01-01T00:00:00.000"}});
    s.clearQueue();

    Json tables = smallTables();
    Json &file = tables["items"][0];
    file["taxPerc"] = 5.0;
    file["nameEn"] = "Still water";
    file["qty"] = 999.0; // the file's stock is never taken
    file["units"][0]["price"] = 2.5;           // barcode 111: the stored piece
    file["units"][1]["serialNo"] = "212";      // a new barcode of the carton unit: the stored carton
    file["units"][1]["price"] = 21.0;
    file["units"].push_back(file["units"][0]); // a new variation
    file["units"][2]["id"] = "iu9";
    file["units"][2]["serialNo"] = "319";
    file["units"][2]["unitId"] = "m9";
    const ImportResult r = s.import(ConflictResolution::replace, fileOf(s, tables, QStringLiteral("r.qpos")));
    ASSERT_TRUE(r.isSuccess);
    EXPECT_TRUE(r.errors.isEmpty()) << r.errors.join(QLatin1Char('\n')).toStdString();

    const Json item = liveOne(s, "SELECT * FROM items WHERE name = 'Water'");
    EXPECT_EQ(item["id"], water);
    EXPECT_EQ(item["qty"], 40.0);
    EXPECT_EQ(item["taxPerc"], 5.0);
    EXPECT_EQ(item["nameEn"], "Still water");
    EXPECT_EQ(item["unit"], piece); // the file's primary variation is the stored piece
    EXPECT_EQ(s.db().scalar("SELECT COUNT(*) FROM items WHERE name = 'Water'"), 1);
    std::map<std::string, std::pair<std::string, double>> units; // id -> barcode, price
    for (const Json &u : s.db().query("SELECT * FROM item_units WHERE item = ?", Json::array({water})))
        units[u["id"].get<std::string>()] = {u["serialNo"].get<std::string>(), u["price"].get<double>()};
    ASSERT_EQ(units.size(), 3u);
    EXPECT_EQ(units[piece], std::make_pair(std::string("111"), 2.5));
    EXPECT_EQ(units[carton], std::make_pair(std::string("212"), 21.0));
    EXPECT_EQ(units.count("pack"), 0u); // not in the file
    EXPECT_EQ(s.db().scalar("SELECT COUNT(*) FROM item_units WHERE serialNo = '319' AND item = ?",
                            Json::array({water})), 1);
    // The stock and its movement stay together; the item goes to the server as an update.
    EXPECT_EQ(s.db().scalar("SELECT TOTAL(quantity) FROM stock_movements WHERE itemUnit = ?", Json::array({water})),
              40.0);
    EXPECT_TRUE(s.db().queryOne("SELECT 1 FROM sync_queue WHERE tableName = 'items' AND operation = 'UPDATE' AND "
                                "recordId = ?", Json::array({water})));
    EXPECT_FALSE(s.db().queryOne("SELECT 1 FROM sync_queue WHERE tableName = 'items' AND operation = 'DELETE'"));
}

// "Replace Existing" with barcodes other items answer: each is refused and listed. A
// stored variation that takes the file's other members keeps the barcode it had, so the
// scanner still finds its item; a variation new to the item comes without one.
TEST(CatalogImport, ReplaceWithARefusedBarcodeKeepsTheStoredVariationsOwn)
{
    CatalogFileStore s;
    ASSERT_TRUE(s.import(ConflictResolution::skip, fileOf(s, smallTables())).isSuccess);
    const std::string tea = liveOne(s, "SELECT id FROM items WHERE name = 'Tea'")["id"];
    const std::string teaPiece = liveOne(s, "SELECT id FROM item_units WHERE serialNo = '113'")["id"];
    const std::string water = liveOne(s, "SELECT id FROM items WHERE name = 'Water'")["id"];

    Json tables = smallTables();
    Json &teaUnits = tables["items"][1]["units"];
    teaUnits[0]["serialNo"] = "111"; // Water's piece: Tea's stored piece by its unit of measure
    teaUnits[0]["price"] = 6.0;
    Json carton = tables["items"][0]["units"][1]; // Water's carton barcode 112, new to Tea
    carton["id"] = "iu8";
    carton["item"] = "i2";
    teaUnits.push_back(carton);
    tables["items"].erase(0); // Water is not in the file
    const ImportResult r = s.import(ConflictResolution::replace, fileOf(s, tables, QStringLiteral("r.qpos")));
    ASSERT_TRUE(r.isSuccess) << r.message.value_or(QString()).toStdString();
    EXPECT_EQ(r.errors, (QStringList{
                            QStringLiteral("ItemUnit in Tea, row 1 (Piece, barcode 111): imported without its barcode 111, "
                                           "which another unit already answers"),
                            QStringLiteral("ItemUnit in Tea, row 1 (Piece, barcode 112): imported without its barcode 112, "
                                           "which another unit already answers"),
                        }));

    const Json piece = liveOne(s, "SELECT * FROM item_units WHERE id = ?", Json::array({teaPiece}));
    EXPECT_EQ(piece["serialNo"], "113");
    EXPECT_EQ(piece["price"], 6.0); // the file's other members are taken
    EXPECT_EQ(liveOne(s, "SELECT serialNo FROM item_units WHERE item = ? AND id != ?",
                      Json::array({tea, teaPiece}))["serialNo"],
              "");
    const std::pair<const char *, std::string> scans[] = {{"113", tea}, {"111", water}, {"112", water}};
    for (const auto &[code, owner] : scans) {
        const auto found = s.svc->itemHelper().findItemBySerial(QString::fromLatin1(code));
        ASSERT_TRUE(found.has_value()) << code;
        EXPECT_EQ(found->id, QString::fromStdString(owner)) << code;
    }
}

// Control characters in the file's names and barcodes (U+0001, an escape sequence, a
// tab, a line break, U+0085, a directional override left open) are left out where they
// enter: the rows are stored without them, compared with the stored rows without them
// and listed without them.
TEST(CatalogImport, ControlCharactersAreLeftOutOfNamesAndBarcodes)
{
    CatalogFileStore s;
    Json tables = smallTables();
    tables["units"][0]["name"] = "\x01حبة";
    tables["units"][0]["nameEn"] = "Pie\x1b" "ce\u202e"; // a right-to-left override left open
    tables["categories"][0]["name"] = "مشروبات\xc2\x85";
    Json &water = tables["items"][0];
    water["name"] = "Sugar\x01\x01\x1b[2J";
    water["nameEn"] = "White\nsugar\x7f";
    water["categoryName"] = "\x1b" "مشروبات";
    water["units"][0]["serialNo"] = "1\t11";
    water["units"][0]["name"] = "حبة\r";
    tables["items"][1]["name"] = "T\x07" "ea";
    tables["items"][1]["bogus"] = 1; // Tea cannot be written: listed by its clean name
    const QString path = fileOf(s, tables);

    const ImportResult r = s.import(ConflictResolution::skip, path);
    ASSERT_TRUE(r.isSuccess) << r.message.value_or(QString()).toStdString();
    ASSERT_EQ(r.errors.size(), 1);
    EXPECT_TRUE(r.errors[0].startsWith(QStringLiteral("Item Tea, row 2: "))) << r.errors[0].toStdString();
    EXPECT_EQ(liveOne(s, "SELECT name, nameEn FROM units ORDER BY rowid LIMIT 1"),
              (Json{{"name", "حبة"}, {"nameEn", "Piece"}}));
    EXPECT_EQ(liveOne(s, "SELECT name FROM categories")["name"], "مشروبات");
    const Json item = liveOne(s, "SELECT * FROM items WHERE name = 'Sugar[2J'");
    EXPECT_EQ(item["nameEn"], "Whitesugar");
    EXPECT_EQ(item["categoryName"], "مشروبات");
    EXPECT_EQ(liveOne(s, "SELECT name FROM item_units WHERE serialNo = '111'")["name"], "حبة");
    const auto scanned = s.svc->itemHelper().findItemBySerial(QStringLiteral("111"));
    ASSERT_TRUE(scanned.has_value());
    EXPECT_EQ(scanned->name, QStringLiteral("Sugar[2J"));

    // The same file again finds every row it wrote as a duplicate.
    const ImportResult again = s.import(ConflictResolution::skip, path);
    EXPECT_EQ(again.duplicatesSkipped, 5); // 2 units, the category, Sugar and Delivery
    EXPECT_EQ(again.itemsImported + again.unitsImported + again.categoriesImported, 0);

    // The header a screen shows.
    Json signedFile = Json::parse(signedCatalog(smallTables()));
    signedFile["metadata"]["shopName"] = "متجر\x1b[2J\n";
    EXPECT_EQ(ImportService::metadataOf(signedFile).shopName, QStringLiteral("متجر[2J"));
}

} // namespace
