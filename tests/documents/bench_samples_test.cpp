#include "pdf_reader_fixture.h"

#include <gtest/gtest.h>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

// The benchmark's sample documents are looked at as examples of the printed forms:
// each must carry the QR code of its own totals.
TEST(BenchSamples, EachSampleCarriesTheQrCodeOfItsOwnTotal)
{
    const QString bench = QStringLiteral(SARVO_BINARY_DIR "/bench/bench_documents");
    if (!QFileInfo(bench).isExecutable())
        GTEST_SKIP() << "bench_documents is not built";
    if (!haveZbar())
        GTEST_SKIP() << "zbarimg is not installed";
    QTemporaryDir dir;
    QProcess run;
    run.start(bench, {dir.path()});
    ASSERT_TRUE(run.waitForFinished(120000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();

    for (const char *name : {"sale_80", "purchase_80", "sale_a4", "purchase_a4"}) {
        const QString path = dir.filePath(QLatin1String(name) + QStringLiteral(".pdf"));
        const PdfContent pdf = readPdf(path);
        ASSERT_GT(pdf.pages, 0) << name;
        const int last = pdf.pages - 1; // an A4 document shows its code under the totals
        const auto codes = decodeQr(renderPage(path, last));
        ASSERT_EQ(codes.size(), 1) << name;
        // Records: tag, one length byte (every value here is short), value; the total is tag 4.
        const QByteArray records = QByteArray::fromBase64(codes[0]);
        std::optional<double> total;
        for (qsizetype i = 0; i + 1 < records.size(); i += 2 + quint8(records[i + 1]))
            if (records[i] == 4)
                total = records.mid(i + 2, quint8(records[i + 1])).toDouble();
        ASSERT_TRUE(total) << name;
        const QString printed = QLocale(QLocale::English).toString(*total, 'f', 2);
        EXPECT_TRUE(pdf.pageHasFigure(last, printed)) << name << " does not show " << printed.toStdString();
    }
}
