// The catalog file with 50,000 entries and 100,000 unit variations: exporting it,
// reading and verifying the file, and importing it into an empty store.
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

namespace {

// Processor time of the process, which a busy machine disturbs less than the wall clock.
double cpuMsSince(std::clock_t start)
{
    return 1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

int kItems = 50000;
constexpr int kVariationsPerItem = 2;

void fill(Database &db)
{
    db.transaction([&] {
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

} // namespace

int main(int argc, char **argv)
{
    DateTimes::cacheLocalTimeZone();
    QCoreApplication app(argc, argv);
    if (argc == 2)
        kItems = std::atoi(argv[1]);
    if (argc > 2 || kItems <= 0) {
        std::fprintf(stderr, "usage: bench_catalog [items]\n");
        return 2;
    }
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
    {
        const auto start = Bench::Clock::now();
        const std::clock_t cpu = std::clock();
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
    Bench::figure(QStringLiteral("import into an empty store"), Bench::msSince(start), QStringLiteral("ms"));
    Bench::figure(QStringLiteral("import, processor time"), cpuMsSince(cpu), QStringLiteral("ms"));
    if (!result.isSuccess || result.itemsImported != kItems || result.itemUnitsImported != kItems * kVariationsPerItem
        || !result.errors.isEmpty()) {
        std::fprintf(stderr, "import failed: %s\n", qPrintable(result.message.value_or(result.errors.value(0))));
        return 1;
    }
    return 0;
}
