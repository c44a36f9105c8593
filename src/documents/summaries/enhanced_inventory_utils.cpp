/*
 * Works out the inventory report: the quantities and money each item sold and was bought for, how
 * long its stock lasts, then category sums, totals, a health score, ranked lists and alerts. Sales
 * and purchases are flattened into Documents, and kindLines indexes each side into an
 * InventoryLineIndex, which periodLines joins as PeriodLines. generateEnhancedReportData looks up
 * every item's lines there, on several threads for long lists, folds them into one InventorySide
 * for sales and one for purchases, and makes the item's report from the two. Category summaries
 * must be complete before the totals, and both before the analytics.
 */
#include "documents/summaries/enhanced_inventory_utils.h"

#include "models/display_name.h"
#include "models/price_note.h"
#include "models/rounding_line.h"
#include "utils/date_time.h"
#include "utils/job_token.h"
#include "utils/money.h"
#include "utils/parallel.h"

#include <algorithm>
#include <QSet>
#include <QThread>

#include <limits>
#include <type_traits>

namespace {

// The fixed primary unit name of each item's report; the item's own unit name goes beside it, into
// primaryUnitEn.
const QString kUnit = QStringLiteral("Unit");
// Items analysed on one thread at least.
constexpr size_t kItemsPerThread = 2000;

// An empty text counts as missing, so that two empty English names do not make a line match an
// item.
bool inventoryPresent(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

// One line of the period's documents as the analysis counts it.
struct InventoryLine
{
    // The place among the documents the index was built from, not the place in Documents: if
    // documents 3 and 7 are listed, their lines carry 0 and 1. It is the subscript into m_counts.
    int document = 0;
    int unit = 0;     // the line's unit, as its place among the index's units
    double qty = 0;   // as written, returns negative
    // Needs no unit factor: price and quantity are in the line's own unit, so their product is
    // money already.
    double value = 0; // qty x price as written, returns negative
};

// The period's sale or purchase lines, indexed once by item id, name and English name,
// so that each item finds its lines without scanning the documents. Each index maps a
// key to its last line, and each line links to the line before it with that key. The
// lines keep their units: their quantities are converted when they are added up, so
// that the index is made without the items.
class InventoryLineIndex
{
public:
    // The lines of the documents listed (their places in `all`, in order).
    void build(const EnhancedInventoryUtils::Documents &all, const std::vector<int> &documents, bool negateReturns)
    {
        // Where each document's lines begin (the lines stand by document, in order).
        std::vector<int> begins(all.documents.size() + 1, 0);
        // Counts each document's lines one place further on, so that the running sum below turns
        // the counts into starting places. Three documents with 2, 0 and 3 lines give 0, 2, 0, 3
        // and then 0, 2, 2, 5: the last one's lines are 2 to 4. This holds only while the lines
        // stand grouped by document, as inventoryDocuments writes them.
        for (const auto &line : all.lines)
            ++begins[size_t(line.document) + 1];
        for (size_t d = 1; d < begins.size(); ++d)
            begins[d] += begins[d - 1];
        // An upper bound for the reservations: lines that are price moves are counted here and
        // left out below.
        size_t lines = 0;
        for (int d : documents)
            lines += size_t(begins[size_t(d) + 1] - begins[size_t(d)]);
        m_lines.reserve(lines);
        m_counts.reserve(documents.size());
        for (Key &k : m_keys) {
            k.head.reserve(qsizetype(lines));
            k.next.reserve(lines);
        }
        for (int d : documents) {
            const int document = int(m_counts.size());
            const bool isReturn = all.documents[size_t(d)].type == QLatin1String("Return");
            // A return's lines still enter the sums, but the return itself does not raise the
            // number of sales or purchases.
            m_counts.push_back(!isReturn);
            // Sale returns are written with quantities below zero and are indexed without
            // negateReturns; purchases are indexed with it, which turns the sign here. On both
            // sides a return then takes its quantity and its value away from the sums.
            const double sign = isReturn && negateReturns ? -1.0 : 1.0;
            // The document's items (its rounding line is none); a returned line of notes'
            // moves brings no unit back (its sold line does).
            for (int l = begins[size_t(d)]; l < begins[size_t(d) + 1]; ++l) {
                const auto &line = all.lines[size_t(l)];
                if (line.priceMove)
                    continue;
                // The line's place, taken before the line is appended. Every line kept must go
                // through add() of all three keys, in this order, because Key::next is subscripted
                // by this place.
                const int index = int(m_lines.size());
                const double qty = sign * line.qty;
                // Units are numbered in the order they first appear, so that a line holds a small
                // number and its factor is later read from an array instead of hashed per line.
                auto unit = m_unitOf.constFind(line.unit);
                if (unit == m_unitOf.cend()) {
                    unit = m_unitOf.insert(line.unit, int(m_units.size()));
                    m_units.push_back(line.unit);
                }
                m_lines.push_back({document, *unit, qty, qty * line.price});
                m_keys[0].add(line.item, index);
                m_keys[1].add(line.name, index);
                // A line without an English name is entered under the empty key rather than left
                // out: skipping it would shift Key::next against m_lines.
                m_keys[2].add(inventoryPresent(line.nameEn) ? *line.nameEn : QString(), index);
            }
        }
    }

    // What a thread looking up items keeps between look-ups.
    struct Scratch
    {
        // Per line, the stamp of the last item that took it. A new stamp makes all older marks
        // void, so the array need not be cleared for each item.
        std::vector<int> seenBy;
        std::vector<int> found;
    };

    // The item's lines in document order, each once (the rules of isMatchingItem).
    // `stamp` tells items apart and must differ between calls with the same scratch.
    const std::vector<int> &linesOf(const Item &item, int stamp, Scratch &scratch) const
    {
        // The result lives in the scratch and is overwritten by the next call with it, so a caller
        // must use it up first.
        std::vector<int> &found = scratch.found;
        std::vector<int> &seenBy = scratch.seenBy;
        // Only the size tells whether the marks belong to this index, so each index needs a
        // scratch of its own. The -1 means not taken by any item, hence stamps start from 0.
        if (seenBy.size() != m_lines.size())
            seenBy.assign(m_lines.size(), -1);
        found.clear();
        // Walks one key's chain from its last line back to its first. A line reached by several
        // keys, say by id and by name, is taken once.
        auto take = [&](const Key &index, const QString &key) {
            for (int line = index.first(key); line >= 0; line = index.next[size_t(line)]) {
                if (seenBy[size_t(line)] != stamp) {
                    seenBy[size_t(line)] = stamp;
                    found.push_back(line);
                }
            }
        };
        if (item.id)
            take(m_keys[0], *item.id);
        take(m_keys[1], item.name);
        if (inventoryPresent(item.nameEn)) {
            take(m_keys[2], *item.nameEn);
            // An item's English name may also have been written as the line's main name, so it is
            // looked up among the main names too.
            take(m_keys[1], *item.nameEn);
        }
        if (!item.name.isEmpty())
            take(m_keys[2], item.name); // lines without an English name sit under ""
        // The chains run backwards and follow one another, so the places are out of order here.
        // inventorySideOf relies on the lines of one document being neighbours; unsorted, it would
        // count a document twice.
        std::sort(found.begin(), found.end());
        return found;
    }

    const InventoryLine &line(int index) const { return m_lines[size_t(index)]; }
    bool countsAsDocument(int document) const { return m_counts[size_t(document)]; }
    // The factor of each of the lines' units (InventoryLine::unit) to its primary unit (1
    // when unknown).
    std::vector<double> unitFactors(const EnhancedInventoryUtils::UnitFactors &factors) const
    {
        // The result is in the order of m_units, so that InventoryLine::unit is its subscript. The
        // hash is asked once per distinct unit, not once per line.
        std::vector<double> out;
        out.reserve(m_units.size());
        for (const QString &unit : m_units)
            out.push_back(factors.value(unit, 1.0));
        return out;
    }

private:
    struct Key
    {
        QHash<QString, int> head; // the last line with the key
        std::vector<int> next;    // per line: the line before it with the same key, or -1

        void add(const QString &key, int line)
        {
            int &last = head[key];
            next.push_back(last != 0 ? last - 1 : -1);
            last = line + 1; // 0: none yet
        }
        // An unknown key gives 0 - 1 = -1, which ends the walk in linesOf before it starts.
        int first(const QString &key) const { return head.value(key, 0) - 1; }
    };

    std::vector<InventoryLine> m_lines;
    std::vector<bool> m_counts;
    Key m_keys[3]; // item id, name, English name
    QHash<QString, int> m_unitOf;
    std::vector<QString> m_units;
};

// What one side (sales or purchases) adds up to for one item.
struct InventorySide
{
    int count = 0;
    double qty = 0;
    double value = 0;
    // The highest and lowest of the documents' average unit prices, not of single lines; both stay
    // 0 when no document has an average above zero.
    double maxPrice = 0;
    double minPrice = 0;
    bool anyLine = false;
    double lineQty = 0;   // over every line, in line order (the unit cost)
    double lineValue = 0;
};

// The item's side from its lines, their quantities converted by `factors` (by unit, as
// InventoryLineIndex::unitFactors gives them).
InventorySide inventorySideOf(const InventoryLineIndex &index, const std::vector<int> &lines,
                              const std::vector<double> &factors)
{
    InventorySide side;
    bool anyPrice = false;
    size_t i = 0;
    // One turn per document: the inner loop uses up its neighbouring lines and leaves i at the
    // next document's first line.
    while (i < lines.size()) {
        const int document = index.line(lines[i]).document;
        double docQty = 0;
        double docValue = 0;
        for (; i < lines.size() && index.line(lines[i]).document == document; ++i) {
            const InventoryLine &l = index.line(lines[i]);
            // To the primary unit. Two boxes of 12 at 60 a box become a quantity of 24 with the
            // value left at 120, so the average price comes out as 5 per primary unit.
            const double qty = l.qty * factors[size_t(l.unit)];
            docQty += qty;
            docValue += l.value;
            side.lineQty += qty;
            side.lineValue += l.value;
            side.anyLine = true;
        }
        if (index.countsAsDocument(document))
            ++side.count;
        side.qty += docQty;
        side.value += docValue;
        // One price per document, weighted by quantity: 2 at 10 and 3 at 20 give 80 / 5 = 16. A
        // return, with its quantity below zero, gives 0 here and so does not touch the highest and
        // lowest price.
        const double average = docQty > 0 ? docValue / docQty : 0;
        if (average > 0) {
            // The first price must be taken as it is: compared with the initial 0, the minimum
            // would stay 0.
            side.maxPrice = anyPrice ? std::max(side.maxPrice, average) : average;
            side.minPrice = anyPrice ? std::min(side.minPrice, average) : average;
            anyPrice = true;
        }
    }
    return side;
}

// The unit whose id the item names, else the item's first unit, or null when it has none. The
// pointer leads into the item's own list and is good only as long as that list is unchanged.
const ItemUnit *inventoryPrimaryUnit(const Item &item)
{
    for (const ItemUnit &u : item.units)
        if (u.id && *u.id == item.unit)
            return &u;
    return item.units.empty() ? nullptr : &item.units.front();
}

// Turns the two sides into the item's row. Every ratio is guarded against a zero or negative
// divisor; the order matters, since the rating and the advice read the turnover, margin and stock
// days set before them.
InventoryItemReport inventoryItemReport(const Item &item, const InventorySide &sold, const InventorySide &bought,
                                        int days)
{
    InventoryItemReport r;
    r.itemId = item.id.value_or(QString());
    r.itemName = item.name;
    r.itemNameEn = item.nameEn.value_or(QString());
    r.bilingualItemName = DisplayName::given(item.nameEn) ? item.name + QStringLiteral(" / ") + *item.nameEn : item.name;
    r.categoryId = inventoryPresent(item.category) ? *item.category : QStringLiteral("unknown");
    r.categoryName = inventoryPresent(item.categoryName) ? *item.categoryName : QStringLiteral("Unknown");
    r.categoryNameEn = QString();
    r.bilingualCategoryName = r.categoryName;
    r.primaryUnit = kUnit;
    if (const ItemUnit *primary = inventoryPrimaryUnit(item))
        r.primaryUnitEn = DisplayName::english(primary->name, primary->nameEn);
    else
        r.primaryUnitEn = kUnit;
    r.bilingualPrimaryUnit = r.primaryUnitEn.isEmpty() ? kUnit : kUnit + QStringLiteral(" / ") + r.primaryUnitEn;

    r.currentQty = item.qty;
    const double price = item.price.value_or(0);
    // The average cost of the indexed purchases, returns taken off: 10 bought at 5 and 10 at 7
    // give 120 / 20 = 6. Without purchase lines, or when returns leave no quantity, the item's
    // price stands in.
    if (!bought.anyLine)
        r.unitCost = price;
    else
        r.unitCost = bought.lineQty > 0 ? bought.lineValue / bought.lineQty : price;
    // The stock at the item's price, whereas stockValue below is the stock at unit cost. With 10
    // pieces priced 15 and costing 12 they are 150 and 120; turnover, category sums and totals use
    // the 120.
    r.currentValue = (item.price ? *item.price : r.unitCost) * r.currentQty;

    r.salesCount = sold.count;
    r.totalSalesQty = sold.qty;
    r.totalSalesPrice = sold.value;
    r.averageSalePrice = sold.count > 0 ? sold.value / sold.count : 0;
    r.maxSalePrice = sold.maxPrice;
    r.minSalePrice = sold.minPrice;
    r.purchasesCount = bought.count;
    r.totalPurchaseQty = bought.qty;
    r.totalPurchasePrice = bought.value;
    r.averagePurchasePrice = bought.count > 0 ? bought.value / bought.count : 0;
    r.maxPurchasePrice = bought.maxPrice;
    r.minPurchasePrice = bought.minPrice;

    r.stockValue = r.currentQty * r.unitCost;
    r.turnoverRate = r.stockValue > 0 ? r.totalSalesPrice / r.stockValue : 0;
    // Set against what was bought in the period, not the cost of the pieces sold: sales of 1000
    // and purchases of 600 give 40 percent. It falls below zero when more was bought than sold.
    r.grossMargin = r.totalSalesPrice > 0 ? (r.totalSalesPrice - r.totalPurchasePrice) / r.totalSalesPrice * 100 : 0;
    r.grossMarginAmount = r.totalSalesPrice - r.totalPurchasePrice;
    // 60 sold in 30 days is 2 a day, so 50 in stock last 25 days. With no day in the period, or
    // with returns cancelling the sales, the rate is not above zero and kNoSales stands for the
    // days.
    const double dailyRate = days >= 1 ? r.totalSalesQty / days : 0;
    r.stockDays = dailyRate > 0 ? r.currentQty / dailyRate : EnhancedInventoryUtils::kNoSales;
    r.performanceRating =
        EnhancedInventoryUtils::calculateItemPerformanceRating(r.turnoverRate, r.grossMargin, r.stockDays);
    r.recommendations =
        EnhancedInventoryUtils::generateItemRecommendations(r.turnoverRate, r.grossMargin, r.stockDays, r.currentQty);
    return r;
}

// A local time as one comparable number: its day and its milliseconds into the day
// (no time-zone conversion per document).
qint64 inventoryStamp(const QDateTime &t)
{
    // Uses the date and clock time as the value itself holds them, so numbers compare rightly only
    // between times kept in the same zone.
    return t.date().toJulianDay() * 86400000LL + t.time().msecsSinceStartOfDay();
}

// The places of the documents created strictly between the two moments (either may be
// invalid: no bound), notes left out.
std::vector<int> inventoryInPeriod(const EnhancedInventoryUtils::Documents &documents, const QDateTime &after,
                                   const QDateTime &before)
{
    // An unset bound becomes the smallest or largest number, so that the strict comparison below
    // needs no separate case for it.
    const qint64 from = after.isValid() ? inventoryStamp(after) : std::numeric_limits<qint64>::min();
    const qint64 to = before.isValid() ? inventoryStamp(before) : std::numeric_limits<qint64>::max();
    std::vector<int> out;
    out.reserve(documents.documents.size());
    for (size_t i = 0; i < documents.documents.size(); ++i) {
        const auto &d = documents.documents[i];
        if (d.type == QLatin1String("CreditNote") || d.type == QLatin1String("DebitNote"))
            continue;
        const qint64 at = inventoryStamp(d.createdAt);
        if (at > from && at < to)
            out.push_back(int(i));
    }
    return out;
}

// Without bounds, but credit and debit notes are still left out.
std::vector<int> inventoryAll(const EnhancedInventoryUtils::Documents &documents)
{
    return inventoryInPeriod(documents, QDateTime(), QDateTime());
}

// The records' documents as the analysis reads them.
template <typename Document>
EnhancedInventoryUtils::Documents inventoryDocuments(const std::vector<Document> &records)
{
    // Lines are appended document by document and refer to their document by place;
    // InventoryLineIndex::build depends on that order.
    EnhancedInventoryUtils::Documents out;
    out.documents.reserve(records.size());
    for (const Document &d : records) {
        const int document = int(out.documents.size());
        out.documents.push_back({d.type, d.createdAt});
        for (const auto &l : d.items) {
            bool priceMove = false;
            // Decided at compile time, so that isMoveLine is called for sales lines only; purchase
            // lines keep false and are all indexed.
            if constexpr (std::is_same_v<Document, Sell>)
                priceMove = PriceNote::isMoveLine(l);
            out.lines.push_back({document, l.item, l.name, l.nameEn, l.unit, l.qty, l.price, priceMove});
        }
    }
    return out;
}

EnhancedInventoryUtils::UnitFactors inventoryFactors(const std::vector<Item> &items,
                                                     const EnhancedInventoryUtils::UnitFactors &otherUnits)
{
    // The items' own units win over the others.
    EnhancedInventoryUtils::UnitFactors factors = EnhancedInventoryUtils::unitFactors(items);
    // Fills only the gaps, so a unit of the given items keeps its own factor when otherUnits holds
    // the same id.
    for (auto it = otherUnits.cbegin(); it != otherUnits.cend(); ++it)
        if (!factors.contains(it.key()))
            factors.insert(it.key(), it.value());
    return factors;
}

// The first `limit` reports of those `keep` takes, ordered by `before` (ties keep the
// items' order).
template <typename Keep, typename Before>
std::vector<InventoryItemReport> inventoryRanked(const std::vector<InventoryItemReport> &reports, Keep keep,
                                                 Before before, size_t limit = 10)
{
    // Sorts places instead of reports, so that only the rows that make the list are copied.
    std::vector<size_t> order;
    for (size_t i = 0; i < reports.size(); ++i)
        if (keep(reports[i]))
            order.push_back(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return before(reports[a], reports[b]); });
    std::vector<InventoryItemReport> out;
    for (size_t i = 0; i < order.size() && i < limit; ++i)
        out.push_back(reports[order[i]]);
    return out;
}

} // namespace

