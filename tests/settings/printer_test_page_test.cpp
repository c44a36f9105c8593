/*
 * Creates the printer test page as a PDF for several printer types and reads it back to check its
 * page count, width and text.
 */
#include "documents/printer_test_page.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QPdfDocument>

TEST(PrinterTestPage, IsOnePageOfThePrintersFormat)
{
    TempSupportDir dir;
    const QDateTime time(QDate(2025, 3, 1), QTime(14, 5));
    struct Case
    {
        const char *type;
        double width;
    };
    // Widths are in points, 72 to the inch: 80 mm is 80 / 25.4 * 72 = 226.77 and A4's 210 mm is
    // 595.28. The type thermal gets the 80 mm width.
    for (const Case &c : {Case{"80mm", 226.77}, Case{"A4", 595.28}, Case{"thermal", 226.77}}) {
        const QString path = dir.file(QStringLiteral("test_%1.pdf").arg(QLatin1String(c.type)));
        EXPECT_EQ(PrinterTestPage::create(QStringLiteral("طابعة المطبخ"), QStringLiteral("Kitchen_1"), QLatin1String(c.type),
                                          time, path),
                  path);
        QPdfDocument pdf;
        ASSERT_EQ(pdf.load(path), QPdfDocument::Error::None) << c.type;
        EXPECT_EQ(pdf.pageCount(), 1);
        EXPECT_NEAR(pdf.pagePointSize(0).width(), c.width, 1.0) << c.type;
        const QString text = pdf.getAllText(0).text();
        EXPECT_TRUE(text.contains(QStringLiteral("Printer Test"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Kitchen_1")));
    }
}
