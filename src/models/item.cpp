/*
 * Moves catalog items between the struct and three JSON shapes: the database row, the export
 * element and the server object. One private builder serves the row and the export, another serves
 * both server forms, so a new field has to be added to each builder and to the reader. Reading
 * goes through a single path: a server object is first rewritten into row form, then read like a
 * row. Unit variations travel inside the export and server shapes but not in the row.
 */
#include "models/item.h"

#include "models/display_name.h"
#include "models/fields.h"
#include "utils/bson_id.h"

Json Item::rowForm(const Json *unitRows) const
{
    // An item without an id gets a different one at each call, because the generated id is not
    // kept in the item. A caller that needs to refer to the row must take the id from the map.
    Json m{
        {"id", id ? *id : BsonId::generate()},
        {"name", name},
        {"nameEn", Fields::textOrNull(nameEn)},
        {"image", Fields::textOrNull(image)},
        {"type", type},
        {"unit", unit},
        {"taxPerc", taxPerc},
        {"qty", qty},
        {"price", Fields::realOrNull(price)},
        {"category", Fields::textOrNull(category)},
        {"categoryName", Fields::textOrNull(categoryName)},
        {"lowStockThreshold", lowStockThreshold},
        {"qtyReminderEnabled", qtyReminderEnabled ? 1 : 0},
        {"expiryReminderEnabled", expiryReminderEnabled ? 1 : 0},
        {"reorderIndex", reorderIndex},
    };
    // Added between the literal above and the sync status below, which gives "units" its place. A
    // null pointer leaves the key out, while an item without units still exports an empty list.
    if (unitRows)
        m["units"] = *unitRows;
    m["syncStatus"] = syncStatus;
    m["lastModified"] = Fields::dateText(lastModified);
    return m;
}

Json Item::toMap() const
{
    return rowForm(nullptr);
}

Json Item::toExport() const
{
    Json rows = Json::array();
    for (const ItemUnit &u : units)
        rows.push_back(u.toMap());
    return rowForm(&rows);
}

Json Item::serverForm(bool unitsBeforeCategory) const
{
    Json unitForms = Json::array();
    for (const ItemUnit &u : units)
        unitForms.push_back(u.toServerUpdate());

    // A missing id is sent as null here, where the row form would generate one.
    Json m{
        {"_id", Fields::textOrNull(id)},
        {"name", name},
        {"nameEn", Fields::textOrNull(nameEn)},
        {"image", Fields::textOrNull(image)},
        {"type", type},
        {"unit", unit},
        {"taxPerc", taxPerc},
        {"price", Fields::realOrNull(price)},
    };
    // The two branches differ only in the order of assignment. The unit list is moved, so it must
    // not be used after this point.
    if (unitsBeforeCategory) {
        m["units"] = std::move(unitForms);
        m["category"] = Fields::textOrNull(category);
    } else {
        m["category"] = Fields::textOrNull(category);
        m["units"] = std::move(unitForms);
    }
    m["categoryName"] = Fields::textOrNull(categoryName);
    m["lowStockThreshold"] = lowStockThreshold;
    // Booleans in this form, where the row form stores 1 or 0.
    m["qtyReminderEnabled"] = qtyReminderEnabled;
    m["expiryReminderEnabled"] = expiryReminderEnabled;
    m["reorderIndex"] = reorderIndex;
    m["lastModified"] = Fields::dateText(lastModified);
    return m;
}

Json Item::toServerCreate() const
{
    return serverForm(false);
}

Json Item::toServerUpdate() const
{
    return serverForm(true);
}

namespace {
// An absent or null list reads as no units, which is what a plain row gives. Anything else must be
// an array of maps, and a single bad element refuses the whole item.
std::vector<ItemUnit> readUnits(const Json &map)
{
    std::vector<ItemUnit> out;
    const auto it = map.find("units");
    if (it == map.end() || it->is_null())
        return out;
    if (!it->is_array())
        throw RecordFormatError("field \"units\": not a list");
    out.reserve(it->size());
    for (const Json &u : *it) {
        if (!u.is_object())
            throw RecordFormatError("field \"units\": an element is not a map");
        out.push_back(ItemUnit::fromMap(u));
    }
    return out;
}
} // namespace

Item Item::fromMap(const Json &map)
{
    // The designated initialisers must follow the order of the members in the struct, so a field
    // added there needs its place here.
    return Item{
        .id = Fields::optText(map, "id"),
        .name = Fields::text(map, "name"),
        .nameEn = Fields::optText(map, "nameEn"),
        .image = Fields::optText(map, "image"),
        .type = Fields::text(map, "type"),
        .unit = Fields::text(map, "unit"),
        .qty = Fields::real(map, "qty"),
        .taxPerc = Fields::real(map, "taxPerc"),
        .price = Fields::optReal(map, "price"),
        .category = Fields::optText(map, "category"),
        .categoryName = Fields::optText(map, "categoryName"),
        .qtyReminderEnabled = Fields::flag(map, "qtyReminderEnabled"),
        .expiryReminderEnabled = Fields::flag(map, "expiryReminderEnabled"),
        .lowStockThreshold = Fields::intOrZero(map, "lowStockThreshold"),
        .reorderIndex = Fields::parsedInt(map, "reorderIndex"),
        .units = readUnits(map),
        .syncStatus = Fields::intOrZero(map, "syncStatus"),
        .lastModified = Fields::dateOrNow(map, "lastModified"),
    };
}

Item Item::fromServer(const Json &json)
{
    if (!json.is_object())
        throw RecordFormatError("item is not a map");
    Json copy = json;
    // The server's "_id" replaces any "id" the object carries. Without an "_id" the id is null,
    // even if an "id" was sent.
    copy["id"] = json.contains("_id") ? json["_id"] : Json(nullptr);
    copy["syncStatus"] = 1;
    // Looked up after the two assignments above, since adding a key to the map may invalidate
    // iterators into it.
    auto units = copy.find("units");
    if (units != copy.end() && units->is_array()) {
        for (Json &u : *units) {
            if (!u.is_object())
                continue; // refused by fromMap
            const auto ownId = u.find("id");
            const auto serverId = u.find("_id");
            // The variation's own id wins: {"id": "b", "_id": "a"} keeps "b", and {"_id": "a"}
            // becomes "a". A null "id" counts as absent.
            if ((ownId == u.end() || ownId->is_null()) && serverId != u.end())
                u["id"] = *serverId;
            // A variation hidden where it was pushed stays hidden, without a barcode.
            const auto hidden = u.find("hidden");
            if (hidden != u.end() && hidden->is_boolean() && hidden->get<bool>()) {
                // The pushed form carries no sync status, only the "hidden" mark, so the status
                // that makes hidden() true is restored from that mark.
                u["syncStatus"] = ItemUnit::kHiddenStatus;
                u["serialNo"] = "";
            }
        }
    }
    return fromMap(copy);
}

QString Item::displayName() const
{
    return DisplayName::pick(name, nameEn);
}