// Tells whether a document line belongs to the item, by exact comparison of id and names, each
// name also against the other language's. The rounding line is ruled out first, so that its name
// cannot make it match an item. linesOf looks up the same pairs through the index, so a change to
// the rules here has to be made there too.
bool EnhancedInventoryUtils::isMatchingItem(const Item &item, const QString &lineItemId, const QString &lineName,
                                            const std::optional<QString> &lineNameEn)
{
    if (RoundingLine::isRounding(lineItemId))
        return false;
    if (item.id && lineItemId == *item.id)
        return true;
    if (lineName == item.name)
        return true;
    if (inventoryPresent(lineNameEn) && inventoryPresent(item.nameEn) && *lineNameEn == *item.nameEn)
        return true;
    if (inventoryPresent(item.nameEn) && *item.nameEn == lineName)
        return true;
    return inventoryPresent(lineNameEn) && *lineNameEn == item.name;
}

// Both end days count: 1 March to 31 March is 31 days, and a single day is 1. An end before the
// start gives 0, which inventoryItemReport takes as no daily rate.
int EnhancedInventoryUtils::periodDays(const QDateTime &startDate, const QDateTime &endDate)
{
    const qint64 days = startDate.date().daysTo(endDate.date()) + 1;
    return days > 0 ? int(days) : 0;
}

