#pragma once

#include "documents/summaries/inventory_report_data.h"
#include "models/buy.h"
#include "models/category.h"
#include "models/item.h"
#include "models/sell.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

// The inventory analysis: from the items to report on and the period's sale and
// purchase documents, each item's figures, the category summaries, the totals, the
// ranked lists, the alerts and the health score. Pure computation on records in
// memory; holds no state.
//
// How lines count:
// - a line belongs to an item by its item id or by its names (see isMatchingItem); a
//   document's rounding line (RoundingLine) belongs to none, whatever an item is named:
//   it moves no goods, and no item report counts it;
// - its quantity is converted to the item's primary unit: qty x the factor of the
//   line's unit (a primary unit's factor is 1; a unit not known takes 1); its value
//   is its qty x price as written, so averages and the unit cost are prices per
//   primary unit;
// - a sale return counts with its stored (negative) quantities and a purchase return
//   with its quantities negated: both reduce what was sold or bought; neither counts
//   as a document; credit and debit notes change prices, not goods, and are left out;
// - an item's stock on hand is its own `qty`, in the primary unit;
// - the category summaries and the totals add each item's values to the cent, as
//   they are printed, so that they are the sums of the rows.
class JobToken;

class EnhancedInventoryUtils
{
public:
    // Line units and their factors to the primary unit, for lines whose unit is not a
    // unit of one of the items analysed.
    using UnitFactors = QHash<QString, double>;

    // The whole report. Documents are taken when created strictly after start minus a
    // second and strictly before end plus a second; the period's length is its number
    // of calendar days. With a job, its items are counted in it and it is checked all along.
    InventoryReportData generateEnhancedReportData(const QDateTime &endDate, const std::vector<Item> &items,
                                                   const std::vector<Buy> &purchases, const std::vector<Sell> &sales,
                                                   const std::optional<Category> &selectedCategory,
                                                   const std::optional<Item> &selectedItem,
                                                   const QDateTime &startDate,
                                                   const UnitFactors &otherUnits = {}, JobToken *job = nullptr) const;

    // The documents of one kind (sales or purchases) as the analysis reads them: each
    // document's type and time, and its item lines (never its rounding line) by document,
    // each document's in its order. A reader of the store may give them without reading
    // the documents whole; documentsOf() takes them from the records.
    struct Documents
    {
        struct Document
        {
            QString type;
            QDateTime createdAt;
        };
        struct Line
        {
            int document = 0; // of `documents`
            QString item;
            QString name;
            std::optional<QString> nameEn;
            QString unit;
            double qty = 0;
            double price = 0;
            bool priceMove = false; // a line of a note's price moves (PriceNote::isMoveLine)
        };
        std::vector<Document> documents;
        std::vector<Line> lines;
    };
    static Documents documentsOf(const std::vector<Sell> &sales);
    static Documents documentsOf(const std::vector<Buy> &purchases);

    // One kind's lines of the period indexed (the sales', or the purchases' with their
    // returns negated): made as soon as that kind is read, beside the reading of the rest.
    struct KindLines;
    static std::shared_ptr<KindLines> kindLines(const Documents &documents, bool purchases, const QDateTime &startDate,
                                                const QDateTime &endDate);
    // The period's sale and purchase lines, indexed for the items to find theirs: made
    // apart from the items (while they are read), taken as the whole report takes them;
    // of the two kinds indexed (which it takes over), or of their documents.
    struct PeriodLines;
    static std::shared_ptr<const PeriodLines> periodLines(const std::shared_ptr<KindLines> &purchases,
                                                          const std::shared_ptr<KindLines> &sales);
    static std::shared_ptr<const PeriodLines> periodLines(const Documents &purchases, const Documents &sales,
                                                          const QDateTime &startDate, const QDateTime &endDate);
    // The whole report from the period's lines indexed already (of the same dates).
    InventoryReportData generateEnhancedReportData(const QDateTime &endDate, const std::vector<Item> &items,
                                                   const PeriodLines &lines,
                                                   const std::optional<Category> &selectedCategory,
                                                   const std::optional<Item> &selectedItem,
                                                   const QDateTime &startDate,
                                                   const UnitFactors &otherUnits = {}, JobToken *job = nullptr) const;

    // One item's report over documents already limited to the period.
    InventoryItemReport generateEnhancedItemReport(const QDateTime &endDate, const Item &item,
                                                   const std::vector<Buy> &purchases, const std::vector<Sell> &sales,
                                                   const QDateTime &startDate,
                                                   const UnitFactors &otherUnits = {}) const;

    // Whether a line (its item id, name and English name) belongs to the item: the
    // same id; the same name; the same English name (both present); the item's English
    // name equal to the line's name; the line's English name equal to the item's name.
    // Present: neither missing nor empty; comparisons are exact. A rounding line's reserved
    // service belongs to no item.
    static bool isMatchingItem(const Item &item, const QString &lineItemId, const QString &lineName,
                               const std::optional<QString> &lineNameEn);

    // The calendar days from the start's day to the end's day, both counted (one day:
    // 1); 0 when the end's day is before the start's.
    static int periodDays(const QDateTime &startDate, const QDateTime &endDate);

    // The factor to the primary unit of each unit of the items: 1 for an item's
    // primary unit, the unit's own factor for the others.
    static UnitFactors unitFactors(const std::vector<Item> &items);

    // The item's points (0 to 100) by turnover, margin and stock days, and their label.
    static int itemRatingPoints(double turnoverRate, double grossMargin, double stockDays);
    static QString calculateItemPerformanceRating(double turnoverRate, double grossMargin, double stockDays);
    static QStringList generateItemRecommendations(double turnoverRate, double grossMargin, double stockDays,
                                                   double currentQty);

    // A category's points by turnover, margin and market share, and their label.
    static int categoryRatingPoints(double turnover, double margin, double marketShare);
    static QString categoryPerformanceRating(double turnover, double margin, double marketShare);

    static InventoryTotals calculateEnhancedTotals(const std::vector<InventoryItemReport> &itemReports,
                                                   const std::vector<CategorySummary> &categorySummaries);
    static InventoryHealthScore calculateInventoryHealthScore(const std::vector<InventoryItemReport> &itemReports,
                                                              const InventoryTotals &totals);
    static InventoryAnalytics generateInventoryAnalytics(const std::vector<InventoryItemReport> &itemReports,
                                                         const std::vector<CategorySummary> &categorySummaries,
                                                         const InventoryTotals &totals);

    static constexpr double kNoSales = 999999;
};
