/*
 * Converts a user between struct, table row and server form, and answers which permissions they
 * hold. The keys are a list in memory but one comma-joined text in the row and in what is sent, so
 * fromServer turns a received list into that text before fromMap splits it again.
 */
#include "models/user.h"

#include "models/fields.h"
#include "utils/bson_id.h"

const QStringList &User::permissionKeys()
{
    // isAdministrator measures against this list, so a key added here ends administrator standing
    // for each user whose stored roles lack it.
    static const QStringList keys = {
        QStringLiteral("sell"),          QStringLiteral("sellIntoMinus"),
        QStringLiteral("sellEdit"),      QStringLiteral("sales"),
        QStringLiteral("buy"),           QStringLiteral("purchases"),
        QStringLiteral("catch_receipt"), QStringLiteral("receipt"),
        QStringLiteral("bonds"),         QStringLiteral("reports"),
        QStringLiteral("customers"),     QStringLiteral("suppliers"),
        QStringLiteral("posManage"),     QStringLiteral("userManage"),
        QStringLiteral("inventoryManage"), QStringLiteral("settingsManage"),
        QStringLiteral("closeSession"),
    };
    return keys;
}

bool User::hasPermission(const QString &key) const
{
    // An exact, case-sensitive match: "Sell" does not grant "sell".
    return roles.contains(key);
}

bool User::isAdministrator() const
{
    // Looks up each known key instead of comparing sizes, so 17 roles with "sell" twice and "buy"
    // missing do not pass.
    for (const QString &key : permissionKeys()) {
        if (!roles.contains(key))
            return false;
    }
    return true;
}

User User::fromMap(const Json &row)
{
    User user;
    user.id = Fields::optText(row, "id");
    user.name = Fields::text(row, "name");
    user.username = Fields::text(row, "username");
    // The reverse of the join in toMap: "sell,buy" gives two keys. Spaces around a comma are not
    // dealt with here.
    user.roles = Fields::splitAll(Fields::text(row, "roles"));
    user.password = Fields::text(row, "password");
    user.syncStatus = static_cast<int>(Fields::intOrZero(row, "syncStatus"));
    user.lastModified = Fields::dateOrNow(row, "lastModified");
    return user;
}

User User::fromServer(const Json &object)
{
    if (!object.is_object())
        throw RecordFormatError("user is not a map");
    Json row = object;
    // The server is sent the keys joined with ","; it answers with a list, and an
    // echo of the joined text is read as it stands.
    const auto roles = object.find("roles");
    // When "roles" is not a list, the copied value is left for fromMap to read.
    if (roles != object.end() && roles->is_array()) {
        QStringList keys;
        for (const Json &key : *roles)
            keys.append(qs(Fields::valueText(key)));
        // ["sell", "buy"] becomes "sell,buy". A key must not contain a comma itself, or fromMap
        // would read it as two.
        row["roles"] = ss(keys.join(QLatin1Char(',')));
    }
    const auto serverId = object.find("_id");
    row["id"] = serverId != object.end() ? *serverId : Json(nullptr);
    row["syncStatus"] = 1;
    return fromMap(row);
}

Json User::toMap() const
{
    Json m = Json::object();
    // Generated for the map alone; the struct's id stays none.
    m["id"] = ss(id ? *id : BsonId::generate());
    m["name"] = ss(name);
    m["username"] = ss(username);
    // An empty list writes an empty text, which fromMap reads back as one empty key, so the two
    // users do not compare equal.
    m["roles"] = ss(roles.join(QLatin1Char(',')));
    m["password"] = ss(password);
    m["syncStatus"] = syncStatus;
    m["lastModified"] = Fields::dateText(lastModified);
    return m;
}

Json User::toServerUpdate() const
{
    Json m = Json::object();
    m["_id"] = Fields::textOrNull(id);
    m["name"] = ss(name);
    m["username"] = ss(username);
    m["roles"] = ss(roles.join(QLatin1Char(',')));
    m["password"] = ss(password);
    m["lastModified"] = Fields::dateText(lastModified);
    return m;
}