// Maps a unit's id to how many primary units it holds. The item's primary unit is 1 whatever
// quantity it stores; a unit without an id is skipped, and of two entries with the same id the
// later one stays.
EnhancedInventoryUtils::UnitFactors EnhancedInventoryUtils::unitFactors(const std::vector<Item> &items)
{
    UnitFactors factors;
    for (const Item &item : items)
        for (const ItemUnit &u : item.units)
            if (u.id)
                factors.insert(*u.id, *u.id == item.unit ? 1.0 : u.qty);
    return factors;
}

// Adds up to 100 points: at most 40 for turnover, 35 for margin and 25 for stock days. Each chain
// is tested from its best step on, so the order of the tests decides; a margin of exactly 0 still
// earns 7, one below it nothing.
int EnhancedInventoryUtils::itemRatingPoints(double turnoverRate, double grossMargin, double stockDays)
{
    int points = 0;
    if (turnoverRate >= 2)
        points += 40;
    else if (turnoverRate >= 1)
        points += 30;
    else if (turnoverRate >= 0.5)
        points += 20;
    else if (turnoverRate >= 0.1)
        points += 10;

    if (grossMargin >= 50)
        points += 35;
    else if (grossMargin >= 30)
        points += 28;
    else if (grossMargin >= 20)
        points += 21;
    else if (grossMargin >= 10)
        points += 14;
    else if (grossMargin >= 0)
        points += 7;

    if (stockDays <= 30)
        points += 25;
    else if (stockDays <= 60)
        points += 20;
    else if (stockDays <= 90)
        points += 15;
    else if (stockDays <= 180)
        points += 10;
    else if (stockDays <= 365)
        points += 5;
    return points;
}

