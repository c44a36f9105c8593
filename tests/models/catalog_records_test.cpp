/*
 * Checks the catalog records (items, their variations, units and categories) in both directions:
 * what they write for rows, exports and the server, and what they read back. The fixture functions
 * build records with one fixed time, so a test can compare a whole record after it has passed
 * through a map, a SQLite store or a server form. The readers take some odd values and refuse
 * others with RecordFormatError, and the tests pin where that border runs. The display names
 * depend on the current language, a shared setting that a guard restores. The last test compares a
 * second item reader, which works straight on a SQL statement, with the map reader.
 */
#include "l10n/language.h"
#include "models/category.h"
#include "models/fields.h"
#include "models/item.h"
#include "models/item_unit.h"
#include "models/unit.h"
#include "record_keys.h"
#include "services/database.h"
#include "services/row_readers.h"
#include "test_support.h"
#include "utils/date_time.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A fixed time keeps two calls of a fixture equal; the default would be the current time. The 250
// ms show that milliseconds survive, and local time fits the stored text,
// "2025-05-01T09:30:15.250", which names no zone.
const QDateTime kStamp(QDate(2025, 5, 1), QTime(9, 30, 15, 250), Qt::LocalTime);

// The id can be passed as nullopt for the tests of records that have none yet.
ItemUnit piece(std::optional<QString> id = QStringLiteral("u1"))
{
    // Designated initializers must follow the order in which the struct declares its members, so
    // moving a field in a model stops these fixtures from compiling.
    return ItemUnit{.id = std::move(id), .item = "i1", .unitId = "m1", .name = "حبة", .nameEn = "Piece",
                    .serialNo = "6281000000017", .qty = 1, .price = 11.5, .minSellPrice = 0,
                    .purchasePrice = 7.25, .syncStatus = 0, .lastModified = kStamp};
}

// Complements piece(): no English name and a minimum price above 0. Its different id and quantity
// make a swapped order of variations show up.
ItemUnit carton()
{
    return ItemUnit{.id = "u2", .item = "i1", .unitId = "m2", .name = "كرتون", .nameEn = std::nullopt,
                    .serialNo = "6281000000024", .qty = 12, .price = 130, .minSellPrice = 120,
                    .purchasePrice = 84, .syncStatus = 0, .lastModified = kStamp};
}

// The two reminder flags differ so that mixing them up fails a test, and image and price are
// missing so that the forms have nulls to write. A nullopt id affects the item alone: its
// variations keep "u1" and "u2".
Item goods(std::optional<QString> id = QStringLiteral("i1"))
{
    return Item{.id = std::move(id), .name = "عصير", .nameEn = "Juice", .image = std::nullopt, .type = "item",
                .unit = "u1", .qty = 40.5, .taxPerc = 15, .price = std::nullopt, .category = "c1",
                .categoryName = "مشروبات", .qtyReminderEnabled = true, .expiryReminderEnabled = false,
                .lowStockThreshold = 5, .reorderIndex = 3, .units = {piece(), carton()}, .syncStatus = 0,
                .lastModified = kStamp};
}

// Sets the language for one scope. The destructor puts the old one back even when a failed ASSERT
// leaves the test early, so later tests don't inherit the change.
class LanguageGuard
{
public:
    // The member initializer runs before the body, so the old language is saved before the new one
    // replaces it.
    explicit LanguageGuard(const QString &code) : m_saved(Language::current()) { Language::setCurrent(code); }
    ~LanguageGuard() { Language::setCurrent(m_saved); }

private:
    QString m_saved;
};

