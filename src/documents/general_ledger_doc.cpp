// The general-ledger documents: the detailed ledger, the summary and the trial balance,
// A4, Arabic, right to left, flowing onto as many pages as they need.

#include "documents/general_ledger_doc.h"

#include "documents/doc_builders.h"
#include "documents/doc_flow.h"
#include "documents/doc_format.h"
#include "documents/pdf_document.h"
#include "utils/job_token.h"

namespace {

using namespace Doc;

// Builds the three ledger documents as PDF bytes from a GeneralLedgerSheet whose figures are
// already formatted strings, so nothing is added up or rounded here. GeneralLedgerDoc::render
// picks one of three builders by kind; the builder fills a DocFlow from top to bottom with blocks
// and table rows, then renders it with the caller's job. Small helpers make the cells, total lines
// and period line. The summary and the trial balance start from ledgerFlow, while the detailed
// ledger makes its own flow because it repeats its heading for each account. Table rows go between
// beginTable and endTable, with their cells listed from the left.
constexpr double kLedgerMargin = 56.69;
const QColor kLedgerGrey(0xee, 0xee, 0xee);
const QColor kLedgerGreen(0x4c, 0xaf, 0x50);
const QColor kLedgerRed(0xf4, 0x43, 0x36);
const QColor kLedgerBoxBlue(0xe3, 0xf2, 0xfd);

QString ledgerAr(const char *text) { return QString::fromUtf8(text); }

// The colour follows the sheet's flag, not the text of the figure; with the flag unset, as for a
// zero balance, the figure is green.
QColor ledgerSignColour(bool negative) { return negative ? kLedgerRed : kLedgerGreen; }

// A table cell: words right to left, figures left to right, both at the cell's right.
DocNodePtr ledgerCell(const QString &value, bool bold = false, bool figure = false, const QColor &colour = Qt::black,
                      double size = 10)
{
    // A figure goes through DocFormat::ltr and is also laid out left to right, so that the minus
    // of "-100.00" stays in front of its digits.
    const QString shown = figure ? DocFormat::ltr(value) : value;
    // The alignment names a physical side, so AlignRight lines up words and figures alike whatever
    // their direction. With minScale 0.6 a text of size 10 may shrink to 6 before it wraps, which
    // helps long amounts stay on one line.
    return box(text(shown, {.size = size, .bold = bold, .color = colour, .align = Qt::AlignRight,
                            .dir = figure ? Dir::Ltr : Dir::Rtl, .minScale = 0.6}),
               {.padding = all(6), .fillWidth = true});
}

// A line of a totals box: its label at the right, the figure at the left.
DocNodePtr ledgerTotalLine(const QString &label, const QString &figure, double size = 12,
                           const QColor &colour = Qt::black)
{
    // The row is not marked rtl, so its children stand from left to right as listed. The flexible
    // space takes the width left over and pushes figure and label to opposite edges.
    return row({text(DocFormat::ltr(figure), {.size = size, .bold = true, .color = colour, .dir = Dir::Ltr}),
                flexSpace(),
                text(label, {.size = size, .bold = true, .align = Qt::AlignRight, .dir = Dir::Rtl})});
}

DocNodePtr ledgerTotalsBox(std::vector<DocNodePtr> lines)
{
    // Stretch gives each line the full inner width of the box, which the flexible space in a total
    // line needs to spread figure and label apart.
    return box(column(std::move(lines), {.gap = 6, .cross = Cross::Stretch}),
               {.padding = all(12), .border = frame(solid(0.5, QColor(0x99, 0x99, 0x99)), 8),
                .background = kLedgerBoxBlue, .fillWidth = true});
}

// "للفترة من " + start + " إلى " + end, each date a text of its own so that it keeps
// its order on the right-to-left line.
DocNodePtr ledgerPeriodLine(const GeneralLedgerSheet &s, double size)
{
    // A style carries one direction for its whole text, so words and dates need a style each.
    const DocTextStyle words{.size = size, .dir = Dir::Rtl};
    const DocTextStyle dates{.size = size, .dir = Dir::Ltr};
    // With rtl set the children are listed in reading order and the first one stands at the right.
    return row({text(ledgerAr("للفترة من"), words), text(s.start, dates), text(ledgerAr("إلى"), words),
                text(s.end, dates)},
               {.gap = 4, .main = Main::Center, .rtl = true});
}

// The shared opening of the summary and the trial balance. The flow is returned unfinished, and
// the caller goes on adding its table below the last gap.
DocFlow ledgerFlow(const QString &title, const GeneralLedgerSheet &s)
{
    DocFlow flow(DocPageFormat::a4(all(kLedgerMargin)));
    flow.add(text(title, {.size = 24, .bold = true, .align = Qt::AlignHCenter, .dir = Dir::Rtl}));
    flow.add(space(10));
    flow.add(ledgerPeriodLine(s, 14));
    flow.add(space(30));
    return flow;
}

// Columns from the left: balance, credit, debit, reference, description, date (the date
// stands at the right).
const std::vector<double> kLedgerEntryWeights = {2, 2, 2, 2, 4, 2};

QByteArray ledgerDetailed(const GeneralLedgerSheet &s, JobToken *job)
{
    // Without accounts the result is an empty byte array, not a PDF, and the job is left
    // untouched, so a caller has to check for it. The other two kinds have no such early return.
    if (s.accounts.empty())
        return {};
    // An account counts one line for its heading and one for each entry: two accounts with 100 and
    // 0 entries give 101 + 1 = 102. The advances below must add up to this total.
    qint64 lines = 0;
    for (const auto &a : s.accounts)
        lines += qint64(a.entries.size()) + 1;
    Job::begin(job, JobToken::Stage::Lines, lines);
    DocFlow flow(DocPageFormat::a4(all(kLedgerMargin)));
    for (const auto &a : s.accounts) {
        // Accounts for the extra line counted per account, so that an account without entries
        // still moves the progress on.
        Job::advance(job);
        flow.newPage();
        // The account number is isolated so that its digits and the dash after it keep their
        // places within the Arabic line.
        flow.add(box(column({text(ledgerAr("دفتر الأستاذ العام"),
                                  {.size = 20, .bold = true, .align = Qt::AlignHCenter, .dir = Dir::Rtl}),
                             text(ledgerAr("حساب: ") + DocFormat::isolate(a.accountNo) + QStringLiteral(" - ") + a.name,
                                  {.size = 16, .bold = true, .align = Qt::AlignHCenter, .dir = Dir::Rtl}),
                             ledgerPeriodLine(s, 12)},
                            {.gap = 4, .cross = Cross::Stretch}),
                     {.padding = all(10), .border = frame(solid(0.5, QColor(0x99, 0x99, 0x99)), 8),
                      .fillWidth = true}));
        flow.add(space(10));
        flow.add(ledgerTotalLine(ledgerAr("الرصيد الافتتاحي"), a.opening, 12));
        flow.add(space(8));
        // The header row goes to beginTable and not to addRow, so that the flow can repeat it on
        // each page the table runs onto.
        flow.beginTable(tableRow(kLedgerEntryWeights,
                                 {ledgerCell(ledgerAr("الرصيد"), true), ledgerCell(ledgerAr("دائن"), true),
                                  ledgerCell(ledgerAr("مدين"), true), ledgerCell(ledgerAr("المرجع"), true),
                                  ledgerCell(ledgerAr("البيان"), true), ledgerCell(ledgerAr("التاريخ"), true)},
                                 kLedgerGrey));
        for (size_t i = 0; i < a.entries.size(); ++i) {
            const auto &e = a.entries[i];
            // The cells must follow the order of kLedgerEntryWeights, balance first. The flag
            // colours the balance alone; an empty debit or credit still takes its cell and so
            // keeps the columns in place.
            flow.addRow(tableRow(kLedgerEntryWeights,
                                 {ledgerCell(e.balance, false, true, ledgerSignColour(e.negative)),
                                  ledgerCell(e.credit, false, true), ledgerCell(e.debit, false, true),
                                  ledgerCell(e.reference, false, true), ledgerCell(e.description),
                                  ledgerCell(e.date, false, true)}));
            // Progress is reported in blocks of 64, then once for the rest. With 100 entries, i =
            // 63 reports 64 and i = 99 reports 99 % 64 + 1 = 36, together 100. With 128, the last
            // entry meets both conditions but makes a single call of 64.
            if (i % 64 == 63 || i + 1 == a.entries.size())
                Job::advance(job, qint64(i % 64) + 1);
        }
        flow.endTable();
        flow.add(space(12));
        flow.add(ledgerTotalsBox({ledgerTotalLine(ledgerAr("إجمالي المدين:"), a.debit),
                                  ledgerTotalLine(ledgerAr("إجمالي الدائن:"), a.credit),
                                  rule(1, solid(0.5, QColor(0x99, 0x99, 0x99))),
                                  ledgerTotalLine(ledgerAr("الرصيد الختامي:"), a.closing, 16,
                                                  ledgerSignColour(a.closingNegative))}));
    }
    return flow.render(ledgerAr("دفتر الأستاذ العام"), job);
}

// Columns from the left: closing, credit, debit, opening, name, number.
const std::vector<double> kLedgerSummaryWeights = {2, 2, 2, 2, 4, 2};

QByteArray ledgerSummary(const GeneralLedgerSheet &s, JobToken *job)
{
    DocFlow flow = ledgerFlow(ledgerAr("ملخص دفتر الأستاذ العام"), s);
    flow.beginTable(tableRow(kLedgerSummaryWeights,
                             {ledgerCell(ledgerAr("الرصيد الختامي"), true), ledgerCell(ledgerAr("إجمالي الدائن"), true),
                              ledgerCell(ledgerAr("إجمالي المدين"), true),
                              ledgerCell(ledgerAr("الرصيد الافتتاحي"), true), ledgerCell(ledgerAr("اسم الحساب"), true),
                              ledgerCell(ledgerAr("رقم الحساب"), true)},
                             kLedgerGrey));
    // The name is the one cell set as words; the account number counts as a figure so that it
    // reads left to right.
    for (const auto &a : s.accounts)
        flow.addRow(tableRow(kLedgerSummaryWeights,
                             {ledgerCell(a.closing, false, true, ledgerSignColour(a.closingNegative)),
                              ledgerCell(a.credit, false, true), ledgerCell(a.debit, false, true),
                              ledgerCell(a.opening, false, true), ledgerCell(a.name),
                              ledgerCell(a.accountNo, false, true)}));
    flow.endTable();
    flow.add(space(20));
    // The totals come ready from the sheet and are not compared with the rows above.
    flow.add(ledgerTotalsBox({ledgerTotalLine(ledgerAr("إجمالي الأرصدة الافتتاحية:"), s.totalOpening),
                              ledgerTotalLine(ledgerAr("إجمالي المدين للفترة:"), s.totalDebit),
                              ledgerTotalLine(ledgerAr("إجمالي الدائن للفترة:"), s.totalCredit),
                              ledgerTotalLine(ledgerAr("إجمالي الأرصدة الختامية:"), s.totalClosing)}));
    return flow.render(ledgerAr("ملخص دفتر الأستاذ العام"), job);
}

// Columns from the left: credit, debit, name, number.
const std::vector<double> kLedgerTrialWeights = {2, 2, 4, 2};

QByteArray ledgerTrial(const GeneralLedgerSheet &s, JobToken *job)
{
    DocFlow flow = ledgerFlow(ledgerAr("ميزان المراجعة"), s);
    flow.beginTable(tableRow(kLedgerTrialWeights,
                             {ledgerCell(ledgerAr("دائن"), true), ledgerCell(ledgerAr("مدين"), true),
                              ledgerCell(ledgerAr("اسم الحساب"), true), ledgerCell(ledgerAr("رقم الحساب"), true)},
                             kLedgerGrey));
    for (const auto &r : s.trial)
        flow.addRow(tableRow(kLedgerTrialWeights, {ledgerCell(r.credit, false, true), ledgerCell(r.debit, false, true),
                                                   ledgerCell(r.name), ledgerCell(r.accountNo, false, true)}));
    // The total row joins the name and number columns into one of weight 4 + 2 = 6. Both sets of
    // weights add up to 10, so the credit and debit edges stay in line with the rows above.
    flow.addRow(tableRow({2, 2, 6},
                         {ledgerCell(s.trialCredit, true, true), ledgerCell(s.trialDebit, true, true),
                          ledgerCell(ledgerAr("الإجمالي"), true)},
                         kLedgerGrey));
    flow.endTable();
    flow.add(space(20));
    // The verdict rests on the sheet's flag, since the two totals are mere strings here. The same
    // flag picks the wording, the text colour and the background, so the three agree.
    const QString status = s.balanced ? ledgerAr("متوازن ✓") : ledgerAr("غير متوازن ✗");
    flow.add(box(row({text(ledgerAr("حالة الميزان:"), {.size = 14, .bold = true, .dir = Dir::Rtl}),
                      text(status, {.size = 14, .bold = true, .color = s.balanced ? kLedgerGreen : kLedgerRed,
                                    .dir = Dir::Rtl})},
                     {.gap = 8, .main = Main::Center, .rtl = true}),
                 {.padding = all(12), .border = frame(solid(0.5, QColor(0x99, 0x99, 0x99)), 8),
                  .background = s.balanced ? QColor(0xc8, 0xe6, 0xc9) : QColor(0xff, 0xcd, 0xd2), .fillWidth = true}));
    return flow.render(ledgerAr("ميزان المراجعة"), job);
}

} // namespace

QByteArray GeneralLedgerDoc::render(const GeneralLedgerSheet &sheet, Kind kind, JobToken *job)
{
    // Trial leaves the switch and is served by the return after it, which gives the function a
    // result on every path.
    switch (kind) {
    case Kind::Detailed:
        return ledgerDetailed(sheet, job);
    case Kind::Summary:
        return ledgerSummary(sheet, job);
    case Kind::Trial:
        break;
    }
    return ledgerTrial(sheet, job);
}