// Turnover 1.2, margin 25 and 45 stock days give 30 + 21 + 20 = 71 points, which is "Good".
QString EnhancedInventoryUtils::calculateItemPerformanceRating(double turnoverRate, double grossMargin,
                                                               double stockDays)
{
    const int points = itemRatingPoints(turnoverRate, grossMargin, stockDays);
    if (points >= 85)
        return QStringLiteral("Excellent");
    if (points >= 70)
        return QStringLiteral("Good");
    if (points >= 50)
        return QStringLiteral("Average");
    if (points >= 30)
        return QStringLiteral("Poor");
    return QStringLiteral("Critical");
}

// The tests are independent except the two on stock days, so several pieces of advice may come
// together. An item that sold but has none left has 0 stock days and gets both the low stock and
// the out of stock advice.
QStringList EnhancedInventoryUtils::generateItemRecommendations(double turnoverRate, double grossMargin,
                                                                double stockDays, double currentQty)
{
    QStringList advice;
    if (turnoverRate < 0.1)
        advice << QStringLiteral("Low turnover rate - Consider promotional activities");
    if (grossMargin < 10)
        advice << QStringLiteral("Low profit margin - Review pricing strategy");
    if (stockDays > 180)
        advice << QStringLiteral("Overstocked - Reduce inventory levels");
    else if (stockDays < 7)
        advice << QStringLiteral("Low stock - Consider reordering");
    if (currentQty == 0)
        advice << QStringLiteral("Out of stock - Immediate reorder required");
    // Must stay last: it applies only when none of the tests above added anything.
    if (advice.isEmpty())
        advice << QStringLiteral("Performance is satisfactory");
    return advice;
}

