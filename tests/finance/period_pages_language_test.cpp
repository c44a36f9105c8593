// The financial period pages in both languages at the screen sizes the window must fit:
// every text of the close page, its confirmation, the list of periods and the details
// sheet in the interface's language, and the close page's lines starting from the
// side a reader of that language starts from.

#include "finance_fixture.h"
#include "screen_texts.h"

#include "screens/finance/close_financial_period_page.h"
#include "screens/finance/close_period_confirm_dialog.h"
#include "screens/finance/finance_screen.h"
#include "screens/finance/financial_period_details_sheet.h"
#include "screens/finance/previous_financial_periods_page.h"
#include "services/helpers/financial_period_database.h"
#include "services/helpers/financial_period_helper.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

using ScreenTexts::inkColumns;
using ScreenTexts::latinTexts;

QDateTime pagesTestDay(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }

class PeriodPagesLanguageTest : public FinanceScreensTest
{
protected:
    void SetUp() override
    {
        FinanceScreensTest::SetUp();
        openStore();
        m_service->database().execute("DELETE FROM financial_periods");
        // January closed (with notes), February open with the worked week, a locked year.
        postFebruaryWeek();
        m_service->database().execute("UPDATE device SET closeEvery = 1");
        m_service->initDevice();
        FinancialPeriod jan = FinancialPeriodDatabase::createPeriod(pagesTestDay(2025, 1, 1), pagesTestDay(2025, 1, 31),
                                                                    false, {}, std::nullopt,
                                                                    QDateTime::currentDateTime());
        jan.id = m_service->financialPeriodHelper().insertFinancialPeriod(jan);
        FinancialPeriodHelper::ClosingRequest request;
        request.periodId = *jan.id;
        request.notes = QStringLiteral("January closed after the stock count");
        m_service->financialPeriodHelper().closePeriod(request);
        FinancialPeriod year = FinancialPeriodDatabase::createPeriod(pagesTestDay(2024, 1, 1), pagesTestDay(2024, 12, 31),
                                                                     true, {}, std::nullopt,
                                                                     QDateTime::currentDateTime());
        year.status = QStringLiteral("locked");
        m_service->financialPeriodHelper().insertFinancialPeriod(year);
    }

    PreviousFinancialPeriodsPage *openList()
    {
        m_screen = openFinance();
        if (!m_screen)
            return nullptr;
        m_screen->setCurrentIndex(FinanceScreen::PreviousPeriodsTab);
        auto *page = qobject_cast<PreviousFinancialPeriodsPage *>(m_screen->currentPage());
        if (page)
            eventually([page] { return !page->isLoading(); });
        return page;
    }
    // The closing page of the open period, through its details sheet as the shop gets there.
    CloseFinancialPeriodPage *openClosing(PreviousFinancialPeriodsPage *list)
    {
        list->openDetails(list->cards()[0]->period())->findChild<QPushButton *>(QStringLiteral("detailsClosePeriod"))->click();
        closeOverlayDialogs();
        auto *page = qobject_cast<CloseFinancialPeriodPage *>(m_screen->currentPage());
        if (page)
            eventually([page] { return page->state() == CloseFinancialPeriodPage::State::Ready; });
        return page;
    }

    void shoot(const QString &name) { shootAtScreenSizes(name, 700); }

    FinanceScreen *m_screen = nullptr;
};

// In Arabic the options, their lines and every other text of the page, its
// confirmation, the list and the sheet are Arabic; in both languages the options' lines
// start at the reader's side at both window sizes.
TEST_F(PeriodPagesLanguageTest, ClosePageOptionsStartAtTheReadersSide)
{
    for (const char *language : {"ar", "en"}) {
        setLanguage(QString::fromLatin1(language));
        const bool arabic = QLatin1String(language) == QLatin1String("ar");
        PreviousFinancialPeriodsPage *list = openList();
        ASSERT_TRUE(list);
        CloseFinancialPeriodPage *page = openClosing(list);
        ASSERT_TRUE(page);
        ASSERT_EQ(page->state(), CloseFinancialPeriodPage::State::Ready);
        auto *options = page->findChild<QFrame *>(QStringLiteral("closeOptions"));
        ASSERT_TRUE(options);
        for (const QSize size : {QSize(1366, 768), QSize(1024, 768)}) {
            m_window->resize(size);
            QTest::qWait(50);
            QList<QWidget *> parts;
            for (const char *name : {"closeOptionsTitle", "closeCreateNext", "closeCreateNextHint", "closeMarkYearEnd",
                                     "closeMarkYearEndHint", "closeNotesLabel"})
                parts << options->findChild<QWidget *>(QString::fromLatin1(name));
            ASSERT_FALSE(parts.contains(nullptr));
            for (QWidget *part : parts) {
                const auto [first, last] = inkColumns(options, part);
                ASSERT_GE(last, 0) << part->objectName().toStdString();
                const QRect r(part->mapTo(options, QPoint(0, 0)), part->size());
                // The card's own margin and a line's indent lie between the edge and the ink.
                if (arabic)
                    EXPECT_GE(last, r.right() - 40) << part->objectName().toStdString() << " " << size.width();
                else
                    EXPECT_LE(first, r.left() + 40) << part->objectName().toStdString() << " " << size.width();
            }
        }
        if (arabic) {
            EXPECT_EQ(latinTexts(page, {QStringLiteral("closePeriodName")}), "");
            ClosePeriodConfirmDialog *confirm = page->confirmClose();
            ASSERT_TRUE(confirm);
            EXPECT_EQ(latinTexts(confirm), "");
            closeOverlayDialogs();
        }
        m_router->pop();
        flushDeletes();
    }
}

