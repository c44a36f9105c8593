/*
 * Checks how stock movements are validated, stored, dated and queued for sync. The fixture builds
 * one item with two units and puts a counter in front of the store's movement listener, so a test
 * can compare the rows stored, the notifications sent and the queue entries made. Recording a
 * movement does not itself change the item's stock here: the document test moves the stock through
 * the item helper first and then records the movement. Because the opening stock already made one
 * movement, row counts start from 1 and not from 0.
 */
#include "catalog_fixture.h"
#include "services/helpers/item_helper.h"
#include "services/helpers/stock_movement_helper.h"

#include <cmath>
#include <limits>

namespace {

// The 250 milliseconds are there to show that storing a date does not cut it to whole seconds.
const QDateTime kSaleTime(QDate(2024, 3, 5), QTime(14, 30, 15, 250));

// Water "w1" with its opening stock of 100, the store's first movement.
struct Movements : CatalogStore
{
    ItemHelper &items = svc->itemHelper();
    StockMovementHelper &movements = svc->stockMovementHelper();
    int created = 0;

    Movements()
    {
        Item item = goods(QStringLiteral("Water"), QStringLiteral("w1"));
        item.unit = QStringLiteral("bottle");
        item.qty = 100;
        items.createItem(item);
        items.createItemUnit(variation("w1", "111", 1, "bottle"));
        items.createItemUnit(variation("w1", "222", 12, "box"));
        // Must follow the whole setup, so that the queue holds only what the test itself causes.
        clearQueue();
        auto &slot = svc->listener().onStockMovementCreated;
        // The capture copies the earlier listener before the slot is overwritten, and the new one
        // calls it, so movements still reach the sync queue while being counted. It is installed
        // after the setup, which leaves the opening movement uncounted.
        slot = [this, queue = slot](const StockMovement &m) {
            ++created;
            queue(m);
        };
    }

    // Gives a movement that passes validation when type and quantity do, so a test needs to spoil
    // only the field it is about.
    StockMovement movement(const QString &type, double quantity) const
    {
        StockMovement m;
        m.itemUnit = QStringLiteral("w1");
        m.type = type;
        m.quantity = quantity;
        m.user = QStringLiteral("user1");
        m.createdAt = kSaleTime;
        return m;
    }
};

} // namespace

TEST(StockMovementHelper, RefusalsListEveryMessageInOrder)
{
    Movements s;
    // Breaks four rules at once, the user being left unset, to show that validation goes on after
    // the first problem.
    StockMovement bad;
    bad.itemUnit = QStringLiteral("ghost");
    bad.type = QStringLiteral("MOVE");
    bad.quantity = 0;
    bad.createdAt = kSaleTime;

    StockMovement unnamed = s.movement("IN", 1);
    unnamed.itemUnit.clear();
    // The type is compared exactly, so small letters are refused; the given id appears in the
    // label instead of "new".
    StockMovement negative = s.movement("out", -2);
    negative.id = QStringLiteral("m7");
    // NaN compares false with every number, so a check for "zero or less" would let it through.
    StockMovement notANumber = s.movement("IN", std::numeric_limits<double>::quiet_NaN());

    struct Case { StockMovement movement; std::string console; };
    const std::vector<Case> cases = {
        {bad, "Validation Error - stock_movements[new]: Quantity must be greater than zero, Movement type must be IN "
              "or OUT, User is required, Item unit not found\n"},
        {unnamed, "Validation Error - stock_movements[new]: Item unit is required, Item unit not found\n"},
        {negative, "Validation Error - stock_movements[m7]: Quantity must be greater than zero, Movement type must "
                   "be IN or OUT\n"},
        {notANumber, "Validation Error - stock_movements[new]: Quantity must be greater than zero\n"},
    };
    for (const auto &c : cases) {
        std::optional<StockMovement> result;
        EXPECT_EQ(consoleOf([&] { result = s.movements.createStockMovement(c.movement); }), c.console);
        EXPECT_FALSE(result);
    }
    // The one row is the opening stock's movement.
    EXPECT_EQ(s.rows("stock_movements"), 1);
    EXPECT_EQ(s.created, 0);
    EXPECT_TRUE(s.queue().empty());
    EXPECT_TRUE(s.movements.validateStockMovement(s.movement("OUT", 0.5)).isEmpty());
}

