// Every kind of document the helpers store, written while SQLite's allocator fails one
// allocation (the n-th of the attempt, n swept over the document's allocations): an
// attempt either fails and leaves the store as it was (the in-memory balances with it),
// or is reported done and is stored whole, as the same document stored without a fault
// is: the same rows in each table, no NULL or empty text where that one has a value, the
// same moves of every balance and stock, its lines equal to its header, every balance
// equal to its vouchers and every stock to its movements.
#include "till_fixture.h"

#include "models/account.h"
#include "models/item.h"
#include "models/item_unit.h"
#include "services/helpers/bond_helper.h"
#include "services/helpers/document_support.h"
#include "services/helpers/item_helper.h"
#include "services/helpers/purchase_helper.h"
#include "services/helpers/sales_helper.h"
#include "services/catalog_import.h"
#include "services/service_parts.h"
#include "services/sync/sync_service.h"
#include "utils/money.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <thread>

namespace {

// SQLite's allocator, wrapped: once armed, the n-th allocation (or reallocation) made on
// the arming thread fails, once. The other threads (the checkpointer) are left alone.
class FailingAllocator
{
public:
    // Takes SQLite's allocator in place; SQLite is shut down first when it was started
    // (no connection is open between tests).
    static bool install()
    {
        if (s_installed)
            return true;
        if (sqlite3_config(SQLITE_CONFIG_GETMALLOC, &s_real) != SQLITE_OK) {
            sqlite3_shutdown();
            if (sqlite3_config(SQLITE_CONFIG_GETMALLOC, &s_real) != SQLITE_OK)
                return false;
        }
        static sqlite3_mem_methods wrapped = {&allocate, &release, &reallocate, &sizeOf, &roundUp,
                                              &start, &stop, nullptr};
        s_installed = sqlite3_config(SQLITE_CONFIG_MALLOC, &wrapped) == SQLITE_OK;
        return s_installed;
    }

    // From now on the `n`-th allocation of this thread fails (0: none; counted all the same).
    static void arm(long n)
    {
        s_count = 0;
        s_failAt = n;
        s_fired = false;
        s_thread.store(std::this_thread::get_id());
        s_armed.store(true);
    }
    // Whether the armed allocation came (and failed); the count of allocations made.
    static bool disarm()
    {
        s_armed.store(false);
        return s_fired;
    }
    static long count() { return s_count; }

private:
    static bool failNow()
    {
        if (!s_armed.load(std::memory_order_acquire) || s_thread.load() != std::this_thread::get_id())
            return false;
        if (++s_count != s_failAt)
            return false;
        s_fired = true;
        return true;
    }
    static void *allocate(int size) { return failNow() ? nullptr : s_real.xMalloc(size); }
    static void *reallocate(void *p, int size) { return failNow() ? nullptr : s_real.xRealloc(p, size); }
    static void release(void *p) { s_real.xFree(p); }
    static int sizeOf(void *p) { return s_real.xSize(p); }
    static int roundUp(int size) { return s_real.xRoundup(size); }
    static int start(void *) { return s_real.xInit(s_real.pAppData); }
    static void stop(void *) { s_real.xShutdown(s_real.pAppData); }

