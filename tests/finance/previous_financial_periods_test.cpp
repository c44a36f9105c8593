// The previous periods tab of the finance workspace: the list and its status filter,
// the empty texts, the cards, the details sheet and the hand-over to the closing tab;
// and pictures of both period tabs, the confirmation and the details sheet.

#include "finance_fixture.h"
#include "screenshots.h"

#include "screens/finance/close_financial_period_page.h"
#include "screens/finance/close_period_confirm_dialog.h"
#include "screens/finance/finance_screen.h"
#include "screens/finance/financial_period_details_sheet.h"
#include "screens/finance/financial_period_parts.h"
#include "screens/finance/previous_financial_periods_page.h"
#include "services/helpers/financial_period_database.h"
#include "services/helpers/financial_period_helper.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Local midnight of the given day. Both ends of a stored period carry this time of day.
QDateTime previousTestDay(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }

// Each test stores its periods first and then opens the list, because the page reads the table
// when it loads. Rows written while the page is open show up only after a refresh.
class PreviousFinancialPeriodsTest : public FinanceScreensTest
{
protected:
    void SetUp() override
    {
        FinanceScreensTest::SetUp();
        openStore();
        // Starts from an empty table, so the counts and card positions in the tests depend only on
        // the rows they store.
        m_service->database().execute("DELETE FROM financial_periods");
    }
    // Stores a period of whole months and returns it with its new id. The status is overwritten
    // after createPeriod(), so any text can be stored, including spellings such as "Closed". A
    // period whose last month is 12 is created with the year-end flag set.
    FinancialPeriod storePeriod(int year, int firstMonth, int lastMonth, const QString &status)
    {
        const QDateTime start = previousTestDay(year, firstMonth, 1);
        // The last day comes from stepping one month on and one day back, which copes with any
        // month length: for month 3 of 2025, 1 March becomes 1 April and then 31 March. For month
        // 12 it passes through 1 January of the next year and lands on 31 December.
        const QDateTime end(QDate(year, lastMonth, 1).addMonths(1).addDays(-1), QTime(0, 0));
        FinancialPeriod p = FinancialPeriodDatabase::createPeriod(start, end, lastMonth == 12, {}, std::nullopt,
                                                                  QDateTime::currentDateTime());
        p.status = status;
        p.id = m_service->financialPeriodHelper().insertFinancialPeriod(p);
        return p;
    }
    // Inserts the period as "closed" and then updates the same row with its figures, so the id
    // from the insert must be in place before the update. Net income is derived, as in 1200 - 700
    // = 500, while assets and equity are the same for every period stored here.
    FinancialPeriod storeClosed(int year, int firstMonth, int lastMonth, double revenue, double expenses,
                                const std::optional<QString> &closedBy, const std::optional<QString> &notes)
    {
        FinancialPeriod p = storePeriod(year, firstMonth, lastMonth, QStringLiteral("closed"));
        p.totalRevenue = revenue;
        p.totalExpenses = expenses;
        p.netIncome = revenue - expenses;
        p.totalAssets = 2500;
        p.totalEquity = 2000;
        p.closedBy = closedBy;
        // A closing time is stored only together with a closer, so passing no closer leaves both
        // fields unset. Day 28 exists in every month, which keeps the date valid for any
        // lastMonth.
        if (closedBy)
            p.closedAt = QDateTime(QDate(year, lastMonth, 28), QTime(9, 0));
        p.notes = notes;
        m_service->financialPeriodHelper().updateFinancialPeriod(p);
        return p;
    }
    // Opens the finance screen on the previous periods tab. Returns null if the screen does not
    // open or the tab holds another kind of page, so callers assert the result before using it.
    // screenOut is filled before the tab is switched and stays untouched when no screen opened.
    PreviousFinancialPeriodsPage *openList(FinanceScreen **screenOut = nullptr)
    {
        FinanceScreen *screen = openFinance();
        if (!screen)
            return nullptr;
        if (screenOut)
            *screenOut = screen;
        screen->setCurrentIndex(FinanceScreen::PreviousPeriodsTab);
        auto *page = qobject_cast<PreviousFinancialPeriodsPage *>(screen->currentPage());
        // Waits for the load to end, since cards read earlier could belong to an unfinished list.
        // The result of the wait is not passed on: a load that never ends shows up as failed
        // expectations in the test itself.
        if (page)
            eventually([page] { return !page->isLoading(); });
        return page;
    }
    // Gives the text of the label with that object name anywhere below the widget. A missing label
    // yields "(none)", so the comparison fails with a readable value instead of dereferencing
    // null.
    QString text(QWidget *in, const char *name)
    {
        auto *label = in->findChild<QLabel *>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("(none)");
    }
};

