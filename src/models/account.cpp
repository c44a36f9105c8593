/*
 * Converts accounts between the struct and two JSON shapes, the local row and the server's record,
 * and searches them. The row is keyed by "id", stores flags as 1 or 0 and carries syncStatus; the
 * server form is keyed by "_id", uses real booleans and leaves syncStatus out. Both readers share
 * read(), and both server writers share serverForm(), so a new field has to be added to toMap(),
 * serverForm() and read().
 */
#include "models/account.h"

#include "models/fields.h"
#include "utils/bson_id.h"

// The generated id is not stored back in the account, so a caller that needs it must take it from
// the map; a second call generates another.
Json Account::toMap() const
{
    return Json{
        {"id", id ? *id : BsonId::generate()},
        {"name", name},
        {"accountNo", accountNo},
        {"isGeneral", isGeneral ? 1 : 0},
        {"isPrimary", isPrimary ? 1 : 0},
        {"type", type},
        {"subType", subType},
        {"phone", Fields::textOrNull(phone)},
        {"balance", balance},
        {"creditLimit", creditLimit},
        {"taxNo", Fields::textOrNull(taxNo)},
        {"parentNo", Fields::textOrNull(parentNo)},
        {"relatedTo", Fields::textOrNull(relatedTo)},
        {"address", Fields::textOrNull(address)},
        {"syncStatus", syncStatus},
        {"lastModified", Fields::dateText(lastModified)},
    };
}

// Unlike toMap(), a missing id is sent as null and none is generated.
Json Account::serverForm(bool withBalance) const
{
    Json m{
        {"_id", Fields::textOrNull(id)},
        {"name", name},
        {"accountNo", accountNo},
        {"isGeneral", isGeneral},
        {"isPrimary", isPrimary},
        {"type", type},
        {"subType", subType},
        {"phone", Fields::textOrNull(phone)},
    };
    // An update has no balance key at all, so the local balance is never sent.
    if (withBalance)
        m["balance"] = 0;
    m["creditLimit"] = creditLimit;
    m["taxNo"] = Fields::textOrNull(taxNo);
    m["parentNo"] = Fields::textOrNull(parentNo);
    m["relatedTo"] = Fields::textOrNull(relatedTo);
    m["address"] = Fields::textOrNull(address);
    m["lastModified"] = Fields::dateText(lastModified);
    return m;
}

Json Account::toServerCreate() const
{
    return serverForm(true);
}

Json Account::toServerUpdate() const
{
    return serverForm(false);
}

namespace {
// Rows: only a stored 0 (or false) is false, so a NULL reads as true.
bool rowFlag(const Json &m, const char *key)
{
    const auto it = m.find(key);
    if (it == m.end() || it->is_null())
        return true;
    if (it->is_boolean())
        return it->get<bool>();
    if (it->is_number())
        return it->get<double>() != 0.0;
    // Any other kind of value, such as text, also reads as true: the string "0" gives true.
    return true;
}

// The server sends JSON booleans and nothing else.
bool serverFlag(const Json &m, const char *key)
{
    // A missing key, null or the number 1 throws as well, so a row-shaped map cannot pass as a
    // server record.
    const auto it = m.find(key);
    if (it == m.end() || !it->is_boolean())
        throw RecordFormatError(std::string("field \"") + key + "\": not a boolean");
    return it->get<bool>();
}

// The source decides the id key, how strictly flags are read and the syncStatus: a server record
// gets 1 whatever it holds, a row keeps its own. The other fields are read alike.
Account read(const Json &m, const char *idKey, bool fromServer)
{
    return Account{
        .id = Fields::optText(m, idKey),
        .name = Fields::text(m, "name"),
        .accountNo = Fields::text(m, "accountNo"),
        .isGeneral = fromServer ? serverFlag(m, "isGeneral") : rowFlag(m, "isGeneral"),
        .isPrimary = fromServer ? serverFlag(m, "isPrimary") : rowFlag(m, "isPrimary"),
        .type = Fields::text(m, "type"),
        .subType = Fields::text(m, "subType"),
        .phone = Fields::optText(m, "phone"),
        .balance = Fields::real(m, "balance"),
        .creditLimit = Fields::real(m, "creditLimit"),
        .taxNo = Fields::optText(m, "taxNo"),
        .parentNo = Fields::optText(m, "parentNo"),
        .relatedTo = Fields::optText(m, "relatedTo"),
        .address = Fields::optText(m, "address"),
        .syncStatus = fromServer ? 1 : Fields::intOrZero(m, "syncStatus"),
        .lastModified = Fields::dateOrNow(m, "lastModified"),
    };
}
} // namespace

Account Account::fromMap(const Json &map)
{
    return read(map, "id", false);
}

Account Account::fromServer(const Json &json)
{
    return read(json, "_id", true);
}

// An empty query matches every account, since any string contains the empty one. A missing phone
// or tax number is searched as empty text.
std::vector<Account> Account::matching(const QString &query, const std::vector<Account> &accounts)
{
    std::vector<Account> out;
    for (const Account &a : accounts) {
        if (a.name.contains(query) || a.accountNo.contains(query) || a.phone.value_or(QString()).contains(query)
            || a.taxNo.value_or(QString()).contains(query))
            out.push_back(a);
    }
    return out;
}