    static inline sqlite3_mem_methods s_real{};
    static inline bool s_installed = false;
    static inline std::atomic<bool> s_armed{false};
    static inline std::atomic<std::thread::id> s_thread{};
    // Touched by the armed thread only.
    static inline long s_count = 0;
    static inline long s_failAt = 0;
    static inline bool s_fired = false;
};

// Before SQLite starts, where the program allows it.
const bool kAllocatorInstalled = FailingAllocator::install();

// The tables a document or a catalog change writes, and the vouchers' monthly sums
// (a table without row numbers) derived from them.
const char *const kTables[] = {"sales",     "sales_items", "purchases",  "purchases_items", "bonds",
                               "accounts",  "items",       "item_units", "units",           "categories",
                               "device",    "sync_queue",  "stock_movements"};
const char *const kDerived[] = {"bond_month_sums"};

// The text of every row of the table, in order, as SQLite writes it (quick enough to
// take twice an attempt).
std::string rowsOf(Database &db, const char *table, const char *order)
{
    std::string columns;
    for (const Json &column : db.query(std::string("PRAGMA table_info(") + table + ")"))
        columns += (columns.empty() ? "" : ", ") + column["name"].get<std::string>();
    const Json rows = db.scalar("SELECT group_concat(json_array(" + columns + "), char(10)) FROM (SELECT * FROM "
                                + table + " ORDER BY " + order + ")");
    return std::string(table) + ":" + (rows.is_string() ? rows.get<std::string>() : std::string()) + "\n";
}

// What the store holds, for telling an attempt's effects.
struct Snapshot
{
    std::string content; // every row of kTables and kDerived
    std::map<std::string, qint64> lastRow;
    std::map<std::string, double> balances; // by account number, stored
    std::map<std::string, double> stock;    // by item id

    explicit Snapshot(Database &db)
    {
        for (const char *table : kTables) {
            content += rowsOf(db, table, "rowid");
            lastRow[table] = db.scalar(std::string("SELECT IFNULL(MAX(rowid), 0) FROM ") + table).get<qint64>();
        }
        for (const char *table : kDerived)
            content += rowsOf(db, table, "1, 2, 3");
        for (const Json &row : db.query("SELECT accountNo, balance FROM accounts"))
            balances[row["accountNo"].get<std::string>()] = row["balance"].get<double>();
        for (const Json &row : db.query("SELECT id, qty FROM items"))
            stock[row["id"].get<std::string>()] = row["qty"].get<double>();
    }
};

// What an attempt stored: new rows per table, the columns every new row of a table fills
// (not NULL, not an empty text), and the moves of balances and stock in cents and
// thousandths.
struct Effects
{
    std::map<std::string, qint64> newRows;
    std::map<std::string, std::set<std::string>> filled;
    std::map<std::string, qint64> balanceMoves;
    std::map<std::string, qint64> stockMoves;