// Again up to 100 points, here 35 for turnover, 35 for margin and 30 for market share; margin and
// share are percentages. Below the lowest step of a chain there are no points.
int EnhancedInventoryUtils::categoryRatingPoints(double turnover, double margin, double marketShare)
{
    int points = 0;
    if (turnover >= 1.5)
        points += 35;
    else if (turnover >= 1)
        points += 25;
    else if (turnover >= 0.5)
        points += 15;

    if (margin >= 30)
        points += 35;
    else if (margin >= 20)
        points += 25;
    else if (margin >= 10)
        points += 15;

    if (marketShare >= 20)
        points += 30;
    else if (marketShare >= 10)
        points += 20;
    else if (marketShare >= 5)
        points += 10;
    return points;
}

// Turnover 1.2, margin 22 and a share of 12 give 25 + 25 + 20 = 70 points, which is "Strong".
QString EnhancedInventoryUtils::categoryPerformanceRating(double turnover, double margin, double marketShare)
{
    const int points = categoryRatingPoints(turnover, margin, marketShare);
    if (points >= 80)
        return QStringLiteral("Leading");
    if (points >= 60)
        return QStringLiteral("Strong");
    if (points >= 40)
        return QStringLiteral("Moderate");
    if (points >= 20)
        return QStringLiteral("Weak");
    return QStringLiteral("Critical");
}

// The report of one item straight from the records, with indexes made for this call. The dates go
// only into the number of days: every sale and purchase passed in is counted, whatever its date.
InventoryItemReport EnhancedInventoryUtils::generateEnhancedItemReport(const QDateTime &endDate, const Item &item,
                                                                       const std::vector<Buy> &purchases,
                                                                       const std::vector<Sell> &sales,
                                                                       const QDateTime &startDate,
                                                                       const UnitFactors &otherUnits) const
{
    const UnitFactors factors = inventoryFactors({item}, otherUnits);
    const Documents soldDocuments = documentsOf(sales);
    const Documents boughtDocuments = documentsOf(purchases);
    InventoryLineIndex sold;
    sold.build(soldDocuments, inventoryAll(soldDocuments), false);
    InventoryLineIndex bought;
    bought.build(boughtDocuments, inventoryAll(boughtDocuments), true);
    // One scratch a side, since the marks belong to one index. Both are new and used for a single
    // look-up, so the same stamp 0 will do.
    InventoryLineIndex::Scratch soldScratch, boughtScratch;
    return inventoryItemReport(item, inventorySideOf(sold, sold.linesOf(item, 0, soldScratch), sold.unitFactors(factors)),
                               inventorySideOf(bought, bought.linesOf(item, 0, boughtScratch), bought.unitFactors(factors)),
                               periodDays(startDate, endDate));
}

// Sums the rows first and takes the ratios from the sums, so a large item weighs more than a small
// one in margin and turnover. Only the stock days are a plain average over the items.
InventoryTotals EnhancedInventoryUtils::calculateEnhancedTotals(const std::vector<InventoryItemReport> &itemReports,
                                                                const std::vector<CategorySummary> &categorySummaries)
{
    InventoryTotals t;
    t.totalItems = int(itemReports.size());
    t.totalCategories = int(categorySummaries.size());
    double stockDays = 0;
    // Each item's figures to the cent, as its row prints them: the totals are the sums of
    // the rows (and of the category rows), not a cent apart from them.
    for (const InventoryItemReport &r : itemReports) {
        // Rounded before adding: two items of 10.004 print as 10.00 each and total 20.00, where
        // adding first would give 20.01.
        t.totalCurrentValue += Money::rounded(r.stockValue);
        t.totalSalesAmount += Money::rounded(r.totalSalesPrice);
        t.totalPurchaseAmount += Money::rounded(r.totalPurchasePrice);
        // An item without sales enters with kNoSales as its days.
        stockDays += r.stockDays;
    }
    t.totalGrossMarginAmount = t.totalSalesAmount - t.totalPurchaseAmount;
    t.totalGrossMargin = t.totalSalesAmount > 0 ? t.totalGrossMarginAmount / t.totalSalesAmount * 100 : 0;
    t.overallTurnoverRate = t.totalCurrentValue > 0 ? t.totalSalesAmount / t.totalCurrentValue : 0;
    t.averageStockDays = itemReports.empty() ? 0 : stockDays / double(itemReports.size());
    t.inventoryToSalesRatio = t.totalSalesAmount > 0 ? t.totalCurrentValue / t.totalSalesAmount : 0;
    return t;
}

