#pragma once

#include "models/item.h"
#include "models/item_unit.h"

#include <QStringList>
#include <optional>
#include <vector>

class Atomically;
class Database;
class ItemHelper;

// The item form's save as one operation: the item, the stock typed over it, the unit
// rows taken off and the unit rows written, all or nothing.
class ItemSaveHelper
{
public:
    // What the form gathered.
    struct Changes
    {
        // The record as typed, without units; an edit carries the stored id and stock.
        Item item;
        bool editing = false;
        // A stock typed over an edited item's, and the stock the form showed then
        // (ItemHelper::setStock); none keeps what the store holds.
        std::optional<double> typedStock;
        double shownStock = 0;
        // The ids of the unit rows taken off the form.
        QStringList removedUnits;
        // The unit rows as typed; each is written under the saved item's id.
        std::vector<ItemUnit> units;
    };

    ItemSaveHelper(Database &db, ItemHelper &items, const Atomically &atomically)
        : m_db(db), m_items(items), m_atomically(atomically)
    {
    }

    // Creates or updates the item, sets a typed stock, deletes the removed unit rows
    // (first, so that a serial they held can pass to another row) and creates or
    // updates every unit row, in one transaction. Gives the item as stored. Throws
    // std::runtime_error with the reason and stores nothing when any part is refused, the
    // reason in the words of the item helper's RecordRefusal: an item's price, tax or a new
    // item's stock that is not finite or above AmountLimit (DocumentSupport::amountRefusal),
    // a new item's stock with more than three decimals (Quantity::refusal), a name taken
    // by a stored item ("This name already exists"), the rounding service
    // (ItemHelper::reservedText()), an edit whose primary unit would change a size
    // documents read (ItemHelper::fixedPrimaryText()); the refusal of a typed stock
    // (DocumentSupport::amountLimitText() or Quantity::refusal); a unit's factor
    // (ItemHelper::kFactorRefusal), its amounts (DocumentSupport::amountRefusal), a new
    // factor for a variation documents name (ItemHelper::fixedFactorText), a serial number
    // a stored row holds (kSerialTaken). A write that found no row or read nothing back
    // says so (kItemNotStored, kUnitNotStored).
    Item save(const Changes &changes);

    static inline const QString kSerialTaken = QStringLiteral("Serial number already exists");
    static inline const QString kItemNotStored = QStringLiteral("The item could not be stored");
    static inline const QString kUnitNotStored = QStringLiteral("The unit variation could not be stored");

private:
    // Writes one unit row of the item; throws the reason of a refusal.
    void writeUnit(const QString &itemId, ItemUnit row);

    Database &m_db;
    ItemHelper &m_items;
    const Atomically &m_atomically;
};
