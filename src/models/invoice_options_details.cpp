/*
 * Converts the invoice options to and from a JSON map, checking types strictly: a present value of
 * the wrong type throws instead of falling back to its default.
 */
#include "models/invoice_options_details.h"

#include "models/fields.h"

namespace {
// Treats null like an absent key. The pointer leads into the map itself, so it holds only while
// the map lives unchanged.
const Json *present(const Json &m, const char *key)
{
    const auto it = m.find(key);
    return it == m.end() || it->is_null() ? nullptr : &*it;
}

bool boolOr(const Json &m, const char *key, bool fallback)
{
    const Json *v = present(m, key);
    if (!v)
        return fallback;
    if (!v->is_boolean())
        throw RecordFormatError(std::string("field \"") + key + "\": not a boolean");
    return v->get<bool>();
}
} // namespace

InvoiceOptionsDetails InvoiceOptionsDetails::fromMap(const Json &m)
{
    if (!m.is_object())
        throw RecordFormatError("invoice options are not a map");
    InvoiceOptionsDetails o;
    // The fallback is the member's initial value, so the defaults are written in the struct alone.
    o.addService = boolOr(m, "addService", o.addService);
    if (const Json *counter = present(m, "orderNoCounter")) {
        // A number written with a fraction, such as 5.0, is refused too.
        if (!counter->is_number_integer())
            throw RecordFormatError("field \"orderNoCounter\": not an integer");
        o.orderNoCounter = counter->get<qint64>();
    }
    o.orderNoEnabled = boolOr(m, "orderNoEnabled", o.orderNoEnabled);
    o.fastSellMode = boolOr(m, "fastSellMode", o.fastSellMode);
    return o;
}

Json InvoiceOptionsDetails::toMap() const
{
    Json m = Json::object();
    m["addService"] = addService;
    m["orderNoCounter"] = orderNoCounter;
    m["orderNoEnabled"] = orderNoEnabled;
    m["fastSellMode"] = fastSellMode;
    return m;
}

QString InvoiceOptionsDetails::toString() const
{
    return qs(toMap().dump());
}
