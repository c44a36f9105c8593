// The income statement and cash-flow pages: the figures of a week of February on the
// seeded chart, read back from the pages' documents, and the edges of a picked range.

#include "finance_fixture.h"
#include "screen_texts.h"
#include "screenshots.h"

#include "pdf_reader_fixture.h"
#include "screens/finance/cash_flow_statement_page.h"
#include "screens/finance/finance_screen.h"
#include "screens/finance/income_statement_page.h"
#include "screens/finance/statement_page_stack.h"
#include "services/store_reader.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfView>
#include <QPdfWriter>
#include <QThread>
#include <QPushButton>
#include <QTest>

namespace {

class StatementPagesTest : public FinanceScreensTest
{
protected:
    template <typename Page> Page *openStatement(FinanceScreen::Tab tab)
    {
        FinanceScreen *screen = openFinance();
        if (!screen)
            return nullptr;
        screen->setCurrentIndex(tab);
        auto *page = qobject_cast<Page *>(screen->currentPage());
        if (page && !settled(page))
            return nullptr;
        return page;
    }
    // Waits until the page has its figures and document.
    template <typename Page> static bool settled(Page *page)
    {
        return QTest::qWaitFor([page] { return !page->isLoading(); }, 20000);
    }
    template <typename Page> bool pick(Page *page, const QDate &first, const QDate &last)
    {
        page->setPeriod({first, last});
        return settled(page);
    }
    PdfContent statementPdf(const QByteArray &bytes)
    {
        const QString path = m_dir->file(QStringLiteral("statement.pdf"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.close();
        return readPdf(path);
    }
    // The window and the shown document, when SARVO_SCREENSHOTS names a folder.
    void shootStatement(const QString &name, const QByteArray &document = {})
    {
        saveScreenshot(m_window.get(), name, 700); // past the fade
        const QString folder = screenshotFolder();
        if (folder.isEmpty() || document.isEmpty())
            return;
        QFile pdf(QDir(folder).filePath(name + QStringLiteral(".pdf")));
        if (pdf.open(QIODevice::WriteOnly))
            pdf.write(document);
    }
};

} // namespace

TEST_F(StatementPagesTest, FebruaryIncomeStatement)
{
    openStore();
    postFebruaryWeek();
    auto *page = openStatement<IncomeStatementPage>(FinanceScreen::IncomeStatementTab);
    ASSERT_TRUE(page);
    EXPECT_GT(page->documentPages(), 0);
    // The default period runs from 1 January of the year 91 days back to now: the week
    // of February 2025 counts only while that is 2025 or earlier.
    EXPECT_EQ(page->periodStart().time(), page->periodEnd().addMSecs(-1).time());
    const bool holdsFebruary = page->periodStart() <= QDateTime(QDate(2025, 2, 10), QTime(10, 0));
    EXPECT_EQ(page->sheet().netIncome, holdsFebruary ? QStringLiteral("500.00") : QStringLiteral("0.00"));

    ASSERT_TRUE(pick(page, QDate(2025, 2, 1), QDate(2025, 2, 28)));
    const IncomeStatementSheet &s = page->sheet();
    EXPECT_EQ(s.sales, QStringLiteral("1300.00"));
    EXPECT_EQ(s.salesReturns, QStringLiteral("100.00"));
    EXPECT_EQ(s.salesDiscounts, QStringLiteral("0.00"));
    EXPECT_EQ(s.netSales, QStringLiteral("1200.00"));
    EXPECT_EQ(s.purchases, QStringLiteral("500.00"));
    EXPECT_EQ(s.costOfGoods, QStringLiteral("500.00"));
    EXPECT_EQ(s.grossProfit, QStringLiteral("700.00"));
    EXPECT_FALSE(s.showOtherRevenue);
    EXPECT_EQ(s.expensesTotal, QStringLiteral("200.00"));
    EXPECT_EQ(s.netIncome, QStringLiteral("500.00"));

    const PdfContent pdf = statementPdf(page->document());
    ASSERT_EQ(pdf.pages, 1);
    for (const char *figure : {"1300.00", "100.00", "0.00", "1200.00", "500.00", "700.00", "200.00"})
        EXPECT_TRUE(pdf.pageHasFigure(0, QString::fromLatin1(figure))) << figure;
    // No other-revenue section (the reader does read the headings).
    EXPECT_TRUE(pdf.has(QStringLiteral("المصروفات"))) << pdf.texts.value(0).toStdString();
    EXPECT_FALSE(pdf.has(QStringLiteral("الأخرى"))) << pdf.texts.value(0).toStdString();
    shootStatement(QStringLiteral("income_statement_en"), page->document());
    setLanguage(QStringLiteral("ar"));
    shootStatement(QStringLiteral("income_statement_ar"), page->document());
}

TEST_F(StatementPagesTest, FebruaryCashFlow)
{
    openStore();
    postFebruaryWeek();
    auto *page = openStatement<CashFlowStatementPage>(FinanceScreen::CashFlowStatementTab);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->kind(), CashFlowDoc::Kind::Statement);
    EXPECT_EQ(page->sheet().ending, QStringLiteral("3319.00")); // the default period: up to now

