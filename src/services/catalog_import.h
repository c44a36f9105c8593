#pragma once

#include "models/import_result.h"
#include "services/catalog_row_writer.h"
#include "services/catalog_rows.h"
#include "services/import_parts.h"

#include <QString>
#include <QStringList>

#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>

class Database;

// One catalog import through one connection: the id maps, the counts and the rows of
// one call, written in one transaction. Every imported record takes a fresh id and every
// reference between imported records is rewritten to it; a duplicate of a stored record
// is skipped, replaced or kept beside it as the chosen rule says. A row that cannot be
// written is listed with its reason and the other rows are written.
class CatalogImport
{
public:
    // Uses `db` alone (it may be a connection of the import's own thread).
    CatalogImport(Database &db, const ImportQueue &queue, ConflictResolution resolution, const QString &supportDir,
                  ImportProgress *progress);

    // Imports the file's "tables". Throws the type error of an ill-formed "tables" before
    // anything is written, ImportBroken or a database error that ended the transaction
    // (nothing is stored then).
    ImportResult run(const Json &tables);

private:
    using IdMap = std::unordered_map<std::string, std::string>;
    using Overrides = CatalogRows::Overrides;
    using CleanTexts = CatalogRows::CleanTexts;

    // The fewest items of a file that make the search index afresh after the import,
    // when they are also at least a quarter of the items stored.
    static constexpr size_t kBulkItems = 1000;

    // The row's fresh id, its sync state and time of change.
    static void stamp(Overrides &overrides, const std::string &id);
    // The member's id in the map's terms, when it is a text the map holds.
    static void remap(Overrides &overrides, const Json &row, const char *key, const IdMap &map);
    void queue(const char *table, const std::string &id, const char *operation) { m_queue(table, id, operation); }

    // A unit or a category: a duplicate is reused (skip), takes the file's members in
    // place (replace) or is kept beside the new row (keepBoth).
    // `rowName` names the row in the result's list (CatalogRows::unitRowName, ...).
    void importNamedRow(const CatalogRows::FileRow &fileRow, const CleanTexts &texts, const char *table,
                        const char *condition, const Json &args, IdMap &map, qint64 &imported,
                        QString (*rowName)(const CatalogRows::FileRow &));
    // Each row with its place in its list of the file (1 on), which the result names.
    void importUnit(const Json &row, qint64 number);
    void importCategory(const Json &row, qint64 number);
    void importItem(const Json &row, qint64 number);
    void insertItem(const CatalogRows::FileRow &item, const CleanTexts &texts, const std::string &fresh,
                    qint64 &nestedImported, QStringList &nestedErrors);
    void replaceItem(const CatalogRows::FileRow &item, const CleanTexts &texts, const std::string &storedId,
                     qint64 &nestedImported, QStringList &nestedErrors);
    // A barcode another variation answers is dropped and listed under `label`. Gives
    // the id written.
    std::string insertItemUnit(const Json &unit, const std::string &itemId, const QString &label, QStringList &notes);
    void importTopLevelItemUnit(const Json &row, qint64 number);

    // A barcode answers one unit variation: a variation about to take one that another
    // offered variation holds is written without it (a stored variation keeps the barcode
    // it had, `kept`), and the row is listed with its reason. `label` names the row in the
    // list (CatalogRows::itemUnitRowName).
    void dropTakenBarcode(Overrides &overrides, const Json &serial, const std::string &ownId, const QString &label,
                          QStringList &notes, const Json &kept = Json(""));
    // Removes a stored variation from the catalog: deleted, or kept hidden (no barcode)
    // when a document names it, so that its factor stays for them.
    void removeVariation(const std::string &itemId, const std::string &unitId);
    // The item's primary unit is one of its own offered variations: kept when it is one,
    // else `preferred` when that is one, else the first of them, else none.
    void keepPrimaryAmongOwn(const std::string &itemId, const std::string &preferred);

    Database &m_db;
    CatalogRowWriter m_writer;
    const ImportQueue &m_queue;
    ConflictResolution m_resolution;
    QString m_supportDir;
    ImportProgress *m_progress;
    IdMap m_unitMap, m_categoryMap, m_itemMap, m_itemUnitMap;
    std::unordered_set<std::string> m_importedItems;
    // Top-level "item_units" by their id in the file: the item they name in the file.
    std::unordered_map<std::string, std::string> m_topLevelOwner;
    // ... and the rows themselves (an item's primary among them is written with the item).
    std::unordered_map<std::string, const Json *> m_topLevelRows;
    std::unordered_set<std::string> m_itemsWithTopLevel;
    // Items whose primary unit is checked once the top-level "item_units" are in.
    std::set<std::string> m_primaryAfterTopLevel;
    qint64 m_categories = 0, m_items = 0, m_itemUnitCount = 0, m_units = 0, m_skipped = 0;
    QStringList m_errors;
};
