/*
 * The tests check how small record types turn into JSON maps and back, which input their readers
 * refuse with RecordFormatError, and what survives a trip through a migrated store. The helper
 * functions below return a new, fully filled record on each call, so a test can alter its copy
 * without touching another test. Most failure tests follow one path: write a good record with
 * toMap, damage one key, then expect fromMap to throw. The last tests build import results through
 * their two factories and check the outcome derived from the counts and errors.
 */
#include "models/export_metadata.h"
#include "models/fields.h"
#include "models/import_result.h"
#include "models/invoice_options_details.h"
#include "models/message_data.h"
#include "models/pos_printer.h"
#include "models/price_preview.h"
#include "models/price_preview_item.h"
#include "models/quick_access.h"
#include "models/sell_item.h"
#include "models/sync_queue.h"
#include "record_keys.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The 250 milliseconds are there on purpose: a writer or reader that drops fractions of a second
// would break the comparisons with this value. Local time matches the written text, which carries
// no offset.
const QDateTime kStamp(QDate(2025, 5, 1), QTime(9, 30, 15, 250), Qt::LocalTime);

PosPrinter kitchen()
{
    return PosPrinter{.id = "p1", .name = "Kitchen", .address = "EPSON TM-T20", .type = "80mm",
                      .isPrimary = true, .categories = {"c1", "c2"}};
}

// The id stays empty because the table numbers the row on insert; a test that needs an id sets it
// itself.
SyncQueue queued()
{
    return SyncQueue{.id = std::nullopt, .tableName = "sales", .recordId = "s1", .operation = "CREATE",
                     .retryCount = 0, .createdAt = kStamp};
}

// The percentage agrees with the other amounts: 1 of tax on a price of 3 is 33.33 to two decimals.
// The line points at the quotation below through previewId "pp1".
PricePreviewItem quoteLine()
{
    return PricePreviewItem{.id = "q1", .previewId = "pp1", .item = "i1", .name = "عصير", .unit = "u1",
                            .unitName = "حبة", .qty = 2, .price = 3, .tax = 1, .taxPerc = 33.33, .discount = 0.5};
}

// The total has four decimals, so rounding it to two anywhere on the way through the store would
// fail the round trip. The items stay empty because the map has no key for them, and a record with
// lines would not equal what is read back.
PricePreview quote()
{
    return PricePreview{.id = "pp1", .previewNo = "000000003", .customer = std::nullopt,
                        .customerName = "زائر", .customerTaxNo = std::nullopt, .user = "u1", .userName = "Admin",
                        .tax = 2, .discount = 1, .total = 8.9999, .notes = "valid 7 days", .items = {},
                        .createdAt = kStamp};
}

ExportMetadata header()
{
    return ExportMetadata{.version = "1.0", .exportedAt = kStamp, .deviceUuid = "uuid-1", .shopName = "متجر",
                          .categoriesCount = 4, .itemsCount = 120, .itemUnitsCount = 150, .unitsCount = 3};
}

