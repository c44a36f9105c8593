#include "models/sell_item.h"

#include "models/display_name.h"
#include "models/fields.h"
#include "models/row_dates.h"
#include "utils/bson_id.h"
#include "utils/rounding.h"

double SellItem::taxPerc() const
{
    if (!(price > 0))
        return 0;
    // The exact decimal value of the ratio, halves away from zero.
    return Rounding::halfAwayFromZero(tax / price * 100, 2);
}

double SellItem::taxAfterDisc() const
{
    if (!(price > 0))
        return 0;
    const double rate = taxPerc();
    if (rate > 0)
        return (price - discount) * (rate / 100);
    return 0;
}

double SellItem::totalPrice() const
{
    const double rate = taxPerc();
    const double net = price - discount;
    const double added = rate > 0 ? (rate / 100) * net : 0;
    return (net + added) * qty;
}

QString SellItem::displayName() const
{
    return DisplayName::pick(name, nameEn);
}

QString SellItem::unitDisplayName() const
{
    return DisplayName::pick(unitName, unitNameEn);
}

Json SellItem::toMap(const QString &saleId) const
{
    Json m = Json::object();
    m["id"] = ss(id ? *id : BsonId::generate());
    m["item"] = ss(item);
    m["category"] = ss(category);
    m["name"] = ss(name);
    m["nameEn"] = Fields::textOrNull(nameEn);
    m["unit"] = ss(unit);
    m["unitName"] = ss(unitName);
    m["unitNameEn"] = Fields::textOrNull(unitNameEn);
    m["qty"] = qty;
    m["price"] = price;
    m["tax"] = tax;
    m["discount"] = discount;
    m["invoiceId"] = ss(saleId);
    m["extras"] = ss(extras.join(QLatin1Char(',')));
    m["syncStatus"] = syncStatus;
    m["lastModified"] = RowDates::dateText(lastModified);
    return m;
}

Json SellItem::toServerUpdate() const
{
    Json m = Json::object();
    m["_id"] = Fields::textOrNull(id);
    m["item"] = ss(item);
    m["name"] = ss(name);
    m["nameEn"] = Fields::textOrNull(nameEn);
    m["unit"] = ss(unit);
    m["unitName"] = ss(unitName);
    m["unitNameEn"] = Fields::textOrNull(unitNameEn);
    m["qty"] = qty;
    m["price"] = price;
    m["tax"] = tax;
    m["discount"] = discount;
    m["invoiceId"] = ss(invoiceId);
    m["extras"] = ss(extras.join(QLatin1Char(',')));
    m["lastModified"] = RowDates::dateText(lastModified);
    return m;
}

SellItem SellItem::fromMap(const Json &map)
{
    return SellItem{
        .id = Fields::optText(map, "id"),
        .item = Fields::text(map, "item"),
        .category = Fields::text(map, "category"),
        .name = Fields::text(map, "name"),
        .nameEn = Fields::optText(map, "nameEn"),
        .unit = Fields::text(map, "unit"),
        .unitName = Fields::text(map, "unitName"),
        .unitNameEn = Fields::optText(map, "unitNameEn"),
        .qty = Fields::real(map, "qty"),
        .price = Fields::real(map, "price"),
        .tax = Fields::real(map, "tax"),
        .discount = Fields::real(map, "discount"),
        .invoiceId = Fields::text(map, "invoiceId"),
        .extras = Fields::splitList(map, "extras"),
        .syncStatus = static_cast<int>(Fields::intOrZero(map, "syncStatus")),
        .lastModified = RowDates::dateOrNow(map, "lastModified"),
        .itemUnit = std::nullopt,
    };
}
