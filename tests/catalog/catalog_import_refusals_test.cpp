// What the catalog import refuses: rates, prices and amounts out of bounds, a primary unit
// not among the item's own, an item whose every unit or whose primary unit is refused,
// and each listed line naming its row.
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

// The lines a "Skip Duplicates" import of `tables` into `s` lists, the interface in
// `language` while it runs.
QStringList listedIn(const char *language, CatalogFileStore &s, const Json &tables)
{
    Language::setCurrent(QString::fromLatin1(language));
    const ImportResult r = s.import(ConflictResolution::skip, fileOf(s, tables));
    Language::setCurrent(QStringLiteral("en"));
    EXPECT_TRUE(r.isSuccess) << r.message.value_or(QString()).toStdString();
    return r.errors;
}

// The small catalog imported before the file a case reads (under the name first.qpos).
ImportResult importFirst(CatalogFileStore &s)
{
    return s.import(ConflictResolution::skip, fileOf(s, smallTables(), QStringLiteral("first.qpos")));
}

// What the small catalog, changed by `spoil`, imports under `rule`.
ImportResult importSpoilt(CatalogFileStore &s, ConflictResolution rule, const std::function<void(Json &)> &spoil)
{
    Json tables = smallTables();
    spoil(tables);
    return s.import(rule, fileOf(s, tables));
}

// The stored Water and its unit variations, to see an import leave them as they were.
Json storedWater(CatalogFileStore &s)
{
    return s.db().query("SELECT * FROM items WHERE name = 'Water'");
}

Json storedWaterUnits(CatalogFileStore &s)
{
    return s.db().query("SELECT * FROM item_units WHERE item IN (SELECT id FROM items WHERE name = 'Water') ORDER BY id");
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
        const ImportResult r = importSpoilt(s, ConflictResolution::skip, c.spoil);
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
         {"ItemUnit in Water, row 1 (Piece, barcode 112): field \"bogus\": not a field of this row"}, "111", "113"},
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
            ASSERT_TRUE(importFirst(s).isSuccess);
        const ImportResult r = importSpoilt(s, c.resolution, c.change);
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
            ASSERT_TRUE(importFirst(s).isSuccess);
            s.clearQueue();
        }
        const Json waterBefore = storedWater(s);
        const Json waterUnitsBefore = storedWaterUnits(s);
        const ImportResult r = importSpoilt(s, c.rule, c.spoil);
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
            EXPECT_EQ(storedWater(s), waterBefore);
            EXPECT_EQ(storedWaterUnits(s), waterUnitsBefore);
        }
    }

    // In Arabic the refusal reads Arabic.
    Language::setCurrent(QStringLiteral("ar"));
    CatalogFileStore s;
    const ImportResult r = importSpoilt(s, ConflictResolution::skip, waterRefused);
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
            ASSERT_TRUE(importFirst(s).isSuccess);
            s.clearQueue();
        }
        const Json waterBefore = storedWater(s);
        const Json waterUnitsBefore = storedWaterUnits(s);
        const ImportResult r = importSpoilt(s, c.rule, c.spoil);
        ASSERT_TRUE(r.isSuccess) << r.message.value_or(QString()).toStdString();
        EXPECT_EQ(r.errors, c.errors) << r.errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(r.itemsImported, c.items);
        // The stored Water is as it was (none, or the one imported before).
        EXPECT_EQ(storedWater(s), waterBefore);
        EXPECT_EQ(storedWaterUnits(s), waterUnitsBefore);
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

    const QString noColumn = QStringLiteral(": field \"bogus\": not a field of this row");
    const QString noColumnAr = QStringLiteral(": الحقل \"\u2066bogus\u2069\": ليس من حقول هذا الصف");
    const QString en = QStringLiteral(": Prices cannot be below 0");
    const QString ar = QStringLiteral(": لا يمكن أن تقل الأسعار عن 0");
    const std::pair<const char *, QStringList> languages[] = {
        {"en",
         {QStringLiteral("Unit Carton, row 2") + noColumn,
          QStringLiteral("Category Drinks, row 1") + noColumn,
          QStringLiteral("ItemUnit in Bulk 000000, row 1 (Piece, barcode 111)") + en,
          QStringLiteral("ItemUnit in Bulk 000000, row 1 (Carton, barcode 112)") + en,
          QStringLiteral("ItemUnit in Bulk 000000, row 1 (unit 3)") + en,
          QStringLiteral("Item Bulk 000000, row 1: none of its unit variations could be written, and an item without "
                         "one can be neither sold nor scanned: it was not imported"),
          QStringLiteral("ItemUnit 900 (Piece), row 1") + noColumn}},
        {"ar",
         {QStringLiteral("\u200Fالوحدة \u2068كرتون\u2069، الصف \u20662\u2069") + noColumnAr,
          QStringLiteral("\u200Fالتصنيف \u2068مشروبات\u2069، الصف \u20661\u2069") + noColumnAr,
          QStringLiteral("\u200Fوحدة المنتج \u2068جملة 000000\u2069، الصف \u20661\u2069 (\u2068حبة\u2069، الباركود "
                         "\u2066111\u2069)") + ar,
          QStringLiteral("\u200Fوحدة المنتج \u2068جملة 000000\u2069، الصف \u20661\u2069 (\u2068كرتون\u2069، الباركود "
                         "\u2066112\u2069)") + ar,
          QStringLiteral("\u200Fوحدة المنتج \u2068جملة 000000\u2069، الصف \u20661\u2069 (الوحدة 3)") + ar,
          QStringLiteral("\u200Fالمنتج \u2068جملة 000000\u2069، الصف \u20661\u2069: تعذر حفظ كل وحداته، والمنتج بلا وحدة "
                         "لا يُباع ولا يُمسح: لم يُستورد"),
          QStringLiteral("\u200Fوحدة المنتج \u2066900\u2069 (\u2068حبة\u2069)، الصف \u20661\u2069") + noColumnAr}},
    };
    for (const auto &[language, lines] : languages) {
        SCOPED_TRACE(language);
        CatalogFileStore s;
        EXPECT_EQ(listedIn(language, s, tables), lines);
    }
}

