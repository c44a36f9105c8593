// Voucher posting on a full-size chart: a voucher between two accounts four
// levels deep, with both balance walks, the counter and the queue rows, on a
// file-backed store (WAL) in a temporary folder.
#include "bench_support.h"

#include "models/bond.h"
#include "models/rounding_item.h"
#include "services/database_service.h"
#include "services/helpers/bond_helper.h"
#include "services/database_model.h"
#include "services/models/table_definitions.h"
#include "services/service_parts.h"
#include "utils/app_paths.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <random>
#include <set>

namespace {

// Times the posting of vouchers one at a time and proves by the sync queue that each did its full
// work. seedStore() writes the shop and its chart of accounts straight into a new file, and main()
// then opens that file through the service, so the accounts must be complete before the opening.
// Each voucher runs from a random customer to the cash account 12101. The figures are printed only
// after the chart size, each posting and the queue counts have passed their checks; otherwise the
// program ends with code 1.
constexpr int kCustomers = 1000;
constexpr int kChartSize = 2000;
constexpr int kVouchers = 1000;

// One fixed account of the chart. A null parent marks a root, and a parent stands before its
// children in the list.
struct Node
{
    const char *no;
    const char *parent;
    const char *type;
};

// The upper levels of the chart; the leaves below are generated.
const Node kSkeleton[] = {
    {"1", nullptr, "debtor"}, {"2", nullptr, "creditor"}, {"3", nullptr, "creditor"}, {"4", nullptr, "creditor"},
    {"5", nullptr, "debtor"}, {"6", nullptr, "debtor"},   {"11", "1", "debtor"},      {"12", "1", "debtor"},
    {"121", "12", "debtor"},  {"12101", "121", "debtor"}, {"122", "12", "debtor"},    {"125", "12", "debtor"},
    {"21", "2", "creditor"},  {"211", "21", "creditor"},  {"31", "3", "creditor"},    {"42", "4", "creditor"},
    {"421", "42", "creditor"}, {"422", "42", "creditor"}, {"51", "5", "debtor"},      {"511", "51", "debtor"},
    {"518", "51", "debtor"},  {"54", "5", "debtor"},      {"541", "54", "debtor"},    {"61", "6", "debtor"},
};

// Builds the row of one account. The id is "acc-" followed by the account number, and main()
// relies on that to name accounts without a search. An empty parent makes a general account with a
// null parentNo.
Json accountRow(const QString &no, const QString &parent, const char *type)
{
    return Json{{"id", ss(QStringLiteral("acc-") + no)},
                {"name", ss(QStringLiteral("Account ") + no)},
                {"accountNo", ss(no)},
                {"isGeneral", parent.isEmpty() ? 1 : 0},
                {"isPrimary", 0},
                {"type", type},
                {"subType", "budget"},
                {"balance", 0.0},
                {"creditLimit", 0.0},
                {"parentNo", parent.isEmpty() ? Json(nullptr) : Json(ss(parent))},
                {"syncStatus", 0},
                {"lastModified", "2025-01-01T00:00:00.000"}};
}

void seedStore(const QString &path)
{
    DatabaseModel model(QStringLiteral("sarvo.db"), nullptr, TableDefinitions::getAllTables());
    model.init(path);
    auto db = model.takeDatabase();
    // One transaction for the whole chart avoids a commit for each of its 2,000 accounts.
    db->transaction([&] {
        db->insert("device", Json{{"id", "dev1"}, {"uuid", "uuid-1"}, {"companyName", "Bench"},
                                  {"shopName", "Bench"}, {"currentSell", "000000000"}, {"currentBuy", "000000000"},
                                  {"currentBond", "000000000"}, {"taxPerc", 15.0}, {"contacts", ""},
                                  {"lastModified", "2025-01-01T00:00:00.000"}});
        // Counts each account inserted, so that the last loop can stop exactly at kChartSize.
        int count = 0;
        for (const Node &n : kSkeleton) {
            // A null parent becomes an empty QString here, which accountRow() takes as the sign of
            // a root.
            db->insert("accounts", accountRow(QString::fromLatin1(n.no), QString::fromLatin1(n.parent), n.type));
            ++count;
        }
        // Customers are numbered 1250001 to 1251000; the random draw in main() must stay within
        // this range.
        for (int i = 1; i <= kCustomers; ++i, ++count)
            db->insert("accounts", accountRow(QStringLiteral("125%1").arg(i, 4, 10, QLatin1Char('0')),
                                              QStringLiteral("125"), "debtor"));
        // Suppliers and employees' accounts fill the chart up to its size.
        for (int i = 1; count < kChartSize; ++i, ++count) {
            // Odd numbers become suppliers under 211, even ones employees under 518. After 24
            // fixed accounts and 1,000 customers, 976 are left to fill: 2110001, 5180002, 2110003
            // and so on, 488 of each kind.
            const bool supplier = i % 2;
            const QString parent = supplier ? QStringLiteral("211") : QStringLiteral("518");
            db->insert("accounts", accountRow(parent + QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), parent,
                                              supplier ? "creditor" : "debtor"));
        }
    });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // The support folder is set before the service opens, so that it lies in the temporary folder
    // as well.
    AppPaths::setSupportDir(dir.path());
    const QString path = dir.filePath(QStringLiteral("sarvo.db"));
    seedStore(path);
    auto svc = DatabaseService::open(nullptr, path);
    // The queue counts further down assume this very chart, so a different size ends the run at
    // once.
    if (svc->accounts().size() != size_t(kChartSize)) {
        std::fprintf(stderr, "chart has %zu accounts\n", svc->accounts().size());
        return 1;
    }

