/*
 * Builds small trees of layout nodes and checks the sizes they measure, then checks what finished
 * documents contain. The measuring tests never write a file: they call measure() directly and take
 * most expected sizes from other nodes measured in the same way, so few font metrics are
 * hard-coded. The rendering tests add nodes to a PdfDocument, then read it back as text and page
 * sizes, as word positions, or as a picture whose codes are decoded. Tests that decode a code are
 * skipped when haveZbar() says the decoder is absent.
 */
#include "pdf_reader_fixture.h"

#include "documents/doc_barcode.h"
#include "documents/doc_builders.h"
#include "documents/doc_fonts.h"
#include "documents/doc_text.h"
#include "documents/document_error.h"
#include "documents/pdf_document.h"
#include "documents/tlv_util.h"

#include <gtest/gtest.h>
#include <QProcess>
#include <QTemporaryDir>
#include <zint.h>

using namespace Doc;

namespace {

// Each test gets its own fixture object and so its own temporary directory, which is deleted with
// its files when the test ends.
class LayoutEngine : public ::testing::Test
{
protected:
    // The file name is fixed, so a test that writes two documents must read the first before it
    // writes the second.
    QString write(PdfDocument &document)
    {
        const QString path = m_dir.filePath(QStringLiteral("doc.pdf"));
        document.write(path);
        return path;
    }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(LayoutEngine, TextWrapsAtWordsAndKeepsItsLineLimit)
{
    const DocTextStyle style{.size = 10};
    auto one = text(QStringLiteral("alpha"), style);
    // The unbounded size of a single word gives the height of one line, the yardstick for the
    // checks below.
    const QSizeF line = one->measure(DocNode::unbounded);
    auto three = text(QStringLiteral("alpha alpha alpha"), style);
    const double natural = three->measure(DocNode::unbounded).width();
    EXPECT_NEAR(three->measure(DocNode::unbounded).height(), line.height(), 0.01);
    // Room for two words a line: two lines, each no wider than the room.
    const QSizeF wrapped = three->measure(natural * 0.7);
    // Two of the three equal words with one space need just under 2/3 of the natural width, so 0.7
    // has room for two words but not three.
    EXPECT_NEAR(wrapped.height(), 2 * line.height(), 0.01);
    EXPECT_LE(wrapped.width(), natural * 0.7);
    // The minimum width is that of the widest word, here the same word each time.
    EXPECT_NEAR(three->minWidth(), line.width(), 0.5);

    // At 1.5 word widths no two words fit side by side, so without the limit this would take three
    // lines.
    DocTextStyle limited = style;
    limited.maxLines = 1;
    EXPECT_NEAR(text(QStringLiteral("alpha alpha alpha"), limited)->measure(line.width() * 1.5).height(),
                line.height(), 0.01);
    DocTextStyle cut = style;
    cut.oneLine = true;
    EXPECT_NEAR(text(QStringLiteral("alpha alpha alpha"), cut)->measure(line.width()).height(), line.height(), 0.01);
}

TEST_F(LayoutEngine, ShrinkingTextStaysOnOneLineDownToItsLimit)
{
    auto code = text(QStringLiteral("310122393500003"), {.size = 12, .minScale = 0.6});
    const QSizeF natural = code->measure(DocNode::unbounded);
    // A scale near 0.75 is enough here and lies above the limit of 0.6, so the text need not wrap.
    const QSizeF shrunk = code->measure(natural.width() * 0.75);
    EXPECT_LE(shrunk.width(), natural.width() * 0.75);
    EXPECT_LT(shrunk.height(), natural.height()); // smaller type, one line
    // Below the limit it wraps.
    auto again = text(QStringLiteral("1234 5678 9012"), {.size = 12, .minScale = 0.9});
    const QSizeF whole = again->measure(DocNode::unbounded);
    // Half the width would need a scale near 0.5. Type may only go down to 0.9, and two lines at
    // that scale are still higher than one at full size.
    EXPECT_GT(again->measure(whole.width() * 0.5).height(), whole.height());
}

// A figure a few hundredths too wide for its width shrinks onto one line at every
// width down to its limit: laid out in the width, a line may break where the unbounded
// one does not ("999999.0" over "0"), so the shrink is checked in the width itself.
TEST_F(LayoutEngine, AFigureJustTooWideShrinksRatherThanWraps)
{
    for (const char *figure : {"999999.00", "-123456.78", "\u2066999999.00\u2069", "987,654,321,098.76"}) {
        auto amount = text(QString::fromUtf8(figure), {.size = 11, .dir = Doc::Dir::Ltr, .minScale = 0.6});
        const QSizeF whole = amount->measure(DocNode::unbounded);
        // Down to near the limit: small type is a little wider than a scale of large type.
        for (double share = 0.995; share >= 0.66; share -= 0.0125) {
            const QSizeF shrunk = amount->measure(whole.width() * share);
            // Two lines at the smallest scale of 0.6 would still be about 1.2 times the full
            // height, so a bound of 1.05 tells a wrapped figure from a shrunk one.
            EXPECT_LT(shrunk.height(), whole.height() * 1.05) << figure << " at " << share;
            EXPECT_LE(shrunk.width(), whole.width() * share + 0.01) << figure << " at " << share;
        }
    }
}

TEST_F(LayoutEngine, RowSharesWidthAndNarrowsWhatDoesNotFit)
{
    auto left = text(QStringLiteral("left"), {.size = 10});
    auto right = text(QStringLiteral("right"), {.size = 10});
    // The flexible space takes up what the texts leave, so the row fills the 300 offered. Without
    // one, the row is only as wide as its children and the gap.
    auto spread = row({left, flexSpace(), right});
    EXPECT_NEAR(spread->measure(300).width(), 300, 0.01);
    EXPECT_NEAR(row({left, right}, {.gap = 5})->measure(300).width(),
                left->naturalWidth() + right->naturalWidth() + 5, 0.05);

    // Two texts of many words in a row too narrow for both: each keeps at least its
    // widest word and both wrap.
    auto a = text(QStringLiteral("aa aa aa aa aa aa"), {.size = 10});
    auto b = text(QStringLiteral("bbbbbbbb bb bb bb"), {.size = 10});
    auto narrow = row({a, b});
    // Half the combined natural width forces both texts to give way. The last check of this test
    // confirms that the widest words still fit in it, without which the width bound could not be
    // met.
    const double room = (a->naturalWidth() + b->naturalWidth()) / 2;
    const QSizeF size = narrow->measure(room);
    EXPECT_LE(size.width(), room + 0.01);
    EXPECT_GT(size.height(), left->measure(DocNode::unbounded).height());
    EXPECT_GE(room, a->minWidth() + b->minWidth());
}

TEST_F(LayoutEngine, TableColumnsByWeightAndByContent)
{
    DocTable weighted({1, 3}, {.width = 200});
    weighted.addRow({text(QStringLiteral("a")), text(QStringLiteral("b"))});
    EXPECT_NEAR(weighted.measure(500).width(), 200, 0.01);
    EXPECT_NEAR(weighted.measure(100).width(), 100, 0.01); // narrowed to the room

    // A weight of 0 sizes a column by its content, so the table stays as narrow as its cells
    // unless `stretch` makes it fill the room.
    DocTable content({0, 0}, {});
    auto wide = text(QStringLiteral("a wider cell"), {.size = 10});
    auto small = text(QStringLiteral("x"), {.size = 10});
    content.addRow({wide, small});
    EXPECT_NEAR(content.measure(500).width(), wide->naturalWidth() + small->naturalWidth(), 0.05);
    DocTable stretched({0, 0}, {.stretch = true});
    stretched.addRow({text(QStringLiteral("a wider cell"), {.size = 10}), text(QStringLiteral("x"), {.size = 10})});
    EXPECT_NEAR(stretched.measure(500).width(), 500, 0.01);

    // Both texts are lower than the 28 given for their rows, so the given height decides: 2 x 28 =
    // 56.
    DocTable rows({1}, {});
    rows.addRow({text(QStringLiteral("a"))}, 28);
    rows.addRow({text(QStringLiteral("b"))}, 28);
    EXPECT_NEAR(rows.measure(100).height(), 56, 0.01);
}

TEST_F(LayoutEngine, RollPageIsAsLongAsItsContentAndA4IsA4)
{
    PdfDocument roll;
    roll.addPage(DocPageFormat::roll80(all(14.17)), column({space(300.2), text(QStringLiteral("end"))}));
    // A roll page is its content plus the top and bottom margins, rounded up to a whole point. The
    // width of 200 is close to the real inner width, 226.77 - 2 x 14.17 = 198.43, and the short
    // word takes one line in either.
    const double expected = std::ceil(300.2 + text(QStringLiteral("end"))->measure(200).height() + 2 * 14.17);
    EXPECT_EQ(roll.pageHeight(0), expected);
    const PdfContent rollPdf = readPdf(write(roll));
    ASSERT_EQ(rollPdf.pages, 1);
    EXPECT_NEAR(rollPdf.sizes[0].width(), 227, 0.6); // 226.77 written in whole points
    EXPECT_NEAR(rollPdf.sizes[0].height(), expected, 0.6);

    PdfDocument a4;
    a4.addPage(DocPageFormat::a4(all(30)), text(QStringLiteral("one")));
    a4.addPage(DocPageFormat::a4(all(30)), text(QStringLiteral("two")));
    const PdfContent a4Pdf = readPdf(write(a4));
    ASSERT_EQ(a4Pdf.pages, 2);
    EXPECT_NEAR(a4Pdf.sizes[1].width(), 595, 0.6);
    EXPECT_NEAR(a4Pdf.sizes[1].height(), 842, 0.6);
    EXPECT_TRUE(a4Pdf.pageHas(0, QStringLiteral("one")));
    EXPECT_TRUE(a4Pdf.pageHas(1, QStringLiteral("two")));
}

TEST_F(LayoutEngine, DocumentWithoutPagesIsAValidEmptyPdf)
{
    // A document without pages must still write a file that the reader can open.
    PdfDocument empty;
    EXPECT_EQ(readPdf(write(empty)).pages, 0);
}

TEST_F(LayoutEngine, FontsAreEmbeddedAndBoldUsesTheBoldFiles)
{
    PdfDocument document;
    // Latin and Arabic, each in regular and bold, so that all four font files are needed.
    document.addPage(DocPageFormat::a4(all(30)),
                     column({text(QStringLiteral("Latin")), text(QStringLiteral("Bold"), {.bold = true}),
                             text(QStringLiteral("عربي")), text(QStringLiteral("عريض"), {.bold = true})}));
    const QByteArray pdf = document.render();
    for (const char *name : {"NotoSans-Regular", "NotoSans-Bold", "NotoNaskhArabic-Regular", "NotoNaskhArabic-Bold"})
        EXPECT_TRUE(pdf.contains(name)) << name;
    // This key marks an embedded TrueType font program. A font name alone could also stand for a
    // font that is only referred to.
    EXPECT_TRUE(pdf.contains("/FontFile2"));
}

TEST_F(LayoutEngine, ArabicTextReadsBackInLogicalOrder)
{
    PdfDocument document;
    document.addPage(DocPageFormat::a4(all(30)),
                     text(QStringLiteral("العميل محمد"), {.size = 14, .align = Qt::AlignRight, .dir = Dir::Rtl}));
    const PdfContent pdf = readPdf(write(document));
    EXPECT_TRUE(pdf.texts[0].contains(QStringLiteral("العميل محمد"))) << pdf.texts[0].toStdString();
}

TEST_F(LayoutEngine, BarcodeFromVectorsDecodes)
{
    if (!haveZbar())
        GTEST_SKIP() << "zbarimg is not installed";
    // EAN-13 check digit: the digits in odd places add up to 17, those in even places to 22, and
    // 17 + 3 x 22 = 83 needs 7 to reach 90.
    auto barcode = std::make_shared<DocBarcode>(BARCODE_EANX, QByteArray("590123412345"), 150, 50, 8);
    EXPECT_EQ(barcode->humanText(), QStringLiteral("5901234123457")); // check digit added
    PdfDocument document;
    document.addPage(DocPageFormat::roll80(all(14.17)), column({barcode}));
    const QString path = write(document);
    QProcess zbar;
    const QString png = m_dir.filePath(QStringLiteral("code.png"));
    renderPage(path, 0, 300).save(png);
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), png});
    zbar.waitForFinished(30000);
    // Run without its raw option, the decoder puts the kind of code before the digits, so this
    // checks the symbology too.
    EXPECT_EQ(zbar.readAllStandardOutput().trimmed(), QByteArray("EAN-13:5901234123457"));
    // EAN takes digits only, and the constructor itself throws, before the node can reach a page.
    EXPECT_THROW(DocBarcode(BARCODE_EANX, QByteArray("12AB"), 100, 30, 8), DocumentError);
}