    Effects(Database &db, const Snapshot &before)
    {
        const Snapshot after(db);
        for (const char *table : kTables) {
            const std::vector<Json> rows = db.query(std::string("SELECT * FROM ") + table + " WHERE rowid > ?",
                                                    Json::array({before.lastRow.at(table)}));
            if (rows.empty())
                continue;
            newRows[table] = qint64(rows.size());
            std::set<std::string> &columns = filled[table];
            for (auto it = rows.front().begin(); it != rows.front().end(); ++it)
                columns.insert(it.key());
            for (const Json &row : rows)
                for (auto it = row.begin(); it != row.end(); ++it)
                    if (it->is_null() || (it->is_string() && it->get<std::string>().empty()))
                        columns.erase(it.key());
        }
        for (const auto &[no, balance] : after.balances) {
            const auto was = before.balances.find(no);
            const qint64 moved = Money::cents(balance - (was == before.balances.end() ? 0 : was->second));
            if (moved != 0)
                balanceMoves[no] = moved;
        }
        // The items made by the attempt (under fresh ids) together.
        for (const auto &[id, qty] : after.stock) {
            const auto was = before.stock.find(id);
            const bool made = was == before.stock.end();
            const qint64 moved = std::llround((qty - (made ? 0 : was->second)) * 1000);
            if (moved != 0)
                stockMoves[made ? std::string("(new items)") : id] += moved;
        }
    }
};

std::string describe(const std::map<std::string, qint64> &values)
{
    std::string out;
    for (const auto &[key, value] : values)
        out += key + "=" + std::to_string(value) + " ";
    return out;
}

// The problems of the store as a whole: a balance off its vouchers (over the account and
// the accounts below it), a stock off its movements, a cached balance off the stored one.
std::vector<std::string> storeProblems(Till &till)
{
    std::vector<std::string> problems;
    Database &db = till.db();
    const char *balances = R"(
        WITH RECURSIVE
          posted(id, amount) AS (SELECT toAccount, price FROM bonds UNION ALL SELECT fromAccount, -price FROM bonds),
          above(id, no) AS (SELECT id, accountNo FROM accounts
                            UNION SELECT above.id, a.parentNo FROM above JOIN accounts a ON a.accountNo = above.no
                            WHERE IFNULL(a.parentNo, '') <> '')
        SELECT a.accountNo AS no, a.balance AS balance,
               (CASE a.type WHEN 'debtor' THEN 1 ELSE -1 END)
               * (SELECT TOTAL(p.amount) FROM above JOIN posted p ON p.id = above.id WHERE above.no = a.accountNo)
               AS vouchers
        FROM accounts a)";
    for (const Json &row : db.query(balances))
        if (!row["balance"].is_number() || std::abs(row["balance"].get<double>() - row["vouchers"].get<double>()) > 0.005)
            problems.push_back("account " + row["no"].get<std::string>() + " holds " + row["balance"].dump()
                               + ", its vouchers give " + row["vouchers"].dump());
    const char *stock = R"(
        SELECT i.id AS id, i.qty AS qty,
               (SELECT TOTAL(CASE m.type WHEN 'IN' THEN m.quantity WHEN 'OUT' THEN -m.quantity ELSE 0 END)
                FROM stock_movements m WHERE m.itemUnit = i.id) AS moved
        FROM items i)";
    for (const Json &row : db.query(stock))
        if (!row["qty"].is_number() || std::abs(row["qty"].get<double>() - row["moved"].get<double>()) > 1e-6)
            problems.push_back("item " + row["id"].get<std::string>() + " holds " + row["qty"].dump()
                               + ", its movements give " + row["moved"].dump());
    for (const Account &a : till.svc().accounts()) {
        const Json stored = db.scalar("SELECT balance FROM accounts WHERE id = ?", Json::array({ss(*a.id)}));
        if (!stored.is_number() || Money::cents(stored.get<double>()) != Money::cents(a.balance))
            problems.push_back("account " + a.accountNo.toStdString() + " is cached at " + std::to_string(a.balance)
                               + " but stored at " + stored.dump());
    }
    return problems;
}

// The new documents' lines against their headers, as the helpers read them back.
std::vector<std::string> documentProblems(Till &till, const Snapshot &before)
{
    std::vector<std::string> problems;
    for (const Json &row : till.db().query("SELECT id FROM sales WHERE rowid > ?",
                                           Json::array({before.lastRow.at("sales")}))) {
        const auto sale = till.svc().salesHelper().findSale(qs(row["id"].get<std::string>()));
        if (!sale || !DocumentSupport::linesAddUp(*sale))
            problems.push_back("sale " + row["id"].get<std::string>() + "'s lines are not its header");
    }
    for (const Json &row : till.db().query("SELECT id FROM purchases WHERE rowid > ?",
                                           Json::array({before.lastRow.at("purchases")}))) {
        const auto purchase = till.svc().purchaseHelper().findPurchase(qs(row["id"].get<std::string>()));
        if (!purchase || !DocumentSupport::linesAddUp(*purchase))
            problems.push_back("purchase " + row["id"].get<std::string>() + "'s lines are not its header");
    }
    return problems;
}

// A kind of document: `prepare` makes what the document needs (unfaulted), again after
// each attempt that stored one; `store` writes it, true when the helper reports it done.
struct Kind
{
    const char *name;
    std::function<void(Till &)> prepare;
    std::function<bool(Till &)> store;
};

