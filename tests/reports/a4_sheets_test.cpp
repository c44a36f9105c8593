/*
 * Writes A4 account statements and sales and purchases reports to PDF, reads them back with
 * readPdf and checks page breaks, headings, columns and amounts. The A4Sheets fixture sets the
 * language from the test parameter, fills a shop, an account and a user, and builds vouchers or
 * invoices with known numbers. These go through generateData of StatementUtils, SalesUtils or
 * PurchasesUtils, and the result goes to InvoiceA4, which writes the file. The language is shared
 * state, so it has to be set before a document is written, and TearDown puts it back.
 */
#include "reports_fixture.h"

#include "l10n/language.h"
#include "models/device.h"
#include "documents/invoice_a4.h"
#include "documents/summaries/purchases_utils.h"
#include "documents/summaries/sales_utils.h"
#include "documents/summaries/statement_utils.h"

#include <gtest/gtest.h>

#include <QDate>

namespace {

class A4Sheets : public ::testing::TestWithParam<const char *>
{
protected:
    // "acc1" must stay the id that statement() puts on its vouchers, since that is how a voucher
    // counts as into or out of this account. The names and the account number are what the header
    // checks search for.
    void SetUp() override
    {
        Language::setCurrent(QString::fromLatin1(GetParam()));
        m_device.shopName = QStringLiteral("متجر الوفاء");
        m_account.id = QStringLiteral("acc1");
        m_account.accountNo = QStringLiteral("1201");
        m_account.name = QStringLiteral("Khalid");
        m_user.name = QStringLiteral("Mona");
    }
    // The language outlives the fixture object, so without this reset a test run after an Arabic
    // one would start in Arabic.
    void TearDown() override { Language::setCurrent(QStringLiteral("en")); }

    bool ar() const { return Language::isArabic(); }
    // Picks the wording to look for by the language now set, so one check serves both runs. The
    // literals hold UTF-8, hence fromUtf8 and not fromLatin1.
    QString pick(const char *en, const char *arabic) const
    {
        return ar() ? QString::fromUtf8(arabic) : QString::fromUtf8(en);
    }

    // Vouchers alternately into and out of the account, 10.00, 20.00, ...
    StatementUtils statement(int entries) const
    {
        QList<Bond> bonds;
        for (int i = 0; i < entries; ++i) {
            Bond b;
            b.id = QStringLiteral("b%1").arg(i + 1);
            b.price = 10.0 * (i + 1);
            // Stays within March 2025, inside the printed period. With up to 28 entries the dates
            // also rise with the ids; a 29th would fall back to 1 March.
            b.createdAt = QDateTime(QDate(2025, 3, 1).addDays(i % 28), QTime(9, 0));
            b.toAccount = i % 2 == 0 ? QStringLiteral("acc1") : QStringLiteral("x");
            b.fromAccount = i % 2 == 0 ? QStringLiteral("x") : QStringLiteral("acc1");
            bonds.append(b);
        }
        StatementUtils s;
        s.generateData(bonds, m_account);
        return s;
    }

    // Writes to the same path as writeSales, so a test has to read one PDF before it writes the
    // next.
    QString writeStatement(int entries)
    {
        return InvoiceA4::createAccountStatement(m_device, m_end, m_start, statement(entries), QStringLiteral("Mona"),
                                                 m_dir.file(QStringLiteral("sheet_1.pdf")));
    }

    // The net amount is not stored: the report derives it from total, tax and discount. Each line
    // has a quantity of 2.5, so a printed 3 for three lines can only be the number of lines, not
    // the 7.5 units.
    static Sell sale(const QString &no, double total, double tax, double discount, int lines)
    {
        Sell s;
        s.invoiceNo = no;
        s.total = total;
        s.tax = tax;
        s.discount = discount;
        for (int i = 0; i < lines; ++i) {
            SellItem item;
            item.qty = 2.5;
            s.items.append(item);
        }
        return s;
    }

    QString writeSales(const QList<Sell> &sales, bool withUser = false, bool withAccount = false)
    {
        SalesUtils report;
        report.generateData(sales, withAccount ? std::optional<Account>(m_account) : std::nullopt,
                            withUser ? std::optional<User>(m_user) : std::nullopt);
        return InvoiceA4::createSalesReport(m_device, m_start, m_end, report, m_dir.file(QStringLiteral("sheet_1.pdf")));
    }

    // Numbers are padded to four digits, INV0001 onwards, so no number is the beginning of another
    // and a text search finds the right one.
    QString writeSales(int documents, bool withUser, bool withAccount)
    {
        QList<Sell> sales;
        for (int i = 0; i < documents; ++i)
            sales.append(sale(QStringLiteral("INV%1").arg(i + 1, 4, 10, QLatin1Char('0')), 115, 15, 10, 3));
        return writeSales(sales, withUser, withAccount);
    }

    OutputDir m_dir;
    Device m_device;
    Account m_account;
    User m_user;
    // These dates are handed to InvoiceA4 but not to generateData, so in these tests they do not
    // filter the vouchers or invoices.
    QDateTime m_start{QDate(2025, 3, 1), QTime(0, 0)};
    QDateTime m_end{QDate(2025, 3, 31), QTime(23, 59)};
};

} // namespace