    ASSERT_TRUE(pick(page, QDate(2025, 2, 1), QDate(2025, 2, 28)));
    const CashFlowSheet &s = page->sheet();
    EXPECT_EQ(s.operating.total, QStringLiteral("320.00"));
    EXPECT_EQ(s.investing.total, QStringLiteral("0.00"));
    EXPECT_EQ(s.financing.total, QStringLiteral("2000.00"));
    EXPECT_EQ(s.net, QStringLiteral("2320.00"));
    EXPECT_EQ(s.beginning, QStringLiteral("0.00"));
    EXPECT_EQ(s.ending, QStringLiteral("2320.00"));
    EXPECT_EQ(s.inflows, QStringLiteral("3120.00"));
    EXPECT_EQ(s.outflows, QStringLiteral("800.00"));
    EXPECT_EQ(s.margin, QStringLiteral("10.3"));
    EXPECT_EQ(s.turnover, QStringLiteral("0.00"));
    EXPECT_EQ(s.operating.share, QStringLiteral("13.8"));
    EXPECT_EQ(s.investing.share, QStringLiteral("0.0"));
    EXPECT_EQ(s.financing.share, QStringLiteral("86.2"));
    // The transfer from the cash box to the bank is no item.
    std::vector<std::pair<QString, QString>> operating;
    for (const auto &i : s.operating.items)
        operating.emplace_back(i.description, i.amount);
    const std::vector<std::pair<QString, QString>> expected = {
        {QStringLiteral("تحصيل من المبيعات"), QStringLiteral("1000.00")},
        {QStringLiteral("دفع إلى مردودات المبيعات"), QStringLiteral("-100.00")},
        {QStringLiteral("دفع إلى المشتريات"), QStringLiteral("-500.00")},
        {QStringLiteral("دفع إلى إيجار المحل"), QStringLiteral("-200.00")},
        {QStringLiteral("تحصيل من عميل"), QStringLiteral("120.00")},
    };
    EXPECT_EQ(operating, expected);
    ASSERT_EQ(s.financing.items.size(), 1u);
    EXPECT_EQ(s.financing.items[0].date, QStringLiteral("2025-02-10"));

    const PdfContent statement = statementPdf(page->document());
    ASSERT_EQ(statement.pages, 1);
    for (const char *figure : {"320.00", "2000.00", "2320.00", "1000.00", "-500.00", "120.00"})
        EXPECT_TRUE(statement.pageHasFigure(0, QString::fromLatin1(figure))) << figure;
    shootStatement(QStringLiteral("cash_flow_statement_en"), page->document());

    page->setKind(CashFlowDoc::Kind::Detailed);
    ASSERT_TRUE(settled(page));
    const PdfContent detailed = statementPdf(page->document());
    EXPECT_TRUE(detailed.pageHasFigure(0, QStringLiteral("2025-02-10")));
    EXPECT_TRUE(detailed.pageHasFigure(0, QStringLiteral("1000.00")));
    EXPECT_FALSE(detailed.has(QStringLiteral("400.00")));
    shootStatement(QStringLiteral("cash_flow_detailed_en"), page->document());

    setLanguage(QStringLiteral("ar"));
    page->setKind(CashFlowDoc::Kind::Analysis);
    ASSERT_TRUE(settled(page));
    const PdfContent analysis = statementPdf(page->document());
    for (const char *figure : {"3120.00", "800.00", "10.3", "13.8", "86.2"})
        EXPECT_TRUE(analysis.pageHasFigure(0, QString::fromLatin1(figure))) << figure;
    shootStatement(QStringLiteral("cash_flow_analysis_ar"), page->document());
    page->setKind(CashFlowDoc::Kind::Statement);
    ASSERT_TRUE(settled(page));
    shootStatement(QStringLiteral("cash_flow_statement_ar"), page->document());

