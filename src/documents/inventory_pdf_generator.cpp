// The inventory report document, A4 or 80 mm. Every label carries both languages;
// text runs right to left, so a row's first element stands at the right.

#include "documents/inventory_pdf_generator.h"

#include "documents/doc_builders.h"
#include "documents/doc_flow_plan.h"
#include "documents/doc_format.h"
#include "documents/pdf_document.h"
#include "models/device.h"
#include "models/display_name.h"
#include "utils/date_time.h"
#include "utils/double_actions.h"

#include "documents/document_error.h"

#include <QFile>
#include <QLocale>

namespace {

using namespace Doc;

// Turns inventory report data into a PDF, either A4 pages or one 80 mm roll page. render chooses
// the layout by the format, and generate writes the resulting bytes to a file. For A4, invA4
// measures the header and footer, keeps their heights out of the space planned for the body, and
// hands a DocFlowPlan the functions that make the summary and the table rows; a frame function
// then puts header and footer around each page's body. For the roll, invRoll gathers its nodes in
// one column and cuts the item list short. Both layouts share the small helpers for labels,
// figures and text.
const QColor kInvGrey(0x9e, 0x9e, 0x9e);
const QColor kInvLabelGrey(0x61, 0x61, 0x61);
const QColor kInvBoxGrey(0xf5, 0xf5, 0xf5);
const QColor kInvHeaderGrey(0xee, 0xee, 0xee);
const QColor kInvBlue(0x21, 0x96, 0xf3);
constexpr double kInvA4Margin = 40;
constexpr double kInvRollMargin = 8;

QString invAr(const char *text)
{
    return QString::fromUtf8(text);
}

// "English / عربي".
QString invPair(const char *english, const char *arabic)
{
    return QString::fromUtf8(english) + QStringLiteral(" / ") + invAr(arabic);
}

// "English / عربي:".
QString invLabel(const char *english, const char *arabic)
{
    return invPair(english, arabic) + QStringLiteral(":");
}

QString invAmount(double value)
{
    return DoubleActions::formatCurrency(value);
}

// The C locale gives Western digits and a decimal point whatever the machine's settings: 2.5 with
// two decimals becomes "2.50".
QString invFixed(double value, int decimals)
{
    return QLocale::c().toString(value, 'f', decimals);
}

// The value is already a percentage and is not multiplied by 100: 12.34 becomes "12.3%".
QString invPercent(double value)
{
    return invFixed(value, 1) + QStringLiteral("%");
}

// Drops the time of day, for the report's period; invTime keeps hours and minutes for the moment
// of generation.
QString invDay(const QDateTime &t)
{
    return QLocale::c().toString(t.date(), QStringLiteral("yyyy-MM-dd"));
}

QString invTime(const QDateTime &t)
{
    return QLocale::c().toString(t, QStringLiteral("yyyy-MM-dd HH:mm"));
}

// Text aligned to the start of the right-to-left page (the right) unless told
// otherwise. A label that begins with its English wording reads from the left, so each
// text takes the direction of its first letter; figures read from the left.
DocNodePtr invText(const QString &value, double size, bool bold = false, const QColor &color = Qt::black,
                   Qt::Alignment align = Qt::AlignRight, Dir dir = Dir::Auto)
{
    // Alignment and direction are independent: a text that reads from the left still stands at the
    // right by default.
    return text(value, {.size = size, .bold = bold, .color = color, .align = align, .dir = dir});
}

QString invShopName(const Device &device)
{
    // The presence test has to come before the dereference. An empty English name counts as none,
    // so that no " / " is left hanging after the shop name.
    if (device.shopNameEn && !device.shopNameEn->isEmpty())
        return device.shopName + QStringLiteral(" / ") + *device.shopNameEn;
    return device.shopName;
}

// "name", or "name / nameEn" when an English name is given.
QString invChosenName(const QString &name, const std::optional<QString> &nameEn)
{
    // DisplayName::given has to be false for an absent name, because the true branch dereferences
    // it.
    return DisplayName::given(nameEn) ? name + QStringLiteral(" / ") + *nameEn : name;
}

// --- A4 ------------------------------------------------------------------------------

DocNodePtr invA4Header(const Device &device, const InventoryReportData &data)
{
    // The category and item lines are added only when chosen, so the header's height depends on
    // the data and has to be measured, not assumed.
    std::vector<DocNodePtr> first;
    first.push_back(invText(invShopName(device), 18, true));
    first.push_back(space(4));
    first.push_back(invText(invPair("Inventory Report", "تقرير المخزون"), 14, true, kInvBlue));
    first.push_back(space(8));
    // The dates stand after the Arabic word, not inside its run.
    first.push_back(invText(invLabel("Period", "الفترة") + QStringLiteral(" ")
                                + DocFormat::ltr(invDay(data.startDate) + QStringLiteral(" to ") + invDay(data.endDate)),
                            10));
    // The name is isolated because it follows a two-language label on the same line and may run in
    // either direction.
    if (data.selectedCategory)
        first.push_back(invText(invLabel("Category", "الفئة") + QStringLiteral(" ")
                                    + DocFormat::isolate(invChosenName(data.selectedCategory->name, data.selectedCategory->nameEn)),
                                10));
    if (data.selectedItem)
        first.push_back(invText(invLabel("Item", "الصنف") + QStringLiteral(" ")
                                    + DocFormat::isolate(invChosenName(data.selectedItem->name, data.selectedItem->nameEn)),
                                10));

    std::vector<DocNodePtr> second;
    // This column stands at the left of the page, so its texts are aligned left, against the
    // default of invText.
    second.push_back(invText(invLabel("Generated", "تم الإنشاء") + QStringLiteral(" ") + DocFormat::ltr(invTime(data.generatedAt)), 10,
                             false, Qt::black, Qt::AlignLeft));
    if (device.address && !device.address->isEmpty())
        second.push_back(invText(*device.address, 10, false, Qt::black, Qt::AlignLeft));

    // In the rtl row the first column stands at the right and takes the width the second one
    // leaves. space(0, 20) has no height and keeps the two 20 points apart.
    auto blocks = row({expanded(column(first, {.cross = Cross::End})), space(0, 20),
                       column(second, {.cross = Cross::Start})},
                      {.cross = Cross::Start, .rtl = true});
    // The padding and the 20 points below belong to the header node, so measure counts them in the
    // height that invA4 reserves.
    return column({box(blocks, {.padding = {0, 0, 0, 6},
                                .border = {solid(1, kInvGrey), 0, false, false, false, true},
                                .fillWidth = true}),
                   space(20)},
                  {.cross = Cross::Stretch});
}

// Made anew for each page with its number. invA4 measures it for page 1 alone, so its height must
// not change with the number. The 10 points on top keep the body off the text.
DocNodePtr invA4Footer(int page, const QString &userName)
{
    return column({space(10), invText(QStringLiteral("Page ") + QString::number(page)
                                          + QStringLiteral(" - Generated by ") + userName,
                                      10, false, kInvGrey, Qt::AlignRight)},
                  {.cross = Cross::Stretch});
}

// Label over value; stretching gives both the full width of their half, so that they line up at
// its right edge.
DocNodePtr invSummaryItem(const QString &label, const QString &value)
{
    return column({invText(label, 10, false, kInvLabelGrey), space(2), invText(value, 12, true)},
                  {.cross = Cross::Stretch});
}

DocNodePtr invA4Summary(const InventoryTotals &t)
{
    // Sets two items side by side in equal shares with 10 points between them; the first argument
    // stands at the right.
    const auto line = [](DocNodePtr a, DocNodePtr b) {
        return row({expanded(std::move(a)), space(0, 10), expanded(std::move(b))}, {.cross = Cross::Start, .rtl = true});
    };
    std::vector<DocNodePtr> lines = {
        invText(invPair("Report Summary", "ملخص التقرير"), 14, true),
        space(10),
        line(invSummaryItem(invPair("Total Items", "إجمالي الأصناف"), QString::number(t.totalItems)),
             invSummaryItem(invPair("Current Stock Value", "قيمة المخزون الحالي"), invAmount(t.totalCurrentValue))),
        space(8),
        line(invSummaryItem(invPair("Total Sales", "إجمالي المبيعات"), invAmount(t.totalSalesAmount)),
             invSummaryItem(invPair("Total Purchases", "إجمالي المشتريات"), invAmount(t.totalPurchaseAmount))),
        space(8),
        line(invSummaryItem(invPair("Gross Margin", "هامش الربح الإجمالي"), invPercent(t.totalGrossMargin)),
             invSummaryItem(invPair("Turnover Rate", "معدل الدوران"), invFixed(t.overallTurnoverRate, 2))),
    };
    return box(column(lines, {.cross = Cross::Stretch}),
               {.padding = all(15), .border = {Line{}, 8}, .background = kInvBoxGrey, .fillWidth = true});
}

// A heading cell: the English wording over the Arabic, each shrinking a little before
// it wraps, so that the narrow columns keep their words whole.
DocNodePtr invHeadingCell(const QString &value)
{
    // Splits at the first " / ", the three characters that invPair puts between the languages, so
    // the two must change together. For "Sales Count / عدد المبيعات" cut is 11: the first line
    // becomes "Sales Count /" and the second starts at position 14. A heading without the
    // separator stays one line.
    const qsizetype cut = value.indexOf(QStringLiteral(" / "));
    std::vector<DocNodePtr> lines;
    // With minScale 0.7 a line of size 10 may go down to 7 before it wraps.
    const auto line = [](const QString &t) {
        return text(t, {.size = 10, .bold = true, .align = Qt::AlignRight, .dir = Dir::Auto, .minScale = 0.7});
    };
    if (cut < 0) {
        lines.push_back(line(value));
    } else {
        lines.push_back(line(value.left(cut) + QStringLiteral(" /")));
        lines.push_back(line(value.mid(cut + 3)));
    }
    return box(column(lines, {.cross = Cross::Stretch}), {.padding = all(6), .fillWidth = true});
}

// Figures are forced left to right, so that a minus sign stays before its digits; other text takes
// the direction of its first letter.
DocNodePtr invBodyCell(const QString &value, bool figure)
{
    return box(figure ? invText(value, 9, false, Qt::black, Qt::AlignRight, Dir::Ltr) : invText(value, 9),
               {.padding = all(6), .fillWidth = true});
}

// One table row: columns given from the right (the first column stands at the right);
// the columns after the first `textColumns` hold figures.
DocNodePtr invTableRow(const std::vector<double> &weights, const QStringList &cells, bool header,
                       int textColumns = 1)
{
    // The table takes its columns from the left while callers list them from the right, so weights
    // and cells are both reversed: {3, 1, 2, 2, 2} becomes {2, 2, 2, 1, 3}. Both lists need the
    // same length, or cells would fall under the wrong weights.
    std::vector<double> fromLeft(weights.rbegin(), weights.rend());
    std::vector<DocNodePtr> nodes;
    // The index is signed so that the countdown can pass 0 and end the loop, also for an empty
    // list. It still counts from the right: with textColumns 2, cells 0 and 1 are words and the
    // rest figures.
    for (qsizetype i = cells.size() - 1; i >= 0; --i)
        nodes.push_back(header ? invHeadingCell(cells[i]) : invBodyCell(cells[i], i >= textColumns));
    const Line grid = solid(0.5, kInvGrey);
    // Each row is a table of its own with its own grid, so rows can be placed separately on the
    // pages. Their columns line up because the rows of one list share the same weights.
    auto table = std::make_shared<DocTable>(fromLeft, DocTableStyle{.outer = grid, .horizontal = grid, .vertical = grid});
    table->addRow(std::move(nodes));
    if (!header)
        return table;
    return box(table, {.background = kInvHeaderGrey, .fillWidth = true});
}

const std::vector<double> kInvCategoryWeights = {3, 1, 2, 2, 2};
const std::vector<double> kInvItemWeights = {3, 1, 1.5, 1.5, 1.5, 1.5, 1.5, 1};

QByteArray invA4(const Device &device, const InventoryReportData &data, const QString &userName, JobToken *job,
                 PdfParts *parts)
{
    // Header and footer are measured at the width they get on the page, as text may wrap
    // differently at another one. The margin used here and in the paint call must stay the same.
    const double width = PdfDocument::a4Width - 2 * kInvA4Margin;
    // A header 90 points high gives the plan a top margin of 40 + 90 = 130, which is where the
    // body starts once the frame has set the header above it.
    const double headerHeight = invA4Header(device, data)->measure(width).height();
    const double footerHeight = invA4Footer(1, userName)->measure(width).height();
    // Thousands of items: the pages are laid out and painted on several threads, each
    // making its own nodes from the data.
    DocFlowPlan plan(DocPageFormat::a4(
        QMarginsF(kInvA4Margin, kInvA4Margin + headerHeight, kInvA4Margin, kInvA4Margin + footerHeight)));

    // The plan is given functions instead of nodes, and they hold data by reference, so data must
    // stay unchanged until paint returns. As they may run on several threads, they read data and
    // write nothing shared.
    plan.add([&data] { return invA4Summary(data.totals); });
    plan.add([] { return space(20); });
    // Without categories the whole section goes, heading and gap included. The item section has no
    // such test and keeps its heading even when the list is empty.
    if (!data.categorySummaries.empty()) {
        plan.add([] {
            return column({invText(invPair("Category Summary", "ملخص الفئات"), 14, true), space(10)}, {.cross = Cross::Stretch});
        });
        // Takes a maker for the header row, the number of rows and a maker for row i. A row is
        // made from its index alone and depends on no other row, so the order in which rows are
        // made does not matter.
        plan.addTable(
            [] {
                return invTableRow(kInvCategoryWeights,
                                   {invPair("Category", "الفئة"), invPair("Items", "الأصناف"),
                                    invPair("Stock Value", "قيمة المخزون"), invPair("Sales", "المبيعات"),
                                    invPair("Purchases", "المشتريات")},
                                   true);
            },
            int(data.categorySummaries.size()),
            [&data](int i) {
                const CategorySummary &c = data.categorySummaries[size_t(i)];
                return invTableRow(kInvCategoryWeights,
                                   {c.bilingualCategoryName, QString::number(c.itemCount), invAmount(c.totalCurrentValue),
                                    invAmount(c.totalSalesAmount), invAmount(c.totalPurchaseAmount)},
                                   false);
            });
        plan.add([] { return space(20); });
    }
    plan.add([] {
        return column({invText(invPair("Items Detail", "تفاصيل الأصناف"), 14, true), space(10)}, {.cross = Cross::Stretch});
    });
    // Name and unit are both words here, hence the 2 text columns passed for the body rows; the
    // other six cells are figures.
    plan.addTable(
        [] {
            return invTableRow(kInvItemWeights,
                               {invPair("Item Name", "اسم الصنف"), invPair("Unit", "الوحدة"),
                                invPair("Current Qty", "الكمية الحالية"), invPair("Sales Count", "عدد المبيعات"),
                                invPair("Purchase Count", "عدد المشتريات"), invPair("Sales Amount", "مبلغ المبيعات"),
                                invPair("Purchase Amount", "مبلغ المشتريات"), invPair("Margin %", "هامش الربح %")},
                               true);
        },
        int(data.itemReports.size()),
        [&data](int i) {
            const InventoryItemReport &r = data.itemReports[size_t(i)];
            return invTableRow(kInvItemWeights,
                               {r.bilingualItemName, r.bilingualPrimaryUnit, invFixed(r.currentQty, 1),
                                QString::number(r.salesCount), QString::number(r.purchasesCount),
                                invAmount(r.totalSalesPrice), invAmount(r.totalPurchasePrice), invPercent(r.grossMargin)},
                               false, 2);
        });

    PdfDocument document(QStringLiteral("Inventory Report"), job);
    // The parts are attached before painting begins, while the document has no pages yet. The
    // pointer is passed on as it came, null included.
    document.publishTo(parts);
    // The page has plain 40-point margins here, because header and footer now stand inside them as
    // nodes of the page; the plan's larger margins shaped the body. expanded gives the body the
    // height between the two, which holds the footer at the bottom even on a page that is partly
    // filled.
    plan.paint(
        document, DocPageFormat::a4(all(kInvA4Margin)),
        [&device, &data, &userName](DocNodePtr body, int page) {
            return column({invA4Header(device, data), expanded(std::move(body)), invA4Footer(page, userName)},
                          {.cross = Cross::Stretch});
        },
        job);
    return document.render();
}

// --- 80 mm ----------------------------------------------------------------------------

DocNodePtr invRollRule()
{
    // Takes 4 + 1 + 4 = 9 points of height in all.
    return column({space(4), rule(1, solid(1)), space(4)}, {.cross = Cross::Stretch});
}

// A label at the start (right) and its value at the end (left).
DocNodePtr invRollRow(const QString &label, const QString &value, double size, bool boldValue)
{
    // The value keeps its own width and the label gets the rest, so a long label wraps beside its
    // value and does not push it off the roll.
    return row({expanded(invText(label, size)), space(0, 4), invText(value, size, boldValue, Qt::black, Qt::AlignLeft)},
               {.cross = Cross::Start, .rtl = true});
}

QByteArray invRoll(const Device &device, const InventoryReportData &data, const QString &userName, JobToken *job)
{
    const auto centred = [](const QString &value, double size, bool bold = false) {
        return invText(value, size, bold, Qt::black, Qt::AlignHCenter);
    };
    // The whole roll is one list from top to bottom that ends up on a single page. With no page
    // breaks, its length grows with each element, hence the limit on items further down.
    std::vector<DocNodePtr> e;
    // Header.
    e.push_back(centred(invShopName(device), 12, true));
    e.push_back(space(4));
    e.push_back(centred(QStringLiteral("INVENTORY REPORT"), 10, true));
    e.push_back(centred(invAr("تقرير المخزون"), 10, true));
    e.push_back(space(6));
    e.push_back(centred(invDay(data.startDate) + QStringLiteral(" to ") + invDay(data.endDate), 9));
    // Label and name are separate lines here, so the name needs no isolating as it does in the A4
    // header, where the two share a line.
    if (data.selectedCategory) {
        e.push_back(centred(invLabel("Category", "الفئة"), 9));
        e.push_back(centred(invChosenName(data.selectedCategory->name, data.selectedCategory->nameEn), 9));
    }
    e.push_back(invRollRule());
    e.push_back(space(10));

    // Summary.
    const InventoryTotals &t = data.totals;
    e.push_back(invText(invPair("SUMMARY", "الملخص"), 11, true));
    e.push_back(space(4));
    e.push_back(invRollRow(invLabel("Total Items", "إجمالي الأصناف"),
                           QString::number(t.totalItems), 10, true));
    e.push_back(invRollRow(invLabel("Stock Value", "قيمة المخزون"), invAmount(t.totalCurrentValue),
                           10, true));
    e.push_back(invRollRow(invLabel("Total Sales", "إجمالي المبيعات"),
                           invAmount(t.totalSalesAmount), 10, true));
    e.push_back(invRollRow(invLabel("Total Purchases", "إجمالي المشتريات"),
                           invAmount(t.totalPurchaseAmount), 10, true));
    e.push_back(invRollRow(invLabel("Gross Margin", "هامش الربح"), invPercent(t.totalGrossMargin),
                           10, true));
    e.push_back(invRollRule());
    e.push_back(space(10));

    // Items: the first 20.
    e.push_back(invText(invPair("ITEMS", "الأصناف"), 11, true));
    e.push_back(space(4));
    // The smaller of the two counts keeps the index in range: 7 reports show all 7, and 27 show
    // the first 20.
    const size_t shown = std::min<size_t>(data.itemReports.size(), InventoryPdfGenerator::kRollItems);
    for (size_t i = 0; i < shown; ++i) {
        const InventoryItemReport &r = data.itemReports[i];
        e.push_back(invText(r.bilingualItemName, 9, true));
        // The number alone goes through ltr; the label before it and the unit after it stay
        // outside, as both may hold Arabic words.
        e.push_back(invRollRow(invLabel("Qty", "الكمية") + QStringLiteral(" ") + DocFormat::ltr(invFixed(r.currentQty, 1))
                                   + QStringLiteral(" ") + r.bilingualPrimaryUnit,
                               invLabel("Sales", "المبيعات") + QStringLiteral(" ") + DocFormat::ltr(invAmount(r.totalSalesPrice)), 8,
                               false));
        e.push_back(invRollRow(invLabel("S.Count", "ع.المبيعات") + QStringLiteral(" ") + DocFormat::ltr(QString::number(r.salesCount)),
                               invLabel("P.Count", "ع.المشتريات") + QStringLiteral(" ")
                                   + DocFormat::ltr(QString::number(r.purchasesCount)),
                               8, false));
        e.push_back(space(2));
    }
    // shown is at most the size, so the unsigned difference cannot wrap around. With 27 reports it
    // is 27 - 20 = 7, and two lines, one in each language, tell of 7 more items.
    if (data.itemReports.size() > shown) {
        const QString more = QString::number(data.itemReports.size() - shown);
        e.push_back(invText(QStringLiteral("... and ") + more + QStringLiteral(" more items"), 8));
        e.push_back(invText(invAr("... و ") + more + invAr(" صنف آخر"), 8));
    }
    e.push_back(space(10));

    // Footer, with the time it is written.
    e.push_back(invRollRule());
    // Reads the clock, whereas the A4 header prints data.generatedAt, so the same data rendered
    // twice may show two different times on the roll.
    e.push_back(centred(QStringLiteral("Generated: ") + invTime(DateTimes::now()), 8));
    e.push_back(centred(QStringLiteral("by ") + userName, 8));

    PdfDocument document(QStringLiteral("Inventory Report"), job);
    // The elements are moved into the column, so e must not be used after this call.
    document.addPage(DocPageFormat::roll80(all(kInvRollMargin)),
                     box(column(std::move(e), {.cross = Cross::Stretch}), {.background = Qt::white, .fillWidth = true}));
    return document.render();
}

} // namespace

