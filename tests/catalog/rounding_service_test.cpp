// The reserved service that carries a document's rounding: never listed, found, scanned,
// exported, imported over, edited, deleted, sold or bought by hand, and moving no stock.
#include "catalog_file_fixture.h"
#include "seeded_store_fixture.h"

#include "l10n/language.h"
#include "models/message_data.h"
#include "models/rounding_line.h"
#include "models/stock_movement.h"
#include "utils/date_time.h"
#include "services/catalog_rows.h"
#include "services/export_service.h"
#include "services/helpers/item_helper.h"
#include "services/helpers/item_save_helper.h"
#include "services/helpers/list_filters.h"
#include "services/helpers/purchase_helper.h"
#include "services/helpers/sales_helper.h"
#include "services/helpers/stock_movement_helper.h"
#include "services/inventory_report.h"
#include "services/store_rows.h"

#include <QHash>
#include <QSet>

#include <functional>

namespace {

// Each test below reaches the reserved row through this id, and the shop's stray barcode hangs on
// it too.
const QString kRounding = RoundingLine::kItemId;

// The seeded shop (water, juice and the rounding service its first data made) with a
// service of its own, "Wash", and a barcode on the rounding service's row, as a broken
// copy from elsewhere might bring one.
struct RoundingShop : SeededStore
{
    // 24 is the water's opening stock, which the sale and purchase test expects to find untouched.
    RoundingShop() : SeededStore(24)
    {
        Item wash;
        wash.id = QStringLiteral("wash");
        wash.name = QStringLiteral("غسيل");
        // The English name holds "Rounding" on purpose: a search for that word must still find
        // this service while leaving the reserved one out.
        wash.nameEn = QStringLiteral("Rounding wash");
        wash.type = QStringLiteral("service");
        // The helper accepts this name because it only contains the reserved word among others.
        EXPECT_TRUE(svc().itemHelper().createItem(wash));
        ItemUnit stray;
        stray.id = QStringLiteral("stray");
        stray.item = kRounding;
        stray.serialNo = QStringLiteral("999");
        stray.qty = 1;
        // The row goes straight into the table because createItemUnit refuses any unit for the
        // reserved id.
        db().insert("item_units", stray.toMap());
        // The setup writes leave the sync queue here, so a test can take an empty queue as proof
        // that it wrote nothing itself.
        db().execute("DELETE FROM sync_queue");
    }

    // Gives the stored row as it stands, for comparing before and after a test. The row must
    // exist, since the result is dereferenced unchecked.
    Json serviceRow() { return *db().queryOne("SELECT * FROM items WHERE id = ?", Json::array({ss(kRounding)})); }
};

QSet<QString> idsOf(const std::vector<Item> &items)
{
    // A set makes the comparison independent of order, but it also hides duplicates; the counts
    // checked in the first test cover those. An item without an id becomes an empty string, which
    // matches no expected id.
    QSet<QString> ids;
    for (const Item &item : items)
        ids.insert(item.id.value_or(QString()));
    return ids;
}

} // namespace

