#include "pdf_reader_fixture.h"
#include "sample_documents_fixture.h"
#include "test_support.h"

#include "documents/invoice_80.h"
#include "documents/tlv_util.h"
#include "l10n/language.h"

#include <gtest/gtest.h>
#include <QFileInfo>

#include <functional>

namespace {

class Receipt80 : public ::testing::Test
{
protected:
    ~Receipt80() override { Language::setCurrent(QStringLiteral("en")); }
    QString qrOf(const Sell &sell) const
    {
        return TlvUtil::generate(m_device.shopName, sell.createdAt, m_device.taxNo, sell.tax, sell.total);
    }
    PdfContent sale(const Sell &sell, std::optional<qint64> orderNo = std::nullopt)
    {
        m_path = Invoice80::createSell(m_symbol, m_device, QByteArray(), qrOf(sell), sell, orderNo);
        return readPdf(m_path);
    }
    PdfContent purchase(const Buy &buy)
    {
        m_path = Invoice80::createBuy(buy, m_symbol, m_device, QByteArray(), QStringLiteral("QR"));
        return readPdf(m_path);
    }

    TempSupportDir m_support;
    Device m_device = Samples::device();
    QByteArray m_symbol = Samples::currencySymbol();
    QString m_path;
};

} // namespace

TEST(Invoice80Labels, LookupsAndQuantities)
{
    EXPECT_EQ(Invoice80::getEnglishText(QStringLiteral("cashCustomer")), QStringLiteral("cashCustomer"));
    EXPECT_EQ(Invoice80::getArabicText(QStringLiteral("cashCustomer")), QStringLiteral("عميل نقدي"));
    EXPECT_EQ(Invoice80::getEnglishText(QStringLiteral("dual")), QStringLiteral("Mixed"));
    EXPECT_EQ(Invoice80::getEnglishText(QStringLiteral("delayed")), QStringLiteral("Credit"));
    EXPECT_EQ(Invoice80::getArabicText(QStringLiteral("simpleTaxInvoice")), QStringLiteral("فاتورة ضريبية مبسطه"));
    EXPECT_EQ(Invoice80::getArabicText(QStringLiteral("validFor30Days")), QStringLiteral("صالح لمدة ٣٠ يوماً من التاريخ"));
    EXPECT_EQ(Invoice80::getEnglishText(QStringLiteral("noSuchKey")), QStringLiteral("noSuchKey"));
    EXPECT_EQ(Invoice80::getArabicText(QStringLiteral("noSuchKey")), QStringLiteral("noSuchKey"));
    for (const auto &[value, text] : {std::pair{3.0, "3"}, {0.25, "0.25"}, {12.5, "12.5"}, {1.05, "1.05"}})
        EXPECT_EQ(Invoice80::removeZero(value), QString::fromLatin1(text));
}

TEST_F(Receipt80, CashSaleWithoutCustomer)
{
    const Sell sell = Samples::sell(3);
    const PdfContent pdf = sale(sell);
    EXPECT_EQ(QFileInfo(m_path).fileName(), QStringLiteral("invoice.pdf"));
    ASSERT_EQ(pdf.pages, 1);
    EXPECT_NEAR(pdf.sizes[0].width(), 227, 0.6);
    EXPECT_TRUE(pdf.has(QStringLiteral("Simplified Tax Invoice")));
    EXPECT_TRUE(pdf.has(QStringLiteral("عميل نقدي")));
    EXPECT_TRUE(pdf.has(QStringLiteral("نقدي Type")));
    EXPECT_TRUE(pdf.has(QStringLiteral("Seller Sara")));
    EXPECT_TRUE(pdf.pageHasFigure(0, QStringLiteral("2025/03/07 02:05 PM")));
    EXPECT_TRUE(pdf.has(QStringLiteral("Invoice No 000000042")));
    EXPECT_FALSE(pdf.has(QStringLiteral("Order No")));
    // Each line: total with tax 23.00, unit price with tax 11.50, quantity 2.
    EXPECT_EQ(pdf.count(0, QStringLiteral("23.00 11.50 2 Item")), 3);
    // Totals: Price (69 - 9 = 60.00), Tax and Total; no discount.
    EXPECT_TRUE(pdf.pageHasFigure(0, QStringLiteral("60.00")));
    EXPECT_TRUE(pdf.pageHasFigure(0, QStringLiteral("9.00")));
    EXPECT_TRUE(pdf.pageHasFigure(0, QStringLiteral("69.00")));
    EXPECT_EQ(pdf.count(0, QStringLiteral("Price")), 2); // heading and totals row
    EXPECT_FALSE(pdf.has(QStringLiteral("Discount")));
    EXPECT_FALSE(pdf.has(QStringLiteral("E-Payment")));
    EXPECT_TRUE(pdf.has(QStringLiteral("Contacts: 0551234567 shop@example.com")));
    EXPECT_TRUE(pdf.has(QStringLiteral("Thanks for shopping")));
}

