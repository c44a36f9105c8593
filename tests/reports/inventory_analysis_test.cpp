/*
 * Feeds small hand-made shops to EnhancedInventoryUtils and compares the figures, ratings, alerts
 * and JSON that come back with values worked out by hand. The inv... helpers build items, units,
 * lines and documents, and invReport runs the whole report over them, by default for 1 to 10 March
 * 2025. The first tests follow the money and quantities from document lines to item rows, category
 * rows and totals. The later ones call the rating, matching and health score functions directly as
 * well, so that each threshold can be hit exactly. No state is shared between tests except the two
 * constant period bounds.
 */
#include "documents/summaries/enhanced_inventory_utils.h"
#include "utils/money.h"

#include <gtest/gtest.h>

#include <QDate>

namespace {

// Noon is the default so that a sale given by its day alone lies well inside the period; the tests
// of the bounds pass the time themselves.
QDateTime invAt(int day, int hour = 12, int minute = 0, int second = 0, int ms = 0)
{
    return QDateTime(QDate(2025, 3, day), QTime(hour, minute, second, ms));
}

// 1 to 10 March as the page passes it: the first day's 00:00:00 to the last day's 23:59:59.
const QDateTime kInvStart = invAt(1, 0);
const QDateTime kInvEnd = invAt(10, 23, 59, 59);

// The id doubles as the name. A null nameEn leaves the unit's English name as it was constructed,
// which differs from setting it to an empty one.
ItemUnit invUnit(const QString &id, const QString &itemId, double factor, const QString &nameEn = QString())
{
    ItemUnit u;
    u.id = id;
    u.item = itemId;
    u.name = id;
    if (!nameEn.isNull())
        u.nameEn = nameEn;
    u.qty = factor;
    return u;
}

// The item gets a base unit of factor 1 named after it, "cola-u" for "cola", and the sale and
// purchase lines refer to that id. An empty category leaves both category fields untouched, which
// is what puts an item under "unknown" in the report.
Item invItem(const QString &id, const QString &name, double qty, const QString &category = QString())
{
    Item item;
    item.id = id;
    item.name = name;
    item.type = QStringLiteral("item");
    item.qty = qty;
    item.unit = id + QStringLiteral("-u");
    item.units = {invUnit(item.unit, id, 1, QStringLiteral("Piece"))};
    if (!category.isEmpty()) {
        item.category = category;
        item.categoryName = QStringLiteral("Cat ") + category;
    }
    return item;
}

SellItem invSellLine(const QString &item, const QString &unit, double qty, double price,
                     const QString &name = QString())
{
    SellItem l;
    l.item = item;
    l.unit = unit;
    // The default name matches no item, so such a line can be found by its item id alone. An empty
    // name is replaced here as well; a test that needs one has to clear it afterwards.
    l.name = name.isEmpty() ? QStringLiteral("line of ") + item : name;
    l.qty = qty;
    l.price = price;
    return l;
}

BuyItem invBuyLine(const QString &item, const QString &unit, double qty, double price)
{
    BuyItem l;
    l.item = item;
    l.unit = unit;
    l.name = QStringLiteral("line of ") + item;
    l.qty = qty;
    l.price = price;
    return l;
}

// Quantities are stored as given, whatever the type: for a sale of type "Return" the caller passes
// them negative. The purchase counterpart takes a return's quantities positive, and the report
// turns the sign.
Sell invSale(const QDateTime &at, QList<SellItem> lines, const QString &type = QStringLiteral("Cash"))
{
    Sell s;
    s.type = type;
    s.createdAt = at;
    s.items = std::move(lines);
    return s;
}

Buy invPurchase(const QDateTime &at, QList<BuyItem> lines, const QString &type = QStringLiteral("Cash"))
{
    Buy b;
    b.type = type;
    b.createdAt = at;
    b.items = std::move(lines);
    return b;
}

// Puts the arguments into the order of generateEnhancedReportData, where the end comes first and
// the start last. The two std::nullopt between them are the selected category and item, so the
// report covers all the items passed.
InventoryReportData invReport(const std::vector<Item> &items, const std::vector<Buy> &purchases,
                              const std::vector<Sell> &sales, const QDateTime &start = kInvStart,
                              const QDateTime &end = kInvEnd)
{
    return EnhancedInventoryUtils().generateEnhancedReportData(end, items, purchases, sales, std::nullopt,
                                                               std::nullopt, start);
}

} // namespace

