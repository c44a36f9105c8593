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

QString fileOf(CatalogFileStore &s, const Json &tables, const QString &name = QStringLiteral("small.qpos"))
{
    return writeFile(s.dir.path(), name, signedCatalog(tables));
}

std::vector<std::string> sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// "table operation" of each queued change, sorted.
std::vector<std::string> queueKinds(CatalogFileStore &s)
{
    std::vector<std::string> out;
    for (const auto &row : s.db().query("SELECT tableName, operation FROM sync_queue"))
        out.push_back(row["tableName"].get<std::string>() + " " + row["operation"].get<std::string>());
    return sorted(out);
}

std::vector<std::string> repeated(std::initializer_list<std::pair<const char *, int>> kinds)
{
    std::vector<std::string> out;
    for (const auto &[kind, n] : kinds)
        out.insert(out.end(), n, kind);
    return sorted(out);
}

Json liveOne(CatalogFileStore &s, const std::string &sql, const Json &args = Json::array())
{
    auto row = s.db().queryOne(sql, args);
    EXPECT_TRUE(row.has_value()) << sql;
    return row ? *row : Json();
}

// The imported Water points at the imported category, its units at the imported
// units of measure, its primary unit at its own first unit (barcode 111 unless another
// unit answered it already); no stock.
void expectWaterRemapped(CatalogFileStore &s, const std::string &waterId, bool withBarcodes = true)
{
    const Json water = liveOne(s, "SELECT * FROM items WHERE id = ?", Json::array({waterId}));
    EXPECT_EQ(water["qty"], Json(0.0));
    EXPECT_TRUE(water["qty"].is_number_float());
    const Json category = liveOne(s, "SELECT * FROM categories WHERE id = ?", Json::array({water["category"]}));
    EXPECT_EQ(category["name"], "مشروبات");
    const Json primary = liveOne(s, "SELECT * FROM item_units WHERE id = ?", Json::array({water["unit"]}));
    EXPECT_EQ(primary["item"], water["id"]);
    EXPECT_EQ(primary["serialNo"], withBarcodes ? "111" : "");
    EXPECT_EQ(primary["price"], 2.0);
    for (const auto &unit : s.db().query("SELECT * FROM item_units WHERE item = ?", Json::array({waterId}))) {
        const Json measure = liveOne(s, "SELECT * FROM units WHERE id = ?", Json::array({unit["unitId"]}));
        EXPECT_EQ(measure["nameEn"], unit["price"] == 2.0 ? "Piece" : "Carton");
        EXPECT_EQ(unit["syncStatus"], 0);
    }
}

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
    const ImportResult r = s.import(ConflictResolution::skip, fileOf(s, smallTables()));
    ASSERT_TRUE(r.isSuccess) << r.message.value_or(QString()).toStdString();
    ASSERT_EQ(r.errors.size(), 1);
    EXPECT_TRUE(r.errors[0].startsWith(QStringLiteral("Item Tea, row 2: "))) << r.errors[0].toStdString();
    EXPECT_TRUE(r.errors[0].contains(QStringLiteral("queue refused"))) << r.errors[0].toStdString();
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
    const ImportResult broken = t.import(ConflictResolution::skip, fileOf(t, smallTables()));
    EXPECT_FALSE(broken.isSuccess);
    EXPECT_TRUE(broken.message.value_or(QString()).contains(QStringLiteral("delete refused")))
        << broken.message.value_or(QString()).toStdString();
    EXPECT_EQ(t.db().scalar("SELECT COUNT(*) FROM items"), 0);
    EXPECT_EQ(t.db().scalar("SELECT COUNT(*) FROM item_units"), 0);
    EXPECT_EQ(t.db().scalar("SELECT COUNT(*) FROM sync_queue"), 0);

    // A failure that ends the transaction itself (a full disk; here a RAISE(ROLLBACK)) stops
    // the import with its reason: no later row is written on its own.
    CatalogFileStore u;
    u.db().exec("CREATE TRIGGER end_at_tea BEFORE INSERT ON sync_queue WHEN NEW.tableName = 'items' AND "
                "(SELECT name FROM items WHERE id = NEW.recordId) = 'Tea' BEGIN SELECT RAISE(ROLLBACK, 'disk gone'); END");
    const ImportResult ended = u.import(ConflictResolution::skip, fileOf(u, smallTables()));
    EXPECT_FALSE(ended.isSuccess);
    EXPECT_TRUE(ended.message.value_or(QString()).contains(QStringLiteral("disk gone")))
        << ended.message.value_or(QString()).toStdString();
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

