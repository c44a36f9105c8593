/*
 * Checks the catalog export by reading its files back with the import service. Stores are filled
 * through the helpers, or with direct inserts for the large case, then exported and compared by
 * bytes, counts and content. The main test carries a catalog into a second, empty store and
 * expects the same names, prices and links, but new ids and no stock. Other tests cover chunked
 * writing, file naming and the wording of errors.
 */
#include "catalog_file_fixture.h"
#include "models/category.h"
#include "models/unit.h"
#include "services/export_service.h"
#include "services/store_rows.h"
#include "services/helpers/category_helper.h"
#include "services/helpers/item_helper.h"
#include "services/helpers/unit_helper.h"
#include "utils/canonical_json.h"

#include <QDir>
#include <QFile>

#include <map>
#include <tuple>

namespace {

// Two units of measure, a category, goods with two variations (stock 7), goods
// without variations, and a service.
void fillCatalog(CatalogFileStore &s)
{
    // Units and the category are created first, because the goods and their variations below refer
    // to them by the ids that creation hands out.
    Unit piece;
    piece.name = QStringLiteral("حبة");
    piece.nameEn = QStringLiteral("Piece");
    Unit carton;
    carton.name = QStringLiteral("كرتون");
    const QString pieceId = *s.svc->unitHelper().createUnit(piece)->id;
    const QString cartonId = *s.svc->unitHelper().createUnit(carton)->id;
    Category drinks;
    drinks.name = QStringLiteral("مشروبات");
    drinks.type = QStringLiteral("item");
    const QString drinksId = *s.svc->categoryHelper().createCategory(drinks)->id;

    Item water = goods(QStringLiteral("ماء"));
    water.category = drinksId;
    water.categoryName = drinks.name;
    water.qty = 7;
    water.price = 12;
    water.qtyReminderEnabled = true;
    const QString waterId = *s.svc->itemHelper().createItem(water)->id;
    ItemUnit one = variation(waterId, QStringLiteral("6281000000011"), 1);
    one.unitId = pieceId;
    ItemUnit box = variation(waterId, QStringLiteral("6281000000012"), 12);
    box.unitId = cartonId;
    box.price = 20.25;
    const QString oneId = *s.svc->itemHelper().createItemUnit(one)->id;
    s.svc->itemHelper().createItemUnit(box);
    // Goods and variation point at each other. The goods are created first to get an id for the
    // variation, then updated with the id of the variation that becomes their primary one.
    water.id = waterId;
    water.unit = oneId;
    s.svc->itemHelper().updateItem(water);

    s.svc->itemHelper().createItem(goods(QStringLiteral("Empty")));
    Item delivery = goods(QStringLiteral("توصيل"));
    delivery.type = QStringLiteral("service");
    delivery.price = 5;
    s.svc->itemHelper().createItem(delivery);
}

// The catalog as names and values, without ids: per entry its fields and its
// variations with their unit of measure's name.
using Catalog = std::map<std::string, std::string>;
// Import hands out new ids, so rows of two stores cannot be compared directly. The joins replace
// each id by something that survives the trip: the category's name, the primary variation's serial
// number and the measure's name. The goods' own stock is left out because import does not carry it
// over.
Catalog catalogOf(CatalogFileStore &s)
{
    Catalog out;
    // Left joins keep goods that have no category or no primary variation; those columns are then
    // null in both stores.
    for (const auto &item : s.db().query("SELECT i.*, c.name AS cat, p.serialNo AS primarySerial FROM items i "
                                         "LEFT JOIN categories c ON c.id = i.category "
                                         "LEFT JOIN item_units p ON p.id = i.unit")) {
        const std::string name = item["name"];
        out[name] = Json{item["type"], item["taxPerc"], item["price"], item["cat"], item["categoryName"],
                         item["primarySerial"], item["qtyReminderEnabled"], item["reorderIndex"]}
                        .dump();
        // The three kinds of entry share one map and are kept apart by key: the plain name for
        // goods, "name/serial" for a variation and "unit name" for a unit of measure.
        for (const auto &u : s.db().query("SELECT iu.*, m.name AS measure FROM item_units iu "
                                          "LEFT JOIN units m ON m.id = iu.unitId WHERE iu.item = ?",
                                          Json::array({item["id"]})))
            out[name + "/" + u["serialNo"].get<std::string>()] =
                Json{u["measure"], u["name"], u["qty"], u["price"], u["purchasePrice"], u["minSellPrice"]}.dump();
    }
    for (const auto &u : s.db().query("SELECT name, nameEn FROM units"))
        out["unit " + u["name"].get<std::string>()] = u["nameEn"].dump();
    return out;
}

TEST(CatalogExport, ExportedCatalogImportsIntoAnEmptyStoreAsItWas)
{
    CatalogFileStore a;
    fillCatalog(a);
    // Neither "out" nor "deeper" has been created by the test, so the export has to make the
    // folders itself.
    const QString path = ExportService(*a.svc).exportCatalog(a.dir.file(QStringLiteral("out/deeper")), QStringLiteral("shop"));
    EXPECT_EQ(path, QDir::toNativeSeparators(a.dir.file(QStringLiteral("out/deeper/shop.qpos"))));

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.contains("\"name\":\"مشروبات\""));            // UTF-8, not escaped
    EXPECT_TRUE(bytes.contains("\"qty\":7.0,\"price\":12.0"));     // whole reals keep ".0"
    EXPECT_TRUE(bytes.contains("\"qtyReminderEnabled\":1"));       // flags as integers
    EXPECT_FALSE(bytes.contains('\n'));
    // Re-encoding what was read gives the file's bytes exactly.
    EXPECT_EQ(CanonicalJson::encode(Json::parse(bytes.toStdString())), bytes.toStdString());