TEST_F(PeriodPagesLanguageTest, ThePeriodsListAndItsDetailsSpeakArabic)
{
    setLanguage(QStringLiteral("ar"));
    PreviousFinancialPeriodsPage *list = openList();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->cards().size(), 3);
    EXPECT_EQ(latinTexts(list, {QStringLiteral("periodName")}), "");
    for (FinancialPeriodCard *card : list->cards()) {
        FinancialPeriodDetailsSheet *sheet = list->openDetails(card->period());
        // Who closed it and the notes are as stored.
        EXPECT_EQ(latinTexts(sheet, {QStringLiteral("detailsName"), QStringLiteral("detailsValue")}), "");
        closeOverlayDialogs();
    }
    // The empty form of a filter names it in Arabic.
    list->setFilter(QStringLiteral("closed"));
    EXPECT_EQ(list->cards().size(), 1);
    m_service->database().execute("DELETE FROM financial_periods WHERE status = 'closed'");
    list->loadData();
    EXPECT_EQ(PreviousFinancialPeriodsPage::emptyLine(QStringLiteral("closed")), QStringLiteral("لا توجد فترات مغلقة"));
    EXPECT_EQ(latinTexts(list), "");

    // The sheet's rows are found by their English names whatever the language, and a
    // switch of language rewrites it.
    list->loadData();
    setLanguage(QStringLiteral("en"));
    list->setFilter(QStringLiteral("all"));
    FinancialPeriodDetailsSheet *sheet = list->openDetails(list->cards()[0]->period());
    EXPECT_TRUE(sheet->hasSection(QStringLiteral("Financial Summary")));
    setLanguage(QStringLiteral("ar"));
    flushDeletes();
    EXPECT_TRUE(sheet->hasSection(QStringLiteral("Financial Summary")));
    EXPECT_EQ(sheet->rowValue(QStringLiteral("Total Revenue")), QStringLiteral("0.00"));
    EXPECT_EQ(latinTexts(sheet, {QStringLiteral("detailsName"), QStringLiteral("detailsValue")}), "");
}

// Pictures of the period pages (SARVO_SCREENSHOTS=folder), both languages, both sizes.
TEST_F(PeriodPagesLanguageTest, Pictures)
{
    for (const char *language : {"en", "ar"}) {
        const QString suffix = QStringLiteral("_") + QString::fromLatin1(language);
        setLanguage(QString::fromLatin1(language));
        PreviousFinancialPeriodsPage *list = openList();
        ASSERT_TRUE(list);
        shoot(QStringLiteral("periods_list") + suffix);
        list->openDetails(list->cards()[1]->period());
        shoot(QStringLiteral("periods_details_closed") + suffix);
        closeOverlayDialogs();
        list->openDetails(list->cards()[0]->period());
        shoot(QStringLiteral("periods_details_open") + suffix);
        closeOverlayDialogs();
        CloseFinancialPeriodPage *page = openClosing(list);
        ASSERT_TRUE(page);
        shoot(QStringLiteral("close_period") + suffix);
        if (auto *scroll = page->findChild<QScrollArea *>(QStringLiteral("closeReady")))
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        shoot(QStringLiteral("close_period_options") + suffix);
        page->findChild<QPushButton *>(QStringLiteral("closeBalancesToggle"))->click();
        shoot(QStringLiteral("close_period_balances") + suffix);
        ASSERT_TRUE(page->confirmClose());
        shoot(QStringLiteral("close_period_confirm") + suffix);
        closeOverlayDialogs();
        m_router->pop();
        flushDeletes();
        FinanceScreen *fresh = openFinance();
        ASSERT_TRUE(fresh);
        fresh->setCurrentIndex(FinanceScreen::ClosePeriodTab);
        QTest::qWait(50);
        shoot(QStringLiteral("close_period_choose") + suffix);
        m_router->pop();
        flushDeletes();
    }
}

} // namespace
