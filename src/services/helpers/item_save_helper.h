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
    // std::runtime_error with the reason and stores nothing when any part is refused:
    // "This name already exists" (a new item), ItemHelper::fixedPrimaryText() (an edit
    // whose primary unit would change a size documents read), the refusal of a typed
    // stock (DocumentSupport::amountLimitText() or Quantity::refusal), of a unit's
    // factor (ItemHelper::kFactorRefusal), of its amounts (DocumentSupport::amountRefusal),
    // of a new factor for a variation documents name (ItemHelper::fixedFactorText), else
    // "Serial number already exists".
    Item save(const Changes &changes);

private:
    // Writes one unit row of the item; throws the reason of a refusal.
    void writeUnit(const QString &itemId, ItemUnit row);

    Database &m_db;
    ItemHelper &m_items;
    const Atomically &m_atomically;
};
