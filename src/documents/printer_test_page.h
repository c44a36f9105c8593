#pragma once

#include <QDateTime>
#include <QString>

// The one-page document that "Test Print" sends to a printer: a roll page for an
// 80 mm printer, an A4 page otherwise, naming the printer and the time, in English
// and Arabic. Writes the PDF to the path and returns it; failures throw DocumentError.
namespace PrinterTestPage {

QString create(const QString &printerName, const QString &address, const QString &type, const QDateTime &time,
               const QString &outputPath);

} // namespace PrinterTestPage
