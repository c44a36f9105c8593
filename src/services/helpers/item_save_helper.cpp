#include "services/helpers/item_save_helper.h"

#include "services/atomically.h"
#include "services/helpers/item_helper.h"

#include <stdexcept>

namespace {
[[noreturn]] void refuse(const QString &reason)
{
    throw std::runtime_error(reason.toStdString());
}

// The reason the item helper gave, in its words, or `otherwise` for a write it could not
// make (no row of the id, nothing read back).
template <typename T> QString reasonOf(const Saved<T> &written, const QString &otherwise)
{
    return written.refusal() ? written.refusal()->text : otherwise;
}
} // namespace

Item ItemSaveHelper::save(const Changes &changes)
{
    const Item &item = changes.item;
    Saved<Item> stored;
    m_atomically([&] {
        stored = changes.editing ? m_items.updateItem(item) : m_items.createItem(item);
        if (!stored)
            refuse(reasonOf(stored, kItemNotStored));
        const QString itemId = stored->id.value_or(QString());
        if (changes.editing && changes.typedStock) {
            stored = m_items.setStock(itemId, *changes.typedStock, changes.shownStock);
            if (!stored)
                refuse(reasonOf(stored, kItemNotStored));
        }
        // Removed rows go first, so that a serial they held can pass to another row.
        for (const QString &id : changes.removedUnits)
            if (m_items.findItemUnit(id))
                m_items.deleteItemUnit(id);
        for (const ItemUnit &row : changes.units)
            writeUnit(itemId, row);
    });
    return *stored;
}

void ItemSaveHelper::writeUnit(const QString &itemId, ItemUnit row)
{
    row.item = itemId;
    const bool exists = row.id && m_items.findItemUnit(*row.id);
    const Saved<ItemUnit> written = exists ? m_items.updateItemUnit(row) : m_items.createItemUnit(row);
    if (!written)
        refuse(reasonOf(written, kUnitNotStored));
}
