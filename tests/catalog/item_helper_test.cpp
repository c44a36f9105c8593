#include "catalog_fixture.h"
#include "l10n/language.h"
#include "models/quantity.h"
#include "models/user.h"
#include "services/database.h"
#include "services/helpers/filter.h"
#include "services/helpers/item_helper.h"

#include <cstdio>
#include <functional>
#include <limits>
#include <stdexcept>

namespace {

using Changes = std::vector<std::pair<QString, double>>;
using Queue = std::vector<std::string>;

// An item "i1" with a piece "p1" (barcode 100, factor 1, primary) and a box "b1"
// (barcode 200, factor 12).
struct Stocked : CatalogStore
{
    ItemHelper &items = svc->itemHelper();

    Stocked()
    {
        Item item = goods(QStringLiteral("سكر"), QStringLiteral("i1"));
        item.unit = QStringLiteral("p1");
        items.createItem(item);
        items.createItemUnit(variation(QStringLiteral("i1"), QStringLiteral("100"), 1, QStringLiteral("p1")));
        items.createItemUnit(variation(QStringLiteral("i1"), QStringLiteral("200"), 12, QStringLiteral("b1")));
        stockChanges.clear();
        clearQueue();
    }
};

std::vector<QString> unitIds(const Item &item)
{
    std::vector<QString> out;
    for (const auto &unit : item.units)
        out.push_back(unit.id.value_or(QString()));
    return out;
}

} // namespace

TEST(ItemHelper, BarcodeGivesTheOwningItemWithOnlyTheScannedUnit)
{
    Stocked s;
    for (const bool bySerial : {true, false}) {
        const auto found = bySerial ? s.items.findItemBySerial(QStringLiteral("200")) : s.svc->rows().items().bySerial(QStringLiteral("200"));
        ASSERT_TRUE(found);
        EXPECT_EQ(found->id, QStringLiteral("i1"));
        EXPECT_EQ(found->name, QStringLiteral("سكر"));
        ASSERT_EQ(found->units.size(), 1u);
        EXPECT_EQ(found->units[0].id, QStringLiteral("b1"));
        EXPECT_EQ(found->units[0].qty, 12);
    }
    EXPECT_FALSE(s.items.findItemBySerial(QStringLiteral("999")));
    EXPECT_FALSE(s.items.findItemBySerial(QString()));
    // A barcode is matched whole, not as a prefix.
    EXPECT_FALSE(s.items.findItemBySerial(QStringLiteral("10")));

    // A unit whose item is gone gives nothing.
    s.db().execute("DELETE FROM items WHERE id = 'i1'");
    EXPECT_FALSE(s.items.findItemBySerial(QStringLiteral("100")));
    EXPECT_FALSE(s.svc->rows().items().bySerial(QStringLiteral("100")));
}

TEST(ItemHelper, ListsCarryEachItemsUnitsInInsertionOrder)
{
    CatalogStore s;
    ItemHelper &items = s.svc->itemHelper();
    for (const char *id : {"a", "b", "c"}) {
        Item item = goods(QStringLiteral("item ") + QLatin1String(id), QLatin1String(id));
        item.category = QLatin1String(id) == QLatin1String("b") ? QStringLiteral("cat2") : QStringLiteral("cat1");
        ASSERT_TRUE(items.createItem(item));
    }
    // Units are added interleaved across items; "z" sorts after "a" but comes first.
    items.createItemUnit(variation("c", "c1", 1, "z"));
    items.createItemUnit(variation("a", "a1", 1, "z2"));
    items.createItemUnit(variation("c", "c2", 6, "a"));
    items.createItemUnit(variation("a", "a2", 2, "m"));

    const auto all = s.svc->rows().items().find({}, ListOptions{.orderBy = "name"});
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(unitIds(all[0]), (std::vector<QString>{"z2", "m"}));
    EXPECT_TRUE(all[1].units.empty());
    EXPECT_EQ(unitIds(all[2]), (std::vector<QString>{"z", "a"}));
    EXPECT_EQ(unitIds(*items.findItemById("c")), (std::vector<QString>{"z", "a"}));
    EXPECT_FALSE(items.findItemById("nope"));

    // Paging and filtering, with the counts agreeing with the lists.
    const auto page = s.svc->rows().items().find({}, ListOptions{.limit = 1, .offset = 2, .orderBy = "name"});
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page[0].id, QStringLiteral("c"));
    EXPECT_EQ(unitIds(page[0]), (std::vector<QString>{"z", "a"}));
    const Filter cat1("category = ?", Json::array({"cat1"}));
    EXPECT_EQ(s.svc->rows().items().find(cat1).size(), 2u);
    EXPECT_EQ(s.svc->rows().items().count(cat1), 2);
    EXPECT_EQ(s.svc->rows().items().count(), 3);
    EXPECT_EQ(s.svc->rows().items().ofCategory("cat2").size(), 1u);
    EXPECT_TRUE(s.svc->rows().items().ofCategory("empty").empty());

    EXPECT_EQ(s.svc->rows().items().units(Filter("item = ?", Json::array({"a"}))).size(), 2u);
    EXPECT_EQ(s.svc->rows().items().units().size(), 4u);
    EXPECT_EQ(items.findItemUnit("m")->serialNo, QStringLiteral("a2"));
    EXPECT_FALSE(items.findItemUnit("none"));
}

