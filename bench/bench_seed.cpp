// Seeding a new installation: the chart of accounts, the administrator, the
// default unit and the first financial period, on a fresh store with a device.
#include "bench_support.h"
#include "services/database_service.h"
#include "services/enhanced_sales_extension.h"
#include "services/database_model.h"
#include "services/models/table_definitions.h"
#include "utils/app_paths.h"
#include "utils/password_hash.h"

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {
void provision(const QString &path)
{
    DatabaseModel model(QStringLiteral("sarvo.db"), nullptr, TableDefinitions::getAllTables());
    model.init(path);
    auto db = model.takeDatabase();
    db->insert("device", Json{{"id", "dev1"}, {"uuid", "uuid-1"}, {"companyName", "c"}, {"shopName", "s"},
                              {"currentSell", "000000000"}, {"currentBuy", "000000000"},
                              {"currentBond", "000000000"}, {"taxPerc", 15.0}, {"contacts", ""},
                              {"closeEvery", 3}, {"lastClosing", "2024-01-01T00:00:00.000"},
                              {"createdAt", "2024-01-01T00:00:00.000"}});
}

// One seeding of a fresh store, in milliseconds.
double seedOnce()
{
    QTemporaryDir dir;
    AppPaths::setSupportDir(dir.path());
    const QString path = dir.filePath(QStringLiteral("sarvo.db"));
    provision(path);
    auto service = DatabaseService::open(nullptr, path);
    const auto start = Bench::Clock::now();
    EnhancedSalesExtension::initDeviceData(*service);
    const double ms = Bench::msSince(start);
    service.reset();
    AppPaths::setSupportDir(QString());
    return ms;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    constexpr int kRuns = 9;

    std::vector<double> hashes;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = Bench::Clock::now();
        PasswordHash::hash(QStringLiteral("790358"));
        hashes.push_back(Bench::msSince(start));
    }

    std::vector<double> withHash;
    qunsetenv("SEED_ADMIN_PASSWORD");
    for (int i = 0; i < kRuns; ++i)
        withHash.push_back(seedOnce());

    // The setting already in hashed form is stored as it is, which leaves the
    // seeding's own work.
    qputenv("SEED_ADMIN_PASSWORD", PasswordHash::hash(QStringLiteral("790358")).toUtf8());
    std::vector<double> withoutHash;
    for (int i = 0; i < kRuns; ++i)
        withoutHash.push_back(seedOnce());

    Bench::figure(QStringLiteral("password_hash_ms"), Bench::median(hashes), QStringLiteral("ms"));
    Bench::figure(QStringLiteral("seed_with_password_hash_ms"), Bench::median(withHash), QStringLiteral("ms"));
    Bench::figure(QStringLiteral("seed_ms"), Bench::median(withoutHash), QStringLiteral("ms"));
    return 0;
}
