/*
 * Converts a category between the struct, its table row and the server's object. fromServer does
 * not read through fromMap, because the id's key, the type's fallback and the picture all differ,
 * so a new field has to be added to both readers and both writers.
 */
#include "models/category.h"

#include "models/display_name.h"
#include "models/fields.h"
#include "utils/bson_id.h"

// A category without an id gets a fresh one in the map alone, and a second call gives another.
Json Category::toMap() const
{
    return Json{
        {"id", id ? *id : BsonId::generate()},
        {"name", name},
        {"nameEn", Fields::textOrNull(nameEn)},
        {"type", type},
        {"image", Fields::textOrNull(image)},
        {"syncStatus", syncStatus},
        {"lastModified", Fields::dateText(lastModified)},
    };
}

Json Category::toServerUpdate() const
{
    return Json{
        {"_id", Fields::textOrNull(id)},
        {"name", name},
        {"nameEn", Fields::textOrNull(nameEn)},
        {"type", type},
        {"image", Fields::textOrNull(image)},
        {"lastModified", Fields::dateText(lastModified)},
    };
}

Category Category::fromMap(const Json &map)
{
    // Designated initializers must follow the order in which Category declares its fields.
    return Category{
        .id = Fields::optText(map, "id"),
        .name = Fields::text(map, "name"),
        .nameEn = Fields::optText(map, "nameEn"),
        .type = Fields::text(map, "type"),
        .image = Fields::optText(map, "image"),
        .syncStatus = Fields::intOrZero(map, "syncStatus"),
        .lastModified = Fields::dateOrNow(map, "lastModified"),
    };
}

Category Category::fromServer(const Json &json)
{
    // A type read as none becomes "sellAndPurchase", a fallback fromMap does not have. Storing
    // this result over a row also replaces the row's picture path with null.
    return Category{
        .id = Fields::optText(json, "_id"),
        .name = Fields::text(json, "name"),
        .nameEn = Fields::optText(json, "nameEn"),
        .type = Fields::optText(json, "type").value_or(QStringLiteral("sellAndPurchase")),
        .image = std::nullopt,
        .syncStatus = 1,
        .lastModified = Fields::dateOrNow(json, "lastModified"),
    };
}

QString Category::displayName() const
{
    return DisplayName::pick(name, nameEn);
}
