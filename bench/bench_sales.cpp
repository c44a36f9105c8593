// Checkout and sales look-ups on a full-size store.
//
//   bench_sales [store]        times the figures below; builds the store first when
//                              the file does not exist (kept when a path is given)
//   bench_sales --loop <store> writes documents (mostly sales) until killed
//   bench_sales --build <store> only builds the store (to be copied for each run)
//   bench_sales --sales <count> <store>
//                              only writes `count` 10-line cash sales after the warm-up
//                              and prints their wall and processor time (user, system):
//                              a run short enough for a profiler
//   bench_sales --statements <count> <store>
//                              writes `count` sales while recording their writing
//                              statements with their values, then runs those statements
//                              alone (prepared first, one transaction a sale) on a copy of
//                              the store taken before: what the store's tables, indexes and
//                              triggers take for a sale's rows without the program, beside
//                              the program's own sales and the bare transaction
//
// The store: 50,000 items with 100,000 unit variations, 2,000 accounts, 200,000
// past cash sales with 1,000,000 lines, their movements and vouchers. Figures:
// a 10-line cash sale through SalesHelper.createSale (vouchers, balances, stock,
// movements, queue rows, cache reloads), with the rows it queues for the server and
// the pages it writes to the log; a bare SQLite transaction inserting as
// many rows as that sale writes; the same sale's statements run one by one without
// a transaction; a barcode look-up; a page of 12 sales with their lines; counting
// every sale.
#include "bench_support.h"

#include "models/account.h"
#include "models/buy.h"
#include "models/buy_item_list.h"
#include "models/sell.h"
#include "models/sell_item_list.h"
#include "models/user.h"
#include "services/database_service.h"
#include "services/enhanced_sales_extension.h"
#include "services/helpers/item_helper.h"
#include "services/helpers/purchase_helper.h"
#include "services/helpers/sale_remains.h"
#include "services/helpers/sales_helper.h"
#include "services/database_model.h"
#include "services/models/table_definitions.h"
#include "utils/app_paths.h"
#include "utils/date_time.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <random>
#include <stdexcept>
#include <sqlite3.h>
#include <sys/resource.h>

namespace {

// --- The store ------------------------------------------------------------------------



// --- The catalog as documents see it ---------------------------------------------------------

class BenchCatalog
{
public:
    struct Unit
    {
        QString id, name, nameEn, serialNo;
        double factor = 1, price = 0; // price with tax
    };
    struct Entry
    {
        QString id, name, nameEn;
        std::vector<Unit> units; // the primary unit first
    };

    BenchCatalog(Database &db, const User &user) : m_user(user)
    {
        auto st =
            db.prepare("SELECT i.id, i.name, i.nameEn, i.unit, u.id, u.name, u.nameEn, u.qty, u.price, u.serialNo "
                       "FROM items i JOIN item_units u ON u.item = i.id WHERE i.type = 'item' "
                       "ORDER BY i.rowid, u.rowid");
        while (st.step()) {
            if (m_entries.empty() || m_entries.back().id != st.text(0))
                m_entries.push_back({st.text(0), st.text(1), st.text(2), {}});
            Unit u{st.text(4), st.text(5), st.text(6), st.text(9), st.real(7), st.real(8)};
            auto &units = m_entries.back().units;
            if (u.id == st.text(3))
                units.insert(units.begin(), u);
            else
                units.push_back(u);
            m_serials.push_back(u.serialNo);
        }
    }

    int size() const { return int(m_entries.size()); }
    int unitCount() const { return int(m_serials.size()); }
    QString serialNo(int i) const { return m_serials[size_t(i)]; }

