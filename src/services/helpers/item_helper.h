#pragma once

#include "models/item.h"
#include "models/item_unit.h"
#include "services/helpers/filter.h"
#include "services/helpers/record_refusal.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

class Database;
class DatabaseListener;
class ShopState;
class StockMovementHelper;

// The repository of the catalog: table `items` and the unit variations of each
// item in table `item_units`. Item units have no callbacks of their own: every
// write of a unit reports a stock change of its item, which re-sends the item
// with its units and runs the low-stock check.
class ItemHelper
{
public:
    ItemHelper(Database &db, DatabaseListener &listener, const ShopState &state, StockMovementHelper &movements)
        : m_db(db), m_listener(listener), m_state(state), m_movements(movements)
    {
    }

    // --- Look-ups -----------------------------------------------------------
    // The item with all its units, or none.
    std::optional<Item> findItemById(const QString &id) const;
    std::optional<ItemUnit> findItemUnit(const QString &id) const;
    // The owning item of the unit with this barcode, holding only that unit, or
    // none (unknown barcode, or a unit whose item is gone).
    std::optional<Item> findItemBySerial(const QString &serialNo) const;
    // (The search of the item and service dialogs: ItemRows::search.)
    // Makes the search index of the item names (both languages) and category names
    // (TextSearch) when the store lacks it or holds an older shape of it. False when
    // SQLite cannot make it; the search then scans.
    bool ensureSearchIndex() const;
    bool itemExists(const QString &name) const;
    bool serialNoExists(const QString &serialNo) const;
    // True when a unit row other than `exceptUnitId` carries this serial number. An
    // empty serial means "no barcode" and is never taken.
    bool serialNoTaken(const QString &serialNo, const QString &exceptUnitId = QString()) const;

    // --- Units and stock, for the document writers --------------------------
    // The `unit` column (primary unit variation) of the item's row; none when the
    // item has no row.
    std::optional<QString> primaryUnitId(const QString &itemId) const;
    // The conversion factor (`qty`) of the `item_units` row with this id; 1.0
    // when there is none.
    double unitConversionFactor(const QString &itemUnitId) const;
    // (Their batch forms, one query for a whole document: ItemRows::primaryUnitIds and
    // ItemRows::unitConversionFactors.)
    // The factor of a line in this unit of an already loaded item (with its
    // units): 1.0 for the primary unit, else the matching unit's `qty`; none when
    // the item holds no such unit (the caller then falls back to
    // unitConversionFactor). Reads nothing.
    static std::optional<double> unitFactorOf(const Item &item, const QString &itemUnitId);
    // Adds (or, with a negative amount, removes) base quantity to the item's
    // stock in one statement, exactly (Quantity::add); gives the number of rows changed
    // (0 when the item has no row, and for the rounding service, which moves no stock).
    // Reports nothing to the change listener. A base
    // quantity (a line's quantity times its factor) that is not finite or above
    // AmountLimit throws std::invalid_argument with the helpers' refusal text.
    int addToStock(const QString &itemId, double baseQuantity);

    // --- Unit variations that documents name ----------------------------------
    // A sale, return, note, purchase or purchase return line names a variation by its
    // id (`unit`); stock moves back by the variation's factor as it stands then. So a
    // variation that any line names keeps its factor for ever, and is never deleted:
    // removed from the catalog, it is kept hidden (`syncStatus` kHidden, no barcode),
    // out of every look-up that offers units for new lines, and documents still find
    // its factor.
    // (ItemRows::kOfferedUnit is the condition of an offered one.)
    static constexpr qint64 kHidden = -1;
    // True when a line of any sale or purchase document of the item names the variation.
    bool unitNamedByDocuments(const QString &itemId, const QString &itemUnitId) const
    {
        return unitNamedByDocuments(m_db, itemId, itemUnitId);
    }
    static bool unitNamedByDocuments(Database &db, const QString &itemId, const QString &itemUnitId);
    // The ids of the item's variations that document lines name.
    QSet<QString> unitsNamedByDocuments(const QString &itemId) const { return unitsNamedByDocuments(m_db, itemId); }
    static QSet<QString> unitsNamedByDocuments(Database &db, const QString &itemId);
    // The refusal of a new factor for a variation documents name, in the interface
    // language: its size stays, and a new variation takes the new size.
    // `name` and `nameEn` are the unit's names (the English one, when set, in English).
    static QString fixedFactorText(const QString &name, const std::optional<QString> &nameEn, double stored,
                                   double wanted);
    // The refusal of another primary variation where it would change the factor of a
    // variation documents name (the primary unit counts 1).
    static QString fixedPrimaryText();
    // Whether making `primary` the item's primary variation, in place of the one its row
    // names, would change the factor of a variation documents name (fixedPrimaryText).
    bool primaryFixed(const QString &itemId, const QString &primary) const;

