/*
 * Converts a shift between its struct, its table row and its server form. A downloaded object is
 * first rewritten as a row and then read by fromMap, so both sources pass the same field checks.
 */
#include "models/session.h"

#include "models/fields.h"
#include "utils/bson_id.h"

Session Session::fromMap(const Json &row)
{
    Session s;
    s.id = Fields::optText(row, "id");
    s.user = Fields::text(row, "user");
    s.userName = Fields::text(row, "userName");
    s.started = Fields::date(row, "started");
    s.finished = Fields::optDate(row, "finished");
    s.syncStatus = static_cast<int>(Fields::intOrZero(row, "syncStatus"));
    s.lastModified = Fields::dateOrNow(row, "lastModified");
    return s;
}

Session Session::fromServer(const Json &object)
{
    if (!object.is_object())
        throw RecordFormatError("session is not a map");
    Json row = object;
    const auto serverId = object.find("_id");
    // Replaces any "id" the object carried; without "_id" it is null, never a generated one.
    row["id"] = serverId != object.end() ? *serverId : Json(nullptr);
    row["syncStatus"] = 1;
    return fromMap(row);
}

Json Session::toMap() const
{
    Json m = Json::object();
    // The new id goes into the map alone: the struct stays without one, so a second call would
    // give a different id.
    m["id"] = ss(id ? *id : BsonId::generate());
    m["user"] = ss(user);
    m["userName"] = ss(userName);
    m["started"] = Fields::dateText(started);
    m["syncStatus"] = syncStatus;
    m["lastModified"] = Fields::dateText(lastModified);
    if (finished)
        m["finished"] = Fields::dateText(*finished);
    return m;
}

Json Session::toServerUpdate() const
{
    Json m = Json::object();
    // No id is made up here, unlike toMap: a shift without one is sent with null.
    m["_id"] = Fields::textOrNull(id);
    m["user"] = ss(user);
    m["userName"] = ss(userName);
    m["started"] = Fields::dateText(started);
    m["finished"] = Fields::dateOrNull(finished);
    m["lastModified"] = Fields::dateText(lastModified);
    return m;
}