    // `count` lines of distinct items; about a third in a larger unit.
    QList<SellItem> lines(std::mt19937 &random, int count) const
    {
        std::uniform_int_distribution<int> anyItem(0, size() - 1);
        std::uniform_int_distribution<int> qty(1, 3);
        std::vector<int> picked;
        QList<SellItem> out;
        while (out.size() < count && int(picked.size()) < size()) {
            const int i = anyItem(random);
            if (std::find(picked.begin(), picked.end(), i) != picked.end())
                continue;
            picked.push_back(i);
            const Entry &e = m_entries[size_t(i)];
            const Unit &u = e.units.size() > 1 && out.size() % 3 == 2 ? e.units[1] : e.units.front();
            SellItem l;
            l.item = e.id;
            l.category = QStringLiteral("c1");
            l.name = e.name;
            l.nameEn = e.nameEn;
            l.unit = u.id;
            l.unitName = u.name;
            l.unitNameEn = u.nameEn;
            l.qty = qty(random);
            l.price = u.price * 100 / 115; // the selling screen's split at 15 %
            l.tax = u.price - l.price;
            out.append(l);
        }
        return out;
    }

    Sell sale(std::mt19937 &random, int count, const QString &type) const
    {
        Sell s;
        s.user = m_user.id.value_or(QString());
        s.userName = m_user.name;
        s.type = type;
        s.items = lines(random, count);
        const SellItemList::Header header = SellItemList::header(s.items);
        s.total = AmountSummary::amount(header.total);
        s.tax = AmountSummary::amount(header.tax);
        s.createdAt = DateTimes::now();
        return s;
    }

