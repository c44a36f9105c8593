#pragma once

#include "documents/summaries/inventory_report_data.h"

#include <QByteArray>
#include <QString>

class JobToken;
class PdfParts;
struct Device;

// The inventory report document: A4 pages (header and footer on every page, the
// summary box, the category table and the items table flowing over as many pages as
// they need) or one 80 mm roll page (the summary and the first 20 items). Labels carry
// their English and Arabic wording in one text ("English / عربي") whatever the
// interface language; text runs right to left.
namespace InventoryPdfGenerator {

constexpr int kRollItems = 20;

// "A4" exactly gives the A4 layout; any other format the 80 mm roll.
bool isA4(const QString &format);

// The file name of a report written now: "inventory_report_<ms>.pdf" or
// "inventory_report_80mm_<ms>.pdf", ms the milliseconds since the epoch.
QString fileName(const QString &format);

// The document's PDF bytes. Throws DocumentError. With a job, the items table is its
// "lines" stage, and each line and page checks it first. Published to `parts`, the A4
// document's first page goes there as soon as it is painted, and each later run of pages.
QByteArray render(const Device &device, const QString &format, const InventoryReportData &data,
                  const QString &userName, JobToken *job = nullptr, PdfParts *parts = nullptr);

// Writes the document to `path` (replacing a file there) and answers the path.
// Throws DocumentError.
QString generate(const Device &device, const QString &format, const InventoryReportData &data,
                 const QString &userName, const QString &path, JobToken *job = nullptr, PdfParts *parts = nullptr);

} // namespace InventoryPdfGenerator
