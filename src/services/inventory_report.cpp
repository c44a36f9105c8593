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

namespace InventoryReport {

namespace {

// The line units no analysed item holds, with their factors to their own item's primary
// unit (1 for a primary unit, as the stock writers count it; unknown units are absent).
EnhancedInventoryUtils::UnitFactors otherUnits(const ItemRows &items, const std::vector<Item> &analysed,
                                               const std::vector<Sell> &sales, const std::vector<Buy> &purchases)
{
    const auto known = EnhancedInventoryUtils::unitFactors(analysed);
    QStringList units;
    QStringList lineItems;
    QSet<QString> seenUnits;
    QSet<QString> seenItems;
    QHash<QString, QString> itemOfUnit;
    const auto note = [&](const QString &item, const QString &unit) {
        if (known.contains(unit) || seenUnits.contains(unit))
            return;
        seenUnits.insert(unit);
        units.append(unit);
        itemOfUnit.insert(unit, item);
        if (!seenItems.contains(item)) {
            seenItems.insert(item);
            lineItems.append(item);
        }
    };
    for (const Sell &s : sales)
        for (const SellItem &l : s.items)
            note(l.item, l.unit);
    for (const Buy &b : purchases)
        for (const BuyItem &l : b.items)
            note(l.item, l.unit);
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
    const ItemRows itemRows = rows.items();
    Filter itemFilter;
    if (request.item && request.item->id)
        itemFilter = Filters::itemWithId(*request.item->id);
    else if (request.category && request.category->id)
        itemFilter = Filters::itemsInCategory(*request.category->id);
    const std::vector<Item> items = itemRows.find(itemFilter);
    const auto units = otherUnits(itemRows, items, sales, purchases);
    Job::begin(job, JobToken::Stage::Analysing);
    // The analysis keeps its own bounds: the first day's start to the last day's 23:59:59.
    const QDateTime start = DocumentReports::dayStart(request.first);
    const QDateTime end = DocumentReports::dayStart(request.last).addSecs(86399);
    return EnhancedInventoryUtils().generateEnhancedReportData(end, items, purchases, sales, request.category,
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