TEST(RoundingService, NoListSearchOrLookUpEverShowsIt)
{
    RoundingShop s;
    // Taken before any look-up, so the last check can show that reading changed nothing in the
    // row.
    const Json made = s.serviceRow();
    EXPECT_EQ(Item::fromMap(made).name, RoundingLine::service().name);
    const StoreRows rows = s.svc().rows();
    const ItemRows items = rows.items();
    ItemHelper &helper = s.svc().itemHelper();
    // The limit of 100 is far above the items in the shop, so an absent id was filtered out and
    // not cut off.
    const auto search = [&](const QString &type, const QString &text) {
        return idsOf(items.search(type, text, ListOrder::NameAscending, 100));
    };

    // Each way of listing is a callable, run only in the loop below, where a failure is reported
    // under its own label.
    struct Case
    {
        const char *what;
        std::function<QSet<QString>()> listed;
        QSet<QString> expected;
    };
    // The table holds one row more than these three, the reserved service; a list that equals this
    // set has left it out.
    const QSet<QString> everything{kWater, kJuice, QStringLiteral("wash")};
    // The cases come in pairs where it matters: a search for "Round" must still give "wash", which
    // shows that the search works, while the Arabic name and the barcode 999 belong to the
    // reserved row alone and must give nothing.
    const std::vector<Case> cases = {
        {"every item", [&] { return idsOf(items.find()); }, everything},
        {"a page", [&] { return idsOf(items.find({}, ListOptions{.limit = 10, .offset = 0, .orderBy = "name"})); },
         everything},
        {"the services", [&] { return idsOf(items.find(Filters::itemsOfType(QStringLiteral("service")))); },
         {QStringLiteral("wash")}},
        {"items without a category",
         [&] { return idsOf(items.find(Filter("category IS NULL"))); }, everything},
        {"services matching its English name",
         [&] { return idsOf(items.find(rows.itemsOfTypeMatching(QStringLiteral("service"), QStringLiteral("Rounding")))); },
         {QStringLiteral("wash")}},
        {"services matching its Arabic name",
         [&] { return idsOf(items.find(rows.itemsOfTypeMatching(QStringLiteral("service"), QStringLiteral("تقريب")))); },
         {}},
        {"the search dialog, by its English name", [&] { return search(QStringLiteral("service"), QStringLiteral("Round")); },
         {QStringLiteral("wash")}},
        {"the search dialog, by its Arabic name", [&] { return search(QStringLiteral("service"), QStringLiteral("تقريب")); },
         {}},
        {"the search dialog, by its stray barcode", [&] { return search(QStringLiteral("service"), QStringLiteral("999")); },
         {}},
        {"the search dialog, everything", [&] { return search(QStringLiteral("service"), QString()); },
         {QStringLiteral("wash")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.listed(), c.expected) << c.what;

    // The counts agree with the lists.
    EXPECT_EQ(items.count(), 3);
    // Two services are stored, "wash" and the reserved one, so a count of 1 shows that counting
    // applies the same exclusion as listing.
    EXPECT_EQ(items.count(Filters::itemsOfType(QStringLiteral("service"))), 1);
    Filter counted = rows.itemsOfTypeMatching(QStringLiteral("service"), QStringLiteral("Round"));
    // The bound lies above the single expected match, so it cannot be what keeps the count at 1.
    counted.countUpTo = 10;
    EXPECT_EQ(items.count(counted), 1);

    // No barcode look-up finds it, nor the export; documents still read it by its id.
    EXPECT_FALSE(items.bySerial(QStringLiteral("999")));
    // The unit row with barcode 999 does exist and points at the reserved item, so an empty answer
    // comes from the exclusion and not from missing data.
    EXPECT_FALSE(helper.findItemBySerial(QStringLiteral("999")));
    // The export is read back as JSON so that its rows, its own item count and the preview's count
    // can be held against the same three items.
    const Json file = Json::parse(ExportService::catalogText(rows, s.svc().device()));
    QSet<QString> exported;
    for (const Json &item : file["tables"]["items"])
        exported.insert(QString::fromStdString(item["id"].get<std::string>()));
    EXPECT_EQ(exported, everything);
    EXPECT_EQ(file["metadata"]["itemsCount"], 3);
    EXPECT_EQ(ExportService::getExportPreview(rows, s.svc().device()).itemsCount, 3);
    // Hiding stops at the id: stored documents refer to the service by it, so a look-up by id has
    // to keep working.
    ASSERT_TRUE(helper.findItemById(kRounding));
    EXPECT_TRUE(items.exists(kRounding));
    EXPECT_EQ(s.serviceRow(), made);
}

// Tries each write by hand in turn and checks three things: the result says it failed, the console
// shows exactly the expected text, and the row, the movements and the queue are as before.
TEST(RoundingService, NoHandEditsItWritesItsStockOrMovesIt)
{
    RoundingShop s;
    ItemHelper &helper = s.svc().itemHelper();
    // Serves both as the source of the edited item and as the state that must still be stored at
    // the end.
    const Json before = s.serviceRow();
    Item edited = Item::fromMap(before);
    // The changed name makes an update that slipped through show up when the row is compared.
    edited.nameEn = QStringLiteral("Cash rounding");
    // The unit has no id, which is why its refusal is labelled item_units[new].
    ItemUnit unit;
    unit.item = kRounding;
    unit.serialNo = QStringLiteral("777");
    unit.qty = 1;

    // Read once for all the cases, so the language must not change until they have run; the loop
    // over languages comes after them.
    const std::string reserved = ItemHelper::reservedText().toStdString();
    struct Case
    {
        const char *what;
        std::function<bool()> write; // true when the write went through
        // The whole console output is compared, so an additional message fails the case as much as
        // a missing one.
        std::string console;
    };
    // Deleting and addToStock answer with a count, so more than 0 means written, while the others
    // answer with a result that is empty on refusal. addToStock is the quiet one: it changes no
    // row and prints nothing.
    const std::vector<Case> cases = {
        {"create", [&] { return bool(helper.createItem(RoundingLine::service())); },
         "Validation Error - items[" + kRounding.toStdString() + "]: " + reserved + "\n"},
        {"update", [&] { return bool(helper.updateItem(edited)); },
         "Validation Error - items[" + kRounding.toStdString() + "]: " + reserved + "\n"},
        {"delete", [&] { return helper.deleteItem(edited) > 0; },
         "Validation Error - items[" + kRounding.toStdString() + "]: " + reserved + "\n"},
        {"adjust its stock", [&] { return bool(helper.adjustStock(kRounding, 5)); },
         "Validation Error - items[" + kRounding.toStdString() + "]: " + reserved + "\n"},
        {"type its stock", [&] { return bool(helper.setStock(kRounding, 5, 0)); },
         "Validation Error - items[" + kRounding.toStdString() + "]: " + reserved + "\n"},
        {"give it a unit", [&] { return bool(helper.createItemUnit(unit)); },
         "Validation Error - item_units[new]: " + reserved + "\n"},
        {"move its stock", [&] { return helper.addToStock(kRounding, 5) > 0; }, ""},
        {"record a movement of it",
         [&] {
             // Type, quantity and user are all valid here, so the refusal can only be about the
             // item; itemUnit carries the item's id.
             StockMovement movement;
             movement.itemUnit = kRounding;
             movement.type = QStringLiteral("IN");
             movement.quantity = 5;
             movement.user = QStringLiteral("u1");
             return bool(s.svc().stockMovementHelper().createStockMovement(movement));
         },
         "Validation Error - stock_movements[new]: The rounding service moves no stock\n"},
    };
    for (const Case &c : cases) {
        // Starts as true so that the check below fails unless the write really reported a refusal.
        bool written = true;
        EXPECT_EQ(consoleOf([&] { written = c.write(); }), c.console) << c.what;
        EXPECT_FALSE(written) << c.what;
    }
    EXPECT_EQ(s.serviceRow(), before);
    // A refused stock change must not leave a movement behind either, and the seeded shop starts
    // with none.
    EXPECT_EQ(s.count("stock_movements"), 0);
    EXPECT_TRUE(s.queue().empty());

    // The item form's save says why, in the interface language.
    for (const char *language : {"en", "ar"}) {
        // The text is made in the language current at the time of the call, so both the save and
        // the comparison run under the same setting.
        Language::setCurrent(QString::fromLatin1(language));
        ItemSaveHelper::Changes changes;
        changes.item = edited;
        changes.editing = true;
        QString refusal;
        // The exception is caught inside the captured block, so the refusal outlives it and the
        // console output stays out of the test log. If save did not throw, the text would stay
        // empty and the Arabic check below would fail.
        consoleOf([&] {
            try {
                s.svc().itemSaveHelper().save(changes);
            } catch (const std::runtime_error &e) {
                refusal = QString::fromStdString(e.what());
            }
        });
        EXPECT_EQ(refusal, ItemHelper::reservedText());
        // Comparing with reservedText alone would pass if both ignored the language; the Arabic
        // word must appear in the "ar" pass and be absent in the "en" pass. Wrapping in
        // std::string compares the characters, not the pointers.
        EXPECT_EQ(refusal.contains(QStringLiteral("التقريب")), language == std::string("ar"));
    }
    // The language is not part of the shop, so it has to be put back by hand for the tests that
    // follow.
    Language::setCurrent(QStringLiteral("en"));
    EXPECT_EQ(s.serviceRow(), before);
}

// No product or service takes its name, in either language, trimmed and case-folded
// (" Rounding ", "ROUNDING", " تقريب "): created or renamed to it, each is refused saying
// why, in the interface language, and nothing is stored; an add-on (no line of a
// document) and a name that holds it among other words ("Rounding wash") are taken.
TEST(RoundingService, NoProductOrServiceTakesItsName)
{
    RoundingShop s;
    ItemHelper &helper = s.svc().itemHelper();
    // Builds the smallest item a case needs; std::nullopt stands for an item with no English name,
    // which is different from a blank one.
    const auto named = [](const char *id, const QString &name, std::optional<QString> nameEn, const char *type) {
        Item item;
        item.id = QString::fromLatin1(id);
        item.name = name;
        item.nameEn = std::move(nameEn);
        item.type = QString::fromLatin1(type);
        return item;
    };
    struct Case
    {
        Item item;
        bool taken;
    };
    // Either name field is enough for a refusal: "p1" and "p4" carry the English word in the main
    // name, "p2" has it only as English name, and "p3" has the Arabic word with an English name
    // that is free. "p5" passes because of its type, "p6" because the word is only part of the
    // name.
    const std::vector<Case> cases = {
        {named("p1", QStringLiteral(" Rounding "), std::nullopt, "item"), false},
        {named("p2", QStringLiteral("غسيل سريع"), QStringLiteral("rounding"), "service"), false},
        {named("p3", QStringLiteral(" تقريب "), QStringLiteral("Round"), "item"), false},
        {named("p4", QStringLiteral("ROUNDING"), std::nullopt, "service"), false},
        {named("p5", QStringLiteral("سكر"), QStringLiteral("Rounding"), "add"), true},
        {named("p6", QStringLiteral("Rounding off"), std::nullopt, "service"), true},
    };
    const std::string reserved = ItemHelper::reservedNameText().toStdString();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item.name.toStdString());
        bool written = false;
        const std::string said = consoleOf([&] { written = bool(helper.createItem(c.item)); });
        EXPECT_EQ(written, c.taken);
        // An accepted item prints nothing; a refused one prints one line with its own id, since
        // these items bring their ids with them.
        EXPECT_EQ(said, c.taken ? std::string() : "Validation Error - items[" + c.item.id->toStdString() + "]: " + reserved + "\n");
    }
    // Renamed to it: refused, the stored row as it was.
    const Json wash = *s.db().queryOne("SELECT * FROM items WHERE id = 'wash'");
    Item renamed = Item::fromMap(wash);
    // Two leading spaces and a small letter: after trimming and case folding this equals the
    // reserved English name.
    renamed.nameEn = QStringLiteral("  rounding");
    // Arabic has to be set before the update, because the refusal carries finished text; switching
    // back afterwards does not change it.
    Language::setCurrent(QStringLiteral("ar"));
    // Declared outside the captured block because consoleOf hands back only what was printed.
    Saved<Item> saved;
    consoleOf([&] { saved = helper.updateItem(renamed); });
    Language::setCurrent(QStringLiteral("en"));
    // An ASSERT, since the next line dereferences the refusal and there is none when the update
    // went through.
    ASSERT_TRUE(saved.refusedFor(RecordRefusal::Reason::Reserved));
    EXPECT_TRUE(saved.refusal()->text.contains(QStringLiteral("«تقريب»")));
    EXPECT_EQ(*s.db().queryOne("SELECT * FROM items WHERE id = 'wash'"), wash);
}