bool InventoryPdfGenerator::isA4(const QString &format)
{
    // The match is exact and case-sensitive: "a4" or an empty format counts as the roll. fileName
    // and render both ask here, so name and content agree as long as they get the same format.
    return format == QLatin1String("A4");
}

QString InventoryPdfGenerator::fileName(const QString &format)
{
    // The milliseconds since the epoch set names apart; two calls within the same millisecond give
    // the same name. The result carries no directory.
    const QString ms = QString::number(QDateTime::currentMSecsSinceEpoch());
    return (isA4(format) ? QStringLiteral("inventory_report_") : QStringLiteral("inventory_report_80mm_")) + ms
           + QStringLiteral(".pdf");
}

QByteArray InventoryPdfGenerator::render(const Device &device, const QString &format, const InventoryReportData &data,
                                         const QString &userName, JobToken *job, PdfParts *parts)
{
    // invA4 hands the parts to its document, so nothing is added to them in this function for A4.
    if (isA4(format))
        return invA4(device, data, userName, job, parts);
    // One roll page: published whole.
    QByteArray roll = invRoll(device, data, userName, job);
    // The parts are optional. An exception from invRoll leaves them untouched, as they are filled
    // after the roll is finished.
    if (parts) {
        parts->setPageCount(1);
        parts->add({roll, 0, 1});
    }
    return roll;
}

QString InventoryPdfGenerator::generate(const Device &device, const QString &format, const InventoryReportData &data,
                                        const QString &userName, const QString &path, JobToken *job, PdfParts *parts)
{
    // The document is rendered in full before the file is opened, so a render that throws, for
    // instance on a cancelled job, leaves an existing file at the path as it was.
    const QByteArray bytes = render(device, format, data, userName, job, parts);
    QFile file(path);
    // If open fails, write is not tried. write has to report the full size, so a short count and
    // -1 both throw; by then Truncate has already removed the old content.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw DocumentError("Cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
    return path;
}