    Sell cashSale(std::mt19937 &random, int count) const
    {
        Sell s = sale(random, count, QStringLiteral("Cash"));
        s.cash = s.total;
        s.paid = s.total;
        return s;
    }

private:
    User m_user;
    std::vector<Entry> m_entries;
    std::vector<QString> m_serials;
};

// --- Loop mode ------------------------------------------------------------------------------------

namespace BenchLoop {

QString firstChildOf(Database &db, const char *parentNo)
{
    const Json id =
        db.scalar("SELECT id FROM accounts WHERE parentNo = ? ORDER BY rowid LIMIT 1", Json::array({parentNo}));
    if (id.is_string())
        return qs(id.get<std::string>());
    const Json group = db.scalar("SELECT id FROM accounts WHERE accountNo = ?", Json::array({parentNo}));
    return group.is_string() ? qs(group.get<std::string>()) : QString();
}

template <typename T> std::optional<T> latest(std::vector<T> found)
{
    if (found.empty())
        return std::nullopt;
    return std::move(found.front());
}

// Sales of every payment type, sale returns and credit notes, purchases and purchase
// returns, one after another until the process is killed.
int run(const QString &path)
{
    auto svc = DatabaseService::open(nullptr, path);
    Database &db = svc->database();
    const User user = BenchStore::cashier(db, true);
    svc->setUser(user);
    const BenchCatalog catalog(db, user);
    if (catalog.size() == 0) {
        std::fprintf(stderr, "the store has no items\n");
        return 1;
    }
    const QString customer = firstChildOf(db, "125");
    const QString supplier = firstChildOf(db, "211");
    std::mt19937 random(std::random_device{}());
    SalesHelper &sales = svc->salesHelper();
    PurchaseHelper &purchases = svc->purchaseHelper();
    const QString userId = user.id.value_or(QString());
    const QString userName = user.name;
    ListOptions newest;
    newest.limit = 1;
    newest.orderBy = "rowid DESC";
    const Filter saleKinds("type IN ('Cash', 'Dual', 'Delayed', 'E-Payment')");
    const Filter purchaseKinds("type <> 'Return'");

    std::printf("ready\n");
    std::fflush(stdout);
    // Each run starts at a random kind of document, so that runs killed after a few
    // documents each (a slow build) still write every kind between them.
    for (qint64 i = std::uniform_int_distribution<int>(0, 19)(random);; ++i) {
        try {
            switch (i % 10) {
            case 0:
            case 1:
                sales.createSale(catalog.cashSale(random, 1 + int(i % 7)));
                break;
            case 2: {
                Sell s = catalog.sale(random, 3, QStringLiteral("Dual"));
                s.cash = std::round(s.total * 50) / 100;
                s.ePayment = s.total - s.cash;
                sales.createSale(s);
                break;
            }
            case 3: {
                Sell s = catalog.sale(random, 2, QStringLiteral("Delayed"));
                s.customer = customer;
                s.customerName = QStringLiteral("Customer");
                sales.createSale(s);
                break;
            }
            case 4: {
                Sell s = catalog.sale(random, 2, QStringLiteral("E-Payment"));
                s.ePayment = s.total;
                sales.createSale(s);
                break;
            }
            case 5:
            case 9:
                if (const auto sold = latest(svc->rows().sales().find(saleKinds, newest))) {
                    SellItem back = sold->items.front();
                    back.id.reset();
                    back.qty = 1;
                    if (i % 10 == 9)
                        sales.processReturn(true, *sold->id, QStringLiteral("loop"), {}, userId, userName);
                    else
                        sales.processReturn(false, *sold->id, QStringLiteral("loop"), {back}, userId, userName);
                }
                break;
            case 6: {
                Buy b;
                b.supplier = supplier;
                b.supplierName = QStringLiteral("Supplier");
                b.user = userId;
                b.userName = userName;
                b.type = i % 20 < 10 ? QStringLiteral("Cash") : QStringLiteral("Delayed");
                for (const SellItem &l : catalog.lines(random, 3)) {
                    BuyItem line;
                    line.item = l.item;
                    line.name = l.name;
                    line.nameEn = l.nameEn;
                    line.unit = l.unit;
                    line.unitName = l.unitName;
                    line.unitNameEn = l.unitNameEn;
                    line.qty = l.qty * 5;
                    line.price = l.price * 0.7;
                    line.tax = l.tax * 0.7;
                    b.items.append(line);
                }
                // The header the lines make, as the purchase entry shows it.
                const BuyItemList::Header header = BuyItemList::header(b.items, 0, b.type);
                b.tax = header.tax;
                b.total = header.total;
                if (b.type == QLatin1String("Cash"))
                    b.cash = b.total;
                b.createdAt = DateTimes::now();
                purchases.createPurchase(b);
                break;
            }
            case 7:
                if (const auto bought = latest(svc->rows().purchases().find(purchaseKinds, newest))) {
                    BuyItem back = bought->items.front();
                    back.qty = 1;
                    purchases.processReturn(false, *bought->id, QStringLiteral("loop"), {back}, userId, userName);
                }
                break;
            case 8:
                if (const auto sold = latest(svc->rows().sales().find(saleKinds, newest))) {
                    // One unit of a product the customer still keeps a whole unit of:
                    // the return before took one back, and a note adjusts only what
                    // was kept.
                    const SaleRemains remains(*sold, svc->rows().sales().against(*sold->id));
                    size_t keeps = 0;
                    while (keeps < remains.products().size() && remains.kept(keeps) < 1)
                        ++keeps;
                    if (keeps == remains.products().size())
                        break;
                    SellItem change = remains.unitLine(remains.products()[keeps]);
                    change.price = 0.5;
                    change.tax = 0.075;
                    change.discount = 0;
                    sales.createCreditNote({change}, *sold->id, QStringLiteral("loop"), userId, userName);
                }
                break;
            }
        } catch (const std::exception &e) {
            std::fprintf(stderr, "document %lld failed: %s\n", static_cast<long long>(i), e.what());
        }
    }
}

} // namespace BenchLoop

// --- The figures ----------------------------------------------------------------------------------

constexpr int kTimedSales = 1000;
constexpr int kReplays = 20;
constexpr int kLookups = 10000;
constexpr int kPages = 200;
constexpr int kCounts = 50;

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(double(values.size()) * p))];
}

// The write statements of one document, with their values, as SQLite runs them.
struct Capture
{
    std::vector<std::string> statements;
};

