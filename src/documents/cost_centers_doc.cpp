// The cost-centre documents: the summary, the detailed analysis and the performance
// report, A4, Arabic, right to left, flowing onto as many pages as they need.

#include "documents/cost_centers_doc.h"

#include "documents/doc_builders.h"
#include "documents/doc_flow.h"
#include "documents/doc_format.h"
#include "documents/pdf_document.h"

namespace {

using namespace Doc;

// This is 2 cm in points (56.69 / 72 * 2.54 = 2.0).
constexpr double kCentresMargin = 56.69;
const QColor kCentresGrey(0xee, 0xee, 0xee);
const QColor kCentresBlue(0xe3, 0xf2, 0xfd);
// The dark green and red colour figures and words; the light pair further down fills the heading
// behind black text in the performance report.
const QColor kCentresGreen(0x2e, 0x7d, 0x32);
const QColor kCentresRed(0xc6, 0x28, 0x28);
const QColor kCentresLightGreen(0xc8, 0xe6, 0xc9);
const QColor kCentresLightRed(0xff, 0xcd, 0xd2);
const QColor kCentresFrame(0x99, 0x99, 0x99);

// The literals are read as UTF-8, so this file must stay saved in that encoding.
QString centresAr(const char *text) { return QString::fromUtf8(text); }

// In this file bad means over budget, so spending exactly the budget is green as long as the sheet
// leaves overBudget false.
QColor centresColour(bool bad) { return bad ? kCentresRed : kCentresGreen; }

// Makes a table cell. With figure set, the value runs left to right but stays aligned at the right
// like the words. A long text may shrink to 0.6 of its size, so 11 points can go down to 6.6.
DocNodePtr centresCell(const QString &value, bool bold = false, bool figure = false, const QColor &colour = Qt::black,
                       double size = 11)
{
    const QString shown = figure ? DocFormat::ltr(value) : value;
    return box(text(shown, {.size = size, .bold = bold, .color = colour, .align = Qt::AlignRight,
                            .dir = figure ? Dir::Ltr : Dir::Rtl, .minScale = 0.6}),
               {.padding = all(8), .fillWidth = true});
}

// A line with its label at the right and its value at the left.
DocNodePtr centresLine(const QString &label, const QString &value, bool figure, double size = 12,
                       const QColor &colour = Qt::black, bool boldLabel = true)
{
    // The value comes first because the row is laid out from the left. It is always bold, while
    // the caller chooses the label's weight. Pass figure = false for a value in words, such as the
    // rating, so that it keeps the right-to-left direction.
    return row({text(figure ? DocFormat::ltr(value) : value,
                     {.size = size, .bold = true, .color = colour, .dir = figure ? Dir::Ltr : Dir::Rtl}),
                flexSpace(),
                text(label, {.size = size, .bold = boldLabel, .align = Qt::AlignRight, .dir = Dir::Rtl})});
}

// With rtl set the four texts are listed in reading order, starting at the right. The dates are
// separate texts because they run left to right.
DocNodePtr centresPeriodLine(const CostCentersSheet &s)
{
    const DocTextStyle words{.size = 14, .dir = Dir::Rtl};
    const DocTextStyle dates{.size = 14, .dir = Dir::Ltr};
    return row({text(centresAr("للفترة من"), words), text(s.start, dates), text(centresAr("إلى"), words),
                text(s.end, dates)},
               {.gap = 4, .main = Main::Center, .rtl = true});
}

// Starts a document with its title and period and hands the flow over by value. The caller adds
// its own content to it and then calls render.
DocFlow centresFlow(const QString &title, const CostCentersSheet &s)
{
    DocFlow flow(DocPageFormat::a4(all(kCentresMargin)));
    flow.add(text(title, {.size = 24, .bold = true, .align = Qt::AlignHCenter, .dir = Dir::Rtl}));
    flow.add(space(10));
    flow.add(centresPeriodLine(s));
    flow.add(space(30));
    return flow;
}

// Columns from the left: variance, actual, budget, department, name, code. The amounts'
// columns hold a twelve-digit amount with digit groups on one line (shrunk to 0.6).
const std::vector<double> kCentresSummaryWeights = {3.1, 2.5, 2.5, 1.6, 2.6, 1.7};

// Prints one table row for each centre and a box with the overall totals. Without centres the
// table has only its header, and the totals box still follows.
QByteArray centresSummary(const CostCentersSheet &s)
{
    const QString title = centresAr("ملخص أرصدة مراكز التكلفة");
    DocFlow flow = centresFlow(title, s);
    // Header cells, row cells and weights are matched by position, so a column that is moved or
    // added must change in all three. The weights add up to 14: of about 482 points the variance
    // gets 107 and the department 55.
    flow.beginTable(tableRow(kCentresSummaryWeights,
                             {centresCell(centresAr("الانحراف"), true), centresCell(centresAr("الفعلي"), true),
                              centresCell(centresAr("الميزانية"), true), centresCell(centresAr("القسم"), true),
                              centresCell(centresAr("اسم مركز التكلفة"), true), centresCell(centresAr("رمز المركز"), true)},
                             kCentresGrey));
    // The variance cell joins two values, and the share already has its percent sign. A budget of
    // 500.00 with 46.00 spent gives "454.00 (90.8%)". As the longest text in the row it starts at
    // 10 points instead of 11. Variance and actual turn red together when the centre is over
    // budget.
    for (const auto &c : s.centers)
        flow.addRow(tableRow(kCentresSummaryWeights,
                             {centresCell(c.variance + QStringLiteral(" (") + c.varianceShare + QStringLiteral(")"),
                                          false, true, centresColour(c.overBudget), 10),
                              centresCell(c.total, false, true, centresColour(c.overBudget)),
                              centresCell(c.budget, false, true), centresCell(c.department), centresCell(c.name),
                              centresCell(c.code, false, true)}));
    flow.endTable();
    flow.add(space(20));
    // The colour of the total variance comes from the sheet's own totalOverBudget flag and is not
    // derived from the centres, so one centre over budget does not turn it red.
    flow.add(box(column({centresLine(centresAr("إجمالي الميزانيات:"), s.totalBudget, true),
                         centresLine(centresAr("إجمالي المصروف الفعلي:"), s.totalActual, true),
                         centresLine(centresAr("إجمالي الانحراف:"), s.totalVariance, true, 12,
                                     centresColour(s.totalOverBudget))},
                        {.gap = 8, .cross = Cross::Stretch}),
                 {.padding = all(12), .border = frame(solid(0.5, kCentresFrame), 8), .background = kCentresBlue,
                  .fillWidth = true}));
    return flow.render(title);
}

// Columns from the left: share, amount, account.
const std::vector<double> kCentresLineWeights = {2, 2, 6};

// Prints a heading box for each centre, followed by its amounts by account. Without centres only
// the title and the period are printed.
QByteArray centresDetailed(const CostCentersSheet &s)
{
    const QString title = centresAr("التحليل التفصيلي لمراكز التكلفة");
    DocFlow flow = centresFlow(title, s);
    for (const auto &c : s.centers) {
        // Code and total stand inside right-to-left sentences here, so they go through
        // DocFormat::isolate instead of becoming left-to-right texts of their own as in the table
        // cells.
        flow.add(box(row({text(centresAr("الإجمالي: ") + DocFormat::isolate(c.total),
                               {.size = 16, .bold = true, .dir = Dir::Rtl}),
                          flexSpace(),
                          text(DocFormat::isolate(c.code) + QStringLiteral(" - ") + c.name,
                               {.size = 16, .bold = true, .align = Qt::AlignRight, .dir = Dir::Rtl})}),
                     {.padding = all(12), .border = frame(solid(0.5, kCentresFrame), 8), .background = kCentresBlue,
                      .fillWidth = true}));
        flow.add(space(8));
        // A centre without lines keeps its heading and gets a note in place of an empty table.
        if (c.lines.empty()) {
            flow.add(box(text(centresAr("لا توجد معاملات لهذا المركز في الفترة المحددة"),
                              {.size = 12, .color = QColor(0x61, 0x61, 0x61), .align = Qt::AlignRight,
                               .dir = Dir::Rtl}),
                         {.padding = all(16), .fillWidth = true}));
        } else {
            // The weights add up to 10: the account name gets 6/10 of the width, about 289 points,
            // and share and amount about 96 each.
            flow.beginTable(tableRow(kCentresLineWeights,
                                     {centresCell(centresAr("النسبة"), true), centresCell(centresAr("المبلغ"), true),
                                      centresCell(centresAr("الحساب"), true)},
                                     kCentresGrey));
            // The lines keep the order of the sheet; nothing is sorted or added up here. The key
            // is printed as words, the other two as figures.
            for (const auto &l : c.lines)
                flow.addRow(tableRow(kCentresLineWeights, {centresCell(l.share, false, true),
                                                           centresCell(l.amount, false, true), centresCell(l.key)}));
            flow.endTable();
        }
        flow.add(space(20));
    }
    return flow.render(title);
}

// Prints one framed card for each centre: a coloured heading with code and name, then its five
// values.
QByteArray centresPerformance(const CostCentersSheet &s)
{
    const QString title = centresAr("تقرير أداء مراكز التكلفة");
    DocFlow flow = centresFlow(title, s);
    for (const auto &c : s.centers) {
        // One colour marks both the variance and the rating, so the two agree. The actual amount
        // stays black here, unlike in the summary.
        const QColor state = centresColour(c.overBudget);
        std::vector<DocNodePtr> parts;
        // The radius of 7 fits the card around it, which has a radius of 8: the card's border of
        // 0.5 and padding of 0.5 move the heading in by 1, and 8 - 1 = 7. Change these numbers
        // together, or the coloured corners no longer follow the frame.
        parts.push_back(box(text(DocFormat::isolate(c.code) + QStringLiteral(" - ") + c.name,
                                 {.size = 16, .bold = true, .align = Qt::AlignRight, .dir = Dir::Rtl}),
                            {.padding = all(12), .border = {Line{}, 7},
                             .background = c.overBudget ? kCentresLightRed : kCentresLightGreen, .fillWidth = true}));
        // The labels are not bold here, so the bold values stand out. The rating is the one value
        // in words and therefore the one passed with figure = false.
        parts.push_back(box(column({centresLine(centresAr("الميزانية المخصصة:"), c.budget, true, 12, Qt::black, false),
                                    centresLine(centresAr("المصروف الفعلي:"), c.total, true, 12, Qt::black, false),
                                    centresLine(centresAr("الانحراف:"), c.variance, true, 12, state, false),
                                    centresLine(centresAr("معدل الاستخدام:"), c.usage, true, 12, Qt::black, false),
                                    centresLine(centresAr("تقييم الأداء:"), c.rating, false, 12, state, false)},
                                   {.gap = 8, .cross = Cross::Stretch}),
                            {.padding = all(12), .fillWidth = true}));
        // The half point of padding keeps the coloured heading from touching the frame line.
        flow.add(box(column(parts, {.cross = Cross::Stretch}),
                     {.padding = all(0.5), .border = frame(solid(0.5, kCentresFrame), 8), .fillWidth = true}));
        flow.add(space(20));
    }
    return flow.render(title);
}

} // namespace

// The performance report is returned after the switch, so every path returns a document. Without a
// default the compiler can warn about a kind that is not handled.
QByteArray CostCentersDoc::render(const CostCentersSheet &sheet, Kind kind)
{
    switch (kind) {
    case Kind::Summary:
        return centresSummary(sheet);
    case Kind::Detailed:
        return centresDetailed(sheet);
    case Kind::Performance:
        break;
    }
    return centresPerformance(sheet);
}
