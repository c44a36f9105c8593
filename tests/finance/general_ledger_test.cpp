// The general ledger and cost-centre pages on the February worked example, read back
// from their documents; the cost centres' note codes and automatic choice; a long
// ledger flowing onto pages.

#include "finance_fixture.h"
#include "screenshots.h"

#include "pdf_reader_fixture.h"
#include "screens/finance/cost_center_balances_page.h"
#include "screens/finance/finance_screen.h"
#include "screens/finance/general_ledger_page.h"
#include "services/cost_centers.h"
#include "services/database.h"
#include "services/database_service.h"
#include "services/store_reader.h"
#include "utils/job_token.h"
#include "widgets/job_progress.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <thread>

namespace {

// Shared ground for the tests that drive the finance screen: it posts the example, opens a tab,
// waits for the page to finish and turns a page's document into something that can be searched.
class LedgerPagesTest : public FinanceScreensTest
{
protected:
    // The worked example, with the rent account of the expense class as a sub-account
    // made under "512" gets it.
    void postExample()
    {
        // The sub-type is set directly in the table after the week has been posted, so the account
        // must exist by then, and the chart has to be reloaded before a page reads it.
        postFebruaryWeek();
        m_service->database().execute("UPDATE accounts SET subType = 'profits_and_losses' WHERE accountNo = '512001'");
        m_service->accountChart().reload();
    }
    // Gives nullptr when the screen does not open or the tab holds a page of another type, so
    // callers must check the result before using it. A page that is returned has already finished
    // its first load.
    template <typename Page> Page *openTab(int tab)
    {
        FinanceScreen *screen = openFinance();
        if (!screen)
            return nullptr;
        screen->setCurrentIndex(tab);
        auto *page = qobject_cast<Page *>(screen->currentPage());
        if (page)
            settle(page);
        return page;
    }
    // Call it after the setter that starts the work: a page that is not loading passes at once. A
    // timeout is recorded as a failure but does not end the test, so later checks may then read
    // old figures.
    template <typename Page> static void settle(Page *page)
    {
        EXPECT_TRUE(QTest::qWaitFor([page] { return !page->isLoading(); }, 20000));
    }
    PdfContent read(const QByteArray &bytes, const char *name)
    {
        const QString path = m_dir->file(QString::fromLatin1(name));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        // The file is closed before it is read, since bytes still held in the buffer would be
        // missing from the document.
        f.close();
        return readPdf(path);
    }
    // The document's first page as a picture, for looking at.
    void shootDocument(const QByteArray &bytes, const QString &name, int page = 0)
    {
        // Without a screenshot folder nothing is written, so an ordinary run skips the rendering
        // altogether.
        const QString folder = screenshotFolder();
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        const QString path = m_dir->file(name + QStringLiteral(".pdf"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.close();
        renderPage(path, page, 110).save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }
};

bool hasAmount(const PdfContent &pdf, int page, const char *figure)
{
    return pdf.pageHasFigure(page, QString::fromLatin1(figure));
}

TEST_F(LedgerPagesTest, LedgerOfFebruaryForTheCashBoxAndEveryAccount)
{
    openStore();
    postExample();
    auto *page = openTab<GeneralLedgerPage>(FinanceScreen::GeneralLedgerTab);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->kind(), GeneralLedgerDoc::Kind::Detailed);
    EXPECT_GT(page->documentPages(), 0);

    // The period spans the whole month although the example's cash entries fall within a few days
    // of it, so the opening balance is 0.00 and every cash voucher shows up as a movement.
    page->setPeriod({QDate(2025, 2, 1), QDate(2025, 2, 28)});
    settle(page);
    // The search field lists the cash box alone.
    QTest::keyClicks(page->searchField(), QStringLiteral("12101"));
    // Both conditions are needed. Right after typing, the page may not have started to load yet,
    // so waiting for isLoading alone could end while the sheet still lists all accounts.
    EXPECT_TRUE(QTest::qWaitFor([page] { return page->sheet().accounts.size() == 1 && !page->isLoading(); }, 5000));
    ASSERT_EQ(page->sheet().accounts.size(), 1u);
    const auto &cash = page->sheet().accounts.front();
    EXPECT_EQ(cash.accountNo, QStringLiteral("12101"));
    EXPECT_EQ(cash.opening, QStringLiteral("0.00"));
    std::vector<QString> running, debits, credits, descriptions;
    for (const auto &e : cash.entries) {
        running.push_back(e.balance);
        debits.push_back(e.debit);
        credits.push_back(e.credit);
        descriptions.push_back(e.description);
    }
    // The running balance adds debits and subtracts credits from the opening 0.00: 2000 + 1000 =
    // 3000, then -100, -500 and -200 give 2200, +120 gives 2320 and -400 gives 1920. This equals
    // the totals' difference, 3120 - 1200.
    EXPECT_EQ(running, (std::vector<QString>{"2000.00", "3000.00", "2900.00", "2400.00", "2200.00", "2320.00",
                                             "1920.00"}));
    // Each entry fills one side only, and the other side is left blank instead of showing 0.00.
    EXPECT_EQ(debits, (std::vector<QString>{"2000.00", "1000.00", "", "", "", "120.00", ""}));
    EXPECT_EQ(credits, (std::vector<QString>{"", "", "100.00", "500.00", "200.00", "", "400.00"}));
    EXPECT_EQ(descriptions.front(), QStringLiteral("من راس المال"));
    EXPECT_EQ(descriptions[2], QStringLiteral("إلى مردودات المبيعات"));
    EXPECT_EQ(cash.debit, QStringLiteral("3120.00"));
    EXPECT_EQ(cash.credit, QStringLiteral("1200.00"));
    EXPECT_EQ(cash.closing, QStringLiteral("1920.00"));

    const PdfContent detailed = read(page->document(), "ledger.pdf");
    ASSERT_EQ(detailed.pages, 1);
    for (const char *figure : {"2000.00", "3000.00", "2900.00", "2400.00", "2200.00", "2320.00", "1920.00", "3120.00",
                               "1200.00", "0.00", "2025-02-10", "2025-02-17"})
        EXPECT_TRUE(hasAmount(detailed, 0, figure)) << figure << " " << detailed.texts.value(0).toStdString();
    EXPECT_TRUE(detailed.pageHas(0, QStringLiteral("12101")));
    saveScreenshot(m_window.get(), QStringLiteral("ledger_detailed_en"), 400);
    shootDocument(page->document(), QStringLiteral("ledger_detailed_doc"));

    // Every account: the period's debits and credits, the closings, the trial balance.
    page->setSearchText(QString());
    // The search text was cleared just before, otherwise the summary would still list the cash box
    // alone. One settle is enough for both changes.
    page->setKind(GeneralLedgerDoc::Kind::Summary);
    settle(page);
    const GeneralLedgerSheet &all = page->sheet();
    // The summary lists accounts that did not move as well, so its length equals that of the whole
    // chart.
    EXPECT_EQ(all.accounts.size(), m_service->accounts().size());
    // Every voucher debits one account and credits another by the same amount, so both totals must
    // agree and the closing balances cancel out to 0.00.
    EXPECT_EQ(all.totalDebit, QStringLiteral("4620.00"));
    EXPECT_EQ(all.totalCredit, QStringLiteral("4620.00"));
    EXPECT_EQ(all.totalClosing, QStringLiteral("0.00"));
    EXPECT_EQ(all.totalOpening, QStringLiteral("0.00"));
    const PdfContent summary = read(page->document(), "summary.pdf");
    ASSERT_GE(summary.pages, 1);
    // Text taken from a right-to-left page can come out with the two halves of a figure swapped,
    // so both spellings are counted. Together they must occur twice on the last page: once for the
    // debits and once for the credits.
    EXPECT_EQ(summary.count(summary.pages - 1, QStringLiteral("4620.00")) +
                  summary.count(summary.pages - 1, QStringLiteral("00.4620")),
              2)
        << summary.texts.value(summary.pages - 1).toStdString();
    saveScreenshot(m_window.get(), QStringLiteral("ledger_summary_en"), 400);
    shootDocument(page->document(), QStringLiteral("ledger_summary_doc"));

    page->setKind(GeneralLedgerDoc::Kind::Trial);
    settle(page);
    EXPECT_TRUE(page->sheet().balanced);
    // The trial balance enters an account with its net balance on one side. The cash box counts as
    // 1920 instead of 3120 against 1200, which is why the total is 3300 here and 4620 in the
    // summary.
    EXPECT_EQ(page->sheet().trialDebit, QStringLiteral("3300.00"));
    EXPECT_EQ(page->sheet().trialCredit, QStringLiteral("3300.00"));
    const PdfContent trial = read(page->document(), "trial.pdf");
    ASSERT_EQ(trial.pages, 1);
    EXPECT_TRUE(trial.pageHas(0, QStringLiteral("متوازن"))) << trial.texts.value(0).toStdString();
    // The wording for an unbalanced ledger contains the word for a balanced one, so finding that
    // word proves little until the negation is shown to be absent.
    EXPECT_FALSE(trial.pageHas(0, QStringLiteral("غير")));
    EXPECT_EQ(trial.count(0, QStringLiteral("3300.00")) + trial.count(0, QStringLiteral("00.3300")), 2);
    setLanguage(QStringLiteral("ar"));
    saveScreenshot(m_window.get(), QStringLiteral("ledger_trial_ar"), 400);
    shootDocument(page->document(), QStringLiteral("ledger_trial_doc"));

    // The class and the movements switch: revenue accounts that moved in February.
    page->setAccountClass(QStringLiteral("revenue"));
    page->setMovementsOnly(true);
    settle(page);
    std::vector<QString> listed;
    for (const auto &a : page->sheet().accounts)
        listed.push_back(a.accountNo);
    // Both conditions apply together: the account must belong to the revenue class and have moved
    // in the period. Two accounts remain, and as each starts on a page of its own, the detailed
    // document has two pages.
    EXPECT_EQ(listed, (std::vector<QString>{"421", "422"}));
    page->setKind(GeneralLedgerDoc::Kind::Detailed);
    settle(page);
    EXPECT_EQ(page->documentPages(), 2);
    saveScreenshot(m_window.get(), QStringLiteral("ledger_detailed_ar"), 400);

    // A period without vouchers and the movements switch on: nothing listed, no
    // detailed page, totals of 0.00 and a balanced trial balance.
    page->setPeriod({QDate(2025, 1, 1), QDate(2025, 1, 31)});
    settle(page);
    EXPECT_TRUE(page->sheet().accounts.empty());
    EXPECT_EQ(page->documentPages(), 0);
    EXPECT_TRUE(page->findChild<QWidget *>(QStringLiteral("ledgerEmpty"))->isVisible());
    // The detailed kind has nothing to print without accounts, but the trial balance still makes
    // its one page, with zero totals that count as balanced.
    page->setKind(GeneralLedgerDoc::Kind::Trial);
    settle(page);
    EXPECT_TRUE(page->sheet().balanced);
    EXPECT_EQ(page->sheet().trialDebit, QStringLiteral("0.00"));
    EXPECT_EQ(page->documentPages(), 1);
}

// "Cancel" while the figures of another period load or the document of another kind is
// made (each waiting behind a held store reader): the page shows the document, period
// and kind it showed before, and the stopped job delivers nothing later.
TEST_F(LedgerPagesTest, CancelLeavesTheLedgerAsItWas)
{
    openStore();
    postExample();
    auto *page = openTab<GeneralLedgerPage>(FinanceScreen::GeneralLedgerTab);
    ASSERT_TRUE(page);
    // A copy of the bytes, kept as the reference for both rounds. It is compared in full, so even
    // a document made again with other contents would be noticed.
    const QByteArray shown = page->document();
    const QString period = page->periodText();
    ASSERT_FALSE(shown.isEmpty());
    // The first round cancels the loading of another period's figures, the second the making of
    // another kind of document. Each has its own progress display. The second round also relies on
    // the first having left the page in its old state.
    for (const bool reload : {true, false}) {
        // While the reader is held the job cannot finish, so the click on "Cancel" is sure to
        // reach a job that is still waiting, however fast the machine is.
        ReaderHold hold(m_app->storeReader());
        if (reload)
            page->setPeriod({QDate(2025, 2, 1), QDate(2025, 2, 28)});
        else
            page->setKind(GeneralLedgerDoc::Kind::Summary);
        JobProgress *progress = reload ? page->loadProgress() : page->renderProgress();
        ASSERT_TRUE(page->isLoading()) << reload;
        ASSERT_TRUE(progress->isVisible()) << reload;
        if (reload) {
            shootAtScreenSizes(QStringLiteral("ledger_progress_en"), 700);
            setLanguage(QStringLiteral("ar"));
            shootAtScreenSizes(QStringLiteral("ledger_progress_ar"), 0);
            // Back to English before the comparisons, so that the page is compared in the language
            // in which its texts were noted.
            setLanguage(QStringLiteral("en"));
        }
        QTest::mouseClick(progress->cancelButton(), Qt::LeftButton);
        // Checked while the reader is still held: the page must be free again at once and not only
        // when the stopped job gets its turn.
        EXPECT_FALSE(page->isLoading()) << reload;
        EXPECT_FALSE(progress->isVisible()) << reload;
        EXPECT_TRUE(page->searchField()->isVisible()) << reload;
        EXPECT_EQ(page->document(), shown) << reload;
        EXPECT_EQ(page->periodText(), period) << reload;
        EXPECT_EQ(page->kind(), GeneralLedgerDoc::Kind::Detailed) << reload;
        // Now the stopped job may run. The wait for an empty reader lets it come to its end, and
        // the short pause after that gives a result sent late the time to arrive. Without both,
        // the last comparison could pass too early.
        hold.release();
        ASSERT_TRUE(QTest::qWaitFor([this] { return m_app->storeReader().pending() == 0; }, 5000));
        QTest::qWait(50);
        EXPECT_EQ(page->document(), shown) << reload;
    }
    // The next load runs to its end.
    page->setPeriod({QDate(2025, 2, 1), QDate(2025, 2, 28)});
    // A cancelled load must not block the page for later ones, so the same period is asked for
    // again and this time has to arrive.
    settle(page);
    EXPECT_NE(page->periodText(), period);
    EXPECT_FALSE(page->document().isEmpty());
}

TEST_F(LedgerPagesTest, CostCentresOfFebruary)
{
    openStore();
    postExample();
    auto *page = openTab<CostCenterBalancesPage>(FinanceScreen::CostCenterBalancesTab);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->kind(), CostCentersDoc::Kind::Summary);
    page->setPeriod({QDate(2025, 2, 1), QDate(2025, 2, 28)});
    settle(page);

