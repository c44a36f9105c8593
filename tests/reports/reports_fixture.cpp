/*
 * Reads linear barcodes back from a PDF page: the page is rendered to a PNG in a temporary folder,
 * and the external program zbarimg prints one line for each code it finds.
 */
#include "reports_fixture.h"

#include <QProcess>

QStringList decodeLinear(const QString &pdfPath, int page, double dpi)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("label.png"));
    renderPage(pdfPath, page, dpi).save(png);
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"),
               {QStringLiteral("-q"), QStringLiteral("--set"), QStringLiteral("ean5.enable=1"), QStringLiteral("--set"),
                QStringLiteral("upca.enable=1"), QStringLiteral("--set"), QStringLiteral("upce.enable=1"), png});
    // If the program cannot be started there is no output, and the result is an empty list.
    zbar.waitForFinished(30000);
    return QString::fromUtf8(zbar.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