// The tables of a catalog file: one item with two variations, its unit of measure and its
// category, named apart by `n` (a name or barcode stored already would be kept apart otherwise).
Json catalogTables(int n)
{
    const std::string tag = std::to_string(n);
    const auto variation = [&](const char *id, const char *serial, double factor) {
        return Json{{"id", id},           {"unitId", "m1"},      {"item", "i1"},     {"name", "حبة"},
                    {"nameEn", "Piece"},  {"serialNo", serial + tag}, {"qty", factor}, {"price", 2.0 * factor},
                    {"purchasePrice", 1.5}, {"minSellPrice", 0.0}, {"syncStatus", 1},
                    {"lastModified", "2026-12-01T10:00:00.000"}};
    };
    Json tables = Json::object();
    tables["units"] = Json::array({Json{{"id", "m1"}, {"name", "حبة" + tag}, {"nameEn", "Piece " + tag},
                                        {"syncStatus", 1}, {"lastModified", "2026-12-01T10:00:00.000"}}});
    tables["categories"] = Json::array({Json{{"id", "c1"}, {"name", "مشروبات" + tag}, {"nameEn", "Drinks " + tag},
                                             {"type", "item"}, {"image", nullptr}, {"syncStatus", 1},
                                             {"lastModified", "2026-12-01T10:00:00.000"}}});
    tables["items"] = Json::array({Json{{"id", "i1"},
                                        {"name", "شاي" + tag},
                                        {"nameEn", "Tea " + tag},
                                        {"image", nullptr},
                                        {"type", "item"},
                                        {"unit", "iu1"},
                                        {"taxPerc", 15.0},
                                        {"qty", 0.0},
                                        {"price", nullptr},
                                        {"category", "c1"},
                                        {"categoryName", "مشروبات" + tag},
                                        {"lowStockThreshold", 0},
                                        {"qtyReminderEnabled", 0},
                                        {"expiryReminderEnabled", 0},
                                        {"reorderIndex", 9999},
                                        {"units", Json::array({variation("iu1", "61", 1), variation("iu2", "62", 12)})},
                                        {"syncStatus", 1},
                                        {"lastModified", "2026-12-01T10:00:00.000"}}});
    return tables;
}

