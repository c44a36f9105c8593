/*
 * Turns Qt's list of available printers into address and name pairs, using the address as the name
 * where the description is empty or only spaces.
 */
#include "widgets/system_printers.h"

#include <QPrinterInfo>

QList<SystemPrinter> SystemPrinters::list()
{
    QList<SystemPrinter> out;
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    for (const QPrinterInfo &info : printers) {
        const QString address = info.printerName();
        const QString description = info.description().trimmed();
        out.push_back({address, description.isEmpty() ? address : description});
    }
    return out;
}
