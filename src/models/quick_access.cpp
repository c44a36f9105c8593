/*
 * Converts quick-access buttons between JSON maps and structs. Reading checks the button's own
 * fields and hands each list element to the option reader, so one bad option refuses the whole
 * button. Writing rebuilds the same keys from the struct.
 */
#include "models/quick_access.h"

#include "models/fields.h"

QuickOption QuickOption::fromMap(const Json &m)
{
    return QuickOption{Fields::real(m, "price")};
}

Json QuickOption::toMap() const
{
    Json m = Json::object();
    m["price"] = price;
    return m;
}

QuickAccess QuickAccess::fromMap(const Json &m)
{
    QuickAccess q;
    q.name = Fields::text(m, "name");
    // A number or a text such as "true" is refused here, not converted.
    const auto openPrice = m.find("openPrice");
    if (openPrice == m.end() || !openPrice->is_boolean())
        throw RecordFormatError("field \"openPrice\": not a boolean");
    q.openPrice = openPrice->get<bool>();
    const auto options = m.find("options");
    if (options == m.end() || !options->is_array())
        throw RecordFormatError("field \"options\": not a list");
    // An empty list gives a button without options; the order of the list is kept.
    for (const Json &option : *options)
        q.options.append(QuickOption::fromMap(option));
    return q;
}

Json QuickAccess::toMap() const
{
    Json list = Json::array();
    for (const QuickOption &option : options)
        list.push_back(option.toMap());
    Json m = Json::object();
    m["name"] = ss(name);
    m["openPrice"] = openPrice;
    m["options"] = std::move(list);
    return m;
}

QString QuickAccess::toString() const
{
    return qs(toMap().dump());
}