// Keys are compared as a sequence, so moving one fails just as dropping one does. Two absences are
// part of the contract: SyncQueue writes no id, and PricePreview writes no items, since its lines
// are rows of their own.
TEST(OptionForms, KeysInOrder)
{
    const QuickAccess quick{.name = "Coffee", .openPrice = false, .options = {{5}, {7.5}}};
    struct Case { const char *form; Json map; std::vector<std::string> keys; };
    const std::vector<Case> cases = {
        {"InvoiceOptionsDetails", InvoiceOptionsDetails{}.toMap(),
         {"addService", "orderNoCounter", "orderNoEnabled", "fastSellMode"}},
        {"QuickAccess", quick.toMap(), {"name", "openPrice", "options"}},
        {"QuickOption", QuickOption{2}.toMap(), {"price"}},
        {"PosPrinter", kitchen().toMap(), {"id", "name", "address", "type", "isPrimary", "categories"}},
        {"SyncQueue", queued().toMap(), {"tableName", "recordId", "operation", "retryCount", "createdAt"}},
        {"PricePreview", quote().toMap(),
         {"id", "previewNo", "customer", "customerName", "customerTaxNo", "user", "userName", "tax", "discount",
          "total", "notes", "createdAt"}},
        {"PricePreviewItem", quoteLine().toMap(),
         {"id", "previewId", "item", "name", "unit", "unitName", "qty", "price", "tax", "taxPerc", "discount"}},
        {"ExportMetadata", header().toMap(),
         {"version", "exportedAt", "deviceUuid", "shopName", "categoriesCount", "itemsCount", "itemUnitsCount",
          "unitsCount"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(keysOf(c.map), c.keys) << c.form;
}

// Each expected value lists addService, orderNoCounter, orderNoEnabled and fastSellMode in that
// order. The counter starts at 1, not 0, and a null counter counts as absent, so it also reads as
// 1. Unknown keys are ignored.
TEST(InvoiceOptions, ReadingKeepsDefaultsForAbsentKeys)
{
    struct Case { const char *text; InvoiceOptionsDetails expected; };
    const std::vector<Case> cases = {
        {"{}", {false, 1, false, false}},
        {R"({"orderNoEnabled":true})", {false, 1, true, false}},
        {R"({"orderNoCounter":42,"fastSellMode":true})", {false, 42, false, true}},
        {R"({"addService":true,"orderNoCounter":null})", {true, 1, false, false}},
        {R"({"fastSellMode":false,"other":"kept out"})", {false, 1, false, false}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(InvoiceOptionsDetails::fromMap(Json::parse(c.text)), c.expected) << c.text;
}

TEST(InvoiceOptions, WrongKindsFail)
{
    // Absent keys are forgiven but wrong kinds are not: 1.0 is no integer counter, "3" is not
    // parsed, and 0 or 1 does not stand for a flag. A list in place of the map is refused as well.
    for (const char *text : {R"({"orderNoCounter":1.0})", R"({"orderNoCounter":"3"})",
                             R"({"orderNoEnabled":"true"})", R"({"fastSellMode":1})", R"({"addService":0})",
                             "[]"})
        EXPECT_THROW(InvoiceOptionsDetails::fromMap(Json::parse(text)), RecordFormatError) << text;
}

TEST(InvoiceOptions, TextForm)
{
    EXPECT_EQ(InvoiceOptionsDetails{}.toString(),
              R"({"addService":false,"orderNoCounter":1,"orderNoEnabled":false,"fastSellMode":false})");
    // Three of the four values differ from the defaults, so a key that was lost in the text would
    // read back as its default and break the equality.
    const InvoiceOptionsDetails next{.addService = true, .orderNoCounter = 8, .orderNoEnabled = true,
                                     .fastSellMode = false};
    EXPECT_EQ(InvoiceOptionsDetails::fromMap(Json::parse(next.toString().toStdString())), next);
}

TEST(QuickAccessRecord, ReadAndWrite)
{
    // One price is a text and the other an integer, and both are accepted and held as reals.
    // Writing then settles on one form: "2.5" comes out as 2.5 and 3 as 3.0, as the expected text
    // below shows.
    const Json m = Json::parse(R"({"name":"Tea","openPrice":true,"options":[{"price":"2.5"},{"price":3}]})");
    const QuickAccess q = QuickAccess::fromMap(m);
    EXPECT_EQ(q.name, "Tea");
    EXPECT_TRUE(q.openPrice);
    ASSERT_EQ(q.options.size(), 2);
    EXPECT_EQ(q.options[0].price, 2.5);
    EXPECT_EQ(q.options[1].price, 3.0);
    EXPECT_EQ(q.toString(), R"({"name":"Tea","openPrice":true,"options":[{"price":2.5},{"price":3.0}]})");
    EXPECT_EQ(QuickAccess::fromMap(Json::parse(q.toString().toStdString())), q);

    // Nothing here has a default: name, openPrice, options and each option's price must be
    // present. The flag must be a real boolean, so 1 is refused, and a single bad option makes the
    // whole record fail.
    for (const char *text : {R"({"openPrice":true,"options":[]})", R"({"name":"Tea","options":[]})",
                             R"({"name":"Tea","openPrice":1,"options":[]})", R"({"name":"Tea","openPrice":true})",
                             R"({"name":"Tea","openPrice":true,"options":[{"price":"x"}]})",
                             R"({"name":"Tea","openPrice":true,"options":[{}]})"})
        EXPECT_THROW(QuickAccess::fromMap(Json::parse(text)), RecordFormatError) << text;
}

// This flag is read leniently, unlike openPrice above: any value other than the number one gives
// false instead of an error. Even a JSON true gives false, because the row form stores the flag as
// a number.
TEST(PrinterRecord, PrimaryOnlyForTheNumberOne)
{
    struct Case { const char *what; Json value; bool primary; };
    const std::vector<Case> cases = {
        {"1", 1, true},
        {"1.0", 1.0, true},
        {"0", 0, false},
        {"absent", Json(), false},
        {"the text 1", "1", false},
        {"true", true, false},
        {"2", 2, false},
    };
    for (const auto &c : cases) {
        Json row = kitchen().toMap();
        // A null value in the table stands for the key being absent, so the key is erased instead
        // of being set to null. Without a change the row would hold 1, as kitchen() is primary.
        if (c.value.is_null())
            row.erase("isPrimary");
        else
            row["isPrimary"] = c.value;
        EXPECT_EQ(PosPrinter::fromMap(row).isPrimary, c.primary) << c.what;
    }
}

TEST(PrinterRecord, Categories)
{
    // The row form is flat: the list is joined with commas into one text and the flag becomes 1 or
    // 0. The reader splits the text again, which gives back an equal record for two ids.
    const Json row = kitchen().toMap();
    EXPECT_EQ(row["categories"], "c1,c2");
    EXPECT_EQ(row["isPrimary"], 1);
    EXPECT_EQ(PosPrinter::fromMap(row), kitchen());

    PosPrinter none = kitchen();
    none.categories.clear();
    none.isPrimary = false;
    const Json written = none.toMap();
    EXPECT_EQ(written["categories"], "");
    EXPECT_EQ(written["isPrimary"], 0);
    // Read back as one empty id, so a line with an empty category matches it.
    EXPECT_EQ(PosPrinter::fromMap(written).categories, QStringList{""});
    EXPECT_TRUE(PosPrinter::fromMap(written).categories.contains(QString()));

    // A missing categories key is an error, although an empty text is accepted. The same holds for
    // name, address and type, each tried on a new map so that only one key is missing at a time.
    Json missing = kitchen().toMap();
    missing.erase("categories");
    EXPECT_THROW(PosPrinter::fromMap(missing), RecordFormatError);
    for (const char *key : {"name", "address", "type"}) {
        Json bad = kitchen().toMap();
        bad.erase(key);
        EXPECT_THROW(PosPrinter::fromMap(bad), RecordFormatError) << key;
    }

    EXPECT_EQ(kitchen().toString(),
              R"({"id":"p1","name":"Kitchen","address":"EPSON TM-T20","type":"80mm","isPrimary":1,"categories":"c1,c2"})");
    // Without an id, toMap puts a new one of 24 characters in the row only. The record is left as
    // it was, so a caller that needs the key has to take it from the map.
    PosPrinter fresh = kitchen();
    fresh.id.reset();
    EXPECT_EQ(std::string(fresh.toMap()["id"]).size(), 24u);
    EXPECT_FALSE(fresh.id.has_value());
}

TEST(SyncQueueRecord, IdIsReadButNeverWritten)
{
    // The id is set here so that its absence from the map shows the writer leaves it out even when
    // it is known, not just when it is empty.
    SyncQueue q = queued();
    q.id = 7;
    q.retryCount = 2;
    const Json row = q.toMap();
    EXPECT_FALSE(row.contains("id"));
    EXPECT_EQ(row["createdAt"], "2025-05-01T09:30:15.250");

    // This imitates a row read from the table, where the id is present. The reader takes it as a
    // number or as numeric text, and gives an empty id when the key is absent.
    Json stored = row;
    stored["id"] = 7;
    EXPECT_EQ(SyncQueue::fromMap(stored), q);
    stored["id"] = "7";
    EXPECT_EQ(SyncQueue::fromMap(stored).id, 7);
    stored.erase("id");
    EXPECT_FALSE(SyncQueue::fromMap(stored).id.has_value());

    struct Case { const char *what; std::function<void(Json &)> spoil; };
    // The retry count is stricter than the id: "0" is refused as text, while an id of "7" is
    // accepted above. The unevaluated default literal of a timestamp column is not a date either,
    // so createdAt must be written explicitly.
    const std::vector<Case> cases = {
        {"retryCount absent", [](Json &m) { m.erase("retryCount"); }},
        {"retryCount a text", [](Json &m) { m["retryCount"] = "0"; }},
        {"createdAt the default literal", [](Json &m) { m["createdAt"] = "CURRENT_TIMESTAMP"; }},
        {"createdAt absent", [](Json &m) { m.erase("createdAt"); }},
        {"id not a number", [](Json &m) { m["id"] = "seven"; }},
        {"operation absent", [](Json &m) { m.erase("operation"); }},
    };
    for (const auto &c : cases) {
        // A new map for each case keeps the damage of one from hiding the result of the next.
        Json bad = queued().toMap();
        c.spoil(bad);
        EXPECT_THROW(SyncQueue::fromMap(bad), RecordFormatError) << c.what;
    }
}

TEST(SyncQueueRecord, StoreAssignsGrowingIds)
{
    // The directory is declared before the store, so it is destroyed after it and the database
    // file is not removed while the store still holds it.
    TempSupportDir dir;
    auto db = openMigratedStore(dir.file("sarvo.db"));
    db->insert("sync_queue", queued().toMap());
    db->insert("sync_queue", queued().toMap());
    const auto rows = db->query("SELECT * FROM sync_queue ORDER BY id");
    ASSERT_EQ(rows.size(), 2u);
    const SyncQueue first = SyncQueue::fromMap(rows[0]);
    const SyncQueue second = SyncQueue::fromMap(rows[1]);
    // Both ids must be present before they are dereferenced below, so this stops the test instead
    // of going on.
    ASSERT_TRUE(first.id && second.id);
    EXPECT_LT(*first.id, *second.id);
    EXPECT_EQ(second.createdAt, kStamp);

    // An update with the record's map keeps its row number.
    SyncQueue retried = first;
    retried.retryCount = 1;
    // The id travels only as the argument of the condition, since the record's map does not
    // contain it. Only the retry count differs from what was stored.
    db->update("sync_queue", retried.toMap(), "id=?", Json::array({*first.id}));
    EXPECT_EQ(SyncQueue::fromMap(*db->queryOne("SELECT * FROM sync_queue WHERE id=?", Json::array({*first.id}))),
              retried);
}

TEST(QuotationRecords, RoundTripThroughTheStore)
{
    TempSupportDir dir;
    auto db = openMigratedStore(dir.file("sarvo.db"));
    const PricePreview p = quote();
    db->insert("price_previews", p.toMap());
    db->insert("price_preview_items", quoteLine().toMap());

    // The table holds the one row inserted above, so no condition is needed. The comparison covers
    // the four-decimal total, the empty optional fields and the milliseconds of the stamp.
    EXPECT_EQ(PricePreview::fromMap(*db->queryOne("SELECT * FROM price_previews")), p);
    const auto lines = db->query("SELECT * FROM price_preview_items WHERE previewId=?", Json::array({"pp1"}));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(PricePreviewItem::fromMap(lines[0]), quoteLine());
}

TEST(QuotationRecords, ReaderFailures)
{
    // Each key is removed on its own from a complete map, so an exception can be put down to that
    // key. The header and the line are read separately, and the line needs its previewId to belong
    // to a quotation.
    for (const char *key : {"previewNo", "user", "tax", "discount", "total", "createdAt"}) {
        Json bad = quote().toMap();
        bad.erase(key);
        EXPECT_THROW(PricePreview::fromMap(bad), RecordFormatError) << key;
    }
    for (const char *key : {"previewId", "item", "name", "unit", "unitName", "qty", "price", "tax", "taxPerc",
                            "discount"}) {
        Json bad = quoteLine().toMap();
        bad.erase(key);
        EXPECT_THROW(PricePreviewItem::fromMap(bad), RecordFormatError) << key;
    }
    // Numeric text is accepted for a quantity, so "2" reads as 2.0; only a missing key was refused
    // above.
    Json textual = quoteLine().toMap();
    textual["qty"] = "2";
    EXPECT_EQ(PricePreviewItem::fromMap(textual).qty, 2.0);
}

TEST(QuotationRecords, LineFromSaleLine)
{
    // The sale line has its own id, an invoice id, a category, English names and extras, none of
    // which has a place in the quotation line checked below.
    SellItem sale;
    sale.id = "sl1";
    sale.item = "i1";
    sale.category = "c1";
    sale.name = "عصير";
    sale.nameEn = "Juice";
    sale.unit = "u1";
    sale.unitName = "حبة";
    sale.unitNameEn = "Piece";
    sale.qty = 2;
    sale.price = 3;
    sale.tax = 1;
    sale.discount = 0.5;
    sale.invoiceId = "s1";
    sale.extras = {"a1"};

    const PricePreviewItem line = PricePreviewItem::fromSellItem(sale, "pp1");
    // The rate is derived, not copied: tax over price, 1 / 3 * 100 = 33.333..., kept to two
    // decimals. Both are amounts for one unit, so the quantity of 2 plays no part; dividing by 6
    // would give 16.67. The discount is not taken off the price first either, as 1 / 2.5 would
    // give 40.
    EXPECT_EQ(line.taxPerc, 33.33);
    // The sale line's id "sl1" is not carried over, so the new line gets its own key later, and
    // its previewId comes from the argument, not from the sale's invoice id.
    EXPECT_FALSE(line.id.has_value());
    EXPECT_EQ(line.previewId, "pp1");
    EXPECT_EQ(line.item, "i1");
    EXPECT_EQ(line.name, "عصير");
    EXPECT_EQ(line.unit, "u1");
    EXPECT_EQ(line.unitName, "حبة");
    EXPECT_EQ(line.qty, 2.0);
    EXPECT_EQ(line.price, 3.0);
    EXPECT_EQ(line.tax, 1.0);
    EXPECT_EQ(line.discount, 0.5);

    // With a price of zero the rate is 0, where a plain division would give infinity.
    sale.price = 0;
    EXPECT_EQ(PricePreviewItem::fromSellItem(sale, "pp1").taxPerc, 0.0);
}

TEST(ExportHeader, ReadAndWrite)
{
    const Json m = header().toMap();
    EXPECT_EQ(m["exportedAt"], "2025-05-01T09:30:15.250");
    EXPECT_EQ(ExportMetadata::fromMap(m), header());

    struct Case { const char *what; std::function<void(Json &)> spoil; };
    // Counts must be JSON integers: the text "120", the real 3.0 and null are all refused, with no
    // default for a missing one. This is stricter than the amounts of a quotation line, where
    // numeric text passes.
    const std::vector<Case> cases = {
        {"version absent", [](Json &j) { j.erase("version"); }},
        {"exportedAt absent", [](Json &j) { j.erase("exportedAt"); }},
        {"exportedAt not a date", [](Json &j) { j["exportedAt"] = "today"; }},
        {"deviceUuid absent", [](Json &j) { j.erase("deviceUuid"); }},
        {"shopName absent", [](Json &j) { j.erase("shopName"); }},
        {"itemsCount a text", [](Json &j) { j["itemsCount"] = "120"; }},
        {"unitsCount a real", [](Json &j) { j["unitsCount"] = 3.0; }},
        {"categoriesCount absent", [](Json &j) { j.erase("categoriesCount"); }},
        {"itemUnitsCount none", [](Json &j) { j["itemUnitsCount"] = nullptr; }},
    };
    for (const auto &c : cases) {
        Json bad = header().toMap();
        c.spoil(bad);
        EXPECT_THROW(ExportMetadata::fromMap(bad), RecordFormatError) << c.what;
    }
}

TEST(ImportOutcome, SuccessAndFailure)
{
    // The arguments are five bare integers in the order categories, items, item units, units,
    // duplicates. The values all differ, so swapping two of them in the factory would show up
    // below. Refused rows do not stop the import from counting as a success here.
    const ImportResult ok = ImportResult::success(4, 120, 150, 3, 2, {"row 9: no name"});
    EXPECT_TRUE(ok.isSuccess);
    EXPECT_EQ(ok.categoriesImported, 4);
    EXPECT_EQ(ok.itemsImported, 120);
    EXPECT_EQ(ok.itemUnitsImported, 150);
    EXPECT_EQ(ok.unitsImported, 3);
    EXPECT_EQ(ok.duplicatesSkipped, 2);
    EXPECT_EQ(ok.errors, QStringList{"row 9: no name"});
    EXPECT_FALSE(ok.message.has_value());

    const ImportResult failed = ImportResult::failure(QStringLiteral("File is damaged"));
    EXPECT_FALSE(failed.isSuccess);
    EXPECT_EQ(failed.categoriesImported + failed.itemsImported + failed.itemUnitsImported + failed.unitsImported
                  + failed.duplicatesSkipped,
              0);
    EXPECT_TRUE(failed.errors.isEmpty());
    EXPECT_EQ(failed.message, QStringLiteral("File is damaged"));
    // A failure may come without a message, so whoever shows it has to check before reading it.
    EXPECT_FALSE(ImportResult::failure(std::nullopt).message.has_value());
}

// What the result page calls an import: it failed when the file was refused or when no
// item was written while rows were refused (whatever units or categories it wrote),
// imported nothing when it wrote no row and refused none, else it imported.
TEST(ImportOutcome, AnImportThatWroteNoItemWhileRowsWereRefusedFailed)
{
    using Outcome = ImportResult::Outcome;
    // The counts are again categories, items, item units, units and duplicates. One category and
    // two units with no item and one refusal is still a failure, while two units with no refusal
    // count as imported. Six skipped duplicates alone wrote nothing, so they give nothingImported.
    // One item written outweighs the refusal in the last case.
    const std::pair<ImportResult, Outcome> cases[] = {
        {ImportResult::failure(QStringLiteral("File is damaged")), Outcome::failed},
        {ImportResult::success(0, 0, 0, 0, 0, {"Item Water: refused"}), Outcome::failed},
        {ImportResult::success(1, 0, 0, 2, 3, {"Item Water: refused"}), Outcome::failed},
        {ImportResult::success(0, 0, 0, 0, 6, {}), Outcome::nothingImported},
        {ImportResult::success(0, 0, 0, 0, 0, {}), Outcome::nothingImported},
        {ImportResult::success(0, 0, 0, 2, 4, {}), Outcome::imported},
        {ImportResult::success(0, 1, 1, 0, 4, {"Item Tea: refused"}), Outcome::imported},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].first.outcome(), cases[i].second) << "case " << i;
}

} // namespace
