/*
 * Converts vouchers between the struct, the local row and the server's record. Both writers share
 * form(), which differs by id key and syncStatus. Reading has one path: fromServer() reshapes the
 * record into a row and hands it to fromMap(), so field changes belong in form() and fromMap().
 */
#include "models/bond.h"

#include "models/fields.h"
#include "utils/bson_id.h"

// The flag selects the whole shape, not just syncStatus: true gives a row keyed by "id", false a
// server record keyed by "_id".
Json Bond::form(Json idValue, bool withSyncStatus) const
{
    Json m{
        {withSyncStatus ? "id" : "_id", std::move(idValue)},
        {"serialNo", serialNo},
        {"fromAccount", fromAccount},
        {"fromName", fromName},
        {"toAccount", toAccount},
        {"toName", toName},
        {"user", user},
        {"userName", userName},
        {"type", type},
        {"note", Fields::textOrNull(note)},
        {"price", price},
        {"createdAt", Fields::dateText(createdAt)},
    };
    if (withSyncStatus)
        m["syncStatus"] = syncStatus;
    m["lastModified"] = Fields::dateText(lastModified);
    return m;
}

Json Bond::toMap() const
{
    // A generated id exists only in the returned map; the voucher itself stays without one.
    return form(id ? *id : BsonId::generate(), true);
}

Json Bond::toServerUpdate() const
{
    return form(Fields::textOrNull(id), false);
}

Bond Bond::fromMap(const Json &map)
{
    return Bond{
        .id = Fields::optText(map, "id"),
        .serialNo = Fields::text(map, "serialNo"),
        .fromAccount = Fields::text(map, "fromAccount"),
        .fromName = Fields::text(map, "fromName"),
        .toAccount = Fields::text(map, "toAccount"),
        .toName = Fields::text(map, "toName"),
        .user = Fields::text(map, "user"),
        .userName = Fields::text(map, "userName"),
        .type = Fields::text(map, "type"),
        .note = Fields::optText(map, "note"),
        .price = Fields::real(map, "price"),
        .createdAt = Fields::date(map, "createdAt"),
        .syncStatus = Fields::intOrZero(map, "syncStatus"),
        .lastModified = Fields::dateOrNow(map, "lastModified"),
    };
}

Bond Bond::fromServer(const Json &json)
{
    // Checked before keys are set on the copy, so that a list or plain value ends in
    // RecordFormatError.
    if (!json.is_object())
        throw RecordFormatError("voucher is not a map");
    Json copy = json;
    // Replaces any "id" the record brought along; without "_id" it becomes null.
    copy["id"] = json.contains("_id") ? json["_id"] : Json(nullptr);
    copy["syncStatus"] = 1;
    return fromMap(copy);
}
