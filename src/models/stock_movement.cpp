/*
 * Carries a stock movement between its struct, its table row and its server form. Downloads are
 * renamed to the row's keys on a copy and then read by fromMap, so the field checks live in one
 * place. The two writers differ in the names of the id and item keys, and in syncStatus, which
 * stays local.
 */
#include "models/stock_movement.h"

#include "models/fields.h"
#include "utils/bson_id.h"

StockMovement StockMovement::fromMap(const Json &row)
{
    StockMovement s;
    s.id = Fields::optText(row, "id");
    s.itemUnit = Fields::text(row, "itemUnit");
    s.type = Fields::text(row, "type");
    s.quantity = Fields::real(row, "quantity");
    s.priceAtTransaction = Fields::optReal(row, "priceAtTransaction");
    s.reference = Fields::optText(row, "reference");
    s.notes = Fields::optText(row, "notes");
    s.user = Fields::text(row, "user");
    s.createdAt = Fields::date(row, "createdAt");
    s.syncStatus = static_cast<int>(Fields::intOrZero(row, "syncStatus"));
    s.lastModified = Fields::dateOrNow(row, "lastModified");
    return s;
}

StockMovement StockMovement::fromServer(const Json &object)
{
    if (!object.is_object())
        throw RecordFormatError("stock movement is not a map");
    // A copy, as the caller's object is const; the server's own "_id" and "item" keys stay in it,
    // but fromMap does not look at them.
    Json row = object;
    const auto serverId = object.find("_id");
    row["id"] = serverId != object.end() ? *serverId : Json(nullptr);
    const auto item = object.find("item");
    // Must be set before fromMap, which reads the item's id under "itemUnit".
    row["itemUnit"] = item != object.end() ? *item : Json(nullptr);
    row["syncStatus"] = 1;
    return fromMap(row);
}

Json StockMovement::toMap() const
{
    Json m = Json::object();
    // An id generated here is not kept in the struct, so take it from the map if the record is
    // needed again.
    m["id"] = ss(id ? *id : BsonId::generate());
    m["itemUnit"] = ss(itemUnit);
    m["type"] = ss(type);
    m["quantity"] = quantity;
    // An absent price still writes its key, with null, so the row map has the same keys for every
    // movement.
    m["priceAtTransaction"] = Fields::realOrNull(priceAtTransaction);
    m["reference"] = Fields::textOrNull(reference);
    m["notes"] = Fields::textOrNull(notes);
    m["user"] = ss(user);
    m["createdAt"] = Fields::dateText(createdAt);
    m["syncStatus"] = syncStatus;
    m["lastModified"] = Fields::dateText(lastModified);
    return m;
}

Json StockMovement::toServerUpdate() const
{
    Json m = Json::object();
    m["_id"] = Fields::textOrNull(id);
    m["item"] = ss(itemUnit);
    m["type"] = ss(type);
    m["quantity"] = quantity;
    m["priceAtTransaction"] = Fields::realOrNull(priceAtTransaction);
    m["reference"] = Fields::textOrNull(reference);
    m["notes"] = Fields::textOrNull(notes);
    m["user"] = ss(user);
    m["createdAt"] = Fields::dateText(createdAt);
    m["lastModified"] = Fields::dateText(lastModified);
    return m;
}