TEST_P(A4Sheets, StatementHasFourteenRowsAPageTheBalanceBroughtForwardFirst)
{
    // A page holds 14 rows and the first gives one to the balance brought forward, leaving 13
    // entries. So 13 entries fill one page, 14 start a second, 27 (13 + 14) fill two and 28 start
    // a third. Without entries there is still one page, holding that balance.
    const struct
    {
        int entries;
        QList<int> rows; // entries per page; the first page also holds the balance brought forward
    } cases[] = {{0, {0}}, {13, {13}}, {14, {13, 1}}, {27, {13, 14}}, {28, {13, 14, 1}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entries);
        const PdfContent pdf = readPdf(writeStatement(c.entries));
        // Has to stop the test on a mismatch, as the loop below indexes c.rows by page.
        ASSERT_EQ(pdf.pages, c.rows.size());
        // Number of the first entry expected on the page, carried across pages so that none may be
        // skipped or repeated at a break.
        int first = 1;
        for (int p = 0; p < pdf.pages; ++p) {
            EXPECT_TRUE(pdf.pageHasFigure(p, QStringLiteral("%1 / %2").arg(p + 1).arg(pdf.pages)))
                << pdf.texts[p].toStdString();
            EXPECT_TRUE(pdf.pageHas(p, pick("Account Statement", "كشف")));
            EXPECT_TRUE(pdf.pageHas(p, pick("Balance", "الرصيد")));
            EXPECT_TRUE(pdf.pageHas(p, QStringLiteral("Khalid")));
            EXPECT_TRUE(pdf.pageHasFigure(p, QStringLiteral("2025-03-01")));
            EXPECT_TRUE(pdf.pageHasFigure(p, QStringLiteral("2025-03-31")));
            EXPECT_TRUE(pdf.pageHas(p, pick("To", "إلي")));
            // Each entry row starts with "--" and holds one more "--" in the side it does not
            // use; the balance brought forward has "--" on both sides.
            EXPECT_EQ(pdf.count(p, QStringLiteral("--")), 2 * (c.rows[p] + (p == 0 ? 1 : 0))) << pdf.texts[p].toStdString();
            EXPECT_EQ(pdf.pageHas(p, pick("Opening balance", "افتتاحي")), p == 0);
            // The space after the id keeps "b1 " from matching b10 to b19.
            for (int r = 0; r < c.rows[p]; ++r)
                EXPECT_TRUE(pdf.pageHas(p, QStringLiteral("b%1 ").arg(first + r))) << first + r;
            first += c.rows[p];
        }
        EXPECT_FALSE(pdf.has(QStringLiteral("b%1 ").arg(c.entries + 1)));
    }
}

TEST_P(A4Sheets, StatementPutsAmountsOnTheirSideWithTheRunningBalance)
{
    // +10, -20, +30: balances 10, -10, 20.
    const PdfContent pdf = readPdf(writeStatement(3));
    ASSERT_EQ(pdf.pages, 1);
    const QString &page = pdf.texts[0];
    // Cuts one row out of the page text, from its id to the second "--" after it. The first mark
    // is the row's own unused side, the second already opens the next row. Stopping at the first
    // would lose the balance of b1, which stands after its mark.
    const auto rowOf = [&](const QString &id) {
        const auto at = page.indexOf(id + QLatin1Char(' '));
        const auto next = page.indexOf(QStringLiteral("--"), at + 1);
        return page.mid(at, (next < 0 ? page.size() : page.indexOf(QStringLiteral("--"), next + 2)) - at);
    };
    // Amounts into the account stand left of those out of it, with the balance last: b2 takes
    // 20.00 from 10.00 and leaves -10.00, then b3 adds 30.00 and gives 20.00.
    EXPECT_TRUE(rowOf(QStringLiteral("b1")).contains(QStringLiteral("10.00 -- 10.00"))) << page.toStdString();
    EXPECT_TRUE(rowOf(QStringLiteral("b2")).contains(QStringLiteral("-- 20.00 -10.00"))) << page.toStdString();
    EXPECT_TRUE(rowOf(QStringLiteral("b3")).contains(QStringLiteral("30.00 -- 20.00"))) << page.toStdString();
}

TEST_P(A4Sheets, ReportHasElevenDocumentsAPage)
{
    // No row is taken by an opening balance here, so all pages hold 11: 11 documents fit on one
    // page, the 12th opens a second and the 23rd a third. No documents still give one page.
    const struct
    {
        int documents;
        QList<int> rows;
    } cases[] = {{0, {0}}, {11, {11}}, {12, {11, 1}}, {22, {11, 11}}, {23, {11, 11, 1}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.documents);
        // Both filters are on, so the page limit is measured with the user and account parts in
        // the header.
        const PdfContent pdf = readPdf(writeSales(c.documents, true, true));
        ASSERT_EQ(pdf.pages, c.rows.size());
        int first = 1;
        for (int p = 0; p < pdf.pages; ++p) {
            EXPECT_TRUE(pdf.pageHasFigure(p, QStringLiteral("%1 / %2").arg(p + 1).arg(pdf.pages)));
            EXPECT_TRUE(pdf.pageHas(p, pick("Sales", "مبيعات")));
            EXPECT_TRUE(pdf.pageHas(p, pick("Total Price", "إجمالي")));
            EXPECT_EQ(pdf.count(p, QStringLiteral("INV")), c.rows[p]);
            for (int r = 0; r < c.rows[p]; ++r)
                EXPECT_TRUE(pdf.pageHas(p, QStringLiteral("INV%1").arg(first + r, 4, 10, QLatin1Char('0'))));
            first += c.rows[p];
        }
    }
}

