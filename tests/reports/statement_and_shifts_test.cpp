/*
 * Checks the account statement page and the work shifts page from stored rows to the finished PDF.
 * The fixture's helpers write accounts, vouchers, shifts and sales into the test store; a test
 * then gives a page an account and a span, or clicks a shift's view button, which only starts the
 * report. The document is written through the store reader, so tests wait until the preview exists
 * before they read its file. Other tests cover the time before that: progress, cancelling, leaving
 * the page and failing, after which the list of PDF files must be what it was at the start.
 * Account balances move with the vouchers, so an account has to be read again from the store after
 * posting.
 */
#include "pdf_reader_fixture.h"
#include "screen_texts.h"
#include "screens_fixture.h"
#include "screenshots.h"
#include "services/service_parts.h"
#include "test_support.h"

#include "models/bond.h"
#include "models/sell.h"
#include "models/session.h"
#include "screens/reports/account_statement_report_screen.h"
#include "screens/reports/report_period_card.h"
#include "screens/reports/report_screens.h"
#include "screens/reports/reports_screen.h"
#include "screens/reports/sessions_screen.h"
#include "services/account_statement_report.h"
#include "services/database.h"
#include "services/database_service.h"
#include "services/store_reader.h"
#include "services/helpers/bond_helper.h"
#include "utils/date_time.h"
#include "widgets/document_viewer_dialog.h"
#include "widgets/floating_message.h"
#include "widgets/job_progress.h"
#include "widgets/searchable_picker.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>

namespace {

// Opens a store for each test, signs in a user and offers helpers that fill the store. Accounts,
// shifts and sales are inserted directly as rows, while vouchers go through the bond helper
// because they must also move the balances.
class StatementAndShiftsTest : public ScreensTest
{
protected:
    void registerScreens() override
    {
        // The base screens stay registered; the report screens are added to the same router, which
        // openReportsAt needs for its "/reports" path.
        ScreensTest::registerScreens();
        registerReportScreens(*m_router, *m_app);
    }
    void SetUp() override
    {
        ScreensTest::SetUp();
        open();
        m_app->setUser(addUser(QStringLiteral("Reporter"), QStringLiteral("reporter"), QStringLiteral("secret1"),
                               {QStringLiteral("reports")}));
        // The shifts each test makes are the store's only ones.
        m_service->database().execute("DELETE FROM sessions");
    }

    // The id is made from the number, so a number can be used once per test. The chart is reloaded
    // after the direct insert so that accountByNo finds the new row. The returned copy keeps its
    // opening state: vouchers posted later do not change it, and storedAccount gives the current
    // one.
    Account addStatementAccount(const QString &no, const QString &name, const QString &parent, const QString &type)
    {
        Account a;
        a.id = QStringLiteral("acc-") + no;
        a.accountNo = no;
        a.name = name;
        a.type = type;
        a.subType = QStringLiteral("budget");
        // A top account keeps parentNo unset instead of holding an empty text.
        if (!parent.isEmpty())
            a.parentNo = parent;
        m_service->database().insert("accounts", a.toMap());
        m_service->accountChart().reload();
        return a;
    }
    // The account of that number, made a plain account when the store has none.
    QString idOfNo(const char *no)
    {
        const QString number = QString::fromLatin1(no);
        // The first digit picks the type of a missing account: 1 and 5 become debtor, anything
        // else creditor. So 12101 and 5 are debtor accounts and 421 is a creditor account.
        if (!m_service->accountByNo(number))
            addStatementAccount(number, number, QString(), number.startsWith(QLatin1Char('1')) || number.startsWith(QLatin1Char('5'))
                                                               ? QStringLiteral("debtor") : QStringLiteral("creditor"));
        return *m_service->accountByNo(number)->id;
    }
    // The price goes to the creditor side of `from` and the debtor side of `to`. A sale on credit
    // therefore runs from the sales account to the customer, and a payment from the customer to
    // cash. The assertion ends only this helper when it fails; the calling test goes on.
    void postStatementVoucher(const QString &id, const QString &from, const QString &to, double price, const QDateTime &at)
    {
        Bond b;
        b.id = id;
        // Taken from the store's own counter, so vouchers posted one after another follow its
        // numbering.
        b.serialNo = ServiceParts::documentCounters(*m_service).getCurrentBondNo();
        b.fromAccount = from;
        b.fromName = QStringLiteral("from");
        b.toAccount = to;
        b.toName = QStringLiteral("to");
        b.user = QStringLiteral("u1");
        b.userName = QStringLiteral("Reporter");
        b.type = QStringLiteral("transfer");
        b.price = price;
        b.createdAt = at;
        ASSERT_TRUE(m_service->bondHelper().createBond(b));
    }
    // The account as stored now (balances moved by the vouchers).
    Account storedAccount(const QString &no) const
    {
        // Without the reload the chart could still hold the balance from before the last voucher.
        m_service->accountChart().reload();
        return *m_service->accountByNo(no);
    }
    // An empty `finished` makes a shift that is still open. The user id is derived from the name,
    // as in addShiftSale, so the same name means the same user in both.
    void addShift(const QString &id, const QString &user, const QDateTime &started, std::optional<QDateTime> finished)
    {
        Session s;
        s.id = id;
        s.user = QStringLiteral("u-") + user;
        s.userName = user;
        s.started = started;
        s.finished = finished;
        m_service->database().insert("sessions", s.toMap());
    }
    // The whole amount is paid in cash, so total and cash are equal and a summary's total is the
    // plain sum of the amounts given here.
    void addShiftSale(const QString &no, const QString &user, double cash, const QDateTime &at)
    {
        Sell sale;
        sale.id = QStringLiteral("shift-sale-") + no;
        sale.invoiceNo = no;
        sale.user = QStringLiteral("u-") + user;
        sale.userName = user;
        sale.type = QStringLiteral("Cash");
        sale.total = cash;
        sale.cash = cash;
        sale.createdAt = at;
        m_service->database().insert("sales", sale.toMap());
    }
    // The text of the statement row of voucher `id`: from its reference to the next row.
    static QString statementRow(const QString &page, const QString &id)
    {
        // The space after the reference keeps "c1" from matching the start of a longer one such as
        // "c10".
        const auto at = page.indexOf(id + QLatin1Char(' '));
        if (at < 0)
            return QString();
        // The first " -- " after the reference is the row's own empty side, so the search goes on
        // 4 characters later, past that marker, to find the next one. The cut ends 30 characters
        // beyond it, or at the end of the page when there is no further marker, because mid()
        // takes -1 as "the rest".
        const auto next = page.indexOf(QStringLiteral(" -- "), page.indexOf(QStringLiteral(" -- "), at) + 4);
        return page.mid(at, next < 0 ? -1 : next - at + 30);
    }
    // Returns null when the top screen is not the reports screen, so callers assert the result
    // before using it. The tab is set only after the screen is visible, and pending deletions are
    // flushed so that the tab page shown before does not linger into the test.
    ReportsScreen *openReportsAt(int tab)
    {
        EXPECT_TRUE(m_router->push(QStringLiteral("/reports")));
        auto *screen = qobject_cast<ReportsScreen *>(m_router->top());
        EXPECT_TRUE(screen && eventually([screen] { return screen->isVisible(); }));
        if (screen)
            screen->setCurrentIndex(tab);
        flushDeletes();
        return screen;
    }
};

} // namespace

