// Purchases on the full-size store.
//
//   bench_purchases [store]   times the figures below; builds the store first when the
//                             file does not exist (kept when a path is given)
//
// The store: the full-size store of the sales benchmarks plus 200,000 past purchases of
// 5 lines each (1,000,000 lines), one every 150 seconds from 1 June 2024, of every
// payment type. Figures: a "Cash" purchase of 50 lines through
// PurchaseHelper.createPurchase (lines, stock, movements, vouchers, queue rows), and its
// processor time beside that of its writing statements alone (recorded with their values
// as the purchases were written, then run, prepared first and one transaction a
// purchase, on a copy of the store taken before: what the store's tables, indexes and
// triggers take without the program), with the program's own purchases on that copy
// after them; the purchases list's first page with its count, as the list reads them;
// the same with a search that matches nothing; the same with a month's date range.
#include "bench_support.h"

#include "models/buy.h"
#include "models/buy_item_list.h"
#include "models/user.h"
#include "services/database.h"
#include "services/database_service.h"
#include "services/helpers/list_filters.h"
#include "services/helpers/purchase_helper.h"
#include "utils/app_paths.h"
#include "utils/date_time.h"
#include "widgets/document_list.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <stdexcept>

namespace {

using BenchStore::kLinesPerPurchase;
constexpr int kTimedPurchases = 40;
constexpr int kPurchaseLines = 50;
constexpr int kListLoads = 30;

Buy purchaseOf(int round, const User &user, const QString &supplier)
{
    Buy b;
    b.supplier = supplier;
    b.supplierName = QStringLiteral("Supplier");
    b.user = user.id.value_or(QString());
    b.userName = user.name;
    b.type = QStringLiteral("Cash");
    for (int l = 0; l < kPurchaseLines; ++l) {
        const int i = (round * kPurchaseLines + l * 7) % BenchStore::items();
        BuyItem line;
        line.item = QStringLiteral("item%1").arg(i);
        line.name = QStringLiteral("صنف %1").arg(i);
        line.nameEn = QStringLiteral("Item %1").arg(i);
        line.unit = line.item + (l % 3 == 2 ? QStringLiteral("u1") : QStringLiteral("u0"));
        line.unitName = l % 3 == 2 ? QStringLiteral("كرتون") : QStringLiteral("حبة");
        line.unitNameEn = l % 3 == 2 ? QStringLiteral("Carton") : QStringLiteral("Piece");
        line.qty = 1 + l % 4;
        line.price = 100.0 / 115 * 9.2;
        line.tax = 9.2 - line.price;
        b.items.append(line);
    }
    // The header the lines make, as the purchase entry shows it.
    const BuyItemList::Header header = BuyItemList::header(b.items, 0, b.type);
    b.tax = header.tax;
    b.total = header.total;
    b.cash = b.total;
    b.createdAt = DateTimes::now();
    return b;
}

// One load of the purchases list: its count, then its first page with the lines.
double timeListLoad(const PurchaseRows &helper, const Filter &filter, int expectedAtLeast)
{
    const auto start = Bench::Clock::now();
    const int total = helper.count(filter);
    ListOptions options;
    options.limit = total > 0 ? DocumentList::kPageSize : 0;
    options.offset = 0;
    options.orderBy = "id DESC";
    const std::vector<Buy> page = helper.find(filter, options);
    const double ms = Bench::msSince(start);
    if (total < expectedAtLeast || int(page.size()) != std::min(total, DocumentList::kPageSize)
        || (!page.empty() && page.front().items.size() != kLinesPerPurchase && page.front().items.size() != kPurchaseLines))
        throw std::runtime_error("the list read an unexpected page");
    return ms;
}

double medianListLoad(const PurchaseRows &helper, const Filter &filter, int expectedAtLeast)
{
    std::vector<double> times;
    for (int i = 0; i < kListLoads; ++i)
        times.push_back(timeListLoad(helper, filter, expectedAtLeast));
    return Bench::median(times);
}

// The program's purchases against their writing statements alone: the purchases written
// on the store (their wall time the first figure) while their statements are recorded,
// then run alone on `copy` (the store as it was before them), then as many purchases of
// the program's on the copy, each timed in processor time.
void timeAgainstStatements(DatabaseService &svc, const QString &copy, const User &user, const QString &supplier)
{
    // The first purchases warm the connections up and are not timed.
    constexpr int kWarmUp = 5;
    std::vector<double> creates;
    std::vector<Bench::WriteRecorder::Document> recorded;
    {
        Bench::WriteRecorder recorder(svc.database());
        for (int round = 0; round < kWarmUp + kTimedPurchases; ++round) {
            const Buy purchase = purchaseOf(round, user, supplier);
            recorder.begin();
            const auto start = Bench::Clock::now();
            const std::optional<Buy> stored = svc.purchaseHelper().createPurchase(purchase);
            if (round >= kWarmUp)
                creates.push_back(Bench::msSince(start));
            recorder.end();
            if (!stored || stored->items.size() != kPurchaseLines)
                throw std::runtime_error("the purchase was not stored");
        }
        recorded = recorder.documents();
    }
    std::vector<double> aloneCpu, ownCpu;
    {
        auto other = DatabaseService::open(nullptr, copy);
        other->setUser(user);
        for (size_t i = 0; i < recorded.size(); ++i) {
            const Bench::Timed alone = Bench::runAlone(other->database(), recorded[i]);
            if (i >= size_t(kWarmUp))
                aloneCpu.push_back(alone.cpu);
        }
        for (int round = 0; round < kTimedPurchases; ++round) {
            const Buy purchase = purchaseOf(kWarmUp + kTimedPurchases + round, user, supplier);
            const double cpuStart = Bench::threadCpuMs();
            if (!other->purchaseHelper().createPurchase(purchase))
                throw std::runtime_error("the purchase was not stored");
            ownCpu.push_back(Bench::threadCpuMs() - cpuStart);
        }
    }
    Bench::figure(QStringLiteral("createPurchase of 50 lines, median"), Bench::median(creates), QStringLiteral("ms"));
    Bench::figure(QStringLiteral("createPurchase of 50 lines, processor time median"), Bench::median(ownCpu),
                  QStringLiteral("ms"));
    Bench::figure(QStringLiteral("its writing statements alone, processor time median"), Bench::median(aloneCpu),
                  QStringLiteral("ms"));
    Bench::figure(QStringLiteral("ratio of createPurchase to its statements alone, processor time"),
                  Bench::median(ownCpu) / Bench::median(aloneCpu), QStringLiteral("x"));
}

int runBenchmark(const QString &path)
{
    if (!QFileInfo::exists(path))
        BenchStore::build(path);
    {
        // What a store's first start converts is done before the copy is taken.
        auto svc = DatabaseService::open(nullptr, path);
        if (!BenchStore::hasPastPurchases(svc->database()))
            BenchStore::addPastPurchases(*svc);
    }
    const QString copy = path + QStringLiteral(".statements");
    QFile::remove(copy);
    if (!QFile::copy(path, copy))
        throw std::runtime_error("cannot copy the store");
    auto svc = DatabaseService::open(nullptr, path);
    const User user = BenchStore::cashier(svc->database(), false);
    svc->setUser(user);
    const Json supplier =
        svc->database().scalar("SELECT id FROM accounts WHERE parentNo = '211' ORDER BY rowid LIMIT 1");
    timeAgainstStatements(*svc, copy, user, qs(supplier.get<std::string>()));
    for (const QString &file : {copy, copy + QStringLiteral("-wal"), copy + QStringLiteral("-shm")})
        QFile::remove(file);

    Bench::figure(QStringLiteral("purchases list first page with its count, median"),
                  medianListLoad(svc->rows().purchases(), Filter(), BenchStore::pastPurchases()), QStringLiteral("ms"));
    Bench::figure(QStringLiteral("purchases list with a search that matches nothing, median"),
                  medianListLoad(svc->rows().purchases(),
                                 Filters::documentsFound(&svc->database(), "purchases", QStringLiteral("no such text"),
                                                           {QStringLiteral("invoiceNo"), QStringLiteral("supplierName"),
                                                            QStringLiteral("userName")},
                                                           std::nullopt, std::nullopt),
                                 0),
                  QStringLiteral("ms"));
    // (A small store's purchases all fall in June 2024.)
    const DateRange month{QDate(2025, 1, 1), QDate(2025, 1, 31)};
    Bench::figure(QStringLiteral("purchases list with a month's date range, median"),
                  medianListLoad(svc->rows().purchases(), Filters::documentsMatching(QString(), {}, std::nullopt, month),
                                 Bench::sized(17000, 0)),
                  QStringLiteral("ms"));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    DateTimes::cacheLocalTimeZone();
    QCoreApplication app(argc, argv);
    try {
        if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
            std::fprintf(stderr, "usage: bench_purchases [store]\n");
            return 2;
        }
        QTemporaryDir tmp;
        const QString path = argc == 2 ? QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath()
                                       : tmp.filePath(QStringLiteral("sarvo.db"));
        AppPaths::setSupportDir(QFileInfo(path).absolutePath());
        return runBenchmark(path);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_purchases: %s\n", e.what());
        return 1;
    }
}
