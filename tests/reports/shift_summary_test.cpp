/*
 * Builds the shift-closing paper from hand-made sales and checks what a reader of the finished PDF
 * would find. The sales go through SessionUtils::generateData, the result goes to
 * Invoice80::createSession with a shop and two times, and the written file is read back as text,
 * page sizes and text positions. Expected figures are matched as a label or name followed by its
 * amounts, so a number in the wrong row or column fails as surely as a wrong sum. Each test writes
 * into an output folder of its own, which has to exist until the file has been read.
 */
#include "reports_fixture.h"
#include "screenshots.h"

#include "models/device.h"
#include "models/sell.h"
#include "documents/invoice_80.h"
#include "documents/summaries/session_utils.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>

namespace {

// A drawing with no text in it, so it adds no words to the page text the tests search.
const QByteArray kCurrency = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">"
                             "<rect width=\"10\" height=\"10\"/></svg>";

// The total defaults to cash plus e-payment. A sale whose total is not the money received must
// pass it: the Delayed sale below takes 0 in cash and 0 by e-payment, yet has a total of 46.
Sell sale(const QString &user, const QString &name, const QString &type, double cash, double ePayment, double tax,
          std::optional<double> total = std::nullopt)
{
    Sell s;
    s.user = user;
    s.userName = name;
    s.type = type;
    s.cash = cash;
    s.ePayment = ePayment;
    s.tax = tax;
    s.total = total.value_or(cash + ePayment);
    return s;
}

// Uses a fixed shift from 08:00 to 22:05 on one day, so the expected times never depend on the
// clock. The PDF is read before returning, so the result can be used without the file.
PdfContent summaryOf(const OutputDir &dir, const QList<Sell> &sales)
{
    SessionUtils summary;
    summary.generateData(sales);
    Device device;
    device.shopName = QStringLiteral("Corner Shop");
    return readPdf(Invoice80::createSession(kCurrency, device, QDateTime(QDate(2025, 3, 7), QTime(22, 5)), summary,
                                            QDateTime(QDate(2025, 3, 7), QTime(8, 0)),
                                            dir.file(QStringLiteral("session.pdf"))));
}

} // namespace

TEST(ShiftSummary, OneRowPerUserInOrderOfFirstSaleAndTheTotals)
{
    OutputDir dir;
    // Across both users the cash is 100 - 20 = 80, the tax 13 + 195.65 + 6 - 2.6 = 212.05, and the
    // total 100 + 1500 + 46 - 20 = 1626. The Return is stored with negative amounts and is simply
    // added.
    const PdfContent pdf = summaryOf(dir, {sale(QStringLiteral("u2"), QStringLiteral("Zaid"), QStringLiteral("Cash"), 100, 0, 13),
                                           sale(QStringLiteral("u1"), QStringLiteral("Amal"), QStringLiteral("E-Payment"), 0, 1500, 195.65),
                                           sale(QStringLiteral("u2"), QStringLiteral("Zaid"), QStringLiteral("Delayed"), 0, 0, 6, 46),
                                           sale(QStringLiteral("u2"), QStringLiteral("Zaid"), QStringLiteral("Return"), -20, 0, -2.6)});
    ASSERT_EQ(pdf.pages, 1);
    const QString &page = pdf.texts[0];
    // 80 mm of paper is 80 / 25.4 * 72 = 226.77 points.
    EXPECT_NEAR(pdf.sizes[0].width(), 226.77, 0.5);
    EXPECT_TRUE(page.contains(QStringLiteral("Corner Shop")));
    EXPECT_TRUE(page.contains(QStringLiteral("Session Close")));
    // The paper uses a 12-hour clock: the 22:05 close must read 10:05 with PM, the start 08:00
    // with AM.
    EXPECT_TRUE(pdf.pageHasFigure(0, QStringLiteral("08:00"))) << page.toStdString();
    EXPECT_TRUE(pdf.pageHasFigure(0, QStringLiteral("10:05")));
    EXPECT_TRUE(page.contains(QStringLiteral("AM")));
    EXPECT_TRUE(page.contains(QStringLiteral("PM")));
    // Zaid first (first sale), the return summed as stored: cash 80.00, e-payment 0.00, tax 16.40.
    const auto zaid = page.indexOf(QStringLiteral("Zaid 80.00 0.00 16.40"));
    const auto amal = page.indexOf(QStringLiteral("Amal 0.00 1,500.00 195.65"));
    EXPECT_GE(zaid, 0) << page.toStdString();
    EXPECT_GT(amal, zaid);
    // Zaid has three sales that are not next to each other in the list, and they must still fold
    // into a single row.
    EXPECT_EQ(page.count(QStringLiteral("Zaid")), 1);
    // Totals: e-payment, cash, credit (the Delayed sale's total only), tax, total.
    for (const char *figure : {"E-Payment 1,500.00", "Cash 80.00", "Credit 46.00", "Tax 212.05", "Total 1,626.00"})
        EXPECT_TRUE(page.contains(QString::fromLatin1(figure))) << figure;
    // The reader may give the words of a line of labels in their visual order.
    for (const char *label : {"E-Payment", "Cash", "Credit", "Tax", "Total", "Start", "Finish", "Time"})
        EXPECT_TRUE(page.contains(QString::fromLatin1(label))) << label;
}

