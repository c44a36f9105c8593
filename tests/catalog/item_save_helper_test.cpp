#include "catalog_fixture.h"
#include "models/quantity.h"
#include "models/sell_item.h"
#include "services/database.h"
#include "services/helpers/document_support.h"
#include "services/helpers/item_helper.h"
#include "services/helpers/item_save_helper.h"

#include <functional>
#include <stdexcept>

namespace {

// A store holding "Oil" ("o1": piece "p1" barcode 100 factor 1, box "b1" barcode 200
// factor 12, carton "c1" barcode 250 factor 24, stock 5) and another item "Tea" whose unit holds barcode 300; a sale line
// names the box, so its size stays.
struct SavedItems : CatalogStore
{
    ItemHelper &items = svc->itemHelper();
    ItemSaveHelper &saver = svc->itemSaveHelper();

    SavedItems()
    {
        Item oil = goods(QStringLiteral("Oil"), QStringLiteral("o1"));
        oil.unit = QStringLiteral("p1");
        oil.qty = 5;
        EXPECT_TRUE(items.createItem(oil));
        EXPECT_TRUE(items.createItemUnit(variation(QStringLiteral("o1"), QStringLiteral("100"), 1, QStringLiteral("p1"))));
        EXPECT_TRUE(items.createItemUnit(variation(QStringLiteral("o1"), QStringLiteral("200"), 12, QStringLiteral("b1"))));
        EXPECT_TRUE(items.createItemUnit(variation(QStringLiteral("o1"), QStringLiteral("250"), 24, QStringLiteral("c1"))));
        Item tea = goods(QStringLiteral("Tea"), QStringLiteral("t1"));
        tea.unit = QStringLiteral("tp");
        EXPECT_TRUE(items.createItem(tea));
        EXPECT_TRUE(items.createItemUnit(variation(QStringLiteral("t1"), QStringLiteral("300"), 1, QStringLiteral("tp"))));
        SellItem line;
        line.item = QStringLiteral("o1");
        line.name = QStringLiteral("Oil");
        line.unit = QStringLiteral("b1");
        line.unitName = QStringLiteral("Box");
        line.qty = 1;
        line.price = 100;
        db().insert("sales_items", line.toMap(QStringLiteral("sale-1")));
        clearQueue();
    }

    // An edit of Oil as the form gathers it: its stored record and units.
    ItemSaveHelper::Changes editOfOil()
    {
        ItemSaveHelper::Changes changes;
        changes.item = *items.findItemById(QStringLiteral("o1"));
        changes.units = changes.item.units;
        changes.item.units.clear();
        changes.editing = true;
        changes.shownStock = changes.item.qty;
        return changes;
    }

    // The edit with the carton taken off the form.
    static void removeCarton(ItemSaveHelper::Changes &changes)
    {
        changes.removedUnits = {QStringLiteral("c1")};
        std::erase_if(changes.units, [](const ItemUnit &u) { return u.id == QStringLiteral("c1"); });
    }

    // The edit turned into a new item of that name, without units.
    static void newItem(ItemSaveHelper::Changes &changes, const QString &name)
    {
        changes.editing = false;
        changes.item.id.reset();
        changes.item.name = name;
        changes.units.clear();
    }

    // Everything a save could have written.
    std::string snapshot()
    {
        std::string out;
        for (const char *sql : {"SELECT id, name, qty, unit FROM items ORDER BY id",
                                "SELECT id, item, serialNo, qty, price, syncStatus FROM item_units ORDER BY id",
                                "SELECT itemUnit, type, quantity, reference FROM stock_movements ORDER BY rowid",
                                "SELECT tableName, operation, recordId FROM sync_queue ORDER BY id"})
            for (const auto &row : db().query(sql))
                out += row.dump() + "\n";
        return out;
    }
};

std::vector<QString> idsOf(const std::vector<ItemUnit> &units)
{
    std::vector<QString> out;
    for (const ItemUnit &u : units)
        out.push_back(u.id.value_or(QString()));
    return out;
}

} // namespace

// A new item lands with its units and its opening stock; an edit takes the typed stock
// over the one shown (a sale made since staying), drops a removed row and writes the rest.
TEST(ItemSaveHelper, SavesTheItemItsUnitsAndItsStockWhole)
{
    SavedItems s;
    ItemSaveHelper::Changes fresh;
    fresh.item = goods(QStringLiteral("Rice"));
    fresh.item.unit = QStringLiteral("r1");
    fresh.item.qty = 7;
    fresh.units = {variation(QString(), QStringLiteral("400"), 1, QStringLiteral("r1")),
                   variation(QString(), QStringLiteral("401"), 10, QStringLiteral("r2"))};
    const Item rice = s.saver.save(fresh);
    ASSERT_TRUE(rice.id);
    const auto readRice = s.items.findItemById(*rice.id);
    ASSERT_TRUE(readRice);
    EXPECT_EQ(readRice->qty, 7);
    EXPECT_EQ(idsOf(readRice->units), (std::vector<QString>{QStringLiteral("r1"), QStringLiteral("r2")}));
    for (const ItemUnit &u : readRice->units)
        EXPECT_EQ(u.item, *rice.id);
    // Oil's opening stock and Rice's.
    EXPECT_EQ(s.db().scalar("SELECT COUNT(*) FROM stock_movements WHERE reference = 'Opening stock'").get<qint64>(), 2);

    // Oil was shown with 5; a sale took 2 since; 9 typed leaves 9 + (3 - 5) = 7.
    ItemSaveHelper::Changes edit = s.editOfOil();
    s.items.addToStock(QStringLiteral("o1"), -2);
    edit.typedStock = 9;
    SavedItems::removeCarton(edit);
    edit.units[1].price = 111;
    edit.units.push_back(variation(QString(), QStringLiteral("250"), 6, QStringLiteral("k1"))); // the freed barcode
    const Item oil = s.saver.save(edit);
    EXPECT_EQ(oil.qty, 7);
    const auto readOil = s.items.findItemById(QStringLiteral("o1"));
    ASSERT_TRUE(readOil);
    EXPECT_EQ(readOil->qty, 7);
    EXPECT_EQ(idsOf(readOil->units),
              (std::vector<QString>{QStringLiteral("p1"), QStringLiteral("b1"), QStringLiteral("k1")}));
    EXPECT_EQ(readOil->units[1].price, 111);
    EXPECT_EQ(readOil->units[2].item, QStringLiteral("o1"));
    EXPECT_FALSE(s.items.findItemUnit(QStringLiteral("c1")));

    // Without a typed stock the stored one stays, whatever the record carries.
    edit = s.editOfOil();
    edit.item.qty = 1000;
    EXPECT_EQ(s.saver.save(edit).qty, 7);
}