// The page opens on an empty table first, to read the empty texts. The periods are stored
// afterwards, behind the open page.
TEST_F(PreviousFinancialPeriodsTest, FiltersAndEmptyTexts)
{
    PreviousFinancialPeriodsPage *page = openList();
    ASSERT_TRUE(page);
    EXPECT_EQ(text(page, "periodsCount"), QStringLiteral("0 periods found"));
    EXPECT_EQ(text(page, "periodsEmptyTitle"), QStringLiteral("No financial periods found"));
    EXPECT_EQ(text(page, "periodsEmptyLine"), QStringLiteral("No financial periods have been created yet"));

    storePeriod(2025, 1, 3, QStringLiteral("open"));
    storeClosed(2024, 10, 12, 1200, 700, QStringLiteral("u1"), std::nullopt);
    storePeriod(2024, 7, 9, QStringLiteral("Closed")); // another case: only "All" shows it
    storePeriod(2024, 4, 6, QStringLiteral("archived"));
    // Nothing waits after this click, so the count below relies on the list being loaded again by
    // the time click() returns.
    page->findChild<QPushButton *>(QStringLiteral("periodsRefresh"))->click();
    EXPECT_EQ(text(page, "periodsCount"), QStringLiteral("4 periods found"));

    // One filter step: the filter is both the ending of the button's object name and the value the
    // page reports back. A null emptyLine means that cards are expected and no empty text is
    // checked.
    struct Case
    {
        const char *filter;
        int cards;
        const char *emptyLine;
    };
    // Of the four stored statuses, "open" and "closed" match one filter each. "Closed" and
    // "archived" match none of the narrower filters, so they count only under "all".
    const Case cases[] = {{"all", 4, nullptr}, {"open", 1, nullptr}, {"closed", 1, nullptr},
                          {"locked", 0, "No locked periods found"}};
    for (const Case &c : cases) {
        page->findChild<QPushButton *>(QStringLiteral("periodsFilter_") + QString::fromLatin1(c.filter))->click();
        EXPECT_EQ(page->filter(), QString::fromLatin1(c.filter));
        EXPECT_EQ(page->cards().size(), c.cards) << c.filter;
        if (c.emptyLine)
            EXPECT_EQ(text(page, "periodsEmptyLine"), QString::fromUtf8(c.emptyLine)) << c.filter;
        // The header counts every period whatever the filter.
        EXPECT_EQ(text(page, "periodsCount"), QStringLiteral("4 periods found")) << c.filter;
    }

    // The loop ended on "locked", which shows no cards, so the filter goes back before the cards
    // are read.
    page->setFilter(QStringLiteral("all"));
    // With the latest start first, the cards are: 0 open from January 2025, 1 closed from October
    // 2024, 2 "Closed" from July and 3 "archived" from April.
    const auto cards = page->cards();
    ASSERT_EQ(cards.size(), 4);
    // Latest start first; the net income band only on a period stored exactly "closed".
    EXPECT_EQ(cards[0]->period().status, QStringLiteral("open"));
    EXPECT_FALSE(cards[0]->findChild<QWidget *>(QStringLiteral("periodNetBand")));
    EXPECT_TRUE(cards[1]->findChild<QWidget *>(QStringLiteral("periodNetBand")));
    // 1200 revenue less 700 expenses, as storeClosed() worked it out.
    EXPECT_EQ(text(cards[1], "periodNetIncome"), QStringLiteral("500.00"));
    EXPECT_TRUE(cards[1]->findChild<QLabel *>(QStringLiteral("periodYearEnd")));
    EXPECT_FALSE(cards[2]->findChild<QWidget *>(QStringLiteral("periodNetBand")));
    // The chip writes the status in capitals, so it reads the same for "Closed" and "closed". Only
    // the missing net band tells this card from a closed one.
    EXPECT_EQ(text(cards[2], "statusChipText"), QStringLiteral("CLOSED"));
    EXPECT_EQ(text(cards[3], "statusChipText"), QStringLiteral("ARCHIVED"));
    // The two colours differ, so a known status in another case is not treated like an unknown
    // word.
    EXPECT_EQ(FinancialPeriodParts::statusLook(QStringLiteral("Closed")).colour, QColor(0x3B82F6));
    EXPECT_EQ(FinancialPeriodParts::statusLook(QStringLiteral("archived")).colour, QColor(0xF59E0B));
    EXPECT_EQ(text(cards[0], "periodDates"), QStringLiteral("1/1/2025 - 31/3/2025"));
}