TEST(ItemHelper, NamesAndBarcodesAreUnique)
{
    Stocked s;
    // Any type of entry holds its name: a service's name refuses goods.
    Item service = goods(QStringLiteral("توصيل"));
    service.type = QStringLiteral("service");
    ASSERT_TRUE(s.items.createItem(service));
    s.clearQueue();

    struct Case { Item item; std::string console; };
    const std::vector<Case> cases = {
        {goods(QStringLiteral("توصيل")), "Validation Error - items[new]: Item name already exists\n"},
        {goods(QStringLiteral("سكر"), QStringLiteral("i9")), "Validation Error - items[i9]: Item name already exists\n"},
    };
    for (const auto &c : cases) {
        std::optional<Item> result;
        EXPECT_EQ(consoleOf([&] { result = s.items.createItem(c.item); }), c.console);
        EXPECT_FALSE(result);
    }
    // Only the name is compared, exactly.
    Item english = goods(QStringLiteral("Sugar"));
    english.nameEn = QStringLiteral("سكر");
    EXPECT_TRUE(s.items.createItem(english));
    EXPECT_TRUE(s.items.itemExists(QStringLiteral("Sugar")));
    EXPECT_FALSE(s.items.itemExists(QStringLiteral("sugar")));

    std::optional<ItemUnit> unit;
    EXPECT_EQ(consoleOf([&] { unit = s.items.createItemUnit(variation("i1", "200", 3)); }),
              "Validation Error - item_units[new]: Serial number already exists\n");
    EXPECT_FALSE(unit);
    EXPECT_EQ(consoleOf([&] { unit = s.items.createItemUnit(variation("other", "100", 3, "x1")); }),
              "Validation Error - item_units[x1]: Serial number already exists\n");
    EXPECT_FALSE(unit);
    EXPECT_TRUE(s.items.serialNoExists(QStringLiteral("100")));
    EXPECT_FALSE(s.items.serialNoExists(QStringLiteral("300")));

    // The refusals wrote nothing; the one accepted item queued its creation.
    EXPECT_EQ(s.rows("items"), 3);
    EXPECT_EQ(s.rows("item_units"), 2);
    ASSERT_EQ(s.queue().size(), 1u);
    EXPECT_EQ(s.queue()[0].rfind("items CREATE ", 0), 0u);
    EXPECT_TRUE(s.stockChanges.empty());

    // The barcode is not checked again on update.
    ItemUnit box = *s.items.findItemUnit("b1");
    box.serialNo = QStringLiteral("100");
    EXPECT_TRUE(s.items.updateItemUnit(box));
}

TEST(ItemHelper, ItemWritesStampAndQueueTheItem)
{
    CatalogStore s;
    ItemHelper &items = s.svc->itemHelper();
    Item item = goods(QStringLiteral("Rice"));
    item.syncStatus = 1;
    item.qty = 4;
    const auto created = items.createItem(item);
    ASSERT_TRUE(created);
    ASSERT_TRUE(created->id);
    EXPECT_EQ(created->syncStatus, 0);
    EXPECT_EQ(created->qty, 4);
    EXPECT_TRUE(created->units.empty());

    Item changed = *created;
    changed.name = QStringLiteral("Rice 5kg");
    changed.syncStatus = 1;
    const auto updated = items.updateItem(changed);
    ASSERT_TRUE(updated);
    EXPECT_EQ(updated->name, QStringLiteral("Rice 5kg"));
    EXPECT_EQ(updated->syncStatus, 0);
    // Updating an item that is not stored gives nothing and queues nothing.
    EXPECT_FALSE(items.updateItem(goods(QStringLiteral("Ghost"), QStringLiteral("ghost"))));

    const std::string id = created->id->toStdString();
    ASSERT_EQ(s.queue().size(), 3u); // the opening stock's movement between them
    EXPECT_EQ(s.queue()[0], "items CREATE " + id);
    EXPECT_EQ(s.queue()[1].rfind("stock_movements CREATE ", 0), 0u);
    EXPECT_EQ(s.queue()[2], "items UPDATE " + id);
    EXPECT_TRUE(s.stockChanges.empty());
}

TEST(ItemHelper, UnitWritesReportStockChangesAndResendTheItem)
{
    Stocked s;
    // A new unit reports its quantity.
    ASSERT_TRUE(s.items.createItemUnit(variation("i1", "300", 0.5, "k1")));
    ASSERT_TRUE(s.items.createItemUnit(variation("i1", "400", 24, "k2")));

    // Same quantity, new price and barcode: nothing reported.
    ItemUnit k2 = *s.items.findItemUnit("k2");
    k2.price = 99;
    k2.serialNo = QStringLiteral("401");
    k2.syncStatus = 1;
    const auto same = s.items.updateItemUnit(k2);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->price, 99);
    EXPECT_EQ(same->syncStatus, 0);

    // A changed quantity reports the difference.
    k2.qty = 20;
    ASSERT_TRUE(s.items.updateItemUnit(k2));
    EXPECT_EQ(s.items.deleteItemUnit("k2"), 1);
    EXPECT_EQ(s.items.deleteItemUnit("k2"), 0);

    EXPECT_EQ(s.stockChanges, (Changes{{"i1", 0.5}, {"i1", 24}, {"i1", -4}, {"i1", -20}}));
    // Each stock change queues the whole item as an update (one pending update of the
    // item carries them all); the units queue nothing of their own.
    EXPECT_EQ(s.queue(), Queue(1, "items UPDATE i1"));

    // A unit whose item does not exist is still written, but reports nothing.
    s.stockChanges.clear();
    s.clearQueue();
    ASSERT_TRUE(s.items.createItemUnit(variation("orphan", "500", 5, "o1")));
    ItemUnit orphan = *s.items.findItemUnit("o1");
    orphan.qty = 7;
    ASSERT_TRUE(s.items.updateItemUnit(orphan));
    EXPECT_EQ(s.items.deleteItemUnit("o1"), 1);
    EXPECT_TRUE(s.stockChanges.empty());
    EXPECT_TRUE(s.queue().empty());

    // Updating a unit that is not stored gives nothing and reports nothing.
    EXPECT_FALSE(s.items.updateItemUnit(variation("i1", "600", 3, "missing")));
    EXPECT_TRUE(s.stockChanges.empty());
}