int captureWrites(unsigned type, void *context, void *p, void *x)
{
    if (type != SQLITE_TRACE_STMT)
        return 0;
    auto *stmt = static_cast<sqlite3_stmt *>(p);
    const char *sql = static_cast<const char *>(x);
    if (!sql || std::strncmp(sql, "--", 2) == 0 || sqlite3_stmt_readonly(stmt))
        return 0;
    for (const char *control : {"BEGIN", "COMMIT", "END", "ROLLBACK", "SAVEPOINT", "RELEASE"})
        if (sqlite3_strnicmp(sql, control, int(std::strlen(control))) == 0)
            return 0;
    if (char *expanded = sqlite3_expanded_sql(stmt)) {
        static_cast<Capture *>(context)->statements.emplace_back(expanded);
        sqlite3_free(expanded);
    }
    return 0;
}

qint64 maxRowid(Database &db, const char *table)
{
    const Json v = db.scalar(std::string("SELECT COALESCE(MAX(rowid), 0) FROM ") + table);
    return v.is_number() ? v.get<qint64>() : 0;
}

// Writes one sale with its statements captured, puts the store back as it was
// before that sale (untimed), then runs the captured statements one by one in
// autocommit mode: the same sale stored without a transaction. Gives that time.
double replayWithoutTransaction(DatabaseService &svc, const BenchCatalog &catalog, std::mt19937 &random,
                                size_t &statements)
{
    Database &db = svc.database();
    const char *tables[] = {"sales", "sales_items", "stock_movements", "bonds", "sync_queue"};
    std::vector<qint64> before;
    for (const char *t : tables)
        before.push_back(maxRowid(db, t));
    const Sell sale = catalog.cashSale(random, 10);
    std::vector<std::pair<QString, double>> stock;
    for (const SellItem &line : sale.items)
        stock.emplace_back(line.item,
                           db.scalar("SELECT qty FROM items WHERE id = ?", Json::array({ss(line.item)})).get<double>());
    // Balances move by adding to the stored figure: the replay moves them again
    // from where they were before the sale.
    const std::vector<Json> balances = db.query("SELECT id, balance FROM accounts");

    Capture capture;
    sqlite3_trace_v2(db.handle(), SQLITE_TRACE_STMT, captureWrites, &capture);
    const auto stored = svc.salesHelper().createSale(sale);
    sqlite3_trace_v2(db.handle(), 0, nullptr, nullptr);
    if (!stored)
        throw std::runtime_error("a sale was refused");

    db.transaction([&] {
        for (size_t i = 0; i < std::size(tables); ++i)
            db.execute(std::string("DELETE FROM ") + tables[i] + " WHERE rowid > ?", Json::array({before[i]}));
        for (const auto &[item, qty] : stock)
            db.execute("UPDATE items SET qty = ? WHERE id = ?", Json::array({qty, ss(item)}));
        for (const Json &row : balances)
            db.execute("UPDATE accounts SET balance = ? WHERE id = ? AND balance IS NOT ?",
                       Json::array({row["balance"], row["id"], row["balance"]}));
    });

    statements = capture.statements.size();
    const auto start = Bench::Clock::now();
    for (const std::string &sql : capture.statements) {
        char *error = nullptr;
        if (sqlite3_exec(db.handle(), sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string message = error ? error : "unknown error";
            sqlite3_free(error);
            throw std::runtime_error("replaying \"" + sql + "\": " + message);
        }
    }
    return Bench::msSince(start);
}

qint64 queueRows(Database &db)
{
    return db.scalar("SELECT COUNT(*) FROM sync_queue").get<qint64>();
}

// The pages the connection has written to the log so far (each commit writes every
// page it changed).
int pagesWritten(Database &db)
{
    int current = 0;
    int highest = 0;
    sqlite3_db_status(db.handle(), SQLITE_DBSTATUS_CACHE_WRITE, &current, &highest, 0);
    return current;
}

// Median time of one transaction inserting `rows` rows into a scratch table.
double bareTransaction(Database &db, int rows, int repeats)
{
    db.exec("DROP TABLE IF EXISTS bench_rows; CREATE TABLE bench_rows (id TEXT PRIMARY KEY, name TEXT, qty REAL, "
            "note TEXT)");
    std::vector<double> times;
    int serial = 0;
    for (int r = 0; r < repeats; ++r) {
        const auto start = Bench::Clock::now();
        db.transaction([&] {
            auto insert = db.prepare("INSERT INTO bench_rows (id, name, qty, note) VALUES (?, ?, ?, ?)");
            for (int i = 0; i < rows; ++i, ++serial) {
                const std::string id = "row" + std::to_string(serial);
                insert.bind(1, std::string_view(id))
                    .bind(2, std::string_view("Item name of a line"))
                    .bind(3, double(i))
                    .bind(4, std::string_view("Sale to Walk-in customer (Piece)"));
                insert.run();
            }
        });
        times.push_back(Bench::msSince(start));
    }
    db.exec("DROP TABLE bench_rows");
    return Bench::median(times);
}

// The processor time of the calling thread so far, in user and system mode.
struct ThreadTimes
{
    double user = 0, system = 0;
};

ThreadTimes threadTimes()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    auto ms = [](const timeval &t) { return double(t.tv_sec) * 1000 + double(t.tv_usec) / 1000; };
    return {ms(usage.ru_utime), ms(usage.ru_stime)};
}