    // One category, three items (water, "Empty" and the delivery service), two variations and two
    // units of measure.
    const ExportMetadata m = ImportService(*a.svc).getMetadata(path);
    EXPECT_EQ(std::make_tuple(m.categoriesCount, m.itemsCount, m.itemUnitsCount, m.unitsCount),
              std::make_tuple(1, 3, 2, 2));
    // The file carries the SHA-256 of the device's id, not the id itself.
    EXPECT_EQ(m.deviceUuid.toStdString(), CanonicalJson::sha256Hex("uuid-1"));
    EXPECT_EQ(m.shopName, QStringLiteral("متجر"));
    const Json file = ImportService(*a.svc).readQposFile(path);
    std::vector<std::string> names;
    for (const auto &item : file["tables"]["items"])
        names.push_back(item["name"]);
    // Items are written in name order, not in the order of creation, which was water, "Empty",
    // delivery. Latin letters come before Arabic ones, and ت comes before م.
    EXPECT_EQ(names, (std::vector<std::string>{"Empty", "توصيل", "ماء"}));

    // This store has no device information, which an export requires; an import works without it.
    CatalogFileStore b(false);
    const ImportResult r = b.import(ConflictResolution::skip, path);
    EXPECT_EQ(r, ImportResult::success(1, 3, 2, 2, 0, {}));
    EXPECT_EQ(catalogOf(b), catalogOf(a));
    // The file holds the stock of 7, yet each imported item starts at 0.
    for (const Json &qty : b.column("items", "qty"))
        EXPECT_EQ(qty, Json(0.0));
    // No variation id of the source may turn up in the target: import creates its own and relinks
    // the rows to them.
    const auto idsA = a.column("item_units", "id"), idsB = b.column("item_units", "id");
    for (const Json &id : idsB)
        EXPECT_EQ(std::count(idsA.begin(), idsA.end(), id), 0);
}

// A large catalog is handed on (and written) in chunks as it is made, none much above
// ExportService::kChunkBytes: the export never ends with the whole catalog to write at
// once. The chunks make exactly the text of the file, which verifies, with every item.
TEST(CatalogExport, ALargeCatalogIsHandedOnInChunksAsItIsMade)
{
    CatalogFileStore s;
    constexpr int kItems = 6000;
    // All 18000 rows, 6000 items with two variations each, go in as one transaction instead of
    // being committed one by one.
    s.db().transaction([&] {
        for (int i = 0; i < kItems; ++i) {
            Item item = goods(QStringLiteral("صنف %1").arg(i));
            // Rows are inserted directly with ids made from the counter, so item 3 can name
            // "item3u0" as its primary variation before that row exists.
            item.id = QStringLiteral("item%1").arg(i);
            item.unit = item.id.value() + QStringLiteral("u0");
            s.db().insert("items", item.toMap());
            // The serial number is a base plus i * 10 + v, so item 3 gets 6000000000030 and
            // 6000000000031, and no two variations share one.
            for (int v = 0; v < 2; ++v)
                s.db().insert("item_units", Json{{"id", item.id->toStdString() + "u" + std::to_string(v)},
                                                 {"item", item.id->toStdString()},
                                                 {"unitId", "un1"},
                                                 {"name", "حبة"},
                                                 {"nameEn", "Piece"},
                                                 {"serialNo", std::to_string(6000000000000LL + i * 10 + v)},
                                                 {"qty", v == 0 ? 1.0 : 12.0},
                                                 {"price", 11.5},
                                                 {"minSellPrice", 0.0},
                                                 {"purchasePrice", 8.25},
                                                 {"syncStatus", 0},
                                                 {"lastModified", "2025-01-01T10:00:00.000"}});
        }
    });
    std::vector<std::string> chunks;
    const StoreRows rows(s.db());
    // Each chunk arrives as a view, so it is copied into a string of its own to be kept beyond the
    // call.
    ExportService::writeCatalog(rows, s.svc->device(), [&](std::string_view chunk) { chunks.emplace_back(chunk); });
    // With fewer chunks the catalog would be too small to show that it is split along the way.
    ASSERT_GE(chunks.size(), 3u);
    std::string text;
    for (const std::string &chunk : chunks) {
        // A chunk may run past the limit a little; 4096 bytes is the allowance made for that.
        EXPECT_LT(chunk.size(), ExportService::kChunkBytes + 4096);
        text += chunk;
    }
    // The joined chunks must form one complete file that passes the importer's own check, so
    // nothing is lost or doubled at the seams.
    const Json file = ImportService::verifyText(text);
    EXPECT_EQ(file["tables"]["items"].size(), size_t(kItems));

    // The same catalog goes through the ordinary export to disk, where the metadata must count
    // 6000 items and 12000 variations.
    const QString path = ExportService(*s.svc).exportCatalog(s.dir.path(), QStringLiteral("large"));
    EXPECT_EQ(ImportService(*s.svc).getMetadata(path).itemsCount, kItems);
    EXPECT_EQ(ImportService(*s.svc).getMetadata(path).itemUnitsCount, 2 * kItems);
}