TEST(ItemHelper, DeletingAnItemTakesItsUnitsWithIt)
{
    Stocked s;
    Item other = goods(QStringLiteral("Tea"), QStringLiteral("i2"));
    s.items.createItem(other);
    s.items.createItemUnit(variation("i2", "700", 2, "t1"));
    s.items.createItemUnit(variation("i2", "701", 3, "t2"));
    s.stockChanges.clear();
    s.clearQueue();

    std::vector<std::string> order;
    auto &l = s.svc->listener();
    auto deleted = l.onItemDeleted;
    l.onItemDeleted = [&](const QString &id) {
        // The item row is gone by now; the stock change came before, against the item.
        order.push_back("deleted " + id.toStdString() + " rows " + std::to_string(s.rows("items")));
        deleted(id);
    };

    EXPECT_EQ(s.items.deleteItem(other), 1);
    EXPECT_EQ(s.stockChanges, (Changes{{"i2", -5}}));
    EXPECT_EQ(order, (std::vector<std::string>{"deleted i2 rows 1"}));
    EXPECT_EQ(s.queue(), (Queue{"items UPDATE i2", "items DELETE i2"}));
    EXPECT_EQ(s.rows("item_units"), 2);

    s.stockChanges.clear();
    s.clearQueue();
    EXPECT_EQ(s.items.deleteItem(*s.items.findItemById("i1")), 1);
    EXPECT_EQ(s.stockChanges, (Changes{{"i1", -13}}));
    EXPECT_EQ(s.queue(), (Queue{"items UPDATE i1", "items DELETE i1"}));
    EXPECT_EQ(s.rows("item_units"), 0);

    // An item without units loses only its own row; an unknown one deletes nothing.
    s.items.createItem(goods(QStringLiteral("Salt"), QStringLiteral("i3")));
    EXPECT_EQ(s.items.deleteItem(goods(QStringLiteral("Salt"), QStringLiteral("i3"))), 1);
    EXPECT_EQ(s.items.deleteItem(goods(QStringLiteral("Ghost"), QStringLiteral("gone"))), 0);
    EXPECT_EQ(s.items.deleteItem(goods(QStringLiteral("No id"))), 0);
    EXPECT_EQ(s.rows("items"), 0);
}

TEST(ItemHelper, AFailedDeletionLeavesItemUnitsAndQueueUntouched)
{
    Stocked s;
    s.svc->listener().onItemDeleted = [](const QString &) { throw std::runtime_error("queue unavailable"); };
    EXPECT_THROW(s.items.deleteItem(*s.items.findItemById("i1")), std::runtime_error);
    EXPECT_EQ(s.rows("items"), 1);
    EXPECT_EQ(s.rows("item_units"), 2);
    EXPECT_EQ(s.items.findItemUnit("p1")->syncStatus, 0);
    EXPECT_TRUE(s.queue().empty());

    // Deleting the units alone is also all or nothing.
    s.svc->listener().onItemUpdated = [](const Item &) { throw std::runtime_error("queue unavailable"); };
    EXPECT_THROW(s.items.deleteItemUnitsByItem("i1"), std::runtime_error);
    EXPECT_EQ(s.rows("item_units"), 2);
}

TEST(ItemHelper, DeletingUnitsByItemReportsMinusTheirTotal)
{
    Stocked s;
    EXPECT_EQ(s.items.deleteItemUnitsByItem("i1"), 2);
    EXPECT_EQ(s.stockChanges, (Changes{{"i1", -13}}));
    EXPECT_EQ(s.queue(), (Queue{"items UPDATE i1"}));
    EXPECT_EQ(s.rows("items"), 1);
    EXPECT_EQ(s.items.deleteItemUnitsByItem("i1"), 0);
    EXPECT_EQ(s.stockChanges.size(), 1u);
}

