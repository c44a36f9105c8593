#include "services/helpers/item_save_helper.h"

#include "models/quantity.h"
#include "services/atomically.h"
#include "services/helpers/document_support.h"
#include "services/helpers/item_helper.h"
#include "services/helpers/item_rows.h"

#include <stdexcept>

Item ItemSaveHelper::save(const Changes &changes)
{
    const Item &item = changes.item;
    std::optional<Item> stored;
    m_atomically([&] {
        stored = changes.editing ? m_items.updateItem(item) : m_items.createItem(item);
        if (!stored) {
            // An edit is refused while its row stands only for a primary unit that
            // would change a size documents read (the form's price is 0).
            if (changes.editing && ItemRows(m_db).exists(item.id.value_or(QString())))
                throw std::runtime_error(ItemHelper::fixedPrimaryText().toStdString());
            throw std::runtime_error(changes.editing ? "The item could not be read back" : "This name already exists");
        }
        const QString itemId = stored->id.value_or(QString());
        if (changes.editing && changes.typedStock) {
            const double typed = *changes.typedStock;
            stored = m_items.setStock(itemId, typed, changes.shownStock);
            if (!stored)
                throw std::runtime_error(
                    (Quantity::fits(typed) ? DocumentSupport::amountLimitText() : Quantity::refusal(item.name, typed))
                        .toStdString());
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
    const auto written = exists ? m_items.updateItemUnit(row) : m_items.createItemUnit(row);
    if (written)
        return;
    if (!ItemHelper::validFactor(row.qty))
        throw std::runtime_error(ItemHelper::kFactorRefusal.toStdString());
    const QString refusal = DocumentSupport::amountRefusal(
        DocumentSupport::checkAmounts({row.qty, row.price, row.minSellPrice, row.purchasePrice}));
    if (!refusal.isEmpty())
        throw std::runtime_error(refusal.toStdString());
    if (exists && m_items.unitNamedByDocuments(itemId, *row.id))
        throw std::runtime_error(
            ItemHelper::fixedFactorText(row.name, row.nameEn, m_items.unitConversionFactor(*row.id), row.qty)
                .toStdString());
    throw std::runtime_error("Serial number already exists");
}