    // A fixed seed draws the same customers in each run, which keeps the figures comparable.
    std::mt19937 random(7);
    // Both bounds are included, so each number drawn has an account in the chart.
    std::uniform_int_distribution<int> customer(1, kCustomers);
    std::vector<double> times;
    times.reserve(kVouchers);
    // Holds each customer once, however often it is drawn; its size is needed for the expected
    // queue rows.
    std::set<QString> customers;
    for (int i = 0; i < kVouchers; ++i) {
        // Number 37 gives acc-1250037, the id that accountRow() made for that customer.
        const QString from = QStringLiteral("acc-125%1").arg(customer(random), 4, 10, QLatin1Char('0'));
        customers.insert(from);
        // The clock starts after the draw and covers the number from the counter, both account
        // lookups and the posting.
        const auto start = Bench::Clock::now();
        Bond b;
        b.serialNo = ServiceParts::documentCounters(*svc).getCurrentBondNo();
        b.fromAccount = from;
        // The lookup is used without a check, so the account must exist; the range of the draw
        // sees to that.
        b.fromName = svc->accountById(from)->name;
        b.toAccount = QStringLiteral("acc-12101");
        b.toName = svc->accountById(b.toAccount)->name;
        b.user = QStringLiteral("u1");
        b.userName = QStringLiteral("Admin");
        b.type = QStringLiteral("incoming");
        b.price = 10.5;
        b.createdAt = QDateTime::currentDateTime();
        if (!svc->bondHelper().createBond(b)) {
            std::fprintf(stderr, "voucher %d was not stored\n", i);
            return 1;
        }
        times.push_back(Bench::msSince(start));
    }
    // Each voucher queued its own row; the account rows it changed merge into one queued
    // update per account: the five above the customers and each customer drawn.
    auto queued = [&](const char *table, const char *operation) {
        return svc->database()
            .scalar("SELECT COUNT(*) FROM sync_queue WHERE tableName = ? AND operation = ?",
                    Json::array({table, operation}))
            .get<qint64>();
    };
    const qint64 total = svc->database().scalar("SELECT COUNT(*) FROM sync_queue").get<qint64>();
    const qint64 vouchers = queued("bonds", "CREATE");
    const qint64 accounts = queued("accounts", "UPDATE");
    // The five are 12101 with its parents 121, 12 and 1, and 125 above the customers; the walk up
    // from a customer meets the other one at 12. With 600 different customers drawn, 605 account
    // rows are expected.
    const qint64 expectedAccounts = 5 + qint64(customers.size());
    // Besides: the rounding service the program made at the opening of the shop's first
    // data, queued for the server once.
    const qint64 programsOwn = svc->database()
                                   .scalar("SELECT COUNT(*) FROM sync_queue WHERE tableName = 'items' AND operation = "
                                           "'CREATE' AND recordId = ?",
                                           Json::array({ss(RoundingLine::kItemId)}))
                                   .get<qint64>();
    // The total must equal the three kinds together, so a queue row of any other kind fails the
    // run, one left by the seeding included.
    if (vouchers != kVouchers || accounts != expectedAccounts || programsOwn != 1
        || total != vouchers + accounts + programsOwn) {
        std::fprintf(stderr, "unexpected queue rows: %lld in all, %lld of vouchers (%d expected), %lld of accounts "
                             "(%lld expected), %lld of the rounding service (1 expected)\n",
                     static_cast<long long>(total), static_cast<long long>(vouchers), kVouchers,
                     static_cast<long long>(accounts), static_cast<long long>(expectedAccounts),
                     static_cast<long long>(programsOwn));
        return 1;
    }
    // The 90 % figure and the maximum are read by position, so the times must be in ascending
    // order.
    std::sort(times.begin(), times.end());
    Bench::figure(QStringLiteral("voucher_post_median"), Bench::median(times), QStringLiteral("ms"));
    // With 1,000 times this is index 900, so 900 of the sorted values stand before it.
    Bench::figure(QStringLiteral("voucher_post_p90"), times[times.size() * 9 / 10], QStringLiteral("ms"));
    Bench::figure(QStringLiteral("voucher_post_max"), times.back(), QStringLiteral("ms"));
    return 0;
}
