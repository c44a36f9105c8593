/*
 * Converts a purchase between the struct, its table row and the server's object. The row carries
 * no lines, so fromMap leaves `items` and `rounding` empty for the caller to fill through addLine.
 * fromServer overlays two keys on a copy of the object, reads the header through fromMap and then
 * adds the lines itself. Of the writers, toMap gives "id" and syncStatus, while toServerCreate
 * gives "_id" and the lines.
 */
#include "models/buy.h"

#include "models/fields.h"
#include "utils/bson_id.h"

Buy Buy::fromMap(const Json &row)
{
    Buy buy;
    buy.id = Fields::optText(row, "id");
    buy.invoiceId = Fields::optText(row, "invoiceId");
    buy.supplier = Fields::text(row, "supplier");
    buy.supplierName = Fields::text(row, "supplierName");
    buy.supplierTaxNo = Fields::optText(row, "supplierTaxNo");
    buy.user = Fields::text(row, "user");
    buy.userName = Fields::text(row, "userName");
    buy.type = Fields::text(row, "type");
    buy.invoiceNo = Fields::text(row, "invoiceNo");
    buy.cash = Fields::real(row, "cash");
    buy.ePayment = Fields::real(row, "ePayment");
    buy.tax = Fields::real(row, "tax");
    buy.discount = Fields::real(row, "discount");
    buy.total = Fields::real(row, "total");
    buy.createdAt = Fields::date(row, "createdAt");
    buy.syncStatus = static_cast<int>(Fields::intOrZero(row, "syncStatus"));
    buy.lastModified = Fields::dateOrNow(row, "lastModified");
    return buy;
}

Buy Buy::fromServer(const Json &object, QList<BuyItem> *listed)
{
    if (!object.is_object())
        throw RecordFormatError("purchase is not a map");
    // A purchase without a list of lines is refused before its header is read, so it cannot pass
    // for one that has no lines. An empty list is accepted.
    const auto lines = object.find("items");
    if (lines == object.end() || !lines->is_array())
        throw RecordFormatError("field \"items\": missing list of lines");

    // Any "id" or "syncStatus" the server sent is overwritten in this copy: the id comes from
    // "_id" alone, null without it.
    Json row = object;
    const auto serverId = object.find("_id");
    row["id"] = serverId != object.end() ? *serverId : Json(nullptr);
    row["syncStatus"] = 1;
    Buy buy = fromMap(row);
    for (const Json &line : *lines) {
        BuyItem read = BuyItem::fromServer(line);
        // Appended before the move below takes the contents of `read`. The list is not cleared
        // first, and if a later line throws it keeps the lines already appended.
        if (listed)
            listed->append(read);
        buy.addLine(std::move(read));
    }
    return buy;
}

Json Buy::toMap() const
{
    Json m = Json::object();
    // Without an id, each call makes a different one. A caller that also stores the lines has to
    // take the id from this map and pass it to BuyItem::toMap.
    m["id"] = ss(id ? *id : BsonId::generate());
    m["invoiceId"] = Fields::textOrNull(invoiceId);
    m["supplier"] = ss(supplier);
    m["supplierName"] = ss(supplierName);
    m["supplierTaxNo"] = Fields::textOrNull(supplierTaxNo);
    m["user"] = ss(user);
    m["userName"] = ss(userName);
    m["type"] = ss(type);
    m["invoiceNo"] = ss(invoiceNo);
    m["cash"] = cash;
    m["ePayment"] = ePayment;
    m["tax"] = tax;
    m["discount"] = discount;
    m["total"] = total;
    m["createdAt"] = Fields::dateText(createdAt);
    m["syncStatus"] = syncStatus;
    m["lastModified"] = Fields::dateText(lastModified);
    return m;
}

Json Buy::toServerCreate() const
{
    Json lines = Json::array();
    for (const BuyItem &line : this->lines())
        lines.push_back(line.toServerCreate());

    Json m = Json::object();
    // No id is generated here, unlike in toMap, so a purchase that needs one on the server must
    // have it set beforehand.
    m["_id"] = Fields::textOrNull(id);
    m["invoiceId"] = Fields::textOrNull(invoiceId);
    m["supplier"] = ss(supplier);
    m["supplierName"] = ss(supplierName);
    m["supplierTaxNo"] = Fields::textOrNull(supplierTaxNo);
    m["user"] = ss(user);
    m["userName"] = ss(userName);
    m["type"] = ss(type);
    m["invoiceNo"] = ss(invoiceNo);
    m["cash"] = cash;
    m["ePayment"] = ePayment;
    m["tax"] = tax;
    m["discount"] = discount;
    m["total"] = total;
    m["items"] = std::move(lines);
    m["createdAt"] = Fields::dateText(createdAt);
    m["lastModified"] = Fields::dateText(lastModified);
    return m;
}

Json Buy::toServerUpdate() const
{
    return toServerCreate();
}