    // March: the February cash is the beginning; the capital paid in on 1 March at 00:00
    // is financing.
    ASSERT_TRUE(pick(page, QDate(2025, 3, 1), QDate(2025, 3, 31)));
    EXPECT_EQ(page->sheet().beginning, QStringLiteral("2320.00"));
    EXPECT_EQ(page->sheet().financing.total, QStringLiteral("999.00"));
    EXPECT_EQ(page->sheet().ending, QStringLiteral("3319.00"));
}

// A picked range runs from its first day at 00:00 to the end of its last day.
TEST_F(StatementPagesTest, PickedRangeHoldsItsLastDayWhole)
{
    openStore();
    const struct
    {
        double price;
        QDateTime when;
    } sales[] = {
        {10, QDateTime(QDate(2025, 1, 31), QTime(23, 59, 59, 999))}, // before
        {20, QDateTime(QDate(2025, 2, 1), QTime(0, 0))},             // at the start
        {40, QDateTime(QDate(2025, 2, 28), QTime(23, 59, 59, 999))}, // the last moment
        {80, QDateTime(QDate(2025, 3, 1), QTime(0, 0))},             // after
    };
    for (const auto &sale : sales)
        ASSERT_TRUE(post("421", "12101", sale.price, sale.when));
    auto *page = openStatement<IncomeStatementPage>(FinanceScreen::IncomeStatementTab);
    ASSERT_TRUE(page);
    // Through the picker, as the range button opens it.
    auto *button = page->findChild<QPushButton *>(QStringLiteral("incomeRange"));
    ASSERT_TRUE(button);
    button->click();
    auto *picker = openOverlayDialog<DateRangePicker>();
    ASSERT_TRUE(picker);
    // The statements reach fifteen years back (the document lists six).
    EXPECT_EQ(picker->firstSelectable(), QDate::currentDate().addDays(-5475));
    EXPECT_EQ(picker->lastSelectable(), QDate::currentDate());
    picker->pickDay(QDate(2025, 2, 1));
    picker->pickDay(QDate(2025, 2, 28));
    picker->save();
    ASSERT_TRUE(settled(page));
    EXPECT_EQ(page->sheet().sales, QStringLiteral("60.00"));
    EXPECT_EQ(page->periodStart(), QDateTime(QDate(2025, 2, 1), QTime(0, 0)));
    EXPECT_EQ(page->periodEnd(), QDateTime(QDate(2025, 3, 1), QTime(0, 0)));
}

// A long detailed listing runs onto several pages, its table's header on each; a period
// without vouchers gives the statement's and the analysis's lines for nothing.
TEST(CashFlowDocument, LongListingFlowsAndAnEmptyPeriodSaysSo)
{
    CashFlowSheet sheet;
    sheet.start = QStringLiteral("2025-01-01");
    sheet.end = QStringLiteral("2025-12-31");
    for (int i = 0; i < 120; ++i)
        sheet.operating.items.push_back({QStringLiteral("2025-03-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                                         QStringLiteral("تحصيل من عميل %1").arg(i), QStringLiteral("%1.25").arg(i),
                                         QStringLiteral("%1.25").arg(i), true});
    sheet.operating.total = QStringLiteral("7170.00");
    TempSupportDir dir;
    auto write = [&](const QString &name, const QByteArray &bytes) {
        const QString path = dir.file(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.close();
        return readPdf(path);
    };
    const PdfContent detailed = write(QStringLiteral("detailed.pdf"), CashFlowDoc::render(sheet, CashFlowDoc::Kind::Detailed));
    ASSERT_GT(detailed.pages, 2);
    EXPECT_EQ(detailed.pagesWith(QStringLiteral("الوصف")), detailed.pages);
    EXPECT_TRUE(detailed.pageHasFigure(detailed.pages - 1, QStringLiteral("119.25")));
    EXPECT_TRUE(detailed.pageHasFigure(0, QStringLiteral("0.25")));

    CashFlowSheet empty;
    empty.start = empty.end = QStringLiteral("2025-01-01");
    for (CashFlowSheet::Activity *a : {&empty.operating, &empty.investing, &empty.financing}) {
        a->total = QStringLiteral("0.00");
        a->share = QStringLiteral("0.0");
    }
    empty.net = empty.beginning = empty.ending = empty.inflows = empty.outflows = QStringLiteral("0.00");
    empty.margin = QStringLiteral("0.0");
    empty.turnover = QStringLiteral("0.00");
    const PdfContent statement = write(QStringLiteral("statement.pdf"), CashFlowDoc::render(empty, CashFlowDoc::Kind::Statement));
    ASSERT_EQ(statement.pages, 1);
    EXPECT_TRUE(statement.has(QStringLiteral("استثمارية في هذه الفترة")));
    EXPECT_TRUE(statement.has(QStringLiteral("تمويلية في هذه الفترة")));
    const PdfContent analysis = write(QStringLiteral("analysis.pdf"), CashFlowDoc::render(empty, CashFlowDoc::Kind::Analysis));
    EXPECT_TRUE(analysis.has(QStringLiteral("سلبي")));
    EXPECT_TRUE(analysis.has(QStringLiteral("منخفض")));
    EXPECT_FALSE(analysis.has(QStringLiteral("نمو")));
}

namespace {

// A one-page A4 document filled with one colour, with many small shapes so that its
// page takes a while to render.
QByteArray colouredDocument(const QColor &colour)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(72);
    QPainter painter(&writer);
    const QRect page = painter.viewport();
    painter.fillRect(page, colour);
    painter.setPen(colour.darker(110));
    for (int y = 0; y < page.height(); y += 3)
        for (int x = 0; x < page.width(); x += 6)
            painter.drawLine(x, y, x + 2, y + 1);
    painter.end();
    return bytes;
}

QColor shownColour(QWidget *view)
{
    const QImage shot = view->grab().toImage();
    return shot.pixelColor(shot.width() / 2, shot.height() / 3);
}

} // namespace

// The body shows the document it holds: a page of the document shown before, rendered
// on the view's thread while the new one came, never takes its place.
TEST(StatementBody, ShowsTheNewDocumentNotAPageOfTheOneBefore)
{
    const QByteArray red = colouredDocument(Qt::red);
    const QByteArray blue = colouredDocument(Qt::blue);
    int stale = 0;
    for (int run = 0; run < 5; ++run) {
        StatementPageStack body(new QWidget, QStringLiteral("test"));
        body.resize(800, 600);
        body.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&body));
        body.setDocument(red);
        ASSERT_TRUE(QTest::qWaitFor([&] { return shownColour(body.view()).red() > 200; }, 60000));
        // A new size asks the view for the red page again; the blue document comes while
        // that page is being rendered.
        body.resize(810, 600);
        body.view()->viewport()->repaint();
        QThread::msleep(30);
        body.setDocument(blue);
        // A stale red page stays for good; a busy machine may only be slow to paint blue.
        const bool blueShown = QTest::qWaitFor(
            [&] {
                const QColor shown = shownColour(body.view());
                return shown.blue() >= 200 && shown.red() <= 50;
            },
            60000);
        if (!blueShown)
            ++stale;
    }
    EXPECT_EQ(stale, 0);
}