// The store opened for a cashier, with the catalog its sales are drawn from.
struct Till
{
    std::unique_ptr<DatabaseService> svc;
    std::unique_ptr<BenchCatalog> catalog;

    explicit Till(const QString &path) : svc(DatabaseService::open(nullptr, path))
    {
        const User user = BenchStore::cashier(svc->database(), false);
        svc->setUser(user);
        catalog = std::make_unique<BenchCatalog>(svc->database(), user);
        if (catalog->size() == 0)
            throw std::runtime_error("the store has no items");
    }
};

// Writes `count` sales only (after the warm-up), for a profiler.
int runSales(const QString &path, int count)
{
    const Till till(path);
    auto &svc = till.svc;
    const BenchCatalog &catalog = *till.catalog;
    std::mt19937 random(11);
    for (int i = 0; i < 20; ++i)
        svc->salesHelper().createSale(catalog.cashSale(random, 10));
    std::vector<Sell> sales;
    for (int i = 0; i < count; ++i)
        sales.push_back(catalog.cashSale(random, 10));
    const ThreadTimes before = threadTimes();
    const auto start = Bench::Clock::now();
    for (const Sell &sale : sales) {
        if (!svc->salesHelper().createSale(sale)) {
            std::fprintf(stderr, "a sale was refused\n");
            return 1;
        }
    }
    const double wall = Bench::msSince(start);
    const ThreadTimes after = threadTimes();
    Bench::figure(QStringLiteral("sale_create_mean"), wall / count, QStringLiteral("ms"));
    Bench::figure(QStringLiteral("sale_create_user_mean"), (after.user - before.user) / count, QStringLiteral("ms"));
    Bench::figure(QStringLiteral("sale_create_system_mean"), (after.system - before.system) / count,
                  QStringLiteral("ms"));
    return 0;
}