TEST(ItemHelper, UnitFactorsAndStock)
{
    Stocked s;
    EXPECT_EQ(s.items.primaryUnitId("i1"), QStringLiteral("p1"));
    EXPECT_FALSE(s.items.primaryUnitId("none"));
    EXPECT_EQ(s.items.unitConversionFactor("b1"), 12);
    EXPECT_EQ(s.items.unitConversionFactor("p1"), 1);
    EXPECT_EQ(s.items.unitConversionFactor("missing"), 1.0);

    // Batch forms: one entry per stored id, duplicates and unknown ids tolerated.
    const auto primaries = s.svc->rows().items().primaryUnitIds({"i1", "i1", "none"});
    EXPECT_EQ(primaries.size(), 1);
    EXPECT_EQ(primaries.value("i1"), QStringLiteral("p1"));
    const auto factors = s.svc->rows().items().unitConversionFactors({"b1", "p1", "missing"});
    EXPECT_EQ(factors.size(), 2);
    EXPECT_EQ(factors.value("b1"), 12);
    QStringList many;
    for (int i = 0; i < 1200; ++i)
        many << QStringLiteral("x%1").arg(i);
    many << QStringLiteral("b1");
    EXPECT_EQ(s.svc->rows().items().unitConversionFactors(many).value("b1"), 12);

    // From an item already loaded with its units.
    const Item item = *s.items.findItemById("i1");
    EXPECT_EQ(ItemHelper::unitFactorOf(item, "p1"), 1.0);
    EXPECT_EQ(ItemHelper::unitFactorOf(item, "b1"), 12.0);
    EXPECT_FALSE(ItemHelper::unitFactorOf(item, "other"));

    // Stock moves in base units in one statement: 2 boxes of 12, then 3 pieces out.
    EXPECT_EQ(s.items.addToStock("i1", 2 * *ItemHelper::unitFactorOf(item, "b1")), 1);
    EXPECT_EQ(s.items.addToStock("i1", -3 * *ItemHelper::unitFactorOf(item, "p1")), 1);
    EXPECT_EQ(s.items.addToStock("none", 5), 0);
    EXPECT_EQ(s.items.findItemById("i1")->qty, 21);
    // Document stock changes are not reported to the listener.
    EXPECT_TRUE(s.stockChanges.empty());
    EXPECT_TRUE(s.queue().empty());
}

// A store searched by an older program holds a name index without the English names: the
// index is made again, so an English name is found through it too.
TEST(ItemHelper, AnOlderSearchIndexIsMadeAgainWithTheEnglishNames)
{
    CatalogStore s;
    Database &db = s.svc->database();
    // The store as the older program left it: its index in place of today's.
    for (const char *trigger : {"items_search_insert", "items_search_delete", "items_search_update"})
        db.exec(std::string("DROP TRIGGER ") + trigger);
    db.exec("DROP TABLE items_search");
    db.exec("CREATE VIRTUAL TABLE items_search USING fts5(name, categoryName, content='items', "
            "content_rowid='rowid', tokenize='trigram')");
    db.exec("CREATE TRIGGER items_search_insert AFTER INSERT ON items BEGIN "
            "INSERT INTO items_search(rowid, name, categoryName) VALUES (new.rowid, new.name, new.categoryName); END");
    Item item = goods(QStringLiteral("سكر ناعم"), QStringLiteral("i1"));
    item.nameEn = QStringLiteral("Fine Sugar");
    ASSERT_TRUE(s.svc->itemHelper().createItem(item));
    ASSERT_TRUE(s.svc->itemHelper().createItemUnit(variation(QStringLiteral("i1"), QStringLiteral("4999"), 1, QStringLiteral("p1"))));

    // The selling and purchase screens make it as they open.
    ItemHelper fresh(db, s.svc->listener(), s.svc->shopState(), s.svc->stockMovementHelper());
    ASSERT_TRUE(fresh.ensureSearchIndex());
    const auto ids = [&](const QString &text) {
        std::vector<QString> out;
        for (const Item &i : ItemRows(db).search(QStringLiteral("item"), text, ListOrder::OldestFirst, 100))
            out.push_back(i.id.value_or(QString()));
        return out;
    };
    EXPECT_EQ(ids(QStringLiteral("Fine Sugar")), std::vector<QString>{QStringLiteral("i1")});
    EXPECT_EQ(ids(QStringLiteral("ناعم")), std::vector<QString>{QStringLiteral("i1")});
    EXPECT_EQ(ids(QStringLiteral("4999")), std::vector<QString>{QStringLiteral("i1")});
    EXPECT_TRUE(ids(QStringLiteral("Coarse")).empty());
    const auto sql = db.queryOne("SELECT sql FROM sqlite_master WHERE name = 'items_search'");
    ASSERT_TRUE(sql);
    EXPECT_NE((*sql)["sql"].get<std::string>().find("nameEn"), std::string::npos);
}

