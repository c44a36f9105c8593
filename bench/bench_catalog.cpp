// The catalog file with 50,000 entries and 100,000 unit variations: exporting it,
// reading and verifying the file, and importing it into an empty store; the import's
// floor (the rows it stored, written again into an empty store by bare INSERTs, one
// transaction a table) and its ratio to it.
//
//   bench_catalog [items]     the same with another number of entries (a shorter run
//                             for a profiler)
#include "bench_support.h"
#include "models/user.h"
#include "services/database.h"
#include "services/database_service.h"
#include "services/export_service.h"
#include "services/helpers/device_helper.h"
#include "services/import_service.h"
#include "utils/app_paths.h"
#include "utils/date_time.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <set>

namespace {

// Processor time of the process, which a busy machine disturbs less than the wall clock.
double cpuMsSince(std::clock_t start)
{
    // std::clock counts the processor time of every thread together, so on several threads this
    // can exceed the wall time. With CLOCKS_PER_SEC at 1,000,000, a difference of 250,000 ticks
    // gives 250 ms.
    return 1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

// Not const, because main may replace it from the command line. That has to happen before fill
// runs, since the expected counts checked later are worked out from the same value.
int kItems = Bench::sized(50000, 1000);
constexpr int kVariationsPerItem = 2;

void fill(Database &db)
{
    db.transaction([&] {
        // Written straight to the table, past the service that is already open, which is why main
        // reloads the cached device after fill.
        db.insert("device", Json{{"id", "dev1"}, {"uuid", "uuid-1"}, {"companyName", "شركة"}, {"shopName", "متجر"},
                                 {"currentSell", "000000000"}, {"currentBuy", "000000000"},
                                 {"currentBond", "000000000"}, {"taxPerc", 15.0}, {"contacts", ""}});
        const char *units[][3] = {{"un1", "حبة", "Piece"}, {"un2", "كرتون", "Carton"}};
        for (const auto &u : units)
            db.insert("units", Json{{"id", u[0]}, {"name", u[1]}, {"nameEn", u[2]}, {"syncStatus", 0},
                                    {"lastModified", "2025-01-01T10:00:00.000"}});
        for (int c = 0; c < 20; ++c)
            db.insert("categories", Json{{"id", "c" + std::to_string(c)}, {"name", "تصنيف " + std::to_string(c)},
                                         {"nameEn", "Category " + std::to_string(c)}, {"type", "item"},
                                         {"image", nullptr}, {"syncStatus", 0},
                                         {"lastModified", "2025-01-01T10:00:00.000"}});
        Bench::insertCatalogItems(db, kItems, kVariationsPerItem);
    });
}

// Stores an administrator with every permission key and makes it the service's current user. The
// target and the floor store both go through this, so they hold the same user row before any
// catalog row is written.
void signInAdministrator(DatabaseService &svc)
{
    User admin;
    admin.id = QStringLiteral("admin1");
    admin.name = QStringLiteral("Admin");
    admin.username = QStringLiteral("admin");
    admin.roles = User::permissionKeys();
    svc.database().insert("users", admin.toMap());
    svc.setUser(admin);
}

// Each ordinary table's last row number in `db` (the full-text indexes, their own tables
// and the tables without row numbers left out: the store's triggers write them).
std::map<std::string, qint64> lastRows(Database &db)
{
    std::set<std::string> indexes;
    // LIKE ignores the case of ASCII letters, so a table declared with "create virtual" is found
    // too.
    for (const Json &t : db.query("SELECT name FROM sqlite_master WHERE type = 'table' AND sql LIKE 'CREATE VIRTUAL%'"))
        indexes.insert(t["name"].get<std::string>());
    std::map<std::string, qint64> last;
    for (const Json &t : db.query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                                  "AND sql NOT LIKE 'CREATE VIRTUAL%' AND sql NOT LIKE '%WITHOUT ROWID%'")) {
        const std::string name = t["name"].get<std::string>();
        // A full-text index named x keeps its data in tables such as x_data and x_idx, so a name
        // that starts with an index's name and an underscore counts as the index's own. An
        // ordinary table named that way would be left out as well.
        bool ownOfIndex = false;
        for (const std::string &index : indexes)
            ownOfIndex = ownOfIndex || name.rfind(index + "_", 0) == 0;
        // An empty table gives 0 rather than null, so a later "rowid > 0" takes whatever was added
        // to it.
        if (!ownOfIndex)
            last[name] = db.scalar("SELECT ifnull(max(rowid), 0) FROM \"" + name + "\"").get<qint64>();
    }
    return last;
}

// The rows the import added to `db` (each table's rows after `before`), written again
// into `empty` (a store made as the import's was) by bare INSERTs, one transaction a
// table: the milliseconds the writing took, and how many rows it wrote.
std::pair<double, qint64> bareWrites(Database &db, const std::map<std::string, qint64> &before, Database &empty)
{
    struct Table
    {
        std::string insert;
        std::vector<Json> rows; // each row's values, in its columns' order
    };
    std::vector<Table> tables;
    for (const auto &[name, last] : lastRows(db)) {
        const auto was = before.find(name);
        // Only rows with new row numbers are taken: a table that ended at 40 before the import
        // gives those from 41 on. Rows the import changed in place are not copied, and a table
        // missing from the earlier snapshot is read from its start.
        std::vector<Json> rows = db.query("SELECT * FROM \"" + name + "\" WHERE rowid > ? ORDER BY rowid",
                                          Json::array({was == before.end() ? 0 : was->second}));
        if (rows.empty() || last == 0)
            continue;
        Table t;
        std::string columns, marks;
        // The columns come from the first row's keys, while values are bound by position, so all
        // rows of a table must carry the same keys in the same order. Keys id and name give the
        // columns "id", "name" and the marks ?, ?.
        for (const auto &[column, value] : rows.front().items()) {
            columns += (columns.empty() ? "\"" : ", \"") + column + "\"";
            marks += marks.empty() ? "?" : ", ?";
        }
        t.insert = "INSERT INTO \"" + name + "\" (" + columns + ") VALUES (" + marks + ")";
        for (const Json &row : rows) {
            Json values = Json::array();
            for (const auto &[column, value] : row.items())
                values.push_back(value);
            t.rows.push_back(std::move(values));
        }
        tables.push_back(std::move(t));
    }
    qint64 written = 0;
    // The clock starts once all rows are read and laid out, so the figure holds just the
    // preparing, binding, inserting and committing.
    const auto start = Bench::Clock::now();
    for (const Table &t : tables)
        empty.transaction([&] {
            // Prepared once per table and reused for each row. The receiving store's triggers
            // still fire on these inserts, so their work is part of the floor.
            Statement insert = empty.prepare(t.insert);
            for (const Json &values : t.rows) {
                insert.bindValues(values);
                insert.run();
                ++written;
            }
        });
    return {Bench::msSince(start), written};
}

} // namespace