    const CostCentersSheet &s = page->sheet();
    // The six centres are always listed, used or not. The example's vouchers name no centre, so
    // the first one takes them all, and its total equals the 4620.00 of the general ledger for the
    // same month.
    ASSERT_EQ(s.centers.size(), 6u);
    const auto &admin = s.centers.front();
    EXPECT_EQ(admin.code, QStringLiteral("CC001"));
    EXPECT_EQ(admin.total, QStringLiteral("4620.00"));
    std::vector<std::tuple<QString, QString, QString>> lines;
    for (const auto &l : admin.lines)
        lines.emplace_back(l.key, l.amount, l.share);
    // Shares are parts of the centre's total: 2520 / 4620 is 54.5% and 100 / 4620 is 2.2%. Each is
    // rounded by itself, so together they make 99.9%. The lines are not sorted by amount, as
    // 100.00 stands before 500.00.
    const std::vector<std::tuple<QString, QString, QString>> expected = {
        {"غير محدد", "2520.00", "54.5%"},         {"المبيعات", "1300.00", "28.1%"},
        {"مردودات المبيعات", "100.00", "2.2%"}, {"المشتريات", "500.00", "10.8%"},
        {"إيجار المحل", "200.00", "4.3%"}};
    EXPECT_EQ(lines, expected);
    // The variance is budget minus actual: 50000 - 4620 = 45380, which is 90.8% of the budget. The
    // usage is the other part, 4620 / 50000 = 9.2%.
    EXPECT_EQ(admin.variance, QStringLiteral("45380.00"));
    EXPECT_EQ(admin.varianceShare, QStringLiteral("90.8%"));
    EXPECT_EQ(admin.usage, QStringLiteral("9.2%"));
    EXPECT_EQ(admin.rating, QStringLiteral("ممتاز"));
    for (size_t i = 1; i < s.centers.size(); ++i) {
        EXPECT_EQ(s.centers[i].total, QStringLiteral("0.00"));
        EXPECT_TRUE(s.centers[i].lines.empty());
    }
    EXPECT_EQ(s.totalBudget, QStringLiteral("290000.00"));
    EXPECT_EQ(s.totalActual, QStringLiteral("4620.00"));
    // The totals keep the same rule across the centres: 290000 - 4620 = 285380, with the five
    // unused centres adding only their budgets.
    EXPECT_EQ(s.totalVariance, QStringLiteral("285380.00"));

