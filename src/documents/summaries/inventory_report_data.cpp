/*
 * Turns the finished report into a Json tree, from the whole report down to its single records.
 * InventoryReportData::toJson() is the outermost call: it converts its own fields and calls
 * toJson() on the records it holds, which do the same for theirs. Lists of texts, lists of records
 * and times go through the three helpers at the top, so that empty lists and unset times take the
 * same form throughout. Nothing is calculated or rounded here: figures are passed on as the
 * records hold them, and the records are left unchanged.
 */
#include "documents/summaries/inventory_report_data.h"

#include "utils/date_time.h"

namespace {

Json inventoryTexts(const QStringList &texts)
{
    // Started as an array, so that a list without texts gives an empty array and not the null that
    // a bare Json() gives.
    Json out = Json::array();
    for (const QString &t : texts)
        out.push_back(ss(t));
    return out;
}

// Works for a record type that has a const toJson(). The vector's order is kept, so a ranked list
// keeps its ranking.
template <typename Record> Json inventoryRecords(const std::vector<Record> &records)
{
    Json out = Json::array();
    for (const Record &r : records)
        out.push_back(r.toJson());
    return out;
}

// A time that was never set gives null, so a reader of the map must accept null as well as a text.
// Both branches are made Json because the conditional needs one common type.
Json inventoryTime(const QDateTime &t)
{
    return t.isValid() ? Json(ss(DateTimes::toIso(t))) : Json();
}

} // namespace

Json InventoryItemReport::toJson() const
{
    // Each inner pair starts with a text key, which makes the outer braces an object and not an
    // array. The keys are written by hand: a field added to the struct stays out of the map until
    // it gets an entry here, in its declared place.
    return Json{
        {"itemId", ss(itemId)},
        {"itemName", ss(itemName)},
        {"itemNameEn", ss(itemNameEn)},
        {"bilingualItemName", ss(bilingualItemName)},
        {"categoryId", ss(categoryId)},
        {"categoryName", ss(categoryName)},
        {"categoryNameEn", ss(categoryNameEn)},
        {"bilingualCategoryName", ss(bilingualCategoryName)},
        {"primaryUnit", ss(primaryUnit)},
        {"primaryUnitEn", ss(primaryUnitEn)},
        {"bilingualPrimaryUnit", ss(bilingualPrimaryUnit)},
        {"currentQty", currentQty},
        {"currentValue", currentValue},
        {"unitCost", unitCost},
        {"salesCount", salesCount},
        {"totalSalesQty", totalSalesQty},
        {"totalSalesPrice", totalSalesPrice},
        {"averageSalePrice", averageSalePrice},
        {"maxSalePrice", maxSalePrice},
        {"minSalePrice", minSalePrice},
        {"purchasesCount", purchasesCount},
        {"totalPurchaseQty", totalPurchaseQty},
        {"totalPurchasePrice", totalPurchasePrice},
        {"averagePurchasePrice", averagePurchasePrice},
        {"maxPurchasePrice", maxPurchasePrice},
        {"minPurchasePrice", minPurchasePrice},
        {"turnoverRate", turnoverRate},
        {"grossMargin", grossMargin},
        {"grossMarginAmount", grossMarginAmount},
        {"stockValue", stockValue},
        {"stockDays", stockDays},
        {"performanceRating", ss(performanceRating)},
        {"recommendations", inventoryTexts(recommendations)},
    };
}

Json CategorySummary::toJson() const
{
    return Json{
        {"categoryId", ss(categoryId)},
        {"categoryName", ss(categoryName)},
        {"categoryNameEn", ss(categoryNameEn)},
        {"bilingualCategoryName", ss(bilingualCategoryName)},
        {"itemCount", itemCount},
        {"totalCurrentQty", totalCurrentQty},
        {"totalCurrentValue", totalCurrentValue},
        {"totalSalesAmount", totalSalesAmount},
        {"totalPurchaseAmount", totalPurchaseAmount},
        {"categoryTurnover", categoryTurnover},
        {"categoryMargin", categoryMargin},
        {"marketShare", marketShare},
        {"performanceRating", ss(performanceRating)},
    };
}

Json InventoryTotals::toJson() const
{
    return Json{
        {"totalItems", totalItems},
        {"totalCategories", totalCategories},
        {"totalCurrentValue", totalCurrentValue},
        {"totalSalesAmount", totalSalesAmount},
        {"totalPurchaseAmount", totalPurchaseAmount},
        {"totalGrossMargin", totalGrossMargin},
        {"totalGrossMarginAmount", totalGrossMarginAmount},
        {"overallTurnoverRate", overallTurnoverRate},
        {"averageStockDays", averageStockDays},
        {"inventoryToSalesRatio", inventoryToSalesRatio},
    };
}

Json CategoryPerformance::toJson() const
{
    return Json{
        {"categoryId", ss(categoryId)},
        {"categoryName", ss(categoryName)},
        {"growthRate", growthRate},
        {"profitability", profitability},
        {"turnoverEfficiency", turnoverEfficiency},
        {"rank", rank},
        {"trend", ss(trend)},
    };
}

Json InventoryAlert::toJson() const
{
    // The value is written as a bare number, without a unit; type and message are what tell a
    // reader how to take it.
    return Json{
        {"type", ss(type)},
        {"severity", ss(severity)},
        {"itemId", ss(itemId)},
        {"itemName", ss(itemName)},
        {"message", ss(message)},
        {"recommendation", ss(recommendation)},
        {"value", value},
        {"createdAt", inventoryTime(createdAt)},
    };
}

Json InventoryHealthScore::toJson() const
{
    return Json{
        {"overallScore", overallScore},
        {"turnoverScore", turnoverScore},
        {"marginScore", marginScore},
        {"stockLevelScore", stockLevelScore},
        {"diversificationScore", diversificationScore},
        {"healthRating", ss(healthRating)},
        {"strengths", inventoryTexts(strengths)},
        {"weaknesses", inventoryTexts(weaknesses)},
        {"recommendations", inventoryTexts(recommendations)},
    };
}

Json InventoryAnalytics::toJson() const
{
    // The five item lists hold complete item reports, not ids. An item that is in two of them is
    // written out in full in both, and again among the report's itemReports.
    return Json{
        {"topSellingItems", inventoryRecords(topSellingItems)},
        {"slowMovingItems", inventoryRecords(slowMovingItems)},
        {"highMarginItems", inventoryRecords(highMarginItems)},
        {"lowStockItems", inventoryRecords(lowStockItems)},
        {"overstockedItems", inventoryRecords(overstockedItems)},
        {"categoryPerformance", inventoryRecords(categoryPerformance)},
        {"alerts", inventoryRecords(alerts)},
        {"healthScore", healthScore.toJson()},
    };
}

Json InventoryReportData::toJson() const
{
    // The key of a choice that was not made stays in the map with null: a report without a
    // selected item has "selectedItem": null. The test must come before the arrow, since an empty
    // optional holds no object to call toMap() on.
    return Json{
        {"startDate", inventoryTime(startDate)},
        {"endDate", inventoryTime(endDate)},
        {"selectedCategory", selectedCategory ? selectedCategory->toMap() : Json()},
        {"selectedItem", selectedItem ? selectedItem->toMap() : Json()},
        {"itemReports", inventoryRecords(itemReports)},
        {"categorySummaries", inventoryRecords(categorySummaries)},
        {"totals", totals.toJson()},
        {"generatedAt", inventoryTime(generatedAt)},
        {"analytics", analytics.toJson()},
    };
}