// Runs a debtor and a creditor account through the page. On the debtor account an amount on the
// debtor side raises the balance, on the creditor account it lowers it, and both must come out as
// positive running balances.
TEST_F(StatementAndShiftsTest, StatementPutsEachAmountUnderItsSideFromTheBalanceBroughtForward)
{
    const Account customer = addStatementAccount(QStringLiteral("1259001"), QStringLiteral("Khalid"), QStringLiteral("125"),
                                                 QStringLiteral("debtor"));
    const Account supplier = addStatementAccount(QStringLiteral("2119001"), QStringLiteral("Nour Supplies"),
                                                 QStringLiteral("211"), QStringLiteral("creditor"));
    const QDate first(2025, 3, 1);
    const QDate last(2025, 3, 31);
    const QString sales = idOfNo("421");
    const QString cash = idOfNo("12101");
    // The customer owed 1,000 before the span; bought 100 and paid 40 in it, and
    // bought 5 more after it.
    postStatementVoucher(QStringLiteral("c0"), sales, *customer.id, 1000, QDateTime(first.addDays(-1), QTime(23, 59, 59, 500)));
    // These sit on the edges of the span: c1 at the first instant of the first day and c2 in the
    // last half second of the last day both belong to it, while c3 at the next midnight does not.
    // An end bound of 23:59:59 sharp would lose c2.
    postStatementVoucher(QStringLiteral("c1"), sales, *customer.id, 100, QDateTime(first, QTime(0, 0)));
    postStatementVoucher(QStringLiteral("c2"), *customer.id, cash, 40, QDateTime(last, QTime(23, 59, 59, 500)));
    postStatementVoucher(QStringLiteral("c3"), sales, *customer.id, 5, QDateTime(last.addDays(1), QTime(0, 0)));
    // The supplier: bought from on credit 300, paid 120.
    postStatementVoucher(QStringLiteral("s1"), *supplier.id, idOfNo("5"), 300, QDateTime(QDate(2025, 3, 4), QTime(10, 0)));
    // The supplier's balance grows on the creditor side, 0 + 300 = 300, and falls on the debtor
    // side, 300 - 120 = 180.
    postStatementVoucher(QStringLiteral("s2"), cash, *supplier.id, 120, QDateTime(QDate(2025, 3, 9), QTime(10, 0)));

    // `ids` and `rows` run in parallel: rows[i] is the text expected in the row of voucher ids[i],
    // with "--" for the side that has no amount.
    struct Case
    {
        QString accountNo;
        QString opening;
        QStringList ids;
        QStringList rows; // debtor, creditor and balance of each row
    };
    const Case cases[] = {
        {customer.accountNo, QStringLiteral("1,000.00"), {QStringLiteral("c1"), QStringLiteral("c2")},
         {QStringLiteral("100.00 -- 1,100.00"), QStringLiteral("-- 40.00 1,060.00")}},
        {supplier.accountNo, QStringLiteral("0.00"), {QStringLiteral("s1"), QStringLiteral("s2")},
         {QStringLiteral("-- 300.00 300.00"), QStringLiteral("120.00 -- 180.00")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.accountNo.toStdString());
        // `customer` and `supplier` are copies from before the vouchers, so the page gets the
        // account as it stands now.
        const Account account = storedAccount(c.accountNo);
        AccountStatementReportScreen page(*m_app);
        page.period()->setStart(first);
        page.period()->setEnd(last);
        page.setAccount(account);
        ASSERT_TRUE(page.create());
        // create() returning true only means that the work has begun; the file may be read once
        // there is a preview.
        ASSERT_TRUE(eventually([&] { return page.preview() != nullptr; }));
        const PdfContent pdf = readPdf(page.preview()->file());
        ASSERT_EQ(pdf.pages, 1);
        const QString &text = pdf.texts[0];
        EXPECT_TRUE(text.contains(QStringLiteral("Opening balance 2025-03-01 -- -- ") + c.opening)) << text.toStdString();
        for (int i = 0; i < c.ids.size(); ++i)
            EXPECT_TRUE(statementRow(text, c.ids[i]).contains(c.rows[i])) << text.toStdString();
        // c0 may appear only as part of the opening balance, and c3 not at all.
        EXPECT_FALSE(text.contains(QStringLiteral("c0 ")));
        EXPECT_FALSE(text.contains(QStringLiteral("c3 ")));
        // The preview is closed before the next account, so its dialog cannot be taken for the
        // next one's.
        closeOverlayDialogs();
        flushDeletes();
    }

    // The last running balance is the account's balance as at the span's end.
    const StatementUtils statement =
        AccountStatementReport::build(m_service->rows(), storedAccount(customer.accountNo), first, last);
    ASSERT_EQ(statement.segments.size(), 2);
    EXPECT_EQ(statement.segments.last().balance, 1060.0);
    // The stored balance also holds c3, which lies after the span: 1000 + 100 - 40 + 5 = 1065,
    // against 1060 at the span's end.
    EXPECT_EQ(storedAccount(customer.accountNo).balance, 1065.0);
}

// Vouchers a plain SQLite client wrote with amounts beyond the program's bound (1e300 and
// just above 1e12; the program refuses both): the statement leaves them out, in the
// balance brought forward and among its rows, with one warning naming each, and reads
// as it did without them, on the page's document as when built directly. No reader
// meets them, so no second note names them.
TEST_F(StatementAndShiftsTest, StatementLeavesOutVouchersBeyondTheBound)
{
    const Account customer = addStatementAccount(QStringLiteral("1259003"), QStringLiteral("Rami"), QStringLiteral("125"),
                                                 QStringLiteral("debtor"));
    const QDate first(2025, 3, 1);
    const QDate last(2025, 3, 31);
    const QString sales = idOfNo("421");
    const QString cash = idOfNo("12101");
    postStatementVoucher(QStringLiteral("r0"), sales, *customer.id, 1000, QDateTime(first.addDays(-3), QTime(10, 0)));
    postStatementVoucher(QStringLiteral("r1"), sales, *customer.id, 100, QDateTime(first.addDays(4), QTime(10, 0)));
    postStatementVoucher(QStringLiteral("r2"), *customer.id, cash, 40, QDateTime(first.addDays(9), QTime(10, 0)));

    const std::string columns = "id, serialNo, fromAccount, fromName, toAccount, toName, user, userName, type, price, createdAt";
    // Builds one VALUES group in the order of `columns`. The price is passed as text and placed
    // unquoted, so SQLite reads the number itself; the other values are quoted without escaping
    // and must not contain a quote.
    const auto wild = [&](const char *id, const QString &from, const QString &to, const char *price, const char *at) {
        return "('" + std::string(id) + "', '" + id + "', '" + from.toStdString() + "', 'x', '" + to.toStdString()
               + "', 'x', 'u', 'u', 'transfer', " + price + ", '" + at + "')";
    };
    // One voucher lies before the span and would spoil the opening balance, two lie inside it with
    // the customer on opposite sides, and the last is only 0.01 above 1e12 to test the bound
    // closely.
    const std::string sql = "INSERT INTO bonds (" + columns + ") VALUES "
                            + wild("stmt-wild-before", sales, *customer.id, "1e300", "2025-02-20T10:00:00.000") + ", "
                            + wild("stmt-wild-in", sales, *customer.id, "1e300", "2025-03-07T10:00:00.000") + ", "
                            + wild("stmt-wild-out", *customer.id, cash, "1e300", "2025-03-08T10:00:00.000") + ", "
                            + wild("stmt-wild-edge", sales, *customer.id, "1000000000000.01", "2025-03-12T10:00:00.000")
                            + ";";
    // The plain SQL such a client runs, on the open store's own connection (the program holds
    // an open store for itself: the shell writes it only while the program is closed).
    m_service->database().exec(sql);
    // Makes sure the rows are really there; without them the statement would look right for the
    // wrong reason.
    ASSERT_EQ(m_service->database().scalar("SELECT count(*) FROM bonds WHERE id LIKE 'stmt-wild-%'").get<qint64>(), 4);

    // A message handler is a plain function pointer, so the lambda below cannot capture and needs
    // a static list. It is cleared because a static keeps its content when the test is repeated in
    // one process.
    static std::vector<std::string> warnings;
    warnings.clear();
    // While this handler is installed, messages of other kinds are dropped and not passed on to
    // the previous one.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type == QtWarningMsg)
            warnings.push_back(text.toStdString());
    });
    // Nothing the page reads is said on the standard output.
    ::testing::internal::CaptureStdout();
    // The page's document, written on the store reader's connection.
    AccountStatementReportScreen page(*m_app);
    page.period()->setStart(first);
    page.period()->setEnd(last);
    page.setAccount(storedAccount(customer.accountNo));
    // The outcome is kept in variables and asserted later. A failing ASSERT returns at once, which
    // here would leave the message handler installed and the standard output captured for the
    // tests that follow.
    const bool created = page.create();
    const bool shown = created && eventually([&] { return page.preview() != nullptr; });
    // The same vouchers are read a second time while warnings are still collected, so the count of
    // one per id below holds over both the page's reading and this one.
    const StatementUtils statement =
        AccountStatementReport::build(m_service->rows(), storedAccount(customer.accountNo), first, last);
    // Ends the capture; the handler is put back next, and only then may assertions leave the test.
    const std::string notes = ::testing::internal::GetCapturedStdout();
    qInstallMessageHandler(previous);
    ASSERT_TRUE(created);
    ASSERT_TRUE(shown);

    QStringList ids;
    for (const Segment &row : statement.segments)
        ids << row.bond.id.value_or(QString());
    EXPECT_EQ(ids, (QStringList{QStringLiteral("r1"), QStringLiteral("r2")}));
    EXPECT_EQ(statement.opening, 1000.0);
    // Guards the indexing below. The balances run 1000 + 100 = 1100 and 1100 - 40 = 1060, as if
    // the four large vouchers did not exist.
    ASSERT_EQ(statement.segments.size(), 2);
    EXPECT_EQ(statement.segments[0].balance, 1100.0);
    EXPECT_EQ(statement.segments[1].balance, 1060.0);
    // One warning names each, and nothing else does.
    for (const char *id : {"stmt-wild-before", "stmt-wild-in", "stmt-wild-out", "stmt-wild-edge"}) {
        EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                                [&](const std::string &w) { return w.find(id) != std::string::npos; }),
                  1)
            << id;
        EXPECT_EQ(notes.find(id), std::string::npos) << notes;
    }

    const PdfContent pdf = readPdf(page.preview()->file());
    ASSERT_EQ(pdf.pages, 1);
    const QString &text = pdf.texts[0];
    EXPECT_TRUE(text.contains(QStringLiteral("Opening balance 2025-03-01 -- -- 1,000.00"))) << text.toStdString();
    EXPECT_TRUE(statementRow(text, QStringLiteral("r1")).contains(QStringLiteral("100.00 -- 1,100.00"))) << text.toStdString();
    EXPECT_TRUE(statementRow(text, QStringLiteral("r2")).contains(QStringLiteral("-- 40.00 1,060.00"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("stmt-wild"))) << text.toStdString();
    closeOverlayDialogs();
    flushDeletes();
}

