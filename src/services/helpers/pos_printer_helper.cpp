/*
 * Stores the receipt printers and keeps the shared state's list equal to the table. Creating,
 * updating and choosing the primary printer all pass through write(), which moves the primary flag
 * and stores the row in one transaction, then reloads the list and reads the printer back.
 * Deleting goes straight to the table and reloads in the same way.
 */
#include "services/helpers/pos_printer_helper.h"

#include "services/database.h"
#include "services/helpers/record_rows.h"
#include "services/shop_state.h"
#include "utils/console.h"

std::vector<PosPrinter> PosPrinterHelper::getAvailablePrinters() const
{
    return PrinterRows(m_db).find();
}

std::optional<PosPrinter> PosPrinterHelper::findPosPrinter(const QString &id) const
{
    return PrinterRows(m_db).byId(id);
}

void PosPrinterHelper::clearPrimaryStatus(const std::optional<QString> &excludeId)
{
    if (excludeId)
        m_db.execute("UPDATE pos_printers SET isPrimary = 0 WHERE id != ?", Json::array({ss(*excludeId)}));
    else
        m_db.execute("UPDATE pos_printers SET isPrimary = 0");
}

std::optional<PosPrinter> PosPrinterHelper::write(const PosPrinter &printer, bool insert)
{
    // The id comes from the row about to be stored, so the existence check, the update and the
    // read back all use the same one.
    const Json row = printer.toMap();
    const QString id = qs(row["id"].get<std::string>());
    if (!insert && !findPosPrinter(id))
        return std::nullopt; // an unknown printer must not take the flag from the others
    // The flag moves and the row is written together, or neither happens.
    m_db.transaction([&] {
        if (insert) {
            if (printer.isPrimary)
                clearPrimaryStatus();
            m_db.insert("pos_printers", row);
        } else {
            if (printer.isPrimary)
                clearPrimaryStatus(id);
            m_db.update("pos_printers", row, "id=?", Json::array({ss(id)}));
        }
    });
    // Reached only once the transaction has succeeded: an exception from it leaves the cached list
    // as it was and sends no signal.
    reloadPrinters();
    return findPosPrinter(id);
}

std::optional<PosPrinter> PosPrinterHelper::createPosPrinter(const PosPrinter &printer)
{
    return write(printer, true);
}

std::optional<PosPrinter> PosPrinterHelper::updatePosPrinter(const PosPrinter &printer)
{
    return write(printer, false);
}

std::optional<PosPrinter> PosPrinterHelper::setPrimaryPrinter(const QString &id)
{
    auto printer = findPosPrinter(id);
    if (!printer)
        return std::nullopt;
    printer->isPrimary = true;
    return write(*printer, false);
}

int PosPrinterHelper::deletePosPrinter(const PosPrinter &printer)
{
    const int deleted =
        m_db.execute("DELETE FROM pos_printers WHERE id = ?", Json::array({ss(printer.id.value_or(QString()))}));
    reloadPrinters();
    return deleted;
}

void PosPrinterHelper::reloadPrinters()
{
    // The list is replaced before the signal, so that a listener reading the state finds the new
    // printers.
    m_state.setPrinters(getAvailablePrinters());
    Q_EMIT m_state.printersChanged();
}
