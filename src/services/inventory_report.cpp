#include "services/inventory_report.h"

#include "documents/inventory_pdf_generator.h"
#include "models/device.h"
#include "services/document_reports.h"
#include "services/helpers/list_filters.h"
#include "services/store_rows.h"
#include "utils/job_token.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <future>
#include <utility>

namespace InventoryReport {

namespace {

// The units the documents' item lines name, each once, with the item
// of the first line that names it: the sales' lines first, then the purchases', each in
// the documents' order.
std::vector<std::pair<QString, QString>> lineUnits(const std::vector<Sell> &sales, const std::vector<Buy> &purchases)
{
    std::vector<std::pair<QString, QString>> named;
    QSet<QString> seen;
    const auto note = [&](const QString &item, const QString &unit) {
        if (seen.contains(unit))
            return;
        seen.insert(unit);
        named.emplace_back(unit, item);
    };
    for (const Sell &s : sales)
        for (const SellItem &l : s.items)
            note(l.item, l.unit);
    for (const Buy &b : purchases)
        for (const BuyItem &l : b.items)
            note(l.item, l.unit);
    return named;
}

// The line units (lineUnits) no analysed item holds, with their factors to their own
// item's primary unit (1 for a primary unit, as the stock writers count it; unknown
// units are absent).
EnhancedInventoryUtils::UnitFactors otherUnits(const ItemRows &items, const std::vector<Item> &analysed,
                                               const std::vector<std::pair<QString, QString>> &named)
{
    const auto known = EnhancedInventoryUtils::unitFactors(analysed);
    QStringList units;
    QStringList lineItems;
    QSet<QString> seenItems;
    QHash<QString, QString> itemOfUnit;
    for (const auto &[unit, item] : named) {
        if (known.contains(unit))
            continue;
        units.append(unit);
        itemOfUnit.insert(unit, item);
        if (!seenItems.contains(item)) {
            seenItems.insert(item);
            lineItems.append(item);
        }
    }
    if (units.isEmpty())
        return {};
    const QHash<QString, QString> primary = items.primaryUnitIds(lineItems);
    EnhancedInventoryUtils::UnitFactors factors = items.unitConversionFactors(units);
    for (const QString &unit : units)
        if (primary.value(itemOfUnit.value(unit)) == unit)
            factors.insert(unit, 1.0);
    return factors;
}

} // namespace

InventoryReportData analyse(const StoreRows &rows, const Request &request, JobToken *job)
{
    Job::begin(job, JobToken::Stage::Reading);
    const Filter span = DocumentReports::spanFilter(request.first, request.last);
    const std::vector<Buy> purchases = rows.purchases().find(span);
    Job::check(job);
    const std::vector<Sell> sales = rows.sales().find(span);
    Job::check(job);
    // The analysis keeps its own bounds: the first day's start to the last day's 23:59:59.
    const QDateTime start = DocumentReports::dayStart(request.first);
    const QDateTime end = DocumentReports::dayStart(request.last).addSecs(86399);
    // The documents' lines are indexed, and their units listed, while the items are read.
    auto indexing = std::async(std::launch::async, [&purchases, &sales, &start, &end] {
        return std::pair(EnhancedInventoryUtils::periodLines(purchases, sales, start, end),
                         lineUnits(sales, purchases));
    });
    const ItemRows itemRows = rows.items();
    Filter itemFilter;
    if (request.item && request.item->id)
        itemFilter = Filters::itemWithId(*request.item->id);
    else if (request.category && request.category->id)
        itemFilter = Filters::itemsInCategory(*request.category->id);
    const std::vector<Item> items = itemRows.find(itemFilter);
    const auto [lines, named] = indexing.get();
    const auto units = otherUnits(itemRows, items, named);
    Job::begin(job, JobToken::Stage::Analysing);
    return EnhancedInventoryUtils().generateEnhancedReportData(end, items, *lines, request.category,
                                                               request.item, start, units, job);
}

QString write(const StoreRows &rows, const Device &device, const Request &request,
              const QString &userName, const QString &path, JobToken *job, PdfParts *parts)
{
    const InventoryReportData data = analyse(rows, request, job);
    Job::check(job);
    return InventoryPdfGenerator::generate(device, request.format, data, userName, path, job, parts);
}

} // namespace InventoryReport
