/*
 * Converts a configured printer to and from its database row, with the category ids packed into
 * one comma-separated text.
 */
#include "models/pos_printer.h"

#include "models/fields.h"
#include "utils/bson_id.h"

PosPrinter PosPrinter::fromMap(const Json &row)
{
    PosPrinter p;
    p.id = Fields::optText(row, "id");
    p.name = Fields::text(row, "name");
    p.address = Fields::text(row, "address");
    p.type = Fields::text(row, "type");
    // Only the stored number 1 counts; a boolean or the text "1" does not.
    const auto primary = row.find("isPrimary");
    // Compared as a double, so a stored 1.0 counts as well as 1.
    p.isPrimary = primary != row.end() && primary->is_number() && primary->get<double>() == 1.0;
    p.categories = Fields::splitAll(Fields::text(row, "categories"));
    return p;
}

Json PosPrinter::toMap() const
{
    Json m = Json::object();
    m["id"] = ss(id ? *id : BsonId::generate());
    m["name"] = ss(name);
    m["address"] = ss(address);
    m["type"] = ss(type);
    m["isPrimary"] = isPrimary ? 1 : 0;
    // The ids "a" and "b" are stored as "a,b". An id must not hold a comma itself, or it would be
    // read back as two.
    m["categories"] = ss(categories.join(QLatin1Char(',')));
    return m;
}

QString PosPrinter::toString() const
{
    return qs(toMap().dump());
}