std::vector<Kind> documentKinds()
{
    // What the previous prepare made, for the next store.
    auto sale = std::make_shared<Sell>();
    auto purchase = std::make_shared<Buy>();
    auto counter = std::make_shared<int>(0);
    const auto nothing = [](Till &) {};
    const auto sold = [sale](const char *type) {
        return [sale, type](Till &t) {
            const auto stored = t.svc().salesHelper().createSale(t.sale(QString::fromLatin1(type)));
            ASSERT_TRUE(stored);
            *sale = *stored;
        };
    };
    const auto sell = [](const char *type) {
        return [type](Till &t) { return t.svc().salesHelper().createSale(t.sale(QString::fromLatin1(type))).has_value(); };
    };
    const QString who = QStringLiteral("admin"), whoName = QStringLiteral("Admin");
    return {
        {"cash sale", nothing, sell("Cash")},
        {"e-payment sale", nothing, sell("E-Payment")},
        {"dual sale", nothing, sell("Dual")},
        {"delayed sale", nothing, sell("Delayed")},
        {"partial sale return", sold("Cash"),
         [=](Till &t) {
             return t.svc()
                 .salesHelper()
                 .processReturn(false, *sale->id, QStringLiteral("broken"),
                                {Till::sold(kWater, kBottle, QStringLiteral("Bottle"), 2, 10, 1.5)}, who, whoName)
                 .has_value();
         }},
        {"whole sale return", sold("Dual"),
         [=](Till &t) {
             return t.svc().salesHelper().processReturn(true, *sale->id, QStringLiteral("whole"), {}, who, whoName).has_value();
         }},
        {"credit note", sold("Delayed"),
         [=](Till &t) {
             return t.svc()
                 .salesHelper()
                 .createCreditNote({Till::sold(kJuice, kCan, QStringLiteral("Can"), 2, 1, 0.15)}, *sale->id, QString(), who,
                                   whoName)
                 .has_value();
         }},
        {"debit note", sold("Cash"),
         [=](Till &t) {
             return t.svc()
                 .salesHelper()
                 .createDebitNote({Till::sold(kWater, kBottle, QStringLiteral("Bottle"), 3, 0.5, 0.075)}, *sale->id,
                                  QString(), who, whoName)
                 .has_value();
         }},
        {"purchase", nothing, [](Till &t) { return t.svc().purchaseHelper().createPurchase(t.purchase()).has_value(); }},
        {"purchase return",
         [purchase](Till &t) {
             const auto stored = t.svc().purchaseHelper().createPurchase(t.purchase());
             ASSERT_TRUE(stored);
             *purchase = *stored;
         },
         [=](Till &t) {
             BuyItem back = purchase->items.front();
             back.qty = 1;
             return t.svc()
                 .purchaseHelper()
                 .processReturn(false, *purchase->id, QStringLiteral("damaged"), {back}, who, whoName)
                 .has_value();
         }},
        {"voucher", nothing,
         [](Till &t) {
             Bond b;
             b.serialNo = ServiceParts::documentCounters(t.svc()).getCurrentBondNo();
             b.fromAccount = t.accountId(QStringLiteral("12101"));
             b.fromName = QStringLiteral("الصندوق");
             b.toAccount = t.accountId(kSupplier);
             b.toName = QStringLiteral("نور");
             b.user = QStringLiteral("admin");
             b.userName = QStringLiteral("Admin");
             b.type = QStringLiteral("outgoing");
             b.note = QStringLiteral("دفعة");
             b.price = 12.5;
             b.createdAt = DateTimes::now();
             return t.svc().bondHelper().createBond(b).has_value();
         }},
        {"catalog import", nothing,
         [counter](Till &t) {
             SyncService &sync = t.svc().syncService();
             const ImportQueue queue = [&sync](const char *table, const std::string &id, const char *operation) {
                 sync.markForSync(QString::fromLatin1(table), QString::fromStdString(id), QString::fromLatin1(operation));
             };
             CatalogImport import(t.db(), queue, ConflictResolution::keepBoth, t.supportDir(),
                                  nullptr);
             const ImportResult r = import.run(catalogTables(++*counter));
             return r.isSuccess && r.errors.isEmpty();
         }},
        {"item save", nothing,
         [counter](Till &t) {
             const QString tag = QString::number(++*counter);
             bool done = false;
             ServiceParts::atomicWrites(t.svc())([&] {
                 ItemHelper &items = t.svc().itemHelper();
                 Item item;
                 item.name = QStringLiteral("قهوة ") + tag;
                 item.nameEn = QStringLiteral("Coffee ") + tag;
                 item.type = QStringLiteral("item");
                 item.unit = QStringLiteral("cup-") + tag;
                 item.qty = 4;
                 item.category = QStringLiteral("cat");
                 item.categoryName = QStringLiteral("مشروبات");
                 const auto stored = items.createItem(item);
                 if (!stored)
                     throw std::runtime_error("the item was refused");
                 ItemUnit unit;
                 unit.id = item.unit;
                 unit.item = *stored->id;
                 unit.unitId = QStringLiteral("unit-Cup");
                 unit.name = QStringLiteral("كوب");
                 unit.nameEn = QStringLiteral("Cup");
                 unit.serialNo = QStringLiteral("cup-serial-") + tag;
                 unit.qty = 1;
                 unit.price = 7;
                 if (!items.createItemUnit(unit))
                     throw std::runtime_error("the variation was refused");
                 done = true;
             });
             return done;
         }},
    };
}

// Allocations between two tries: 1 tries every one of them. The documents make 400 to
// 1,100 each; every fifth keeps the sweep near 20 seconds.
constexpr long kStep = 5;