// One unit of factor 1, no returns: every figure the report derives from the period.
TEST(InventoryAnalysis, ColaCase)
{
    const Item cola = invItem(QStringLiteral("cola"), QStringLiteral("Cola"), 40, QStringLiteral("drinks"));
    const auto data = invReport({cola}, {invPurchase(invAt(2), {invBuyLine("cola", "cola-u", 30, 1.0)})},
                                {invSale(invAt(3), {invSellLine("cola", "cola-u", 12, 1.5)}),
                                 invSale(invAt(7), {invSellLine("cola", "cola-u", 8, 1.625)})});
    ASSERT_EQ(data.itemReports.size(), 1u);
    // Sales are 12 * 1.5 + 8 * 1.625 = 31. The average of 15.5 is per sale document, 31 / 2, while
    // the highest and lowest prices are per unit.
    const InventoryItemReport &r = data.itemReports[0];
    EXPECT_EQ(r.salesCount, 2);
    EXPECT_DOUBLE_EQ(r.totalSalesQty, 20);
    EXPECT_DOUBLE_EQ(r.totalSalesPrice, 31);
    EXPECT_DOUBLE_EQ(r.averageSalePrice, 15.5);
    EXPECT_DOUBLE_EQ(r.maxSalePrice, 1.625);
    EXPECT_DOUBLE_EQ(r.minSalePrice, 1.5);
    EXPECT_EQ(r.purchasesCount, 1);
    EXPECT_DOUBLE_EQ(r.unitCost, 1.0);
    EXPECT_DOUBLE_EQ(r.currentQty, 40);
    EXPECT_DOUBLE_EQ(r.stockValue, 40);
    // Turnover is sales over stock value, 31 / 40. The margin sets sales against the period's
    // purchases, (31 - 30) / 31, and 40 in stock at 20 sold in 10 days lasts 20 days.
    EXPECT_DOUBLE_EQ(r.turnoverRate, 0.775);
    EXPECT_NEAR(r.grossMargin, 3.2258, 1e-4);
    EXPECT_DOUBLE_EQ(r.stockDays, 20.0);
    // 20 points for a turnover from 0.5, 7 for a margin from 0 and 25 for up to 30 days make 52,
    // just above the 50 that "Average" needs.
    EXPECT_EQ(EnhancedInventoryUtils::itemRatingPoints(r.turnoverRate, r.grossMargin, r.stockDays), 52);
    EXPECT_EQ(r.performanceRating, "Average");
    EXPECT_EQ(r.recommendations, QStringList{"Low profit margin - Review pricing strategy"});

    ASSERT_EQ(data.categorySummaries.size(), 1u);
    const CategorySummary &c = data.categorySummaries[0];
    EXPECT_DOUBLE_EQ(c.marketShare, 100);
    // 15 points for the turnover of 0.775, none for a margin under 10, and 30 for a market share
    // from 20.
    EXPECT_EQ(EnhancedInventoryUtils::categoryRatingPoints(c.categoryTurnover, c.categoryMargin, c.marketShare), 45);
    EXPECT_EQ(c.performanceRating, "Moderate");

    const InventoryHealthScore &h = data.analytics.healthScore;
    // The parts are turnover 0.775 * 50 = 38.75, margin 3.2258 * 2 = 6.45, stock level 100 and 10
    // for the one category. Weighted with 0.3, 0.3, 0.25 and 0.15 they give 11.63 + 1.94 + 25 +
    // 1.5 = 40.06.
    EXPECT_NEAR(h.overallScore, 40.06, 0.005);
    EXPECT_EQ(h.healthRating, "Poor");
    EXPECT_DOUBLE_EQ(h.stockLevelScore, 100);
    EXPECT_DOUBLE_EQ(h.diversificationScore, 10);
    EXPECT_EQ(h.strengths, QStringList{"Well-balanced stock levels"});
    EXPECT_EQ(h.weaknesses,
              (QStringList{"Low inventory turnover", "Poor profit margins", "Limited product range"}));
}