// Four scores weighted into one, with a rating and the strengths and weaknesses they point to. It
// reads the ratios in the totals, so calculateEnhancedTotals has to run first.
InventoryHealthScore
EnhancedInventoryUtils::calculateInventoryHealthScore(const std::vector<InventoryItemReport> &itemReports,
                                                      const InventoryTotals &totals)
{
    InventoryHealthScore h;
    // Full marks at a turnover of 2, and for the margin below at 50 percent.
    h.turnoverScore = std::min(totals.overallTurnoverRate * 50, 100.0);
    h.marginScore = std::min(totals.totalGrossMargin * 2, 100.0);
    // Guards the division by the number of items; with no items these two scores keep their
    // initial values.
    if (!itemReports.empty()) {
        int balanced = 0;
        QSet<QString> categories;
        for (const InventoryItemReport &r : itemReports) {
            // The range takes in both ends and fits the other limits: below 7 days is low stock,
            // above 180 is overstock.
            if (r.stockDays >= 7 && r.stockDays <= 180 && r.currentQty > 0)
                ++balanced;
            categories.insert(r.categoryId);
        }
        h.stockLevelScore = double(balanced) / double(itemReports.size()) * 100;
        // Ten categories or more give the full 100, four give 40. Items without a category share
        // the id "unknown" and count as one.
        h.diversificationScore = std::min<double>(categories.size(), 10) / 10 * 100;
    }
    // The weights add up to 1, so the result stays on the scale of its parts. Scores of 60, 50, 80
    // and 40 give 18 + 15 + 20 + 6 = 59, which is "Fair".
    h.overallScore =
        0.3 * h.turnoverScore + 0.3 * h.marginScore + 0.25 * h.stockLevelScore + 0.15 * h.diversificationScore;
    if (h.overallScore >= 85)
        h.healthRating = QStringLiteral("Excellent");
    else if (h.overallScore >= 70)
        h.healthRating = QStringLiteral("Good");
    else if (h.overallScore >= 55)
        h.healthRating = QStringLiteral("Fair");
    else if (h.overallScore >= 40)
        h.healthRating = QStringLiteral("Poor");
    else
        h.healthRating = QStringLiteral("Critical");

    // Pairs a score with its three texts, so that one loop judges all four scores by the same
    // limits.
    struct Part
    {
        double score;
        const char *strength;
        const char *weakness;
        const char *advice;
    };
    const Part parts[] = {
        {h.turnoverScore, "High inventory turnover", "Low inventory turnover",
         "Focus on fast-moving products and promotional activities"},
        {h.marginScore, "Strong profit margins", "Poor profit margins", "Review pricing strategy and cost optimization"},
        {h.stockLevelScore, "Well-balanced stock levels", "Imbalanced stock levels",
         "Implement better demand forecasting and inventory planning"},
        {h.diversificationScore, "Good product diversification", "Limited product range",
         "Consider expanding product categories strategically"},
    };
    for (const Part &p : parts) {
        // A score from 50 up to 70 is neither a strength nor a weakness. Of 60, 50, 80 and 40,
        // only the 80 is praised, and only the 40 is named a weakness with its advice.
        if (p.score >= 70)
            h.strengths << QString::fromLatin1(p.strength);
        if (p.score < 50) {
            h.weaknesses << QString::fromLatin1(p.weakness);
            h.recommendations << QString::fromLatin1(p.advice);
        }
    }
    if (h.recommendations.isEmpty())
        h.recommendations << QStringLiteral("Maintain current inventory management practices");
    return h;
}