TEST_F(Receipt80, CustomerTaxNumberTypesAndOptionalRows)
{
    Sell sell = Samples::sell(1, QStringLiteral("Dual"));
    sell.customerName = QStringLiteral("Nora");
    sell.customerTaxNo = QStringLiteral("300000000000003");
    sell.tax = 0;
    sell.discount = 4;
    sell.ePayment = 12;
    sell.cash = 7;
    sell.items[0].unitName = QStringLiteral("Box");
    PdfContent pdf = sale(sell, 7);
    EXPECT_TRUE(pdf.has(QStringLiteral("Tax Invoice")));
    EXPECT_FALSE(pdf.has(QStringLiteral("Simplified")));
    EXPECT_TRUE(pdf.has(QStringLiteral("Customer Nora")));
    EXPECT_TRUE(pdf.has(QStringLiteral("300000000000003")));
    EXPECT_TRUE(pdf.has(QStringLiteral("مزدوج")));
    EXPECT_TRUE(pdf.has(QStringLiteral("Order No 7")));
    EXPECT_TRUE(pdf.has(QStringLiteral("Box")));
    EXPECT_EQ(pdf.count(0, QStringLiteral("Price")), 1); // no tax: heading only
    EXPECT_TRUE(pdf.has(QStringLiteral("Discount")));
    EXPECT_TRUE(pdf.has(QStringLiteral("E-Payment 12.00")));
    EXPECT_TRUE(pdf.has(QStringLiteral("Cash 7.00")));

    // An empty customer tax number counts as none.
    sell.customerTaxNo = QString();
    sell.type = QStringLiteral("Cash");
    pdf = sale(sell);
    EXPECT_TRUE(pdf.has(QStringLiteral("Simplified Tax Invoice")));
    EXPECT_TRUE(pdf.has(QStringLiteral("نقدي Type")));
    EXPECT_FALSE(pdf.has(QStringLiteral("E-Payment")));

    // Each type by its name as the A4 invoice names it: a refund never reads as a sale.
    const std::pair<const char *, const char *> types[] = {
        {"E-Payment", "الدفع"}, {"Delayed", "آجل"}, {"Return", "مرتجع Type"},
        {"CreditNote", "إشعار دائن Type"}, {"DebitNote", "إشعار مدين Type"}};
    for (const auto &[type, arabic] : types) {
        sell.type = QString::fromLatin1(type);
        pdf = sale(sell);
        EXPECT_TRUE(pdf.has(QString::fromUtf8(arabic))) << type;
        EXPECT_FALSE(pdf.has(QStringLiteral("نقدي Type"))) << type;
    }
}

// A return is stored below zero: its paper prints its figures with their signs, as the
// A4 invoice does, and they add up as the selling screen's did.
TEST_F(Receipt80, AReturnPrintsItsNegativeFigures)
{
    Sell sell = Samples::sell(3);
    sell.type = QStringLiteral("Return");
    sell.total = -sell.total;
    sell.tax = -sell.tax;
    sell.discount = -4.6;
    sell.total += 4.6;
    const PdfContent pdf = sale(sell);
    // Total -64.40, tax -9.00, discount -4.60: before them -60.00.
    for (const char *figure : {"-64.40", "-9.00", "-4.60", "-60.00"})
        EXPECT_TRUE(pdf.pageHasFigure(0, QString::fromLatin1(figure))) << figure;
    EXPECT_TRUE(pdf.has(QStringLiteral("Discount")));
    EXPECT_TRUE(pdf.has(QStringLiteral("مرتجع Type")));
}

