/*
 * Builds quotation lines from selling lines and converts them to and from their database rows,
 * copying values without recalculating any.
 */
#include "models/price_preview_item.h"

#include "models/fields.h"
#include "models/sell_item.h"
#include "utils/bson_id.h"

// The new line has no id of its own and does not take over that of the selling line. The
// quotation's id must be known beforehand, as it is what ties the line to its quotation.
PricePreviewItem PricePreviewItem::fromSellItem(const SellItem &line, const QString &previewId)
{
    PricePreviewItem p;
    p.previewId = previewId;
    p.item = line.item;
    p.name = line.name;
    p.unit = line.unit;
    p.unitName = line.unitName;
    p.qty = line.qty;
    p.price = line.price;
    p.tax = line.tax;
    // The selling line works out its rate on request, while the quotation line keeps the result as
    // a plain value that is stored and read back.
    p.taxPerc = line.taxPerc();
    p.discount = line.discount;
    return p;
}

PricePreviewItem PricePreviewItem::fromMap(const Json &row)
{
    PricePreviewItem p;
    p.id = Fields::optText(row, "id");
    p.previewId = Fields::text(row, "previewId");
    p.item = Fields::text(row, "item");
    p.name = Fields::text(row, "name");
    p.unit = Fields::text(row, "unit");
    p.unitName = Fields::text(row, "unitName");
    p.qty = Fields::real(row, "qty");
    p.price = Fields::real(row, "price");
    p.tax = Fields::real(row, "tax");
    p.taxPerc = Fields::real(row, "taxPerc");
    p.discount = Fields::real(row, "discount");
    return p;
}

Json PricePreviewItem::toMap() const
{
    Json m = Json::object();
    m["id"] = ss(id ? *id : BsonId::generate());
    m["previewId"] = ss(previewId);
    m["item"] = ss(item);
    m["name"] = ss(name);
    m["unit"] = ss(unit);
    m["unitName"] = ss(unitName);
    m["qty"] = qty;
    m["price"] = price;
    m["tax"] = tax;
    m["taxPerc"] = taxPerc;
    m["discount"] = discount;
    return m;
}
