#pragma once

#include "services/catalog_rows.h"
#include "services/database.h"
#include "utils/json.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// A failure the import cannot go on after: a refused row's writes that could not be
// taken back, or a transaction SQLite ended by itself. The whole import fails (its
// transaction is rolled back), since the store would otherwise keep part of it.
struct ImportBroken : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// The statements of a catalog import: a file's rows written as they stand, every value
// bound and every member checked against the table's columns, each row in a savepoint
// of its own where it needs one.
class CatalogRowWriter
{
public:
    using Overrides = CatalogRows::Overrides;

    explicit CatalogRowWriter(Database &db) : m_db(db) {}

    Database &database() const { return m_db; }

    // Inserts the row's members (but `leaveOut`) as the table's columns, every value
    // bound; a member that is not a column fails the row.
    void insertRow(const std::string &table, const Json &row, const Overrides &overrides,
                   std::string_view leaveOut = {});
    // Writes the row's members (but `id` and `leaveOut`) and the overrides over the
    // stored row with that id; a member that is not a column fails the row.
    void updateRow(const std::string &table, const Json &row, const Overrides &overrides, const std::string &id,
                   std::initializer_list<std::string_view> leaveOut);

    // Runs fn inside a savepoint of its own (level 1 for a row, 2 for a unit inside
    // it), whose statements are prepared once: a failure takes back only fn's writes
    // and is rethrown.
    template <typename Fn> void inSavepoint(int level, Fn &&fn)
    {
        const std::string &name = level == 1 ? m_rowSavepoint : m_unitSavepoint;
        m_db.prepare("SAVEPOINT " + name).run();
        try {
            fn();
        } catch (...) {
            try {
                m_db.prepare("ROLLBACK TO " + name).run();
                m_db.prepare("RELEASE " + name).run();
            } catch (const std::exception &) {
                // The rollback's own failure leaves the outer transaction to end it.
            }
            throw;
        }
        m_db.prepare("RELEASE " + name).run();
    }

    // True once SQLite has ended the import's transaction by itself (a full disk, an
    // I/O error, no memory).
    bool transactionEnded() const;
    // A row's failure that ended the import's transaction stops the import with its
    // reason (ImportBroken).
    void stopIfTransactionEnded(const std::exception &e) const;

    // The oldest live row (by id) that the condition selects, or none. MIN keeps the
    // planner on the condition's index instead of walking the primary key in order; the
    // items' condition writes "+type" so the (type, id) index is never walked in its place.
    std::optional<std::string> oldestLive(const std::string &table, const char *condition, const Json &args);
    // The text in a column of the row with this id; empty when none.
    std::string textOfColumn(const std::string &table, const std::string &column, const std::string &id);

private:
    const std::unordered_set<std::string> &columnsOf(const std::string &table);

    Database &m_db;
    std::unordered_map<std::string, std::unordered_set<std::string>> m_columns;
    std::vector<const Json *> m_bound;
    const std::string m_rowSavepoint = "catalog_row";
    const std::string m_unitSavepoint = "catalog_row_unit";
};
