#include "models/price_note.h"

#include "utils/amount_limit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

// Two bottles sold at 30 + 4 tax a unit (13.333... %, 13.33 % to two decimals).
SellItem soldWater()
{
    SellItem line;
    line.id = QStringLiteral("sold-1");
    line.item = QStringLiteral("water");
    line.category = QStringLiteral("drinks");
    line.unit = QStringLiteral("u-bottle");
    line.unitName = QStringLiteral("زجاجة");
    line.unitNameEn = QStringLiteral("Bottle");
    line.name = QStringLiteral("مياه");
    line.nameEn = QStringLiteral("Water");
    line.qty = 2;
    line.price = 30;
    line.tax = 4;
    line.discount = 1.5;
    line.extras = {QStringLiteral("cheese")};
    return line;
}

} // namespace

// How far a unit's price moves the note's way: only a move in the note's own direction
// counts, and nothing counts for a product no longer kept or a price no document carries.
TEST(PriceNote, OnlyAMoveTheNotesWayCounts)
{
    using Kind = PriceNote::Kind;
    struct Case
    {
        const char *name;
        Kind kind;
        double kept;
        std::optional<double> newPrice;
        double move;
        bool refused;
    };
    const Case cases[] = {
        {"credit down", Kind::Credit, 2, 25.5, 4.5, false},
        {"credit up", Kind::Credit, 2, 31.0, 0, false},
        {"debit up", Kind::Debit, 2, 31.25, 1.25, false},
        {"debit down", Kind::Debit, 2, 25.0, 0, false},
        {"no new price", Kind::Credit, 2, std::nullopt, 0, false},
        {"the same price", Kind::Debit, 2, 30.0, 0, false},
        {"down to nothing", Kind::Credit, 2, 0.0, 30, false},
        {"nothing kept", Kind::Credit, 0, 10.0, 0, false},
        {"beyond the bound", Kind::Debit, 2, AmountLimit::kMax * 10, 0, true},
        {"beyond the bound, nothing kept", Kind::Debit, 0, AmountLimit::kMax * 10, 0, false},
        {"at the bound", Kind::Debit, 1, AmountLimit::kMax, AmountLimit::kMax - 30, false},
        {"not a number", Kind::Credit, 1, std::nan(""), 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PriceNote::refused(c.kept, c.newPrice), c.refused);
        EXPECT_EQ(PriceNote::move(c.kind, c.kept, 30, c.newPrice), c.move);
        // The card's badge: the move over every unit kept.
        EXPECT_EQ(PriceNote::lineMove(c.kind, c.kept, 30, c.newPrice), c.move * c.kept);
    }
}

// A note line carries the sold product, the quantity kept, the move as its price and its
// tax at the sold line's rate to two decimals; no discount and no add-ons of the sale.
TEST(PriceNote, TheLineCarriesTheMoveAtTheSoldLinesRate)
{
    const SellItem sold = soldWater();
    const SellItem line = PriceNote::line(PriceNote::Kind::Credit, sold, 1.5, 30, 20.0);
    EXPECT_FALSE(line.id.has_value());
    for (QString SellItem::*field : {&SellItem::item, &SellItem::category, &SellItem::unit, &SellItem::unitName, &SellItem::name})
        EXPECT_EQ(line.*field, sold.*field);
    EXPECT_EQ(line.unitNameEn, sold.unitNameEn);
    EXPECT_EQ(line.nameEn, sold.nameEn);
    EXPECT_EQ(line.qty, 1.5);
    EXPECT_EQ(line.price, 10);
    // 13.33 %, not 13.333... %: 1.333, where the unrounded rate would give 1.3333...
    EXPECT_DOUBLE_EQ(line.tax, 10 * 13.33 / 100);
    EXPECT_EQ(line.discount, 0);
    EXPECT_EQ(line.extras, QStringList{QStringLiteral("Original price: 30.00, New price: 20.00")});
    EXPECT_TRUE(line.lastModified.isValid());

    const SellItem debit = PriceNote::line(PriceNote::Kind::Debit, sold, 2, 30, 1234.5);
    EXPECT_EQ(debit.price, 1204.5);
    EXPECT_EQ(debit.extras, QStringList{QStringLiteral("Original price: 30.00, New price: 1,234.50")});
}
