#include "pdf_reader_fixture.h"
#include "sample_documents_fixture.h"
#include "test_support.h"

#include "l10n/language.h"
#include "documents/invoice_a4.h"
#include "documents/tlv_util.h"

#include <gtest/gtest.h>
#include <QFileInfo>

namespace {

class SaleA4 : public ::testing::Test
{
protected:
    ~SaleA4() override { Language::setCurrent(QStringLiteral("en")); }
    QString qrOf(const Sell &sell) const
    {
        return TlvUtil::generate(m_device.shopName, sell.createdAt, m_device.taxNo, sell.tax, sell.total);
    }
    PdfContent print(const Sell &sell, std::optional<qint64> orderNo = std::nullopt)
    {
        m_path = InvoiceA4::createSell(m_device, Samples::logo(), qrOf(sell), sell, orderNo);
        return readPdf(m_path);
    }

    TempSupportDir m_support;
    Device m_device = Samples::device();
    QString m_path;
};

} // namespace

TEST_F(SaleA4, TwelveLinesAPageNumberedAcrossPages)
{
    PdfContent pdf = print(Samples::sell(12));
    EXPECT_EQ(QFileInfo(m_path).fileName(), QStringLiteral("invoice.pdf"));
    ASSERT_EQ(pdf.pages, 1);
    EXPECT_NEAR(pdf.sizes[0].width(), 595, 0.6);
    EXPECT_NEAR(pdf.sizes[0].height(), 842, 0.6);
    EXPECT_TRUE(pdf.has(QStringLiteral("1 / 1 Page")));
    EXPECT_TRUE(pdf.has(QStringLiteral("Item 12 12")));

    pdf = print(Samples::sell(13));
    ASSERT_EQ(pdf.pages, 2);
    EXPECT_TRUE(pdf.pageHas(0, QStringLiteral("1 / 2 Page")));
    EXPECT_TRUE(pdf.pageHas(0, QStringLiteral("Item 12 12")));
    EXPECT_FALSE(pdf.pageHas(0, QStringLiteral("Item 13")));
    EXPECT_TRUE(pdf.pageHas(1, QStringLiteral("2 / 2 Page")));
    EXPECT_TRUE(pdf.pageHas(1, QStringLiteral("Item 13 13")));
    EXPECT_FALSE(pdf.pageHas(1, QStringLiteral("Item 12")));
    // Header, title, customer block, totals and note repeat on every page.
    for (const char *words : {"Wafa", "Invoice No", "000000042", "Simplified", "Customer", "Net",
                              "Thanks for shopping", "310122393500003", "1010654321", "shop@example.com"})
        EXPECT_EQ(pdf.pagesWith(QString::fromUtf8(words)), 2) << words;

    EXPECT_EQ(print(Samples::sell(24)).pages, 2);
    EXPECT_EQ(print(Samples::sell(25)).pages, 3);
    EXPECT_EQ(print(Samples::sell(0)).pages, 0);
}

TEST_F(SaleA4, LineCellsAndTotals)
{
    Sell sell = Samples::sell(2);
    sell.items[1].qty = 3;
    sell.items[1].price = 1234.5;
    sell.items[1].tax = 0;
    sell.discount = 10;
    sell.tax = 3;
    sell.total = 3700;
    const PdfContent pdf = print(sell);
    // Total, tax, price and quantity of each line, before discount.
    EXPECT_TRUE(pdf.has(QStringLiteral("23.00 3.00 10.00 2.0 Item 1")));
    EXPECT_TRUE(pdf.has(QStringLiteral("3,703.50 0.00 1,234.50 3.0 Item 2")));
    // Total Net = total - tax + discount; then discount, tax and the total.
    EXPECT_TRUE(pdf.pageHasFigure(0, QStringLiteral("3,707.00")));
    EXPECT_TRUE(pdf.has(QStringLiteral("Discount")));
    EXPECT_TRUE(pdf.pageHasFigure(0, QStringLiteral("3,700.00")));
    EXPECT_TRUE(pdf.has(QStringLiteral("ر.س")));
    EXPECT_FALSE(pdf.has(QStringLiteral("E-Payment")));
}

// A line discounted by 1.00 a unit before its 15 % tax: Total Net is the lines' net amount
// (2 x 10.00) and the discount row the discount without its tax (2.00, where the sale
// stores 2.30 with it): 20.00 - 2.00 + 2.70 = 20.70.
TEST_F(SaleA4, ALineDiscountPrintsWithoutItsTax)
{
    Sell sell = Samples::sell(1);
    sell.items[0].discount = 1;
    sell.discount = 2.3;
    sell.tax = 2.7;
    sell.total = 20.7;
    const PdfContent pdf = print(sell);
    for (const char *figure : {"20.00", "2.00", "2.70", "20.70"})
        EXPECT_TRUE(pdf.pageHasFigure(0, QString::fromLatin1(figure))) << figure;
    for (const char *figure : {"20.30", "2.30"})
        EXPECT_FALSE(pdf.pageHasFigure(0, QString::fromLatin1(figure))) << figure;
}