// A line discounted by 1.00 a unit before its 15 % tax: the price row is the lines' net
// amount (2 x 10.00) and the discount row the discount without its tax (2.00, where the
// sale stores 2.30 with it), so that price - discount + tax = total (20.00 - 2.00 + 2.70
// = 20.70). The table of lines, whose columns carry tax, reads the line at its price
// with tax (2 x 11.50 = 23.00) and the discount with its tax on a row of its own (-2.30),
// so that it too comes to the total.
TEST_F(Receipt80, ALineDiscountPrintsWithoutItsTax)
{
    Sell sell = Samples::sell(1);
    sell.items[0].discount = 1;
    sell.discount = 2.3;
    sell.tax = 2.7;
    sell.total = 20.7;
    const PdfContent pdf = sale(sell);
    for (const char *words : {"23.00 11.50 2 Item 1", "-2.30 Discount incl. Tax", "Price 20.00", "Discount 2.00",
                              "Tax 2.70", "Total 20.70"})
        EXPECT_TRUE(pdf.has(QString::fromUtf8(words))) << words << "\n" << pdf.texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(pdf.pageHasFigure(0, QStringLiteral("20.30")));
}

// A return and a credit note give money back: their lines and totals print below zero
// whatever sign they were stored with, a debit note's above; each is titled by its kind.
TEST_F(Receipt80, RefundsPrintBelowZeroAndAreTitledByTheirKind)
{
    struct Case
    {
        const char *type, *english, *arabic;
        bool negative;
    };
    const Case cases[] = {{"Return", "Return", "مرتجع", true},
                          {"CreditNote", "Credit Note", "إشعار دائن", true},
                          {"DebitNote", "Debit Note", "إشعار مدين", false}};
    for (const char *language : {"en", "ar"}) {
        Language::setCurrent(QString::fromLatin1(language));
        for (const Case &c : cases) {
            const Sell sell = Samples::refund(QString::fromLatin1(c.type));
            const PdfContent pdf = sale(sell);
            const QString where = QString::fromLatin1(c.type) + QLatin1Char(' ') + QString::fromLatin1(language);
            // The title in both languages, in place of the tax invoice's.
            EXPECT_TRUE(pdf.has(QString::fromUtf8(c.english))) << where.toStdString();
            EXPECT_TRUE(pdf.has(QString::fromUtf8(c.arabic))) << where.toStdString();
            EXPECT_FALSE(pdf.has(QStringLiteral("Tax Invoice"))) << where.toStdString();
            EXPECT_FALSE(pdf.has(QStringLiteral("مبسطه"))) << where.toStdString();
            // The line's total and the document's total: 50.00 with the document's sign.
            EXPECT_EQ(pdf.pageHasFigure(0, QStringLiteral("-50.00")), c.negative) << where.toStdString();
            EXPECT_EQ(pdf.count(0, QStringLiteral("50.00")), 2) << where.toStdString();
        }
    }
}

// A note's line reads in one language: "X (price adjustment) (unit)" with its English
// names on a paper in English, "X (تعديل سعر) (unit)" with its Arabic ones otherwise (on
// a paper in Arabic, or in English when the line has no English names); the stored
// English suffix is gone.
TEST_F(Receipt80, AdjustmentLinesReadInOneLanguage)
{
    struct Case
    {
        const char *language;
        bool englishNames;
        const char *shown;
        std::vector<const char *> absent;
    };
    // (The reader gives the isolated words of a right-to-left cell in visual order.)
    const Case cases[] = {
        {"ar", true, "مياه (تعديل سعر) (قطعة)", {"djustment", "Water", "Piece"}},
        {"en", true, "Water (price adjustment) (Piece)", {"مياه", "تعديل", "قطعة", "Adjustment"}},
        {"en", false, "مياه (تعديل سعر) (قطعة)", {"djustment"}},
    };
    for (const char *type : {"CreditNote", "DebitNote"}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(type) + " " + c.language + (c.englishNames ? " with English names" : ""));
            Sell sell = Samples::refund(QString::fromLatin1(type));
            if (c.englishNames) {
                sell.items[0].nameEn = QStringLiteral("Water (Price Adjustment)");
                sell.items[0].unitNameEn = QStringLiteral("Piece");
            }
            Language::setCurrent(QString::fromLatin1(c.language));
            const PdfContent pdf = sale(sell);
            EXPECT_TRUE(pdf.has(QString::fromUtf8(c.shown))) << pdf.texts.join(QLatin1Char('\n')).toStdString();
            for (const char *word : c.absent)
                EXPECT_FALSE(pdf.has(QString::fromUtf8(word))) << word;
        }
    }
    // A return's line is the sold line: no adjustment words.
    Language::setCurrent(QStringLiteral("ar"));
    EXPECT_FALSE(sale(Samples::refund(QStringLiteral("Return"))).has(QStringLiteral("تعديل")));
}

