// The printed papers of returns and notes carrying a rounding line, in both languages:
// every line at the figures its document gave it, multiplying out; the rounding line a
// "Rounding" / "تقريب" row of its own (no quantity, no price, no rate) under the lines;
// a return's quantities with their minus sign where its amounts have theirs.
#include "pdf_reader_fixture.h"
#include "rounding_documents_fixture.h"
#include "sample_documents_fixture.h"
#include "test_support.h"

#include "documents/invoice_80.h"
#include "documents/invoice_a4.h"
#include "documents/summaries/enhanced_inventory_utils.h"
#include "documents/summaries/sales_utils.h"
#include "l10n/language.h"
#include "models/rounding_line.h"

#include <gtest/gtest.h>

namespace {

class RoundingPapers : public ::testing::Test
{
protected:
    ~RoundingPapers() override { Language::setCurrent(QStringLiteral("en")); }
    PdfContent roll(const Sell &sell)
    {
        return readPdf(Invoice80::createSell(m_symbol, m_device, QByteArray(), QStringLiteral("QR"), sell));
    }
    PdfContent a4(const Sell &sell)
    {
        return readPdf(InvoiceA4::createSell(m_device, QByteArray(), QStringLiteral("QR"), sell));
    }
    PdfContent roll(const Buy &buy)
    {
        return readPdf(Invoice80::createBuy(buy, m_symbol, m_device, QByteArray(), QStringLiteral("QR")));
    }
    PdfContent a4(const Buy &buy)
    {
        return readPdf(InvoiceA4::createBuy(buy, m_device, QByteArray(), QStringLiteral("QR")));
    }

    TempSupportDir m_support;
    Device m_device = Samples::device();
    QByteArray m_symbol = Samples::currencySymbol();
};

struct Paper
{
    const char *what;
    std::function<PdfContent()> print;
    // Runs of the page's text, as the reader gives them: a right-to-left cell's figure
    // with its digit groups turned around ("-9.77 ر.س" as "77.9 -ر.س").
    std::vector<const char *> shown;
};

std::string textOf(const PdfContent &pdf)
{
    return pdf.texts.join(QLatin1Char('\n')).toStdString();
}

} // namespace