// The item search reads a rare text's rows from the index, finds a frequent one among
// the first rows in the list's order, reads the candidates of a text the first rows miss,
// and reads the whole table for a text in most rows: each way gives what a plain LIKE
// over the table gives, in the list's order, up to the limit.
TEST(ItemHelper, TheItemSearchFindsWhatLikeFindsHoweverCommonTheText)
{
    CatalogStore s;
    Database &db = s.db();
    ItemHelper &items = s.svc->itemHelper();
    ASSERT_TRUE(items.ensureSearchIndex());
    // 4,000 goods in id order: all "Goods", the last 500 also "Late", three "Rare"; 5,200
    // services "Fix", and two late goods "Fix" as well.
    db.transaction([&] {
        auto insert = db.prepare("INSERT INTO items (id, name, nameEn, taxPerc, type, unit, categoryName, qty, lowStockThreshold, "
                                 "qtyReminderEnabled, expiryReminderEnabled, reorderIndex, syncStatus, lastModified) "
                                 "VALUES (?, ?, ?, 15.0, ?, ?, 'Shelf', 0.0, 0, 0, 0, 0, 0, '2025-01-01T10:00:00.000')");
        const auto add = [&](const std::string &id, const std::string &name, const std::string &type) {
            insert.bind(1, std::string_view(id)).bind(2, std::string_view(name)).bind(3, std::string_view(name + " en"))
                .bind(4, std::string_view(type)).bind(5, std::string_view(id + "u"));
            insert.run();
        };
        for (int i = 0; i < 4000; ++i) {
            char id[16];
            std::snprintf(id, sizeof id, "g%05d", i);
            std::string name = "Goods " + std::to_string(i);
            if (i >= 3500)
                name += " Late";
            if (i == 7 || i == 1234 || i == 3999)
                name += " Rare";
            if (i == 3600 || i == 3700)
                name += " Fix";
            add(id, name, "item");
        }
        for (int i = 0; i < 5200; ++i)
            add("s" + std::to_string(i), "Fix " + std::to_string(i), "service");
    });
    const auto ids = [](const std::vector<Item> &found) {
        std::vector<QString> out;
        for (const Item &i : found)
            out.push_back(i.id.value_or(QString()));
        return out;
    };
    const auto like = [&](const QString &text, ListOrder order, int limit) {
        const QString pattern = Query::likeContaining(text);
        ListOptions options;
        options.limit = limit;
        options.order = order;
        return ids(s.svc->rows().items().find(Filter("type = 'item' AND (" + Query::likeAny({"name", "nameEn", "categoryName"}) + ")",
                                          Json::array({ss(pattern), ss(pattern), ss(pattern)})),
                                   options));
    };
    struct Case
    {
        QString text;
        int limit;
        size_t found;
    };
    const Case cases[] = {
        {QStringLiteral("rare"), 100, 3},     // a few candidates
        {QStringLiteral("Goods"), 100, 100},  // in every row: the first rows hold the page
        {QStringLiteral("oods 39"), 100, 100},// 111 candidates, the page cut at the limit
        {QStringLiteral("Goods"), 4500, 4000},// the first rows hold too few: the candidates
        {QStringLiteral("LATE"), 100, 100},   // 500 candidates, none among the first rows
        {QStringLiteral("Fix"), 100, 2},      // 5,202 candidates, nearly all services: the table
        {QStringLiteral("shelf"), 50, 50},    // every row's category
        {QStringLiteral("zz"), 100, 0},
    };
    for (const Case &c : cases) {
        for (const ListOrder order : {ListOrder::OldestFirst, ListOrder::NewestFirst}) {
            SCOPED_TRACE(c.text.toStdString() + " " + orderClause(order) + " " + std::to_string(c.limit));
            const auto found = ids(s.svc->rows().items().search(QStringLiteral("item"), c.text, order, c.limit));
            EXPECT_EQ(found.size(), c.found);
            EXPECT_EQ(found, like(c.text, order, c.limit));
        }
    }
}

namespace {

// The movements of an item as "type quantity reference notes user", oldest first.
std::vector<std::string> movementsOf(CatalogStore &s, const QString &itemId)
{
    std::vector<std::string> out;
    for (const Json &m : s.db().query("SELECT * FROM stock_movements WHERE itemUnit = ? ORDER BY rowid",
                                      Json::array({ss(itemId)})))
        out.push_back(m["type"].get<std::string>() + " " + QString::number(m["quantity"].get<double>()).toStdString()
                      + " " + m["reference"].get<std::string>() + " " + m["notes"].get<std::string>() + " "
                      + m["user"].get<std::string>());
    return out;
}

double movedStock(CatalogStore &s, const QString &itemId)
{
    return s.db()
        .scalar("SELECT TOTAL(CASE type WHEN 'IN' THEN quantity ELSE -quantity END) FROM stock_movements "
                "WHERE itemUnit = ?",
                Json::array({ss(itemId)}))
        .get<double>();
}

} // namespace

