#include "catalog_file_fixture.h"

#include "models/user.h"
#include "services/helpers/device_helper.h"
#include "utils/canonical_json.h"

#include <QFile>

CatalogFileStore::CatalogFileStore(bool withDevice)
{
    if (withDevice) {
        db().insert("device", Json{{"id", "dev1"}, {"uuid", "uuid-1"}, {"companyName", "شركة"}, {"shopName", "متجر"},
                                   {"currentSell", "000000000"}, {"currentBuy", "000000000"},
                                   {"currentBond", "000000000"}, {"taxPerc", 15.0}, {"contacts", ""}});
        svc->deviceHelper().reloadCachedDevice();
    }
    User admin;
    admin.id = QStringLiteral("admin1");
    admin.name = QStringLiteral("Admin");
    admin.username = QStringLiteral("admin");
    admin.roles = User::permissionKeys();
    db().insert("users", admin.toMap());
    svc->setUser(admin);
    clearQueue();
}

ImportResult CatalogFileStore::import(ConflictResolution resolution, const QString &path)
{
    return ImportService(*svc).importCatalog(resolution, path);
}

std::vector<Json> CatalogFileStore::column(const char *table, const char *name)
{
    std::vector<Json> out;
    for (auto &row : db().query(std::string("SELECT ") + name + " AS v FROM " + table + " ORDER BY rowid"))
        out.push_back(row["v"]);
    return out;
}

std::string signedCatalog(const Json &tables)
{
    Json body = Json::object();
    body["metadata"] = Json{{"version", "1.0"},      {"exportedAt", "2026-12-13T09:05:00.000"},
                            {"deviceUuid", "d1"},    {"shopName", "متجر"},
                            {"categoriesCount", 1},  {"itemsCount", 3},
                            {"itemUnitsCount", 3},   {"unitsCount", 2}};
    body["tables"] = tables;
    std::string text = CanonicalJson::encode(body);
    const std::string digest = CanonicalJson::sha256Hex(text);
    text.pop_back();
    return text + ",\"checksum\":\"" + digest + "\"}";
}

QString writeFile(const QString &dir, const QString &name, const std::string &text)
{
    const QString path = dir + QLatin1Char('/') + name;
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text.data(), static_cast<qint64>(text.size()));
    return path;
}

namespace {

Json unitRow(const char *id, const char *name, const char *nameEn)
{
    return Json{{"id", id}, {"name", name}, {"nameEn", nameEn}, {"syncStatus", 1},
                {"lastModified", "2026-12-01T10:00:00.000"}};
}

Json variationRow(const char *id, const char *item, const char *unitId, const char *serial, double factor,
                  double price)
{
    return Json{{"id", id},           {"unitId", unitId},   {"item", item},        {"name", "حبة"},
                {"nameEn", "Piece"},  {"serialNo", serial}, {"qty", factor},       {"price", price},
                {"purchasePrice", 1.5}, {"minSellPrice", 0.0}, {"syncStatus", 1},
                {"lastModified", "2026-12-01T10:00:00.000"}};
}

Json itemRow(const char *id, const char *name, const char *type, const char *unit, Json units)
{
    return Json{{"id", id},
                {"name", name},
                {"nameEn", nullptr},
                {"image", nullptr},
                {"type", type},
                {"unit", unit},
                {"taxPerc", 15.0},
                {"qty", 25.0},
                {"price", nullptr},
                {"category", "c1"},
                {"categoryName", "مشروبات"},
                {"lowStockThreshold", 0},
                {"qtyReminderEnabled", 0},
                {"expiryReminderEnabled", 0},
                {"reorderIndex", 9999},
                {"units", std::move(units)},
                {"syncStatus", 1},
                {"lastModified", "2026-12-01T10:00:00.000"}};
}

} // namespace

Json smallTables()
{
    Json tables = Json::object();
    tables["categories"] = Json::array({Json{{"id", "c1"}, {"name", "مشروبات"}, {"nameEn", "Drinks"},
                                             {"type", "item"}, {"image", nullptr}, {"syncStatus", 1},
                                             {"lastModified", "2026-12-01T10:00:00.000"}}});
    tables["items"] = Json::array(
        {itemRow("i1", "Water", "item", "iu1",
                 Json::array({variationRow("iu1", "i1", "m1", "111", 1.0, 2.0),
                              variationRow("iu2", "i1", "m2", "112", 12.0, 20.0)})),
         itemRow("i2", "Tea", "item", "iu3", Json::array({variationRow("iu3", "i2", "m1", "113", 1.0, 5.5)})),
         itemRow("i3", "Delivery", "service", "", Json::array())});
    tables["units"] = Json::array({unitRow("m1", "حبة", "Piece"), unitRow("m2", "كرتون", "Carton")});
    return tables;
}

Json refusedItems(const Json &tables, int count)
{
    Json items = Json::array();
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        Json item = tables["items"][1];
        item["id"] = "x" + n;
        item["name"] = "صنف " + n;
        item["nameEn"] = "Item " + n;
        item["taxPerc"] = 150.0;
        item["unit"] = "xu" + n;
        item["units"][0]["id"] = "xu" + n;
        item["units"][0]["item"] = "x" + n;
        item["units"][0]["serialNo"] = "s" + n;
        items.push_back(std::move(item));
    }
    return items;
}