// (The reader gives a row of a table in its visual order, left to right: on the roll the
// amount, the unit price, the quantity, the name; on the A4 sale paper the amount, the
// tax, the discount, the price, the quantity, the name, the number.)
TEST_F(RoundingPapers, TheRoundingLineIsARowOfItsOwnAndEveryLineMultipliesOut)
{
    using namespace RoundingDocuments;
    const Sell rest = restAfterNotes();
    const Sell discounted = discountedReturn();
    const Sell credit = cappedCreditNote();
    const Buy purchase = purchaseRest();
    const Sell taxOnly = taxOnlyRounding();
    const Buy purchaseTaxOnly = purchaseTaxOnlyRounding();
    const Paper papers[] = {
        // A rounding line of a cent of tax and no money stands as a row of 0.00 on the roll,
        // whose columns carry tax: the totals' tax counts it.
        {"a rounding line of tax alone, 80 mm", [&] { return roll(taxOnly); },
         {"-2.30 2.30 -1 Water", "0.00 Rounding تقريب", "Tax -0.31", "Total -2.30"}},
        {"a purchase's rounding line of tax alone, 80 mm", [&] { return roll(purchaseTaxOnly); },
         {"-4.60 4.60 -1 Line 1", "0.00 Rounding تقريب", "Tax -0.61", "Total -4.60"}},
        // 2.875 and 2.30 are the unit prices with tax the sale and the credit note left:
        // -2.88 - 6.90 + 0.01 = -9.77.
        {"the rest after notes, 80 mm", [&] { return roll(rest); },
         {"-2.88 2.875 -1 Juice", "-6.90 2.30 -3 Water", "0.01 Rounding تقريب", "Tax -1.27", "Total -9.77"}},
        // Each column adds up: -0.38 - 0.90 + 0.01 = -1.27 of tax, -9.77 in all.
        {"the rest after notes, A4", [&] { return a4(rest); },
         {"-2.88 -0.38 2.50 -1.0 Juice 1", "-6.90 -0.90 2.00 -3.0 Water 2", "0.01 0.01 Rounding / تقريب",
          "50.8 -ر.س", "27.1 -ر.س", "77.9 -ر.س"}},
        // -23.00 - 4.60 + 2.30 + 0.01 = -25.29.
        {"a discounted return, 80 mm", [&] { return roll(discounted); },
         {"-23.00 11.50 -2 Tea", "-4.60 4.60 -1 Milk", "2.30 Discount incl. Tax", "0.01 Rounding تقريب",
          "Price -24.00", "Discount -2.01", "Tax -3.30", "Total -25.29"}},
        {"a discounted return, A4", [&] { return a4(discounted); },
         {"-20.70 -2.70 -2.00 10.00 -2.0 Tea 1", "-4.60 -0.60 0.00 4.00 -1.0 Milk 2", "0.01 0.00 -0.01 Rounding / تقريب",
          "00.24 -ر.س", "01.2 -ر.س", "30.3 -ر.س", "29.25 -ر.س"}},
        {"a capped credit note, 80 mm", [&] { return roll(credit); },
         {"-3.45 -1.15 3", "0.01 Rounding تقريب", "Total -3.44"}},
        // A note's line is its price difference; the rounding line's amount before tax
        // (0.01) is in the net total: -3.00 + 0.01 = -2.99.
        {"a capped credit note, A4", [&] { return a4(credit); },
         {"-3.45 -0.45 -1.00 3.0 Tea", "0.01 0.00 Rounding / تقريب", "99.2 -ر.س", "45.0 -ر.س", "44.3 -ر.س"}},
        // A purchase return's quantities print below zero, its prices as they were bought.
        {"the rest of a purchase, 80 mm", [&] { return roll(purchase); },
         {"-13.80 4.60 -3 Line 1", "-18.40 9.20 -2 Line 2", "0.01 Rounding تقريب", "Tax -4.19", "Total -32.19"}},
        {"the rest of a purchase, A4", [&] { return a4(purchase); },
         {"س.ر- 12.00 س.ر 4.00 -3.0 Line 1 1", "س.ر- 16.00 س.ر 8.00 -2.0 Line 2 2", "تقريب / Rounding 00.0 ر.س",
          "الضريبه 19.4 -ر.س", "19.32 -ر.س"}},
    };
    for (const char *language : {"en", "ar"}) {
        Language::setCurrent(QString::fromLatin1(language));
        for (const Paper &paper : papers) {
            SCOPED_TRACE(std::string(paper.what) + ", " + language);
            const PdfContent pdf = paper.print();
            ASSERT_EQ(pdf.pages, 1);
            for (const char *words : paper.shown)
                EXPECT_TRUE(pdf.has(QString::fromUtf8(words))) << words << "\n" << textOf(pdf);
            // One Rounding row; the rounding line's own name never stands as an item's.
            EXPECT_EQ(pdf.count(0, QStringLiteral("Rounding")), 1) << textOf(pdf);
            EXPECT_EQ(pdf.count(0, QStringLiteral("تقريب")), 1) << textOf(pdf);
        }
    }
}

// The Rounding row takes a line's place on the A4 papers: after twelve lines of a sale
// document it opens a second page, after twenty-one of a purchase return too.
TEST_F(RoundingPapers, TheRoundingRowTakesALinesPlaceOnTheA4Pages)
{
    const PdfContent sale = a4(RoundingDocuments::restWithLines(10));
    ASSERT_EQ(sale.pages, 2);
    EXPECT_TRUE(sale.pageHas(0, QStringLiteral("Water 12")));
    EXPECT_FALSE(sale.pageHas(0, QStringLiteral("Rounding")));
    EXPECT_TRUE(sale.pageHas(1, QStringLiteral("0.01 0.01 Rounding / تقريب")));
    EXPECT_TRUE(sale.pageHas(1, QStringLiteral("2 / 2 Page")));

    const PdfContent purchase = a4(RoundingDocuments::purchaseRestWithLines(19));
    ASSERT_EQ(purchase.pages, 2);
    EXPECT_TRUE(purchase.pageHas(0, QStringLiteral("Line 2 21")));
    EXPECT_FALSE(purchase.pageHas(0, QStringLiteral("Rounding")));
    EXPECT_TRUE(purchase.pageHas(1, QStringLiteral("Rounding")));
    // The totals stand on the page of the last row.
    EXPECT_FALSE(purchase.pageHas(0, QStringLiteral("الضريبه")));
    EXPECT_TRUE(purchase.pageHas(1, QStringLiteral("الضريبه")));
}

