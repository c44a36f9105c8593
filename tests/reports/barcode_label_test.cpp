/*
 * Prints barcode labels to PDF through Invoice80::createBarcode and reads them back to check the
 * symbology chosen for a serial, the page size and count, the printed texts, and the input that is
 * refused. The tests reach the document through makeLabel, which takes what a case does not name
 * from the defaults of LabelArgs. The check digit and the UPC-E expansion are tested directly,
 * without a PDF. Decoding the bars needs zbarimg; the other checks run without it.
 */
#include "reports_fixture.h"

#include "documents/barcode_label.h"
#include "documents/document_error.h"
#include "documents/invoice_80.h"

#include <gtest/gtest.h>

#include <QDate>

using BarcodeLabel::Symbology;

namespace {

const QByteArray kCurrency = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">"
                             "<rect width=\"10\" height=\"10\"/></svg>";

// The defaults give one 5 x 2.5 cm label with a price and no dates. Designated initializers have
// to follow the declaration order, so moving a field here can break the calls that name several.
struct LabelArgs
{
    QString serial;
    int copies = 1;
    double widthCm = 5;
    double heightCm = 2.5;
    std::optional<double> price = 12.5;
    QString name = QStringLiteral("حليب طازج");
    std::optional<QDate> production;
    std::optional<QDate> expiry;
};

QString makeLabel(const OutputDir &dir, const LabelArgs &a)
{
    // createBarcode takes height before width and expiry before production; swapping either pair
    // would still compile. The file name is the same in each call, so a PDF has to be read before
    // the next label goes to the same dir.
    return Invoice80::createBarcode(a.serial, QStringLiteral("متجر الوفاء"), a.copies, kCurrency, a.expiry,
                                    a.heightCm, a.price, a.widthCm, a.name, a.production,
                                    dir.file(QStringLiteral("barcode.pdf")));
}

} // namespace

// Each serial of the table takes the first symbology that accepts it as it is, and
// the printed label decodes back to it.
TEST(BarcodeLabelDocument, SymbologyFollowsTheSerialAndDecodesBack)
{
    const struct
    {
        const char *serial;
        Symbology symbology;
        const char *decoded;
    } cases[] = {
        {"590123412345", Symbology::Ean13, "EAN-13:5901234123457"},  // check digit added
        {"5901234123457", Symbology::Ean13, "EAN-13:5901234123457"}, // right check digit
        {"5901234123458", Symbology::Code128, "CODE-128:5901234123458"}, // wrong check digit
        {"9638507", Symbology::Ean8, "EAN-8:96385074"},
        {"96385074", Symbology::Ean8, "EAN-8:96385074"},
        {"96385075", Symbology::Code128, "CODE-128:96385075"}, // wrong check, not UPC-E (starts with 9)
        {"12345", Symbology::Ean5, "EAN-5:12345"},
        {"03600029145", Symbology::UpcA, "UPC-A:036000291452"},
        {"654321", Symbology::UpcE, "UPC-E:06543217"},
        {"06543217", Symbology::UpcE, "UPC-E:06543217"}, // UPC-E check right, EAN-8 check wrong
        {"04252614", Symbology::UpcE, "UPC-E:04252614"},
        {"1234567890", Symbology::Code128, "CODE-128:1234567890"},
        {"AB-12/x", Symbology::Code128, "CODE-128:AB-12/x"},
        {"1234", Symbology::Code128, "CODE-128:1234"}, // never padded to EAN-5
    };
    OutputDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.serial);
        const QString serial = QString::fromLatin1(c.serial);
        EXPECT_EQ(BarcodeLabel::name(BarcodeLabel::choose(serial)), BarcodeLabel::name(c.symbology));
        // Without zbarimg the choice of symbology is still checked for each row; the skip is
        // reported after the loop.
        if (!haveZbar())
            continue;
        const QString path = makeLabel(dir, {.serial = serial});
        EXPECT_EQ(decodeLinear(path, 0), QStringList{QString::fromLatin1(c.decoded)});
    }
    if (!haveZbar())
        GTEST_SKIP() << "zbarimg is not installed";
}

