// The statements' documents keep every amount on one line: their tables are sized for
// twelve-digit amounts with digit grouping, and a figure that does not fit at its size
// shrinks rather than wraps.

#include "documents/accounts_balances_doc.h"
#include "documents/cash_flow_doc.h"
#include "documents/cost_centers_doc.h"
#include "documents/general_ledger_doc.h"
#include "documents/income_statement_doc.h"
#include "documents/invoice_a4.h"
#include "documents/summaries/statement_utils.h"
#include "l10n/language.h"
#include "models/device.h"
#include "pdf_reader_fixture.h"
#include "screenshots.h"
#include "test_support.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// The tests fill sheets with long figures, render them to PDF and read the text back to see
// whether a figure was split. This amount is both the fixture value and the text brokenFigures()
// searches for. Its inner groups 654 and 321 are the traces of a cut, so other fixture text must
// not contain either sequence.
const QString kAmount = QStringLiteral("-987,654,321,098.76");
// The same figure without its sign. The cash flow items use it directly, and brokenFigures()
// removes it as a form of its own.
const QString kMagnitude = kAmount.mid(1);
const QString kLongName = QStringLiteral("حساب المصروفات العمومية والإدارية");

// The figure as the reader gives it on a right-to-left line: digit groups reversed.
QString reversedGroups(const QString &figure)
{
    // Splits the figure into runs of digits and runs of anything else, which are then put back in
    // reverse order. Digits within a run keep their order: "-987,654,321,098.76" becomes
    // "76.098,321,654,987-".
    static const QRegularExpression groups(QStringLiteral("\\d+|\\D+"));
    QStringList parts;
    for (auto it = groups.globalMatch(figure); it.hasNext();)
        parts.prepend(it.next().captured());
    return parts.join(QString());
}