// Stock typed for a new item, or a change typed on an item, is a movement of that
// figure, stored and queued with the item; a recovery rebuilds stock from these.
TEST(ItemHelper, TypedStockIsAStockMovementOfTheDifference)
{
    CatalogStore s;
    ItemHelper &items = s.svc->itemHelper();
    Item rice = goods(QStringLiteral("Rice"), QStringLiteral("r1"));
    rice.qty = 7.5;
    ASSERT_TRUE(items.createItem(rice));
    Item salt = goods(QStringLiteral("Salt"), QStringLiteral("s1")); // nothing in stock: no movement
    ASSERT_TRUE(items.createItem(salt));
    Item owed = goods(QStringLiteral("Owed"), QStringLiteral("o1")); // below 0 leaves
    owed.qty = -2;
    ASSERT_TRUE(items.createItem(owed));

    User clerk;
    clerk.id = QStringLiteral("clerk");
    clerk.name = QStringLiteral("Clerk");
    s.svc->setUser(clerk);
    Language::setCurrent(QStringLiteral("ar"));
    for (const double difference : {2.5, 0.0, -6.0}) { // up, unchanged, down
        ASSERT_TRUE(items.adjustStock(QStringLiteral("r1"), difference));
    }
    Language::setCurrent(QStringLiteral("en"));

    EXPECT_EQ(movementsOf(s, QStringLiteral("r1")),
              (std::vector<std::string>{"IN 7.5 Opening stock Opening stock system",
                                        "IN 2.5 Stock adjustment تسوية مخزون clerk",
                                        "OUT 6 Stock adjustment تسوية مخزون clerk"}));
    EXPECT_TRUE(movementsOf(s, QStringLiteral("s1")).empty());
    EXPECT_EQ(movementsOf(s, QStringLiteral("o1")),
              (std::vector<std::string>{"OUT 2 Opening stock Opening stock system"}));
    for (const char *id : {"r1", "s1", "o1"})
        EXPECT_DOUBLE_EQ(movedStock(s, QString::fromLatin1(id)), items.findItemById(QString::fromLatin1(id))->qty) << id;
    // Each movement is queued for the server.
    EXPECT_EQ(s.db().scalar("SELECT COUNT(*) FROM sync_queue WHERE tableName = 'stock_movements'").get<qint64>(), 4);

    // A movement the store refuses takes the item's change back with it.
    s.db().exec("CREATE TRIGGER no_movements BEFORE INSERT ON stock_movements BEGIN SELECT RAISE(ABORT, 'no'); END");
    EXPECT_ANY_THROW(items.adjustStock(QStringLiteral("r1"), 5));
    EXPECT_EQ(items.findItemById(QStringLiteral("r1"))->qty, 4);
    Item sugar = goods(QStringLiteral("Sugar"), QStringLiteral("g1"));
    sugar.qty = 3;
    EXPECT_ANY_THROW(items.createItem(sugar));
    EXPECT_FALSE(items.findItemById(QStringLiteral("g1")));
}

namespace {

// The movements of an item as "type quantity", each quantity in its shortest decimal
// form, oldest first.
std::vector<std::string> figuresOf(CatalogStore &s, const QString &itemId)
{
    std::vector<std::string> out;
    for (const Json &m : s.db().query("SELECT type, quantity FROM stock_movements WHERE itemUnit = ? ORDER BY rowid",
                                      Json::array({ss(itemId)})))
        out.push_back(m["type"].get<std::string>() + " "
                      + QString::number(m["quantity"].get<double>(), 'g', QLocale::FloatingPointShortest).toStdString());
    return out;
}

} // namespace

// A stock typed over the one shown is stored as typed, exactly, whatever stood before
// (binary left 1.2600000000093132 over 999,980); the movement is the difference in whole
// thousandths, so the movements still add up to the stock. A sale made since the stock
// was shown stays; noise an earlier edit left is typed away; a part of a thousandth that
// a unit factor left goes out with the movement.
TEST(ItemHelper, ATypedStockIsStoredAsTyped)
{
    struct Case
    {
        const char *name;
        double stock;    // what the item holds when the form shows it
        double sold;     // what a sale takes while the form is open
        double typed;
        double stored;   // the stock after the save
        std::vector<std::string> movements; // of the save
    };
    const Case cases[] = {
        {"999,980 to 1.26", 999980, 0, 1.26, 1.26, {"OUT 999978.74"}},
        {"999,980 to 100.1", 999980, 0, 100.1, 100.1, {"OUT 999879.9"}},
        {"999,980 to 0.3", 999980, 0, 0.3, 0.3, {"OUT 999979.7"}},
        {"999,980.76 to 1.26", 999980.76, 0, 1.26, 1.26, {"OUT 999979.5"}},
        {"0.3 to 999,980", 0.3, 0, 999980, 999980, {"IN 999979.7"}},
        {"a sale of 0.5 meanwhile", 999980, 0.5, 1.26, 0.76, {"OUT 999978.74"}},
        {"below zero", 2.5, 0, -4.75, -4.75, {"OUT 7.25"}},
        {"noise an earlier edit left", 1.2600000000093132, 0, 100.1, 100.1, {"IN 98.84"}},
        {"noise typed away", 1.2600000000093132, 0, 1.26, 1.26, {}},
        {"a part of a thousandth", 0.00025, 0, 2, 2, {"IN 1.99975"}},
        {"unchanged", 5, 0, 5, 5, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CatalogStore s;
        ItemHelper &items = s.svc->itemHelper();
        ASSERT_TRUE(items.createItem(goods(QStringLiteral("Rice"), QStringLiteral("r1"))));
        s.db().execute("UPDATE items SET qty = ? WHERE id = 'r1'", Json::array({c.stock}));
        if (c.sold)
            items.addToStock(QStringLiteral("r1"), -c.sold);
        const auto stored = items.setStock(QStringLiteral("r1"), c.typed, c.stock);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->qty, c.stored);
        EXPECT_EQ(items.findItemById(QStringLiteral("r1"))->qty, c.stored);
        EXPECT_EQ(figuresOf(s, QStringLiteral("r1")), c.movements);
    }
}

