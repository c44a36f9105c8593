#include "services/helpers/item_save_helper.h"

#include "models/quantity.h"
#include "models/rounding_line.h"
#include "services/atomically.h"
#include "services/helpers/document_support.h"
#include "services/helpers/item_helper.h"
#include "services/store_texts.h"

#include <stdexcept>

namespace {
[[noreturn]] void refuse(const QString &reason)
{
    throw std::runtime_error(reason.toStdString());
}
} // namespace

Item ItemSaveHelper::save(const Changes &changes)
{
    const Item &item = changes.item;
    std::optional<Item> stored;
    m_atomically([&] {
        stored = changes.editing ? m_items.updateItem(item) : m_items.createItem(item);
        if (!stored)
            refuse(itemRefusal(item, changes.editing));
        const QString itemId = stored->id.value_or(QString());
        if (changes.editing && changes.typedStock) {
            const double typed = *changes.typedStock;
            stored = m_items.setStock(itemId, typed, changes.shownStock);
            if (!stored)
                refuse(Quantity::fits(typed) ? DocumentSupport::amountLimitText() : Quantity::refusal(item.name, typed));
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
    if (!written)
        refuse(unitRefusal(row, exists));
}

QString ItemSaveHelper::itemRefusal(const Item &given, bool editing) const
{
    // The record as the item helper stores it.
    const Item item = StoreTexts::cleaned(given);
    if (RoundingLine::isRounding(item.id.value_or(QString())))
        return ItemHelper::reservedText();
    const double price = item.price.value_or(0);
    const QString amounts = DocumentSupport::amountRefusal(
        DocumentSupport::checkAmounts(editing ? std::vector<double>{price} : std::vector<double>{price, item.qty}));
    if (!amounts.isEmpty())
        return amounts;
    if (editing)
        return m_items.primaryFixed(item.id.value_or(QString()), item.unit) ? ItemHelper::fixedPrimaryText()
                                                                              : kItemNotStored;
    if (!Quantity::fits(item.qty))
        return Quantity::refusal(item.displayName(), item.qty);
    if (m_items.itemExists(item.name))
        return QStringLiteral("This name already exists");
    return kItemNotStored;
}

QString ItemSaveHelper::unitRefusal(const ItemUnit &given, bool exists) const
{
    const ItemUnit row = StoreTexts::cleaned(given);
    if (!ItemHelper::validFactor(row.qty))
        return ItemHelper::kFactorRefusal;
    const QString amounts = DocumentSupport::amountRefusal(
        DocumentSupport::checkAmounts({row.qty, row.price, row.minSellPrice, row.purchasePrice}));
    if (!amounts.isEmpty())
        return amounts;
    if (exists) {
        const double stored = m_items.unitConversionFactor(*row.id);
        if (stored != row.qty && m_items.unitNamedByDocuments(row.item, *row.id))
            return ItemHelper::fixedFactorText(row.name, row.nameEn, stored, row.qty);
    } else if (m_items.serialNoTaken(row.serialNo)) {
        return kSerialTaken;
    }
    return kUnitNotStored;
}