// A shop by hand: water sold by the bottle and by the 12-bottle box, a sale return, a
// credit note, a purchase return, a line matched by name, a line in a unit no item has.
TEST(InventoryAnalysis, HandComputedShop)
{
    Item water = invItem(QStringLiteral("water"), QStringLiteral("مياه"), 100, QStringLiteral("drinks"));
    water.nameEn = QStringLiteral("Water");
    // The factor turns box lines into bottles, the unit the item row counts in: a box at 60 is 12
    // bottles at 5 each.
    water.units.push_back(invUnit(QStringLiteral("water-box"), QStringLiteral("water"), 12, QStringLiteral("Box")));
    const Item juice = invItem(QStringLiteral("juice"), QStringLiteral("Juice"), 0, QStringLiteral("drinks"));

    const std::vector<Sell> sales = {
        // 2 boxes and 3 bottles: 27 bottles for 136.50.
        invSale(invAt(2), {invSellLine("water", "water-box", 2, 60), invSellLine("water", "water-u", 3, 5.5)}),
        // 6 bottles under an old item id, found by the English name; 3 juices in a unit
        // no item has (factor 1).
        invSale(invAt(4), {invSellLine("old-water", "old-unit", 6, 6, QStringLiteral("Water")),
                           invSellLine("juice", "ghost", 3, 2)}),
        // A box returned: stored with a negative quantity.
        invSale(invAt(5), {invSellLine("water", "water-box", -1, 60)}, QStringLiteral("Return")),
        // A credit note changes the price, not the goods.
        invSale(invAt(6), {invSellLine("water", "water-u", 1, 2)}, QStringLiteral("CreditNote")),
        invSale(invAt(6), {invSellLine("water", "water-u", 1, 2)}, QStringLiteral("DebitNote")),
        // The last day's last half second counts; the next day does not.
        invSale(invAt(10, 23, 59, 59, 500), {invSellLine("juice", "juice-u", 1, 2)}),
        invSale(invAt(11, 0), {invSellLine("water", "water-u", 50, 1)}),
    };
    const std::vector<Buy> purchases = {
        invPurchase(invAt(1, 9), {invBuyLine("water", "water-box", 10, 48)}),
        // Two boxes returned: stored positive, counted negative.
        invPurchase(invAt(3), {invBuyLine("water", "water-box", 2, 48)}, QStringLiteral("Return")),
    };
    const auto data = invReport({water, juice}, purchases, sales);
    ASSERT_EQ(data.itemReports.size(), 2u);

    const InventoryItemReport &w = data.itemReports[0];
    EXPECT_EQ(w.bilingualItemName, QStringLiteral("مياه / Water"));
    EXPECT_EQ(w.bilingualPrimaryUnit, "Unit / Piece");
    EXPECT_EQ(w.salesCount, 2);                 // the return is no sale
    EXPECT_DOUBLE_EQ(w.totalSalesQty, 21);      // 24 + 3 + 6 - 12
    EXPECT_DOUBLE_EQ(w.totalSalesPrice, 112.5); // 120 + 16.5 + 36 - 60
    // Two sales are counted, on the 2nd and the 4th, but the amount divided is already reduced by
    // the return: 112.5 / 2.
    EXPECT_DOUBLE_EQ(w.averageSalePrice, 56.25);
    EXPECT_DOUBLE_EQ(w.maxSalePrice, 6);
    // The unit price is taken per document: the boxes at 5 and the bottles at 5.5 on 2 March blend
    // to about 5.06. The returned box at 5 and the notes at 2 would be lower, so this also shows
    // that they stay out of the price range.
    EXPECT_DOUBLE_EQ(w.minSalePrice, 136.5 / 27);
    EXPECT_EQ(w.purchasesCount, 1);
    EXPECT_DOUBLE_EQ(w.totalPurchaseQty, 96);      // 120 - 24
    EXPECT_DOUBLE_EQ(w.totalPurchasePrice, 384);   // 480 - 96
    EXPECT_DOUBLE_EQ(w.maxPurchasePrice, 4);       // per bottle
    EXPECT_DOUBLE_EQ(w.unitCost, 4);
    EXPECT_DOUBLE_EQ(w.currentQty, 100);           // the item's stock, not a unit's factor
    EXPECT_DOUBLE_EQ(w.stockValue, 400);
    EXPECT_DOUBLE_EQ(w.turnoverRate, 112.5 / 400);
    // Negative, since the period bought more than it sold: -271.5 / 112.5 is about -241 %. The
    // margin is not limited to 0 from below.
    EXPECT_DOUBLE_EQ(w.grossMargin, (112.5 - 384) / 112.5 * 100);
    EXPECT_DOUBLE_EQ(w.stockDays, 100 / 2.1); // 21 bottles over 10 days

    const InventoryItemReport &j = data.itemReports[1];
    EXPECT_EQ(j.salesCount, 2);
    EXPECT_DOUBLE_EQ(j.totalSalesQty, 4);
    EXPECT_DOUBLE_EQ(j.totalSalesPrice, 8);
    // With no unit cost the stock value is 0, and the turnover becomes 0 rather than a division by
    // zero; hence the low turnover advice below, although juice did sell. Its margin is 100 %, so
    // no pricing advice appears.
    EXPECT_DOUBLE_EQ(j.unitCost, 0); // no purchase, no price
    // Stock of 0 with sales lasts 0 days; an item without sales gets
    // EnhancedInventoryUtils::kNoSales instead, even when it has no stock.
    EXPECT_DOUBLE_EQ(j.stockDays, 0);
    EXPECT_EQ(j.recommendations,
              (QStringList{"Low turnover rate - Consider promotional activities", "Low stock - Consider reordering",
                           "Out of stock - Immediate reorder required"}));

    ASSERT_EQ(data.categorySummaries.size(), 1u);
    EXPECT_EQ(data.categorySummaries[0].itemCount, 2);
    EXPECT_DOUBLE_EQ(data.totals.totalSalesAmount, 120.5);
    EXPECT_DOUBLE_EQ(data.totals.totalPurchaseAmount, 384);
    EXPECT_DOUBLE_EQ(data.totals.totalCurrentValue, 400);

    // The single item's report over the same (already limited) documents agrees.
    std::vector<Sell> inPeriod(sales.begin(), sales.end() - 1);
    // inPeriod leaves out just the last sale of the list, the one of 11 March, so a sale added
    // above has to go before that one to be part of this comparison.
    const auto alone = EnhancedInventoryUtils().generateEnhancedItemReport(kInvEnd, water, purchases, inPeriod, kInvStart);
    EXPECT_DOUBLE_EQ(alone.totalSalesQty, 21);
    EXPECT_DOUBLE_EQ(alone.unitCost, 4);
}