// Follows three sheets in turn: a closed period without a closer, one with its status in another
// case, and an open one that leads to the closing tab. The open period is kept for its id, which
// the last step compares.
TEST_F(PreviousFinancialPeriodsTest, DetailsShowTheStoredFiguresAndHandAnOpenPeriodOn)
{
    const FinancialPeriod open = storePeriod(2025, 1, 3, QStringLiteral("open"));
    // A loss: 300 - 450.5 = -150.5. With no closer there is no closing time either, so both rows
    // must read "Unknown".
    storeClosed(2024, 10, 12, 300, 450.5, std::nullopt, QStringLiteral("Checked"));
    storePeriod(2024, 7, 9, QStringLiteral("Closed"));
    FinanceScreen *screen = nullptr;
    PreviousFinancialPeriodsPage *page = openList(&screen);
    ASSERT_TRUE(page);
    const auto cards = page->cards();
    ASSERT_EQ(cards.size(), 3);

    // A real click tests the card's own way of opening the sheet. The later sheets are opened by
    // calling openDetails() directly.
    QTest::mouseClick(cards[1], Qt::LeftButton);
    auto *sheet = openOverlayDialog<FinancialPeriodDetailsSheet>();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->rowValue(QStringLiteral("Total Revenue")), QStringLiteral("300.00"));
    EXPECT_EQ(sheet->rowValue(QStringLiteral("Net Income")), QStringLiteral("-150.50"));
    EXPECT_EQ(sheet->rowValue(QStringLiteral("Total Assets")), QStringLiteral("2,500.00"));
    EXPECT_EQ(sheet->rowValue(QStringLiteral("Closed By")), QStringLiteral("Unknown"));
    EXPECT_EQ(sheet->rowValue(QStringLiteral("Closed At")), QStringLiteral("Unknown"));
    EXPECT_EQ(sheet->rowValue(QStringLiteral("Year End")), QStringLiteral("Yes"));
    EXPECT_EQ(sheet->rowValue(QString()), QStringLiteral("Checked"));
    EXPECT_FALSE(sheet->findChild<QPushButton *>(QStringLiteral("detailsClosePeriod")));
    closeOverlayDialogs();

    // A status in another case: no closing information, no notes, no button.
    sheet = page->openDetails(cards[2]->period());
    EXPECT_FALSE(sheet->hasSection(QStringLiteral("Closing Information")));
    EXPECT_FALSE(sheet->hasSection(QStringLiteral("Notes")));
    EXPECT_FALSE(sheet->findChild<QPushButton *>(QStringLiteral("detailsClosePeriod")));
    closeOverlayDialogs();

    setLanguage(QStringLiteral("ar"));
    ASSERT_EQ(page->cards().size(), 3); // built again in the new direction
    // The language switch replaced the cards, so they are fetched again from the page. Pointers in
    // the earlier list must not be used from here on.
    sheet = page->openDetails(page->cards()[0]->period());
    EXPECT_EQ(sheet->rowValue(QStringLiteral("Total Revenue")), QStringLiteral("0.00"));
    auto *close = sheet->findChild<QPushButton *>(QStringLiteral("detailsClosePeriod"));
    ASSERT_TRUE(close);
    EXPECT_EQ(close->text(), QStringLiteral("إغلاق الفترة"));
    // The sheet stays open during this switch, and the same button must take the new text in
    // place, since the pointer is used again for the click.
    setLanguage(QStringLiteral("en"));
    EXPECT_EQ(close->text(), QStringLiteral("Close Period"));
    close->click();
    // The closing tab opens with the period behind the sheet, which stays open.
    EXPECT_EQ(screen->currentIndex(), FinanceScreen::ClosePeriodTab);
    auto *closing = qobject_cast<CloseFinancialPeriodPage *>(screen->currentPage());
    ASSERT_TRUE(closing && closing->period());
    EXPECT_EQ(closing->period()->id, open.id);
    EXPECT_FALSE(sheet->isClosed());
    // The hand-over leaves the sheet open, so the test has to close it.
    closeOverlayDialogs();
}

