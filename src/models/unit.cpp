/*
 * Converts a unit of measure between its struct, its table row and its server form; fromServer
 * adapts the keys on a copy and leaves the reading to fromMap.
 */
#include "models/unit.h"

#include "models/fields.h"
#include "utils/bson_id.h"

Json Unit::toMap() const
{
    // A unit without an id gets a new one on each call, and the struct does not keep it.
    return Json{
        {"id", id ? *id : BsonId::generate()},
        {"name", name},
        {"nameEn", Fields::textOrNull(nameEn)},
        {"syncStatus", syncStatus},
        {"lastModified", Fields::dateText(lastModified)},
    };
}

Json Unit::toServerUpdate() const
{
    return Json{
        {"_id", Fields::textOrNull(id)},
        {"name", name},
        {"nameEn", Fields::textOrNull(nameEn)},
        {"lastModified", Fields::dateText(lastModified)},
    };
}

Unit Unit::fromMap(const Json &map)
{
    return Unit{
        .id = Fields::optText(map, "id"),
        .name = Fields::text(map, "name"),
        .nameEn = Fields::optText(map, "nameEn"),
        .syncStatus = Fields::intOrZero(map, "syncStatus"),
        .lastModified = Fields::dateOrNow(map, "lastModified"),
    };
}

Unit Unit::fromServer(const Json &json)
{
    if (!json.is_object())
        throw RecordFormatError("unit is not a map");
    Json copy = json;
    // The contains check has to come first: indexing a const Json object with a key it lacks is
    // undefined.
    copy["id"] = json.contains("_id") ? json["_id"] : Json(nullptr);
    copy["syncStatus"] = 1;
    return fromMap(copy);
}