    const PdfContent summary = read(page->document(), "centres.pdf");
    ASSERT_EQ(summary.pages, 1);
    for (const char *figure : {"290000.00", "4620.00", "285380.00", "50000.00", "90.8%"})
        EXPECT_TRUE(hasAmount(summary, 0, figure)) << figure << " " << summary.texts.value(0).toStdString();
    EXPECT_TRUE(summary.pageHas(0, QStringLiteral("45380.00")) || summary.pageHas(0, QStringLiteral("00.45380")));
    saveScreenshot(m_window.get(), QStringLiteral("centres_summary_en"), 400);
    shootDocument(page->document(), QStringLiteral("centres_summary_doc"));

    page->setKind(CostCentersDoc::Kind::Detailed);
    settle(page);
    const PdfContent detailed = read(page->document(), "detailed.pdf");
    ASSERT_GE(detailed.pages, 1);
    for (const char *figure : {"2520.00", "1300.00", "100.00", "500.00", "200.00", "54.5%", "28.1%", "2.2%", "10.8%",
                               "4.3%"})
        EXPECT_TRUE(hasAmount(detailed, 0, figure)) << figure << " " << detailed.texts.value(0).toStdString();
    shootDocument(page->document(), QStringLiteral("centres_detailed_doc"));

    setLanguage(QStringLiteral("ar"));
    page->setKind(CostCentersDoc::Kind::Performance);
    settle(page);
    const PdfContent performance = read(page->document(), "performance.pdf");
    // The percent sign and the digits may come out in another order when the text is taken from a
    // right-to-left page, so three spellings of the same 9.2% are accepted.
    EXPECT_TRUE(performance.has(QStringLiteral("9.2%")) || performance.has(QStringLiteral("%9.2")) ||
                performance.has(QStringLiteral("%2.9")))
        << performance.texts.join(QStringLiteral(" | ")).toStdString();
    saveScreenshot(m_window.get(), QStringLiteral("centres_performance_ar"), 400);
    shootDocument(page->document(), QStringLiteral("centres_performance_doc"));
}

// The note's code decides before the accounts; a marker without a known code counts
// the voucher nowhere; without the marker the accounts decide.
TEST(CostCenterAllocation, NoteCodesAndAutomaticChoice)
{
    // Builds an account in memory without a database. A null parent leaves parentNo unset. Names
    // are read as UTF-8 because they are Arabic, while numbers and types are plain Latin text.
    auto account = [](const char *no, const char *parent, const char *name, const char *type = "debtor",
                      const char *subType = "budget") {
        Account a;
        a.accountNo = QString::fromLatin1(no);
        if (parent)
            a.parentNo = QString::fromLatin1(parent);
        a.name = QString::fromUtf8(name);
        a.type = QString::fromLatin1(type);
        a.subType = QString::fromLatin1(subType);
        return a;
    };
    const Account cash = account("12101", "121", "الخزينة الرئيسية");
    const Account sales = account("421", "42", "المبيعات", "creditor", "profits_and_losses");
    const Account other = account("41", "4", "إيرادات أخري", "creditor", "profits_and_losses");
    const Account rent = account("512", "51", "إيجار", "debtor", "profits_and_losses");
    const Account salary = account("5113", "51", "راتب أحمد", "debtor", "profits_and_losses");
    const Account tech = account("5114", "51", "برمجة", "debtor", "profits_and_losses");
    const Account marketing = account("531", "53", "إعلانات");
    const Account operations = account("521", "52", "تشغيل");
    const Account customer = account("12501", "125", "عميل");
    // An account with nothing filled in stands for a side of the voucher that could not be found.
    // The choice must still give an answer for it.
    const Account none;
    const std::vector<Account> chart = {cash, sales, other, rent, salary, tech, marketing, operations, customer};

    struct Case
    {
        const char *note;
        const Account *from;
        const Account *to;
        const char *code;
    };
    // The first three cases vary the blanks after the marker: one, none and three. The third also
    // has no accounts, so the code alone is enough. A note without the marker, such as that of the
    // sale, changes nothing. Of the two revenue accounts only 41 leads to CC002, while 421 falls
    // to CC001, and under "51" the name of the account tells CC004 from CC005.
    const Case cases[] = {
        {"مركز التكلفة: CC004 صيانة الحاسوب", &cash, &rent, "CC004"},
        {"دفعة مركز التكلفة:CC006", &cash, &rent, "CC006"},
        {"مركز التكلفة:   CC002", &none, &none, "CC002"},
        {"مركز التكلفة: CC009", &cash, &rent, "CC009"},   // no such centre: counted nowhere
        {"مركز التكلفة: الإدارة", &cash, &rent, ""},      // no code after the marker: nowhere
        {"مركز التكلفة:", &cash, &rent, ""},
        {"", &marketing, &operations, "CC002"},
        {nullptr, &operations, &cash, "CC003"},
        {"نقل", &sales, &cash, "CC001"},
        {nullptr, &cash, &other, "CC002"},
        {nullptr, &cash, &rent, "CC001"},     // under "51", only the from-account's name decides
        {nullptr, &salary, &cash, "CC005"},
        {nullptr, &tech, &cash, "CC004"},
        {nullptr, &cash, &customer, "CC001"},
        {nullptr, &none, &none, "CC001"},
    };
    for (const Case &c : cases) {
        // A voucher without a note and one with a blank note are different inputs, so a null
        // pointer becomes nullopt and not an empty text. Both must leave the choice to the
        // accounts.
        const std::optional<QString> note =
            c.note ? std::optional<QString>(QString::fromUtf8(c.note)) : std::nullopt;
        EXPECT_EQ(CostCenters::codeOf(note, *c.from, *c.to), QString::fromLatin1(c.code)) << (c.note ? c.note : "-");
    }
    EXPECT_EQ(CostCenters::noteCode(QStringLiteral("بلا رمز")), std::nullopt);

    // Keys: an expense account's name first, then a revenue account's, else "غير محدد".
    EXPECT_EQ(CostCenters::accountKey(cash, rent, chart), QStringLiteral("إيجار"));
    EXPECT_EQ(CostCenters::accountKey(sales, cash, chart), QStringLiteral("المبيعات"));
    // Both accounts could give the key here. The expense account wins although it is on the
    // receiving side, so the order of the two sides does not matter.
    EXPECT_EQ(CostCenters::accountKey(sales, rent, chart), QStringLiteral("إيجار"));
    EXPECT_EQ(CostCenters::accountKey(cash, customer, chart), QStringLiteral("غير محدد"));
    EXPECT_EQ(CostCenters::accountKey(none, none, chart), QStringLiteral("غير محدد"));
}

// A note's code on stored vouchers: CC004 and CC006 by their notes, an unknown code and
// a marker without a code counted nowhere; the figures of the Part's examples.
TEST_F(LedgerPagesTest, NoteCodesOnStoredVouchers)
{
    openStore();
    // Posting needs the account to exist. This test does not load the worked example, so it makes
    // the rent account itself.
    addAccount(QStringLiteral("512001"), QStringLiteral("إيجار المحل"), QStringLiteral("512"));
    const QDateTime when(QDate(2025, 2, 10), QTime(10, 0));
    // The note is written onto the row with the highest rowid, so it must follow its own post
    // directly; another voucher in between would receive it instead. ASSERT in here leaves only
    // the lambda, and the test goes on after a failed post.
    auto note = [&](double price, const char *text) {
        ASSERT_TRUE(post("12101", "512001", price, when));
        m_service->database().execute("UPDATE bonds SET note = ? WHERE rowid = (SELECT MAX(rowid) FROM bonds)",
                                      Json::array({ss(QString::fromUtf8(text))}));
    };
    note(12500, "مركز التكلفة: CC004 أجهزة");
    note(40000, "مركز التكلفة:CC005");
    note(77, "مركز التكلفة: CC009");
    note(88, "مركز التكلفة: إدارة");
    ASSERT_TRUE(post("12101", "512001", 30, when.addDays(1))); // no note: CC001
    // The range runs up to midnight of 1 March, so that 28 February is covered to its last moment.
    const auto figures = CostCenters::allocate(m_service->database(), m_service->accounts(),
                                               QDateTime(QDate(2025, 2, 1), QTime(0, 0)),
                                               QDateTime(QDate(2025, 3, 1), QTime(0, 0)));
    const CostCentersSheet s = CostCenters::sheet(figures, {}, {});
    std::map<QString, QString> totals;
    for (const auto &c : s.centers)
        totals[c.code] = c.total;
    // The map is compared whole: the unknown code CC009 must not appear as a seventh centre, and
    // the 77 and 88 must not slip into CC001, which holds just the 30 of the voucher without a
    // note.
    EXPECT_EQ(totals, (std::map<QString, QString>{{"CC001", "30.00"},
                                                  {"CC002", "0.00"},
                                                  {"CC003", "0.00"},
                                                  {"CC004", "12500.00"},
                                                  {"CC005", "40000.00"},
                                                  {"CC006", "0.00"}}));
    // The centres stand in the order of their codes, so index 3 is CC004. Its budget is 40000:
    // 40000 - 12500 = 27500, and the shares of 68.75% and 31.25% are both rounded up, to 68.8% and
    // 31.3%.
    const auto &it = s.centers[3];
    EXPECT_EQ(it.variance, QStringLiteral("27500.00"));
    EXPECT_EQ(it.varianceShare, QStringLiteral("68.8%"));
    EXPECT_EQ(it.usage, QStringLiteral("31.3%"));
    // CC005 has spent 40000 of 35000. The variance turns negative and is still measured against
    // the budget: -5000 / 35000 = -14.3%, with a usage of 114.3% that is not capped at 100%.
    const auto &people = s.centers[4];
    EXPECT_EQ(people.variance, QStringLiteral("-5000.00"));
    EXPECT_EQ(people.varianceShare, QStringLiteral("-14.3%"));
    EXPECT_EQ(people.usage, QStringLiteral("114.3%"));
    EXPECT_EQ(people.rating, QStringLiteral("يحتاج تحسين"));
    EXPECT_TRUE(people.overBudget);
    // 12500 + 40000 + 30 = 52530. The 77 and 88 that belong to no centre are missing from the
    // grand total too.
    EXPECT_EQ(s.totalActual, QStringLiteral("52530.00"));
}

// A ledger of a few hundred entries runs onto several pages, the header row on each,
// its totals after the last entry.
TEST(GeneralLedgerDocument, LongLedgerFlowsOntoPages)
{
    GeneralLedgerSheet sheet;
    sheet.start = QStringLiteral("2025-01-01");
    sheet.end = QStringLiteral("2025-12-31");
    GeneralLedgerSheet::Account a;
    a.accountNo = QStringLiteral("12101");
    a.name = QStringLiteral("الخزينة الرئيسية");
    a.opening = QStringLiteral("0.00");
    // Each entry gets its own reference, 700000 to 700299, so that it can be found again in the
    // document. Balances are given to format in hundredths: 125 is 1.25, and after 300 entries
    // 37500 is 375.00.
    for (int i = 0; i < 300; ++i)
        a.entries.push_back({QStringLiteral("2025-03-01"), QStringLiteral("من المبيعات"),
                             QString::number(700000 + i), QStringLiteral("1.25"), {},
                             BalanceEngine::format(125 * (i + 1)), false});
    a.debit = QStringLiteral("375.00");
    a.credit = QStringLiteral("0.00");
    a.closing = QStringLiteral("375.00");
    // The sheet takes a copy, so the same variable can be turned into the second account without
    // touching the first.
    sheet.accounts.push_back(a);
    a.accountNo = QStringLiteral("421");
    // Keeps the first three entries and gives them references from 800000 on, so a search for the
    // first account's numbers cannot hit the second account's page.
    a.entries.resize(3);
    for (int i = 0; i < 3; ++i)
        a.entries[size_t(i)].reference = QString::number(800000 + i);
    sheet.accounts.push_back(a);
    TempSupportDir dir;
    const QString path = dir.file(QStringLiteral("ledger.pdf"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(GeneralLedgerDoc::render(sheet, GeneralLedgerDoc::Kind::Detailed));
    f.close();
    const PdfContent pdf = readPdf(path);
    ASSERT_GT(pdf.pages, 5);
    // Blanks are taken out first, since a number may be split by them in the extracted text and
    // would then not be found.
    QStringList pages;
    for (const QString &t : pdf.texts)
        pages.push_back(QString(t).remove(QLatin1Char(' ')));
    // The first account's pages, then the second account on a page of its own.
    const int last = pdf.pages - 2;
    for (int p = 0; p <= last + 1; ++p)
        EXPECT_TRUE(pdf.pageHas(p, QStringLiteral("التاريخ"))) << p;
    // An entry on no page was lost at a page break, and one on two pages was printed twice, so the
    // count must be exactly 1.
    for (int i = 0; i < 300; ++i) {
        int found = 0;
        for (int p = 0; p <= last; ++p)
            found += pages[p].contains(QString::number(700000 + i)) ? 1 : 0;
        EXPECT_EQ(found, 1) << i;
    }
    // The last entry must share its page with the totals; the closing row may not appear on any
    // page before the end of an account.
    EXPECT_TRUE(pages[last].contains(QString::number(700299)));
    for (int p = 0; p <= last + 1; ++p)
        EXPECT_EQ(pdf.pageHas(p, QStringLiteral("الختامي")), p == last || p == last + 1) << p;
    EXPECT_TRUE(pdf.pageHasFigure(last, QStringLiteral("375.00")));
    EXPECT_TRUE(pages[last + 1].contains(QStringLiteral("421")));
    EXPECT_TRUE(pages[last + 1].contains(QStringLiteral("800002")));
}

// The detailed ledger of 3,000 entries counts its lines and then its pages in its job,
// and stops between them when the job is cancelled from another thread.
TEST(GeneralLedgerDocument, ACancelledJobStopsTheDetailedLedgerMidway)
{
    // Totals and dates stay blank, as this document is never finished. What counts is the number
    // of entries, which makes the work long enough to be stopped in the middle.
    GeneralLedgerSheet sheet;
    GeneralLedgerSheet::Account a;
    a.accountNo = QStringLiteral("12101");
    a.name = QStringLiteral("الخزينة الرئيسية");
    for (int i = 0; i < 3000; ++i)
        a.entries.push_back({QStringLiteral("2025-03-01"), QStringLiteral("من المبيعات"), QString::number(700000 + i),
                             QStringLiteral("1.25"), {}, BalanceEngine::format(125 * (i + 1)), false});
    sheet.accounts.push_back(a);
    // Each stage gets a new job, because a cancelled one could not be used to reach the next
    // stage. In the second round the lines are all done before the cancel comes.
    for (const JobToken::Stage stage : {JobToken::Stage::Lines, JobToken::Stage::Pages}) {
        JobToken job;
        // Ends the watching thread when the render returns before the cancel was given. Without it
        // the loop would run on and join would wait forever.
        std::atomic_bool over{false};
        // Watches the job from outside while the render runs on the test's thread, so progress and
        // cancel must bear being called from another thread. It waits for 3 finished steps, which
        // proves that the stage had really begun.
        std::thread canceller([&] {
            while (!over.load()) {
                const JobToken::Progress p = job.progress();
                if (p.stage == stage && p.done >= 3) {
                    job.cancel();
                    return;
                }
                std::this_thread::yield();
            }
        });
        EXPECT_THROW(GeneralLedgerDoc::render(sheet, GeneralLedgerDoc::Kind::Detailed, &job), JobCancelled);
        // The flag must be set before the join. EXPECT_THROW goes on after a failure, so these
        // lines are reached in either case; leaving the scope with the thread unjoined would end
        // the whole program.
        over.store(true);
        canceller.join();
        // Read only after the thread has ended. The counters stay where the job stopped: in the
        // stage that was cancelled and short of its total, so the rest of the work was not carried
        // out.
        const JobToken::Progress stopped = job.progress();
        EXPECT_EQ(stopped.stage, stage);
        EXPECT_LT(stopped.done, stopped.total);
    }
}

} // namespace