// Edit after edit from 999,980, the stock is each typed figure exactly, and the sum of
// the movements in whole thousandths, which a recovery rebuilds the stock from, gives it
// too.
TEST(ItemHelper, ManyTypedStocksInARowStayExact)
{
    CatalogStore s;
    ItemHelper &items = s.svc->itemHelper();
    Item rice = goods(QStringLiteral("Rice"), QStringLiteral("r1"));
    rice.qty = 999980;
    ASSERT_TRUE(items.createItem(rice));
    const double typed[] = {1.26, 100.1, 0.3, 999980.76, 1.26, 12.34, 0.3, 7.005, 999980};
    for (int round = 0; round < 5; ++round) {
        for (const double figure : typed) {
            SCOPED_TRACE(figure);
            const double shown = items.findItemById(QStringLiteral("r1"))->qty;
            ASSERT_TRUE(items.setStock(QStringLiteral("r1"), figure, shown));
            EXPECT_EQ(items.findItemById(QStringLiteral("r1"))->qty, figure);
            Quantity::Sum moved;
            for (const Json &m : s.db().query("SELECT type, quantity FROM stock_movements WHERE itemUnit = 'r1'"))
                moved.add(m["type"] == "IN" ? m["quantity"].get<double>() : -m["quantity"].get<double>());
            EXPECT_EQ(moved.value(), figure);
        }
    }
    EXPECT_EQ(s.rows("stock_movements"), 1 + 5 * 9);
}

