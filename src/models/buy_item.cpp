/*
 * Converts a purchase line between the struct, its table row and the server's object, and works
 * out its amounts. fromServer renames the id on a copy and reads through fromMap, so a field added
 * there is read from both sources. Amounts start from the unit price and unit tax: figures()
 * multiplies them exactly, and total() builds on it unless a value is outside AmountLimit.
 */
#include "models/buy_item.h"

#include "models/display_name.h"
#include "models/fields.h"
#include "models/rounding_item.h"
#include "utils/amount_limit.h"
#include "utils/bson_id.h"
#include "utils/tax.h"

#include <tuple>

BuyItem BuyItem::fromMap(const Json &row)
{
    BuyItem line;
    line.id = Fields::optText(row, "id");
    line.item = Fields::text(row, "item");
    line.name = Fields::text(row, "name");
    line.nameEn = Fields::optText(row, "nameEn");
    line.unit = Fields::text(row, "unit");
    line.unitName = Fields::text(row, "unitName");
    line.unitNameEn = Fields::optText(row, "unitNameEn");
    line.qty = Fields::real(row, "qty");
    line.price = Fields::real(row, "price");
    line.tax = Fields::real(row, "tax");
    line.invoiceId = Fields::text(row, "invoiceId");
    line.syncStatus = static_cast<int>(Fields::intOrZero(row, "syncStatus"));
    line.lastModified = Fields::dateOrNow(row, "lastModified");
    line.expiryDate = Fields::optDate(row, "expiryDate");
    return line;
}

BuyItem BuyItem::fromServer(const Json &object)
{
    if (!object.is_object())
        throw RecordFormatError("purchase line is not a map");
    // The overlay goes on a copy, leaving the caller's object as it was. An "id" or "syncStatus"
    // already in it does not survive.
    Json row = object;
    const auto serverId = object.find("_id");
    row["id"] = serverId != object.end() ? *serverId : Json(nullptr);
    row["syncStatus"] = 1;
    return fromMap(row);
}

Json BuyItem::toMap(const QString &purchaseId) const
{
    Json m = Json::object();
    m["id"] = ss(id ? *id : BsonId::generate());
    m["item"] = ss(item);
    m["name"] = ss(name);
    m["nameEn"] = Fields::textOrNull(nameEn);
    m["unit"] = ss(unit);
    m["unitName"] = ss(unitName);
    m["unitNameEn"] = Fields::textOrNull(unitNameEn);
    m["qty"] = qty;
    m["price"] = price;
    m["tax"] = tax;
    // The argument is written, not the member `invoiceId`, which may still be empty. The struct
    // keeps its old value.
    m["invoiceId"] = ss(purchaseId);
    m["syncStatus"] = syncStatus;
    m["lastModified"] = Fields::dateText(lastModified);
    m["expiryDate"] = Fields::dateOrNull(expiryDate);
    return m;
}

Json BuyItem::toServerCreate() const
{
    Json m = Json::object();
    m["item"] = ss(item);
    m["name"] = ss(name);
    m["nameEn"] = Fields::textOrNull(nameEn);
    m["unit"] = ss(unit);
    m["unitName"] = ss(unitName);
    m["unitNameEn"] = Fields::textOrNull(unitNameEn);
    m["qty"] = qty;
    m["price"] = price;
    m["tax"] = tax;
    // Here the member itself is sent, so it has to hold the purchase's id before this call.
    m["invoiceId"] = ss(invoiceId);
    m["lastModified"] = Fields::dateText(lastModified);
    m["expiryDate"] = Fields::dateOrNull(expiryDate);
    return m;
}

LineKind BuyItem::kind() const
{
    // The kind is worked out from `item` on each call and stored nowhere, so changing `item` can
    // change the kind.
    return RoundingLine::kindOf(item);
}

BuyItem::Figures BuyItem::figures() const
{
    Figures f;
    // Quantity 1.5 gives 1500 thousandths. At price 2.35 and tax 0.35 the net is 3.525 and the tax
    // 0.525, so value() is 4.05. Nothing is rounded to the cent here, because the header rounds
    // once, after adding the lines up.
    f.thousandths = FineAmount::thousandths(qty);
    f.net = FineAmount::line(f.thousandths, FineAmount::of(price));
    f.tax = FineAmount::line(f.thousandths, FineAmount::of(tax));
    return f;
}

double BuyItem::total() const
{
    // Values outside the limit are multiplied in binary and never reach figures(), which throws
    // for what it cannot hold.
    if (!AmountLimit::within(qty) || !AmountLimit::within(price) || !AmountLimit::within(tax))
        return price * qty + tax * qty;
    return FineAmount::toDouble(figures().value());
}

QString BuyItem::displayName() const
{
    return DisplayName::pick(name, nameEn);
}

QString BuyItem::unitDisplayName() const
{
    return DisplayName::pick(unitName, unitNameEn);
}

void BuyItem::setPriceWithTax(double withTax, double rate)
{
    // Both unit figures are replaced together, so the old tax never stays beside a new price: 115
    // at 15 percent gives price 100 and tax 15.
    std::tie(price, tax) = splitTaxInclusive(withTax, rate);
}