// A tax rate outside 0-100, a price below 0 and an amount beyond the program's limit are
// refused with their reason, in the interface's language; the row is not written and the
// other rows are.
TEST(CatalogImport, TaxRatesPricesAndAmountsOutOfBoundsAreRefused)
{
    const QString tax = QStringLiteral("Tax rate must be between 0 and 100");
    const QString price = QStringLiteral("Prices cannot be below 0");
    const QString limit = QStringLiteral("Amounts and quantities cannot exceed 1,000,000,000,000");
    const QString carton = QStringLiteral("ItemUnit in Water, row 1 (Piece, barcode 112): "); // Water's second unit
    struct Case
    {
        const char *name;
        std::function<void(Json &)> spoil;
        QString error; // the one error, empty when none
        std::array<qint64, 2> written; // items, item units
    };
    const Case cases[] = {
        {"tax 1e300", [](Json &t) { t["items"][0]["taxPerc"] = 1e300; }, "Item Water, row 1: " + tax, {2, 1}},
        {"tax -50", [](Json &t) { t["items"][0]["taxPerc"] = -50.0; }, "Item Water, row 1: " + tax, {2, 1}},
        {"tax 100.5", [](Json &t) { t["items"][1]["taxPerc"] = 100.5; }, "Item Tea, row 2: " + tax, {2, 2}},
        {"tax 0 and 100", [](Json &t) { t["items"][0]["taxPerc"] = 0.0; t["items"][1]["taxPerc"] = 100.0; }, {}, {3, 3}},
        {"item price -1", [](Json &t) { t["items"][2]["price"] = -1.0; }, "Item Delivery, row 3: " + price, {2, 3}},
        {"unit price -5", [](Json &t) { t["items"][0]["units"][1]["price"] = -5.0; }, carton + price, {3, 2}},
        {"least price -0.01", [](Json &t) { t["items"][0]["units"][1]["minSellPrice"] = -0.01; },
         carton + price, {3, 2}},
        // (Tea's only unit refused would refuse Tea whole: see AnItemWhoseEveryUnitIsRefusedIsRefusedWhole.)
        {"cost -1", [](Json &t) { t["items"][0]["units"][1]["purchasePrice"] = -1.0; }, carton + price,
         {3, 2}},
        {"price 0", [](Json &t) { t["items"][0]["units"][1]["price"] = 0.0; }, {}, {3, 3}},
        {"unit price 2e12", [](Json &t) { t["items"][0]["units"][1]["price"] = 2e12; }, carton + limit, {3, 2}},
        {"factor 2e12", [](Json &t) { t["items"][0]["units"][1]["qty"] = 2e12; }, carton + limit, {3, 2}},
        {"item price 1e13", [](Json &t) { t["items"][2]["price"] = 1e13; }, "Item Delivery, row 3: " + limit, {2, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CatalogFileStore s;
        Json tables = smallTables();
        c.spoil(tables);
        const ImportResult r = s.import(ConflictResolution::skip, fileOf(s, tables));
        ASSERT_TRUE(r.isSuccess) << r.message.value_or(QString()).toStdString();
        EXPECT_EQ(r.errors, c.error.isEmpty() ? QStringList() : QStringList{c.error});
        EXPECT_EQ((std::array<qint64, 2>{s.rows("items"), s.rows("item_units")}), c.written);
        EXPECT_EQ(s.db().scalar("SELECT COUNT(*) FROM items WHERE taxPerc < 0 OR taxPerc > 100 OR price < 0"), 0);
        EXPECT_EQ(s.db().scalar("SELECT COUNT(*) FROM item_units WHERE price < 0 OR minSellPrice < 0 OR purchasePrice < 0"),
                  0);
    }

    // Arabic on screen: the reasons read Arabic.
    Language::setCurrent(QStringLiteral("ar"));
    CatalogFileStore s;
    Json tables = smallTables();
    tables["items"][1]["taxPerc"] = -50.0;
    tables["items"][0]["units"][1]["price"] = -5.0;
    const ImportResult r = s.import(ConflictResolution::skip, fileOf(s, tables));
    Language::setCurrent(QStringLiteral("en"));
    ASSERT_EQ(r.errors.size(), 2);
    EXPECT_TRUE(r.errors[0].endsWith(QStringLiteral(": لا يمكن أن تقل الأسعار عن 0"))) << r.errors[0].toStdString();
    EXPECT_TRUE(r.errors[1].endsWith(QStringLiteral(": يجب أن تكون نسبة الضريبة بين 0 و100"))) << r.errors[1].toStdString();
}

// An item's primary unit is one of its own unit variations: one the file names when it
// is the item's own and was written, else the first of them written (the file's choice
// listed with its reason), else none. "Replace Existing" keeps the stored primary in
// place of a choice that is not the item's own.
TEST(CatalogImport, ThePrimaryUnitIsOneOfTheItemsOwnVariations)
{
    const QString notOwn = QStringLiteral("its primary unit is not one of its own unit variations: the first of them is taken");
    const QString noneOwn = QStringLiteral("its primary unit is not one of its own unit variations, and it has none: it "
                                           "is kept without a primary unit");
    struct Case
    {
        const char *name;
        ConflictResolution resolution;
        std::function<void(Json &)> change;
        QStringList errors;
        const char *waterPrimary; // the barcode of Water's primary
        const char *teaPrimary;   // the barcode of Tea's primary, "" for none
    };
    const Case cases[] = {
        {"as exported", ConflictResolution::skip, [](Json &) {}, {}, "111", "113"},
        {"own second", ConflictResolution::skip, [](Json &t) { t["items"][0]["unit"] = "iu2"; }, {}, "112", "113"},
        {"another item's", ConflictResolution::skip, [](Json &t) { t["items"][0]["unit"] = "iu3"; },
         {"Item Water, row 1: " + notOwn}, "111", "113"},
        {"unknown", ConflictResolution::skip, [](Json &t) { t["items"][0]["unit"] = "nope"; }, {"Item Water, row 1: " + notOwn},
         "111", "113"},
        {"empty", ConflictResolution::skip, [](Json &t) { t["items"][0]["unit"] = ""; }, {"Item Water, row 1: " + notOwn}, "111",
         "113"},
        // (An item whose primary is refused is refused whole: see AnItemWhosePrimaryUnitIsRefusedIsRefusedWhole.)
        {"own second refused", ConflictResolution::skip, [](Json &t) { t["items"][0]["units"][1]["bogus"] = 1; },
         {"ItemUnit in Water, row 1 (Piece, barcode 112): table item_units has no column named bogus"}, "111", "113"},
        {"none of its own", ConflictResolution::skip,
         [](Json &t) {
             t["items"][1]["units"] = Json::array();
             t["items"][1]["unit"] = "iu1";
         },
         {"Item Tea, row 2: " + noneOwn}, "111", ""},
        {"replace, another item's", ConflictResolution::replace, [](Json &t) { t["items"][0]["unit"] = "iu3"; },
         {"Item Water, row 1: " + notOwn}, "111", "113"},
        {"replace, own second", ConflictResolution::replace, [](Json &t) { t["items"][0]["unit"] = "iu2"; }, {}, "112",
         "113"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CatalogFileStore s;
        if (c.resolution == ConflictResolution::replace)
            ASSERT_TRUE(s.import(ConflictResolution::skip, fileOf(s, smallTables(), QStringLiteral("first.qpos"))).isSuccess);
        Json tables = smallTables();
        c.change(tables);
        const ImportResult r = s.import(c.resolution, fileOf(s, tables));
        ASSERT_TRUE(r.isSuccess) << r.message.value_or(QString()).toStdString();
        EXPECT_EQ(r.errors, c.errors);
        const auto primaryBarcode = [&](const char *item) {
            const auto row = s.db().queryOne("SELECT u.serialNo AS code FROM items i JOIN item_units u ON u.id = i.unit "
                                             "AND u.item = i.id WHERE i.name = ?",
                                             Json::array({item}));
            return row ? (*row)["code"].get<std::string>() : std::string();
        };
        EXPECT_EQ(primaryBarcode("Water"), c.waterPrimary);
        EXPECT_EQ(primaryBarcode("Tea"), c.teaPrimary);
        // Whatever the file said, no item names a variation of another.
        EXPECT_EQ(s.db().scalar("SELECT COUNT(*) FROM items i WHERE i.unit != '' AND NOT EXISTS (SELECT 1 FROM "
                                "item_units u WHERE u.id = i.unit AND u.item = i.id)"),
                  0);
    }
}

// The import on a thread of its own, through a connection of its own, stores and queues
// what the import on the calling thread does, under every rule (a second import of the
// same file, so that duplicates meet each rule), reports its steps in their order and its
// rows up to the whole, and tells the sync service that the queue changed.
TEST(CatalogImport, AnImportOnItsOwnThreadWritesWhatOneHereWrites)
{
    for (const ConflictResolution rule : {ConflictResolution::skip, ConflictResolution::replace, ConflictResolution::keepBoth}) {
        SCOPED_TRACE(static_cast<int>(rule));
        CatalogFileStore here;
        CatalogFileStore threaded;
        Json tables = smallTables();
        tables["items"][1]["units"][0]["serialNo"] = "111"; // a barcode refused on the second import
        const QString hereFile = fileOf(here, tables);
        const QString threadedFile = fileOf(threaded, tables);
        ASSERT_TRUE(here.import(ConflictResolution::skip, hereFile).isSuccess);
        ASSERT_TRUE(threaded.import(ConflictResolution::skip, threadedFile).isSuccess);
        here.clearQueue();
        threaded.clearQueue();

        const ImportResult expected = here.import(rule, hereFile);
        int queueSignals = 0;
        QObject::connect(&threaded.svc->syncService(), &SyncService::queueChanged, [&] { ++queueSignals; });
        std::optional<ImportResult> result;
        std::vector<std::pair<ImportStep, double>> shares;
        QObject context;
        ImportService(*threaded.svc)
            .startImport(rule, threadedFile, &context, [&](const ImportResult &r) { result = r; },
                         [&](ImportStep step, double share) { shares.emplace_back(step, share); });
        ASSERT_TRUE(eventually([&] { return result.has_value(); }, 20000));
        EXPECT_EQ(*result, expected);
        for (const char *table : {"units", "categories", "items", "item_units"})
            EXPECT_EQ(threaded.rows(table), here.rows(table)) << table;
        EXPECT_EQ(queueKinds(threaded), queueKinds(here));
        ASSERT_FALSE(shares.empty());
        EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
        EXPECT_EQ(shares.back(), std::make_pair(ImportStep::importing, 1.0));
        EXPECT_TRUE(eventually([&] { return queueSignals > 0; }));
    }
}

// While an import on its own thread holds the store, a write of the interface's
// connection is refused at once, saying that an import is running (its error and an
// alert, in the interface language), rather than after seconds of waiting with "database
// is locked"; once the import has delivered, the same write is stored.
TEST(CatalogImport, AWriteDuringAnImportIsRefusedAtOnceSayingWhy)
{
    const QString saved = Language::current();
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        Language::setCurrent(QString::fromLatin1(language));
        CatalogFileStore s;
        QObject overlay;
        s.svc->alertStack().setOverlay(&overlay);
        const QString store = s.db().path();
        std::atomic<bool> holding{false};
        std::atomic<bool> release{false};
        // Let go on every way out: closing the store waits for the import.
        const std::unique_ptr<std::atomic<bool>, void (*)(std::atomic<bool> *)> letGo(&release,
                                                                                   [](std::atomic<bool> *r) { *r = true; });
        bool delivered = false;
        QObject context;
        // An import's work as far as the store sees it: one transaction of its own
        // connection, held until the test lets it go.
        new ImportRun(
            *s.svc,
            [&](ImportProgress &) {
                try {
                    const auto own = Database::open(store);
                    own->transaction([&] {
                        own->exec("CREATE TABLE held_by_import (x INTEGER)");
                        holding = true;
                        while (!release)
                            std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    });
                } catch (const std::exception &e) {
                    ADD_FAILURE() << e.what();
                    holding = true;
                }
                return ImportResult();
            },
            ImportRun::OnItsOwnThread, &context, [&](const ImportResult &) { delivered = true; }, {});
        ASSERT_TRUE(eventually([&] { return holding.load(); }, 20000));

        Category category;
        category.name = QStringLiteral("Snacks");
        std::string refusal;
        try {
            s.svc->categoryHelper().createCategory(category);
        } catch (const DatabaseError &e) {
            refusal = e.what();
        }
        const QString why = Language::isArabic()
                                ? QStringLiteral("استيراد الكتالوج يكتب في قاعدة البيانات الآن: أعد المحاولة بعد انتهائه")
                                : QStringLiteral("A catalog import is writing to the store: try again once it has finished");
        EXPECT_EQ(refusal, why.toStdString());
        const QStringList shown = s.svc->alertStack().ids();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(s.svc->alertStack().message(shown[0]).message.toStdString(), why.toStdString());
        EXPECT_TRUE(s.svc->alertStack().isError(shown[0]));

        release = true;
        ASSERT_TRUE(eventually([&] { return delivered; }, 20000));
        EXPECT_TRUE(s.svc->categoryHelper().createCategory(category));
        EXPECT_EQ(s.db().scalar("SELECT COUNT(*) FROM sqlite_master WHERE name = 'held_by_import'"), 1);
        s.svc->alertStack().setOverlay(nullptr);
    }
    Language::setCurrent(saved);
}

// Closing the store waits for an import that runs: it is stored whole, never in part.
TEST(CatalogImport, ClosingTheStoreWaitsForARunningImport)
{
    auto s = std::make_unique<CatalogFileStore>();
    Json tables = smallTables();
    const Json tea = tables["items"][1];
    for (int i = 0; i < 2000; ++i) {
        Json item = tea;
        item["id"] = "many" + std::to_string(i);
        item["name"] = "Many " + std::to_string(i);
        item["units"][0]["id"] = "manyUnit" + std::to_string(i);
        item["units"][0]["serialNo"] = std::to_string(700000 + i);
        item["unit"] = item["units"][0]["id"];
        tables["items"].push_back(item);
    }
    const QString file = fileOf(*s, tables);
    const QString store = s->db().path();
    bool delivered = false;
    QObject context;
    ImportService(*s->svc).startImport(ConflictResolution::skip, file, &context,
                                       [&](const ImportResult &) { delivered = true; });
    s->svc.reset();
    EXPECT_FALSE(delivered);
    const auto reopened = DatabaseService::open(nullptr, store);
    EXPECT_EQ(reopened->database().scalar("SELECT COUNT(*) FROM items"), 2003);
    EXPECT_EQ(reopened->database().scalar("SELECT COUNT(*) FROM item_units"), 2003);
    EXPECT_EQ(reopened->database().scalar("SELECT COUNT(*) FROM sync_queue WHERE tableName = 'items'"), 2003);
}

// An item whose every offered unit variation is refused (a price below 0, a factor that
// is not a number) could be neither sold nor scanned: it is refused whole, its variations'
// reasons listed and then its own, and nothing of it is stored or queued; the other
// items are imported. Under "Replace Existing" the stored item stays as it was when it
// would be left without a variation. An item the file gives no variation at all, and one
// with one variation left, are imported.
TEST(CatalogImport, AnItemWhoseEveryUnitIsRefusedIsRefusedWhole)
{
    const QString price = QStringLiteral("Prices cannot be below 0");
    const QString notImported = QStringLiteral("none of its unit variations could be written, and an item without "
                                               "one can be neither sold nor scanned: it was not imported");
    const QString leftAsItWas = QStringLiteral("none of its unit variations could be written, and an item without "
                                               "one can be neither sold nor scanned: the stored item was left as it was");
    struct Case
    {
        const char *name;
        ConflictResolution rule;
        bool storedFirst; // the small catalog is imported before
        std::function<void(Json &)> spoil;
        std::vector<QString> errorStarts; // each error text starts with
        std::vector<QString> errorEnds;   // ... and ends with
        qint64 items;                     // items imported
        std::array<qint64, 2> rows;       // items, item units stored after
    };
    const auto waterRefused = [](Json &t) {
        t["items"][0]["units"][0]["price"] = -5.0;
        t["items"][0]["units"][1]["qty"] = "abc";
    };
    const Case cases[] = {
        {"Water's two units refused", ConflictResolution::skip, false, waterRefused,
         {"ItemUnit in Water, row 1 (Piece, barcode 111): ", "ItemUnit in Water, row 1 (Piece, barcode 112): ", "Item Water, row 1: "},
         {price, QString(), notImported}, 2, {2, 1}},
        {"Tea's only unit refused", ConflictResolution::skip, false,
         [](Json &t) { t["items"][1]["units"][0]["purchasePrice"] = -1.0; },
         {"ItemUnit in Tea, row 2 (Piece, barcode 113): ", "Item Tea, row 2: "},
         {price, notImported}, 2, {2, 2}},
        {"Water keeps its piece", ConflictResolution::skip, false, [](Json &t) { t["items"][0]["units"][1]["price"] = -5.0; },
         {"ItemUnit in Water, row 1 (Piece, barcode 112): "}, {price}, 3, {3, 2}},
        // (Tea's copy is imported without the barcode the stored Tea answers.)
        {"Keep Both beside a stored Water", ConflictResolution::keepBoth, true, waterRefused,
         {"ItemUnit in Water, row 1 (Piece, barcode 111): ", "ItemUnit in Water, row 1 (Piece, barcode 112): ", "Item Water, row 1: ",
          "ItemUnit in Tea, row 2 (Piece, barcode 113): "},
         {price, QString(), notImported, QStringLiteral("which another unit already answers")}, 2, {5, 4}},
        // New barcodes and units of measure: the stored variations would go, the file's are refused.
        {"Replace Existing leaves Water as it was", ConflictResolution::replace, true,
         [](Json &t) {
             for (Json &unit : t["items"][0]["units"]) {
                 unit["serialNo"] = "new" + unit["serialNo"].get<std::string>();
                 unit["unitId"] = "m9";
                 unit["price"] = -5.0;
             }
             t["items"][0]["price"] = 99.0;
         },
         {"ItemUnit in Water, row 1 (Piece, barcode new111): ", "ItemUnit in Water, row 1 (Piece, barcode new112): ", "Item Water, row 1: "},
         {price, price, leftAsItWas}, 2, {3, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CatalogFileStore s;
        if (c.storedFirst) {
            ASSERT_TRUE(s.import(ConflictResolution::skip, fileOf(s, smallTables(), QStringLiteral("first.qpos"))).isSuccess);
            s.clearQueue();
        }
        const Json waterBefore = s.db().query("SELECT * FROM items WHERE name = 'Water'");
        const Json waterUnitsBefore = s.db().query("SELECT * FROM item_units WHERE item IN (SELECT id FROM items "
                                                   "WHERE name = 'Water') ORDER BY id");
        Json tables = smallTables();
        c.spoil(tables);
        const ImportResult r = s.import(c.rule, fileOf(s, tables));
        ASSERT_TRUE(r.isSuccess) << r.message.value_or(QString()).toStdString();
        ASSERT_EQ(size_t(r.errors.size()), c.errorStarts.size()) << r.errors.join(QLatin1Char('\n')).toStdString();
        for (size_t i = 0; i < c.errorStarts.size(); ++i) {
            EXPECT_TRUE(r.errors[qsizetype(i)].startsWith(c.errorStarts[i])) << r.errors[qsizetype(i)].toStdString();
            EXPECT_TRUE(r.errors[qsizetype(i)].endsWith(c.errorEnds[i])) << r.errors[qsizetype(i)].toStdString();
        }
        EXPECT_EQ(r.itemsImported, c.items);
        EXPECT_EQ((std::array<qint64, 2>{s.rows("items"), s.rows("item_units")}), c.rows);
        // Every stored good has a variation to sell and scan it by.
        EXPECT_EQ(s.db().scalar("SELECT COUNT(*) FROM items WHERE type = 'item' AND NOT EXISTS "
                                "(SELECT 1 FROM item_units WHERE item = items.id)"),
                  0);
        EXPECT_EQ(s.db().scalar("SELECT COUNT(*) FROM sync_queue WHERE tableName = 'items'"), c.items);
        if (c.rule == ConflictResolution::replace) {
            EXPECT_EQ(s.db().query("SELECT * FROM items WHERE name = 'Water'"), waterBefore);
            EXPECT_EQ(s.db().query("SELECT * FROM item_units WHERE item IN (SELECT id FROM items WHERE name = 'Water') "
                                   "ORDER BY id"),
                      waterUnitsBefore);
        }
    }

    // In Arabic the refusal reads Arabic.
    Language::setCurrent(QStringLiteral("ar"));
    CatalogFileStore s;
    Json tables = smallTables();
    waterRefused(tables);
    const ImportResult r = s.import(ConflictResolution::skip, fileOf(s, tables));
    Language::setCurrent(QStringLiteral("en"));
    ASSERT_EQ(r.errors.size(), 3);
    EXPECT_TRUE(r.errors[2].endsWith(QStringLiteral(": تعذر حفظ كل وحداته، والمنتج بلا وحدة لا يُباع ولا يُمسح: لم يُستورد")))
        << r.errors[2].toStdString();
}

// An item's stock is counted in its primary unit: an item whose primary unit variation is
// refused would have its stock counted in another (its carton of 12), so it is refused
// whole, the variation's reason listed and then its own; the other items are imported.
// The primary is the variation the file names (among the item's own or the file's
// separate list), else the first the item offers. Under "Replace Existing" the stored
// item stays as it was. No stored item is left with a primary of another size than 1.
TEST(CatalogImport, AnItemWhosePrimaryUnitIsRefusedIsRefusedWhole)
{
    const QString price = QStringLiteral(": Prices cannot be below 0");
    const QString notImported = QStringLiteral("Item Water, row 1: its primary unit could not be written, and its stock "
                                               "would be counted in another unit: it was not imported");
    const QString leftAsItWas = QStringLiteral("Item Water, row 1: its primary unit could not be written: the stored item "
                                               "was left as it was");
    struct Case
    {
        const char *name;
        ConflictResolution rule; // a replace imports the small catalog first
        std::function<void(Json &)> spoil;
        QStringList errors;
        qint64 items; // items imported
    };
    const Case cases[] = {
        {"the primary named", ConflictResolution::skip, [](Json &t) { t["items"][0]["units"][0]["price"] = -5.0; },
         {"ItemUnit in Water, row 1 (Piece, barcode 111)" + price, notImported}, 2},
        {"the second named primary", ConflictResolution::skip,
         [](Json &t) {
             t["items"][0]["unit"] = "iu2";
             t["items"][0]["units"][1]["qty"] = 1.0;
             t["items"][0]["units"][1]["price"] = -5.0;
         },
         {"ItemUnit in Water, row 1 (Piece, barcode 112)" + price, notImported}, 2},
        {"none named, the first refused", ConflictResolution::skip,
         [](Json &t) {
             t["items"][0]["unit"] = "";
             t["items"][0]["units"][0]["price"] = -5.0;
         },
         {"ItemUnit in Water, row 1 (Piece, barcode 111)" + price, notImported}, 2},
        {"the primary in the separate list", ConflictResolution::skip,
         [](Json &t) {
             Json primary = t["items"][0]["units"][0];
             primary["price"] = -5.0;
             t["items"][0]["units"].erase(0);
             t["item_units"] = Json::array({primary});
         },
         {"ItemUnit in Water, row 1 (Piece, barcode 111)" + price, notImported}, 2},
        {"replace, the stored primary refused", ConflictResolution::replace,
         [](Json &t) { t["items"][0]["units"][0]["price"] = -5.0; },
         {"ItemUnit in Water, row 1 (Piece, barcode 111)" + price, leftAsItWas}, 2},
        // A new primary in place of the stored one, which the file no longer holds.
        {"replace, a new primary refused", ConflictResolution::replace,
         [](Json &t) {
             Json &primary = t["items"][0]["units"][0];
             primary["serialNo"] = "211";
             primary["unitId"] = "m9";
             primary["price"] = -5.0;
         },
         {"ItemUnit in Water, row 1 (Piece, barcode 211)" + price, leftAsItWas}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CatalogFileStore s;
        if (c.rule == ConflictResolution::replace) {
            ASSERT_TRUE(s.import(ConflictResolution::skip, fileOf(s, smallTables(), QStringLiteral("first.qpos"))).isSuccess);
            s.clearQueue();
        }
        const Json waterBefore = s.db().query("SELECT * FROM items WHERE name = 'Water'");
        const Json waterUnitsBefore = s.db().query("SELECT * FROM item_units WHERE item IN (SELECT id FROM items "
                                                   "WHERE name = 'Water') ORDER BY id");
        Json tables = smallTables();
        c.spoil(tables);
        const ImportResult r = s.import(c.rule, fileOf(s, tables));
        ASSERT_TRUE(r.isSuccess) << r.message.value_or(QString()).toStdString();
        EXPECT_EQ(r.errors, c.errors) << r.errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(r.itemsImported, c.items);
        // The stored Water is as it was (none, or the one imported before).
        EXPECT_EQ(s.db().query("SELECT * FROM items WHERE name = 'Water'"), waterBefore);
        EXPECT_EQ(s.db().query("SELECT * FROM item_units WHERE item IN (SELECT id FROM items WHERE name = 'Water') "
                               "ORDER BY id"),
                  waterUnitsBefore);
        EXPECT_EQ(s.db().scalar("SELECT COUNT(*) FROM item_units WHERE item NOT IN (SELECT id FROM items)"), 0);
        EXPECT_EQ(s.db().scalar("SELECT COUNT(*) FROM items i JOIN item_units u ON u.id = i.unit WHERE u.qty != 1"), 0);
        EXPECT_EQ(s.db().scalar("SELECT COUNT(*) FROM sync_queue WHERE tableName = 'items'"), c.items);
    }

    // In Arabic the lines read Arabic.
    Language::setCurrent(QStringLiteral("ar"));
    CatalogFileStore s;
    Json tables = smallTables();
    tables["items"][0]["units"][0]["price"] = -5.0;
    const ImportResult r = s.import(ConflictResolution::skip, fileOf(s, tables));
    Language::setCurrent(QStringLiteral("en"));
    EXPECT_EQ(r.errors, (QStringList{QStringLiteral("\u200Fوحدة المنتج \u2068Water\u2069، الصف \u20661\u2069 (\u2068حبة\u2069، "
                                                    "الباركود \u2066111\u2069): لا يمكن أن تقل الأسعار عن 0"),
                                     QStringLiteral("\u200Fالمنتج \u2068Water\u2069، الصف \u20661\u2069: تعذر حفظ وحدته "
                                                    "الأساسية، وكان مخزونه سيُحسب بوحدة أخرى: لم يُستورد")}));
}

// Every line of the result names the row it lists, by its name in the interface's
// language (the English name in English, the Arabic one in Arabic) and its row in its
// list of the file; a unit variation's line names the item (and its row) and the
// variation itself, by its name and its barcode (by its place among the item's
// variations when it has neither), so that three variations refused for the same reason
// read as three different lines. In both languages, for each kind of row. The lines named
// no row, and an item by its Arabic name in English.
TEST(CatalogImport, EveryListedLineNamesItsRow)
{
    Json tables = smallTables();
    Json &bulk = tables["items"][0];
    bulk["name"] = "جملة 000000";
    bulk["nameEn"] = "Bulk 000000";
    bulk["units"][1]["name"] = "كرتون";
    bulk["units"][1]["nameEn"] = "Carton";
    Json third = bulk["units"][1];
    third["id"] = "iu9";
    third["name"] = "";
    third["nameEn"] = nullptr;
    third["serialNo"] = "";
    bulk["units"].push_back(third);
    for (Json &unit : bulk["units"])
        unit["price"] = -5.0;
    tables["units"][1]["bogus"] = 1;
    tables["categories"][0]["bogus"] = 1;
    Json loose = tables["items"][1]["units"][0]; // a second variation of Tea, in the separate list
    loose["id"] = "x1";
    loose["serialNo"] = "900";
    loose["bogus"] = 1;
    tables["item_units"] = Json::array({loose});

    const QString noColumn = QStringLiteral(": table %1 has no column named bogus");
    const QString en = QStringLiteral(": Prices cannot be below 0");
    const QString ar = QStringLiteral(": لا يمكن أن تقل الأسعار عن 0");
    const std::pair<const char *, QStringList> languages[] = {
        {"en",
         {QStringLiteral("Unit Carton, row 2") + noColumn.arg(QStringLiteral("units")),
          QStringLiteral("Category Drinks, row 1") + noColumn.arg(QStringLiteral("categories")),
          QStringLiteral("ItemUnit in Bulk 000000, row 1 (Piece, barcode 111)") + en,
          QStringLiteral("ItemUnit in Bulk 000000, row 1 (Carton, barcode 112)") + en,
          QStringLiteral("ItemUnit in Bulk 000000, row 1 (unit 3)") + en,
          QStringLiteral("Item Bulk 000000, row 1: none of its unit variations could be written, and an item without "
                         "one can be neither sold nor scanned: it was not imported"),
          QStringLiteral("ItemUnit 900 (Piece), row 1") + noColumn.arg(QStringLiteral("item_units"))}},
        {"ar",
         {QStringLiteral("\u200Fالوحدة \u2068كرتون\u2069، الصف \u20662\u2069") + noColumn.arg(QStringLiteral("units")),
          QStringLiteral("\u200Fالتصنيف \u2068مشروبات\u2069، الصف \u20661\u2069") + noColumn.arg(QStringLiteral("categories")),
          QStringLiteral("\u200Fوحدة المنتج \u2068جملة 000000\u2069، الصف \u20661\u2069 (\u2068حبة\u2069، الباركود "
                         "\u2066111\u2069)") + ar,
          QStringLiteral("\u200Fوحدة المنتج \u2068جملة 000000\u2069، الصف \u20661\u2069 (\u2068كرتون\u2069، الباركود "
                         "\u2066112\u2069)") + ar,
          QStringLiteral("\u200Fوحدة المنتج \u2068جملة 000000\u2069، الصف \u20661\u2069 (الوحدة 3)") + ar,
          QStringLiteral("\u200Fالمنتج \u2068جملة 000000\u2069، الصف \u20661\u2069: تعذر حفظ كل وحداته، والمنتج بلا وحدة "
                         "لا يُباع ولا يُمسح: لم يُستورد"),
          QStringLiteral("\u200Fوحدة المنتج \u2066900\u2069 (\u2068حبة\u2069)، الصف \u20661\u2069")
              + noColumn.arg(QStringLiteral("item_units"))}},
    };
    for (const auto &[language, lines] : languages) {
        SCOPED_TRACE(language);
        Language::setCurrent(QString::fromLatin1(language));
        CatalogFileStore s;
        const ImportResult r = s.import(ConflictResolution::skip, fileOf(s, tables));
        Language::setCurrent(QStringLiteral("en"));
        ASSERT_TRUE(r.isSuccess) << r.message.value_or(QString()).toStdString();
        EXPECT_EQ(r.errors, lines) << r.errors.join(QLatin1Char('\n')).toStdString();
    }
}

// The import's callbacks may be left out: without the progress (or without either) the
// import runs to its end and stores the file, and nothing throws.
TEST(CatalogImport, AnImportWithoutCallbacksRunsToItsEnd)
{
    for (const bool withDone : {true, false}) {
        SCOPED_TRACE(withDone);
        CatalogFileStore s;
        const QString file = fileOf(s, smallTables());
        std::optional<ImportResult> result;
        QObject context;
        std::function<void(const ImportResult &)> done;
        if (withDone)
            done = [&](const ImportResult &r) { result = r; };
        ImportService(*s.svc).startImport(ConflictResolution::skip, file, &context, done);
        ASSERT_TRUE(ImportRun::running(*s.svc));
        ASSERT_TRUE(eventually([&] { return ImportRun::running(*s.svc) == nullptr; }, 20000));
        if (withDone) {
            ASSERT_TRUE(result.has_value());
            EXPECT_EQ(*result, ImportResult::success(1, 3, 3, 2, 0, {}));
        }
        EXPECT_EQ(s.rows("items"), 3);
        EXPECT_EQ(s.rows("item_units"), 3);
    }
}

// A large import leaves the items' search index aside while it writes and makes it
// afresh after: every imported item is found, and items written later are followed again.
TEST(CatalogImport, ALargeImportLeavesTheSearchIndexWhole)
{
    CatalogFileStore s;
    Json tables = smallTables();
    const Json tea = tables["items"][1];
    for (int i = 0; i < 1200; ++i) {
        Json item = tea;
        item["id"] = "bulk" + std::to_string(i);
        item["name"] = "Bulk item " + std::to_string(i);
        item["units"] = Json::array();
        item["unit"] = "";
        tables["items"].push_back(item);
    }
    const ImportResult r = s.import(ConflictResolution::skip, fileOf(s, tables, QStringLiteral("big.qpos")));
    ASSERT_TRUE(r.isSuccess) << r.message.value_or(QString()).toStdString();
    ASSERT_EQ(s.rows("items"), 1203);

    auto found = [&](const char *text) {
        return s.db().scalar("SELECT COUNT(*) FROM items_search WHERE items_search MATCH ?",
                             Json::array({std::string("\"") + text + "\""})).get<qint64>();
    };
    EXPECT_EQ(found("Bulk item 1199"), 1);
    EXPECT_EQ(found("Bulk item"), 1200);
    EXPECT_EQ(found("Water"), 1);
    EXPECT_EQ(s.db().scalar("SELECT COUNT(*) FROM items_search"), 1203);
    EXPECT_TRUE(s.db().queryOne("SELECT 1 FROM sqlite_master WHERE name = 'items_search_insert'"));
    s.db().execute("UPDATE items SET name = 'Renamed later' WHERE name = 'Bulk item 7'");
    EXPECT_EQ(found("Renamed later"), 1);
    EXPECT_EQ(found("Bulk item 7"), 110); // 7, 70-79, 700-799 and the other 7x
}

} // namespace