TEST(RoundingService, NoSaleOrPurchaseTakesALineOfIt)
{
    RoundingShop s;
    // The water line is an ordinary one, so the line after it is the only reason to refuse the
    // sale; the purchase is built the same way.
    const QList<SellItem> sold = {seededLine<SellItem>(kWater, kBottle, QStringLiteral("Bottle"), 2, 10),
                                  RoundingLine::saleLine({.value = 1, .tax = 0, .discount = 0})};
    const QList<BuyItem> bought = {seededLine<BuyItem>(kWater, kBottle, QStringLiteral("Bottle"), 2, 6),
                                   RoundingLine::purchaseLine({.value = 1, .tax = 0, .discount = 0})};
    struct Case
    {
        const char *language;
        QString sale;
        QString purchase;
    };
    const std::vector<Case> cases = {
        {"en", QStringLiteral("Rounding cannot be sold: it only carries the rounding of a document"),
         QStringLiteral("Rounding cannot be bought: it only carries the rounding of a document")},
        {"ar", QStringLiteral("لا يُباع التقريب: إنه يحمل تقريب المستند فقط"),
         QStringLiteral("لا يُشترى التقريب: إنه يحمل تقريب المستند فقط")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        Language::setCurrent(QString::fromLatin1(c.language));
        // The line among the items, or kept apart as the document's rounding line.
        const Sell sale = paidSale(QStringLiteral("Cash"), sold, QStringLiteral("u1"), QStringLiteral("Cashier"));
        Sell saleApart = sale;
        // The same two lines as in the first sale, but with the rounding moved to its own field: a
        // check that looked only through the items would miss it.
        saleApart.items = {sold[0]};
        saleApart.rounding = sold[1];
        // Pointers let one loop run over both forms without copying the documents.
        for (const Sell *handed : std::initializer_list<const Sell *>{&sale, &saleApart}) {
            QStringList saleTexts;
            for (const MessageData &m : s.svc().salesHelper().validateSale(*handed))
                saleTexts << m.message;
            // Comparing the whole list shows that the rounding is the only complaint and that it
            // is made once.
            EXPECT_EQ(saleTexts, QStringList{c.sale});
            EXPECT_FALSE(s.svc().salesHelper().createSale(*handed));
        }

        const Buy purchase = paidPurchase(QStringLiteral("Cash"), bought, QString(), QStringLiteral("u1"),
                                          QStringLiteral("Cashier"));
        // The purchase gets the same two forms as the sale.
        Buy purchaseApart = purchase;
        purchaseApart.items = {bought[0]};
        purchaseApart.rounding = bought[1];
        for (const Buy *handed : std::initializer_list<const Buy *>{&purchase, &purchaseApart}) {
            // Only the presence of the message is checked here, whereas the sale's list must match
            // as a whole.
            EXPECT_TRUE(s.svc().purchaseHelper().validatePurchase(*handed).contains(c.purchase));
            // createPurchase runs with its console output captured, and only its empty result is
            // checked.
            consoleOf([&] { EXPECT_FALSE(s.svc().purchaseHelper().createPurchase(*handed)); });
        }
    }
    Language::setCurrent(QStringLiteral("en"));
    EXPECT_EQ(s.count("sales"), 0);
    EXPECT_EQ(s.count("purchases"), 0);
    // A refusal has to come before any stock is moved, including that of the valid line: a stored
    // sale of two bottles would have left 22.
    EXPECT_EQ(s.stock(kWater), 24);
    EXPECT_EQ(s.stock(kRounding), 0);
}

TEST(RoundingService, ACatalogFileNeitherCarriesItNorReplacesIt)
{
    // Rows with its id, or a service under either of its names, are listed and left out
    // whatever the rule; the file's other rows are imported.
    Json tables = smallTables();
    // The third row of the small catalog serves as template, so the added rows have all its other
    // columns and differ only in id, names and type.
    const Json delivery = tables["items"][2];
    const auto row = [&](const char *id, const char *name, const char *nameEn, const char *type) {
        Json r = delivery;
        r["id"] = id;
        r["name"] = name;
        // A null pointer becomes a JSON null, a row without an English name.
        r["nameEn"] = nameEn ? Json(nameEn) : Json();
        r["type"] = type;
        return r;
    };
    // Refused for its id alone: neither the name "Other" nor the type would give it away. The
    // temporary behind c_str() lives until the end of this statement, by which time the row has
    // copied the text.
    tables["items"].push_back(row(RoundingLine::kItemId.toStdString().c_str(), "Other", nullptr, "item"));
    tables["items"].push_back(row("r2", "تقريب", nullptr, "service"));
    tables["items"].push_back(row("r3", "Cash rounding", "Rounding", "service"));
    tables["items"].push_back(row("r4", "تقريب", nullptr, "add"));
    // Its names trimmed and case-folded, on a product as on a service.
    tables["items"].push_back(row("r5", " Rounding ", nullptr, "item"));
    // The main name is free here and only the English one, in small letters, is reserved.
    tables["items"].push_back(row("r6", "Cash", "rounding", "service"));
    tables["items"].push_back(row("r7", " تقريب ", nullptr, "item"));

    // Each rule gets its own new store, so what one pass imported cannot become a conflict in the
    // next.
    for (const ConflictResolution resolution :
         {ConflictResolution::skip, ConflictResolution::replace, ConflictResolution::keepBoth}) {
        SCOPED_TRACE(int(resolution));
        CatalogFileStore s;
        // The service must be in place before its row is read on the next line, and it gives the
        // row with its id something to collide with.
        ASSERT_TRUE(s.svc->itemHelper().ensureRoundingService());
        const Json before = *s.db().queryOne("SELECT * FROM items WHERE id = ?", Json::array({ss(kRounding)}));
        // Drops what creating the service queued, so that the last check sees only what the import
        // added.
        s.clearQueue();
        const ImportResult r = s.import(resolution, writeFile(s.dir.path(), QStringLiteral("c.qpos"), signedCatalog(tables)));
        ASSERT_TRUE(r.isSuccess);
        const QString why = QStringLiteral(": ") + CatalogRows::reservedRowText();
        // Three catalog rows come first, so the added ones count from 4; row 7 is missing because
        // it is the add-on. Each message names the item by its English name where it has one, as
        // in row 6, and without the outer spaces, as in rows 8 and 10.
        EXPECT_EQ(r.errors, (QStringList{QStringLiteral("Item Other, row 4") + why,
                                         QStringLiteral("Item تقريب, row 5") + why,
                                         QStringLiteral("Item Rounding, row 6") + why,
                                         QStringLiteral("Item Rounding, row 8") + why,
                                         QStringLiteral("Item rounding, row 9") + why,
                                         QStringLiteral("Item تقريب, row 10") + why}));
        // Ten rows in the file less the six refused ones.
        EXPECT_EQ(r.itemsImported, 4); // Water, Tea, Delivery and the add-on
        EXPECT_EQ(*s.db().queryOne("SELECT * FROM items WHERE id = ?", Json::array({ss(kRounding)})), before);
        // The type condition keeps the imported add-on, which bears the same Arabic name, out of
        // this count.
        EXPECT_EQ(s.db().scalar("SELECT COUNT(*) FROM items WHERE type = 'service' AND (name = 'تقريب' OR "
                                "nameEn = 'Rounding')"),
                  1);
        EXPECT_FALSE(s.db().queryOne("SELECT 1 FROM sync_queue WHERE recordId = ?", Json::array({ss(kRounding)})));
    }
}

TEST(RoundingService, TheReportsCountItAsMoneyNeverAsAnItem)
{
    // A sale of two bottles whose header carries a cent its water line does not: the
    // cent is on the sale's rounding line.
    RoundingShop s;
    // One reading of the clock serves both the sale and the report's range, so the two cannot fall
    // on different days around midnight.
    const QDateTime at = DateTimes::now();
    Sell sale = paidSale(QStringLiteral("Cash"), {}, QStringLiteral("u1"), QStringLiteral("Cashier"));
    sale.id = QStringLiteral("s1");
    sale.invoiceNo = QStringLiteral("000000001");
    // Two bottles at 10 make 20.00, and the rounding line's value of 1 adds the 0.01.
    sale.total = sale.cash = 20.01;
    sale.createdAt = at;
    // The rows are inserted directly because createSale refuses a document that is handed over
    // with a rounding line.
    s.db().insert("sales", sale.toMap());
    s.db().insert("sales_items", seededLine<SellItem>(kWater, kBottle, QStringLiteral("Bottle"), 2, 10).toMap(*sale.id));
    s.db().insert("sales_items", RoundingLine::saleLine({.value = 1, .tax = 0, .discount = 0}).toMap(*sale.id));
    const StoreRows rows = s.svc().rows();

    // The sales report: the sale's total as stored, one line of goods.
    EXPECT_EQ(rows.sales().documents(Filter("id = 's1'")).front().total, 20.01);
    // Two rows are stored in sales_items for this sale, and only the water's is counted.
    EXPECT_EQ(rows.sales().lineCounts({QStringLiteral("s1")}), (QHash<QString, int>{{QStringLiteral("s1"), 1}}));

    // The inventory report: the water's two bottles, and no report of the rounding.
    InventoryReport::Request request;
    // First and last are the same date, so the report covers exactly the day of the sale.
    request.first = request.last = at.date();
    const InventoryReportData data = InventoryReport::analyse(rows, request);
    QSet<QString> reported;
    for (const InventoryItemReport &r : data.itemReports)
        reported.insert(r.itemId);
    // Juice and "wash" were not sold and are reported all the same, so the rounding service is
    // absent because it is excluded, not because it lacks sales.
    EXPECT_EQ(reported, (QSet<QString>{kWater, kJuice, QStringLiteral("wash")}));
    // The loop checks nothing if water is missing, which the comparison of ids above would already
    // have reported.
    for (const InventoryItemReport &r : data.itemReports)
        if (r.itemId == kWater)
            EXPECT_EQ(r.totalSalesQty, 2);
}
