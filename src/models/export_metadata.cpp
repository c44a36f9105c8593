/*
 * Reads and writes the header of a catalog export as a JSON map, under the same keys in both
 * directions.
 */
#include "models/export_metadata.h"

#include "models/fields.h"

namespace {
// Stricter than Fields::parsedInt(): the text "12" fails here, as do 12.0, null and an absent key.
qint64 count(const Json &m, const char *key)
{
    const auto it = m.find(key);
    if (it == m.end() || !it->is_number_integer())
        throw RecordFormatError(std::string("field \"") + key + "\": not an integer");
    return it->get<qint64>();
}
} // namespace

ExportMetadata ExportMetadata::fromMap(const Json &m)
{
    ExportMetadata e;
    // Being read first, this also rejects an m that is not a map, before count() searches it.
    e.version = Fields::text(m, "version");
    e.exportedAt = Fields::date(m, "exportedAt");
    e.deviceUuid = Fields::text(m, "deviceUuid");
    e.shopName = Fields::text(m, "shopName");
    e.categoriesCount = count(m, "categoriesCount");
    e.itemsCount = count(m, "itemsCount");
    e.itemUnitsCount = count(m, "itemUnitsCount");
    e.unitsCount = count(m, "unitsCount");
    return e;
}

Json ExportMetadata::toMap() const
{
    Json m = Json::object();
    m["version"] = ss(version);
    m["exportedAt"] = Fields::dateText(exportedAt);
    m["deviceUuid"] = ss(deviceUuid);
    m["shopName"] = ss(shopName);
    m["categoriesCount"] = categoriesCount;
    m["itemsCount"] = itemsCount;
    m["itemUnitsCount"] = itemUnitsCount;
    m["unitsCount"] = unitsCount;
    return m;
}