TEST_F(SaleA4, OptionalRowsFollowTheirData)
{
    Sell sell = Samples::sell(1, QStringLiteral("Dual"));
    sell.tax = 0;
    sell.discount = 5;
    sell.total = 0;
    sell.cash = 8;
    sell.ePayment = 9;
    sell.customerName = QStringLiteral("Nora");
    sell.customerTaxNo = QStringLiteral("300000000000003");
    sell.address = QStringLiteral("Jeddah");
    PdfContent pdf = print(sell, 42);
    // (The reader gives right-to-left lines in visual order: "Tax Invoice" comes
    // out as "Invoice Tax", a label after its value.)
    EXPECT_TRUE(pdf.has(QStringLiteral("Invoice Tax")));
    EXPECT_FALSE(pdf.has(QStringLiteral("Simplified")));
    EXPECT_TRUE(pdf.has(QStringLiteral("Nora Customer")));
    EXPECT_TRUE(pdf.has(QStringLiteral("300000000000003 Tax No")));
    EXPECT_TRUE(pdf.has(QStringLiteral("Jeddah Address")));
    EXPECT_TRUE(pdf.has(QStringLiteral("42 Order No")));
    EXPECT_TRUE(pdf.has(QStringLiteral("Net Total")));
    EXPECT_TRUE(pdf.has(QStringLiteral("Discount")));
    EXPECT_FALSE(pdf.has(QStringLiteral("Price Total"))); // total 0
    EXPECT_TRUE(pdf.has(QStringLiteral("E-Payment")));
    EXPECT_TRUE(pdf.has(QStringLiteral("Cash")));

    // Without the optional data: no order box, no customer tax row, "---".
    sell = Samples::sell(1);
    m_device.address = QString();
    m_device.addressEn = QStringLiteral("Riyadh");
    m_device.contacts.clear();
    m_device.taxNo = QString();
    m_device.regNo.reset();
    m_device.shopNameEn.reset();
    pdf = print(sell);
    EXPECT_FALSE(pdf.has(QStringLiteral("Order No")));
    EXPECT_FALSE(pdf.has(QStringLiteral("Tax No")));
    EXPECT_TRUE(pdf.has(QStringLiteral("Customer---")) || pdf.has(QStringLiteral("--- Customer")));
    EXPECT_FALSE(pdf.has(QStringLiteral("Riyadh")));
    EXPECT_FALSE(pdf.has(QStringLiteral("•")));
    EXPECT_TRUE(pdf.has(QStringLiteral("VAT")));   // empty tax number keeps its labels
    EXPECT_FALSE(pdf.has(QStringLiteral("CR"))); // absent registration number drops them
    EXPECT_FALSE(pdf.has(QStringLiteral("Discount")));
    EXPECT_FALSE(pdf.has(QStringLiteral("E-Payment")));
}

TEST_F(SaleA4, TypeNameFollowsTheInterfaceLanguage)
{
    struct Case
    {
        const char *type, *english, *arabic;
    };
    const Case cases[] = {{"Cash", "Cash", "نقدي"},           {"E-Payment", "Deposit", "دفع إلكتروني"},
                          {"CreditNote", "Credit Note", "إشعار دائن"}, {"DebitNote", "Debit Note", "إشعار مدين"},
                          {"Return", "Return", "مرتجع"},        {"Delayed", "Delayed", "مؤجل"}};
    for (const auto &c : cases) {
        Sell sell = Samples::sell(1, QString::fromLatin1(c.type));
        Language::setCurrent(QStringLiteral("en"));
        EXPECT_TRUE(print(sell).has(QString::fromUtf8(c.english) + QStringLiteral(" Type"))) << c.type;
        Language::setCurrent(QStringLiteral("ar"));
        EXPECT_TRUE(print(sell).has(QString::fromUtf8(c.arabic))) << c.type;
    }
}