// "Closed By" names the user whose id the period keeps; what names no user shows as stored.
TEST_F(PreviousFinancialPeriodsTest, ClosedByShowsTheUsersName)
{
    const QString accountant = *m_service->user()->id;
    // Stored from the latest to the earliest, which is the order of the cards, so card i belongs
    // to expected[i] below.
    storeClosed(2024, 10, 12, 100, 40, accountant, std::nullopt);
    storeClosed(2024, 7, 9, 100, 40, QStringLiteral("system"), std::nullopt);
    storeClosed(2024, 4, 6, 100, 40, QStringLiteral("gone-user"), std::nullopt);
    PreviousFinancialPeriodsPage *page = openList();
    ASSERT_TRUE(page);
    const auto cards = page->cards();
    ASSERT_EQ(cards.size(), 3);
    const char *expected[] = {"Accountant", "system", "gone-user"};
    for (int i = 0; i < 3; ++i) {
        FinancialPeriodDetailsSheet *sheet = page->openDetails(cards[i]->period());
        EXPECT_EQ(sheet->rowValue(QStringLiteral("Closed By")), QString::fromLatin1(expected[i])) << i;
        closeOverlayDialogs();
    }
    // The stored id is kept as it was.
    EXPECT_EQ(cards[0]->period().closedBy, accountant);
}

// Pictures for looking at the screens (SARVO_SCREENSHOTS=folder).
TEST_F(PreviousFinancialPeriodsTest, Pictures)
{
    postFebruaryWeek();
    addAccount(QStringLiteral("125003"), QStringLiteral("Salem Stores"), QStringLiteral("125"), -320);
    // This SQL changes the device row without going through the service, so initDevice() follows
    // it, before the closing.
    m_service->database().execute("UPDATE device SET closeEvery = 1");
    m_service->initDevice();
    FinancialPeriod jan = storePeriod(2025, 1, 1, QStringLiteral("open"));
    FinancialPeriodHelper::ClosingRequest r;
    r.periodId = *jan.id;
    r.notes = QStringLiteral("January closed after the stock count");
    // The list now starts with the open February at card 0 and the closed January at card 1, with
    // the locked period of 2024 last. The picture steps below rely on these positions.
    m_service->financialPeriodHelper().closePeriod(r); // opens February
    storePeriod(2024, 10, 12, QStringLiteral("locked"));
    FinanceScreen *screen = nullptr;
    for (const char *language : {"en", "ar"}) {
        const QString suffix = QStringLiteral("_") + QString::fromLatin1(language);
        setLanguage(QString::fromLatin1(language));
        PreviousFinancialPeriodsPage *page = openList(&screen);
        ASSERT_TRUE(page);
        saveScreenshot(m_window.get(), QStringLiteral("periods_list") + suffix, 700);
        page->openDetails(page->cards()[1]->period());
        saveScreenshot(m_window.get(), QStringLiteral("periods_details_closed") + suffix, 700);
        closeOverlayDialogs();
        auto *sheet = page->openDetails(page->cards()[0]->period());
        saveScreenshot(m_window.get(), QStringLiteral("periods_details_open") + suffix, 700);
        // This works only because card 0 is open: other periods have no such button, and the
        // result of findChild() is used unchecked.
        sheet->findChild<QPushButton *>(QStringLiteral("detailsClosePeriod"))->click();
        closeOverlayDialogs();
        auto *closing = qobject_cast<CloseFinancialPeriodPage *>(screen->currentPage());
        ASSERT_TRUE(closing);
        // The page may still be loading after the hand-over, so the picture waits until it is
        // ready.
        ASSERT_TRUE(eventually([closing] { return closing->state() == CloseFinancialPeriodPage::State::Ready; }));
        saveScreenshot(m_window.get(), QStringLiteral("close_period") + suffix, 700);
        closing->findChild<QPushButton *>(QStringLiteral("closeBalancesToggle"))->click();
        saveScreenshot(m_window.get(), QStringLiteral("close_period_balances") + suffix, 700);
        // The confirmation is pictured and then dismissed without being accepted. February must
        // stay open, because the Arabic round needs card 0 and its button again.
        ASSERT_TRUE(closing->confirmClose());
        saveScreenshot(m_window.get(), QStringLiteral("close_period_confirm") + suffix, 700);
        closeOverlayDialogs();
        screen->setCurrentIndex(FinanceScreen::AccountsTreeTab);
        screen->setCurrentIndex(FinanceScreen::ClosePeriodTab);
        m_router->pop();
        flushDeletes();
    }
    // The chooser and the empty list.
    setLanguage(QStringLiteral("ar"));
    FinanceScreen *fresh = openFinance();
    ASSERT_TRUE(fresh);
    fresh->setCurrentIndex(FinanceScreen::ClosePeriodTab);
    // There is no period and no state to wait for here, so a short fixed wait lets pending events
    // run before the picture.
    QTest::qWait(50);
    saveScreenshot(m_window.get(), QStringLiteral("close_period_choose_ar"), 700);
}

} // namespace
