#pragma once

#include "models/pos_printer.h"
#include "services/helpers/filter.h"

#include <optional>
#include <vector>

class Database;
class ShopState;

// The repository of table `pos_printers` (local only, never synchronised). At most
// one printer is primary; the service's printer list is kept in step with the
// table after every write.
class PosPrinterHelper
{
public:
    PosPrinterHelper(Database &db, ShopState &state)
        : m_db(db), m_state(state)
    {
    }

    // Table order; never fails: an error prints "Error finding pos printers: ..."
    // and gives an empty list.
    std::vector<PosPrinter> getAvailablePrinters() const;
    std::optional<PosPrinter> findPosPrinter(const QString &id) const;

    // A primary printer takes the flag from every other one.
    std::optional<PosPrinter> createPosPrinter(const PosPrinter &printer);
    std::optional<PosPrinter> updatePosPrinter(const PosPrinter &printer);
    // None, changing nothing, when no printer has that id.
    std::optional<PosPrinter> setPrimaryPrinter(const QString &id);
    // Deleting the primary printer leaves none primary.
    int deletePosPrinter(const PosPrinter &printer);
    // The cached printers take the table's available ones.
    void reloadPrinters();

private:
    void clearPrimaryStatus(const std::optional<QString> &excludeId = std::nullopt);
    std::optional<PosPrinter> write(const PosPrinter &printer, bool insert);

    Database &m_db;
    ShopState &m_state;
};