// The same sales' writing statements alone: what the store's tables, indexes and
// triggers take to write a sale's rows, without the program around them. The sales
// are written through createSale on the store while their statements (with their
// values) are recorded; a copy of the store taken before takes the recorded
// statements, each sale's prepared first and then run in one transaction.
int runStatementsAlone(const QString &path, int count)
{
    std::mt19937 random(11);
    {
        // What a store's first start converts is done before the copy is taken.
        const Till first(path);
    }
    const QString copy = path + QStringLiteral(".statements");
    QFile::remove(copy);
    if (!QFile::copy(path, copy)) {
        std::fprintf(stderr, "cannot copy the store\n");
        return 1;
    }
    // The first sales recorded warm the copy's connection up and are not timed.
    constexpr int kWarmUp = 100;
    std::vector<Bench::WriteRecorder::Document> recorded;
    {
        const Till till(path);
        auto &svc = till.svc;
        const BenchCatalog &catalog = *till.catalog;
        Bench::WriteRecorder recorder(svc->database());
        for (int i = 0; i < kWarmUp + count; ++i) {
            const Sell sale = catalog.cashSale(random, 10);
            recorder.begin();
            if (!svc->salesHelper().createSale(sale)) {
                std::fprintf(stderr, "a sale was refused\n");
                return 1;
            }
            recorder.end();
        }
        recorded = recorder.documents();
    }
    std::vector<double> aloneTimes, aloneCpu, saleTimes, saleCpu;
    double bare = 0;
    size_t statements = 0;
    {
        const Till till(copy);
        auto &svc = till.svc;
        const BenchCatalog &catalog = *till.catalog;
        Database &db = svc->database();
        for (size_t i = 0; i < recorded.size(); ++i) {
            const Bench::Timed alone = Bench::runAlone(db, recorded[i]);
            if (i < size_t(kWarmUp))
                continue;
            aloneTimes.push_back(alone.wall);
            aloneCpu.push_back(alone.cpu);
            statements += recorded[i].statements.size();
        }
        // The program's own sales on the same connection after them, for comparison.
        for (int i = 0; i < count; ++i) {
            const Sell sale = catalog.cashSale(random, 10);
            const double cpuStart = Bench::threadCpuMs();
            const auto start = Bench::Clock::now();
            if (!svc->salesHelper().createSale(sale)) {
                std::fprintf(stderr, "a sale was refused\n");
                return 1;
            }
            saleTimes.push_back(Bench::msSince(start));
            saleCpu.push_back(Bench::threadCpuMs() - cpuStart);
        }
        bare = bareTransaction(db, int(recorded.back().changes), 200);
    }
    QFile::remove(copy);
    QFile::remove(copy + QStringLiteral("-wal"));
    QFile::remove(copy + QStringLiteral("-shm"));
    Bench::figure(QStringLiteral("sale_create_median"), Bench::median(saleTimes), QStringLiteral("ms"));
    Bench::figure(QStringLiteral("sale_create_cpu_median"), Bench::median(saleCpu), QStringLiteral("ms"));
    Bench::figure(QStringLiteral("sale_statements_per_sale"), double(statements) / double(count),
                  QStringLiteral("statements"));
    Bench::figure(QStringLiteral("sale_statements_alone_median"), Bench::median(aloneTimes), QStringLiteral("ms"));
    Bench::figure(QStringLiteral("sale_statements_alone_cpu_median"), Bench::median(aloneCpu), QStringLiteral("ms"));
    Bench::figure(QStringLiteral("bare_transaction_same_rows_median"), bare, QStringLiteral("ms"));
    Bench::figure(QStringLiteral("ratio_statements_alone_to_bare_transaction"), Bench::median(aloneTimes) / bare,
                  QStringLiteral("x"));
    return 0;
}

