// A unit variation that a document names keeps its size for ever, so that stock goes
// back by the size a line was sold or bought in: the item helper, the import and the
// item form refuse a new size for it, and it is never deleted (kept hidden from new
// lines instead). Stock 120, one carton of 12 sold, the carton's size changed or the
// carton left out of a file, the sale returned: 120.
#include "catalog_file_fixture.h"

#include "models/buy.h"
#include "models/sell.h"
#include "models/sell_item_list.h"
#include "services/enhanced_sales_extension.h"
#include "services/helpers/item_helper.h"
#include "services/helpers/purchase_helper.h"
#include "services/helpers/sales_helper.h"

#include <functional>
#include <set>

namespace {

// The small catalog imported (Water: piece 111 primary, carton 112 of 12; Tea), the
// seeded chart, and 120 Water typed in.
struct CartonShop : CatalogFileStore
{
    ItemHelper &items = svc->itemHelper();
    QString water, piece, carton;

    CartonShop()
    {
        EnhancedSalesExtension::initDeviceData(*svc);
        svc->accountChart().reload();
        const ImportResult r = import(ConflictResolution::skip, file(smallTables(), "first"));
        EXPECT_TRUE(r.isSuccess && r.errors.isEmpty());
        water = idOf("SELECT id FROM items WHERE name = 'Water'");
        piece = idOf("SELECT id FROM item_units WHERE serialNo = '111'");
        carton = idOf("SELECT id FROM item_units WHERE serialNo = '112'");
        EXPECT_TRUE(items.adjustStock(water, 120));
    }

    QString idOf(const std::string &sql)
    {
        const auto row = db().queryOne(sql);
        EXPECT_TRUE(row) << sql;
        return row ? qs((*row)["id"].get<std::string>()) : QString();
    }
    QString file(const Json &tables, const char *name)
    {
        return writeFile(dir.path(), QString::fromLatin1(name) + QStringLiteral(".qpos"), signedCatalog(tables));
    }
    double stock() { return items.findItemById(water)->qty; }

    template <typename Line> Line cartons(double qty)
    {
        Line l;
        l.item = water;
        l.name = QStringLiteral("Water");
        l.unit = carton;
        l.unitName = QStringLiteral("Carton");
        l.qty = qty;
        l.price = 20;
        return l;
    }
    std::optional<Sell> sell(double qty)
    {
        Sell sale;
        sale.user = QStringLiteral("admin1");
        sale.userName = QStringLiteral("Admin");
        sale.type = QStringLiteral("Cash");
        sale.items = {cartons<SellItem>(qty)};
        sale.total = sale.cash = SellItemList::totalInvoice(sale.items);
        sale.paid = sale.total;
        sale.createdAt = DateTimes::now();
        return svc->salesHelper().createSale(sale);
    }
    bool returnSale(const Sell &sale)
    {
        return svc->salesHelper()
            .processReturn(true, *sale.id, QStringLiteral("back"), {}, QStringLiteral("admin1"), QStringLiteral("Admin"))
            .has_value();
    }
    std::optional<Buy> buy(double qty)
    {
        Buy purchase;
        purchase.user = QStringLiteral("admin1");
        purchase.userName = QStringLiteral("Admin");
        purchase.type = QStringLiteral("Cash");
        purchase.items = {cartons<BuyItem>(qty)};
        purchase.total = purchase.cash = qty * 20;
        purchase.createdAt = DateTimes::now();
        return svc->purchaseHelper().createPurchase(purchase);
    }
    bool returnPurchase(const Buy &purchase)
    {
        return svc->purchaseHelper()
            .processReturn(true, *purchase.id, QStringLiteral("back"), {}, QStringLiteral("admin1"), QStringLiteral("Admin"))
            .has_value();
    }
    // Whether the carton is offered for a new line: by its item's units, by the
    // search and by its barcode.
    bool cartonOffered()
    {
        const auto has = [&](const Item &item) {
            return std::any_of(item.units.begin(), item.units.end(), [&](const ItemUnit &u) { return u.id == carton; });
        };
        const auto listed = svc->rows().items().find(Filter("id = ?", Json::array({ss(water)})));
        const auto found = svc->rows().items().search(QStringLiteral("item"), QStringLiteral("Water"), ListOrder::NameAscending, 10);
        return (!listed.empty() && has(listed.front())) || (!found.empty() && has(found.front()))
               || items.findItemBySerial(QStringLiteral("112"));
    }
};

// The small catalog with the carton changed by `change`.
Json cartonChanged(const std::function<void(Json &carton, Json &water)> &change)
{
    Json tables = smallTables();
    change(tables["items"][0]["units"][1], tables["items"][0]);
    return tables;
}

} // namespace

