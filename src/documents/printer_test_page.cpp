/*
 * Builds the printer test page as a column of centred texts, gaps and rules, then writes it as a
 * one-page PDF. The printer type picks the page format and the text scale.
 */
#include "documents/printer_test_page.h"

#include "documents/doc_builders.h"
#include "documents/pdf_document.h"

QString PrinterTestPage::create(const QString &printerName, const QString &address, const QString &type,
                                const QDateTime &time, const QString &outputPath)
{
    using namespace Doc;
    // Only the exact text "A4" counts; any other type, an empty one included, gets the roll.
    const bool a4 = type == QLatin1String("A4");
    // A title of 16 comes out at 25.6 on A4 and stays 16 on the roll.
    const double scale = a4 ? 1.6 : 1.0;
    const auto centred = [&](const QString &text, double size, bool bold, Doc::Dir dir) {
        return Doc::text(text, {.size = size * scale, .bold = bold, .align = Qt::AlignHCenter, .dir = dir});
    };
    std::vector<DocNodePtr> e;
    e.push_back(centred(QStringLiteral("Printer Test"), 16, true, Dir::Ltr));
    e.push_back(centred(QStringLiteral("اختبار الطابعة"), 15, true, Dir::Rtl));
    e.push_back(space(8 * scale));
    e.push_back(rule(6, solid(1)));
    e.push_back(space(6 * scale));
    e.push_back(centred(printerName, 12, true, Dir::Auto));
    e.push_back(centred(address, 10, false, Dir::Ltr));
    e.push_back(centred(type, 10, false, Dir::Ltr));
    // hh together with a gives the 12-hour clock: 14:05 prints as 02:05 pm.
    e.push_back(centred(time.toString(QStringLiteral("yyyy/MM/dd hh:mm a")), 10, false, Dir::Ltr));
    e.push_back(space(6 * scale));
    e.push_back(rule(6, dotted(1)));
    e.push_back(space(6 * scale));
    e.push_back(centred(QStringLiteral("If you can read this, the printer works."), 10, false, Dir::Ltr));
    e.push_back(centred(QStringLiteral("إذا كنت تقرأ هذا، فالطابعة تعمل."), 10, false, Dir::Rtl));
    e.push_back(space(16));

    // The column takes over the nodes, so `e` must be complete before this and not be used after.
    auto content = box(column(std::move(e), {.cross = Cross::Stretch}),
                       {.padding = {0, 5, 15, 5}, .background = Qt::white, .fillWidth = true});
    PdfDocument document(QStringLiteral("Printer test"));
    document.addPage(a4 ? DocPageFormat::a4(all(40)) : DocPageFormat::roll80(all(14.17)), content);
    document.write(outputPath);
    return outputPath;
}