// Makes the ranked lists first, then the alerts, two kinds of which are read from those lists, and
// last the health score. An item may stand in several lists.
InventoryAnalytics
EnhancedInventoryUtils::generateInventoryAnalytics(const std::vector<InventoryItemReport> &itemReports,
                                                   const std::vector<CategorySummary> &categorySummaries,
                                                   const InventoryTotals &totals)
{
    using R = InventoryItemReport;
    InventoryAnalytics a;
    a.topSellingItems = inventoryRanked(
        itemReports, [](const R &) { return true; },
        [](const R &x, const R &y) { return x.totalSalesPrice > y.totalSalesPrice; });
    a.slowMovingItems = inventoryRanked(
        itemReports, [](const R &r) { return r.turnoverRate < 0.1; },
        [](const R &x, const R &y) { return x.turnoverRate < y.turnoverRate; });
    a.highMarginItems = inventoryRanked(
        itemReports, [](const R &r) { return r.grossMargin > 30; },
        [](const R &x, const R &y) { return x.grossMargin > y.grossMargin; });
    // An item with nothing in stock is kept out, so that it gets the out of stock alert below and
    // not a low stock alert as well.
    a.lowStockItems = inventoryRanked(
        itemReports, [](const R &r) { return r.stockDays < 7 && r.currentQty > 0; },
        [](const R &x, const R &y) { return x.stockDays < y.stockDays; });
    a.overstockedItems = inventoryRanked(
        itemReports, [](const R &r) { return r.stockDays > 180; },
        [](const R &x, const R &y) { return x.stockDays > y.stockDays; });

    // The values are given by position: margin and turnover stand in the order of the target's
    // fields, and exchanging them would still compile.
    for (const CategorySummary &s : categorySummaries)
        a.categoryPerformance.push_back(
            {s.categoryId, s.categoryName, 0, s.categoryMargin, s.categoryTurnover, 1, QStringLiteral("Stable")});

    // Taken once, so that all alerts of a report carry the same moment.
    const QDateTime now = DateTimes::now();
    for (const R &r : itemReports) {
        // Looks through all reports, so every item at zero gets its alert. The two loops after it
        // go over ranked lists and add at most ten alerts each. The alerts thus stand in falling
        // severity: HIGH, MEDIUM, LOW.
        if (r.currentQty == 0)
            a.alerts.push_back({QStringLiteral("OUT_OF_STOCK"), QStringLiteral("HIGH"), r.itemId, r.itemName,
                                QStringLiteral("Item is out of stock"), QStringLiteral("Immediate reorder required"),
                                0, now});
    }
    for (const R &r : a.lowStockItems)
        a.alerts.push_back({QStringLiteral("LOW_STOCK"), QStringLiteral("MEDIUM"), r.itemId, r.itemName,
                            QStringLiteral("Stock level is low (") + QString::number(r.stockDays, 'f', 1)
                                + QStringLiteral(" days remaining)"),
                            QStringLiteral("Consider reordering soon"), r.stockDays, now});
    for (const R &r : a.overstockedItems)
        a.alerts.push_back({QStringLiteral("OVERSTOCK"), QStringLiteral("LOW"), r.itemId, r.itemName,
                            QStringLiteral("Item appears to be overstocked (") + QString::number(r.stockDays, 'f', 0)
                                + QStringLiteral(" days of inventory)"),
                            QStringLiteral("Consider promotional activities or reduce ordering"), r.stockDays, now});

    a.healthScore = calculateInventoryHealthScore(itemReports, totals);
    return a;
}

// Both sides of a period, ready for look-ups. It is handed out as const, so one instance can serve
// several reports over the same period, whichever items they cover.
struct EnhancedInventoryUtils::PeriodLines
{
    InventoryLineIndex sold;
    InventoryLineIndex bought;
};

EnhancedInventoryUtils::Documents EnhancedInventoryUtils::documentsOf(const std::vector<Sell> &sales)
{
    return inventoryDocuments(sales);
}

EnhancedInventoryUtils::Documents EnhancedInventoryUtils::documentsOf(const std::vector<Buy> &purchases)
{
    return inventoryDocuments(purchases);
}

// One side alone, so that sales and purchases can be indexed independently, on different threads,
// before periodLines joins them.
struct EnhancedInventoryUtils::KindLines
{
    InventoryLineIndex index;
};

std::shared_ptr<EnhancedInventoryUtils::KindLines>
EnhancedInventoryUtils::kindLines(const Documents &documents, bool purchases, const QDateTime &startDate,
                                  const QDateTime &endDate)
{
    // Both bounds are taken to the second.
    auto lines = std::make_shared<KindLines>();
    // inventoryInPeriod compares strictly, so each bound is moved out by a second to let in a
    // document made exactly at the start or the end. The purchases flag goes on as negateReturns.
    lines->index.build(documents, inventoryInPeriod(documents, startDate.addSecs(-1), endDate.addSecs(1)), purchases);
    return lines;
}

// Moves the indexes out of the two sides instead of copying them. Both pointers must be set, and
// the KindLines behind them must not be used for look-ups or joined again afterwards.
std::shared_ptr<const EnhancedInventoryUtils::PeriodLines>
EnhancedInventoryUtils::periodLines(const std::shared_ptr<KindLines> &purchases, const std::shared_ptr<KindLines> &sales)
{
    auto lines = std::make_shared<PeriodLines>();
    lines->sold = std::move(sales->index);
    lines->bought = std::move(purchases->index);
    return lines;
}

std::shared_ptr<const EnhancedInventoryUtils::PeriodLines>
EnhancedInventoryUtils::periodLines(const Documents &purchases, const Documents &sales, const QDateTime &startDate,
                                    const QDateTime &endDate)
{
    // The sold and the bought lines indexed side by side.
    std::shared_ptr<KindLines> sold;
    std::shared_ptr<KindLines> bought;
    // Each task assigns only its own pointer, so the two need no lock; they are joined once both
    // are done.
    Parallel::each(2, [&](int t, const std::atomic_bool &) {
        if (t == 0)
            sold = kindLines(sales, false, startDate, endDate);
        else
            bought = kindLines(purchases, true, startDate, endDate);
    });
    return periodLines(bought, sold);
}

InventoryReportData EnhancedInventoryUtils::generateEnhancedReportData(
    const QDateTime &endDate, const std::vector<Item> &items, const std::vector<Buy> &purchases,
    const std::vector<Sell> &sales, const std::optional<Category> &selectedCategory,
    const std::optional<Item> &selectedItem, const QDateTime &startDate, const UnitFactors &otherUnits,
    JobToken *job) const
{
    // The flattened documents are temporaries and may go after this line, because the index keeps
    // copies of the fields it needs.
    const auto lines = periodLines(documentsOf(purchases), documentsOf(sales), startDate, endDate);
    return generateEnhancedReportData(endDate, items, *lines, selectedCategory, selectedItem, startDate, otherUnits,
                                      job);
}

