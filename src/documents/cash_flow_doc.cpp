// The cash-flow documents: the statement, the detailed listing and the analysis, A4,
// Arabic, right to left, each flowing onto as many pages as it needs.

#include "documents/cash_flow_doc.h"

#include "documents/doc_builders.h"
#include "documents/doc_flow.h"
#include "documents/doc_format.h"

namespace {

using namespace Doc;

// This is 2 cm at 72 points per inch (56.69 / 72 * 2.54 = 2.0). With it on both sides, about 482
// of an A4 page's 595 points are left for the content.
constexpr double kFlowMargin = 56.69;
const QColor kFlowBlue(0x15, 0x65, 0xc0);
const QColor kFlowGreen(0x4c, 0xaf, 0x50);
const QColor kFlowRed(0xf4, 0x43, 0x36);
// Used only for the advice on a low operating margin; the other two warnings are red.
const QColor kFlowOrange(0xff, 0x98, 0x00);
const QColor kFlowGrey(0xee, 0xee, 0xee);
const QColor kFlowFrame(0x99, 0x99, 0x99);

// The Arabic literals are read as UTF-8, so this file has to stay saved in that encoding.
QString flowAr(const char *text) { return QString::fromUtf8(text); }

// The argument asks whether the figure is negative, so callers that hold an inflow flag pass its
// opposite: inflow = true gives bySign(false), green. A zero total whose flag is false is green
// too.
QColor bySign(bool negative) { return negative ? kFlowRed : kFlowGreen; }

// Size and weight apply to the label and the amount alike, but the colour goes to the amount
// alone.
struct FlowLineStyle
{
    double size = 12;
    bool bold = false;
    QColor amountColor = Qt::black;
};

// The label at the start (right), the amount at the end (left).
DocNodePtr flowLine(const QString &label, const QString &amount, const FlowLineStyle &style = {})
{
    // The row is laid out from the left, so the amount comes first and the flexible space pushes
    // the label to the right edge. The two run in opposite directions, so they stay separate texts
    // instead of one joined string.
    return row({text(DocFormat::ltr(amount), {.size = style.size, .bold = style.bold, .color = style.amountColor,
                                              .dir = Dir::Ltr}),
                flexSpace(),
                text(label, {.size = style.size, .bold = style.bold, .align = Qt::AlignRight, .dir = Dir::Rtl})},
               {.gap = 12});
}

DocNodePtr flowHeading(const QString &label, double size)
{
    return text(label, {.size = size, .bold = true, .color = kFlowBlue, .align = Qt::AlignRight, .dir = Dir::Rtl});
}

// A line that says there is nothing (the engine has no italics: grey instead).
DocNodePtr flowNote(const char *label)
{
    return text(flowAr(label), {.size = 12, .color = QColor(0x75, 0x75, 0x75), .align = Qt::AlignRight,
                                .dir = Dir::Rtl});
}

// Stretch gives each line the full inner width of the box, which the flexible space in flowLine
// needs to part the label from the amount. The list is taken by value so that a caller can move
// its own in.
DocNodePtr flowBox(std::vector<DocNodePtr> lines)
{
    return box(column(std::move(lines), {.gap = 8, .cross = Cross::Stretch}),
               {.padding = all(12), .border = frame(solid(0.5, kFlowFrame), 8), .fillWidth = true});
}

// Adds the title and the period. Each builder calls it once, straight after making its flow,
// because nodes appear in the order they are added.
void flowOpening(DocFlow &flow, const CashFlowSheet &s, const QString &title)
{
    flow.add(text(title, {.size = 24, .bold = true, .align = Qt::AlignHCenter, .dir = Dir::Rtl}));
    flow.add(space(10));
    const DocTextStyle words{.size = 14, .dir = Dir::Rtl};
    const DocTextStyle dates{.size = 14, .dir = Dir::Ltr};
    // With rtl set the children are listed in reading order, the word for "from" first at the
    // right. flowLine leaves it unset and lists its parts from the left.
    flow.add(row({text(flowAr("للفترة من"), words), text(s.start, dates), text(flowAr("إلى"), words),
                  text(s.end, dates)},
                 {.gap = 4, .main = Main::Center, .rtl = true}));
    flow.add(space(30));
}

// The fields point at string literals, so nothing owns or frees them; flowAr converts them where
// they are printed.
struct FlowActivityText
{
    const char *heading;   // the statement's section heading
    const char *none;      // the statement's line without items (none: nothing)
    const char *totalLine; // the statement's total line
    const char *name;      // the detailed listing's box
};

// The order is operating, investing, financing. flowActivity and the shares array in flowAnalysis
// use the same indexes, so a row that is added or moved here must change there too, along with the
// loops that count to 3.
const FlowActivityText kFlowActivities[3] = {
    {"التدفقات النقدية من الأنشطة التشغيلية:", nullptr, "صافي التدفق النقدي من الأنشطة التشغيلية",
     "الأنشطة التشغيلية"},
    {"التدفقات النقدية من الأنشطة الاستثمارية:", "لا توجد أنشطة استثمارية في هذه الفترة",
     "صافي التدفق النقدي من الأنشطة الاستثمارية", "الأنشطة الاستثمارية"},
    {"التدفقات النقدية من الأنشطة التمويلية:", "لا توجد أنشطة تمويلية في هذه الفترة",
     "صافي التدفق النقدي من الأنشطة التمويلية", "الأنشطة التمويلية"},
};

// Expects an index from 0 to 2; any other value falls through to financing. The result refers into
// the sheet and lives only as long as the sheet does.
const CashFlowSheet::Activity &flowActivity(const CashFlowSheet &s, int index)
{
    return index == 0 ? s.operating : index == 1 ? s.investing : s.financing;
}

// Prints the three activities one after another, each with its heading, items, rule and total,
// then the box that leads from the net change to the closing cash. No figure is computed here:
// totals and signs come ready in the sheet.
QByteArray flowStatement(const CashFlowSheet &s)
{
    const QString title = flowAr("قائمة التدفقات النقدية");
    DocFlow flow(DocPageFormat::a4(all(kFlowMargin)));
    flowOpening(flow, s, title);
    for (int a = 0; a < 3; ++a) {
        const FlowActivityText &t = kFlowActivities[a];
        const CashFlowSheet::Activity &activity = flowActivity(s, a);
        flow.add(flowHeading(flowAr(t.heading), 16));
        flow.add(space(8));
        // The printed amount already carries its sign, while the colour follows the inflow flag.
        // An outflow of 100 shows as "-100.00" in red, provided that the sheet's two fields agree.
        for (const CashFlowSheet::Item &i : activity.items)
            flow.add(box(flowLine(i.description, i.amount, {.amountColor = bySign(!i.inflow)}),
                         {.margin = QMarginsF(20, 0, 20, 5), .fillWidth = true}));
        // The operating activity has no such text, so without items it goes straight from its
        // heading to the rule and the total.
        if (activity.items.empty() && t.none)
            flow.add(box(flowNote(t.none), {.margin = QMarginsF(20, 0, 20, 5), .fillWidth = true}));
        flow.add(rule(9, solid(0.5)));
        flow.add(flowLine(flowAr(t.totalLine), activity.total,
                          {.bold = true, .amountColor = bySign(activity.negative)}));
        flow.add(space(20));
    }
    // The net change takes its colour from its sign; the opening and closing balances stay black
    // whatever their value. The thick rule sets the closing balance apart as the result of the two
    // lines above it.
    flow.add(box(column({flowLine(flowAr("صافي الزيادة (النقص) في النقدية"), s.net,
                                  {.bold = true, .amountColor = bySign(s.netNegative)}),
                         flowLine(flowAr("النقدية في بداية الفترة"), s.beginning), rule(10, solid(1.5)),
                         flowLine(flowAr("النقدية في نهاية الفترة"), s.ending, {.size = 16, .bold = true})},
                        {.gap = 8, .cross = Cross::Stretch}),
                 {.padding = all(12), .border = frame(solid(0.5, kFlowFrame), 8),
                  .background = QColor(0xf5, 0xf9, 0xff), .fillWidth = true}));
    return flow.render(title);
}

// A figure changes only the text direction; the alignment stays at the right, so words and amounts
// in a column share one edge. A long value may shrink to 0.7 of its size, 7.7 points instead of
// 11.
DocNodePtr flowCell(const QString &value, bool bold = false, const QColor &color = Qt::black, bool figure = false)
{
    return box(text(figure ? DocFormat::ltr(value) : value,
                    {.size = 11, .bold = bold, .color = color, .align = Qt::AlignRight,
                     .dir = figure ? Dir::Ltr : Dir::Rtl, .minScale = 0.7}),
               {.padding = all(8), .fillWidth = true});
}

// Prints a summary box for each activity and below it a table of its items, or a note when there
// are none.
QByteArray flowDetailed(const CashFlowSheet &s)
{
    const QString title = flowAr("التحليل التفصيلي للتدفقات النقدية");
    // Physical order, left to right: type, amount, description, date (the date reads first).
    const std::vector<double> weights = {2, 2, 4, 2};
    // The weights add up to 10, so the description gets 4/10 of the width, about 193 of 482
    // points, and the other columns about 96 each. Header and rows share this list, and their
    // cells must keep its order.
    DocFlow flow(DocPageFormat::a4(all(kFlowMargin)));
    flowOpening(flow, s, title);
    for (int a = 0; a < 3; ++a) {
        const CashFlowSheet::Activity &activity = flowActivity(s, a);
        // The parts run from the left, so the amount stands before its label here and the line
        // still reads from the right: activity, label, amount. The box is printed for an activity
        // without items too, with its total.
        flow.add(box(row({text(DocFormat::ltr(activity.total), {.size = 16, .bold = true,
                                                                 .color = bySign(activity.negative),
                                                                 .dir = Dir::Ltr}),
                          text(flowAr("الإجمالي: "), {.size = 16, .bold = true, .dir = Dir::Rtl}), flexSpace(),
                          text(flowAr(kFlowActivities[a].name),
                               {.size = 16, .bold = true, .align = Qt::AlignRight, .dir = Dir::Rtl})},
                         {.gap = 4}),
                     {.padding = all(12), .border = frame(solid(0.5, kFlowFrame), 8),
                      .background = QColor(0xf5, 0xf9, 0xff), .fillWidth = true}));
        flow.add(space(10));
        if (activity.items.empty()) {
            flow.add(flowNote("لا توجد معاملات في هذه الفئة للفترة المحددة"));
        } else {
            // The header row goes in with beginTable, the rows follow through addRow, and endTable
            // closes the table before anything else is added to the flow.
            flow.beginTable(tableRow(weights,
                                     {flowCell(flowAr("النوع"), true), flowCell(flowAr("المبلغ"), true),
                                      flowCell(flowAr("الوصف"), true), flowCell(flowAr("التاريخ"), true)},
                                     kFlowGrey));
            // The amount is shown without its sign, because the type column and the colour already
            // give the direction: "-100.00" appears as "100.00" in red beside the word for
            // outflow.
            for (const CashFlowSheet::Item &i : activity.items)
                flow.addRow(tableRow(weights, {flowCell(i.inflow ? flowAr("تدفق داخل") : flowAr("تدفق خارج")),
                                               flowCell(i.magnitude, false, bySign(!i.inflow), true),
                                               flowCell(i.description), flowCell(i.date, false, Qt::black, true)}));
            flow.endTable();
        }
        flow.add(space(20));
    }
    return flow.render(title);
}

// Prints three boxes: the indicators, the share of each activity, and advice chosen by the sheet's
// flags.
QByteArray flowAnalysis(const CashFlowSheet &s)
{
    const QString title = flowAr("تحليل التدفقات النقدية");
    DocFlow flow(DocPageFormat::a4(all(kFlowMargin)));
    flowOpening(flow, s, title);

    flow.add(flowHeading(flowAr("المؤشرات المالية:"), 18));
    flow.add(space(10));
    // The colours of the first two lines are fixed by their meaning, not by a sign. The margin
    // arrives as a bare number, "10.3", and gets its percent sign here; the turnover is printed as
    // it is.
    flow.add(flowBox({flowLine(flowAr("إجمالي التدفقات الداخلة:"), s.inflows, {.bold = true, .amountColor = kFlowGreen}),
                      flowLine(flowAr("إجمالي التدفقات الخارجة:"), s.outflows, {.bold = true, .amountColor = kFlowRed}),
                      flowLine(flowAr("هامش التدفق التشغيلي:"), s.margin + QLatin1Char('%'), {.bold = true}),
                      flowLine(flowAr("معدل دوران النقدية:"), s.turnover, {.bold = true})}));
    flow.add(space(20));

    flow.add(flowHeading(flowAr("تركيبة التدفقات النقدية:"), 18));
    flow.add(space(10));
    // Indexed like kFlowActivities, so the labels must keep the order operating, investing,
    // financing.
    const char *const shares[3] = {"التدفقات التشغيلية:", "التدفقات الاستثمارية:", "التدفقات التمويلية:"};
    std::vector<DocNodePtr> shareLines;
    for (int a = 0; a < 3; ++a) {
        const CashFlowSheet::Activity &activity = flowActivity(s, a);
        // Total and share are joined into one text, such as "1000.00 (13.8%)", and take the colour
        // of the total's sign.
        shareLines.push_back(flowLine(flowAr(shares[a]),
                                      activity.total + QStringLiteral(" (") + activity.share + QStringLiteral("%)"),
                                      {.amountColor = bySign(activity.negative)}));
    }
    flow.add(flowBox(std::move(shareLines)));
    flow.add(space(20));

    flow.add(flowHeading(flowAr("التحليل والتوصيات:"), 18));
    flow.add(space(10));
    auto advice = [](const QString &line, const QColor &color) {
        return text(line, {.size = 12, .color = color, .align = Qt::AlignRight, .dir = Dir::Rtl});
    };
    std::vector<DocNodePtr> advices;
    // The advice depends on flags that are separate from the negative flags behind the colours
    // elsewhere. Whoever fills the sheet must set both kinds consistently, also for a value of
    // exactly zero.
    advices.push_back(s.operatingPositive
                          ? advice(flowAr("✓ التدفق النقدي التشغيلي إيجابي مما يدل على قوة العمليات الأساسية"),
                                   kFlowGreen)
                          : advice(flowAr("⚠ التدفق النقدي التشغيلي سلبي - يتطلب مراجعة العمليات التشغيلية"),
                                   kFlowRed));
    advices.push_back(s.netPositive
                          ? advice(flowAr("✓ صافي التدفق النقدي إيجابي مما يشير إلى تحسن السيولة"), kFlowGreen)
                          : advice(flowAr("⚠ صافي التدفق النقدي سلبي - قد يتطلب تمويل إضافي"), kFlowRed));
    // This line has no counterpart for the other case, so the box holds three or four lines.
    if (s.investingNegative)
        advices.push_back(advice(flowAr("→ الاستثمار في الأصول يدل على نمو الأعمال"), Qt::black));
    // Only the good margin quotes its figure, for example "(10.3%)". The figure is passed through
    // DocFormat::ltr because it stands inside a right-to-left sentence.
    advices.push_back(s.marginGood ? advice(flowAr("✓ هامش التدفق التشغيلي جيد (")
                                                + DocFormat::ltr(s.margin + QLatin1Char('%')) + QLatin1Char(')'),
                                            kFlowGreen)
                                   : advice(flowAr("⚠ هامش التدفق التشغيلي منخفض - يحتاج تحسين"), kFlowOrange));
    flow.add(flowBox(std::move(advices)));
    return flow.render(title);
}

} // namespace

// The last kind leaves the switch and is returned below it, so every path returns a document.
// Having no default lets the compiler warn when a new kind is not handled.
QByteArray CashFlowDoc::render(const CashFlowSheet &sheet, Kind kind)
{
    switch (kind) {
    case Kind::Statement:
        return flowStatement(sheet);
    case Kind::Detailed:
        return flowDetailed(sheet);
    case Kind::Analysis:
        break;
    }
    return flowAnalysis(sheet);
}