TEST(FailedAllocation, EveryDocumentFailsWholeOrIsStoredWhole)
{
    ASSERT_TRUE(kAllocatorInstalled || FailingAllocator::install()) << "SQLite's allocator cannot be replaced";
    Till till;
    int attempts = 0, stored = 0, failed = 0;
    for (const Kind &kind : documentKinds()) {
        SCOPED_TRACE(kind.name);
        // The document stored without a fault, twice: the second is the reference (its
        // statements are prepared by then, as in a running till).
        std::optional<Effects> reference;
        long allocations = 0;
        for (int i = 0; i < 2; ++i) {
            kind.prepare(till);
            const Snapshot before(till.db());
            FailingAllocator::arm(0);
            const bool done = kind.store(till);
            FailingAllocator::disarm();
            allocations = FailingAllocator::count();
            ASSERT_TRUE(done) << "refused without a fault";
            reference.emplace(till.db(), before);
        }
        ASSERT_GT(allocations, 0);
        int problems = 0;
        kind.prepare(till);
        for (long n = 1; problems < 3; n += kStep) {
            SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(allocations) + " failed");
            const Snapshot before(till.db());
            FailingAllocator::arm(n);
            bool done = false;
            std::string thrown;
            // What the helpers print of the failures is not kept.
            consoleOf([&] {
                try {
                    done = kind.store(till);
                } catch (const std::exception &e) {
                    thrown = e.what();
                }
            });
            const bool fired = FailingAllocator::disarm();
            ++attempts;
            std::vector<std::string> found = storeProblems(till);
            if (!done) {
                ++failed;
                if (Snapshot(till.db()).content != before.content)
                    found.push_back("failed (" + (thrown.empty() ? std::string("refused") : thrown)
                                    + ") but the store changed");
            } else {
                ++stored;
                const Effects effects(till.db(), before);
                if (effects.newRows != reference->newRows)
                    found.push_back("new rows " + describe(effects.newRows) + "instead of "
                                    + describe(reference->newRows));
                for (const auto &[table, columns] : reference->filled)
                    for (const std::string &column : columns)
                        if (effects.filled.count(table) && !effects.filled.at(table).count(column))
                            found.push_back(table + "." + column + " is left empty");
                if (effects.balanceMoves != reference->balanceMoves)
                    found.push_back("balances moved by " + describe(effects.balanceMoves) + "instead of "
                                    + describe(reference->balanceMoves));
                if (effects.stockMoves != reference->stockMoves)
                    found.push_back("stock moved by " + describe(effects.stockMoves) + "instead of "
                                    + describe(reference->stockMoves));
                for (const std::string &p : documentProblems(till, before))
                    found.push_back(p);
            }
            for (const std::string &p : found)
                ADD_FAILURE() << (done ? "reported done: " : "failed: ") << p;
            if (!found.empty())
                ++problems;
            if (!fired)
                break; // the document made fewer allocations than n: every one was tried
            if (done)
                kind.prepare(till);
        }
    }
    std::printf("%d attempts: %d stored, %d failed\n", attempts, stored, failed);
    expectStoreCheckPasses(till.path());
}

// A transaction whose ROLLBACK SQLite could not run (no memory for it) keeps the store's
// write lock only until the event loop turns: it is rolled back then, with no statement
// of the program's, so another connection (an import's own, say) writes at once.
TEST(FailedAllocation, ARollbackThatCouldNotRunIsRunAgainFromTheEventLoop)
{
    ASSERT_TRUE(kAllocatorInstalled || FailingAllocator::install()) << "SQLite's allocator cannot be replaced";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("store.db"));
    const auto db = Database::open(path);
    db->exec("CREATE TABLE t (x TEXT)");
    try {
        db->transaction([&] {
            db->execute("INSERT INTO t (x) VALUES ('taken back')");
            // The next allocation is the ROLLBACK's own.
            FailingAllocator::arm(1);
            throw std::runtime_error("refused");
        });
        ADD_FAILURE() << "the body's failure was not thrown";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "refused");
    }
    ASSERT_TRUE(FailingAllocator::disarm());
    ASSERT_EQ(sqlite3_get_autocommit(db->handle()), 0) << "the ROLLBACK ran although it had no memory";

    ASSERT_TRUE(eventually([&] { return sqlite3_get_autocommit(db->handle()) != 0; }, 10000));
    const auto other = Database::open(path);
    EXPECT_NO_THROW(other->execute("INSERT INTO t (x) VALUES ('written beside it')"));
    std::vector<std::string> rows;
    for (const Json &row : Database::openReadOnly(path)->query("SELECT x FROM t ORDER BY rowid"))
        rows.push_back(row["x"].get<std::string>());
    EXPECT_EQ(rows, std::vector<std::string>{"written beside it"});
    // The connection that failed writes on as well.
    EXPECT_NO_THROW(db->execute("INSERT INTO t (x) VALUES ('after')"));
}