// Each line multiplies out by hand: its quantity times the unit price with tax it prints
// (before any discount, two decimals) is the amount it prints; the discounts with their
// tax stand on a row of their own, and the rows come to the document's total. A unit of
// 10.35 with 0.80 off, two of 13.80 with 1.15 off each and three of 11.50 with 0.3833 off
// each read 1 x 10.35, 2 x 13.80 and 3 x 11.50, then -4.25 (72.45 - 4.25 = 68.20); with
// the discounts in their unit prices they read 9.55, 12.65 and 11.1167.
TEST_F(Receipt80, EveryLineMultipliesOut)
{
    Sell sell = Samples::sell(3);
    sell.items[0].price = 9;
    sell.items[0].tax = 1.35;
    sell.items[0].qty = 1;
    sell.items[0].discount = 0.8 / 1.15;
    sell.items[1].price = 12;
    sell.items[1].tax = 1.8;
    sell.items[1].discount = 1;
    sell.items[2].qty = 3;
    sell.items[2].discount = 1.0 / 3;
    sell.total = 9.55 + 25.3 + 33.35;
    sell.tax = 1.25 + 3.3 + 4.35;
    sell.discount = 0.8 + 2.3 + 1.15;
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        Language::setCurrent(QString::fromLatin1(language));
        const PdfContent pdf = sale(sell);
        for (const char *row : {"10.35 10.35 1 Item 1", "27.60 13.80 2 Item 2", "34.50 11.50 3 Item 3",
                                "-4.25 Discount incl. Tax الخصم شامل الضريبة"})
            EXPECT_TRUE(pdf.has(QString::fromUtf8(row))) << row << "\n" << pdf.texts.join(QLatin1Char('\n')).toStdString();
        for (const char *price : {"9.55", "12.65", "11.1167"})
            EXPECT_FALSE(pdf.pageHasFigure(0, QString::fromLatin1(price))) << price;
        // The totals stay the document's: 68.20 with 8.90 tax.
        for (const char *figure : {"68.20", "8.90"})
            EXPECT_TRUE(pdf.pageHasFigure(0, QString::fromLatin1(figure))) << figure;
    }
}

TEST_F(Receipt80, RollGrowsWithItsLinesAndKeepsOnePage)
{
    const PdfContent few = sale(Samples::sell(2));
    const PdfContent many = sale(Samples::sell(40));
    ASSERT_EQ(many.pages, 1);
    EXPECT_GT(many.sizes[0].height(), few.sizes[0].height() + 38 * 15);
    EXPECT_TRUE(many.has(QStringLiteral("Item 40")));
}

TEST_F(Receipt80, QrCodeHoldsTheTaxInvoicePayload)
{
    if (!haveZbar())
        GTEST_SKIP() << "zbarimg is not installed";
    const Sell sell = Samples::sell(5);
    sale(sell);
    const auto codes = decodeQr(renderPage(m_path, 0));
    ASSERT_EQ(codes.size(), 1);
    EXPECT_EQ(codes[0], qrOf(sell).toLatin1());
}

// A purchase line's quantity times its printed price with tax is its printed amount:
// 3.333 + 0.49995 a unit prints 3.833 (3 x 3.833 = 11.50; printed 3.83 it read 11.49).
TEST_F(Receipt80, PurchaseLinesMultiplyOut)
{
    Buy buy = Samples::buy(1);
    buy.items[0].price = 3.333;
    buy.items[0].tax = 0.49995;
    buy.total = 11.5;
    buy.tax = 1.5;
    const PdfContent pdf = purchase(buy);
    EXPECT_TRUE(pdf.has(QStringLiteral("11.50 3.833 3 Line 1"))) << pdf.texts.join(QLatin1Char('\n')).toStdString();
}

