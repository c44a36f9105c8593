#include "pdf_reader_fixture.h"
#include "sample_documents_fixture.h"
#include "test_support.h"

#include "documents/invoice_a4.h"
#include "documents/tlv_util.h"

#include <gtest/gtest.h>
#include <QFileInfo>

namespace {

class PurchaseA4 : public ::testing::Test
{
protected:
    PdfContent print(const Buy &buy, const QByteArray &logo = QByteArray())
    {
        m_path = InvoiceA4::createBuy(buy, m_device, logo, QStringLiteral("QR"));
        return readPdf(m_path);
    }
    // The pages on which each line stands and the page with the totals.
    void expectPages(int lines, const std::vector<int> &linesPerPage)
    {
        const PdfContent pdf = print(Samples::buy(lines));
        ASSERT_EQ(pdf.pages, int(linesPerPage.size())) << lines << " lines";
        int line = 1;
        for (int page = 0; page < pdf.pages; ++page) {
            const QString of = QStringLiteral("%1 / %2 Page").arg(page + 1).arg(pdf.pages);
            EXPECT_TRUE(pdf.pageHas(page, of)) << lines << " lines, page " << page;
            for (int i = 0; i < linesPerPage[size_t(page)]; ++i, ++line)
                EXPECT_TRUE(pdf.pageHas(page, QStringLiteral("Line %1 %1").arg(line))) << line;
            EXPECT_FALSE(pdf.pageHas(page, QStringLiteral("Line %1 ").arg(line))) << "page " << page;
            // Only the last page holds the totals, the contacts heading and the QR code.
            EXPECT_EQ(pdf.pageHas(page, QStringLiteral("وسائل التواصل")), page == pdf.pages - 1) << page;
        }
    }

    TempSupportDir m_support;
    Device m_device = Samples::device();
    QString m_path;
};

} // namespace

TEST_F(PurchaseA4, TwentyOneLinesAPageAndTheFooterRule)
{
    expectPages(0, {0});
    expectPages(13, {13});
    expectPages(14, {14, 0});
    expectPages(21, {21, 0});
    expectPages(22, {21, 1});
    expectPages(34, {21, 13});
    expectPages(35, {21, 14, 0});
    expectPages(42, {21, 21, 0});
    EXPECT_EQ(QFileInfo(m_path).fileName(), QStringLiteral("invoice.pdf"));
}

TEST_F(PurchaseA4, BoxesCellsAndTotals)
{
    Buy buy = Samples::buy(2, QStringLiteral("Dual"));
    buy.invoiceNo = QStringLiteral("A-000000012");
    buy.discount = 5;
    buy.cash = 100;
    buy.ePayment = 33;
    buy.supplierTaxNo = QStringLiteral("300555666700003");
    buy.items[1].qty = 2.5;
    PdfContent pdf = print(buy, Samples::logo());
    EXPECT_TRUE(pdf.has(QStringLiteral("000000012 Inv.No")));
    EXPECT_FALSE(pdf.has(QStringLiteral("A-")));
    EXPECT_TRUE(pdf.has(QStringLiteral("310122393500003 Vat No")));
    EXPECT_TRUE(pdf.has(QStringLiteral("2025/03/07 02:05 PM Inv.Date")));
    EXPECT_TRUE(pdf.has(QStringLiteral("مزدوج Payment Method")));
    EXPECT_TRUE(pdf.has(QStringLiteral("Omar Seller")));
    EXPECT_TRUE(pdf.has(QStringLiteral("Acme Supplies Supplier")));
    EXPECT_TRUE(pdf.has(QStringLiteral("300555666700003")));
    // Price x quantity without tax, and the quantity with its decimal.
    EXPECT_TRUE(pdf.pageHasFigure(0, QStringLiteral("60.00")));
    EXPECT_TRUE(pdf.pageHasFigure(0, QStringLiteral("50.00")));
    EXPECT_TRUE(pdf.pageHasFigure(0, QStringLiteral("2.5")));
    // Totals: before discount, discount, tax, total; split payment.
    EXPECT_TRUE(pdf.pageHasFigure(0, QStringLiteral("143.00")));
    EXPECT_TRUE(pdf.pageHasFigure(0, QStringLiteral("5.00")));
    EXPECT_TRUE(pdf.pageHasFigure(0, QStringLiteral("18.00")));
    EXPECT_TRUE(pdf.pageHasFigure(0, QStringLiteral("138.00")));
    EXPECT_TRUE(pdf.has(QStringLiteral("الخصم")));
    EXPECT_TRUE(pdf.has(QStringLiteral("شبكة")));
    EXPECT_TRUE(pdf.pageHasFigure(0, QStringLiteral("33.00")));
    EXPECT_TRUE(pdf.pageHasFigure(0, QStringLiteral("100.00")));
    EXPECT_TRUE(pdf.has(QStringLiteral("0551234567")));
}