TEST_P(A4Sheets, ReportRowShowsNetDiscountTaxAndTotal)
{
    // Net is total less tax plus discount: 115 - 15 + 10 = 110.00 for S-1, and 1234.5 unchanged
    // for S-2. S-2 also fixes the format, as the net has a thousands separator and the total has
    // none.
    const PdfContent pdf =
        readPdf(writeSales({sale(QStringLiteral("S-1"), 115, 15, 10, 3), sale(QStringLiteral("S-2"), 1234.5, 0, 0, 1)}));
    ASSERT_EQ(pdf.pages, 1);
    const QString &page = pdf.texts[0];
    // Columns from the left in both languages: number, lines, net, discount, tax, total.
    EXPECT_TRUE(page.contains(QStringLiteral("S-1 3 110.00 10.00 15.00 115.00"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("S-2 1 1,234.50 0.00 0.00 1234.50"))) << page.toStdString();
    // Neither user nor account: no user part and no third header row.
    EXPECT_FALSE(pdf.has(pick("User", "المستخدم")));
    EXPECT_FALSE(pdf.has(pick("Account No", "الحساب")));
}

// A return and a credit note give money back: their rows read below zero, whatever sign
// they were stored with (a credit note keeps its amounts above zero), as the sales list
// and their papers show them; a debit note reads above zero.
TEST_P(A4Sheets, ReportRowsOfRefundsReadBelowZero)
{
    // Stored below zero already, so the sign must not be turned again: -11.5 + 1.5 - 1.15 = -11.15
    // net.
    Sell back = sale(QStringLiteral("R-1"), -11.5, -1.5, -1.15, 1);
    back.type = QStringLiteral("Return");
    // Stored above zero and turned by its type: 9.2 - 1.2 = 8.00 is printed as -8.00, while the
    // zero discount stays 0.00 without a minus sign.
    Sell credit = sale(QStringLiteral("C-1"), 9.2, 1.2, 0, 1);
    credit.type = QStringLiteral("CreditNote");
    Sell debit = sale(QStringLiteral("D-1"), 6.9, 0.9, 0, 1);
    debit.type = QStringLiteral("DebitNote");
    const PdfContent pdf = readPdf(writeSales({back, credit, debit}));
    ASSERT_EQ(pdf.pages, 1);
    const QString &page = pdf.texts[0];
    EXPECT_TRUE(page.contains(QStringLiteral("R-1 1 -11.15 -1.15 -1.50 -11.50"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("C-1 1 -8.00 0.00 -1.20 -9.20"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("D-1 1 6.00 0.00 0.90 6.90"))) << page.toStdString();
}

TEST_P(A4Sheets, ReportHeaderShowsTheFilters)
{
    const PdfContent withBoth = readPdf(writeSales(1, true, true));
    EXPECT_TRUE(withBoth.has(pick("User", "المستخدم")));
    EXPECT_TRUE(withBoth.has(QStringLiteral("Mona")));
    EXPECT_TRUE(withBoth.has(pick("Account No", "الحساب")));
    EXPECT_TRUE(withBoth.has(QStringLiteral("1201")));
    EXPECT_TRUE(withBoth.has(QStringLiteral("Khalid")));

    const PdfContent userOnly = readPdf(writeSales(1, true, false));
    EXPECT_TRUE(userOnly.has(QStringLiteral("Mona")));
    EXPECT_FALSE(userOnly.has(QStringLiteral("Khalid")));

    // A purchase without items or tax: its row shows 0 lines and a net equal to the total. The
    // Sales heading must be absent, which tells the two kinds of report apart.
    Buy buy;
    buy.invoiceNo = QStringLiteral("P-77");
    buy.total = 50;
    PurchasesUtils purchases;
    purchases.generateData({buy}, m_account, std::nullopt);
    const PdfContent bought = readPdf(InvoiceA4::createPurchasesReport(m_device, m_start, m_end, purchases,
                                                                       m_dir.file(QStringLiteral("sheet_1.pdf"))));
    EXPECT_TRUE(bought.has(pick("Purchases", "مشتريات")));
    EXPECT_FALSE(bought.has(pick("Sales", "مبيعات")));
    EXPECT_TRUE(bought.has(QStringLiteral("P-77 0 50.00 0.00 0.00 50.00"))) << bought.texts[0].toStdString();
}

// Runs each test above once in English and once in Arabic; the values reach SetUp through
// GetParam().
INSTANTIATE_TEST_SUITE_P(Languages, A4Sheets, ::testing::Values("en", "ar"));