// What is left of the figures on each page once the whole ones are taken out: a figure
// cut onto two lines leaves a group of its digits behind.
QStringList brokenFigures(const QByteArray &bytes)
{
    TempSupportDir dir;
    const QString path = dir.file(QStringLiteral("statement.pdf"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    // Closed before readPdf() opens the path, so that no bytes are still waiting in the write
    // buffer.
    f.close();
    const PdfContent pdf = readPdf(path);
    QStringList broken;
    for (int page = 0; page < pdf.pages; ++page) {
        QString text = pdf.texts[page];
        // Signed forms are removed before unsigned ones. The magnitude is part of the signed
        // figure, so taking it out first would leave stray signs in the text that a failure
        // prints.
        for (const QString &whole : {kAmount, reversedGroups(kAmount), kMagnitude, reversedGroups(kMagnitude)})
            text.remove(whole);
        // One cut cannot destroy both groups: a break inside 654 leaves 321 whole, and a break
        // between groups leaves both. The page text is the last argument filled in, so a percent
        // sign in it is not taken for a placeholder.
        if (text.contains(QLatin1String("654")) || text.contains(QLatin1String("321")))
            broken << QStringLiteral("page %1: %2").arg(page + 1).arg(text);
    }
    return broken;
}

} // namespace

TEST(StatementAmounts, TwelveDigitAmountsStayOnOneLine)
{
    CostCentersSheet centres;
    centres.start = QStringLiteral("2025-01-01");
    centres.end = QStringLiteral("2025-12-31");
    for (int i = 0; i < 2; ++i) {
        CostCentersSheet::Center c;
        c.code = QStringLiteral("CC-0%1").arg(i);
        c.name = kLongName;
        c.department = QStringLiteral("المبيعات");
        // The sheets carry figures as finished text, so the same string can stand in every amount
        // field. Totals here are not sums of their rows.
        c.budget = c.total = c.variance = kAmount;
        c.varianceShare = QStringLiteral("-100.0%");
        c.usage = QStringLiteral("100.0%");
        c.rating = QStringLiteral("يحتاج تحسين");
        c.lines.push_back({kLongName, kAmount, QStringLiteral("100.0%")});
        centres.centers.push_back(c);
    }
    centres.totalBudget = centres.totalActual = centres.totalVariance = kAmount;

    AccountsBalancesSheet balances;
    balances.start = centres.start;
    balances.end = centres.end;
    AccountsBalancesSheet::Category category;
    category.label = kLongName;
    category.figure = kAmount;
    // The last flag is true for the first row alone, so rows with either value are rendered.
    for (int i = 0; i < 3; ++i)
        category.rows.push_back({QStringLiteral("1210001"), kLongName, kAmount, true, i == 0});
    category.primaries.push_back({kLongName, kAmount});
    balances.categories.push_back(category);
    for (int i = 0; i < 3; ++i)
        balances.trial.push_back({QStringLiteral("1210001"), kLongName, kAmount, kAmount});
    balances.trialDebit = balances.trialCredit = kAmount;

    IncomeStatementSheet income;
    income.start = centres.start;
    income.end = centres.end;
    // The loop goes through pointers to the fields, so the assignment reaches the sheet itself and
    // not copies of its strings.
    for (QString *figure : {&income.sales, &income.salesReturns, &income.salesDiscounts, &income.netSales,
                            &income.openingStock, &income.purchases, &income.closingStock, &income.costOfGoods,
                            &income.grossProfit, &income.otherRevenueTotal, &income.expensesTotal, &income.netIncome})
        *figure = kAmount;
    // The sheet is filled by hand, so the switch for this section has to be set here for its rows
    // and total to be laid out.
    income.showOtherRevenue = true;
    income.otherRevenue = {{kLongName, kAmount}};
    income.expenses = {{kLongName, kAmount}, {kLongName, kAmount}};

    GeneralLedgerSheet ledger;
    ledger.start = centres.start;
    ledger.end = centres.end;
    GeneralLedgerSheet::Account account;
    account.accountNo = QStringLiteral("1210001");
    account.name = kLongName;
    account.opening = account.debit = account.credit = account.closing = kAmount;
    // The sign is a separate flag beside the text, so it is set to agree with the minus in
    // kAmount.
    account.openingNegative = account.closingNegative = true;
    for (int i = 0; i < 3; ++i)
        account.entries.push_back({QStringLiteral("2025-02-10"), kLongName, QStringLiteral("000000123"), kAmount, kAmount,
                                   kAmount, true});
    ledger.accounts = {account, account};
    ledger.totalOpening = ledger.totalDebit = ledger.totalCredit = ledger.totalClosing = kAmount;
    ledger.trial = {{QStringLiteral("1210001"), kLongName, kAmount, kAmount}};
    ledger.trialDebit = ledger.trialCredit = kAmount;
    // Set by hand: the two trial totals above are the same text, so this flag does not follow from
    // them.
    ledger.balanced = false;

    CashFlowSheet cash;
    cash.start = centres.start;
    cash.end = centres.end;
    // Each activity gets one item with the flag off and one with it on, and a signed as well as an
    // unsigned amount.
    for (CashFlowSheet::Activity *a : {&cash.operating, &cash.investing, &cash.financing}) {
        a->items = {{QStringLiteral("2025-02-10"), kLongName, kAmount, kMagnitude, false},
                    {QStringLiteral("2025-02-11"), kLongName, kMagnitude, kMagnitude, true}};
        a->total = kAmount;
        a->negative = true;
        a->share = QStringLiteral("-100.0");
    }
    cash.net = cash.beginning = cash.ending = cash.inflows = cash.outflows = kAmount;
    cash.margin = QStringLiteral("-100.0");
    cash.turnover = QStringLiteral("0.00");

    // Thirteen documents are rendered before the first is checked. The name labels a failure and
    // also forms the file name of the saved copy, so it should stay unique.
    const std::vector<std::pair<const char *, QByteArray>> documents = {
        {"cost centres: summary", CostCentersDoc::render(centres, CostCentersDoc::Kind::Summary)},
        {"cost centres: detailed", CostCentersDoc::render(centres, CostCentersDoc::Kind::Detailed)},
        {"cost centres: performance", CostCentersDoc::render(centres, CostCentersDoc::Kind::Performance)},
        {"balances: chart", AccountsBalancesDoc::render(balances, AccountsBalancesDoc::Kind::Chart)},
        {"balances: trial", AccountsBalancesDoc::render(balances, AccountsBalancesDoc::Kind::Trial)},
        {"balances: summary", AccountsBalancesDoc::render(balances, AccountsBalancesDoc::Kind::Summary)},
        {"income statement", IncomeStatementDoc::render(income)},
        {"ledger: detailed", GeneralLedgerDoc::render(ledger, GeneralLedgerDoc::Kind::Detailed)},
        {"ledger: summary", GeneralLedgerDoc::render(ledger, GeneralLedgerDoc::Kind::Summary)},
        {"ledger: trial", GeneralLedgerDoc::render(ledger, GeneralLedgerDoc::Kind::Trial)},
        {"cash flow: statement", CashFlowDoc::render(cash, CashFlowDoc::Kind::Statement)},
        {"cash flow: detailed", CashFlowDoc::render(cash, CashFlowDoc::Kind::Detailed)},
        {"cash flow: analysis", CashFlowDoc::render(cash, CashFlowDoc::Kind::Analysis)},
    };
    const QString folder = screenshotFolder(); // for looking at them
    for (const auto &[name, bytes] : documents) {
        // Saving copies is optional: with an empty folder name nothing is written here, and the
        // check below runs either way.
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            // The colon with its space is replaced before the remaining spaces: "cost centres:
            // summary" gives "amounts_cost_centres_summary.pdf". In the other order the colon
            // would stay in the file name.
            QFile out(QDir(folder).filePath(QStringLiteral("amounts_%1.pdf").arg(QString::fromLatin1(name).replace(QLatin1String(": "), QLatin1String("_")).replace(QLatin1Char(' '), QLatin1Char('_')))));
            out.open(QIODevice::WriteOnly);
            out.write(bytes);
        }
        const QStringList broken = brokenFigures(bytes);
        // EXPECT lets the loop go on, so one run names each document with a broken figure.
        EXPECT_TRUE(broken.isEmpty()) << name << ": " << broken.join(QLatin1Char('\n')).toStdString();
    }
}