TEST_F(Receipt80, PurchaseReceipt)
{
    Buy buy = Samples::buy(2);
    buy.supplierTaxNo = QStringLiteral("300111222300003");
    PdfContent pdf = purchase(buy);
    ASSERT_EQ(pdf.pages, 1);
    EXPECT_TRUE(pdf.has(QStringLiteral("Tax Invoice")));
    EXPECT_FALSE(pdf.has(QStringLiteral("Simplified")));
    EXPECT_TRUE(pdf.has(QStringLiteral("Supplier Acme Supplies")));
    EXPECT_TRUE(pdf.has(QStringLiteral("300111222300003")));
    EXPECT_TRUE(pdf.has(QStringLiteral("Items Tax")));
    EXPECT_TRUE(pdf.has(QStringLiteral("Seller Omar")));
    // Each line: (20 + 3) x 3 = 69.00, unit price with tax 23.00, quantity 3.
    EXPECT_EQ(pdf.count(0, QStringLiteral("69.00 23.00 3 Line")), 2);
    EXPECT_FALSE(pdf.has(QStringLiteral("Order No")));
    // The note opens the contacts block, then the label, then the lines.
    EXPECT_TRUE(pdf.has(QStringLiteral("Thanks for shopping Contacts:")));

    buy.supplierTaxNo = QString();
    buy.tax = 0;
    buy.type = QStringLiteral("Return");
    m_device.contacts.clear();
    m_device.taxNo.reset();
    pdf = purchase(buy);
    EXPECT_FALSE(pdf.has(QStringLiteral("Items Tax")));
    EXPECT_FALSE(pdf.has(QStringLiteral("Contacts")));
    EXPECT_FALSE(pdf.has(QStringLiteral("310122393500003")));
    EXPECT_EQ(pdf.count(0, QStringLiteral("Tax No")), 0);
    EXPECT_TRUE(pdf.has(QStringLiteral("إرجاع")));
    EXPECT_TRUE(pdf.has(QStringLiteral("Tax Invoice")));
}

// A purchase return brings money back: its quantities (stored above zero) and its
// amounts and totals (stored below zero) print below zero, its unit prices as they were
// bought, as a sale return's do; the purchase's discount with its tax stands on a row
// under the lines, so that the table comes to the total.
TEST_F(Receipt80, APurchaseReturnPrintsItsFiguresBelowZero)
{
    // Three at 20 + 3 tax back, with 5.00 of the purchase's discount: -64.00.
    Buy buy = Samples::buy(1, QStringLiteral("Return"));
    buy.tax = -9;
    buy.discount = -5;
    buy.total = -64;
    const PdfContent pdf = purchase(buy);
    EXPECT_TRUE(pdf.has(QStringLiteral("-69.00 23.00 -3 Line 1"))) << pdf.texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(pdf.has(QStringLiteral("5.00 Discount incl. Tax")));
    for (const char *figure : {"-60.00", "-5.00", "-9.00", "-64.00"})
        EXPECT_TRUE(pdf.pageHasFigure(0, QString::fromLatin1(figure))) << figure;
    for (const char *label : {"Items Tax", "Price", "Discount", "Tax", "Total"})
        EXPECT_TRUE(pdf.has(QString::fromLatin1(label))) << label;
    EXPECT_TRUE(pdf.has(QStringLiteral("إرجاع")));

    // A purchase keeps its figures above zero; only the discount row takes off.
    buy.type = QStringLiteral("Cash");
    buy.tax = 9;
    buy.discount = 5;
    buy.total = 64;
    const PdfContent bought = purchase(buy);
    EXPECT_TRUE(bought.has(QStringLiteral("69.00 23.00 3 Line 1")));
    EXPECT_TRUE(bought.has(QStringLiteral("-5.00 Discount incl. Tax")));
    for (const char *figure : {"60.00", "5.00", "9.00", "64.00"})
        EXPECT_TRUE(bought.pageHasFigure(0, QString::fromLatin1(figure))) << figure;
    for (const char *figure : {"69.00", "23.00", "60.00", "9.00", "64.00"})
        EXPECT_FALSE(bought.has(QStringLiteral("-") + QString::fromLatin1(figure))) << figure;
}

