#pragma once

// The steps the catalog import tests share: a signed catalog file written, the queue's
// changes and the rows the import left read.
#include "catalog_file_fixture.h"

#include "services/database.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace ImportSteps {

inline QString fileOf(CatalogFileStore &s, const Json &tables, const QString &name = QStringLiteral("small.qpos"))
{
    return writeFile(s.dir.path(), name, signedCatalog(tables));
}

inline std::vector<std::string> sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// "table operation" of each queued change, sorted.
inline std::vector<std::string> queueKinds(CatalogFileStore &s)
{
    std::vector<std::string> out;
    for (const auto &row : s.db().query("SELECT tableName, operation FROM sync_queue"))
        out.push_back(row["tableName"].get<std::string>() + " " + row["operation"].get<std::string>());
    return sorted(out);
}

inline std::vector<std::string> repeated(std::initializer_list<std::pair<const char *, int>> kinds)
{
    std::vector<std::string> out;
    for (const auto &[kind, n] : kinds)
        out.insert(out.end(), n, kind);
    return sorted(out);
}

inline Json liveOne(CatalogFileStore &s, const std::string &sql, const Json &args = Json::array())
{
    auto row = s.db().queryOne(sql, args);
    EXPECT_TRUE(row.has_value()) << sql;
    return row ? *row : Json();
}

// The imported Water points at the imported category, its units at the imported
// units of measure, its primary unit at its own first unit (barcode 111 unless another
// unit answered it already); no stock.
inline void expectWaterRemapped(CatalogFileStore &s, const std::string &waterId, bool withBarcodes = true)
{
    const Json water = liveOne(s, "SELECT * FROM items WHERE id = ?", Json::array({waterId}));
    EXPECT_EQ(water["qty"], Json(0.0));
    EXPECT_TRUE(water["qty"].is_number_float());
    const Json category = liveOne(s, "SELECT * FROM categories WHERE id = ?", Json::array({water["category"]}));
    EXPECT_EQ(category["name"], "مشروبات");
    const Json primary = liveOne(s, "SELECT * FROM item_units WHERE id = ?", Json::array({water["unit"]}));
    EXPECT_EQ(primary["item"], water["id"]);
    EXPECT_EQ(primary["serialNo"], withBarcodes ? "111" : "");
    EXPECT_EQ(primary["price"], 2.0);
    for (const auto &unit : s.db().query("SELECT * FROM item_units WHERE item = ?", Json::array({waterId}))) {
        const Json measure = liveOne(s, "SELECT * FROM units WHERE id = ?", Json::array({unit["unitId"]}));
        EXPECT_EQ(measure["nameEn"], unit["price"] == 2.0 ? "Piece" : "Carton");
        EXPECT_EQ(unit["syncStatus"], 0);
    }
}

} // namespace ImportSteps
