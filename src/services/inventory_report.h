#pragma once

#include "documents/summaries/enhanced_inventory_utils.h"
#include "models/category.h"
#include "models/item.h"

#include <QDate>
#include <QString>

#include <optional>

class StoreRows;
class JobToken;
class PdfParts;
struct Device;

// The inventory report of a span of whole days: the span's purchases and sales with
// their lines, the items analysed (all, a category's or one item), and the units their
// lines name converted to primary units, analysed into its figures and written as an
// A4 or 80 mm document. Reads through `rows` only, so it runs on a reader's thread.
namespace InventoryReport {

// What a report is made of.
struct Request
{
    QDate first;
    QDate last;
    std::optional<Category> category;
    std::optional<Item> item; // one item of the category
    QString format;           // "A4" or "80mm"
};

// Reads the span's documents and the items and analyses them. Throws on store errors,
// and JobCancelled when the job (if any) is cancelled meanwhile.
InventoryReportData analyse(const StoreRows &rows, const Request &request, JobToken *job = nullptr);

// Analyses and writes the document of the request's format into `path`; answers the file
// written and throws on any failure. Published to `parts`, the first page goes there as
// soon as it is painted, and each later run of pages.
QString write(const StoreRows &rows, const Device &device, const Request &request,
              const QString &userName, const QString &path, JobToken *job = nullptr, PdfParts *parts = nullptr);

} // namespace InventoryReport
