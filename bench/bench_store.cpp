// Opening and migrating a large up-to-date store, and reading sale rows into
// records and back to row maps.
#include "bench_support.h"
#include "models/sell.h"
#include "services/database.h"
#include "services/database_service.h"
#include "services/helpers/item_helper.h"
#include "services/row_readers.h"
#include "utils/date_time.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Makes the catalog first, because each sale line names an item and that item's first unit
// variation. The single transaction keeps SQLite from committing every insert on its own.
void fill(Database &db)
{
    const int items = Bench::sized(50000, 1000), variationsPerItem = 2, sales = Bench::sized(200000, 2000),
              linesPerSale = 5;
    db.transaction([&] {
        Bench::insertCatalogItems(db, items, variationsPerItem);
        // The fixed amounts are those of five lines at 10.0 with 1.5 tax each: 50 + 7.5 = 57.5.
        // They have to change together with linesPerSale and the line's price or tax.
        auto sale = db.prepare("INSERT INTO sales (id, invoiceId, invoiceNo, customer, customerName, customerTaxNo, "
                               "user, userName, type, cash, ePayment, tax, discount, total, paid, address, createdAt, "
                               "syncStatus, lastModified) VALUES (?, NULL, ?, NULL, NULL, NULL, 'u1', 'Admin', 'Cash', "
                               "57.5, 0.0, 7.5, 0.0, 57.5, 60.0, NULL, ?, 0, ?)");
        auto line = db.prepare("INSERT INTO sales_items (id, item, category, unit, unitName, unitNameEn, name, nameEn, "
                               "qty, price, tax, discount, invoiceId, extras, syncStatus, lastModified) VALUES (?, ?, "
                               "'c1', ?, 'حبة', 'Piece', 'صنف', 'Item', 1.0, 10.0, 1.5, 0.0, ?, '', 0, ?)");
        char no[16];
        for (int s = 0; s < sales; ++s) {
            const std::string id = "sale" + std::to_string(s);
            std::snprintf(no, sizeof no, "%09d", s + 1);
            const std::string when = "2025-03-01T12:00:00.000";
            sale.bind(1, std::string_view(id)).bind(2, std::string_view(no)).bind(3, std::string_view(when))
                .bind(4, std::string_view(when));
            sale.run();
            for (int l = 0; l < linesPerSale; ++l) {
                const std::string lid = id + "l" + std::to_string(l);
                // Lines walk through the catalog and wrap at its end: with 50,000 items, sale 9999
                // ends on item49999 and sale 10000 starts again at item0.
                const std::string it = "item" + std::to_string((s * linesPerSale + l) % items);
                line.bind(1, std::string_view(lid)).bind(2, std::string_view(it))
                    .bind(3, std::string_view(it + "u0")).bind(4, std::string_view(id))
                    .bind(5, std::string_view(when));
                line.run();
            }
        }
    });
}

} // namespace

int main(int argc, char **argv)
{
    DateTimes::cacheLocalTimeZone();
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.filePath(QStringLiteral("sarvo.db"));
    // A path given as an argument keeps its store for later runs, and a file already there is used
    // as it is. Without one the store goes away with the temporary folder.
    Bench::fillOnce(path, fill);

    Bench::figure(QStringLiteral("open and migrate (50k items, 100k variations, 200k sales, 1M lines)"), Bench::medianOpenMs(path), QStringLiteral("ms"));

    auto db = Database::open(path);
    std::vector<double> reads;
    size_t checksum = 0;
    for (int round = 0; round < 3; ++round) {
        const auto start = Bench::Clock::now();
        // The statement belongs to one round, so it is gone before db is released further down.
        auto st = db->prepare("SELECT * FROM sales LIMIT 100000");
        std::vector<Sell> sales;
        sales.reserve(100000);
        while (st.step())
            sales.push_back(RowReaders::sell(st));
        // Turning the records back into row maps is part of the timed work, and the sum of the map
        // sizes, printed below, gives that work a result that is used.
        for (const Sell &s : sales)
            checksum += s.toMap().size();
        reads.push_back(Bench::msSince(start));
    }
    Bench::figure(QStringLiteral("read 100k sale rows into records and back to row maps"), Bench::median(reads),
                  QStringLiteral("ms"));
    std::fprintf(stderr, "(%zu keys written)\n", checksum);

    // The catalog screen's list: every item with its unit variations.
    db.reset();
    // The direct connection is released before the service opens its own on the same file.
    auto svc = DatabaseService::open(nullptr, path);
    std::vector<double> lists;
    size_t units = 0;
    for (int round = 0; round < 5; ++round) {
        const auto start = Bench::Clock::now();
        const std::vector<Item> items = svc->rows().items().find(Filter());
        // The clock stops before the units are counted. The count starts from zero each round, so
        // the printed number belongs to the last round and is no sum of five.
        lists.push_back(Bench::msSince(start));
        units = 0;
        for (const Item &item : items)
            units += item.units.size();
    }
    Bench::figure(QStringLiteral("list 50,000 items with their units"), Bench::median(lists), QStringLiteral("ms"));
    std::fprintf(stderr, "(%zu units listed)\n", units);
    return 0;
}