TEST_F(LayoutEngine, QrCodeDecodesToTheExactText)
{
    if (!haveZbar())
        GTEST_SKIP() << "zbarimg is not installed";
    const QString payload = TlvUtil::generate(QStringLiteral("متجر الوفاء"), QDateTime(QDate(2025, 3, 7), QTime(14, 5)),
                                              QStringLiteral("310122393500003"), 15, 115);
    PdfDocument document;
    document.addPage(DocPageFormat::roll80(all(14.17)), column({qr(payload.toUtf8(), 95)}));
    const QString path = write(document);
    const auto codes = decodeQr(renderPage(path, 0));
    ASSERT_EQ(codes.size(), 1);
    // The code is built from UTF-8 bytes but compared as Latin-1. The two agree only while the
    // payload is pure ASCII, even with an Arabic shop name in it.
    EXPECT_EQ(codes[0], payload.toLatin1());
}

TEST_F(LayoutEngine, EmptyTextTakesOneLine)
{
    // An empty cell or row keeps the height of a line in its type size instead of collapsing to
    // nothing.
    const double line = text(QStringLiteral("x"), {.size = 13})->measure(100).height();
    EXPECT_NEAR(text(QString(), {.size = 13})->measure(100).height(), line, 0.01);
}

TEST_F(LayoutEngine, ADateInArabicWordsStaysInPlaceInEitherDirection)
{
    // Each text has the date after `before` and, when given, before `after`: read
    // right to left, the date stands left of `before` and right of `after`.
    struct Case { const char *text; const char *before; const char *after; };
    const Case cases[] = {
        {"دفعة إيجار بتاريخ 2025-03-18", "إيجار", nullptr},
        {"دفعة بتاريخ 2025-03-18 إيجار", "بتاريخ", "إيجار"},
        {"إيجار 2025-03-18 paid", "إيجار", nullptr},
    };
    // Every case gives two pages, left-to-right first. The reading loop below counts pages in the
    // same order, so both loops must change together.
    PdfDocument document;
    for (const Case &c : cases)
        for (const Dir dir : {Dir::Ltr, Dir::Rtl})
            document.addPage(DocPageFormat::a4(all(30)),
                             text(QString::fromUtf8(c.text),
                                  {.size = 14, .align = dir == Dir::Ltr ? Qt::AlignLeft : Qt::AlignRight, .dir = dir}));
    const QString path = write(document);
    int page = 0;
    for (const Case &c : cases) {
        for (const char *direction : {"ltr", "rtl"}) {
            const QRectF year = textBounds(path, page, QStringLiteral("2025"));
            const QRectF day = textBounds(path, page, QStringLiteral("18"));
            const QRectF before = textBounds(path, page, QString::fromUtf8(c.before));
            // A word that was not found gives an empty rectangle, whose position would make the
            // comparisons below meaningless.
            ASSERT_FALSE(year.isEmpty() || day.isEmpty() || before.isEmpty()) << c.text << " " << direction;
            // Under the standard bidirectional rules, digits after Arabic letters count as Arabic
            // numbers and the hyphens between them as neutral, which would show the date as
            // 18-03-2025. The year left of the day proves that the date was kept whole.
            EXPECT_LT(year.left(), day.left()) << c.text << " " << direction;
            EXPECT_LE(day.right(), before.left() + 0.5) << c.text << " " << direction;
            if (c.after) {
                const QRectF after = textBounds(path, page, QString::fromUtf8(c.after));
                EXPECT_LE(after.right(), year.left() + 0.5) << c.text << " " << direction;
            }
            ++page;
        }
    }
}