TEST_F(Receipt80, KitchenOrder)
{
    QList<SellItem> lines = Samples::sell(2).items;
    lines[0].qty = 3;
    lines[1].qty = 1.5;
    const QString first = Invoice80::createKitchenOrder(QStringLiteral("Ali"), m_device, lines, 12);
    const QString second = Invoice80::createKitchenOrder(std::nullopt, m_device, lines, 12);
    EXPECT_NE(first, second);
    EXPECT_TRUE(QFileInfo::exists(first));
    EXPECT_TRUE(QFileInfo::exists(second));
    EXPECT_EQ(QFileInfo(first).absolutePath(), QFileInfo(m_support.path()).absoluteFilePath());

    PdfContent pdf = readPdf(first);
    EXPECT_TRUE(pdf.has(QStringLiteral("Order No 12")));
    EXPECT_TRUE(pdf.has(QStringLiteral("Customer Ali")));
    EXPECT_TRUE(pdf.pageHasFigure(0, QStringLiteral("3.0")));
    EXPECT_TRUE(pdf.pageHasFigure(0, QStringLiteral("1.5")));
    EXPECT_TRUE(pdf.has(QStringLiteral("Item 1")));
    EXPECT_FALSE(pdf.has(QStringLiteral("10.00")));
    pdf = readPdf(second);
    EXPECT_FALSE(pdf.has(QStringLiteral("Customer")));

    pdf = readPdf(Invoice80::createKitchenOrder(std::nullopt, m_device, {}, std::nullopt));
    ASSERT_EQ(pdf.pages, 1);
    EXPECT_FALSE(pdf.has(QStringLiteral("Order No")));
    EXPECT_TRUE(pdf.has(QStringLiteral("الكمية")));
}

// A quantity with decimals stands on one line of its cell, whatever the paper: the
// sale's, the sale return's (printed below zero), the purchase's and the purchase
// return's, in both languages. A narrow cell broke "1.256" over three lines.
TEST_F(Receipt80, AQuantityWithDecimalsStandsOnOneLine)
{
    struct Paper
    {
        const char *name;
        std::function<QString(double qty)> write;
    };
    const auto saleOf = [this](const QString &type, double sign) {
        return [this, type, sign](double qty) {
            Sell sell = Samples::sell(2, type);
            sell.items[0].qty = sign * qty;
            sell.items[1].name = QStringLiteral("مياه معدنية طبيعية من الينابيع (قارورة)");
            return Invoice80::createSell(m_symbol, m_device, QByteArray(), qrOf(sell), sell, std::nullopt);
        };
    };
    const auto purchaseOf = [this](const QString &type) {
        return [this, type](double qty) {
            Buy buy = Samples::buy(2, type);
            buy.items[0].qty = qty;
            return Invoice80::createBuy(buy, m_symbol, m_device, QByteArray(), QStringLiteral("QR"));
        };
    };
    const Paper papers[] = {{"sale", saleOf(QStringLiteral("Cash"), 1)},
                            {"sale return", saleOf(QStringLiteral("Return"), -1)},
                            {"purchase", purchaseOf(QStringLiteral("Cash"))},
                            {"purchase return", purchaseOf(QStringLiteral("Return"))}};
    for (const char *language : {"en", "ar"}) {
        Language::setCurrent(QString::fromLatin1(language));
        for (const Paper &paper : papers) {
            for (const double qty : {1.256, 0.001, 12.5, 1250.75}) {
                const QString path = paper.write(qty);
                const QString shown = (QString::fromLatin1(paper.name) == QLatin1String("sale return") ? QStringLiteral("-")
                                                                                                        : QString())
                    + Invoice80::removeZero(qty);
                SCOPED_TRACE(std::string(language) + " " + paper.name + " " + shown.toStdString());
                const QRectF quantity = textBounds(path, 0, shown);
                // On one line: found whole, and no taller than the line's price beside it.
                ASSERT_FALSE(quantity.isEmpty()) << readPdf(path).texts.join(QLatin1Char('\n')).toStdString();
                const QRectF word = textBounds(path, 0, QStringLiteral("Qty"));
                ASSERT_FALSE(word.isEmpty());
                EXPECT_LT(quantity.height(), 1.6 * word.height());
            }
        }
    }
}