// Every statement page's own texts (title, period, buttons and their tips, search and
// switch) are in the interface's language; the documents stay Arabic. Pictures of each
// page in both languages at both sizes (SARVO_SCREENSHOTS=folder).
TEST_F(StatementPagesTest, PagesSpeakTheInterfacesLanguage)
{
    openStore();
    postFebruaryWeek();
    const FinanceScreen::Tab tabs[] = {FinanceScreen::IncomeStatementTab, FinanceScreen::AccountsBalancesTab,
                                       FinanceScreen::CostCenterBalancesTab, FinanceScreen::CashFlowStatementTab,
                                       FinanceScreen::GeneralLedgerTab};
    for (const char *language : {"en", "ar"}) {
        setLanguage(QString::fromLatin1(language));
        FinanceScreen *screen = openFinance();
        ASSERT_TRUE(screen);
        for (const FinanceScreen::Tab tab : tabs) {
            screen->setCurrentIndex(tab);
            QWidget *page = screen->currentPage();
            ASSERT_TRUE(page);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !m_app->storeReader().busy(page); }, 20000));
            if (QLatin1String(language) == QLatin1String("en"))
                EXPECT_EQ(ScreenTexts::arabicTexts(page), "") << int(tab);
            else
                EXPECT_EQ(ScreenTexts::latinTexts(page), "") << int(tab);
            shootAtScreenSizes(QStringLiteral("statement_page_%1_%2").arg(int(tab)).arg(QString::fromLatin1(language)), 700);
        }
        m_router->pop();
        flushDeletes();
    }
}
