#pragma once

#include "models/category.h"
#include "models/item.h"
#include "utils/json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The records of the inventory report: plain values, each with its map form
// (`toJson`): one entry per field in the order declared, dates as ISO-8601 texts of
// local time, nested records as their own map forms. Texts produced by the analysis
// are English only.

// One item's figures over the report period. Quantities are in the item's primary
// unit; values are the lines' quantity x price as written.
struct InventoryItemReport
{
    QString itemId;
    QString itemName;
    QString itemNameEn;
    QString bilingualItemName;
    QString categoryId;
    QString categoryName;
    QString categoryNameEn;
    QString bilingualCategoryName;
    QString primaryUnit;
    QString primaryUnitEn;
    QString bilingualPrimaryUnit;
    double currentQty = 0;
    double currentValue = 0;
    double unitCost = 0;
    int salesCount = 0;
    double totalSalesQty = 0;
    double totalSalesPrice = 0;
    double averageSalePrice = 0;
    double maxSalePrice = 0;
    double minSalePrice = 0;
    int purchasesCount = 0;
    double totalPurchaseQty = 0;
    double totalPurchasePrice = 0;
    double averagePurchasePrice = 0;
    double maxPurchasePrice = 0;
    double minPurchasePrice = 0;
    double turnoverRate = 0;
    double grossMargin = 0;
    double grossMarginAmount = 0;
    double stockValue = 0;
    double stockDays = 0;
    QString performanceRating;
    QStringList recommendations;

    Json toJson() const;
};

struct CategorySummary
{
    QString categoryId;
    QString categoryName;
    QString categoryNameEn;
    QString bilingualCategoryName;
    int itemCount = 0;
    double totalCurrentQty = 0;
    double totalCurrentValue = 0;
    double totalSalesAmount = 0;
    double totalPurchaseAmount = 0;
    double categoryTurnover = 0;
    double categoryMargin = 0;
    double marketShare = 0;
    QString performanceRating;

    Json toJson() const;
};

struct InventoryTotals
{
    int totalItems = 0;
    int totalCategories = 0;
    double totalCurrentValue = 0;
    double totalSalesAmount = 0;
    double totalPurchaseAmount = 0;
    double totalGrossMargin = 0;
    double totalGrossMarginAmount = 0;
    double overallTurnoverRate = 0;
    double averageStockDays = 0;
    double inventoryToSalesRatio = 0;

    Json toJson() const;
};

struct CategoryPerformance
{
    QString categoryId;
    QString categoryName;
    double growthRate = 0;
    double profitability = 0;
    double turnoverEfficiency = 0;
    int rank = 1;
    QString trend;

    Json toJson() const;
};

struct InventoryAlert
{
    QString type;     // "OUT_OF_STOCK", "LOW_STOCK", "OVERSTOCK"
    QString severity; // "HIGH", "MEDIUM", "LOW"
    QString itemId;
    QString itemName;
    QString message;
    QString recommendation;
    double value = 0;
    QDateTime createdAt;

    Json toJson() const;
};

struct InventoryHealthScore
{
    double overallScore = 0;
    double turnoverScore = 0;
    double marginScore = 0;
    double stockLevelScore = 0;
    double diversificationScore = 0;
    QString healthRating;
    QStringList strengths;
    QStringList weaknesses;
    QStringList recommendations;

    Json toJson() const;
};

struct InventoryAnalytics
{
    std::vector<InventoryItemReport> topSellingItems;
    std::vector<InventoryItemReport> slowMovingItems;
    std::vector<InventoryItemReport> highMarginItems;
    std::vector<InventoryItemReport> lowStockItems;
    std::vector<InventoryItemReport> overstockedItems;
    std::vector<CategoryPerformance> categoryPerformance;
    std::vector<InventoryAlert> alerts;
    InventoryHealthScore healthScore;

    Json toJson() const;
};

// The whole report: the period and the two choices it was made with, one item report
// per item, the category summaries, the totals and the analytics.
struct InventoryReportData
{
    QDateTime startDate;
    QDateTime endDate;
    std::optional<Category> selectedCategory;
    std::optional<Item> selectedItem;
    std::vector<InventoryItemReport> itemReports;
    std::vector<CategorySummary> categorySummaries;
    InventoryTotals totals;
    QDateTime generatedAt;
    InventoryAnalytics analytics;

    Json toJson() const;
};