// A catalog file that changes the size of a carton a sale was made in, or leaves the
// carton out, under "Replace Existing": the carton keeps its size (the file's row is
// listed with the reason) or is kept hidden; the return brings back 12 a carton.
TEST(UnitFactor, AnImportNeverChangesTheSizeASaleWasMadeIn)
{
    struct Case
    {
        const char *name;
        std::function<void(Json &, Json &)> change;
        bool listed;  // the file's carton is listed with the reason
        bool offered; // the carton is still offered for new lines
    };
    const Case cases[] = {
        {"size 6", [](Json &c, Json &) { c["qty"] = 6.0; }, true, true},
        {"size 24", [](Json &c, Json &) { c["qty"] = 24.0; }, true, true},
        {"size 6 under a new barcode", [](Json &c, Json &) { c["qty"] = 6; c["serialNo"] = "212"; }, true, true},
        {"left out of the file", [](Json &, Json &w) { w["units"].erase(1); }, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CartonShop s;
        const auto sale = s.sell(1);
        ASSERT_TRUE(sale);
        EXPECT_EQ(s.stock(), 108);

        const ImportResult r = s.import(ConflictResolution::replace, s.file(cartonChanged(c.change), "changed"));
        ASSERT_TRUE(r.isSuccess) << r.message.value_or(QString()).toStdString();
        if (c.listed) {
            ASSERT_EQ(r.errors.size(), 1) << r.errors.join(QLatin1Char('\n')).toStdString();
            // The line names the file's variation: its name and barcode.
            EXPECT_TRUE(r.errors[0].startsWith(QStringLiteral("ItemUnit in Water, row 1 (Piece, barcode ")))
                << r.errors[0].toStdString();
            EXPECT_TRUE(r.errors[0].contains(QStringLiteral("): The size of Piece stays 12: sales or purchases were made "
                                                            "in it and are returned by it. Add a new variation for the size ")))
                << r.errors[0].toStdString();
        } else {
            EXPECT_TRUE(r.errors.isEmpty()) << r.errors.join(QLatin1Char('\n')).toStdString();
        }
        const auto stored = s.items.findItemUnit(s.carton);
        ASSERT_TRUE(stored) << "the carton a sale names is never deleted";
        EXPECT_EQ(stored->qty, 12);
        EXPECT_EQ(s.cartonOffered(), c.offered);

        ASSERT_TRUE(s.returnSale(*sale));
        EXPECT_EQ(s.stock(), 120);
    }
}

// A carton bought, its size changed by the item helper (refused) and by a file
// (refused), the purchase returned: stock 120 again. A variation no document names
// takes a new size.
TEST(UnitFactor, TheItemHelperRefusesANewSizeOfANamedVariation)
{
    CartonShop s;
    ItemUnit box = *s.items.findItemUnit(s.carton);
    box.qty = 6; // nothing names it yet
    ASSERT_TRUE(s.items.updateItemUnit(box));
    box.qty = 12;
    ASSERT_TRUE(s.items.updateItemUnit(box));

    const auto bought = s.buy(1);
    ASSERT_TRUE(bought);
    EXPECT_EQ(s.stock(), 132);
    box.qty = 6;
    box.price = 25;
    std::string console = consoleOf([&] { EXPECT_FALSE(s.items.updateItemUnit(box)); });
    EXPECT_NE(console.find("The size of Piece stays 12"), std::string::npos) << console;
    EXPECT_EQ(s.items.findItemUnit(s.carton)->qty, 12);
    EXPECT_EQ(s.items.findItemUnit(s.carton)->price, 20); // refused whole
    // Its other members change freely.
    box.qty = 12;
    ASSERT_TRUE(s.items.updateItemUnit(box));
    EXPECT_EQ(s.items.findItemUnit(s.carton)->price, 25);

    ASSERT_TRUE(s.import(ConflictResolution::replace,
                         s.file(cartonChanged([](Json &c, Json &) { c["qty"] = 6.0; }), "changed"))
                    .isSuccess);
    EXPECT_EQ(s.items.findItemUnit(s.carton)->qty, 12);
    ASSERT_TRUE(s.returnPurchase(*bought));
    EXPECT_EQ(s.stock(), 120);
}

// A named variation removed by its item's editor is kept hidden: out of every look-up
// that offers units for new lines, its barcode free for another unit, its size still
// read by the documents. One that no document names is deleted. The item's primary
// unit may not move to a variation whose size a document reads otherwise.
TEST(UnitFactor, ANamedVariationIsHiddenNotDeleted)
{
    CartonShop s;
    const auto sale = s.sell(2);
    ASSERT_TRUE(sale);
    EXPECT_EQ(s.stock(), 96);
    const QString tea = s.idOf("SELECT id FROM item_units WHERE serialNo = '113'");

    EXPECT_EQ(s.items.deleteItemUnit(s.carton), 0);
    EXPECT_EQ(s.items.deleteItemUnit(tea), 1);
    EXPECT_FALSE(s.items.findItemUnit(tea));
    const auto hidden = s.items.findItemUnit(s.carton);
    ASSERT_TRUE(hidden);
    EXPECT_EQ(hidden->syncStatus, ItemHelper::kHidden);
    EXPECT_EQ(hidden->serialNo, QString());
    EXPECT_FALSE(s.cartonOffered());
    // The record the server keeps still holds it.
    EXPECT_EQ(s.items.findItemById(s.water)->units.size(), 2u);
    // Its barcode serves another variation.
    ItemUnit pack = variation(s.water, QStringLiteral("112"), 10, QStringLiteral("pack"));
    ASSERT_TRUE(s.items.createItemUnit(pack));
    EXPECT_EQ(s.items.findItemBySerial(QStringLiteral("112"))->units.front().id, QStringLiteral("pack"));

    // The carton as primary would count 1 where the sale counted 12.
    Item item = *s.items.findItemById(s.water);
    item.unit = s.carton;
    const std::string console = consoleOf([&] { EXPECT_FALSE(s.items.updateItem(item)); });
    EXPECT_NE(console.find("The primary unit stays"), std::string::npos) << console;
    EXPECT_EQ(s.items.findItemById(s.water)->unit, s.piece);

    ASSERT_TRUE(s.returnSale(*sale));
    EXPECT_EQ(s.stock(), 120);
}

// The same file imported twice under each rule leaves one category, two units, three
// items and their three variations (Keep Both: two of each, the copies' clashing
// barcodes dropped and listed), and never two variations answering one barcode.
TEST(UnitFactor, EachRuleTwiceLeavesOneOfEachAndOneAnswerPerBarcode)
{
    struct Counts
    {
        qint64 categories, units, items, variations, barcodes, listed;
        bool operator==(const Counts &) const = default;
    };
    const std::pair<ConflictResolution, Counts> cases[] = {
        {ConflictResolution::skip, {1, 2, 3, 3, 3, 0}},
        {ConflictResolution::replace, {1, 2, 3, 3, 3, 0}},
        {ConflictResolution::keepBoth, {2, 4, 6, 6, 3, 3}},
    };
    for (const auto &[rule, expected] : cases) {
        SCOPED_TRACE(static_cast<int>(rule));
        CatalogFileStore s;
        const QString path = writeFile(s.dir.path(), QStringLiteral("same.qpos"), signedCatalog(smallTables()));
        qint64 listed = 0;
        for (int run = 0; run < 2; ++run) {
            const ImportResult r = s.import(rule, path);
            ASSERT_TRUE(r.isSuccess);
            listed += r.errors.size();
        }
        const auto count = [&](const char *sql) { return s.db().scalar(sql).get<qint64>(); };
        const Counts counts{count("SELECT COUNT(*) FROM categories"),
                            count("SELECT COUNT(*) FROM units"),
                            count("SELECT COUNT(*) FROM items"),
                            count("SELECT COUNT(*) FROM item_units"),
                            count("SELECT COUNT(DISTINCT serialNo) FROM item_units WHERE serialNo != ''"),
                            listed};
        EXPECT_EQ(counts, expected) << counts.categories << " " << counts.units << " " << counts.items << " "
                                    << counts.variations << " " << counts.barcodes << " " << counts.listed;
        EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT serialNo FROM item_units WHERE serialNo != '' GROUP BY serialNo "
                        "HAVING COUNT(*) > 1)"),
                  0);
        // Nothing is marked replaced: the item form offers one of each.
        EXPECT_EQ(count("SELECT COUNT(*) FROM units WHERE syncStatus = -1")
                      + count("SELECT COUNT(*) FROM categories WHERE syncStatus = -1"),
                  0);
    }

    // One Replace and one Keep Both after a first import: two of each, not three.
    CatalogFileStore s;
    const QString path = writeFile(s.dir.path(), QStringLiteral("same.qpos"), signedCatalog(smallTables()));
    for (const ConflictResolution rule :
         {ConflictResolution::skip, ConflictResolution::replace, ConflictResolution::keepBoth})
        ASSERT_TRUE(s.import(rule, path).isSuccess);
    EXPECT_EQ(s.rows("categories"), 2);
    EXPECT_EQ(s.rows("units"), 4);
}