// A line's quantity times its printed price is its printed amount: a price of 3.333
// prints as it is (3 x 3.333 = 10.00; printed as 3.33 it read 9.99), a whole-cent one
// with two decimals.
TEST_F(PurchaseA4, EveryLineMultipliesOut)
{
    Buy buy = Samples::buy(2);
    buy.items[0].price = 3.333;
    buy.items[0].tax = 0;
    buy.total = 9.999 + 69;
    buy.tax = 9;
    const PdfContent pdf = print(buy);
    EXPECT_TRUE(pdf.pageHasFigure(0, QStringLiteral("3.333")));
    EXPECT_TRUE(pdf.pageHasFigure(0, QStringLiteral("10.00")));
    EXPECT_TRUE(pdf.pageHasFigure(0, QStringLiteral("20.00")));
}

// A return brings money back: its quantities (stored above zero), amounts and totals
// (stored below zero) print below zero, its unit prices as they were bought.
// (The reader gives the cells of the right-to-left table in visual order: "-60.00  ر.س"
// comes out as "س.ر- 60.00" in a line, "-9.00 ر.س" as "00.9 -ر.س" in the totals.)
TEST_F(PurchaseA4, ReturnAndMissingData)
{
    Buy buy = Samples::buy(1, QStringLiteral("Return"));
    buy.tax = -9;
    buy.total = -69;
    m_device.taxNo.reset();
    m_device.address.reset();
    PdfContent pdf = print(buy);
    EXPECT_TRUE(pdf.has(QStringLiteral("إرجاع Invoice Type")));
    EXPECT_FALSE(pdf.has(QStringLiteral("Payment Method")));
    EXPECT_FALSE(pdf.has(QStringLiteral("310122393500003")));
    // Only the supplier box names a VAT number.
    EXPECT_EQ(pdf.count(0, QStringLiteral("Vat No")), 1);
    // The line: 3 back at 20.00, -60.00; then the tax and the total.
    EXPECT_TRUE(pdf.has(QStringLiteral("س.ر- 60.00 س.ر 20.00 -3.0 Line 1"))) << pdf.texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(pdf.has(QStringLiteral("الضريبه 00.9 -ر.س")));
    EXPECT_TRUE(pdf.has(QStringLiteral("00.69 -ر.س")));
    EXPECT_FALSE(pdf.has(QStringLiteral("الخصم")));
    EXPECT_FALSE(pdf.has(QStringLiteral("شبكة")));
    if (haveZbar())
        EXPECT_EQ(decodeQr(renderPage(m_path, 0)), QList<QByteArray>{"QR"});

    // With its share of the purchase's discount: before it -74.00, then -5.00.
    buy.discount = -5;
    pdf = print(buy);
    for (const char *figure : {"00.74 -ر.س", "الخصم 00.5 -ر.س", "الضريبه 00.9 -ر.س", "00.69 -ر.س"})
        EXPECT_TRUE(pdf.has(QString::fromUtf8(figure))) << figure;
}

TEST_F(PurchaseA4, PaymentTexts)
{
    for (const auto &[type, text] : {std::pair{"Cash", "نقدي"}, {"E-Payment", "شبكة"}, {"Delayed", "آجل"},
                                     {"Other", "نقدي"}}) {
        const PdfContent pdf = print(Samples::buy(1, QString::fromLatin1(type)));
        EXPECT_TRUE(pdf.has(QString::fromUtf8(text) + QStringLiteral(" Payment Method"))) << type;
    }
}

TEST_F(PurchaseA4, QrCodeHoldsThePayload)
{
    if (!haveZbar())
        GTEST_SKIP() << "zbarimg is not installed";
    const Buy buy = Samples::buy(3);
    const QString qr = TlvUtil::generate(m_device.shopName, buy.createdAt, m_device.taxNo, buy.tax, buy.total);
    m_path = InvoiceA4::createBuy(buy, m_device, QByteArray(), qr);
    EXPECT_EQ(decodeQr(renderPage(m_path, 0)), QList<QByteArray>{qr.toLatin1()});
}