// The category rows and the report's totals are the sums of what the items' rows print:
// each item's figure to the cent. Three items bought and sold at 0.10 with 15 % tax in it
// (0.0869... before tax) print 0.09 each: their category of two 0.18, not 0.17, and the
// report 0.27, not 0.26.
TEST(InventoryAnalysis, TotalsAddUpTheItemsAsPrinted)
{
    const double net = 0.10 * 100 / 115;
    std::vector<Item> items;
    std::vector<Buy> purchases;
    std::vector<Sell> sales;
    for (const char *id : {"a", "b", "c"}) {
        const QString item = QString::fromLatin1(id);
        // "c" stands alone in a second category, so "drinks" adds two rounded figures and the
        // totals add three.
        items.push_back(invItem(item, item, 1, item == QLatin1String("c") ? QStringLiteral("other") : QStringLiteral("drinks")));
        purchases.push_back(invPurchase(invAt(2), {invBuyLine(item, item + QStringLiteral("-u"), 1, net)}));
        sales.push_back(invSale(invAt(3), {invSellLine(item, item + QStringLiteral("-u"), 1, net)}));
    }
    const auto data = invReport(items, purchases, sales);
    ASSERT_EQ(data.itemReports.size(), 3u);
    for (const InventoryItemReport &r : data.itemReports) {
        // Compared in whole cents, because what matters is the printed figure: 0.0869... prints as
        // 0.09.
        EXPECT_EQ(Money::cents(r.totalPurchasePrice), 9);
        EXPECT_EQ(Money::cents(r.totalSalesPrice), 9);
        EXPECT_EQ(Money::cents(r.stockValue), 9);
    }
    ASSERT_EQ(data.categorySummaries.size(), 2u);
    EXPECT_EQ(data.categorySummaries[0].itemCount, 2);
    EXPECT_EQ(Money::cents(data.categorySummaries[0].totalPurchaseAmount), 18);
    EXPECT_EQ(Money::cents(data.categorySummaries[0].totalSalesAmount), 18);
    EXPECT_EQ(Money::cents(data.categorySummaries[0].totalCurrentValue), 18);
    EXPECT_EQ(Money::cents(data.totals.totalPurchaseAmount), 27);
    EXPECT_EQ(Money::cents(data.totals.totalSalesAmount), 27);
    EXPECT_EQ(Money::cents(data.totals.totalCurrentValue), 27);
    // 0.27 - 0.27: the margin amount agrees with the printed sums as well.
    EXPECT_EQ(Money::cents(data.totals.totalGrossMarginAmount), 0);
}

TEST(InventoryAnalysis, PeriodBoundsAndLength)
{
    const Item item = invItem(QStringLiteral("a"), QStringLiteral("A"), 10);
    // Runs a full report with a single sale at the given moment, so the result is 1 when the
    // period takes that moment in and 0 when it does not.
    const auto count = [&](const QDateTime &at) {
        return invReport({item}, {}, {invSale(at, {invSellLine("a", "a-u", 1, 1)})}).itemReports[0].salesCount;
    };
    // Both ends belong to the period. One second before the start is still February, and one
    // second after the end is 00:00:00 on 11 March.
    EXPECT_EQ(count(kInvStart), 1);
    EXPECT_EQ(count(kInvEnd), 1);
    EXPECT_EQ(count(kInvStart.addSecs(-1)), 0);
    EXPECT_EQ(count(kInvEnd.addSecs(1)), 0);

    // Calendar days are counted with both ends included: 1 to 10 March is 10 although the last day
    // stops a second short of midnight. An end on the day before the start gives 0, not a negative
    // length.
    EXPECT_EQ(EnhancedInventoryUtils::periodDays(kInvStart, kInvEnd), 10);
    EXPECT_EQ(EnhancedInventoryUtils::periodDays(invAt(5, 0), invAt(5, 23, 59, 59)), 1);
    EXPECT_EQ(EnhancedInventoryUtils::periodDays(invAt(5, 0), invAt(4, 23, 59, 59)), 0);

    // One day: 4 sold of 10 in stock lasts 2.5 days; a start after the end sells nothing.
    const auto oneDay = invReport({item}, {}, {invSale(invAt(5), {invSellLine("a", "a-u", 4, 1)})}, invAt(5, 0),
                                  invAt(5, 23, 59, 59));
    EXPECT_DOUBLE_EQ(oneDay.itemReports[0].stockDays, 2.5);
    const auto backwards = invReport({item}, {}, {invSale(invAt(5), {invSellLine("a", "a-u", 4, 1)})}, invAt(6, 0),
                                     invAt(4, 23, 59, 59));
    EXPECT_EQ(backwards.itemReports[0].salesCount, 0);
    // No sale falls into a reversed period, so the days in stock cannot be worked out from a daily
    // rate and take the marker value.
    EXPECT_DOUBLE_EQ(backwards.itemReports[0].stockDays, EnhancedInventoryUtils::kNoSales);
}