    // --- The rounding service ---------------------------------------------------
    // The reserved service that carries a document's rounding (RoundingLine): made with
    // a shop's first data, synced like any record, never created, edited or deleted by
    // hand, and moving no stock. Every write below refuses it with this reason, in the
    // interface language.
    static QString reservedText();
    // The refusal of a product or service under the service's name (RoundingLine::
    // isReservedName: trimmed and case-folded, in either language), in the interface
    // language; createItem and updateItem refuse it.
    static QString reservedNameText();
    // Stores the service (RoundingLine::service()) when the store lacks it, announced as a
    // created item (so it is queued for the server once); true when it was made now. A
    // downloaded copy (same id) is the one row there is: nothing is made then, but a row
    // changed from the service (by a download, a hand-written row: another name or type, a
    // stock, unit variations or barcodes) is set back, its unit variations removed, logged
    // with what was found, and announced as updated (true then too).
    bool ensureRoundingService();

    // --- Writes ---------------------------------------------------------------
    // The references of the stock movements that typed stock writes (no document's).
    static inline const QString kOpeningStockReference = QStringLiteral("Opening stock");
    static inline const QString kStockAdjustmentReference = QStringLiteral("Stock adjustment");

    // Every write below that refuses prints a validation line and gives its RecordRefusal.
    // Refused: the rounding service's name on a product or service (reservedNameText), a
    // name taken ("Item name already exists"), a price, tax or stock that is
    // not finite or above AmountLimit, a stock with more than three decimals
    // (Quantity::refusal). A stock (`qty`) other than 0 is
    // stored as it stands and recorded, in the same transaction, as an "IN" (or "OUT")
    // movement "Opening stock" of the signed-in user ("system" with nobody signed in).
    Saved<Item> createItem(const Item &item);
    // Writes the record as it stands but its stock: the stored `qty` stays, whatever the
    // record holds (documents and adjustStock move it). Refused: a price or tax that is not
    // finite or above AmountLimit, another primary unit that changes the factor of a
    // variation documents name. None without a row of its id.
    Saved<Item> updateItem(const Item &item);
    // A stock change typed by the user: `difference` is added to the stored stock,
    // exactly (Quantity::add), and recorded, in the same transaction, as an
    // "IN" or "OUT" movement "Stock adjustment". A difference of 0 moves nothing.
    // Refused: a difference with more than three decimals (Quantity::refusal, as the
    // documents' lines), a difference or a stock after it that is not finite or above
    // AmountLimit. None for no such item.
    Saved<Item> adjustStock(const QString &itemId, double difference);
    // A stock typed over the one the user was shown (`shown`, the stock the item held
    // then): the stock becomes the typed figure exactly (the double its text reads
    // as), also where binary would leave noise (999,980 to 1.26). A document that moved
    // the stock since it was shown stays: the stock then becomes the stored one plus the
    // typed figure less the shown one, exactly. The movement "Stock adjustment" is that
    // difference worked exactly, so the movements add up to the typed figure
    // (Quantity::Sum); where the shown stock holds a part of a thousandth (a unit factor
    // with decimals), the movement takes that part out too.
    // Refused as adjustStock is, for the typed figure, the movement and the stock after.
    Saved<Item> setStock(const QString &itemId, double typed, double shown);
    // Deletes the item with its units in one transaction; gives the number of
    // item rows deleted.
    int deleteItem(const Item &item);
    int deleteItemUnitsByItem(const QString &itemId);
    // A conversion factor (a unit's `qty`: stock units in one of it) must be a finite
    // number above 0: 0 would sell without moving stock, a negative one add stock.
    static bool validFactor(double factor) { return std::isfinite(factor) && factor > 0; }
    static inline const QString kFactorRefusal = QStringLiteral("Conversion factor must be a number above 0");

    static inline const QString kSerialTaken = QStringLiteral("Serial number already exists");
    // Refused: a factor that is not valid (kFactorRefusal), a factor or price above
    // AmountLimit, a serial number taken (kSerialTaken); any number of units may have an
    // empty serial (no barcode).
    Saved<ItemUnit> createItemUnit(const ItemUnit &unit);
    // Refused alike for a factor or price that is not valid, and for a new factor of a
    // variation that documents name (fixedFactorText).
    Saved<ItemUnit> updateItemUnit(const ItemUnit &unit);
    // Deletes the variation; one that documents name is kept hidden instead (0 rows
    // deleted then).
    int deleteItemUnit(const QString &unitId);

private:
    void reportStockChange(const QString &itemId, double quantity) const;
    // Sets a stored rounding service changed from the service back (ensureRoundingService),
    // in the open transaction; true when it was changed.
    bool setRoundingServiceBack();
    // Prints the refusal of a factor that is not valid, or of a factor or price above
    // AmountLimit, and gives it; none when they pass.
    static std::optional<RecordRefusal> factorRefusal(const ItemUnit &unit);
    // primaryFixed, with the primary the item's row names (`stored`) already read.
    bool primaryFixed(const QString &itemId, const QString &stored, const QString &primary) const;
    // Stores the movement of a typed stock change; throws when it is refused.
    void recordTypedStock(const QString &itemId, double difference, bool opening);
    // Prints the refusal of a typed stock figure with more than three decimals and gives it.
    static std::optional<RecordRefusal> decimalsRefusal(const Item &item, double figure);
    // Writes the stock `after` over the item's (`before`) and records `moved`, in the
    // open transaction; the item read back.
    std::optional<Item> writeTypedStock(const Item &before, double after, double moved);

    Database &m_db;
    DatabaseListener &m_listener;
    const ShopState &m_state;
    StockMovementHelper &m_movements;
    mutable std::optional<bool> m_searchIndex;
};