// A return and a credit note give money back: their line cells and totals print below
// zero whatever sign they were stored with, a debit note's above; the title names the
// document in both languages, and a note's line without English names reads
// "X (تعديل سعر)" in either language, without the stored English suffix.
TEST_F(SaleA4, RefundsPrintBelowZeroAndAreTitledByTheirKind)
{
    struct Case
    {
        const char *type, *english, *arabic;
        // Total, tax, price and quantity of the line; the totals' amount. (The reader gives a
        // right-to-left line in visual order: "-50.00 ر.س" comes out as "00.50 -ر.س".)
        const char *line, *totals;
    };
    const Case cases[] = {
        {"Return", "Return", "مرتجع", "-50.00 0.00 25.00 -2.0", "00.50 -ر.س"},
        {"CreditNote", "Note Credit", "إشعار دائن", "-50.00 0.00 -25.00 2.0", "00.50 -ر.س"},
        {"DebitNote", "Note Debit", "إشعار مدين", "50.00 0.00 25.00 2.0", "00.50 ر.س"}};
    for (const char *language : {"en", "ar"}) {
        Language::setCurrent(QString::fromLatin1(language));
        for (const Case &c : cases) {
            const PdfContent pdf = print(Samples::refund(QString::fromLatin1(c.type)));
            const std::string where = std::string(c.type) + " " + language;
            // The bilingual title, after the page box and before the customer block.
            EXPECT_TRUE(pdf.has(QStringLiteral("الصفحة ") + QString::fromUtf8(c.arabic) + QStringLiteral(" / ")
                                + QString::fromUtf8(c.english) + QStringLiteral(" العميل")))
                << where;
            EXPECT_FALSE(pdf.has(QStringLiteral("Simplified"))) << where;
            EXPECT_FALSE(pdf.has(QStringLiteral("Invoice Tax"))) << where;
            EXPECT_TRUE(pdf.has(QString::fromUtf8(c.line))) << where;
            EXPECT_TRUE(pdf.has(QStringLiteral("Net Total ") + QString::fromUtf8(c.totals))) << where;
            EXPECT_TRUE(pdf.has(QStringLiteral("Price Total ") + QString::fromUtf8(c.totals))) << where;
            // A note's line names the adjustment in the language of its names.
            const bool adjusts = QString::fromLatin1(c.type) != QLatin1String("Return");
            EXPECT_EQ(pdf.has(QStringLiteral("تعديل")), adjusts) << where;
            EXPECT_FALSE(pdf.has(QStringLiteral("djustment"))) << where;
        }
    }
}

// A note's line with English names reads "X (price adjustment)" on a paper in English
// and "X (تعديل سعر)" with its Arabic name on one in Arabic: one language a line.
TEST_F(SaleA4, AdjustmentLinesReadInThePapersLanguage)
{
    for (const char *type : {"CreditNote", "DebitNote"}) {
        Sell sell = Samples::refund(QString::fromLatin1(type));
        sell.items[0].nameEn = QStringLiteral("Water");
        sell.items[0].unitNameEn = QStringLiteral("Piece");
        Language::setCurrent(QStringLiteral("en"));
        PdfContent pdf = print(sell);
        EXPECT_TRUE(pdf.has(QStringLiteral("Water (price adjustment)"))) << type;
        EXPECT_FALSE(pdf.has(QStringLiteral("مياه"))) << type;
        EXPECT_FALSE(pdf.has(QStringLiteral("تعديل"))) << type;
        Language::setCurrent(QStringLiteral("ar"));
        pdf = print(sell);
        EXPECT_TRUE(pdf.has(QStringLiteral("تعديل"))) << type;
        EXPECT_TRUE(pdf.has(QStringLiteral("مياه"))) << type;
        EXPECT_FALSE(pdf.has(QStringLiteral("Water"))) << type;
        EXPECT_FALSE(pdf.has(QStringLiteral("djustment"))) << type;
    }
}

// Each line multiplies out by hand: quantity × price - discount + tax = total, the
// discount in a column of its own when a line has one (the totals were right, the
// lines printed the price and tax before the discount: 10.35 for a line of 9.55).
TEST_F(SaleA4, EveryLineMultipliesOut)
{
    Sell sell = Samples::sell(3);
    sell.items[0].price = 9;
    sell.items[0].tax = 1.35;
    sell.items[0].qty = 1;
    sell.items[0].discount = 0.8 / 1.15;
    sell.items[1].price = 12;
    sell.items[1].tax = 1.8;
    sell.items[1].discount = 1;
    sell.total = 9.55 + 25.3 + 23;
    sell.tax = 1.25 + 3.3 + 3;
    sell.discount = 0.8 + 2.3;
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        Language::setCurrent(QString::fromLatin1(language));
        const PdfContent pdf = print(sell);
        // Total, tax, discount, price, quantity: 1 x 9.00 - 0.70 + 1.25 = 9.55,
        // 2 x 12.00 - 2.00 + 3.30 = 25.30, 2 x 10.00 - 0.00 + 3.00 = 23.00.
        for (const char *row : {"9.55 1.25 0.70 9.00 1", "25.30 3.30 2.00 12.00 2.0", "23.00 3.00 0.00 10.00 2.0"})
            EXPECT_TRUE(pdf.has(QString::fromLatin1(row))) << row << "\n" << pdf.texts.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(pdf.has(QStringLiteral("Discount")));
        EXPECT_FALSE(pdf.pageHasFigure(0, QStringLiteral("10.35")));
    }
    // Without a discount on any line, no discount column.
    EXPECT_FALSE(print(Samples::sell(2)).has(QStringLiteral("Discount")));
}

TEST_F(SaleA4, EveryPageCarriesTheSameQrCode)
{
    if (!haveZbar())
        GTEST_SKIP() << "zbarimg is not installed";
    const Sell sell = Samples::sell(13);
    print(sell);
    for (int page = 0; page < 2; ++page) {
        const auto codes = decodeQr(renderPage(m_path, page));
        ASSERT_EQ(codes.size(), 1);
        EXPECT_EQ(codes[0], qrOf(sell).toLatin1());
    }
}