TEST(InventoryAnalysis, LineMatching)
{
    Item item = invItem(QStringLiteral("id1"), QStringLiteral("حليب"), 1);
    item.nameEn = QStringLiteral("Milk");
    Item plain = invItem(QStringLiteral("id2"), QStringLiteral("خبز"), 1);
    // A null English name that is nevertheless assigned: together with a line whose nameEn is also
    // a null string, it tests that two empty names are not taken as equal.
    plain.nameEn = QString();
    // A line matches by item id, or when either of its names equals either name of the item, with
    // case respected. nameEn is optional here so that a missing name and an empty one are separate
    // cases.
    struct Case
    {
        const Item *item;
        const char *lineId;
        const char *name;
        std::optional<QString> nameEn;
        bool matches;
    };
    const Case cases[] = {
        {&item, "id1", "x", std::nullopt, true},
        {&item, "other", "حليب", std::nullopt, true},
        {&item, "other", "x", QStringLiteral("Milk"), true},
        {&item, "other", "Milk", std::nullopt, true},
        {&item, "other", "x", QStringLiteral("حليب"), true},
        {&item, "other", "milk", QStringLiteral("MILK"), false},
        {&plain, "other", "x", QString(), false},  // empty English names never match
        {&plain, "other", "", std::nullopt, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(EnhancedInventoryUtils::isMatchingItem(*c.item, QString::fromUtf8(c.lineId),
                                                         QString::fromUtf8(c.name), c.nameEn),
                  c.matches)
            << c.lineId << " " << c.name;
        // The indexed report finds the same lines.
        SellItem line = invSellLine(QString::fromUtf8(c.lineId), "u", 1, 1, QString::fromUtf8(c.name));
        // invSellLine has put "line of ..." in place of the empty name; unless it is cleared, this
        // row would not test an empty name in the report.
        if (std::string(c.name).empty())
            line.name.clear();
        line.nameEn = c.nameEn;
        const auto data = invReport({*c.item}, {}, {invSale(invAt(3), {line})});
        EXPECT_EQ(data.itemReports[0].salesCount, c.matches ? 1 : 0) << c.lineId << " " << c.name;
    }
    // Two lines of the item in one document: one document, both lines summed; a line
    // matching two ways counts once.
    SellItem both = invSellLine("id1", "id1-u", 2, 1, QStringLiteral("حليب"));
    both.nameEn = QStringLiteral("Milk");
    const auto data = invReport({item}, {}, {invSale(invAt(3), {both, invSellLine("id1", "id1-u", 3, 1)})});
    EXPECT_EQ(data.itemReports[0].salesCount, 1);
    // 2 + 3. The first line matches by id and by both names, and adding it once per match would
    // give more than 5.
    EXPECT_DOUBLE_EQ(data.itemReports[0].totalSalesQty, 5);
}

TEST(InventoryAnalysis, ItemRatingBands)
{
    struct Case
    {
        double turnover, margin, days;
        int points;
        const char *label;
    };
    // The rows sit on the edges of the bands or just past them. Turnover from 2, 1, 0.5 and 0.1
    // earns 40, 30, 20 and 10; margin from 50, 30, 20, 10 and 0 earns 35, 28, 21, 14 and 7; up to
    // 30, 60, 90, 180 and 365 days earn 25, 20, 15, 10 and 5. So 1.99, 49.9 and 30.1 each drop one
    // band: 30 + 28 + 20 = 78.
    const Case cases[] = {
        {2, 50, 30, 100, "Excellent"},  {1, 30, 60, 78, "Good"},     {0.5, 20, 90, 56, "Average"},
        {0.1, 10, 180, 34, "Poor"},     {0, 0, 365, 12, "Critical"}, {0, -0.01, 366, 0, "Critical"},
        {1.99, 49.9, 30.1, 78, "Good"}, {2, 0, 90, 62, "Average"},   {2, 30, 30, 93, "Excellent"},
        {0.09, 9.9, 999999, 7, "Critical"}, {1, 10, 30, 69, "Average"}, {1, 10, 60, 64, "Average"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(EnhancedInventoryUtils::itemRatingPoints(c.turnover, c.margin, c.days), c.points)
            << c.turnover << " " << c.margin << " " << c.days;
        EXPECT_EQ(EnhancedInventoryUtils::calculateItemPerformanceRating(c.turnover, c.margin, c.days), c.label);
    }
    // Totals of exactly 85, 70, 50 and 30 take the higher label.
    EXPECT_EQ(EnhancedInventoryUtils::calculateItemPerformanceRating(2, 50, 180), "Excellent"); // 40+35+10
    EXPECT_EQ(EnhancedInventoryUtils::calculateItemPerformanceRating(1, 50, 365), "Good");      // 30+35+5
    EXPECT_EQ(EnhancedInventoryUtils::calculateItemPerformanceRating(2, -1, 180), "Average");   // 40+0+10
    EXPECT_EQ(EnhancedInventoryUtils::calculateItemPerformanceRating(0.1, -1, 60), "Poor");     // 10+0+20
}

TEST(InventoryAnalysis, CategoryBands)
{
    struct Case
    {
        double turnover, margin, share;
        int points;
        const char *label;
    };
    // Turnover from 1.5, 1 and 0.5 earns 35, 25 and 15; a margin from 30 earns 35 and from 20
    // earns 25; a share from 20 earns 30 and from 10 earns 20. For example 1.5, 25 and 20 give 35
    // + 25 + 30 = 90. The label takes the higher name at exactly 80, 60, 40 and 20 points.
    const Case cases[] = {
        {1.5, 30, 20, 100, "Leading"}, {1, 20, 10, 70, "Strong"},   {0.5, 10, 5, 40, "Moderate"},
        {0.49, 9.9, 4.9, 0, "Critical"}, {1.5, 30, 0, 70, "Strong"}, {1, 30, 20, 90, "Leading"},
        {0, 20, 0, 25, "Weak"},        {0, 0, 20, 30, "Weak"},      {1.5, 0, 4, 35, "Weak"},
        {1.5, 25, 20, 90, "Leading"},  {0, 10, 5, 25, "Weak"},      {0.5, 0, 0, 15, "Critical"},
        {1.5, 20, 10, 80, "Leading"},  {1.5, 20, 0, 60, "Strong"},  {0, 0, 10, 20, "Weak"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(EnhancedInventoryUtils::categoryRatingPoints(c.turnover, c.margin, c.share), c.points)
            << c.turnover << " " << c.margin << " " << c.share;
        EXPECT_EQ(EnhancedInventoryUtils::categoryPerformanceRating(c.turnover, c.margin, c.share), c.label);
    }
    // Items without a category share "unknown"; a category that sold nothing is
    // "Critical"; the later item's stored name names the summary.
    Item a = invItem(QStringLiteral("a"), QStringLiteral("A"), 1);
    Item b = invItem(QStringLiteral("b"), QStringLiteral("B"), 1);
    Item c = invItem(QStringLiteral("c"), QStringLiteral("C"), 1, QStringLiteral("k"));
    Item d = invItem(QStringLiteral("d"), QStringLiteral("D"), 1, QStringLiteral("k"));
    d.categoryName = QStringLiteral("Renamed");
    // The categories are interleaved on purpose: the summaries come in the order in which a
    // category first appears, so "unknown" is first and "k" second.
    const auto data = invReport({a, c, b, d}, {}, {});
    ASSERT_EQ(data.categorySummaries.size(), 2u);
    EXPECT_EQ(data.categorySummaries[0].categoryId, "unknown");
    EXPECT_EQ(data.categorySummaries[0].categoryName, "Unknown Category");
    EXPECT_EQ(data.categorySummaries[0].itemCount, 2);
    // The item row says "Unknown" where the summary says "Unknown Category"; the two texts differ
    // and are checked separately.
    EXPECT_EQ(data.itemReports[0].categoryName, "Unknown");
    EXPECT_EQ(data.categorySummaries[1].categoryName, "Renamed");
    EXPECT_EQ(data.categorySummaries[1].performanceRating, "Critical");
}

TEST(InventoryAnalysis, HealthScores)
{
    // No items: every part 0, all four weaknesses.
    const auto empty = invReport({}, {}, {});
    const InventoryHealthScore &e = empty.analytics.healthScore;
    // Without items there is nothing to divide by, and the scores have to come out as 0 rather
    // than NaN. The four recommendations below answer the four weaknesses, one each.
    EXPECT_DOUBLE_EQ(e.overallScore, 0);
    EXPECT_EQ(e.healthRating, "Critical");
    EXPECT_TRUE(e.strengths.isEmpty());
    EXPECT_EQ(e.weaknesses.size(), 4);
    EXPECT_EQ(e.recommendations,
              (QStringList{"Focus on fast-moving products and promotional activities",
                           "Review pricing strategy and cost optimization",
                           "Implement better demand forecasting and inventory planning",
                           "Consider expanding product categories strategically"}));
    EXPECT_EQ(empty.totals.totalItems, 0);
    EXPECT_TRUE(empty.analytics.alerts.empty());

    struct Case
    {
        double turnover, margin;
        int categories;
        double turnoverScore, marginScore, diversification;
    };
    // Turnover scores 50 per unit up to 100, so 3 gives 100 and not 150. Margin counts double and
    // may go below 0: -20 gives -40. Each category adds 10 up to 100, so 10 and 15 categories
    // score the same.
    const Case cases[] = {
        {3, -20, 15, 100, -40, 100},
        {1, 25, 4, 50, 50, 40},
        {1.6, 40, 10, 80, 80, 100},
    };
    for (const Case &c : cases) {
        std::vector<InventoryItemReport> reports(size_t(c.categories));
        for (int i = 0; i < c.categories; ++i) {
            reports[size_t(i)].categoryId = QString::number(i);
            reports[size_t(i)].currentQty = 1;
            // 10 days count as balanced and 200 do not. The odd indexes are the balanced ones, 7
            // of 15 in the first case, which is what the integer division below yields.
            reports[size_t(i)].stockDays = i % 2 ? 10 : 200; // half balanced, rounded down
        }
        // Just the two totals that the score reads from here are filled; stock level and
        // diversification come from the reports.
        InventoryTotals totals;
        totals.overallTurnoverRate = c.turnover;
        totals.totalGrossMargin = c.margin;
        const auto h = EnhancedInventoryUtils::calculateInventoryHealthScore(reports, totals);
        EXPECT_DOUBLE_EQ(h.turnoverScore, c.turnoverScore);
        EXPECT_DOUBLE_EQ(h.marginScore, c.marginScore);
        EXPECT_DOUBLE_EQ(h.diversificationScore, c.diversification);
        const double stock = double(c.categories / 2) / c.categories * 100;
        EXPECT_DOUBLE_EQ(h.stockLevelScore, stock);
        // The third case gives 24 + 24 + 12.5 + 15 = 75.5.
        EXPECT_DOUBLE_EQ(h.overallScore,
                         0.3 * c.turnoverScore + 0.3 * c.marginScore + 0.25 * stock + 0.15 * c.diversification);
    }
    // A score of 50 up to 70 is neither a strength nor a weakness.
    std::vector<InventoryItemReport> one(1);
    one[0].stockDays = 10;
    one[0].currentQty = 1;
    InventoryTotals totals;
    totals.overallTurnoverRate = 1.2; // 60
    totals.totalGrossMargin = 35;     // 70
    const auto h = EnhancedInventoryUtils::calculateInventoryHealthScore(one, totals);
    // Turnover at 60 appears in neither list, while the margin at exactly 70 already counts as a
    // strength.
    EXPECT_EQ(h.strengths, (QStringList{"Strong profit margins", "Well-balanced stock levels"}));
    EXPECT_EQ(h.weaknesses, QStringList{"Limited product range"});
}

TEST(InventoryAnalysis, RankedListsAndAlerts)
{
    // Twelve items in stock lasting under 7 days (stock 1 .. 12 at 2 a day), one out of
    // stock without sales, one below zero, one overstocked.
    std::vector<Item> items;
    std::vector<Sell> sales;
    for (int i = 0; i < 12; ++i) {
        const QString id = QStringLiteral("low%1").arg(i);
        // Stock falls from 12 for low0 to 1 for low11 while each sells 20 in 10 days, so the days
        // left run from 6 down to 0.5.
        items.push_back(invItem(id, id, 12 - i));
        sales.push_back(invSale(invAt(2), {invSellLine(id, id + "-u", 20, 1)}));
    }
    items.push_back(invItem(QStringLiteral("out"), QStringLiteral("out"), 0));
    items.push_back(invItem(QStringLiteral("minus"), QStringLiteral("minus"), -3));
    const auto data = invReport(items, {}, sales);
    const auto &a = data.analytics;

    // The list holds ten at most, shortest supply first: low1 with 5.5 days and low0 with 6 are
    // cut off. The LOW_STOCK alerts stop at ten too.
    ASSERT_EQ(a.lowStockItems.size(), 10u);
    EXPECT_EQ(a.lowStockItems[0].itemId, "low11"); // 1 in stock: 0.5 days
    EXPECT_EQ(a.lowStockItems[9].itemId, "low2");
    int outOfStock = 0, low = 0, over = 0;
    for (const InventoryAlert &alert : a.alerts) {
        outOfStock += alert.type == "OUT_OF_STOCK";
        low += alert.type == "LOW_STOCK";
        over += alert.type == "OVERSTOCK";
    }
    // "minus" has -3 in stock and raises no OUT_OF_STOCK alert; that one is for a stock of exactly
    // 0.
    EXPECT_EQ(outOfStock, 1);
    EXPECT_EQ(low, 10);
    EXPECT_EQ(over, 2); // "out" and "minus" never sell
    // Alerts for empty stock come before the low stock ones, which follow in the order of the list
    // above; so the second alert is low11 with 1 / 2 = 0.5 days.
    EXPECT_EQ(a.alerts[0].itemId, "out");
    EXPECT_EQ(a.alerts[0].severity, "HIGH");
    EXPECT_EQ(a.alerts[1].message, "Stock level is low (0.5 days remaining)");
    const auto overstock = std::find_if(a.alerts.begin(), a.alerts.end(),
                                        [](const InventoryAlert &x) { return x.type == "OVERSTOCK"; });
    EXPECT_EQ(overstock->message, "Item appears to be overstocked (999999 days of inventory)");
    EXPECT_EQ(overstock->itemId, "out"); // ties keep the items' order

    // 4.56 in stock selling 1 a day: the message has one decimal.
    const Item fit = invItem(QStringLiteral("fit"), QStringLiteral("fit"), 4.56);
    const auto fitAlone = invReport({fit}, {}, {invSale(invAt(3), {invSellLine("fit", "fit-u", 10, 1)})});
    ASSERT_EQ(fitAlone.analytics.alerts.size(), 1u);
    EXPECT_EQ(fitAlone.analytics.alerts[0].message, "Stock level is low (4.6 days remaining)");
    // Rounding is confined to the message; the value keeps the full figure.
    EXPECT_DOUBLE_EQ(fitAlone.analytics.alerts[0].value, 4.56);

    EXPECT_EQ(a.topSellingItems.size(), 10u);
    // The twelve items sell the same amount, so the tie leaves them in the order they were passed.
    EXPECT_EQ(a.topSellingItems[0].itemId, "low0");
    EXPECT_EQ(a.slowMovingItems.size(), 10u); // turnover 0: no unit cost
    EXPECT_EQ(a.categoryPerformance.size(), 1u);
    EXPECT_EQ(a.categoryPerformance[0].trend, "Stable");
}

TEST(InventoryAnalysis, MapForms)
{
    Category category;
    category.id = QStringLiteral("drinks");
    category.name = QStringLiteral("Drinks");
    const Item cola = invItem(QStringLiteral("cola"), QStringLiteral("Cola"), 40, QStringLiteral("drinks"));
    const auto data = EnhancedInventoryUtils().generateEnhancedReportData(
        kInvEnd, {cola}, {}, {invSale(invAt(3), {invSellLine("cola", "cola-u", 2, 1)})}, category, std::nullopt,
        kInvStart);
    const Json json = data.toJson();
    // The keys are compared as a list, so their order is part of the contract and not just their
    // presence.
    std::vector<std::string> keys;
    for (auto it = json.begin(); it != json.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"startDate", "endDate", "selectedCategory", "selectedItem",
                                              "itemReports", "categorySummaries", "totals", "generatedAt",
                                              "analytics"}));
    EXPECT_EQ(json["startDate"], "2025-03-01T00:00:00.000");
    // The selected category carries its own name "Drinks", while the summary at the end of this
    // test takes "Cat drinks" from the item.
    EXPECT_EQ(json["selectedCategory"]["name"], "Drinks");
    // A selection that was not made is written as null; its key stays in the map.
    EXPECT_TRUE(json["selectedItem"].is_null());
    const Json &item = json["itemReports"][0];
    EXPECT_EQ(item.size(), 33u);
    EXPECT_EQ(item.begin().key(), "itemId");
    EXPECT_EQ(item["salesCount"], 1);
    EXPECT_TRUE(item["salesCount"].is_number_integer());
    EXPECT_EQ(item["recommendations"].size(), size_t(data.itemReports[0].recommendations.size()));
    EXPECT_EQ(json["totals"]["totalItems"], 1);
    EXPECT_EQ(json["analytics"]["healthScore"]["healthRating"], ss(data.analytics.healthScore.healthRating));
    // 40 in stock at 2 sold in 10 days lasts 200 days, which is enough for an overstock alert.
    EXPECT_EQ(json["analytics"]["alerts"][0]["type"], "OVERSTOCK");
    EXPECT_EQ(json["categorySummaries"][0]["categoryName"], "Cat drinks");
}