int runBenchmark(const QString &path)
{
    const bool build = !QFileInfo::exists(path);
    const auto buildStart = Bench::Clock::now();
    if (build)
        BenchStore::build(path);
    const double buildSeconds = Bench::msSince(buildStart) / 1000;

    auto svc = DatabaseService::open(nullptr, path);
    const User user = BenchStore::cashier(svc->database(), false);
    svc->setUser(user);
    const BenchCatalog catalog(svc->database(), user);
    if (catalog.size() == 0) {
        std::fprintf(stderr, "the store has no items\n");
        return 1;
    }
    std::mt19937 random(11);

    // Warm the caches of SQLite and of the statements first.
    for (int i = 0; i < 20; ++i)
        svc->salesHelper().createSale(catalog.cashSale(random, 10));

    // 1. Checkout.
    std::vector<double> saleTimes;
    saleTimes.reserve(kTimedSales);
    std::vector<double> saleCpu; // the processor time of the writing thread, without waits
    saleCpu.reserve(kTimedSales);
    qint64 changes = 0;
    const qint64 queuedBefore = queueRows(svc->database());
    const int pagesBefore = pagesWritten(svc->database());
    for (int i = 0; i < kTimedSales; ++i) {
        const Sell sale = catalog.cashSale(random, 10);
        const qint64 changedBefore = sqlite3_total_changes64(svc->database().handle());
        const double cpuStart = Bench::threadCpuMs();
        const auto start = Bench::Clock::now();
        const auto stored = svc->salesHelper().createSale(sale);
        saleTimes.push_back(Bench::msSince(start));
        saleCpu.push_back(Bench::threadCpuMs() - cpuStart);
        changes = sqlite3_total_changes64(svc->database().handle()) - changedBefore;
        if (!stored || stored->items.size() != 10) {
            std::fprintf(stderr, "sale %d was not stored\n", i);
            return 1;
        }
    }
    const double saleMedian = Bench::median(saleTimes);
    const double queuedPerSale = double(queueRows(svc->database()) - queuedBefore) / kTimedSales;
    const double pagesPerSale = double(pagesWritten(svc->database()) - pagesBefore) / kTimedSales;
    // The queue as a pass of the push leaves it (sent, so empty): what one sale adds then.
    svc->database().execute("DELETE FROM sync_queue");
    const qint64 emptyBefore = queueRows(svc->database());
    if (!svc->salesHelper().createSale(catalog.cashSale(random, 10))) {
        std::fprintf(stderr, "a sale was refused\n");
        return 1;
    }
    const double queuedAfterPush = double(queueRows(svc->database()) - emptyBefore);

    // 2. The same number of rows in a bare transaction, and the sale without one.
    const double bare = bareTransaction(svc->database(), int(changes), kTimedSales);
    std::vector<double> replays;
    size_t statements = 0;
    for (int i = 0; i < kReplays; ++i)
        replays.push_back(replayWithoutTransaction(*svc, catalog, random, statements));
    const double withoutTransaction = Bench::median(replays);

    // 3. Barcode look-ups.
    std::vector<double> lookups;
    std::uniform_int_distribution<int> anyUnit(0, catalog.unitCount() - 1);
    for (int i = 0; i < kLookups; ++i) {
        const QString serial = catalog.serialNo(anyUnit(random));
        const auto start = Bench::Clock::now();
        const auto item = svc->itemHelper().findItemBySerial(serial);
        lookups.push_back(Bench::msSince(start));
        if (!item || item->units.size() != 1) {
            std::fprintf(stderr, "barcode %s not found\n", serial.toUtf8().constData());
            return 1;
        }
    }

    // 4. Pages of 12 sales, newest first, as the sales list shows them.
    const int total = svc->rows().sales().count();
    std::vector<double> pages;
    std::vector<double> deepPages;
    std::uniform_int_distribution<int> firstPages(0, 99);
    for (int i = 0; i < kPages; ++i) {
        for (bool deep : {false, true}) {
            ListOptions options;
            options.limit = 12;
            options.offset = deep ? (total / 2 / 12 + firstPages(random)) * 12 : firstPages(random) * 12;
            options.orderBy = "createdAt DESC";
            const auto start = Bench::Clock::now();
            const auto page = svc->rows().sales().find({}, options);
            (deep ? deepPages : pages).push_back(Bench::msSince(start));
            if (page.size() != 12 || page.front().items.isEmpty()) {
                std::fprintf(stderr, "short page\n");
                return 1;
            }
        }
    }

    // 5. Counting every sale.
    std::vector<double> counts;
    for (int i = 0; i < kCounts; ++i) {
        const auto start = Bench::Clock::now();
        const int n = svc->rows().sales().count();
        counts.push_back(Bench::msSince(start));
        if (n < BenchStore::pastSales()) {
            std::fprintf(stderr, "only %d sales\n", n);
            return 1;
        }
    }

    if (build)
        Bench::figure(QStringLiteral("store_build"), buildSeconds, QStringLiteral("s"));
    Bench::figure(QStringLiteral("store_sales"), total, QStringLiteral("sales"));
    Bench::figure(QStringLiteral("sale_create_median"), saleMedian, QStringLiteral("ms"));
    Bench::figure(QStringLiteral("sale_create_p90"), percentile(saleTimes, 0.9), QStringLiteral("ms"));
    Bench::figure(QStringLiteral("sale_create_max"), percentile(saleTimes, 1), QStringLiteral("ms"));
    Bench::figure(QStringLiteral("sale_create_cpu_median"), Bench::median(saleCpu), QStringLiteral("ms"));
    Bench::figure(QStringLiteral("sale_rows_written"), double(changes), QStringLiteral("rows"));
    Bench::figure(QStringLiteral("sale_queue_rows_per_sale"), queuedPerSale, QStringLiteral("rows"));
    Bench::figure(QStringLiteral("sale_queue_rows_after_push"), queuedAfterPush, QStringLiteral("rows"));
    Bench::figure(QStringLiteral("sale_pages_written_per_sale"), pagesPerSale, QStringLiteral("pages"));
    Bench::figure(QStringLiteral("sale_statements_written"), double(statements), QStringLiteral("statements"));
    Bench::figure(QStringLiteral("bare_transaction_same_rows_median"), bare, QStringLiteral("ms"));
    Bench::figure(QStringLiteral("sale_without_transaction_median"), withoutTransaction, QStringLiteral("ms"));
    Bench::figure(QStringLiteral("ratio_sale_to_bare_transaction"), saleMedian / bare, QStringLiteral("x"));
    Bench::figure(QStringLiteral("ratio_without_transaction_to_sale"), withoutTransaction / saleMedian,
                  QStringLiteral("x"));
    Bench::figure(QStringLiteral("find_item_by_serial_median"), Bench::median(lookups), QStringLiteral("ms"));
    Bench::figure(QStringLiteral("sales_page_12_median"), Bench::median(pages), QStringLiteral("ms"));
    Bench::figure(QStringLiteral("sales_page_12_middle_median"), Bench::median(deepPages), QStringLiteral("ms"));
    Bench::figure(QStringLiteral("count_sales_median"), Bench::median(counts), QStringLiteral("ms"));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    DateTimes::cacheLocalTimeZone();
    QCoreApplication app(argc, argv);
    try {
        if (argc == 3 && std::strcmp(argv[1], "--loop") == 0) {
            const QString path = QString::fromLocal8Bit(argv[2]);
            AppPaths::setSupportDir(QFileInfo(path).absolutePath());
            return BenchLoop::run(path);
        }
        const bool sales = argc == 4 && std::strcmp(argv[1], "--sales") == 0;
        if (sales || (argc == 4 && std::strcmp(argv[1], "--statements") == 0)) {
            const QString path = QFileInfo(QString::fromLocal8Bit(argv[3])).absoluteFilePath();
            const int count = std::atoi(argv[2]);
            if (count <= 0 || !QFileInfo::exists(path)) {
                std::fprintf(stderr, "bench_sales: %s needs a count above 0 and an existing store\n", argv[1]);
                return 2;
            }
            AppPaths::setSupportDir(QFileInfo(path).absolutePath());
            return sales ? runSales(path, count) : runStatementsAlone(path, count);
        }
        if (argc == 3 && std::strcmp(argv[1], "--build") == 0) {
            const QString path = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
            if (QFileInfo::exists(path)) {
                std::fprintf(stderr, "bench_sales: %s exists already\n", argv[2]);
                return 1;
            }
            AppPaths::setSupportDir(QFileInfo(path).absolutePath());
            BenchStore::build(path);
            return 0;
        }
        if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
            std::fprintf(stderr, "usage: bench_sales [store] | bench_sales --loop <store> | bench_sales --build <store> | "
                                 "bench_sales --sales <count> <store> | bench_sales --statements <count> <store>\n");
            return 2;
        }
        QTemporaryDir tmp;
        const QString path = argc == 2 ? QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath()
                                       : tmp.filePath(QStringLiteral("sarvo.db"));
        AppPaths::setSupportDir(QFileInfo(path).absolutePath());
        return runBenchmark(path);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_sales: %s\n", e.what());
        return 1;
    }
}