// The account statement's table: a twelve-digit amount in each amount column, in both
// languages.
TEST(StatementAmounts, TheAccountStatementKeepsTwelveDigitAmountsOnOneLine)
{
    StatementUtils statement;
    Account account;
    account.id = QStringLiteral("acc-1");
    account.accountNo = QStringLiteral("2110001");
    account.name = kLongName;
    account.type = QStringLiteral("creditor");
    statement.account = account;
    // Amounts are numbers here, not text, and must print as kAmount does, or brokenFigures() would
    // report their groups as leftovers. A double still resolves far less than a hundredth at this
    // size.
    statement.opening = -987654321098.76;
    for (int i = 0; i < 3; ++i) {
        Segment s;
        s.bond.id = QStringLiteral("65f1c2aa0000000000000%1").arg(i);
        s.bond.price = 987654321098.76;
        // The three vouchers fall on 2, 3 and 4 March, between the two dates passed to the
        // statement.
        s.bond.createdAt = QDateTime(QDate(2025, 3, 2 + i), QTime(10, 0));
        s.balance = -987654321098.76;
        // Segments 0 and 2 are debits and segment 1 is a credit, so both sides receive the long
        // amount.
        s.isDebit = i % 2 == 0;
        s.isCredit = !s.isDebit;
        statement.segments.append(s);
    }
    Device device;
    device.shopName = QStringLiteral("متجر");
    for (const char *language : {"en", "ar"}) {
        // The language is shared state, so it must be set before the document is created.
        Language::setCurrent(QString::fromLatin1(language));
        // Declared inside the loop, so each language writes its s.pdf to a folder of its own.
        TempSupportDir dir;
        const QString path = InvoiceA4::createAccountStatement(device, QDateTime(QDate(2025, 3, 31), QTime(0, 0)),
                                                               QDateTime(QDate(2025, 3, 1), QTime(0, 0)), statement,
                                                               QStringLiteral("Admin"), dir.file(QStringLiteral("s.pdf")));
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        const QStringList broken = brokenFigures(f.readAll());
        EXPECT_TRUE(broken.isEmpty()) << language << ": " << broken.join(QLatin1Char('\n')).toStdString();
    }
    // Put back to English so that tests run later in the same process do not inherit Arabic.
    Language::setCurrent(QStringLiteral("en"));
}

// A six-digit amount that fits its cell once shrunk a little is shrunk, never cut onto
// a second line (the cost-centre summary broke "999999.00" after its last zero but one).
TEST(StatementAmounts, SixDigitAmountsOfTheCostCentreSummaryStayWhole)
{
    CostCentersSheet centres;
    centres.start = centres.end = QStringLiteral("2025-01-01");
    // These figures have no digit grouping and differ from kAmount, so brokenFigures() cannot
    // judge them. The test counts whole occurrences instead.
    for (const char *figure : {"999999.00", "-123456.78", "888888.88"}) {
        CostCentersSheet::Center c;
        c.code = QStringLiteral("CC-01");
        c.name = QStringLiteral("المبيعات");
        // One figure fills three cells of its row, which is where the expected count of 3 comes
        // from. The sheet's totals are left unset and add no further occurrence.
        c.budget = c.total = c.variance = QString::fromLatin1(figure);
        c.varianceShare = QStringLiteral("100.0%");
        centres.centers.push_back(c);
    }
    TempSupportDir dir;
    const QString path = dir.file(QStringLiteral("centres.pdf"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(CostCentersDoc::render(centres, CostCentersDoc::Kind::Summary));
    f.close();
    const PdfContent pdf = readPdf(path);
    // The counts below look at the first page alone, so a second page has to stop the test.
    ASSERT_EQ(pdf.pages, 1);
    for (const char *figure : {"999999.00", "-123456.78", "888888.88"})
        EXPECT_EQ(pdf.texts[0].count(QString::fromLatin1(figure)), 3) << figure << "\n" << pdf.texts[0].toStdString();
}
