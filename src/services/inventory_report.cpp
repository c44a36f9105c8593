#include "services/inventory_report.h"

#include "documents/inventory_pdf_generator.h"
#include "models/device.h"
#include "services/document_reports.h"
#include "models/price_note.h"
#include "services/database.h"
#include "services/helpers/list_filters.h"
#include "services/store_rows.h"
#include "utils/amount_limit.h"
#include "utils/date_time.h"
#include "utils/job_token.h"
#include "utils/json.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <future>
#include <utility>

namespace InventoryReport {

namespace {

// The units the documents' item lines name, each once, with the item
// of the first line that names it: the sales' lines first, then the purchases', each in
// the documents' order.
std::vector<std::pair<QString, QString>> lineUnits(const EnhancedInventoryUtils::Documents &sales,
                                                   const EnhancedInventoryUtils::Documents &purchases)
{
    std::vector<std::pair<QString, QString>> named;
    QSet<QString> seen;
    for (const auto *documents : {&sales, &purchases}) {
        for (const auto &line : documents->lines) {
            if (seen.contains(line.unit))
                continue;
            seen.insert(line.unit);
            named.emplace_back(line.unit, line.item);
        }
    }
    return named;
}

// A number column's value as the record readers take it (an integer or a real, within
// the amounts the program takes), or false.
bool amountAt(const Statement &st, int col, double &out)
{
    if (st.isReal(col))
        out = st.real(col);
    else if (st.isInteger(col))
        out = double(st.integer(col));
    else
        return false;
    return AmountLimit::within(out);
}

// The documents the filter picks as the analysis reads them, with only the columns it
// takes, in one pass over the documents and their lines together (`sales`: of sales and
// sales_items, else of purchases and purchases_items), in the order their records are
// read: by time, each document's lines in the order they were stored. None when a value
// it reads is not of its usual kind, or is an amount the program does not take: the
// documents are then read as records, which decide on each row as every report does. The
// columns the analysis does not take are not read, so a document is counted whatever
// they hold.
std::optional<EnhancedInventoryUtils::Documents> readDocuments(Database &db, bool sales, const Filter &filter)
{
    const Filter items = SaleRows::itemLines();
    const std::string sql = std::string("SELECT d.place, d.type, d.createdAt, l.item, l.name, l.nameEn, l.unit, l.qty, "
                                        "l.price")
                            + (sales ? ", l.extras" : "") + " FROM ("
                            + Query::select(sales ? "sales" : "purchases", filter, {},
                                            "rowid AS place, id, type, createdAt")
                            + ") d JOIN " + (sales ? "sales_items" : "purchases_items")
                            + " l ON l.invoiceId = d.id WHERE l." + items.clause
                            + " ORDER BY d.createdAt, d.place, l.rowid";
    auto st = db.prepare(sql);
    Json args = filter.args;
    for (const Json &arg : items.args)
        args.push_back(arg);
    st.bindAll(args);
    EnhancedInventoryUtils::Documents out;
    qint64 place = 0;
    while (st.step()) {
        if (out.documents.empty() || st.integer(0) != place) {
            place = st.integer(0);
            if (!st.isText(1))
                return std::nullopt;
            std::optional<QDateTime> createdAt = st.isText(2) ? st.repeatedCanonicalDate(2) : std::nullopt;
            if (!createdAt)
                return std::nullopt;
            out.documents.push_back({st.repeatedText(1), *createdAt});
        }
        EnhancedInventoryUtils::Documents::Line line;
        line.document = int(out.documents.size()) - 1;
        if (!st.isText(3) || !st.isText(4) || !(st.isNull(5) || st.isText(5)) || !st.isText(6) || !amountAt(st, 7, line.qty)
            || !amountAt(st, 8, line.price))
            return std::nullopt;
        line.item = st.text(3);
        line.name = st.text(4);
        if (!st.isNull(5))
            line.nameEn = st.text(5);
        line.unit = st.repeatedText(6);
        if (sales && !st.isNull(9)) {
            if (!st.isText(9))
                return std::nullopt;
            if (!st.textView(9).empty()) {
                SellItem read;
                for (const QString &piece : st.text(9).split(QLatin1Char(',')))
                    if (!piece.trimmed().isEmpty())
                        read.extras.append(piece);
                line.priceMove = PriceNote::isMoveLine(read);
            }
        }
        out.lines.push_back(std::move(line));
    }
    return out;
}

// Every item as the analysis reads it (those ItemRows::find lists, in its order, each
// with its offered units in theirs), with only the fields the analysis takes. None when a
// value it reads is not of its usual kind or is an amount the program does not take: the
// items are then read as records. Columns the analysis does not take are not read.
std::optional<std::vector<Item>> readEveryItem(Database &db)
{
    const Filter listed = ItemRows::listed({});
    ListOptions byRow;
    byRow.orderBy = "rowid";
    auto st = db.prepare(
        Query::select("items", listed, byRow, "id, name, nameEn, unit, qty, taxPerc, price, category, categoryName"));
    st.bindAll(listed.args);
    const auto optionalText = [&st](int col, std::optional<QString> &out, bool repeated) {
        if (st.isNull(col))
            return true;
        if (!st.isText(col))
            return false;
        out = repeated ? st.repeatedText(col) : st.text(col);
        return true;
    };
    const qint64 count = db.scalar("SELECT count(*) FROM items").get<qint64>();
    std::vector<Item> items;
    items.reserve(size_t(std::max<qint64>(0, count)));
    QHash<QString, size_t> indexById;
    indexById.reserve(qsizetype(items.capacity()));
    double taxPerc = 0;
    // Made with a time of their own, so that no record asks the clock for its default.
    const QDateTime read = DateTimes::now();
    while (st.step()) {
        Item item{.lastModified = read};
        double price = 0;
        if (!optionalText(0, item.id, false) || !st.isText(1) || !optionalText(2, item.nameEn, false) || !st.isText(3)
            || !amountAt(st, 4, item.qty) || !amountAt(st, 5, taxPerc) || !(st.isNull(6) || amountAt(st, 6, price))
            || !optionalText(7, item.category, true) || !optionalText(8, item.categoryName, true))
            return std::nullopt;
        item.name = st.text(1);
        item.unit = st.text(3);
        if (!st.isNull(6))
            item.price = price;
        if (item.id)
            indexById.insert(*item.id, items.size());
        items.push_back(std::move(item));
    }
    auto units = db.prepare("SELECT item, id, name, nameEn, qty, price, minSellPrice, purchasePrice FROM item_units WHERE "
                            + ItemRows::kOfferedUnit + " ORDER BY rowid");
    double figure = 0;
    // The units mostly come by item, in the items' order: the item of the unit before, or
    // the one after it, is tried before the look-up.
    size_t last = 0;
    const auto owner = [&](const QString &itemId) {
        for (size_t candidate : {last, last + 1})
            if (candidate < items.size() && items[candidate].id == itemId)
                return candidate;
        return indexById.value(itemId, items.size());
    };
    while (units.step()) {
        ItemUnit unit{.lastModified = read};
        if (!units.isText(0) || !(units.isNull(1) || units.isText(1)) || !units.isText(2)
            || !(units.isNull(3) || units.isText(3)) || !amountAt(units, 4, unit.qty) || !amountAt(units, 5, figure)
            || !amountAt(units, 6, figure) || !amountAt(units, 7, figure))
            return std::nullopt;
        const size_t at = owner(units.repeatedText(0));
        if (at == items.size())
            continue;
        if (!units.isNull(1))
            unit.id = units.text(1);
        unit.name = units.repeatedText(2);
        if (!units.isNull(3))
            unit.nameEn = units.repeatedText(3);
        items[at].units.push_back(std::move(unit));
        last = at;
    }
    return items;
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
    const auto read = [&](bool sales) {
        std::optional<EnhancedInventoryUtils::Documents> documents = readDocuments(rows.database(), sales, span);
        if (!documents)
            documents = sales ? EnhancedInventoryUtils::documentsOf(rows.sales().find(span))
                              : EnhancedInventoryUtils::documentsOf(rows.purchases().find(span));
        Job::check(job);
        return std::move(*documents);
    };
    // The analysis keeps its own bounds: the first day's start to the last day's 23:59:59.
    const QDateTime start = DocumentReports::dayStart(request.first);
    const QDateTime end = DocumentReports::dayStart(request.last).addSecs(86399);
    // Each kind's lines are indexed as soon as they are read, and the units the lines name
    // listed, while the rest is read.
    const EnhancedInventoryUtils::Documents purchases = read(false);
    auto bought = std::async(std::launch::async, [&purchases, &start, &end] {
        return EnhancedInventoryUtils::kindLines(purchases, true, start, end);
    });
    const EnhancedInventoryUtils::Documents sales = read(true);
    auto sold = std::async(std::launch::async, [&purchases, &sales, &start, &end] {
        return std::pair(EnhancedInventoryUtils::kindLines(sales, false, start, end), lineUnits(sales, purchases));
    });
    const ItemRows itemRows = rows.items();
    Filter itemFilter;
    if (request.item && request.item->id)
        itemFilter = Filters::itemWithId(*request.item->id);
    else if (request.category && request.category->id)
        itemFilter = Filters::itemsInCategory(*request.category->id);
    std::optional<std::vector<Item>> lean;
    if (itemFilter.empty())
        lean = readEveryItem(rows.database());
    const std::vector<Item> items = lean ? std::move(*lean) : itemRows.find(itemFilter);
    const auto [soldLines, named] = sold.get();
    const auto lines = EnhancedInventoryUtils::periodLines(bought.get(), soldLines);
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