// A return's quantities carry their minus sign on the side its amounts carry theirs, on
// every paper in both languages ("-3", never "3-").
TEST_F(RoundingPapers, AReturnsQuantitiesPrintTheirSignAsItsAmountsDo)
{
    Sell sale = Samples::sell(2, QStringLiteral("Return"));
    sale.items[0].qty = -3;
    sale.items[1].qty = -0.5;
    sale.total = -(69 + 11.5) / 2;
    sale.tax = -(9 + 1.5) / 2;
    Buy purchase = Samples::buy(2, QStringLiteral("Return"));
    purchase.items[1].qty = 0.5;
    purchase.total = -80.5;
    purchase.tax = -10.5;
    const Paper papers[] = {
        {"sale return, 80 mm", [&] { return roll(sale); }, {"-34.50 11.50 -3 Item 1", "-5.75 11.50 -0.5 Item 2"}},
        {"sale return, A4", [&] { return a4(sale); }, {"-34.50 -4.50 10.00 -3.0 Item 1", "-5.75 -0.75 10.00 -0.5 Item 2"}},
        {"purchase return, 80 mm", [&] { return roll(purchase); },
         {"-69.00 23.00 -3 Line 1", "-11.50 23.00 -0.5 Line 2"}},
        {"purchase return, A4", [&] { return a4(purchase); },
         {"س.ر- 60.00 س.ر 20.00 -3.0 Line 1", "س.ر- 10.00 س.ر 20.00 -0.5 Line 2"}},
    };
    for (const char *language : {"en", "ar"}) {
        Language::setCurrent(QString::fromLatin1(language));
        for (const Paper &paper : papers) {
            SCOPED_TRACE(std::string(paper.what) + ", " + language);
            const PdfContent pdf = paper.print();
            for (const char *words : paper.shown)
                EXPECT_TRUE(pdf.has(QString::fromUtf8(words))) << words << "\n" << textOf(pdf);
            for (const char *backwards : {"3-", "0.5-", "3.0-"})
                EXPECT_FALSE(pdf.has(QString::fromLatin1(backwards))) << backwards;
        }
    }
}

// Where the documents' lines are listed or counted, a rounding line is no item: a kitchen
// ticket of a document's items never prints one, the sales report counts a document's
// item lines, and no item of the inventory report takes it, even one named as the
// reserved service.
TEST_F(RoundingPapers, NoListOfLinesTakesTheRoundingLineForAnItem)
{
    Sell withRounding = Samples::sell(1);
    withRounding.addLine(RoundingLine::saleLine({FineAmount::ofCents(1), 0, 0}));
    const PdfContent ticket =
        readPdf(Invoice80::createKitchenOrder(std::nullopt, m_device, withRounding.items, 3));
    EXPECT_TRUE(ticket.has(QStringLiteral("Item 1")));
    EXPECT_FALSE(ticket.has(QStringLiteral("تقريب")));

    Sell rest = RoundingDocuments::restAfterNotes();
    rest.invoiceNo = QStringLiteral("R-7");
    SalesUtils report;
    report.generateData({rest}, std::nullopt, std::nullopt);
    const QDateTime start(QDate(2025, 3, 1), QTime(0, 0)), end(QDate(2025, 3, 31), QTime(23, 59));
    const PdfContent sheet = readPdf(InvoiceA4::createSalesReport(m_device, start, end, report));
    EXPECT_TRUE(sheet.has(QStringLiteral("R-7 2 -8.50"))) << textOf(sheet);

    Item named;
    named.id = QStringLiteral("0000000000000000000000b1");
    named.name = QStringLiteral("تقريب");
    named.nameEn = QStringLiteral("Rounding");
    const InventoryItemReport item = EnhancedInventoryUtils().generateEnhancedItemReport(
        end, named, {RoundingDocuments::purchaseRest()}, {rest}, start);
    EXPECT_EQ(item.totalSalesQty, 0);
    EXPECT_EQ(item.totalPurchaseQty, 0);
    EXPECT_FALSE(EnhancedInventoryUtils::isMatchingItem(RoundingLine::service(), RoundingLine::kItemId,
                                                        QStringLiteral("تقريب"), QStringLiteral("Rounding")));
}