// A store opened while one allocation of the opening fails: refused, or open with every
// setting and function of the store.
TEST(FailedAllocation, AStoreOpensWholeOrNotAtAll)
{
    ASSERT_TRUE(kAllocatorInstalled || FailingAllocator::install()) << "SQLite's allocator cannot be replaced";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("store.db"));
    Database::open(path)->exec("CREATE TABLE t (x REAL)");
    int opened = 0;
    for (long n = 1;; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n) + " failed");
        std::unique_ptr<Database> db;
        FailingAllocator::arm(n);
        try {
            db = Database::open(path);
        } catch (const DatabaseError &) {
        }
        const bool fired = FailingAllocator::disarm();
        if (db) {
            ++opened;
            EXPECT_EQ(db->scalar("PRAGMA journal_mode"), "wal");
            EXPECT_EQ(db->scalar("PRAGMA synchronous"), 2);
            EXPECT_EQ(db->scalar("PRAGMA recursive_triggers"), 1);
            Json cents;
            EXPECT_NO_THROW(cents = db->scalar("SELECT money_cents(2.5)"));
            EXPECT_EQ(cents, 250);
        }
        if (!fired)
            break;
    }
    EXPECT_GT(opened, 0);
}

// A transaction whose body throws, or whose inner transaction throws and is caught (as
// the catalog import does with a row it cannot write), while one allocation fails: the
// rows the body wrote are stored as they are without a fault or not at all, never with
// the thrown part's row, and the next transaction is stored.
TEST(FailedAllocation, WhatAThrowingBodyWroteIsTakenBack)
{
    ASSERT_TRUE(kAllocatorInstalled || FailingAllocator::install()) << "SQLite's allocator cannot be replaced";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("store.db"));
    const auto db = Database::open(path);
    db->exec("CREATE TABLE t (x TEXT)");
    const auto write = [&](const char *x) { db->execute("INSERT INTO t (x) VALUES (?)", Json::array({x})); };
    struct Case
    {
        const char *name;
        std::function<void()> body;
        std::vector<std::string> stored; // without a fault; none when the body throws
    };
    const std::vector<Case> cases = {
        {"a body that throws",
         [&] {
             write("written");
             throw std::runtime_error("refused");
         },
         {}},
        {"an inner body that throws, caught",
         [&] {
             write("kept");
             try {
                 db->transaction([&] {
                     write("taken back");
                     throw std::runtime_error("refused");
                 });
             } catch (const std::exception &) {
             }
         },
         {"kept"}},
    };
    // The rows a second connection reads: what is committed.
    const auto committed = [&] {
        std::vector<std::string> rows;
        for (const Json &row : Database::openReadOnly(path)->query("SELECT x FROM t ORDER BY rowid"))
            rows.push_back(row["x"].get<std::string>());
        return rows;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (long n = 1;; ++n) {
            SCOPED_TRACE("allocation " + std::to_string(n) + " failed");
            bool done = false;
            FailingAllocator::arm(n);
            try {
                db->transaction(c.body);
                done = true;
            } catch (const std::exception &) {
            }
            const bool fired = FailingAllocator::disarm();
            const std::vector<std::string> none;
            EXPECT_EQ(committed(), done ? c.stored : none);
            EXPECT_NO_THROW(db->transaction([&] { write("next"); }));
            EXPECT_EQ(db->scalar("SELECT count(*) FROM t WHERE x = 'next'"), 1);
            db->exec("DELETE FROM t");
            if (!fired)
                break;
        }
    }
}

} // namespace
