#pragma once

#include "models/item.h"
#include "services/helpers/filter.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

class Database;

// The reads of the catalog's items (table `items`, each with its offered unit
// variations of `item_units`) through one connection, of any thread. ItemHelper reads
// through it on the interface thread, the lists and reports on the store reader's.
//
// It is the one door of the item lists: what find, findIn, count, ofCategory and
// bySerial give (the catalog's screens and counts, the searches of the selling and
// purchase screens, the categorised grid, the barcode look-up, the export, the reports)
// never holds the reserved rounding service (RoundingLine), which carries a document's
// rounding and is never sold, edited or listed by hand. byId and exists still find it:
// documents, their papers and the sync push read it by its id.
class ItemRows final
{
public:
    explicit ItemRows(Database &db) : m_db(db) {}

    // The SQL condition of a unit row offered for new lines (not one kept hidden for the
    // documents that name it: ItemHelper::kHidden).
    static inline const std::string kOfferedUnit = "COALESCE(syncStatus, 0) != -1";

    // The items the filter selects but the rounding service, each with its offered units
    // (the units of the whole page are read in one query).
    std::vector<Item> find(const Filter &filter = {}, const ListOptions &options = {}) const;
    // The same over another source of `items` rows (the table without its indexes).
    std::vector<Item> findIn(const std::string &source, const Filter &filter, const ListOptions &options) const;
    int count(const Filter &filter = {}) const;
    // The filter narrowed to the listed items (every item but the rounding service).
    static Filter listed(const Filter &filter);
    // The item with all its units (those kept hidden too), or none.
    std::optional<Item> byId(const QString &id) const;
    // The owning item of the offered unit with this barcode, holding only that unit, or
    // none (unknown barcode, or a unit whose item is gone).
    std::optional<Item> bySerial(const QString &serialNo) const;
    // The unit rows the filter selects (hidden ones too), in the table's order.
    std::vector<ItemUnit> units(const Filter &filter = {}) const;
    std::vector<Item> ofCategory(const QString &categoryId) const;
    // True when an `items` row has this id (one indexed look-up, no units read).
    bool exists(const QString &id) const;
    // The `unit` column (primary unit variation) of each item's row, and the conversion
    // factor (`qty`) of each unit row, one query for a whole document; ids without a row
    // are absent.
    QHash<QString, QString> primaryUnitIds(const QStringList &itemIds) const;
    QHash<QString, double> unitConversionFactors(const QStringList &itemUnitIds) const;
    // The search of the item and service dialogs (selling and buying): at most `limit`
    // records of the type, each with its units: first those with a unit whose barcode is
    // the text, then, in the given order, those whose `name`, `nameEn` or `categoryName`
    // holds the text (basic Latin letters in either case; "%", "_" and "\" stand for
    // themselves). The search index of the names (TextSearch, made as the store opens)
    // finds rare texts at once; frequent texts walk the first rows in the order asked and
    // stop at the limit.
    std::vector<Item> search(const QString &type, const QString &text, ListOrder order, int limit) const;

private:
    // The name part of search.
    std::vector<Item> searchNames(const QString &type, const QString &text, ListOrder order, int limit) const;

    Database &m_db;
};
