// The account-balance documents: the chart of accounts with its figures, the trial
// balance and the summary, A4, Arabic, right to left, flowing onto as many pages as
// they need.

#include "documents/accounts_balances_doc.h"

#include "documents/doc_builders.h"
#include "documents/doc_flow.h"
#include "documents/doc_format.h"
#include "documents/pdf_document.h"

namespace {

using namespace Doc;

constexpr double kMargin = 56.69;
const QColor kHeaderGrey(0xee, 0xee, 0xee);
const QColor kPrimaryBlue(0xe3, 0xf2, 0xfd);
const QColor kDarkBlue(0x0d, 0x47, 0xa1);

QString ar(const char *text) { return QString::fromUtf8(text); }

// Builds one table cell. Text is right-aligned with 8 points of padding, and indentRight widens
// the right side only, where an Arabic line begins. With figure set, the value is laid out left to
// right, so that the minus sign of "-100.00" stays in front of the number.
DocNodePtr cell(const QString &value, bool bold = false, double indentRight = 0, bool figure = false)
{
    const QString shown = figure ? DocFormat::ltr(value) : value;
    return box(text(shown, {.size = 11, .bold = bold, .align = Qt::AlignRight, .dir = figure ? Dir::Ltr : Dir::Rtl,
                            .minScale = 0.7}),
               {.padding = QMarginsF(8, 8, 8 + indentRight, 8), .fillWidth = true});
}

// The document's title and period, then its blocks and tables flowing onto A4 pages.
DocFlow balancesFlow(const QString &title, const DocNodePtr &period)
{
    // The flow is returned unfinished: the caller appends its own tables or blocks and calls
    // render() last, so the title and period stand once, ahead of them.
    DocFlow flow(DocPageFormat::a4(all(kMargin)));
    flow.add(text(title, {.size = 24, .bold = true, .align = Qt::AlignHCenter, .dir = Dir::Rtl}));
    flow.add(space(10));
    flow.add(period);
    flow.add(space(30));
    return flow;
}

// "للفترة من " + start + " إلى " + end, each date a text of its own so that it keeps
// its order on the right-to-left line.
DocNodePtr periodLine(const AccountsBalancesSheet &s)
{
    const DocTextStyle words{.size = 14, .dir = Dir::Rtl};
    const DocTextStyle dates{.size = 14, .dir = Dir::Ltr};
    return row({text(ar("للفترة من"), words), text(s.start, dates), text(ar("إلى"), words), text(s.end, dates)},
               {.gap = 4, .main = Main::Center, .rtl = true});
}

// Columns from the left: type, figure, name, number (the number stands at the right).
const std::vector<double> kChartWeights = {2, 2, 4, 2};
// The same widths as the chart's, for other columns: credit, debit, name and number from the left.
// Cells are given in this order, so that a reader starting at the right meets the account number
// first.
const std::vector<double> kTrialWeights = {2, 2, 4, 2};

QByteArray chart(const AccountsBalancesSheet &s)
{
    DocFlow flow = balancesFlow(ar("دليل الحسابات والأرصدة"), periodLine(s));
    for (const auto &c : s.categories) {
        // The category's label is a block of its own ahead of the table, not a row in it, so it
        // isn't part of the header that is repeated on later pages.
        flow.add(text(c.label, {.size = 18, .bold = true, .color = kDarkBlue, .align = Qt::AlignRight,
                                .dir = Dir::Rtl}));
        flow.add(space(10));
        auto header = tableRow(kChartWeights,
                               {cell(ar("النوع"), true), cell(ar("الرصيد"), true), cell(ar("اسم الحساب"), true),
                                cell(ar("رقم الحساب"), true)},
                               kHeaderGrey);
        flow.beginTable(header);
        for (const auto &r : c.rows) {
            // The longer the account number, the further its name moves in from the right: "1"
            // gives 10 points and "112" gives 30, a right padding of 38 in all.
            const double indent = 10.0 * r.accountNo.size(); // after the cell's own 8 points
            // A primary account stands out by its blue row and its bold figure, name and number;
            // the type cell keeps the normal weight.
            flow.addRow(tableRow(kChartWeights,
                                 {cell(r.debtor ? ar("مدين") : ar("دائن")), cell(r.figure, r.primary, 0, true),
                                  cell(r.name, r.primary, indent), cell(r.accountNo, r.primary, 0, true)},
                                 r.primary ? kPrimaryBlue : QColor(Qt::white)));
        }
        // The table is closed before the gap, since the space and the next category's label are
        // plain blocks and not rows.
        flow.endTable();
        flow.add(space(20));
    }
    return flow.render(ar("دليل الحسابات والأرصدة"));
}

QByteArray trial(const AccountsBalancesSheet &s)
{
    DocFlow flow = balancesFlow(ar("ميزان المراجعة"), periodLine(s));
    auto header = tableRow(kTrialWeights,
                           {cell(ar("دائن"), true), cell(ar("مدين"), true), cell(ar("اسم الحساب"), true),
                            cell(ar("رقم الحساب"), true)},
                           kHeaderGrey);
    flow.beginTable(header);
    // An account with no credit or no debit still gets a cell for it, so that the remaining values
    // stay under their own headings.
    for (const auto &r : s.trial)
        flow.addRow(tableRow(kTrialWeights, {cell(r.credit, false, 0, true), cell(r.debit, false, 0, true),
                                             cell(r.name), cell(r.accountNo, false, 0, true)}));
    // Three cells instead of four: the last weight, 6, joins the name and number columns (4 + 2).
    // The sum stays 10, so both totals line up with the figures above them. Added after the loop,
    // the row closes the table, and is there even when no account is listed.
    flow.addRow(tableRow({2, 2, 6},
                         {cell(s.trialCredit, true, 0, true), cell(s.trialDebit, true, 0, true),
                          cell(ar("الإجمالي"), true)},
                         kHeaderGrey));
    flow.endTable();
    return flow.render(ar("ميزان المراجعة"));
}

QByteArray summary(const AccountsBalancesSheet &s)
{
    DocFlow flow = balancesFlow(ar("ملخص أرصدة الحسابات"), periodLine(s));
    for (const auto &c : s.categories) {
        std::vector<DocNodePtr> lines;
        // The figure comes first and so stands at the left; the flexible space takes the spare
        // width and pushes the label to the right edge.
        lines.push_back(box(row({text(DocFormat::ltr(c.figure), {.size = 16, .bold = true, .dir = Dir::Ltr}),
                                 flexSpace(),
                                 text(c.label, {.size = 16, .bold = true, .align = Qt::AlignRight, .dir = Dir::Rtl})}),
                            {.padding = all(12), .border = {Line{}, 7}, .background = kPrimaryBlue,
                             .fillWidth = true}));
        // Same layout as the category's line, in smaller type. Only one side of the border is
        // switched on, which draws a light grey line between entries rather than a frame around
        // each.
        for (const auto &[name, figure] : c.primaries)
            lines.push_back(box(row({text(DocFormat::ltr(figure), {.size = 12, .dir = Dir::Ltr}), flexSpace(),
                                     text(ar("  • ") + name, {.size = 12, .align = Qt::AlignRight, .dir = Dir::Rtl})}),
                                {.padding = all(8),
                                 .border = {solid(0.5, QColor(0xdd, 0xdd, 0xdd)), 0, false, false, false, true},
                                 .fillWidth = true}));
        // The whole category goes in as one framed block. No table is opened here, so the flow is
        // given no rows to cut between and no header to repeat.
        flow.add(box(column(lines, {.cross = Cross::Stretch}),
                     {.padding = all(0.5), .border = frame(solid(0.5, QColor(0x99, 0x99, 0x99)), 8),
                      .fillWidth = true}));
        flow.add(space(20));
    }
    return flow.render(ar("ملخص أرصدة الحسابات"));
}

} // namespace

QByteArray AccountsBalancesDoc::render(const AccountsBalancesSheet &sheet, Kind kind)
{
    // There is no default label, so a compiler can warn when a new Kind is not handled. Summary
    // leaves the switch and is rendered by the last return, which also gives the function a result
    // on every path.
    switch (kind) {
    case Kind::Chart:
        return chart(sheet);
    case Kind::Trial:
        return trial(sheet);
    case Kind::Summary:
        break;
    }
    return summary(sheet);
}
