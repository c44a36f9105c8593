/*
 * Fills a new store with 50,000 items of two variations each, written straight to the tables, then
 * times the item helper on it: 2,000 barcode look-ups, one page and the whole list. The times are
 * only printed; the test fails only when a barcode finds no item.
 */
#include "catalog_fixture.h"
#include "services/helpers/item_helper.h"
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

TEST(TmpPerf, Serial)
{
    CatalogStore s;
    Database &db = s.db();
    // One transaction around all 150,000 inserts spares a commit for each row.
    db.transaction([&] {
        for (int i = 0; i < 50000; ++i) {
            Item item = goods(QStringLiteral("item %1").arg(i), QStringLiteral("i%1").arg(i));
            item.unit = QStringLiteral("u%1a").arg(i);
            Json row = item.toMap();
            db.insert("items", row);
            for (int k = 0; k < 2; ++k) {
                ItemUnit u = variation(QStringLiteral("i%1").arg(i), QStringLiteral("%1%2").arg(1000000 + i).arg(k), k ? 12 : 1,
                                       QStringLiteral("u%1%2").arg(i).arg(k ? 'b' : 'a'));
                db.insert("item_units", u.toMap());
            }
        }
    });
    ItemHelper &h = s.svc->itemHelper();
    std::vector<double> t;
    for (int r = 0; r < 2000; ++r) {
        // 37 shares no factor with 50,000, so the 2,000 look-ups meet 2,000 different items. Round
        // 3 asks for "10001111": item 111, second variation.
        const QString code = QStringLiteral("%1%2").arg(1000000 + (r * 37) % 50000).arg(r % 2);
        QElapsedTimer e; e.start();
        auto it = h.findItemBySerial(code);
        t.push_back(e.nsecsElapsed() / 1e6);
        ASSERT_TRUE(it);
    }
    std::sort(t.begin(), t.end());
    std::printf("median findItemBySerial %.4f ms\n", t[t.size() / 2]);
    QElapsedTimer e; e.start();
    auto page = h.findItems({}, ListOptions{.limit = 50, .offset = 1000, .orderBy = "name"});
    std::printf("page of 50: %.3f ms\n", e.nsecsElapsed() / 1e6);
    e.start();
    auto all = h.findItems();
    std::printf("all items: %.1f ms (%zu)\n", e.nsecsElapsed() / 1e6, all.size());
    e.start();
    std::printf("count %d: %.3f ms\n", h.countItems(), e.nsecsElapsed() / 1e6);
}