// Follows the generate button through its states: it asks for an account first, then for the rest
// of the setup, and is enabled once account and both dates are set. Whether the dates are in order
// is not part of that; create() checks it.
TEST_F(StatementAndShiftsTest, StatementButtonBadgeAndAccountList)
{
    const Account owing = addStatementAccount(QStringLiteral("1259002"), QStringLiteral("Owing"), QStringLiteral("125"),
                                              QStringLiteral("debtor"));
    AccountStatementReportScreen page(*m_app);
    page.loadData();
    EXPECT_FALSE(page.generateButton()->isEnabled());
    EXPECT_EQ(page.generateButton()->text(), QStringLiteral("Select Account First"));
    // create() refuses on its own, whatever the button's state, and marks the empty date field.
    EXPECT_FALSE(page.create());
    EXPECT_EQ(page.period()->startError(), QStringLiteral("Field is required"));

    // Every account but the main ones; the chip counts them.
    ASSERT_FALSE(page.accounts().empty());
    for (const Account &a : page.accounts())
        EXPECT_FALSE(a.isPrimary) << a.accountNo.toStdString();
    EXPECT_EQ(page.countChipText(), QStringLiteral("%1 Accounts").arg(page.accounts().size()));

    SearchablePickerDialog *dialog = page.accountPicker()->openDialog();
    ASSERT_TRUE(dialog);
    // These are the last digits of 1259002, so the search has to match inside the number and not
    // just at its start.
    dialog->searchField()->setText(QStringLiteral("9002"));
    ASSERT_EQ(dialog->entryCount(), 1);
    dialog->pick(0);
    ASSERT_TRUE(page.accountPicker()->selected());
    EXPECT_EQ(page.details(), (QStringList{QStringLiteral("Owing"), QStringLiteral("Account No: 1259002"),
                                           QStringLiteral("0.00")}));
    EXPECT_EQ(page.generateButton()->text(), QStringLiteral("Complete Configuration"));
    EXPECT_FALSE(page.generateButton()->isEnabled());
    // The start is one day after the end. Both fields are filled, so the button is enabled, and
    // the mistake shows only when create() refuses.
    page.period()->setStart(QDate(2025, 3, 5));
    page.period()->setEnd(QDate(2025, 3, 4));
    EXPECT_TRUE(page.generateButton()->isEnabled());
    EXPECT_EQ(page.generateButton()->text(), QStringLiteral("Generate Account Statement Report"));
    EXPECT_FALSE(page.create());
    EXPECT_EQ(page.period()->spanError(), QStringLiteral("The start date must be on or before the end date"));
    // The error is already on the page when the language changes, so it must be translated in
    // place without another create().
    setLanguage(QStringLiteral("ar"));
    EXPECT_EQ(page.generateButton()->text(), QStringLiteral("إنشاء تقرير كشف الحساب"));
    EXPECT_EQ(page.period()->spanError(), QStringLiteral("يجب أن يكون تاريخ البدء قبل تاريخ الانتهاء أو مساوياً له"));
    // Clearing the account leads back to the first state even though both dates are still filled.
    page.accountPicker()->clearButton()->click();
    EXPECT_EQ(page.generateButton()->text(), QStringLiteral("اختر الحساب أولاً"));
    EXPECT_TRUE(page.details().isEmpty());

    // The badge goes by the stored balance's sign alone: "Debit" below 0, "Credit" from 0.
    struct BadgeCase
    {
        const char *type;
        double balance;
        bool debit;
    };
    // Both types go through zero, positive and negative balances. A creditor at 80 and a debtor at
    // 50 both get "Credit", which shows that the type plays no part.
    for (const BadgeCase &c : {BadgeCase{"debtor", 0, false}, BadgeCase{"debtor", 50, false}, BadgeCase{"debtor", -1, true},
                               BadgeCase{"debtor", -5770258, true}, BadgeCase{"creditor", 0, false},
                               BadgeCase{"creditor", 80, false}, BadgeCase{"creditor", -0.5, true},
                               BadgeCase{"creditor", 5770258, false}}) {
        // Changes a copy in memory only; the store is not touched.
        Account a = owing;
        a.type = QString::fromLatin1(c.type);
        a.balance = c.balance;
        EXPECT_EQ(AccountStatementReportScreen::showsDebitBadge(a), c.debit) << c.type << " " << c.balance;
    }
}