// Any refused part refuses the whole save with the form's message: nothing of the item,
// its stock, its units or the queue changes.
TEST(ItemSaveHelper, ARefusedPartLeavesNothingAndSaysWhy)
{
    struct Case
    {
        const char *what;
        std::function<void(ItemSaveHelper::Changes &)> change;
        std::function<QString()> message;
    };
    const Case cases[] = {
        {"a new item under a taken name",
         [](ItemSaveHelper::Changes &c) {
             c.editing = false;
             c.item.id.reset();
             c.item.qty = 3;
             for (ItemUnit &u : c.units) {
                 u.id.reset();
                 u.serialNo.clear();
             }
         },
         [] { return QStringLiteral("This name already exists"); }},
        {"a factor of 0",
         [](ItemSaveHelper::Changes &c) {
             c.units.push_back(variation(QString(), QStringLiteral("500"), 0, QStringLiteral("z1")));
         },
         [] { return ItemHelper::kFactorRefusal; }},
        {"a price above the bound",
         [](ItemSaveHelper::Changes &c) { c.units.back().price = 2e12; },
         [] { return DocumentSupport::amountRefusal(DocumentSupport::AmountCheck::AboveLimit); }},
        {"a new size for a box a sale names",
         [](ItemSaveHelper::Changes &c) {
             for (ItemUnit &u : c.units)
                 if (u.id == QStringLiteral("b1"))
                     u.qty = 6;
         },
         [] { return ItemHelper::fixedFactorText(QStringLiteral("وحدة"), QStringLiteral("Unit"), 12, 6); }},
        {"a barcode another item holds",
         [](ItemSaveHelper::Changes &c) {
             c.units.push_back(variation(QString(), QStringLiteral("300"), 2, QStringLiteral("z2")));
         },
         [] { return ItemSaveHelper::kSerialTaken; }},
        {"a typed stock with four decimals",
         [](ItemSaveHelper::Changes &c) { c.typedStock = 1.2345; },
         [] { return Quantity::refusal(QStringLiteral("Oil"), 1.2345); }},
        {"a typed stock above the bound",
         [](ItemSaveHelper::Changes &c) { c.typedStock = 2e12; },
         [] { return DocumentSupport::amountLimitText(); }},
        // Each refusal by its own reason, never the name or another's by elimination.
        {"a new item priced above the bound",
         [](ItemSaveHelper::Changes &c) {
             SavedItems::newItem(c, QStringLiteral("Salt"));
             c.item.price = 2e12;
         },
         [] { return DocumentSupport::amountRefusal(DocumentSupport::AmountCheck::AboveLimit); }},
        {"a new item with a stock of four decimals",
         [](ItemSaveHelper::Changes &c) {
             SavedItems::newItem(c, QStringLiteral("Salt"));
             c.item.qty = 1.2345;
         },
         [] { return Quantity::refusal(QStringLiteral("Salt"), 1.2345); }},
        {"an edit priced above the bound",
         [](ItemSaveHelper::Changes &c) { c.item.price = 2e12; },
         [] { return DocumentSupport::amountRefusal(DocumentSupport::AmountCheck::AboveLimit); }},
        {"an edit making the box a sale names the primary unit",
         [](ItemSaveHelper::Changes &c) { c.item.unit = QStringLiteral("b1"); },
         [] { return ItemHelper::fixedPrimaryText(); }},
        {"two new rows of one new barcode: the second finds it stored by the first",
         [](ItemSaveHelper::Changes &c) {
             c.units.push_back(variation(QString(), QStringLiteral("700"), 3, QStringLiteral("z3")));
             c.units.push_back(variation(QString(), QStringLiteral("700"), 4, QStringLiteral("z4")));
         },
         [] { return ItemSaveHelper::kSerialTaken; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SavedItems s;
        ItemSaveHelper::Changes changes = s.editOfOil();
        // Each would land but for its refusal: a removed row, a new one, a typed stock.
        SavedItems::removeCarton(changes);
        changes.units.push_back(variation(QString(), QStringLiteral("600"), 2, QStringLiteral("k2")));
        changes.typedStock = 8;
        c.change(changes);
        const std::string before = s.snapshot();
        try {
            s.saver.save(changes);
            ADD_FAILURE() << "saved";
        } catch (const std::runtime_error &e) {
            EXPECT_EQ(std::string(e.what()), c.message().toStdString());
        }
        EXPECT_EQ(s.snapshot(), before);
    }
}
