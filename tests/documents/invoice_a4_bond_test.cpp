/*
 * Prints sample vouchers to an A4 PDF with InvoiceA4::createBond, then reads the page back to
 * check its words, their positions and its QR codes. Each test goes through the fixture's print(),
 * which leaves the path and the QR text in members, so textBounds() and renderPage() on m_path
 * must come after it. The page carries the voucher twice, which is why the expected counts are 2.
 */
#include "pdf_reader_fixture.h"
#include "sample_documents_fixture.h"
#include "test_support.h"

#include "l10n/language.h"
#include "documents/invoice_a4.h"
#include "documents/tlv_util.h"

#include <gtest/gtest.h>
#include <QFileInfo>

namespace {

class VoucherA4 : public ::testing::Test
{
protected:
    // The language is set through a static call and outlives the fixture, so English is put back
    // for the tests that follow.
    ~VoucherA4() override { Language::setCurrent(QStringLiteral("en")); }
    PdfContent print(const Bond &bond, const QString &language, const QByteArray &logo = QByteArray())
    {
        // Set before createBond, because the labels and the known titles are printed in the
        // current language.
        Language::setCurrent(language);
        m_qr = TlvUtil::generate(m_device.shopName, bond.createdAt, m_device.taxNo, 0, bond.price);
        m_path = InvoiceA4::createBond(bond, m_device, bond.fromName, logo, m_qr, bond.toName);
        return readPdf(m_path);
    }

    TempSupportDir m_support;
    Device m_device = Samples::device();
    QString m_path;
    QString m_qr;
};

} // namespace

TEST_F(VoucherA4, TwoCopiesInEnglish)
{
    const PdfContent pdf = print(Samples::bond(QStringLiteral("outgoing")), QStringLiteral("en"));
    EXPECT_EQ(QFileInfo(m_path).fileName(), QStringLiteral("bond.pdf"));
    // Stops the test here if the page count is wrong, before sizes[0] is read.
    ASSERT_EQ(pdf.pages, 1);
    // A4 is 297 mm high: 297 / 25.4 x 72 = 841.9 points.
    EXPECT_NEAR(pdf.sizes[0].height(), 842, 0.6);
    for (const char *text : {"Pay", "From Account : Main Cash", "To Account : Rent Expense", "Amount : 1,234.50",
                             "Signature", "............"})
        EXPECT_EQ(pdf.count(0, QString::fromLatin1(text)), 2) << text;
    EXPECT_FALSE(pdf.has(QStringLiteral("Note")));
    EXPECT_FALSE(pdf.has(QStringLiteral("000000005"))); // the voucher number is not printed
    // Left to right: the labels start at the left, the signature stands at the right.
    const QRectF label = textBounds(m_path, 0, QStringLiteral("From Account"));
    const QRectF signature = textBounds(m_path, 0, QStringLiteral("Signature"));
    EXPECT_LT(label.left(), 100);
    EXPECT_GT(signature.left(), 400);
}

TEST_F(VoucherA4, ArabicRunsRightToLeft)
{
    Bond bond = Samples::bond(QStringLiteral("incoming"));
    bond.note = QStringLiteral("دفعة شهر مارس");
    const PdfContent pdf = print(bond, QStringLiteral("ar"), Samples::logo());
    EXPECT_EQ(pdf.count(0, QStringLiteral("قبض")), 2);
    EXPECT_EQ(pdf.count(0, QStringLiteral("من الحساب")), 2);
    EXPECT_EQ(pdf.count(0, QStringLiteral("دفعة شهر مارس")), 2);
    EXPECT_FALSE(pdf.has(QStringLiteral("From Account")));
    // The mirror of the English page, about 595 points wide: the label now ends near the right
    // edge and the signature starts near the left.
    const QRectF label = textBounds(m_path, 0, QStringLiteral("المبلغ"));
    const QRectF signature = textBounds(m_path, 0, QStringLiteral("توقيع"));
    EXPECT_GT(label.right(), 480);
    EXPECT_LT(signature.left(), 150);
}

TEST_F(VoucherA4, TitlesAndNoteRow)
{
    struct Case
    {
        const char *type, *language, *title;
    };
    // A type with no title of its own, such as "transfer", is printed as it stands in either
    // language.
    const Case cases[] = {{"outgoing", "ar", "صرف"},     {"incoming", "en", "Receive"},
                          {"transfer", "en", "transfer"}, {"transfer", "ar", "transfer"},
                          {"sale_cash", "en", "sale_cash"}};
    for (const auto &c : cases) {
        const PdfContent pdf = print(Samples::bond(QString::fromLatin1(c.type)), QString::fromLatin1(c.language));
        EXPECT_EQ(pdf.count(0, QString::fromUtf8(c.title)), 2) << c.type << " " << c.language;
    }
    // A note that is set but empty still prints its row, once per copy.
    Bond bond = Samples::bond();
    bond.note = QString();
    EXPECT_EQ(print(bond, QStringLiteral("en")).count(0, QStringLiteral("Note :")), 2);
}

TEST_F(VoucherA4, BothCopiesCarryTheQrCode)
{
    if (!haveZbar())
        GTEST_SKIP() << "zbarimg is not installed";
    print(Samples::bond(), QStringLiteral("en"));
    const auto codes = decodeQr(renderPage(m_path, 0));
    // Both copies must decode before codes[1] is read.
    ASSERT_EQ(codes.size(), 2);
    EXPECT_EQ(codes[0], m_qr.toLatin1());
    EXPECT_EQ(codes[1], m_qr.toLatin1());
}