TEST(BarcodeLabelDocument, UpcEOfAnUpcANumberNeedsZeroSuppression)
{
    // A final 1 moves behind the first two digits and four zeros follow it: 0 65432 1 becomes 0,
    // 65, 1, 0000, 432.
    EXPECT_EQ(BarcodeLabel::expandUpcE(QStringLiteral("0654321")), QStringLiteral("06510000432"));
    EXPECT_EQ(BarcodeLabel::expandUpcE(QStringLiteral("0425261")), QStringLiteral("04210000526"));
    // The weights are 1 and 3 in turn from the left: the sum is 83, and 7 brings it to 90.
    EXPECT_EQ(BarcodeLabel::checkDigit(QStringLiteral("590123412345")), 7);
}

TEST(BarcodeLabelDocument, PagesHaveTheLabelSizeOnePerCopy)
{
    OutputDir dir;
    const PdfContent three = readPdf(makeLabel(dir, {.serial = QStringLiteral("590123412345"), .copies = 3}));
    ASSERT_EQ(three.pages, 3);
    for (int p = 0; p < 3; ++p) {
        // 5 cm / 2.54 * 72 = 141.73 points, and 2.5 cm gives 70.87.
        EXPECT_NEAR(three.sizes[p].width(), 141.73, 0.5); // the PDF writer keeps whole points
        EXPECT_NEAR(three.sizes[p].height(), 70.87, 0.5);
        EXPECT_EQ(three.texts[p], three.texts[0]);
    }
    const PdfContent small = readPdf(makeLabel(dir, {.serial = QStringLiteral("12345"), .widthCm = 2, .heightCm = 1}));
    ASSERT_EQ(small.pages, 1);
    EXPECT_NEAR(small.sizes[0].width(), 56.69, 0.5);
    EXPECT_NEAR(small.sizes[0].height(), 28.35, 0.5);

    EXPECT_EQ(readPdf(makeLabel(dir, {.serial = QStringLiteral("12345"), .copies = BarcodeLabel::maxCopies})).pages,
              BarcodeLabel::maxCopies);
    for (int copies : {0, -1, BarcodeLabel::maxCopies + 1})
        EXPECT_THROW(makeLabel(dir, {.serial = QStringLiteral("12345"), .copies = copies}), DocumentError) << copies;
}

TEST(BarcodeLabelDocument, DatesRowOnlyWithBothDatesAndPriceOnlyWhenGiven)
{
    OutputDir dir;
    const QDate made(2025, 3, 1);
    const QDate expires(2025, 9, 30);
    const PdfContent both = readPdf(makeLabel(
        dir, {.serial = QStringLiteral("590123412345"), .production = made, .expiry = expires}));
    EXPECT_TRUE(both.has(QStringLiteral("2025-03-01"))) << both.texts[0].toStdString();
    EXPECT_TRUE(both.has(QStringLiteral("2025-09-30")));
    EXPECT_TRUE(both.has(QStringLiteral("نتاج"))); // the reader loses the lam-alef ligature
    EXPECT_TRUE(both.has(QStringLiteral("نتهاء")));
    EXPECT_TRUE(both.pageHasFigure(0, QStringLiteral("12.50")));
    EXPECT_TRUE(both.has(QStringLiteral("5 901234 123457"))); // the digits under the bars

    // One date alone drops the whole row, its caption included.
    const PdfContent one = readPdf(makeLabel(dir, {.serial = QStringLiteral("590123412345"), .price = std::nullopt,
                                                   .production = made}));
    EXPECT_FALSE(one.has(QStringLiteral("2025-03-01")));
    EXPECT_FALSE(one.has(QStringLiteral("نتاج")));
    EXPECT_FALSE(one.pageHasFigure(0, QStringLiteral("12.50")));
    // Shows that text was read from this page; on an empty page the three checks above would pass
    // too.
    EXPECT_TRUE(one.has(QStringLiteral("متجر")));
}

TEST(BarcodeLabelDocument, SerialOutsideCode128FailsTheBuild)
{
    OutputDir dir;
    // Code 128 is the last choice and has no Arabic letters, so no symbology is left for this
    // serial.
    EXPECT_THROW(makeLabel(dir, {.serial = QStringLiteral("حليب")}), DocumentError);
    EXPECT_THROW(makeLabel(dir, {.serial = QString()}), DocumentError);
}
