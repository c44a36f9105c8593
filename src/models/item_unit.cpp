/*
 * Converts a unit variation between its struct, its database row and the form nested in an item
 * sent to the server. The row form carries the sync status; the server form replaces it with a
 * mark on hidden variations only. Reading expects the row's key names, so a server object needs
 * its "_id" and "hidden" translated first, as Item::fromServer does.
 */
#include "models/item_unit.h"

#include "models/fields.h"
#include "utils/bson_id.h"

Json ItemUnit::toMap() const
{
    return Json{
        {"id", id ? *id : BsonId::generate()},
        {"unitId", unitId},
        {"item", item},
        {"name", name},
        {"nameEn", Fields::textOrNull(nameEn)},
        {"serialNo", serialNo},
        {"qty", qty},
        {"price", price},
        {"purchasePrice", purchasePrice},
        {"minSellPrice", minSellPrice},
        {"syncStatus", syncStatus},
        {"lastModified", Fields::dateText(lastModified)},
    };
}

Json ItemUnit::toServerUpdate() const
{
    Json m{
        {"_id", Fields::textOrNull(id)},
        {"unitId", unitId},
        {"item", item},
        {"name", name},
        {"nameEn", Fields::textOrNull(nameEn)},
        {"serialNo", serialNo},
        {"qty", qty},
        {"price", price},
        {"purchasePrice", purchasePrice},
        {"minSellPrice", minSellPrice},
        {"lastModified", Fields::dateText(lastModified)},
    };
    // The key is left out for a visible variation, not sent as false.
    if (hidden())
        m["hidden"] = true;
    return m;
}

ItemUnit ItemUnit::fromMap(const Json &map)
{
    // The initialisers keep the struct's member order, which the language requires: "item" comes
    // before "unitId" and the minimum price before the purchase price.
    return ItemUnit{
        .id = Fields::optText(map, "id"),
        .item = Fields::text(map, "item"),
        .unitId = Fields::text(map, "unitId"),
        .name = Fields::text(map, "name"),
        .nameEn = Fields::optText(map, "nameEn"),
        .serialNo = Fields::text(map, "serialNo"),
        .qty = Fields::real(map, "qty"),
        .price = Fields::real(map, "price"),
        .minSellPrice = Fields::real(map, "minSellPrice"),
        .purchasePrice = Fields::real(map, "purchasePrice"),
        .syncStatus = Fields::intOrZero(map, "syncStatus"),
        .lastModified = Fields::dateOrNow(map, "lastModified"),
    };
}
