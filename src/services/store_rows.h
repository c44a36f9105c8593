#pragma once

#include "models/account.h"
#include "services/helpers/bond_rows.h"
#include "services/helpers/document_rows.h"
#include "services/helpers/item_rows.h"
#include "services/helpers/preview_rows.h"
#include "services/helpers/record_rows.h"
#include "utils/date_range.h"
#include "utils/json.h"
// The key of database(), complete where the services' own headers are on the include path.
#if __has_include(<services/store_key.h>)
#include "services/store_key.h"
#endif

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

class BalanceEngine;
class Database;
class StoreKey;
struct GeneralLedgerSheet;
namespace CashFlow {
struct Figures;
}
namespace CostCenters {
struct CenterFigures;
}
namespace GeneralLedger {
struct AccountFigures;
}

// The reads of the store through one connection, for those above the services: the
// records of the lists and reports, the filters that narrow a search through the store's
// search indexes and the statements' figures. The store reader hands
// each of its jobs one over its own connection, inside the job's read transaction (one
// snapshot of the store); DatabaseService::rows() gives one over the interface thread's.
// Screens and controls read the store through what it offers; it hands out no
// connection.
class StoreRows final
{
public:
    explicit StoreRows(Database &db) : m_db(db) {}

    // --- Records -------------------------------------------------------------------
    ItemRows items() const { return ItemRows(m_db); }
    SaleRows sales() const { return SaleRows(m_db); }
    PurchaseRows purchases() const { return PurchaseRows(m_db); }
    BondRows bonds() const { return BondRows(m_db); }
    UserRows users() const { return UserRows(m_db); }
    CategoryRows categories() const { return CategoryRows(m_db); }
    UnitRows units() const { return UnitRows(m_db); }
    AccountRows accounts() const { return AccountRows(m_db); }
    EmployeeRows employees() const { return EmployeeRows(m_db); }
    PeriodRows periods() const { return PeriodRows(m_db); }
    PrinterRows printers() const { return PrinterRows(m_db); }
    PreviewRows previews() const { return PreviewRows(m_db); }
    SessionRows sessions() const { return SessionRows(m_db); }

    // --- The catalog file ---------------------------------------------------------
    // The rows of `categories` and of `units`, by name, as the catalog file holds them.
    Json categoryRows() const;
    Json unitRows() const;
    // The number of categories, items, unit variations offered for new lines (not those
    // kept hidden for the documents that name them) and units.
    struct CatalogCounts
    {
        qint64 categories = 0;
        qint64 items = 0;
        qint64 itemUnits = 0;
        qint64 units = 0;
    };
    CatalogCounts catalogCounts() const;

    // --- Searches, narrowed through this connection's search indexes (Filters) ------
    Filter itemsOfTypeMatching(const QString &type, const QString &text) const;
    Filter itemsInCategoryMatching(const QString &categoryId, const QString &text) const;
    Filter documentsFound(const std::string &table, const QString &text, const QStringList &columns,
                          const std::optional<QString> &type, const std::optional<DateRange> &range) const;
    // Reads `pieces` pages of the table's search index ahead, after the piece `after`
    // (TextSearch::readAhead), for the list's first searches to find them in memory; the
    // last piece read, none once the index is read to its end.
    std::optional<qint64> readSearchAhead(const std::string &table, std::optional<qint64> after, int pieces) const;

    // --- Statements ------------------------------------------------------------------
    // The balance engine over `chart` (a copy the interface thread took of the cached
    // chart), or over the chart as the store holds it.
    BalanceEngine balances(std::vector<Account> chart) const;
    BalanceEngine balances() const;
    // CostCenters::allocate, CashFlow::figures and GeneralLedger::sheet on this connection.
    std::vector<CostCenters::CenterFigures> costCenters(const std::vector<Account> &chart, const QDateTime &from,
                                                        const QDateTime &to) const;
    CashFlow::Figures cashFlow(const std::vector<Account> &chart, const QDateTime &from, const QDateTime &to) const;
    GeneralLedgerSheet ledgerSheet(const BalanceEngine &engine, const std::vector<GeneralLedger::AccountFigures> &figures,
                                   const std::vector<int> &listed, const QDateTime &from, const QDateTime &to,
                                   bool withEntries, const QString &startText, const QString &endText) const;

    // The connection these rows read through, for the services and their tests (a job's
    // own SQL in the store reader's tests): keyed as DatabaseService::database() is, so
    // neither it nor a specialization of it compiles above the services.
    template <typename Key = StoreKey>
        requires std::is_same_v<Key, StoreKey>
    Database &database(Key = {}) const
    {
        return m_db;
    }

private:
    Database &m_db;
};