// A typed change of stock takes three decimals at most, as a document's line does, with
// the same message: a fourth decimal, or a part of a thousandth that rounds to nothing, is
// refused with a validation line and moves nothing. So is such an opening stock.
TEST(ItemHelper, TypedStockHasAtMostThreeDecimals)
{
    Stocked s;
    ASSERT_TRUE(s.items.adjustStock(QStringLiteral("i1"), 10));
    const auto refusal = [](const char *shown) {
        return std::string("Validation Error - items[i1]: The quantity of سكر (") + shown + ") can have at most 3 decimals\n";
    };
    struct Case
    {
        const char *name;
        std::function<bool(ItemHelper &)> write;
        const char *shown;
    };
    const Case cases[] = {
        {"a change of 1.0005", [](ItemHelper &i) { return i.adjustStock(QStringLiteral("i1"), 1.0005).has_value(); },
         "1.0005"},
        {"a change of 1e-9", [](ItemHelper &i) { return i.adjustStock(QStringLiteral("i1"), 1e-9).has_value(); },
         "0.000000001"},
        {"a change of -5e-13", [](ItemHelper &i) { return i.adjustStock(QStringLiteral("i1"), -5e-13).has_value(); },
         "-0.0000000000005"},
        {"a change of 0.0004", [](ItemHelper &i) { return i.adjustStock(QStringLiteral("i1"), 0.0004).has_value(); },
         "0.0004"},
        {"a stock typed as 10.0005",
         [](ItemHelper &i) { return i.setStock(QStringLiteral("i1"), 10.0005, 10).has_value(); }, "10.0005"},
        {"a stock typed as 1e-12", [](ItemHelper &i) { return i.setStock(QStringLiteral("i1"), 1e-12, 10).has_value(); },
         "0.000000000001"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bool stored = true;
        EXPECT_EQ(consoleOf([&] { stored = c.write(s.items); }), refusal(c.shown));
        EXPECT_FALSE(stored);
        EXPECT_EQ(s.items.findItemById(QStringLiteral("i1"))->qty, 10);
    }
    Item opening = goods(QStringLiteral("Salt"), QStringLiteral("s1"));
    opening.qty = 0.0001;
    std::optional<Item> created;
    EXPECT_EQ(consoleOf([&] { created = s.items.createItem(opening); }),
              "Validation Error - items[s1]: The quantity of Salt (0.0001) can have at most 3 decimals\n");
    EXPECT_FALSE(created);
    EXPECT_FALSE(s.items.findItemById(QStringLiteral("s1")));
    EXPECT_EQ(s.rows("stock_movements"), 1);

    // Three decimals, and a last-bit error of a binary sum, pass.
    ASSERT_TRUE(s.items.adjustStock(QStringLiteral("i1"), 0.001));
    ASSERT_TRUE(s.items.adjustStock(QStringLiteral("i1"), 0.1 + 0.2));
    EXPECT_EQ(s.items.findItemById(QStringLiteral("i1"))->qty, 10.301);
}

// A conversion factor that is not a finite number above 0 is refused on create and on
// update, before anything is written.
TEST(ItemHelper, FactorsMustBeFiniteNumbersAboveZero)
{
    Stocked s;
    for (const double factor : {0.0, -12.0, std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(factor);
        std::optional<ItemUnit> created;
        EXPECT_EQ(consoleOf([&] { created = s.items.createItemUnit(variation("i1", "900", factor)); }),
                  "Validation Error - item_units[new]: Conversion factor must be a number above 0\n");
        EXPECT_FALSE(created);
        ItemUnit box = *s.items.findItemUnit(QStringLiteral("b1"));
        box.qty = factor;
        std::optional<ItemUnit> updated;
        EXPECT_EQ(consoleOf([&] { updated = s.items.updateItemUnit(box); }),
                  "Validation Error - item_units[b1]: Conversion factor must be a number above 0\n");
        EXPECT_FALSE(updated);
        EXPECT_EQ(s.items.findItemUnit(QStringLiteral("b1"))->qty, 12);
    }
    EXPECT_EQ(s.rows("item_units"), 2);
    EXPECT_TRUE(s.stockChanges.empty());
    EXPECT_TRUE(s.queue().empty());
}

// An edit of an item writes its record and never its stock: a sale made meanwhile (an
// item's or a service's) stays, and no "Stock adjustment" appears, whoever edits it.
TEST(ItemHelper, AnEditNeverMovesStock)
{
    CatalogStore s;
    ItemHelper &items = s.svc->itemHelper();
    Item rice = goods(QStringLiteral("Rice"), QStringLiteral("r1"));
    rice.qty = 10;
    ASSERT_TRUE(items.createItem(rice));
    Item wash = goods(QStringLiteral("Wash"), QStringLiteral("w1"));
    wash.type = QStringLiteral("service");
    ASSERT_TRUE(items.createItem(wash));
    // Sales while the forms are open: the records in hand still say 10 and 0.
    items.addToStock(QStringLiteral("r1"), -3);
    items.addToStock(QStringLiteral("w1"), -2);
    rice.name = QStringLiteral("Rice 1kg");
    wash.name = QStringLiteral("Car wash");
    ASSERT_TRUE(items.updateItem(rice));
    ASSERT_TRUE(items.updateItem(wash));
    EXPECT_EQ(items.findItemById(QStringLiteral("r1"))->name, QStringLiteral("Rice 1kg"));
    EXPECT_EQ(items.findItemById(QStringLiteral("r1"))->qty, 7);
    EXPECT_EQ(items.findItemById(QStringLiteral("w1"))->qty, -2);
    EXPECT_EQ(movementsOf(s, QStringLiteral("r1")), (std::vector<std::string>{"IN 10 Opening stock Opening stock system"}));
    EXPECT_TRUE(movementsOf(s, QStringLiteral("w1")).empty());
}

// Amounts and quantities beyond the limit (or not finite) are refused with the
// documents' text: item price and typed stock, a stock change, unit factors and prices,
// and a document's base quantity (a line's quantity times its factor).
TEST(ItemHelper, AmountsBeyondTheLimitAreRefused)
{
    Stocked s;
    const double inf = std::numeric_limits<double>::infinity();
    const auto refused = [&](const std::function<bool()> &write) {
        const std::string console = consoleOf([&] { EXPECT_FALSE(write()); });
        return console.find("Amounts and quantities cannot exceed 1,000,000,000,000") != std::string::npos
               || console.find("Amounts must be finite numbers") != std::string::npos;
    };
    Item big = goods(QStringLiteral("Big"), QStringLiteral("big"));
    big.price = 1e300;
    EXPECT_TRUE(refused([&] { return s.items.createItem(big).has_value(); }));
    big.price = 5;
    big.qty = 1e300;
    EXPECT_TRUE(refused([&] { return s.items.createItem(big).has_value(); }));
    big.qty = inf;
    EXPECT_TRUE(refused([&] { return s.items.createItem(big).has_value(); }));
    EXPECT_FALSE(s.items.findItemById(QStringLiteral("big")));

    Item sugar = *s.items.findItemById(QStringLiteral("i1"));
    sugar.price = 2e12;
    EXPECT_TRUE(refused([&] { return s.items.updateItem(sugar).has_value(); }));
    EXPECT_TRUE(refused([&] { return s.items.adjustStock(QStringLiteral("i1"), inf).has_value(); }));
    EXPECT_TRUE(refused([&] { return s.items.adjustStock(QStringLiteral("i1"), 1e300).has_value(); }));
    ASSERT_TRUE(s.items.adjustStock(QStringLiteral("i1"), 1e12)); // at the limit
    EXPECT_TRUE(refused([&] { return s.items.adjustStock(QStringLiteral("i1"), 1).has_value(); })); // past it
    EXPECT_EQ(s.items.findItemById(QStringLiteral("i1"))->qty, 1e12);

    ItemUnit box = *s.items.findItemUnit(QStringLiteral("b1"));
    for (const auto &spoil : std::vector<std::function<void(ItemUnit &)>>{
             [](ItemUnit &u) { u.qty = 1e300; }, [](ItemUnit &u) { u.price = 1e13; },
             [inf](ItemUnit &u) { u.minSellPrice = inf; }, [](ItemUnit &u) { u.purchasePrice = -2e12; }}) {
        ItemUnit changed = box;
        spoil(changed);
        EXPECT_TRUE(refused([&] { return s.items.updateItemUnit(changed).has_value(); }));
        changed.id = QStringLiteral("new-") + QString::number(s.rows("item_units"));
        changed.serialNo = QStringLiteral("9") + *changed.id;
        EXPECT_TRUE(refused([&] { return s.items.createItemUnit(changed).has_value(); }));
    }
    EXPECT_EQ(s.items.findItemUnit(QStringLiteral("b1"))->qty, 12);
    EXPECT_EQ(s.rows("item_units"), 2);

    // A document's stock change: quantity 1e11 of a box of 12.
    EXPECT_THROW(s.items.addToStock(QStringLiteral("i1"), 1e11 * 12), std::invalid_argument);
    EXPECT_THROW(s.items.addToStock(QStringLiteral("i1"), -inf), std::invalid_argument);
    EXPECT_EQ(s.items.findItemById(QStringLiteral("i1"))->qty, 1e12);
    EXPECT_EQ(s.items.addToStock(QStringLiteral("i1"), -1e12), 1);
}