// Leaves the page twice: once while the statement is still being made and once with its preview
// open. Either way the list of PDF files must return to what it was.
TEST_F(StatementAndShiftsTest, StatementFileGoesWithThePageEvenWhileItIsWritten)
{
    const Account customer = addStatementAccount(QStringLiteral("1259003"), QStringLiteral("Huda"), QStringLiteral("125"),
                                                 QStringLiteral("debtor"));
    // The baseline is a list and not a count, so a leftover file is noticed even if another one
    // vanished.
    const QStringList before = supportPdfs();
    ReportsScreen *screen = openReportsAt(ReportsScreen::AccountStatementTab);
    ASSERT_TRUE(screen);
    auto *page = qobject_cast<AccountStatementReportScreen *>(screen->currentPage());
    ASSERT_TRUE(page);
    page->period()->setStart(QDate::currentDate());
    page->period()->setEnd(QDate::currentDate());
    page->setAccount(customer);
    ASSERT_TRUE(page->create());
    EXPECT_TRUE(page->isGenerating());
    EXPECT_TRUE(page->progress()->isVisible());
    EXPECT_FALSE(page->generateButton()->isVisible());
    // Left before the statement is shown: nothing opens and nothing stays behind.
    screen->setCurrentIndex(ReportsScreen::SalesTab);
    flushDeletes();
    // An abandoned job might still finish a little later. Without this pause the checks could run
    // before a late preview or file had the chance to appear.
    QTest::qWait(300);
    EXPECT_TRUE(openOverlayDialogs().isEmpty());
    EXPECT_EQ(supportPdfs(), before);

    screen->setCurrentIndex(ReportsScreen::AccountStatementTab);
    // The pointer from above belongs to the page that was left, so the current page is asked for
    // again and its fields are filled anew.
    page = qobject_cast<AccountStatementReportScreen *>(screen->currentPage());
    ASSERT_TRUE(page);
    page->period()->setStart(QDate::currentDate());
    page->period()->setEnd(QDate::currentDate());
    page->setAccount(customer);
    ASSERT_TRUE(page->create());
    ASSERT_TRUE(eventually([&] { return page->preview() != nullptr; }));
    const QString file = page->preview()->file();
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_NE(QFileInfo(file).fileName(), QStringLiteral("sheet_1.pdf"));
    screen->setCurrentIndex(ReportsScreen::ShiftsTab);
    flushDeletes();
    // The file existed a moment ago, and changing the tab is all that happened since, so it is the
    // page's going that removes it.
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(supportPdfs(), before);
}

