#pragma once

#include <QString>
#include <QtGlobal>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

class Database;
class DatabaseService;
struct User;

namespace Bench {
using Clock = std::chrono::steady_clock;
// BENCH_SMALL set: a small store and a quick run (the test command runs every benchmark
// so, to see that it runs to its end with its checks passing; its figures mean nothing).
// The stores of BenchStore are then small from the start (BenchStore::useSmall).
bool small();
// `full`, or `quick` in a small run.
int sized(int full, int quick);
double msSince(Clock::time_point start);
double median(std::vector<double> values);
// Prints one "figure: value unit" line.
void figure(const QString &name, double value, const QString &unit);
// Inserts `items` items ("item<i>", category "c<i % 20>") with `variations` unit
// variations each ("item<i>u<v>", barcode 6000000000000 + 10 i + v), inside the
// caller's transaction.
void insertCatalogItems(Database &db, int items, int variations);
// Makes a store at `path` and fills it with `fill` when no file is there, printing how
// long the filling took on the standard error.
void fillOnce(const QString &path, const std::function<void(Database &)> &fill);
// The median of seven openings of the store at `path` as the program opens it (with its
// migrations and start-up checks), in milliseconds.
double medianOpenMs(const QString &path);

// The calling thread's processor time so far, in milliseconds.
double threadCpuMs();

// The writing statements of documents written on `db` while the recorder lives, with
// their values, as SQLite runs them (a trigger's program is run by the statement that
// fires it), one list a document: `begin` starts a document, `end` closes it with the
// rows it changed. What the store takes for a document's rows without the program.
class WriteRecorder
{
public:
    explicit WriteRecorder(Database &db);
    ~WriteRecorder();
    WriteRecorder(const WriteRecorder &) = delete;
    WriteRecorder &operator=(const WriteRecorder &) = delete;

    void begin();
    void end();
    struct Document
    {
        std::vector<std::string> statements;
        qint64 changes = 0;
    };
    const std::vector<Document> &documents() const { return m_documents; }

private:
    static int trace(unsigned type, void *context, void *statement, void *text);

    Database &m_db;
    std::vector<Document> m_documents;
    qint64 m_changedBefore = 0;
    bool m_open = false;
};

// One recorded document's statements run on `db` (a copy of the store as it was before
// them), prepared first, then in one transaction: its wall and processor time. Throws
// when a statement fails or when they change another number of rows than the document.
struct Timed
{
    double wall = 0;
    double cpu = 0;
};
Timed runAlone(Database &db, const WriteRecorder::Document &document);
} // namespace Bench

// The full-size store the sales and checkout benchmarks share: the seeded chart with
// customers and suppliers up to kAccounts accounts, kItems items with two unit
// variations each, and kPastSales past cash sales of kLinesPerSale lines with their
// movements and vouchers.
namespace BenchStore {
constexpr int kItems = 50000;
constexpr int kAccounts = 2000;
constexpr int kPastSales = 200000;
constexpr int kLinesPerSale = 5;
constexpr double kLinePrice = 10, kLineTax = 1.5;
constexpr double kSaleTotal = kLinesPerSale * (kLinePrice + kLineTax);

// From now on the stores are built small (a hundredth of the items, documents and
// accounts, at least 100 accounts), for a quick run that checks itself; the counts
// below are those of the stores built.
void useSmall();
bool isSmall();
int items();
int accounts();
int pastSales();
int pastPurchases();

// The store's first user (the seeded administrator), with or without the right to
// sell more than the stock holds.
User cashier(Database &db, bool sellIntoMinus);
// Builds the store in a new file at `path`.
void build(const QString &path);

// The purchases of the full-size store: kPastPurchases past purchases of
// kLinesPerPurchase lines (10 pieces each), one every 150 seconds from 1 June 2024,
// of every payment type, all from one supplier; their lines only (no stock, no vouchers).
constexpr int kPastPurchases = 200000;
constexpr int kLinesPerPurchase = 5;
bool hasPastPurchases(Database &db);
void addPastPurchases(DatabaseService &svc);

// kManualVouchers manual vouchers between the cash box and the customers (receipts,
// payments and transfers in turn), one every 150 seconds from 1 June 2024, with the
// balances they move; nothing when the store holds them already.
constexpr int kManualVouchers = 200000;
// Those of the store built (a hundredth of them in a small one).
int manualVouchers();
void addManualVouchers(DatabaseService &svc);

// The big store: build() with the past purchases and the manual vouchers (200,000
// sales, 200,000 purchases, 400,000 vouchers, 50,000 items; about 1.5 GB), made or
// completed at `path`.
void ensureBigStore(const QString &path);
} // namespace BenchStore
