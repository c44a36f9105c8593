#include "bench_support.h"

#include "services/database.h"

#include <algorithm>
#include <cstdio>

namespace Bench {
double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void figure(const QString &name, double value, const QString &unit)
{
    std::printf("%s: %.3f %s\n", name.toUtf8().constData(), value, unit.toUtf8().constData());
    std::fflush(stdout);
}
void insertCatalogItems(Database &db, int items, int variations)
{
    auto item = db.prepare("INSERT INTO items (id, name, nameEn, taxPerc, price, type, unit, category, "
                           "categoryName, qty, lowStockThreshold, qtyReminderEnabled, expiryReminderEnabled, "
                           "reorderIndex, syncStatus, lastModified) VALUES (?, ?, ?, 15.0, NULL, 'item', ?, ?, "
                           "'تصنيف', 100.0, 5, 1, 0, 9999, 0, '2025-01-01T10:00:00.000')");
    auto unit = db.prepare("INSERT INTO item_units (id, item, unitId, name, nameEn, serialNo, price, "
                           "minSellPrice, qty, purchasePrice, syncStatus, lastModified) VALUES (?, ?, ?, "
                           "'حبة', 'Piece', ?, ?, 0.0, ?, 8.25, 0, '2025-01-01T10:00:00.000')");
    for (int i = 0; i < items; ++i) {
        const std::string id = "item" + std::to_string(i);
        item.bind(1, std::string_view(id)).bind(2, std::string_view("صنف " + std::to_string(i)))
            .bind(3, std::string_view("Item " + std::to_string(i))).bind(4, std::string_view(id + "u0"))
            .bind(5, std::string_view("c" + std::to_string(i % 20)));
        item.run();
        for (int v = 0; v < variations; ++v) {
            const std::string uid = id + "u" + std::to_string(v);
            unit.bind(1, std::string_view(uid)).bind(2, std::string_view(id))
                .bind(3, std::string_view(v == 0 ? "un1" : "un2"))
                .bind(4, std::string_view(std::to_string(6000000000000LL + i * 10 + v)))
                .bind(5, v == 0 ? 11.5 : 130.0).bind(6, v == 0 ? 1.0 : 12.0);
            unit.run();
        }
    }
}

} // namespace Bench