// Covers the shift list from an empty store to seven pages and a search. The counters are, in
// order, the number of matching shifts, the open ones on the shown page, the finished ones on the
// shown page, and the page number.
TEST_F(StatementAndShiftsTest, ShiftPagerCountersAndNotices)
{
    SessionsScreen empty(*m_app);
    empty.loadData();
    // Page numbers start at 1 even when there is nothing to show.
    EXPECT_EQ(empty.counters(), (QList<int>{0, 0, 0, 1}));
    EXPECT_EQ(empty.emptyNotice(), (QStringList{QStringLiteral("No work sessions yet"),
                                                QStringLiteral("Sessions will appear here when users start working")}));
    EXPECT_FALSE(empty.pagerShown());

    // With 12 shifts to a page, page p covers (p - 1) * 12 + 1 to p * 12, cut at the total. Page 3
    // of 30 runs from 25 to 30 and not to 36; page 2 of 13 holds one shift and reads 13-13.
    struct PagerCase
    {
        int page;
        int total;
        const char *text;
    };
    for (const PagerCase &c : {PagerCase{1, 13, "Showing 1-12 of 13 sessions"}, PagerCase{2, 13, "Showing 13-13 of 13 sessions"},
                               PagerCase{2, 30, "Showing 13-24 of 30 sessions"}, PagerCase{3, 30, "Showing 25-30 of 30 sessions"}})
        EXPECT_EQ(SessionsScreen::pagerText(c.page, c.total), QString::fromLatin1(c.text));
    struct ElapsedCase
    {
        qint64 seconds;
        const char *text;
    };
    const QDateTime start(QDate(2025, 3, 5), QTime(8, 0));
    // Seconds are cut off and not rounded, so 2 h 5 min 59 s is "2h 5m". Hours are not turned into
    // days, so a shift of 27 hours stays "27h 0m".
    for (const ElapsedCase &c : {ElapsedCase{2 * 3600 + 5 * 60 + 59, "2h 5m"}, ElapsedCase{42 * 60, "0h 42m"},
                                 ElapsedCase{27 * 3600, "27h 0m"}})
        EXPECT_EQ(SessionsScreen::elapsedText(start, start.addSecs(c.seconds)), QString::fromLatin1(c.text));

    // 80 shifts, the newest two open: seven pages, numbered buttons 1 to 5.
    const QDateTime base(QDate(2025, 1, 1), QTime(8, 0));
    // Odd numbers are ann's and even ones Bob's, 40 shifts each, one per day. Number 80 is the
    // newest; 79 and 80 stay open, so ann and Bob have one open shift each. The padded number
    // gives ids such as "shift080".
    for (int i = 1; i <= 80; ++i)
        addShift(QStringLiteral("shift%1").arg(i, 3, 10, QLatin1Char('0')), i % 2 ? QStringLiteral("ann") : QStringLiteral("Bob"),
                 base.addDays(i), i > 78 ? std::nullopt : std::optional<QDateTime>(base.addDays(i).addSecs(8 * 3600)));
    SessionsScreen page(*m_app);
    page.loadData();
    // The newest shifts come first, so both open ones are on page 1, beside 10 finished ones.
    EXPECT_EQ(page.counters(), (QList<int>{80, 2, 10, 1}));
    EXPECT_EQ(page.sessions().front().id, QStringLiteral("shift080"));
    EXPECT_EQ(page.pagerLabel(), QStringLiteral("Showing 1-12 of 80 sessions"));
    QStringList numbers;
    // Buttons that are not in use may exist but be hidden, so hidden ones are skipped.
    for (QPushButton *b : page.pageButtons())
        if (!b->isHidden())
            numbers << b->text();
    EXPECT_EQ(numbers, (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_FALSE(page.previousButton()->isEnabled());
    // The fifth button leads to page 5, and two steps forward to page 7, the last one: six full
    // pages hold 72 shifts and the seventh the remaining 8.
    page.pageButtons()[4]->click();
    page.nextButton()->click();
    page.nextButton()->click();
    EXPECT_EQ(page.currentPage(), 7);
    EXPECT_FALSE(page.nextButton()->isEnabled());
    EXPECT_EQ(page.pagerLabel(), QStringLiteral("Showing 73-80 of 80 sessions"));
    // The open count is 0 here although two shifts are open in the store, since it covers the
    // shown page only.
    EXPECT_EQ(page.counters(), (QList<int>{80, 0, 8, 7}));
    EXPECT_EQ(page.viewButtons().size(), 8);

    // A search loads once typing pauses, from page 1; a name matching nothing.
    page.searchField()->setText(QStringLiteral("A"));
    page.searchField()->setText(QStringLiteral("AN"));
    // Still the old page right after typing, which shows that the search waits and does not load
    // with each letter.
    EXPECT_EQ(page.currentPage(), 7);
    ASSERT_TRUE(eventually([&] { return page.currentPage() == 1; }));
    // "AN" finds "ann" whatever the case: 40 shifts, with her open one, number 79, and 11 finished
    // ones on the first page.
    EXPECT_EQ(page.counters(), (QList<int>{40, 1, 11, 1}));
    page.searchField()->setText(QStringLiteral("zed"));
    ASSERT_TRUE(eventually([&] { return page.total() == 0; }));
    EXPECT_EQ(page.emptyNotice(), (QStringList{QStringLiteral("No results"),
                                               QStringLiteral("Try adjusting your search criteria")}));
}

// "Cancel" while the statement or a shift's summary waits to be written (the store reader
// is held meanwhile): the page is as it was at once, and no file, preview or message is
// left once the reader has gone on.
TEST_F(StatementAndShiftsTest, CancellingTheStatementOrAShiftSummaryLeavesNoFileAndThePageAsBefore)
{
    const Account customer = addStatementAccount(QStringLiteral("1259005"), QStringLiteral("Huda"), QStringLiteral("125"),
                                                 QStringLiteral("debtor"));
    const QDateTime started(QDate(2025, 3, 5), QTime(8, 0));
    addShift(QStringLiteral("s1"), QStringLiteral("Ann"), started, started.addSecs(8 * 3600));
    addShiftSale(QStringLiteral("1"), QStringLiteral("Ann"), 10, started.addSecs(60));
    const QStringList before = supportPdfs();
    // Called with the reader still held and the job already cancelled. Letting the reader go on
    // gives the cancelled job its chance to write or open something, and the checks come after
    // that.
    const auto stoppedLeavingNothing = [&](ReaderHold &hold) {
        hold.release();
        EXPECT_TRUE(eventually([this] { return m_app->storeReader().pending() == 0; }));
        // An empty queue does not mean that its results have been handled here, so the event loop
        // gets a little time to deliver them.
        QTest::qWait(50);
        EXPECT_TRUE(openOverlayDialogs().isEmpty());
        EXPECT_EQ(supportPdfs(), before);
    };

    AccountStatementReportScreen statement(*m_app);
    statement.resize(1000, 700);
    statement.show();
    statement.period()->setStart(QDate::currentDate());
    statement.period()->setEnd(QDate::currentDate());
    statement.setAccount(customer);
    const QString generateText = statement.generateButton()->text();
    // The hold is taken before create(), so the job cannot finish before "Cancel" is clicked,
    // however fast the machine, and the progress stays up for the pictures.
    ReaderHold statementHold(m_app->storeReader());
    ASSERT_TRUE(statement.create());
    ASSERT_TRUE(statement.progress()->isVisible());
    shootAtScreenSizes(&statement, QStringLiteral("statement_progress_en"), 700);
    setLanguage(QStringLiteral("ar"));
    shootAtScreenSizes(&statement, QStringLiteral("statement_progress_ar"), 700);
    // Back to English before the texts are compared, because generateText was taken in English.
    setLanguage(QStringLiteral("en"));
    EXPECT_EQ(statement.progress()->cancelButton()->text(), QStringLiteral("Cancel"));
    QTest::mouseClick(statement.progress()->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(statement.isGenerating());
    EXPECT_FALSE(statement.progress()->isVisible());
    EXPECT_TRUE(statement.generateButton()->isVisible());
    EXPECT_TRUE(statement.generateButton()->isEnabled());
    EXPECT_EQ(statement.generateButton()->text(), generateText);
    // Name, number and balance are still there: cancelling keeps the chosen account.
    EXPECT_EQ(statement.details().size(), 3);
    stoppedLeavingNothing(statementHold);
    EXPECT_FALSE(statement.preview());

    SessionsScreen shifts(*m_app);
    shifts.resize(1000, 700);
    shifts.show();
    shifts.loadData();
    ASSERT_EQ(shifts.viewButtons().size(), 1);
    // Taken after the list has loaded, so it is the summary that waits and not the list with its
    // view button.
    ReaderHold shiftHold(m_app->storeReader());
    shifts.viewButtons().front()->click();
    ASSERT_TRUE(shifts.progress()->isVisible());
    shootAtScreenSizes(&shifts, QStringLiteral("shift_progress_en"), 700);
    setLanguage(QStringLiteral("ar"));
    shootAtScreenSizes(&shifts, QStringLiteral("shift_progress_ar"), 700);
    setLanguage(QStringLiteral("en"));
    QTest::mouseClick(shifts.progress()->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(shifts.isGenerating());
    EXPECT_FALSE(shifts.progress()->isVisible());
    EXPECT_TRUE(shifts.viewButtons().front()->isEnabled());
    stoppedLeavingNothing(shiftHold);
    EXPECT_FALSE(shifts.preview());
}

// The summary goes by time and not by the shift's user: Bob's sale falls in Ann's shift and is
// counted. Both ends of the span belong to it.
TEST_F(StatementAndShiftsTest, ShiftSummaryCountsEverySaleOfItsSpan)
{
    const QDateTime started(QDate(2025, 3, 5), QTime(8, 0));
    const QDateTime finished(QDate(2025, 3, 5), QTime(16, 0));
    addShift(QStringLiteral("s1"), QStringLiteral("Ann"), started, finished);
    addShiftSale(QStringLiteral("1"), QStringLiteral("Ann"), 10, started);
    addShiftSale(QStringLiteral("2"), QStringLiteral("Bob"), 20, finished);
    // One millisecond past the finish and one before the start, these two must stay out, which
    // leaves 10 + 20 = 30. The amounts double, so a wrong total tells which sales were taken in.
    addShiftSale(QStringLiteral("3"), QStringLiteral("Ann"), 40, finished.addMSecs(1));
    addShiftSale(QStringLiteral("4"), QStringLiteral("Ann"), 80, started.addMSecs(-1));
    const QStringList before = supportPdfs();
    {
        // The block ends the page's life before the files are compared, because the summary's file
        // goes with the page.
        SessionsScreen page(*m_app);
        page.loadData();
        ASSERT_EQ(page.viewButtons().size(), 1);
        page.viewButtons().front()->click();
        EXPECT_TRUE(page.isGenerating());
        // The button is disabled while the summary is made, so a second click cannot start
        // another, and it comes back with the preview.
        EXPECT_FALSE(page.viewButtons().front()->isEnabled());
        ASSERT_TRUE(eventually([&] { return page.preview() != nullptr; }));
        EXPECT_TRUE(page.viewButtons().front()->isEnabled());
        EXPECT_EQ(page.summary().total, 30);
        ASSERT_EQ(page.summary().users.size(), 2);
        EXPECT_EQ(page.summary().users[1].userName, QStringLiteral("Bob"));
        const PdfContent pdf = readPdf(page.preview()->file());
        EXPECT_TRUE(pdf.has(QStringLiteral("Bob")));
        EXPECT_TRUE(pdf.has(QStringLiteral("30.00"))) << pdf.texts.join(QStringLiteral(" | ")).toStdString();
        // 70.00 would be 10 + 20 + 40, the total with the sale made just after the finish.
        EXPECT_FALSE(pdf.has(QStringLiteral("70.00")));
    }
    flushDeletes();
    EXPECT_EQ(supportPdfs(), before);
}

// Pictures for looking at the pages (SARVO_SCREENSHOTS=folder); without the variable it
// only walks them in both languages.
TEST_F(StatementAndShiftsTest, Screenshots)
{
    const Account customer = addStatementAccount(QStringLiteral("1259004"), QStringLiteral("Khalid Stores"),
                                                 QStringLiteral("125"), QStringLiteral("debtor"));
    // addStatementAccount takes no phone or tax number, so they are set in the table; the reload
    // in storedAccount brings them to the page later.
    m_service->database().execute("UPDATE accounts SET phone = '0551234567', taxNo = '300012345600003' WHERE id = ?",
                                  Json::array({ss(*customer.id)}));
    const QDate today = QDate::currentDate();
    // The span used below starts 7 days back, so v1 becomes the opening balance of 1250 and the
    // other two are rows: 1250 + 300 = 1550, then 1550 - 450.5 = 1099.50.
    postStatementVoucher(QStringLiteral("v1"), idOfNo("421"), *customer.id, 1250, QDateTime(today.addDays(-20), QTime(9, 0)));
    postStatementVoucher(QStringLiteral("v2"), idOfNo("421"), *customer.id, 300, QDateTime(today.addDays(-2), QTime(9, 0)));
    postStatementVoucher(QStringLiteral("v3"), *customer.id, idOfNo("12101"), 450.5, QDateTime(today.addDays(-1), QTime(9, 0)));
    const QDateTime now = DateTimes::now();
    // Mona's shift ran for 7 hours and ended 18 hours ago; Ahmad's began 2 h 5 min ago and is
    // still open. Both sales below are minutes old, so they fall in Ahmad's shift, Mona's sale
    // included.
    addShift(QStringLiteral("sh1"), QStringLiteral("Mona"), now.addDays(-1).addSecs(-3600), now.addDays(-1).addSecs(6 * 3600));
    addShift(QStringLiteral("sh2"), QStringLiteral("Ahmad"), now.addSecs(-(2 * 3600 + 5 * 60)), std::nullopt);
    addShiftSale(QStringLiteral("21"), QStringLiteral("Ahmad"), 57.5, now.addSecs(-600));
    addShiftSale(QStringLiteral("22"), QStringLiteral("Mona"), 120, now.addSecs(-300));

    for (const char *language : {"en", "ar"}) {
        const QString lang = QString::fromLatin1(language);
        setLanguage(lang);
        ReportsScreen *screen = openReportsAt(ReportsScreen::ShiftsTab);
        ASSERT_TRUE(screen);
        auto *shifts = qobject_cast<SessionsScreen *>(screen->currentPage());
        ASSERT_TRUE(shifts);
        ASSERT_TRUE(eventually([&] { return !shifts->isLoading() && shifts->viewButtons().size() == 2; }));
        saveScreenshot(m_window.get(), QStringLiteral("reports_shifts_") + lang, 700);
        // The newest shift is listed first, so this opens the summary of Ahmad's shift, which is
        // still open.
        shifts->viewButtons().front()->click();
        ASSERT_TRUE(eventually([&] { return shifts->preview() != nullptr; }));
        saveScreenshot(m_window.get(), QStringLiteral("reports_shift_preview_") + lang, 700);
        closeOverlayDialogs();

        screen->setCurrentIndex(ReportsScreen::AccountStatementTab);
        flushDeletes();
        auto *statement = qobject_cast<AccountStatementReportScreen *>(screen->currentPage());
        ASSERT_TRUE(statement);
        statement->period()->setStart(today.addDays(-7));
        statement->period()->setEnd(today);
        statement->setAccount(storedAccount(customer.accountNo));
        saveScreenshot(m_window.get(), QStringLiteral("reports_statement_") + lang, 700);
        SearchablePickerDialog *picker = statement->accountPicker()->openDialog();
        ASSERT_TRUE(picker);
        picker->searchField()->setText(QStringLiteral("125"));
        saveScreenshot(m_window.get(), QStringLiteral("reports_statement_picker_") + lang, 700);
        closeOverlayDialogs();
        ASSERT_TRUE(statement->create());
        ASSERT_TRUE(eventually([&] { return statement->preview() != nullptr; }));
        saveScreenshot(m_window.get(), QStringLiteral("reports_statement_preview_") + lang, 700);
        const QString folder = screenshotFolder();
        // Copied while the preview is still open, because the statement's file is removed together
        // with its page.
        if (!folder.isEmpty())
            QFile::copy(statement->preview()->file(), QDir(folder).filePath(QStringLiteral("statement_") + lang + QStringLiteral(".pdf")));
        closeOverlayDialogs();
        // Leaves the reports screen, so the next language starts with a newly opened one.
        m_router->pop();
        flushDeletes();
    }
}

// In Arabic the shifts page and the account statement page speak Arabic (their dates,
// states, pager, badges and the account's details), and a Latin name starts at the
// right like the Arabic texts around it; pictures in both languages at both sizes.
TEST_F(StatementAndShiftsTest, ReportPagesSpeakTheInterfacesLanguageFromItsSide)
{
    const Account customer = addStatementAccount(QStringLiteral("1259004"), QStringLiteral("Khalid Stores"),
                                                 QStringLiteral("125"), QStringLiteral("debtor"));
    m_service->database().execute("UPDATE accounts SET phone = '0551234567', taxNo = '300012345600003' WHERE id = ?",
                                  Json::array({ss(*customer.id)}));
    const QDateTime now = DateTimes::now();
    addShift(QStringLiteral("sh1"), QStringLiteral("Mona"), now.addDays(-1).addSecs(-3600), now.addDays(-1).addSecs(6 * 3600));
    addShift(QStringLiteral("sh2"), QStringLiteral("Ahmad"), now.addSecs(-(2 * 3600 + 5 * 60)), std::nullopt);
    // Labels that show stored data, such as people's and accounts' names, may stay Latin in Arabic
    // and are left out of the search for untranslated text.
    const QSet<QString> names = {QStringLiteral("shiftUserName"), QStringLiteral("shiftAvatar"),
                                 QStringLiteral("statementAccountName"), QStringLiteral("pickerText")};
    // The right edge of a label's ink in its row or card, as drawn.
    const auto inkRight = [](QWidget *frame, QLabel *label) { return ScreenTexts::inkColumns(frame, label).second; };

    for (const char *language : {"ar", "en"}) {
        const bool arabic = QLatin1String(language) == QLatin1String("ar");
        setLanguage(QString::fromLatin1(language));
        ReportsScreen *screen = openReportsAt(ReportsScreen::ShiftsTab);
        ASSERT_TRUE(screen);
        auto *shifts = qobject_cast<SessionsScreen *>(screen->currentPage());
        ASSERT_TRUE(shifts);
        ASSERT_TRUE(eventually([&] { return !shifts->isLoading() && shifts->viewButtons().size() == 2; }));
        if (arabic) {
            // Compared with an empty text and not just tested, so a failure prints the Latin texts
            // that were found.
            EXPECT_EQ(ScreenTexts::latinTexts(shifts, names), "");
            EXPECT_EQ(SessionsScreen::pagerText(1, 2), QStringLiteral("عرض 1-2 من 2 جلسة"));
            for (QLabel *name : shifts->findChildren<QLabel *>(QStringLiteral("shiftUserName"))) {
                QWidget *row = name->parentWidget();
                // The label's place is converted to the row's coordinates, the same frame in which
                // the ink is measured.
                const QRect place(name->mapTo(row, QPoint(0, 0)), name->size());
                // The ink must reach within 4 pixels of the label's right edge; a name drawn from
                // the left of a wide label would end well before it.
                EXPECT_GE(inkRight(row, name), place.right() - 4) << name->text().toStdString();
            }
        }
        // At 1024 x 768, as the main window sizes itself to the screen whatever its content,
        // the counters show their names whole and the search field lies inside the band.
        m_window->setMinimumSize(640, 480);
        // The minimum size is lowered first, since a widget cannot be resized below it and the
        // window might stay larger than the size under test.
        m_window->resize(1024, 768);
        QTest::qWait(50);
        for (int i = 0; i < 4; ++i) {
            auto *label = shifts->findChild<QLabel *>(QStringLiteral("shiftCounterLabel%1").arg(i));
            ASSERT_TRUE(label);
            int needed = label->fontMetrics().horizontalAdvance(label->text());
            // A label that wraps can break between words, so it needs room only for its widest
            // word; one that does not wrap needs the width of its whole text.
            if (label->wordWrap()) {
                needed = 0;
                for (const QString &word : label->text().split(QLatin1Char(' ')))
                    needed = std::max(needed, label->fontMetrics().horizontalAdvance(word));
            }
            EXPECT_LE(needed, label->contentsRect().width()) << label->text().toStdString() << " " << language;
        }
        auto *band = shifts->findChild<QFrame *>(QStringLiteral("shiftHeader"));
        auto *search = shifts->findChild<QLineEdit *>(QStringLiteral("shiftSearch"));
        ASSERT_TRUE(band && search);
        // The field's rectangle is mapped into the band before the comparison, as its own position
        // is relative to its direct parent.
        EXPECT_TRUE(band->rect().contains(QRect(search->mapTo(band, QPoint(0, 0)), search->size()))) << language;
        shootAtScreenSizes(QStringLiteral("reports_shifts_%1").arg(QString::fromLatin1(language)), 700);

        screen->setCurrentIndex(ReportsScreen::AccountStatementTab);
        flushDeletes();
        auto *statement = qobject_cast<AccountStatementReportScreen *>(screen->currentPage());
        ASSERT_TRUE(statement);
        statement->period()->setStart(QDate::currentDate().addDays(-7));
        statement->period()->setEnd(QDate::currentDate());
        statement->setAccount(storedAccount(customer.accountNo));
        if (arabic) {
            EXPECT_EQ(ScreenTexts::latinTexts(statement, names), "");
            auto *card = statement->findChild<QFrame *>(QStringLiteral("statementDetailsCard"));
            ASSERT_TRUE(card);
            for (const char *name : {"statementAccountName", "statementAccountInfo"}) {
                auto *label = card->findChild<QLabel *>(QString::fromLatin1(name));
                ASSERT_TRUE(label);
                const QRect place(label->mapTo(card, QPoint(0, 0)), label->size());
                EXPECT_GE(inkRight(card, label), place.right() - 4) << name;
            }
        }
        shootAtScreenSizes(QStringLiteral("reports_statement_%1").arg(QString::fromLatin1(language)), 700);
        statement->accountPicker()->openDialog()->searchField()->setText(QStringLiteral("125"));
        shootAtScreenSizes(QStringLiteral("reports_statement_picker_%1").arg(QString::fromLatin1(language)), 700);
        closeOverlayDialogs();
        m_router->pop();
        flushDeletes();
    }
}

// Makes a report fail by renaming the table it reads, so the query meets a missing table. The page
// must stop generating, show one error message, open no preview and leave no file.
TEST_F(StatementAndShiftsTest, AFailedReportShowsErrorGeneratingAndOpensNothing)
{
    const Account customer = addStatementAccount(QStringLiteral("1259005"), QStringLiteral("Salma"), QStringLiteral("125"),
                                                 QStringLiteral("debtor"));
    addShift(QStringLiteral("f1"), QStringLiteral("Ann"), QDateTime(QDate(2025, 3, 5), QTime(8, 0)), std::nullopt);
    const QStringList before = supportPdfs();
    struct FailureCase
    {
        const char *table; // taken away while the report is made
        // Functions over a plain QWidget let two unrelated screens run through the same loop; the
        // casts in each case match the type its own `open` creates.
        std::function<QWidget *()> open;
        std::function<bool(QWidget *)> start;
        std::function<bool(QWidget *)> generating;
        std::function<ViewInvoice *(QWidget *)> preview;
    };
    const FailureCase cases[] = {
        {"bonds",
         [&] {
             // The main window is the parent, so show() places the page inside it and not in a
             // window of its own.
             auto *page = new AccountStatementReportScreen(*m_app, m_window.get());
             page->period()->setStart(QDate(2025, 3, 1));
             page->period()->setEnd(QDate(2025, 3, 31));
             page->setAccount(customer);
             return page;
         },
         [](QWidget *w) { return static_cast<AccountStatementReportScreen *>(w)->create(); },
         [](QWidget *w) { return static_cast<AccountStatementReportScreen *>(w)->isGenerating(); },
         [](QWidget *w) { return static_cast<AccountStatementReportScreen *>(w)->preview(); }},
        {"sales",
         [&] {
             auto *page = new SessionsScreen(*m_app, m_window.get());
             page->loadData();
             return page;
         },
         [](QWidget *w) {
             auto *page = static_cast<SessionsScreen *>(w);
             // Taking the front of an empty list is undefined, so a missing shift is reported as a
             // failed start.
             if (page->viewButtons().isEmpty())
                 return false;
             page->viewButtons().front()->click();
             return page->isGenerating();
         },
         [](QWidget *w) { return static_cast<SessionsScreen *>(w)->isGenerating(); },
         [](QWidget *w) { return static_cast<SessionsScreen *>(w)->preview(); }},
    };
    for (const FailureCase &c : cases) {
        SCOPED_TRACE(c.table);
        QWidget *page = c.open();
        page->show();
        // The page is opened and filled first and loses the table only now, so it is the report
        // that fails and not the page's own loading.
        m_service->database().execute(std::string("ALTER TABLE ") + c.table + " RENAME TO gone_for_the_test");
        ASSERT_TRUE(c.start(page));
        ASSERT_TRUE(eventually([&] { return !c.generating(page); }));
        // The table gets its name back once the report has ended, so the next case finds the store
        // whole and the temporary name free.
        m_service->database().execute(std::string("ALTER TABLE gone_for_the_test RENAME TO ") + c.table);
        EXPECT_FALSE(c.preview(page));
        EXPECT_TRUE(openOverlayDialogs().isEmpty());
        // The message is looked up through the page, so this has to come before the page is
        // deleted.
        FloatingMessage *message = FloatingMessage::current(page);
        ASSERT_TRUE(message);
        EXPECT_EQ(message->text(), QStringLiteral("Error generating"));
        EXPECT_EQ(message->kind(), FloatingMessage::Kind::Error);
        EXPECT_EQ(supportPdfs(), before);
        // The window would otherwise keep this page, as its child, into the next case.
        delete page;
        flushDeletes();
    }
}