// Builds the whole report from ready indexes. The period's lines were chosen when those were made,
// so the dates given here should be the same ones: they set only the printed period and the number
// of days. The selected category and item are recorded and filter nothing; the items passed in are
// the ones reported.
InventoryReportData EnhancedInventoryUtils::generateEnhancedReportData(
    const QDateTime &endDate, const std::vector<Item> &items, const PeriodLines &lines,
    const std::optional<Category> &selectedCategory, const std::optional<Item> &selectedItem,
    const QDateTime &startDate, const UnitFactors &otherUnits, JobToken *job) const
{
    InventoryReportData data;
    data.startDate = startDate;
    data.endDate = endDate;
    data.selectedCategory = selectedCategory;
    data.selectedItem = selectedItem;

    const UnitFactors factors = inventoryFactors(items, otherUnits);
    const InventoryLineIndex &sold = lines.sold;
    const InventoryLineIndex &bought = lines.bought;
    // Worked out once for all items: the factors depend on the index's units, not on the item.
    const std::vector<double> soldFactors = sold.unitFactors(factors);
    const std::vector<double> boughtFactors = bought.unitFactors(factors);
    Job::check(job);
    Job::begin(job, JobToken::Stage::Analysing, qint64(items.size()));
    const int days = periodDays(startDate, endDate);

    // Each item's figures, runs of the items on as many threads as the machine has cores.
    data.itemReports.resize(items.size());
    // Below 4000 items one thread does all. 9000 items ask for 4 threads, fewer if the machine has
    // fewer cores; the inner max keeps the upper limit at 1 or more, as idealThreadCount may not
    // give a usable number.
    const int threads = items.size() < kItemsPerThread * 2
                            ? 1
                            : std::clamp(int(items.size() / kItemsPerThread), 1, std::max(1, QThread::idealThreadCount()));
    Parallel::each(threads, [&](int t, const std::atomic_bool &failed) {
        // Scratches are the only state that look-ups write, so each task has its own while the
        // indexes are shared.
        InventoryLineIndex::Scratch soldScratch, boughtScratch;
        // Neighbouring runs share their border, so no item is missed or done twice when the
        // division leaves a rest: 9001 items on 4 threads split at 2250, 4500 and 6750.
        const size_t first = items.size() * size_t(t) / size_t(threads);
        const size_t last = items.size() * size_t(t + 1) / size_t(threads);
        for (size_t i = first; i < last && !failed; ++i) {
            // Progress goes out in steps of 256, not per item. The rest of a run is not reported:
            // a run of 600 items announces 512.
            if ((i - first) % 256 == 255)
                Job::advance(job, 256);
            const Item &item = items[i];
            // The item's place serves as the stamp, which differs for every item a scratch sees.
            const InventorySide s = inventorySideOf(sold, sold.linesOf(item, int(i), soldScratch), soldFactors);
            const InventorySide b = inventorySideOf(bought, bought.linesOf(item, int(i), boughtScratch), boughtFactors);
            // The reports were given their full size beforehand, so each task writes only to its
            // own places and the order is that of the items, however many threads ran.
            data.itemReports[i] = inventoryItemReport(item, s, b, days);
        }
    });

    // Keeps places, not pointers, since adding a summary may move the others in memory. This part
    // runs on one thread, so the categories come in the order of their first item and the sums are
    // added in the same order on any machine.
    QHash<QString, size_t> summaryOf;
    for (size_t i = 0; i < items.size(); ++i) {
        const Item &item = items[i];
        const InventoryItemReport &r = data.itemReports[i];

        auto it = summaryOf.constFind(r.categoryId);
        if (it == summaryOf.cend()) {
            it = summaryOf.insert(r.categoryId, data.categorySummaries.size());
            data.categorySummaries.push_back({});
            data.categorySummaries.back().categoryId = r.categoryId;
        }
        CategorySummary &c = data.categorySummaries[*it];
        c.itemCount += 1;
        c.totalCurrentQty += r.currentQty;
        // To the cent, as the report's totals add the items up.
        c.totalCurrentValue += Money::rounded(r.stockValue);
        c.totalSalesAmount += Money::rounded(r.totalSalesPrice);
        c.totalPurchaseAmount += Money::rounded(r.totalPurchasePrice);
        c.categoryName = inventoryPresent(item.categoryName) ? *item.categoryName : QStringLiteral("Unknown Category");
    }

    // Market share needs the sales of all categories, so it takes a second pass once the sums are
    // complete. A category with 300 of 1200 has a share of 25 percent.
    double allSales = 0;
    for (const CategorySummary &c : data.categorySummaries)
        allSales += c.totalSalesAmount;
    for (CategorySummary &c : data.categorySummaries) {
        c.categoryNameEn = QString();
        c.bilingualCategoryName = c.categoryName;
        c.categoryTurnover = c.totalCurrentValue > 0 ? c.totalSalesAmount / c.totalCurrentValue : 0;
        c.categoryMargin = c.totalSalesAmount > 0
                               ? (c.totalSalesAmount - c.totalPurchaseAmount) / c.totalSalesAmount * 100
                               : 0;
        c.marketShare = allSales > 0 ? c.totalSalesAmount / allSales * 100 : 0;
        c.performanceRating = categoryPerformanceRating(c.categoryTurnover, c.categoryMargin, c.marketShare);
    }

    Job::check(job);
    // The totals read the finished item reports and the number of categories, and the analytics
    // read all three, so this order must be kept.
    data.totals = calculateEnhancedTotals(data.itemReports, data.categorySummaries);
    data.generatedAt = DateTimes::now();
    data.analytics = generateInventoryAnalytics(data.itemReports, data.categorySummaries, data.totals);
    return data;
}