TEST(StockMovementHelper, StoresReadsBackAndQueuesOnce)
{
    Movements s;
    StockMovement m = s.movement("OUT", 24);
    m.priceAtTransaction = 2.5;
    m.reference = QStringLiteral("Sale 000000042");
    m.notes = QStringLiteral("Sale to Walk-in customer (Box)");
    // A caller's sync status is not taken over: the stored movement must come back with 0.
    m.syncStatus = 1;

    const auto stored = s.movements.createStockMovement(m);
    ASSERT_TRUE(stored);
    ASSERT_TRUE(stored->id);
    EXPECT_EQ(stored->itemUnit, QStringLiteral("w1"));
    EXPECT_EQ(stored->type, QStringLiteral("OUT"));
    EXPECT_EQ(stored->quantity, 24);
    EXPECT_EQ(stored->priceAtTransaction, 2.5);
    EXPECT_EQ(stored->reference, QStringLiteral("Sale 000000042"));
    EXPECT_EQ(stored->notes, QStringLiteral("Sale to Walk-in customer (Box)"));
    EXPECT_EQ(stored->user, QStringLiteral("user1"));
    EXPECT_EQ(stored->createdAt, kSaleTime);
    EXPECT_EQ(stored->syncStatus, 0);
    // The time is set during the call, so a few seconds of difference are allowed.
    EXPECT_LE(qAbs(stored->lastModified.secsTo(QDateTime::currentDateTime())), 5);
    EXPECT_EQ(s.db().scalar("SELECT createdAt FROM stock_movements").get<std::string>(), "2024-03-05T14:30:15.250");

    EXPECT_EQ(s.created, 1);
    EXPECT_EQ(s.queue(), (std::vector<std::string>{"stock_movements CREATE " + stored->id->toStdString()}));
    EXPECT_EQ(s.movements.findStockMovement(*stored->id), stored);
    EXPECT_FALSE(s.movements.findStockMovement(QStringLiteral("none")));

    // A caller's id is kept; a movement without a price or notes stores none.
    StockMovement bare = s.movement("IN", 1);
    bare.id = QStringLiteral("mv-1");
    const auto second = s.movements.createStockMovement(bare);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->id, QStringLiteral("mv-1"));
    EXPECT_FALSE(second->priceAtTransaction);
    EXPECT_FALSE(second->notes);
    // The same id twice is a database error for the caller.
    EXPECT_THROW(s.movements.createStockMovement(bare), DatabaseError);
    // The opening movement and the two stored here; the repeated id added none.
    EXPECT_EQ(s.rows("stock_movements"), 3);
}

TEST(StockMovementHelper, DocumentLinesMoveBaseQuantities)
{
    Movements s;
    const Item water = *s.items.findItemById("w1");
    // A purchase of 2 boxes of 12 at 30 a box, then a sale of 2 boxes at 30 and 5 bottles at 2.
    struct Line { const char *unit; double qty; double price; bool sale; double quantity; double unitPrice; };
    // Quantities are recorded in base units, so 2 boxes of 12 give 24. The sale's price is brought
    // down to one base unit, 30 / 12 = 2.5, while the purchase keeps the box price of 30.
    const std::vector<Line> lines = {
        {"box", 2, 30, false, 24, 30},
        {"box", 2, 30, true, 24, 2.5},
        {"bottle", 5, 2, true, 5, 2},
    };
    for (const auto &line : lines) {
        const double factor = *ItemHelper::unitFactorOf(water, line.unit);
        const double base = line.qty * factor;
        // The result is the number of rows changed, so 1 means that the item was found; a sale
        // passes its quantity as negative.
        ASSERT_EQ(s.items.addToStock("w1", line.sale ? -base : base), 1);
        StockMovement m = s.movement(line.sale ? "OUT" : "IN", base);
        m.priceAtTransaction = line.sale ? line.price / factor : line.price;
        m.reference = line.sale ? QStringLiteral("Sale 000000001") : QStringLiteral("Purchase 000000001");
        const auto stored = s.movements.createStockMovement(m);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->quantity, line.quantity);
        EXPECT_EQ(stored->priceAtTransaction, line.unitPrice);
    }
    // The purchase and the sale of boxes cancel out, which leaves 95.
    EXPECT_EQ(s.items.findItemById("w1")->qty, 100 + 24 - 24 - 5);
    EXPECT_EQ(s.created, 3);
}

TEST(StockMovementHelper, AMovementWithoutADateIsStampedNow)
{
    Movements s;
    StockMovement m = s.movement("IN", 3);
    m.createdAt = QDateTime();
    const auto stored = s.movements.createStockMovement(m);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->createdAt.isValid());
    // Equality shows that both fields come from a single reading of the clock.
    EXPECT_EQ(stored->createdAt, stored->lastModified);
}
