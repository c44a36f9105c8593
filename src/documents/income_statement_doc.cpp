// The income statement: A4, Arabic, right to left; each line a block of a flowing
// document, so that a long list of expense accounts continues on a further page.

#include "documents/income_statement_doc.h"

#include "documents/doc_builders.h"
#include "documents/doc_flow.h"
#include "documents/doc_format.h"

namespace {

using namespace Doc;

constexpr double kIncomeMargin = 56.69;

QString incomeAr(const char *text) { return QString::fromUtf8(text); }

// "للفترة من " + start + " إلى " + end, each date a text of its own so that it keeps
// its order on the right-to-left line.
DocNodePtr incomePeriodLine(const IncomeStatementSheet &s)
{
    const DocTextStyle words{.size = 14, .dir = Dir::Rtl};
    const DocTextStyle dates{.size = 14, .dir = Dir::Ltr};
    return row({text(incomeAr("للفترة من"), words), text(s.start, dates), text(incomeAr("إلى"), words),
                text(s.end, dates)},
               {.gap = 4, .main = Main::Center, .rtl = true});
}

// The label at the start (right), the amount at the end (left); a detail line stands
// 20 points in from the amounts' side.
DocNodePtr incomeLine(const QString &label, const QString &amount, bool detail, bool bold = false, double size = 12)
{
    auto line = row({text(DocFormat::ltr(amount), {.size = size, .bold = bold, .dir = Dir::Ltr}), flexSpace(),
                     text(label, {.size = size, .bold = bold, .align = Qt::AlignRight, .dir = Dir::Rtl})},
                    {.gap = 12});
    if (!detail)
        return line;
    return box(line, {.margin = QMarginsF(20, 0, 0, 5), .fillWidth = true});
}

DocNodePtr incomeHeading(const char *label)
{
    return text(incomeAr(label), {.size = 16, .bold = true, .align = Qt::AlignRight, .dir = Dir::Rtl});
}

QString inParentheses(const QString &amount) { return QLatin1Char('(') + amount + QLatin1Char(')'); }

} // namespace

QByteArray IncomeStatementDoc::render(const IncomeStatementSheet &s)
{
    const QString title = incomeAr("قائمة الدخل");
    DocFlow flow(DocPageFormat::a4(all(kIncomeMargin)));
    flow.add(text(title, {.size = 24, .bold = true, .align = Qt::AlignHCenter, .dir = Dir::Rtl}));
    flow.add(space(10));
    flow.add(incomePeriodLine(s));
    flow.add(space(30));

    flow.add(incomeHeading("المبيعات:"));
    flow.add(space(10));
    flow.add(incomeLine(incomeAr("المبيعات"), s.sales, true));
    flow.add(incomeLine(incomeAr("ناقص: مردودات المبيعات"), inParentheses(s.salesReturns), true));
    flow.add(incomeLine(incomeAr("ناقص: الخصم على المبيعات"), inParentheses(s.salesDiscounts), true));
    flow.add(rule(9, solid(0.5)));
    flow.add(incomeLine(incomeAr("صافي المبيعات"), s.netSales, false, true));
    flow.add(space(20));

    flow.add(incomeHeading("تكلفة البضاعة المباعة:"));
    flow.add(space(10));
    flow.add(incomeLine(incomeAr("بضاعة أول المدة"), s.openingStock, true));
    flow.add(incomeLine(incomeAr("صافي المشتريات"), s.purchases, true));
    flow.add(incomeLine(incomeAr("ناقص: بضاعة آخر المدة"), inParentheses(s.closingStock), true));
    flow.add(rule(9, solid(0.5)));
    flow.add(incomeLine(incomeAr("تكلفة البضاعة المباعة"), s.costOfGoods, false, true));
    flow.add(rule(9, solid(0.5)));
    flow.add(incomeLine(incomeAr("مجمل الربح"), s.grossProfit, false, true));
    flow.add(space(20));

    if (s.showOtherRevenue) {
        flow.add(incomeHeading("إيرادات أخرى:"));
        flow.add(space(10));
        for (const auto &[name, figure] : s.otherRevenue)
            flow.add(incomeLine(name, figure, true));
        flow.add(rule(9, solid(0.5)));
        flow.add(incomeLine(incomeAr("إجمالي الإيرادات الأخرى"), s.otherRevenueTotal, false, true));
        flow.add(space(20));
    }

    flow.add(incomeHeading("المصروفات التشغيلية:"));
    flow.add(space(10));
    for (const auto &[name, figure] : s.expenses)
        flow.add(incomeLine(name, figure, true));
    flow.add(rule(9, solid(0.5)));
    flow.add(incomeLine(incomeAr("إجمالي المصروفات"), s.expensesTotal, false, true));
    flow.add(space(20));

    // The closing line stays with its heavier rule.
    flow.add(column({rule(10, solid(1)), incomeLine(incomeAr("صافي الربح"), s.netIncome, false, true, 18)},
                    {.cross = Cross::Stretch}));
    return flow.render(title);
}
