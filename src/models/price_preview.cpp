/*
 * Converts the head of a price quotation to and from its database row. The lines take no part in
 * either direction.
 */
#include "models/price_preview.h"

#include "models/fields.h"
#include "utils/bson_id.h"

// The returned quotation has an empty line list. A caller that needs the lines must load them by
// the quotation's id and fill them in.
PricePreview PricePreview::fromMap(const Json &row)
{
    PricePreview p;
    p.id = Fields::optText(row, "id");
    p.previewNo = Fields::text(row, "previewNo");
    p.customer = Fields::optText(row, "customer");
    p.customerName = Fields::optText(row, "customerName");
    p.customerTaxNo = Fields::optText(row, "customerTaxNo");
    p.user = Fields::text(row, "user");
    p.userName = Fields::text(row, "userName");
    p.tax = Fields::real(row, "tax");
    p.discount = Fields::real(row, "discount");
    p.total = Fields::real(row, "total");
    p.notes = Fields::optText(row, "notes");
    p.createdAt = Fields::date(row, "createdAt");
    return p;
}

Json PricePreview::toMap() const
{
    Json m = Json::object();
    // Without an id, each call generates another one. Lines saved with the quotation must use the
    // id from this map as their "previewId".
    m["id"] = ss(id ? *id : BsonId::generate());
    m["previewNo"] = ss(previewNo);
    m["customer"] = Fields::textOrNull(customer);
    m["customerName"] = Fields::textOrNull(customerName);
    m["customerTaxNo"] = Fields::textOrNull(customerTaxNo);
    m["user"] = ss(user);
    m["userName"] = ss(userName);
    m["tax"] = tax;
    m["discount"] = discount;
    m["total"] = total;
    m["notes"] = Fields::textOrNull(notes);
    m["createdAt"] = Fields::dateText(createdAt);
    return m;
}