// Returns 2 for wrong arguments, 1 when a step gives other counts than expected, and 0 once the
// figures are printed.
int main(int argc, char **argv)
{
    DateTimes::cacheLocalTimeZone();
    QCoreApplication app(argc, argv);
    if (argc == 2)
        kItems = std::atoi(argv[1]);
    // atoi turns text that is not a number into 0, so such an argument is refused here too.
    if (argc > 2 || kItems <= 0) {
        std::fprintf(stderr, "usage: bench_catalog [items]\n");
        return 2;
    }
    // Declared before the stores, so it is destroyed after them and its files stay in place while
    // they are open.
    QTemporaryDir dir;
    AppPaths::setSupportDir(dir.path());

    QString file;
    {
        auto source = DatabaseService::open(nullptr, dir.filePath(QStringLiteral("source.db")));
        fill(source->database());
        source->deviceHelper().reloadCachedDevice();
        const auto start = Bench::Clock::now();
        const std::clock_t cpu = std::clock();
        file = ExportService(*source).exportCatalog(dir.path(), QStringLiteral("catalog"));
        Bench::figure(QStringLiteral("export of %1 items with %2 unit variations").arg(kItems).arg(kItems * kVariationsPerItem),
                      Bench::msSince(start), QStringLiteral("ms"));
        Bench::figure(QStringLiteral("export, processor time"), cpuMsSince(cpu), QStringLiteral("ms"));
        Bench::figure(QStringLiteral("catalog file size"), QFileInfo(file).size() / 1e6, QStringLiteral("MB"));
    }

    auto target = DatabaseService::open(nullptr, dir.filePath(QStringLiteral("target.db")));
    signInAdministrator(*target);
    // Taken after the sign-in and before the import, so rows from opening the store and the user
    // row are not counted as imported.
    const std::map<std::string, qint64> beforeImport = lastRows(target->database());
    {
        const auto start = Bench::Clock::now();
        const std::clock_t cpu = std::clock();
        // This result serves the figure and the count check alone. The import below is given the
        // file's path, so it does its own reading within its own time.
        const Json verified = ImportService(*target).readQposFile(file);
        Bench::figure(QStringLiteral("reading and verifying the catalog file"), Bench::msSince(start),
                      QStringLiteral("ms"));
        Bench::figure(QStringLiteral("reading and verifying, processor time"), cpuMsSince(cpu), QStringLiteral("ms"));
        if (verified["tables"]["items"].size() != size_t(kItems))
            return 1;
    }
    const auto start = Bench::Clock::now();
    const std::clock_t cpu = std::clock();
    const ImportResult result = ImportService(*target).importCatalog(ConflictResolution::skip, file);
    const double importMs = Bench::msSince(start);
    Bench::figure(QStringLiteral("import into an empty store"), importMs, QStringLiteral("ms"));
    Bench::figure(QStringLiteral("import, processor time"), cpuMsSince(cpu), QStringLiteral("ms"));
    // The store holds no items yet, so the skip rule should find no duplicates: 50,000 items must
    // bring in 100,000 unit variations with no errors.
    if (!result.isSuccess || result.itemsImported != kItems || result.itemUnitsImported != kItems * kVariationsPerItem
        || !result.errors.isEmpty()) {
        std::fprintf(stderr, "import failed: %s\n", qPrintable(result.message.value_or(result.errors.value(0))));
        return 1;
    }
    // The floor: the same rows into a store made as the target was.
    auto empty = DatabaseService::open(nullptr, dir.filePath(QStringLiteral("floor.db")));
    signInAdministrator(*empty);
    const auto [floorMs, floorRows] = bareWrites(target->database(), beforeImport, empty->database());
    // Compares totals, not contents: with 50,000 items both stores must reach 150,000 rows over
    // the two tables.
    const qint64 imported = target->database().scalar("SELECT count(*) FROM items").get<qint64>()
                            + target->database().scalar("SELECT count(*) FROM item_units").get<qint64>();
    if (empty->database().scalar("SELECT count(*) FROM items").get<qint64>()
            + empty->database().scalar("SELECT count(*) FROM item_units").get<qint64>()
        != imported) {
        std::fprintf(stderr, "the floor stored other rows than the import\n");
        return 1;
    }
    std::fprintf(stderr, "(the floor wrote %lld rows)\n", static_cast<long long>(floorRows));
    Bench::figure(QStringLiteral("import floor (the same rows written by bare statements)"), floorMs,
                  QStringLiteral("ms"));
    // An import of 3,000 ms over a floor of 1,500 ms gives 2. The import's time includes reading
    // the file, while the floor's leaves out reading its rows.
    Bench::figure(QStringLiteral("import ratio to its floor"), importMs / floorMs, QStringLiteral("x"));
    return 0;
}
