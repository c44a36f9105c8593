// A sale printed for real: the printing program hands the invoice to a CUPS-PDF
// queue, and the PDF that CUPS writes back keeps the pages, their size and a QR
// code that still reads as the invoice's payload. Runs only where such a queue
// exists (cups, printer-driver-cups-pdf and a queue on the "cups-pdf:/" device).

#include "pdf_reader_fixture.h"
#include "sample_documents_fixture.h"
#include "test_support.h"

#include "utils/bson_id.h"
#include "documents/invoice_80.h"
#include "documents/invoice_a4.h"
#include "documents/tlv_util.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// Where CUPS-PDF writes this user's documents ("Out" of its configuration).
QString cupsPdfOutputDir()
{
    QString out = QStringLiteral("/var/spool/cups-pdf/${USER}");
    QFile conf(QStringLiteral("/etc/cups/cups-pdf.conf"));
    if (conf.open(QIODevice::ReadOnly)) {
        for (const QByteArray &raw : conf.readAll().split('\n')) {
            const QString line = QString::fromLocal8Bit(raw).trimmed();
            if (line.startsWith(QLatin1String("Out ")))
                out = line.mid(4).trimmed();
        }
    }
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = QFileInfo(QDir::homePath()).fileName();
    out.replace(QStringLiteral("${HOME}"), QDir::homePath());
    out.replace(QStringLiteral("${USER}"), user);
    return out;
}

// The file CUPS-PDF made of the job: its name starts with the job's title, which
// lp takes from the printed file's name.
QString waitForOutput(const QString &dir, const QString &title, int timeoutMs)
{
    QString found;
    QTest::qWaitFor(
        [&] {
            const QStringList names = QDir(dir).entryList({title + QStringLiteral("*.pdf")}, QDir::Files);
            if (names.isEmpty())
                return false;
            const QString path = QDir(dir).filePath(names.first());
            // Finished once the file ends with the PDF trailer.
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly) || file.size() < 16)
                return false;
            file.seek(file.size() - std::min<qint64>(file.size(), 64));
            if (!file.readAll().contains("%%EOF"))
                return false;
            found = path;
            return true;
        },
        timeoutMs);
    return found;
}

} // namespace

TEST(CupsRoundTrip, SaleKeepsPagesSizeAndQrCode)
{
    const QString queue = cupsPdfQueue();
    if (queue.isEmpty())
        GTEST_SKIP() << "no CUPS-PDF queue (CUPS not running, or no printer on the cups-pdf:/ device)";
    const QString program = QStringLiteral(SARVO_BINARY_DIR "/pos_printer");
    if (!QFileInfo(program).isExecutable())
        GTEST_SKIP() << "pos_printer is not built";

    TempSupportDir support;
    QTemporaryDir dir;
    const Device device = Samples::device();
    struct Case
    {
        const char *kind;
        std::function<QString(const Sell &, const QString &qr, const QString &path)> generate;
        int lines;
        int pages;
    };
    const Case cases[] = {
        {"a4",
         [&](const Sell &sale, const QString &qr, const QString &path) {
             return InvoiceA4::createSell(device, Samples::logo(), qr, sale, 7, path);
         },
         14, 2},
        {"roll",
         [&](const Sell &sale, const QString &qr, const QString &path) {
             return Invoice80::createSell(Samples::currencySymbol(), device, QByteArray(), qr, sale, 7, path);
         },
         6, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        const Sell sale = Samples::sell(c.lines);
        const QString qr = TlvUtil::generate(device.shopName, sale.createdAt, device.taxNo, sale.tax, sale.total);
        const QString title = QStringLiteral("roundtrip-") + BsonId::generate();
        const QString printed = c.generate(sale, qr, dir.filePath(title + QStringLiteral(".pdf")));
        const PdfContent original = readPdf(printed);
        ASSERT_EQ(original.pages, c.pages);

        QProcess job;
        job.start(program, {printed, queue});
        ASSERT_TRUE(job.waitForFinished(60000));
        ASSERT_EQ(job.exitCode(), 0) << job.readAllStandardError().toStdString();

        const QString output = waitForOutput(cupsPdfOutputDir(), title, 90000);
        ASSERT_FALSE(output.isEmpty()) << "CUPS-PDF wrote nothing to " << cupsPdfOutputDir().toStdString();
        const PdfContent copy = readPdf(output);
        EXPECT_EQ(copy.pages, original.pages);
        ASSERT_EQ(copy.sizes.size(), original.sizes.size());
        for (int page = 0; page < copy.pages; ++page) {
            EXPECT_NEAR(copy.sizes[page].width(), original.sizes[page].width(), 1.0) << page;
            EXPECT_NEAR(copy.sizes[page].height(), original.sizes[page].height(), 1.0) << page;
            if (haveZbar())
                EXPECT_EQ(decodeQr(renderPage(output, page)), QList<QByteArray>{qr.toLatin1()}) << page;
        }
        QFile::remove(output);
    }
}