TEST(CatalogExport, FileNameGetsTheExtensionUnlessItEndsWithIt)
{
    CatalogFileStore s;
    // The comparison is case-sensitive and includes the dot: "cat.QPOS" and "qpos" both get
    // ".qpos" added.
    const std::pair<QString, QString> cases[] = {
        {"cat", "cat.qpos"}, {"cat.qpos", "cat.qpos"}, {"cat.QPOS", "cat.QPOS.qpos"}, {"x", "x.qpos"}, {"qpos", "qpos.qpos"},
    };
    for (const auto &[typed, written] : cases)
        EXPECT_EQ(ExportService(*s.svc).exportCatalog(s.dir.path(), typed), QDir::toNativeSeparators(s.dir.file(written)));
    // A second export of the same name replaces the file.
    fillCatalog(s);
    const QString again = ExportService(*s.svc).exportCatalog(s.dir.path(), QStringLiteral("cat"));
    // The first "cat.qpos" came from a store not yet filled, so a count of 3 shows that the new
    // content took its place.
    EXPECT_EQ(ImportService(*s.svc).getMetadata(again).itemsCount, 3);
}

TEST(CatalogExport, FailuresNameWhatFailed)
{
    // Passing false leaves the store without device information, which both the export and its
    // preview need.
    CatalogFileStore noDevice(false);
    try {
        ExportService(*noDevice.svc).exportCatalog(noDevice.dir.path(), QStringLiteral("x"));
        // Reached when no exception was thrown; without it the test would pass silently in that
        // case.
        ADD_FAILURE();
    } catch (const ExportError &e) {
        EXPECT_STREQ(e.what(), "Export failed: Device information not available");
    }
    // The export must fail before it leaves a file behind.
    EXPECT_FALSE(QFile::exists(noDevice.dir.file(QStringLiteral("x.qpos"))));
    try {
        ExportService(*noDevice.svc).getExportPreview();
        ADD_FAILURE();
    } catch (const ExportError &e) {
        EXPECT_STREQ(e.what(), "Failed to get export preview: Device information not available");
    }

    CatalogFileStore s;
    fillCatalog(s);
    // An ordinary file stands where the export needs a folder, so "file/sub" cannot be created.
    // The check below covers the prefix alone and prints the full message on failure.
    const QString blocker = writeFile(s.dir.path(), QStringLiteral("file"), "x");
    try {
        ExportService(*s.svc).exportCatalog(blocker + QStringLiteral("/sub"), QStringLiteral("x"));
        ADD_FAILURE();
    } catch (const ExportError &e) {
        EXPECT_TRUE(std::string(e.what()).starts_with("Export failed: ")) << e.what();
    }
    // The preview counts every variation row, attached or not.
    s.db().insert("item_units", Json{{"id", "stray"}, {"item", "gone"}, {"serialNo", "1"}});
    const ExportMetadata preview = ExportService(*s.svc).getExportPreview();
    // Three variations: the two of the filled catalog plus the stray row, whose item "gone" does
    // not exist.
    EXPECT_EQ(std::make_tuple(preview.categoriesCount, preview.itemsCount, preview.itemUnitsCount, preview.unitsCount),
              std::make_tuple(1, 3, 3, 2));
}

} // namespace