// The keys are compared as lists, so a missing key, an extra one or a different order fails. A new
// field in a model has to be added here at its exact place in each form that carries it.
TEST(CatalogForms, KeysInOrder)
{
    // goods() has no price and no image, yet both keys are expected below: a missing value is
    // written as null and its key stays.
    const Item item = goods();
    const Unit unit{.id = "m1", .name = "حبة", .nameEn = "Piece"};
    const Category category{.id = "c1", .name = "مشروبات", .nameEn = "Drinks", .type = "sellOnly", .image = "a.png"};

    struct Case { const char *form; Json map; std::vector<std::string> keys; };
    // Rows and exports use "id" and carry syncStatus; the server forms use "_id" and leave
    // syncStatus out. An item's plain row has no "units". Where units are nested, an export holds
    // them in their row form and a server form holds them in their server form, which the two
    // units[0] cases check.
    const std::vector<Case> cases = {
        {"Item.toMap", item.toMap(),
         {"id", "name", "nameEn", "image", "type", "unit", "taxPerc", "qty", "price", "category", "categoryName",
          "lowStockThreshold", "qtyReminderEnabled", "expiryReminderEnabled", "reorderIndex", "syncStatus",
          "lastModified"}},
        {"Item.toExport", item.toExport(),
         {"id", "name", "nameEn", "image", "type", "unit", "taxPerc", "qty", "price", "category", "categoryName",
          "lowStockThreshold", "qtyReminderEnabled", "expiryReminderEnabled", "reorderIndex", "units",
          "syncStatus", "lastModified"}},
        {"Item.toServerCreate", item.toServerCreate(),
         {"_id", "name", "nameEn", "image", "type", "unit", "taxPerc", "price", "category", "units",
          "categoryName", "lowStockThreshold", "qtyReminderEnabled", "expiryReminderEnabled", "reorderIndex",
          "lastModified"}},
        {"Item.toServerUpdate", item.toServerUpdate(),
         {"_id", "name", "nameEn", "image", "type", "unit", "taxPerc", "price", "units", "category",
          "categoryName", "lowStockThreshold", "qtyReminderEnabled", "expiryReminderEnabled", "reorderIndex",
          "lastModified"}},
        {"ItemUnit.toMap", piece().toMap(),
         {"id", "unitId", "item", "name", "nameEn", "serialNo", "qty", "price", "purchasePrice", "minSellPrice",
          "syncStatus", "lastModified"}},
        {"ItemUnit.toServerUpdate", piece().toServerUpdate(),
         {"_id", "unitId", "item", "name", "nameEn", "serialNo", "qty", "price", "purchasePrice", "minSellPrice",
          "lastModified"}},
        {"Item.toExport units[0]", item.toExport()["units"][0], keysOf(piece().toMap())},
        {"Item.toServerCreate units[0]", item.toServerCreate()["units"][0], keysOf(piece().toServerUpdate())},
        {"Unit.toMap", unit.toMap(), {"id", "name", "nameEn", "syncStatus", "lastModified"}},
        {"Unit.toServerUpdate", unit.toServerUpdate(), {"_id", "name", "nameEn", "lastModified"}},
        {"Category.toMap", category.toMap(), {"id", "name", "nameEn", "type", "image", "syncStatus", "lastModified"}},
        {"Category.toServerUpdate", category.toServerUpdate(),
         {"_id", "name", "nameEn", "type", "image", "lastModified"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(keysOf(c.map), c.keys) << c.form;
}

// Covers the kinds of the values as well as the values themselves, since the same field can differ
// in kind between forms: a reminder flag is 1 or 0 in a row and true or false for the server.
TEST(CatalogForms, ItemValuesPerForm)
{
    const Item item = goods();
    const Json row = item.toMap();
    EXPECT_EQ(row["id"], "i1");
    EXPECT_EQ(row["qtyReminderEnabled"], 1);
    // The JSON library treats 1 and 1.0 as equal, so the comparison above would also accept a
    // real; this check rules that out.
    EXPECT_TRUE(row["qtyReminderEnabled"].is_number_integer());
    EXPECT_EQ(row["expiryReminderEnabled"], 0);
    EXPECT_TRUE(row["qty"].is_number_float());
    // The tax rate is a whole 15 here and must still be written as a real, 15.0.
    EXPECT_TRUE(row["taxPerc"].is_number_float());
    EXPECT_TRUE(row["price"].is_null());
    EXPECT_TRUE(row["image"].is_null());
    EXPECT_TRUE(row["reorderIndex"].is_number_integer());
    EXPECT_EQ(row["lastModified"], "2025-05-01T09:30:15.250");

    const Json exported = item.toExport();
    EXPECT_EQ(exported["qtyReminderEnabled"], 1);
    // An ASSERT, because indexing a const array past its end is undefined; the test has to stop
    // before the lines below if a unit is missing.
    ASSERT_EQ(exported["units"].size(), 2u);
    EXPECT_EQ(exported["units"][0], piece().toMap());
    EXPECT_EQ(exported["units"][1], carton().toMap());

    // Both server forms must meet the same expectations, so they share one loop.
    for (const Json &server : {item.toServerCreate(), item.toServerUpdate()}) {
        EXPECT_EQ(server["_id"], "i1");
        EXPECT_EQ(server["qtyReminderEnabled"], true);
        EXPECT_EQ(server["expiryReminderEnabled"], false);
        // The item does not send its stock quantity. Tests that feed a server form back into
        // fromServer therefore add "qty" by hand.
        EXPECT_FALSE(server.contains("qty"));
        EXPECT_FALSE(server.contains("syncStatus"));
        ASSERT_EQ(server["units"].size(), 2u);
        EXPECT_EQ(server["units"][0], piece().toServerUpdate());
        EXPECT_EQ(server["units"][1]["_id"], "u2");
        EXPECT_FALSE(server["units"][0].contains("syncStatus"));
    }
    // The two server forms differ only in the place of "units".
    EXPECT_EQ(nlohmann::json::parse(item.toServerCreate().dump()),
              nlohmann::json::parse(item.toServerUpdate().dump()));
}

// A row needs an id, so toMap makes one up when the record has none, while the server forms pass
// the gap on as null.
TEST(CatalogForms, MissingIdIsFreshInRowsAndNullOnTheServer)
{
    Item item = goods(std::nullopt);
    // goods(std::nullopt) still holds variations with ids, so they are replaced by one without an
    // id to test the nested forms too.
    item.units = {piece(std::nullopt)};
    // Two calls on the same item give two different ids, because the new id goes into the map and
    // is not kept in the record. Code that needs to know the id of a saved row must take it from
    // the map it saved or set it beforehand.
    const QString first = qs(item.toMap()["id"].get<std::string>());
    const QString second = qs(item.toMap()["id"].get<std::string>());
    EXPECT_EQ(first.size(), 24);
    EXPECT_NE(first, second);
    EXPECT_FALSE(item.id.has_value());

    const Json exported = item.toExport();
    EXPECT_EQ(exported["id"].get<std::string>().size(), 24u);
    EXPECT_EQ(exported["units"][0]["id"].get<std::string>().size(), 24u);
    // The nested variation follows the same rule: its exported element got an id and the variation
    // itself stays without one.
    EXPECT_FALSE(item.units[0].id.has_value());

    EXPECT_TRUE(item.toServerCreate()["_id"].is_null());
    EXPECT_TRUE(item.toServerUpdate()["units"][0]["_id"].is_null());
    const Unit unit{.name = "x", .nameEn = std::nullopt};
    EXPECT_TRUE(unit.toServerUpdate()["_id"].is_null());
    EXPECT_EQ(unit.toMap()["id"].get<std::string>().size(), 24u);
    const Category category{.name = "x", .nameEn = std::nullopt, .type = "sellOnly"};
    EXPECT_TRUE(category.toServerUpdate()["_id"].is_null());
    EXPECT_EQ(category.toMap()["id"].get<std::string>().size(), 24u);
}

TEST(CatalogForms, DefaultsOfTheConstructors)
{
    // Taken before the item is built, so that the default time can be checked against a moment on
    // either side of it, with a millisecond of slack at both ends.
    const QDateTime before = QDateTime::currentDateTime();
    const Item item{.id = std::nullopt, .name = "n", .nameEn = std::nullopt, .image = std::nullopt, .type = "add",
                    .unit = ""};
    EXPECT_EQ(item.qty, 0);
    EXPECT_FALSE(item.price.has_value());
    EXPECT_FALSE(item.qtyReminderEnabled);
    EXPECT_EQ(item.lowStockThreshold, 0);
    // This default applies to items built in code. A row or a server item without a reorderIndex
    // is refused instead of getting 9999.
    EXPECT_EQ(item.reorderIndex, 9999);
    EXPECT_TRUE(item.units.empty());
    EXPECT_EQ(item.syncStatus, 0);
    EXPECT_GE(item.lastModified, before.addMSecs(-1));
    EXPECT_LE(item.lastModified, QDateTime::currentDateTime().addMSecs(1));
}

// Reading back what was written must give an equal record, the time and the optional fields
// included.
TEST(CatalogReaders, RowRoundTrips)
{
    Item item = goods();
    item.units.clear(); // a row carries none
    // goods() has no price, so the round trip of a set price is tested here and that of a missing
    // one in the export at the end.
    item.price = 2.5;
    EXPECT_EQ(Item::fromMap(item.toMap()), item);
    EXPECT_EQ(ItemUnit::fromMap(piece().toMap()), piece());
    EXPECT_EQ(ItemUnit::fromMap(carton().toMap()), carton());

    const Unit unit{.id = "m1", .name = "حبة", .nameEn = std::nullopt, .syncStatus = 1, .lastModified = kStamp};
    EXPECT_EQ(Unit::fromMap(unit.toMap()), unit);
    // A syncStatus of -1 shows that a negative state comes back unchanged.
    const Category category{.id = "c1", .name = "خدمات", .nameEn = "", .type = "services", .image = "p.png",
                            .syncStatus = -1, .lastModified = kStamp};
    EXPECT_EQ(Category::fromMap(category.toMap()), category);

    // The export element reads back with its units, in order.
    const Item withUnits = goods();
    // fromMap reads "units" when the map has it and gives an empty list when it doesn't, so one
    // reader serves both rows and export elements.
    EXPECT_EQ(Item::fromMap(withUnits.toExport()), withUnits);
}

// The same round trip through the real tables: the column types of the migrated store must not
// turn a value into something the readers refuse or read differently.
TEST(CatalogReaders, RowsThroughTheStore)
{
    auto db = openMigratedStore(QStringLiteral(":memory:"));
    Item item = goods();
    // The variations have a table of their own, so an item read from "items" comes back without
    // them and the expected item must have none either.
    item.units.clear();
    db->insert("items", item.toMap());
    db->insert("item_units", piece().toMap());
    const Unit unit{.id = "m1", .name = "حبة", .nameEn = "Piece", .syncStatus = 0, .lastModified = kStamp};
    db->insert("units", unit.toMap());
    const Category category{.id = "c1", .name = "م", .nameEn = std::nullopt, .type = "sellAndPurchase",
                            .image = std::nullopt, .syncStatus = 0, .lastModified = kStamp};
    db->insert("categories", category.toMap());

    // The queries name no id, so they rely on the row inserted above being the first one its table
    // gives.
    EXPECT_EQ(Item::fromMap(*db->queryOne("SELECT * FROM items")), item);
    EXPECT_EQ(ItemUnit::fromMap(*db->queryOne("SELECT * FROM item_units")), piece());
    EXPECT_EQ(Unit::fromMap(*db->queryOne("SELECT * FROM units")), unit);
    EXPECT_EQ(Category::fromMap(*db->queryOne("SELECT * FROM categories")), category);
}

// Values that are not of the expected kind but can still be read. The tolerance differs by field:
// reorderIndex takes the text "12" but not null, while lowStockThreshold takes null as 0 but not
// the text "5"; Failures has the refused halves.
TEST(CatalogReaders, LenientValues)
{
    Json row = goods().toMap();
    row["qty"] = "12.5";
    row["taxPerc"] = 15; // an integer
    row["price"] = "3";
    row["reorderIndex"] = "12";
    row["lowStockThreshold"] = nullptr;
    row.erase("syncStatus");
    row.erase("lastModified");
    // The row has lost its lastModified, so the reader fills in the current time, which cannot be
    // earlier than this one.
    const QDateTime before = QDateTime::currentDateTime();
    const Item item = Item::fromMap(row);
    EXPECT_EQ(item.qty, 12.5);
    EXPECT_EQ(item.taxPerc, 15.0);
    EXPECT_EQ(item.price, 3.0);
    EXPECT_EQ(item.reorderIndex, 12);
    EXPECT_EQ(item.lowStockThreshold, 0);
    EXPECT_EQ(item.syncStatus, 0);
    EXPECT_GE(item.lastModified, before.addMSecs(-1));
    EXPECT_TRUE(item.units.empty());

    // An index of 0 is a real value and must not be taken for a missing one or replaced by the
    // default 9999.
    row["reorderIndex"] = 0;
    row.erase("price");
    EXPECT_EQ(Item::fromMap(row).reorderIndex, 0);
    EXPECT_FALSE(Item::fromMap(row).price.has_value());
}

// A flag is on for true and for the number 1, whether integer or real. Anything else tried here
// reads as off and raises no error: 2 and the text "1" are off, so a plain test for non-zero would
// not do.
TEST(CatalogReaders, ReminderFlags)
{
    struct Case { Json value; bool expected; };
    const std::vector<Case> cases = {
        {1, true}, {1.0, true}, {true, true}, {0, false}, {nullptr, false},
        {false, false}, {"1", false}, {2, false},
    };
    for (const auto &c : cases) {
        Json row = goods().toMap();
        row["qtyReminderEnabled"] = c.value;
        // Both flags get the same value, so the two fields are held to the same rule.
        row["expiryReminderEnabled"] = c.value;
        const Item item = Item::fromMap(row);
        EXPECT_EQ(item.qtyReminderEnabled, c.expected) << c.value.dump();
        EXPECT_EQ(item.expiryReminderEnabled, c.expected) << c.value.dump();
    }
}

// Each case builds a good map, spoils one thing in it and expects the reader to throw
// RecordFormatError.
TEST(CatalogReaders, Failures)
{
    using Edit = std::function<void(Json &)>;
    // The base is a function, not a finished map, so a case starts from a fresh one; the edit is
    // kept apart from it so that the case shows exactly what is wrong.
    struct Case { const char *what; std::function<Json()> base; Edit edit; std::function<void(const Json &)> read; };
    const auto itemRow = [] { return goods().toMap(); };
    // Cases about "units" need the export form, because an item's plain row has no such key to
    // spoil.
    const auto exportRow = [] { return goods().toExport(); };
    const auto unitRow = [] { return piece().toMap(); };
    const auto measureRow = [] { return Unit{.id = "m", .name = "n", .nameEn = std::nullopt}.toMap(); };
    const auto categoryRow = [] {
        return Category{.id = "c", .name = "n", .nameEn = std::nullopt, .type = "sellOnly"}.toMap();
    };
    // The record that was read is dropped: these cases are about the exception alone.
    const auto readItem = [](const Json &m) { Item::fromMap(m); };
    const auto readUnit = [](const Json &m) { ItemUnit::fromMap(m); };
    const auto readMeasure = [](const Json &m) { Unit::fromMap(m); };
    const auto readCategory = [](const Json &m) { Category::fromMap(m); };

    // Conversion goes one way: an integer is fine where a real is expected (a taxPerc of 15), but
    // a reorderIndex of 12.0 is refused, as a number or as text. Booleans never pass for
    // quantities or prices. A null item price means no price, whereas a variation's minSellPrice
    // must be a number. One bad variation refuses its whole item.
    const std::vector<Case> cases = {
        {"item name absent", itemRow, [](Json &m) { m.erase("name"); }, readItem},
        {"item type not a text", itemRow, [](Json &m) { m["type"] = 1; }, readItem},
        {"item unit null", itemRow, [](Json &m) { m["unit"] = nullptr; }, readItem},
        {"item nameEn not a text", itemRow, [](Json &m) { m["nameEn"] = 5; }, readItem},
        {"item taxPerc absent", itemRow, [](Json &m) { m.erase("taxPerc"); }, readItem},
        {"item qty not numeric", itemRow, [](Json &m) { m["qty"] = "ten"; }, readItem},
        {"item qty boolean", itemRow, [](Json &m) { m["qty"] = true; }, readItem},
        {"item price not numeric", itemRow, [](Json &m) { m["price"] = "x"; }, readItem},
        {"item reorderIndex null", itemRow, [](Json &m) { m["reorderIndex"] = nullptr; }, readItem},
        {"item reorderIndex absent", itemRow, [](Json &m) { m.erase("reorderIndex"); }, readItem},
        {"item reorderIndex 12.0", itemRow, [](Json &m) { m["reorderIndex"] = 12.0; }, readItem},
        {"item reorderIndex text 12.0", itemRow, [](Json &m) { m["reorderIndex"] = "12.0"; }, readItem},
        {"item lowStockThreshold text", itemRow, [](Json &m) { m["lowStockThreshold"] = "5"; }, readItem},
        {"item lastModified not a date", itemRow, [](Json &m) { m["lastModified"] = "yesterday"; }, readItem},
        {"item units not a list", exportRow, [](Json &m) { m["units"] = "u1"; }, readItem},
        {"item units element not a map", exportRow, [](Json &m) { m["units"][1] = "u2"; }, readItem},
        {"item units element incomplete", exportRow, [](Json &m) { m["units"][0].erase("serialNo"); }, readItem},
        {"unit serialNo absent", unitRow, [](Json &m) { m.erase("serialNo"); }, readUnit},
        {"unit item absent", unitRow, [](Json &m) { m.erase("item"); }, readUnit},
        {"unit price boolean", unitRow, [](Json &m) { m["price"] = true; }, readUnit},
        {"unit minSellPrice null", unitRow, [](Json &m) { m["minSellPrice"] = nullptr; }, readUnit},
        {"unit purchasePrice absent", unitRow, [](Json &m) { m.erase("purchasePrice"); }, readUnit},
        {"measure name null", measureRow, [](Json &m) { m["name"] = nullptr; }, readMeasure},
        {"measure syncStatus text", measureRow, [](Json &m) { m["syncStatus"] = "1"; }, readMeasure},
        {"category type absent", categoryRow, [](Json &m) { m.erase("type"); }, readCategory},
        {"category image not a text", categoryRow, [](Json &m) { m["image"] = false; }, readCategory},
        {"not a map", [] { return Json::array(); }, [](Json &) {}, readItem},
    };
    for (const auto &c : cases) {
        Json m = c.base();
        c.edit(m);
        EXPECT_THROW(c.read(m), RecordFormatError) << c.what;
    }
}

// The reader for server items takes the id from "_id" and marks the item with syncStatus 1,
// although the server form carries no such key.
TEST(CatalogServer, ItemFromServer)
{
    const Item sent = goods();
    Json server = sent.toServerUpdate();
    server["qty"] = 40.5; // the stock on hand comes with the server's items
    const Item item = Item::fromServer(server);
    EXPECT_EQ(item.id, "i1");
    EXPECT_EQ(item.syncStatus, 1);
    EXPECT_TRUE(item.qtyReminderEnabled);
    ASSERT_EQ(item.units.size(), 2u);
    // The variations' ids travel under "_id" and are read from there.
    EXPECT_EQ(item.units[0].id, "u1");
    EXPECT_EQ(item.units[1].id, "u2");
    // The mark is for the item itself: a variation that arrives without a syncStatus reads as 0.
    EXPECT_EQ(item.units[0].syncStatus, 0);

    // Apart from syncStatus, the item must come back just as it was sent, so the comparison covers
    // the fields not checked one by one above.
    Item expected = sent;
    expected.syncStatus = 1;
    EXPECT_EQ(item, expected);
}

// Covers variations that come with "id", with neither id key or with their own syncStatus, which
// is then kept, and items without units or without an id.
TEST(CatalogServer, ItemFromServerUnitIds)
{
    Json server = goods().toServerCreate();
    // fromServer refuses an item without a quantity, and the form that was sent has none.
    server["qty"] = 1;
    server["units"][0]["id"] = "own";      // "id" wins over "_id"
    server["units"][1].erase("_id");       // no id at all
    server["units"][1]["syncStatus"] = 1;
    const Item item = Item::fromServer(server);
    EXPECT_EQ(item.units[0].id, "own");
    EXPECT_FALSE(item.units[1].id.has_value());
    EXPECT_EQ(item.units[1].syncStatus, 1);

    server.erase("units");
    EXPECT_TRUE(Item::fromServer(server).units.empty());
    server.erase("_id");
    // A missing "_id" is no error. Such an item would get a new id from each later toMap call.
    EXPECT_FALSE(Item::fromServer(server).id.has_value());
}

TEST(CatalogServer, ItemFromServerNeedsStockTaxAndIndex)
{
    Json complete = goods().toServerUpdate();
    complete["qty"] = 3;
    // Shows that the map is accepted as it stands, so the failures below come from the one key
    // that was removed.
    EXPECT_NO_THROW(Item::fromServer(complete));
    EXPECT_THROW(Item::fromServer(goods().toServerUpdate()), RecordFormatError); // no "qty"
    for (const char *key : {"qty", "taxPerc", "reorderIndex"}) {
        // A copy for each key, so that one removal doesn't carry over into the next check.
        Json m = complete;
        m.erase(key);
        EXPECT_THROW(Item::fromServer(m), RecordFormatError) << key;
    }
}

// The server reader is more lenient than the row reader: without a type, or with null, it assumes
// "sellAndPurchase", where fromMap refuses a row that has none. A type that is present but not a
// text is still refused, and so is a missing name.
TEST(CatalogServer, CategoryFromServer)
{
    const Json server = {{"_id", "c9"}, {"name", "حلويات"}, {"nameEn", nullptr}, {"image", "/srv/c9.png"},
                         {"lastModified", "2025-05-01T09:30:15.250"}};
    const Category category = Category::fromServer(server);
    EXPECT_EQ(category.id, "c9");
    EXPECT_EQ(category.type, "sellAndPurchase");
    // The map does hold an image path, and the reader leaves it out: a category from the server
    // starts without an image.
    EXPECT_FALSE(category.image.has_value());
    EXPECT_FALSE(category.nameEn.has_value());
    EXPECT_EQ(category.syncStatus, 1);
    EXPECT_EQ(category.lastModified, kStamp);

    Json typed = server;
    typed["type"] = "adds";
    EXPECT_EQ(Category::fromServer(typed).type, "adds");
    typed["type"] = nullptr;
    EXPECT_EQ(Category::fromServer(typed).type, "sellAndPurchase");
    typed["type"] = 3;
    EXPECT_THROW(Category::fromServer(typed), RecordFormatError);
    Json unnamed = server;
    unnamed.erase("name");
    EXPECT_THROW(Category::fromServer(unnamed), RecordFormatError);
}

// toServerUpdate drops syncStatus and fromServer sets it to 1, so a unit sent with 0 comes back
// equal except for that field.
TEST(CatalogServer, UnitFromServer)
{
    const Unit sent{.id = "m7", .name = "علبة", .nameEn = "Box", .syncStatus = 0, .lastModified = kStamp};
    Unit expected = sent;
    expected.syncStatus = 1;
    EXPECT_EQ(Unit::fromServer(sent.toServerUpdate()), expected);
}

TEST(CatalogDisplay, NamesByLanguage)
{
    // Each language shows its own name and falls back to the other one when its own is
    // missing or blank: no record shows a blank name while it has one.
    struct Case { const char *language; QString name; std::optional<QString> nameEn; QString expected; };
    const QString juice = QStringLiteral("عصير");
    const std::vector<Case> cases = {
        {"ar", juice, QStringLiteral("Juice"), juice},
        {"ar", juice, std::nullopt, juice},
        {"ar", QStringLiteral(" "), QStringLiteral("Juice"), QStringLiteral("Juice")},
        {"en", juice, QStringLiteral("Juice"), QStringLiteral("Juice")},
        {"en", juice, QString(), juice},
        {"en", juice, QStringLiteral("  "), juice},
        {"en", juice, std::nullopt, juice},
    };
    for (const auto &c : cases) {
        // Built inside the loop, so the language is put back after each case and the next one
        // starts from the original setting.
        LanguageGuard language(QString::fromLatin1(c.language));
        Item item = goods();
        item.name = c.name;
        item.nameEn = c.nameEn;
        // Items and categories follow the same naming rule, so both get the same pair of names.
        const Category category{.name = c.name, .nameEn = c.nameEn, .type = "sellOnly"};
        EXPECT_EQ(item.displayName(), c.expected) << c.language << " " << c.nameEn.value_or("-").toStdString();
        EXPECT_EQ(category.displayName(), c.expected) << c.language;
    }
}

// The typed item reader gives what the map reader gives (the same item, or the same
// refusal) for unusual stored values. The table declares no column types, so every
// value keeps the kind it was written with: integers where reals are expected, reals
// where integers are, texts where numbers are, NULLs, the largest integers and dates in
// other forms.
TEST(CatalogStatementReader, ItemAgreesWithTheMapReader)
{
    // Opened without the migrations, because the test needs its own untyped table under the name
    // "items".
    auto db = Database::open(QStringLiteral(":memory:"));
    db->exec("CREATE TABLE items (id, name, nameEn, taxPerc, price, type, unit, image, category, categoryName, qty, "
             "lowStockThreshold, qtyReminderEnabled, expiryReminderEnabled, reorderIndex, syncStatus, lastModified)");
    struct Case
    {
        const char *name;
        // Pasted into the INSERT as SQL text, so the literal decides the kind that is stored: 15
        // is an integer, 15.0 a real and '15' a text.
        const char *values; // in the column order above
    };
    const char *usual = "'i', 'Tea', 'Tea', 15.0, 11.5, 'item', 'u1', NULL, 'c1', 'Food', 12.0, 5, 1, 0, 3, 1, "
                        "'2025-01-02T03:04:05.006'";
    // The large values sit where a detour through a double would show: 9007199254740993 is 2^53 +
    // 1, which a double cannot hold and rounds to 9007199254740992, and the largest 64-bit integer
    // rounds up to 2^63, one past the range. Whatever a reader makes of them, the other must make
    // the same.
    const std::vector<Case> cases = {
        {"usual", usual},
        {"optional columns NULL",
         "'i', 'Tea', NULL, 15.0, NULL, 'item', 'u1', NULL, NULL, NULL, 12.0, NULL, NULL, NULL, 3, NULL, NULL"},
        {"reals stored as integers",
         "'i', 'Tea', 'Tea', 15, 11, 'item', 'u1', NULL, 'c1', 'Food', 12, 5, 1, 0, 3, 1, '2025-01-02T03:04:05.006'"},
        {"integers stored as reals",
         "'i', 'Tea', 'Tea', 15.0, 11.5, 'item', 'u1', NULL, 'c1', 'Food', 12.0, 5.0, 1.0, 0.0, 3.0, 1.0, "
         "'2025-01-02T03:04:05.006'"},
        {"integers with a fraction",
         "'i', 'Tea', 'Tea', 15.0, 11.5, 'item', 'u1', NULL, 'c1', 'Food', 12.0, 5.5, 0.5, 2, 3.25, 1, "
         "'2025-01-02T03:04:05.006'"},
        {"the largest integers",
         "'i', 'Tea', 'Tea', 9223372036854775807, -9223372036854775808, 'item', 'u1', NULL, 'c1', 'Food', "
         "9007199254740993, 9223372036854775807, 1, 0, -9223372036854775808, 9223372036854775807, "
         "'2025-01-02T03:04:05.006'"},
        {"numbers as texts",
         "'i', 'Tea', 'Tea', '15', '11.5', 'item', 'u1', NULL, 'c1', 'Food', '12.5', '5', '1', '0', '3', '1', "
         "'2025-01-02T03:04:05.006'"},
        {"texts that are no numbers",
         "'i', 'Tea', 'Tea', 15.0, 11.5, 'item', 'u1', NULL, 'c1', 'Food', 'many', 5, 1, 0, 3, 1, "
         "'2025-01-02T03:04:05.006'"},
        {"dates in other forms",
         "'i', 'Tea', 'Tea', 15.0, 11.5, 'item', 'u1', NULL, 'c1', 'Food', 12.0, 5, 1, 0, 3, 1, "
         "'2025-01-02 03:04:05'"},
        {"a date that is no date",
         "'i', 'Tea', 'Tea', 15.0, 11.5, 'item', 'u1', NULL, 'c1', 'Food', 12.0, 5, 1, 0, 3, 1, 'soon'"},
        {"a number where a text is expected",
         "'i', 42, 7, 15.0, 11.5, 'item', 'u1', 3.5, 'c1', 'Food', 12.0, 5, 1, 0, 3, 1, "
         "'2025-01-02T03:04:05.006'"},
        {"required columns NULL",
         "NULL, NULL, 'Tea', NULL, 11.5, NULL, 'u1', NULL, 'c1', 'Food', NULL, 5, 1, 0, NULL, 1, "
         "'2025-01-02T03:04:05.006'"},
    };
    // The outcome of one reader: an item with an empty error, or no item and the text of the
    // exception.
    struct Read
    {
        std::optional<Item> item;
        std::string error;
    };
    // Turns an exception into a value, so that two refusals can be compared by their text as well.
    auto readBy = [](const std::function<Item()> &read) {
        try {
            return Read{read(), {}};
        } catch (const std::exception &e) {
            return Read{std::nullopt, e.what()};
        }
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The table must hold one row at a time, because the query below has no condition and
        // takes the first row.
        db->exec("DELETE FROM items");
        db->exec(std::string("INSERT INTO items VALUES (") + c.values + ")");
        auto st = db->prepare("SELECT * FROM items");
        ASSERT_TRUE(st.step());
        // Both readers work from the same step of the same statement: the map is taken from the
        // current row, and the typed reader then reads that row directly.
        const Json row = st.row();
        Read typed = readBy([&] { return RowReaders::item(st); });
        // The map reader's item passes through bounded first, so the typed reader has to match
        // that result and not the bare one of fromMap.
        const Read byName = readBy([&] { return RowReaders::bounded(Item::fromMap(row)); });
        EXPECT_EQ(typed.error, byName.error);
        // Must stop the test on a mismatch, since the code below uses both items once it has
        // checked the typed one.
        ASSERT_EQ(typed.item.has_value(), byName.item.has_value());
        // Both readers refused the row with the same text, so there is no item left to compare.
        if (!typed.item)
            continue;
        // A missing or unreadable stored time reads as now, which differs by the call.
        if (!row["lastModified"].is_string() || !DateTimes::parse(std::string_view(row["lastModified"].get<std::string>())))
            typed.item->lastModified = byName.item->lastModified;
        EXPECT_EQ(*typed.item, *byName.item);
    }
    // The usual row takes the typed path and gives the stored values.
    db->exec("DELETE FROM items");
    // Agreement alone would also hold if both readers were wrong in the same way, so the usual row
    // is checked once more against the values it was written with.
    db->exec(std::string("INSERT INTO items VALUES (") + usual + ")");
    auto st = db->prepare("SELECT * FROM items");
    ASSERT_TRUE(st.step());
    const Item read = RowReaders::item(st);
    EXPECT_EQ(read.qty, 12.0);
    EXPECT_EQ(read.reorderIndex, 3);
    EXPECT_TRUE(read.qtyReminderEnabled);
    EXPECT_EQ(read.lastModified, DateTimes::parse(std::string_view("2025-01-02T03:04:05.006")));
}

} // namespace