// A figure of the wrong type in the file (a text where a number goes) refuses its row with
// the field named and why, in the interface language: in Arabic the whole line reads Arabic
// but for the file's own names (`field "qty": not a number` was English there).
TEST(CatalogImport, AFigureOfTheWrongTypeIsListedInTheInterfaceLanguage)
{
    Json tables = smallTables();
    tables["items"][0]["units"][1]["qty"] = "many";
    tables["items"][1]["taxPerc"] = "fifteen";
    const std::pair<const char *, QStringList> languages[] = {
        {"en",
         {QStringLiteral("ItemUnit in Water, row 1 (Piece, barcode 112): field \"qty\": not a number"),
          QStringLiteral("Item Tea, row 2: field \"taxPerc\": not a number")}},
        {"ar",
         {QStringLiteral("\u200Fوحدة المنتج \u2068Water\u2069، الصف \u20661\u2069 (\u2068حبة\u2069، الباركود "
                         "\u2066112\u2069): الحقل \"\u2066qty\u2069\": ليس رقمًا"),
          QStringLiteral("\u200Fالمنتج \u2068Tea\u2069، الصف \u20662\u2069: الحقل \"\u2066taxPerc\u2069\": ليس رقمًا")}},
    };
    for (const auto &[language, lines] : languages) {
        SCOPED_TRACE(language);
        CatalogFileStore s;
        EXPECT_EQ(listedIn(language, s, tables), lines);
        // Water stays with its first variation; Tea is not imported.
        EXPECT_EQ(s.db().scalar("SELECT COUNT(*) FROM item_units WHERE serialNo = '112'"), 0);
        EXPECT_EQ(s.db().scalar("SELECT COUNT(*) FROM items WHERE name = 'Tea'"), 0);
        EXPECT_EQ(s.db().scalar("SELECT COUNT(*) FROM items WHERE name = 'Water'"), 1);
    }
}

} // namespace
