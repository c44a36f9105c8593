// The account balances page: the chart, the trial balance and the summary of a week of
// February on the seeded chart, read back from the page's documents.

#include "finance_fixture.h"
#include "screenshots.h"

#include "pdf_reader_fixture.h"
#include "screens/finance/accounts_balances_page.h"
#include "screens/finance/finance_screen.h"
#include "services/database_service.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

// Opens the balances tab and reads its document back as text. The page loads its figures in the
// background, so a test must settle it after each change of period or kind before it looks at the
// sheet or the document.
class AccountsBalancesTest : public FinanceScreensTest
{
protected:
    // Gives null when the finance screen doesn't open or the tab holds another page type; callers
    // assert on it first.
    AccountsBalancesPage *openPage()
    {
        FinanceScreen *screen = openFinance();
        if (!screen)
            return nullptr;
        screen->setCurrentIndex(FinanceScreen::AccountsBalancesTab);
        auto *page = qobject_cast<AccountsBalancesPage *>(screen->currentPage());
        if (page)
            settle(page);
        return page;
    }
    // Waits until the page has its figures and document.
    static void settle(AccountsBalancesPage *page)
    {
        // Waits at most 20 seconds. A timeout is recorded as a failure, but the test goes on.
        EXPECT_TRUE(QTest::qWaitFor([page] { return !page->isLoading(); }, 20000));
    }
    // Writes the page's current document to a file and parses that. Each call overwrites the same
    // file, and the returned content is what the tests keep.
    PdfContent shown(AccountsBalancesPage *page)
    {
        const QString path = m_dir->file(QStringLiteral("balances.pdf"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(page->document());
        f.close();
        return readPdf(path);
    }
};

} // namespace

TEST_F(AccountsBalancesTest, DefaultPeriodStartsOnFirstJanuaryNinetyOneDaysBack)
{
    const QTime time(9, 30);
    // Day 91 of 2025 less 91 days is 31 December 2024, so the period starts in 2024; one day later
    // the result is 1 January 2025 and the year changes. 31 March 2024 is also day 91, because of
    // the leap day. The time of day is kept.
    EXPECT_EQ(AccountsBalancesPage::defaultStart(QDateTime(QDate(2025, 4, 1), time)),
              QDateTime(QDate(2024, 1, 1), time));
    EXPECT_EQ(AccountsBalancesPage::defaultStart(QDateTime(QDate(2025, 4, 2), time)),
              QDateTime(QDate(2025, 1, 1), time));
    EXPECT_EQ(AccountsBalancesPage::defaultStart(QDateTime(QDate(2024, 3, 31), time)),
              QDateTime(QDate(2023, 1, 1), time));
}

TEST_F(AccountsBalancesTest, FebruaryTrialBalanceChartAndSummary)
{
    openStore();
    postFebruaryWeek();
    AccountsBalancesPage *page = openPage();
    ASSERT_TRUE(page);
    // The default period ends now: the 1 March voucher counts.
    EXPECT_EQ(page->kind(), AccountsBalancesDoc::Kind::Chart);
    EXPECT_GT(page->documentPages(), 0);
    // This is 999.00 more than the February total of 3300.00 checked below.
    EXPECT_EQ(page->sheet().trialDebit, QStringLiteral("4299.00"));

    page->setPeriod({QDate(2025, 2, 1), QDate(2025, 2, 28)});
    // The dates are written the same way in both languages; only the words around them change.
    settle(page);
    // The period in the interface's language.
    EXPECT_EQ(page->periodText(), QStringLiteral("From 2025-02-01 to 2025-02-28"));
    setLanguage(QStringLiteral("ar"));
    // Removes the invisible direction marks (right-to-left mark, left-to-right embedding and its
    // end) that surround the dates in Arabic text and would break a plain comparison.
    EXPECT_EQ(page->periodText().remove(QRegularExpression(QStringLiteral("[\\x{200F}\\x{202A}\\x{202C}]"))),
              QStringLiteral("من 2025-02-01 إلى 2025-02-28"));
    setLanguage(QStringLiteral("en"));
    const AccountsBalancesSheet &s = page->sheet();
    // Rows are compared as a list, so their order counts as well as their figures. A row carries
    // its net on one side and leaves the other text empty, not "0.00".
    std::vector<std::tuple<QString, QString, QString>> trial;
    for (const auto &r : s.trial)
        trial.emplace_back(r.accountNo, r.debit, r.credit);
    const std::vector<std::tuple<QString, QString, QString>> expected = {
        {"12101", "1920.00", ""}, {"12201", "400.00", ""}, {"12501", "180.00", ""}, {"31", "", "2000.00"},
        {"421", "", "1300.00"},   {"422", "100.00", ""},   {"512001", "200.00", ""}, {"541", "500.00", ""}};
    EXPECT_EQ(trial, expected);
    // 1920 + 400 + 180 + 100 + 200 + 500 on the debit side equals 2000 + 1300 on the credit side.
    EXPECT_EQ(s.trialDebit, QStringLiteral("3300.00"));
    EXPECT_EQ(s.trialCredit, QStringLiteral("3300.00"));

    // The chart: rolled figures on the normal side, each account before its children.
    std::map<QString, QString> chart;
    std::vector<QString> assets;
    for (const auto &c : s.categories)
        for (const auto &r : c.rows) {
            chart[r.accountNo] = r.figure;
            // The sheet's category labels are Arabic here although the interface was just set back
            // to English.
            if (c.label == QStringLiteral("الأصول"))
                assets.push_back(r.accountNo);
        }
    // Parents carry the sum of what lies below them: "1" is 1920 + 400 + 180 = 2500. "422" has a
    // debit of 100 under a group whose normal side is credit, so it shows -100.00 and brings "4"
    // to 1300 - 100 = 1200.
    const std::map<QString, QString> figures = {{"1", "2500.00"},   {"121", "1920.00"}, {"3", "2000.00"},
                                                {"4", "1200.00"},   {"421", "1300.00"}, {"422", "-100.00"},
                                                {"5", "700.00"},    {"54", "500.00"},   {"2", "0.00"}};
    for (const auto &[no, figure] : figures)
        EXPECT_EQ(chart[no], figure) << no.toStdString();
    ASSERT_GE(assets.size(), 4u);
    EXPECT_EQ(assets[0], QStringLiteral("1"));
    // The place of an account among the asset rows, used to check that a parent comes before its
    // children and that a whole branch ends before the next sibling starts.
    const auto pos = [&](const char *no) {
        return std::find(assets.begin(), assets.end(), QString::fromLatin1(no)) - assets.begin();
    };
    EXPECT_LT(pos("12"), pos("121"));
    EXPECT_LT(pos("121"), pos("12101"));
    EXPECT_LT(pos("12101"), pos("122"));
    std::vector<QString> summary;
    for (const auto &c : s.categories)
        summary.push_back(c.figure);
    // One figure for each category, in chart order. They agree with each other: 2500 = 0 + 2000 +
    // 1200 - 700.
    EXPECT_EQ(summary, (std::vector<QString>{"2500.00", "0.00", "2000.00", "1200.00", "700.00", "0.00"}));

    // What the documents show.
    const PdfContent chartPdf = shown(page);
    EXPECT_TRUE(chartPdf.pageHasFigure(0, QStringLiteral("2500.00")));
    saveScreenshot(m_window.get(), QStringLiteral("balances_chart_en"), 400);

    page->setKind(AccountsBalancesDoc::Kind::Trial);
    settle(page);
    const PdfContent trialPdf = shown(page);
    ASSERT_EQ(trialPdf.pages, 1);
    for (const char *figure : {"1920.00", "400.00", "180.00", "2000.00", "1300.00", "100.00", "200.00", "500.00"})
        EXPECT_TRUE(trialPdf.pageHasFigure(0, QString::fromLatin1(figure))) << figure;
    // Text read back from a right-to-left page can have the parts around the point swapped, so
    // both forms are counted. The two hits are the debit and the credit total.
    EXPECT_EQ(trialPdf.count(0, QStringLiteral("3300.00")) + trialPdf.count(0, QStringLiteral("00.3300")), 2)
        << trialPdf.texts.value(0).toStdString();
    saveScreenshot(m_window.get(), QStringLiteral("balances_trial_en"), 400);

    setLanguage(QStringLiteral("ar"));
    saveScreenshot(m_window.get(), QStringLiteral("balances_trial_ar"), 400);
    page->setKind(AccountsBalancesDoc::Kind::Summary);
    settle(page);
    const PdfContent summaryPdf = shown(page);
    EXPECT_GE(summaryPdf.pages, 1);
    EXPECT_TRUE(summaryPdf.pageHasFigure(0, QStringLiteral("1200.00")));
    saveScreenshot(m_window.get(), QStringLiteral("balances_summary_ar"), 400);
    page->setKind(AccountsBalancesDoc::Kind::Chart);
    settle(page);
    saveScreenshot(m_window.get(), QStringLiteral("balances_chart_ar"), 400);
}

// A long trial balance runs onto several pages, its totals after the last row.
TEST(AccountsBalancesDocument, LongTrialBalanceFlowsOntoPages)
{
    // The sheet is filled by hand and rendered directly, so this test needs neither a store nor a
    // page.
    AccountsBalancesSheet sheet;
    sheet.start = QStringLiteral("2025-01-01");
    sheet.end = QStringLiteral("2025-12-31");
    // Six-digit numbers from 700000 to 700299 make each row findable by its own text.
    for (int i = 0; i < 300; ++i)
        sheet.trial.push_back({QString::number(700000 + i), QStringLiteral("حساب"), QStringLiteral("1.25"), {}});
    // 300 rows of 1.25 add up to 375.00. The renderer is handed the totals as text.
    sheet.trialDebit = QStringLiteral("375.00");
    sheet.trialCredit = QStringLiteral("0.00");
    TempSupportDir dir;
    const QString path = dir.file(QStringLiteral("trial.pdf"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(AccountsBalancesDoc::render(sheet, AccountsBalancesDoc::Kind::Trial));
    f.close();
    const PdfContent pdf = readPdf(path);
    // Stops the test here if there are too few pages, since the checks below index the first and
    // the last page.
    ASSERT_GT(pdf.pages, 10);
    EXPECT_TRUE(pdf.pageHas(0, QStringLiteral("700000")));
    EXPECT_TRUE(pdf.pageHas(pdf.pages - 1, QStringLiteral("700299")));
    EXPECT_TRUE(pdf.pageHasFigure(pdf.pages - 1, QStringLiteral("375.00")));
    // The total may stand on one page only, in either reading order, so it isn't repeated as a
    // running footer.
    EXPECT_EQ(pdf.pagesWith(QStringLiteral("375.00")) + pdf.pagesWith(QStringLiteral("00.375")), 1);
    // Every row once, and rows on every page (the reader may space out the letters of
    // a page: spaces are dropped before looking).
    QStringList pages;
    for (const QString &t : pdf.texts)
        pages.push_back(QString(t).remove(QLatin1Char(' ')));
    // Counts the pages that hold the number, so a row lost at a page break gives 0 and one drawn
    // on both sides of it gives 2.
    for (int i = 0; i < 300; ++i) {
        int found = 0;
        for (const QString &t : pages)
            found += t.contains(QString::number(700000 + i)) ? 1 : 0;
        EXPECT_EQ(found, 1) << i;
    }
    // "25.1" is 1.25 with the parts around the point swapped by the reader.
    for (const QString &t : pages)
        EXPECT_TRUE(t.contains(QStringLiteral("1.25")) || t.contains(QStringLiteral("25.1")));
}