// Amounts and quantities beyond the limit in a file are refused row by row with the
// documents' text; the other rows are imported.
TEST(UnitFactor, AnImportRefusesAmountsBeyondTheLimit)
{
    const std::pair<const char *, std::function<void(Json &)>> cases[] = {
        {"Item Water, row 1: ", [](Json &t) { t["items"][0]["price"] = 1e300; }},
        {"ItemUnit in Water, row 1 (Piece, barcode 112): ", [](Json &t) { t["items"][0]["units"][1]["qty"] = 1e300; }},
        {"ItemUnit in Water, row 1 (Piece, barcode 112): ", [](Json &t) { t["items"][0]["units"][1]["price"] = 2e12; }},
        {"ItemUnit in Water, row 1 (Piece, barcode 112): ", [](Json &t) { t["items"][0]["units"][1]["purchasePrice"] = 1.5e12; }},
        // (On a primary unit it would refuse its item whole.)
        {"ItemUnit in Water, row 1 (Piece, barcode 112): ", [](Json &t) { t["items"][0]["units"][1]["minSellPrice"] = 1e13; }},
    };
    for (const auto &[start, spoil] : cases) {
        SCOPED_TRACE(start);
        CatalogFileStore s;
        Json tables = smallTables();
        spoil(tables);
        const ImportResult r = s.import(ConflictResolution::skip,
                                        writeFile(s.dir.path(), QStringLiteral("big.qpos"), signedCatalog(tables)));
        ASSERT_TRUE(r.isSuccess);
        ASSERT_EQ(r.errors.size(), 1);
        EXPECT_EQ(r.errors[0], QString::fromLatin1(start) + QStringLiteral("Amounts and quantities cannot exceed 1,000,000,000,000"));
        EXPECT_EQ(s.db().scalar("SELECT COUNT(*) FROM item_units WHERE qty > 1e12 OR price > 1e12 OR purchasePrice > 1e12 "
                                "OR minSellPrice > 1e12").get<qint64>(),
                  0);
        EXPECT_EQ(s.db().scalar("SELECT COUNT(*) FROM items WHERE price > 1e12").get<qint64>(), 0);
    }
}