// The shift's start and finish each stand on one line, the date, the time and AM / PM
// together, between the English and the Arabic label, whatever the shop's name.
TEST(ShiftSummary, StartAndFinishTimesStandOnOneLine)
{
    OutputDir dir;
    // One name runs left to right and the other right to left, and the Arabic one is also much
    // longer.
    for (const char *shop : {"Corner Shop", "متجر الزاوية للمواد الغذائية والخضار والفواكه"}) {
        SessionUtils summary;
        summary.generateData({});
        Device device;
        device.shopName = QString::fromUtf8(shop);
        const QString path = Invoice80::createSession(kCurrency, device, QDateTime(QDate(2025, 12, 28), QTime(23, 55)), summary,
                                                      QDateTime(QDate(2025, 12, 27), QTime(8, 0)),
                                                      dir.file(QStringLiteral("session.pdf")));
        // Kept for looking at when a folder for pictures is given.
        if (const QString folder = screenshotFolder(); !folder.isEmpty()) {
            QDir().mkpath(folder);
            const QString name = QStringLiteral("shift_paper_%1.pdf").arg(shop[0] == 'C' ? "latin_name" : "arabic_name");
            // QFile::copy does not overwrite, so a picture from an earlier run has to go first.
            QFile::remove(QDir(folder).filePath(name));
            QFile::copy(path, QDir(folder).filePath(name));
        }
        // What each line must hold: the start on the 27th and the finish on the 28th, where 23:55
        // becomes 11:55 PM.
        const struct
        {
            const char *date;
            const char *time;
            const char *noon;
        } rows[] = {{"2025/12/27", "08:00", "AM"}, {"2025/12/28", "11:55", "PM"}};
        for (const auto &row : rows) {
            SCOPED_TRACE(std::string(shop) + " " + row.date);
            const QRectF date = textBounds(path, 0, QString::fromLatin1(row.date));
            const QRectF time = textBounds(path, 0, QString::fromLatin1(row.time));
            const QRectF noon = textBounds(path, 0, QString::fromLatin1(row.noon));
            // Empty rectangles are ruled out first: two null ones have the same centre, so the
            // comparison of heights below would pass without any text found.
            ASSERT_FALSE(date.isEmpty());
            ASSERT_FALSE(time.isEmpty());
            ASSERT_FALSE(noon.isEmpty());
            // One line: the three share their middle height, within a third of a line.
            EXPECT_NEAR(time.center().y(), date.center().y(), date.height() / 3);
            EXPECT_NEAR(noon.center().y(), date.center().y(), date.height() / 3);
        }
    }
}

// A credit note of 30 on a cash sale of 100: the drawer holds 70, and so do the totals.
TEST(ShiftSummary, CreditNotesComeOutOfTheCash)
{
    OutputDir dir;
    Sell sold = sale(QStringLiteral("u1"), QStringLiteral("Amal"), QStringLiteral("Cash"), 100, 0, 13);
    sold.id = QStringLiteral("s1");
    // The note's cash is negative while its tax and total are positive, unlike a Return. The cash
    // is therefore added as stored, 100 - 30 = 70, but tax and total must be subtracted: 13 - 3.9
    // = 9.10 and 100 - 30 = 70.
    Sell note = sale(QStringLiteral("u1"), QStringLiteral("Amal"), QStringLiteral("CreditNote"), -30, 0, 3.9, 30);
    note.invoiceId = sold.id;
    note.paid = 30;
    const PdfContent pdf = summaryOf(dir, {sold, note});
    ASSERT_EQ(pdf.pages, 1);
    const QString &page = pdf.texts[0];
    EXPECT_TRUE(page.contains(QStringLiteral("Amal 70.00 0.00 9.10"))) << page.toStdString();
    for (const char *figure : {"E-Payment 0.00", "Cash 70.00", "Credit 0.00", "Tax 9.10", "Total 70.00"})
        EXPECT_TRUE(page.contains(QString::fromLatin1(figure))) << figure;
}

TEST(ShiftSummary, ShiftWithoutSalesHasHeadingsOnlyAndZeroTotals)
{
    OutputDir dir;
    const PdfContent pdf = summaryOf(dir, {});
    ASSERT_EQ(pdf.pages, 1);
    const QString &page = pdf.texts[0];
    EXPECT_EQ(page.count(QStringLiteral("0.00")), 5) << page.toStdString(); // the five totals rows
    EXPECT_TRUE(page.contains(QStringLiteral("Item")));   // the first heading is the "name" label
    EXPECT_TRUE(page.contains(QStringLiteral("Credit")));
}
