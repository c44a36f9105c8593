/*
 * Gives the benchmarks their clocks and medians, a recorder of the writes a connection makes, and
 * large synthetic stores to run on. Writes recorded between begin and end form a document, which
 * runAlone replays without the program around it to time the SQL by itself. The store is built in
 * layers: the device row, then accounts, catalog and sales, and after those purchases and manual
 * vouchers, which look up rows of the earlier layers. One share, set before main when BENCH_SMALL
 * is present, scales the counts of these layers, so their totals and serial numbers are worked out
 * from the count functions.
 */
#include "bench_support.h"

#include "models/account.h"
#include "models/rounding_item.h"
#include "models/user.h"
#include "services/database.h"
#include "services/database_service.h"
#include "services/enhanced_sales_extension.h"
#include "services/helpers/device_helper.h"
#include "services/database_model.h"
#include "services/models/table_definitions.h"
#include "utils/date_time.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <sqlite3.h>
#include <stdexcept>
#include <cstdio>
#include <map>

namespace Bench {
double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Takes a copy, so sorting leaves the caller's order alone. With an even number of values it
// returns the upper of the two middle ones, not their mean: 1, 2, 3, 4 gives 3. An empty list
// gives 0.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool small()
{
    // Runs once, at the first call, and the answer then holds for the whole process. Presence of
    // the variable is what counts: BENCH_SMALL=0 also asks for a small run.
    static const bool on = [] {
        const bool set = qEnvironmentVariableIsSet("BENCH_SMALL");
        if (set)
            BenchStore::useSmall();
        return set;
    }();
    return on;
}

int sized(int full, int quick)
{
    return small() ? quick : full;
}

namespace {
// Every benchmark's stores are small from its start in a small run.
[[maybe_unused]] const bool smallRun = small();
} // namespace

void figure(const QString &name, double value, const QString &unit)
{
    std::printf("%s: %.3f %s\n", name.toUtf8().constData(), value, unit.toUtf8().constData());
    // Output to a pipe or file is buffered in blocks, so without the flush a figure could be lost
    // if a later step ends the process abnormally.
    std::fflush(stdout);
}
// Opens no transaction of its own; the caller should hold one, or SQLite commits each row
// separately.
void insertCatalogItems(Database &db, int items, int variations)
{
    auto item = db.prepare("INSERT INTO items (id, name, nameEn, taxPerc, price, type, unit, category, "
                           "categoryName, qty, lowStockThreshold, qtyReminderEnabled, expiryReminderEnabled, "
                           "reorderIndex, syncStatus, lastModified) VALUES (?, ?, ?, 15.0, NULL, 'item', ?, ?, "
                           "'تصنيف', 100.0, 5, 1, 0, 9999, 0, '2025-01-01T10:00:00.000')");
    auto unit = db.prepare("INSERT INTO item_units (id, item, unitId, name, nameEn, serialNo, price, "
                           "minSellPrice, qty, purchasePrice, syncStatus, lastModified) VALUES (?, ?, ?, "
                           "'حبة', 'Piece', ?, ?, 0.0, ?, 8.25, 0, '2025-01-01T10:00:00.000')");
    for (int i = 0; i < items; ++i) {
        const std::string id = "item" + std::to_string(i);
        // The item's own unit is variation 0, whose row is inserted just below, so variations has
        // to be at least 1 for this id to lead anywhere.
        item.bind(1, std::string_view(id)).bind(2, std::string_view("صنف " + std::to_string(i)))
            .bind(3, std::string_view("Item " + std::to_string(i))).bind(4, std::string_view(id + "u0"))
            .bind(5, std::string_view("c" + std::to_string(i % 20)));
        item.run();
        for (int v = 0; v < variations; ++v) {
            const std::string uid = id + "u" + std::to_string(v);
            // Serial numbers leave ten places per item: item 3, variation 1 gets 6000000000031. An
            // eleventh variation would take the first serial of the next item. Variation 0 is the
            // single piece at 11.5; the others hold 12 pieces at 130.
            unit.bind(1, std::string_view(uid)).bind(2, std::string_view(id))
                .bind(3, std::string_view(v == 0 ? "un1" : "un2"))
                .bind(4, std::string_view(std::to_string(6000000000000LL + i * 10 + v)))
                .bind(5, v == 0 ? 11.5 : 130.0).bind(6, v == 0 ? 1.0 : 12.0);
            unit.run();
        }
    }
}

// The file's existence alone decides, so after a change to a fill function or its counts the old
// file must be deleted for the change to show.
void fillOnce(const QString &path, const std::function<void(Database &)> &fill)
{
    if (QFileInfo::exists(path))
        return;
    DatabaseModel model(QStringLiteral("sarvo.db"), nullptr, TableDefinitions::getAllTables());
    // The tables have to exist before fill prepares its inserts. The clock starts after this, so
    // the printed time is that of the rows alone.
    model.init(path);
    const auto start = Clock::now();
    fill(*model.database());
    std::fprintf(stderr, "store filled in %.0f ms\n", msSince(start));
}

double medianOpenMs(const QString &path)
{
    // Seven opens put the median at index 3 of the sorted times, which keeps one slow first open
    // out of the result. The model is local to the loop body, so each round closes its store
    // before the next opens it, and the closing is not timed.
    std::vector<double> opens;
    for (int i = 0; i < 7; ++i) {
        const auto start = Clock::now();
        DatabaseModel model(QStringLiteral("sarvo.db"), nullptr, TableDefinitions::getAllTables());
        model.init(path);
        opens.push_back(msSince(start));
    }
    return median(opens);
}

double threadCpuMs()
{
    // Counts the processor time of the calling thread alone, so two readings can be subtracted
    // only if both were taken on the same thread. Waiting for the disk shows up in wall time but
    // not here. 2 s and 500,000 ns give 2000.5.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000 + double(t.tv_nsec) / 1e6;
}

WriteRecorder::WriteRecorder(Database &db) : m_db(db)
{
    // SQLite keeps this object's address as the callback's context, so the recorder must stay
    // where it is while registered, and the database must outlive it. A connection holds one trace
    // callback: a second recorder on it would replace the first.
    sqlite3_trace_v2(m_db.handle(), SQLITE_TRACE_STMT, &WriteRecorder::trace, this);
}

WriteRecorder::~WriteRecorder()
{
    // Unregisters before the object goes; otherwise the next statement on the connection would
    // call back into freed memory.
    sqlite3_trace_v2(m_db.handle(), 0, nullptr, nullptr);
}

// Opens a new document and notes the connection's running total of changed rows, from which end
// works out the document's own number. Calls come in pairs: a second begin without an end would
// leave the first document without its count.
void WriteRecorder::begin()
{
    m_documents.emplace_back();
    m_changedBefore = sqlite3_total_changes64(m_db.handle());
    m_open = true;
}

void WriteRecorder::end()
{
    // The flag makes an end without a begin harmless: there may be no document at all for back()
    // to return.
    if (m_open)
        m_documents.back().changes = sqlite3_total_changes64(m_db.handle()) - m_changedBefore;
    m_open = false;
}

// SQLite calls this as a statement starts to run, with the statement and its SQL text. Being a
// plain C callback, it reaches the recorder through the context pointer given at registration.
int WriteRecorder::trace(unsigned, void *context, void *statement, void *text)
{
    auto *recorder = static_cast<WriteRecorder *>(context);
    const char *sql = static_cast<const char *>(text);
    if (!recorder->m_open || std::strncmp(sql, "--", 2) == 0)
        return 0; // a trigger's program: run by the statement that fires it
    // Compares the beginning of the text without regard to case. A write has to start with one of
    // the four words to be recorded; one that starts otherwise, for example with WITH, is passed
    // over and shows up in runAlone as a difference in changed rows.
    const auto startsWith = [sql](const char *word) { return sqlite3_strnicmp(sql, word, int(std::strlen(word))) == 0; };
    if (!startsWith("INSERT") && !startsWith("UPDATE") && !startsWith("DELETE") && !startsWith("REPLACE"))
        return 0;
    // The expanded text has the bound values written in, so it can be replayed later without any
    // binding. SQLite allocates it and it must be freed with sqlite3_free; it returns null when
    // memory or the length limit runs out, and the statement is then left out.
    if (char *expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt *>(statement))) {
        recorder->m_documents.back().statements.emplace_back(expanded);
        sqlite3_free(expanded);
    }
    return 0;
}

// Replays a document's writes in one transaction and measures them without the program's reads and
// calculations. The database has to be in the state the document started from: otherwise inserts
// may meet rows that already exist, or updates may reach a different number of rows.
Timed runAlone(Database &db, const WriteRecorder::Document &document)
{
    // Prepared here and finalized after: the connection's cache of statements is for the
    // program's texts, not for thousands of one-off ones.
    std::vector<sqlite3_stmt *> prepared;
    prepared.reserve(document.statements.size());
    for (const std::string &sql : document.statements) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db.handle(), sql.c_str(), int(sql.size()), &st, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot prepare a recorded statement: " + std::string(sqlite3_errmsg(db.handle())));
        prepared.push_back(st);
    }
    // Read after the preparing and before the clocks start, so neither the compiling of the
    // statements nor this call is part of the measured time.
    const qint64 changedBefore = sqlite3_total_changes64(db.handle());
    Timed out;
    const double cpuStart = threadCpuMs();
    const auto start = Clock::now();
    // Beginning and committing the transaction fall inside both clocks, as they are part of the
    // cost of a write.
    db.transaction([&] {
        for (sqlite3_stmt *st : prepared) {
            int rc = SQLITE_ROW;
            // A writing statement can also return rows, as with a RETURNING clause, so it is
            // stepped until it reports that it is done.
            while (rc == SQLITE_ROW)
                rc = sqlite3_step(st);
            if (rc != SQLITE_DONE)
                throw std::runtime_error("a recorded statement failed: " + std::string(sqlite3_errmsg(db.handle())));
        }
    });
    out.wall = msSince(start);
    out.cpu = threadCpuMs() - cpuStart;
    for (sqlite3_stmt *st : prepared)
        sqlite3_finalize(st);
    // Every row the document wrote is written again: no writing statement was missed.
    const qint64 changed = sqlite3_total_changes64(db.handle()) - changedBefore;
    // The total includes rows changed by triggers, which fire again during the replay although
    // their own statements were not recorded. A difference means the timing would be of other work
    // than the document's, so it is thrown away.
    if (changed != document.changes)
        throw std::runtime_error("the recorded statements changed " + std::to_string(changed) + " rows, the document "
                                 + std::to_string(document.changes));
    return out;
}

} // namespace Bench

namespace BenchStore {

namespace {
// A small store: this share of the full one's items, accounts and documents.
int smallShare = 1;
} // namespace

void useSmall()
{
    // Reached while static objects are still being set up. That works because smallShare starts
    // from a constant, which is in place before any such code runs, so its 1 cannot overwrite this
    // value later.
    smallShare = 100;
}

bool isSmall()
{
    return smallShare > 1;
}

int items()
{
    return kItems / smallShare;
}

int accounts()
{
    // The floor keeps room for customers and suppliers beside the seeded chart: a full count of
    // 2,000 would shrink to 20 and is raised to 100.
    return std::max(kAccounts / smallShare, 100);
}

int pastSales()
{
    return kPastSales / smallShare;
}

int pastPurchases()
{
    return kPastPurchases / smallShare;
}


// The store's first user (the seeded administrator), with or without the right to
// sell more than the stock holds.
User cashier(Database &db, bool sellIntoMinus)
{
    const auto row = db.queryOne("SELECT * FROM users ORDER BY rowid LIMIT 1");
    if (!row)
        throw std::runtime_error("the store has no user");
    User u = User::fromMap(*row);
    // Removed first in both cases, so that false really takes the right away and true does not
    // list it twice. The change is to the returned record; the row in the store stays as it is.
    u.roles.removeAll(QStringLiteral("sellIntoMinus"));
    if (sellIntoMinus)
        u.roles.append(QStringLiteral("sellIntoMinus"));
    return u;
}

Json deviceRow()
{
    // The three counters hold the last number used, as nine digits with leading zeros. The
    // functions that add past documents move them on to their own last number.
    return Json{{"id", "bench-device"},
                {"uuid", "bench-uuid"},
                {"companyName", "Bench"},
                {"shopName", "Bench"},
                {"currentSell", "000000000"},
                {"currentBuy", "000000000"},
                {"currentBond", "000000000"},
                {"taxPerc", 15.0},
                {"contacts", ""},
                {"lastModified", "2025-01-01T00:00:00.000"}};
}

// Customers under "125" and suppliers under "211" fill the seeded chart up to accounts().
void addAccounts(DatabaseService &svc)
{
    Database &db = svc.database();
    int count = int(svc.accounts().size());
    for (int i = 1; count < accounts(); ++i, ++count) {
        // Odd numbers make customers and even ones suppliers, from one running number: 1250001,
        // 2110002, 1250003. Four digits is the least width, so 10000 simply makes the number
        // longer.
        const bool customer = i % 2;
        Account a;
        const QString parent = customer ? QStringLiteral("125") : QStringLiteral("211");
        a.accountNo = parent + QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
        a.id = QStringLiteral("acc-") + a.accountNo;
        a.name = (customer ? QStringLiteral("Customer ") : QStringLiteral("Supplier ")) + a.accountNo;
        a.type = customer ? QStringLiteral("debtor") : QStringLiteral("creditor");
        a.subType = QStringLiteral("budget");
        a.parentNo = parent;
        db.insert("accounts", a.toMap());
    }
}

void addCatalog(Database &db)
{
    auto item = db.prepare("INSERT INTO items (id, name, nameEn, taxPerc, price, type, unit, category, categoryName, "
                           "qty, lowStockThreshold, qtyReminderEnabled, expiryReminderEnabled, reorderIndex, "
                           "syncStatus, lastModified) VALUES (?, ?, ?, 15.0, NULL, 'item', ?, 'c1', 'Food', 1000000.0, "
                           "5, 0, 0, 9999, 1, '2024-06-01T08:00:00.000')");
    auto unit =
        db.prepare("INSERT INTO item_units (id, item, unitId, name, nameEn, serialNo, price, minSellPrice, qty, "
                   "purchasePrice, syncStatus, lastModified) VALUES (?, ?, 'un1', ?, ?, ?, ?, 0.0, ?, 8.0, 1, "
                   "'2024-06-01T08:00:00.000')");
    // The stock each item opens with, as a movement of its own: the store's check adds an
    // item's movements up to its stock.
    auto opening = db.prepare("INSERT INTO stock_movements (id, itemUnit, type, quantity, priceAtTransaction, "
                              "reference, notes, user, createdAt, syncStatus, lastModified) VALUES (?, ?, 'IN', "
                              "1000000.0, 8.0, 'Opening stock', 'Opening stock', '', '2024-06-01T08:00:00.000', 1, "
                              "'2024-06-01T08:00:00.000')");
    for (int i = 0; i < items(); ++i) {
        const std::string id = "item" + std::to_string(i);
        // The movement names the item and not one of its variations, as the sale movements do, so
        // that one sum per item covers both. Its quantity has to equal the qty in the item's
        // insert above.
        opening.bind(1, std::string_view("open" + id)).bind(2, std::string_view(id));
        opening.run();
        item.bind(1, std::string_view(id))
            .bind(2, std::string_view("صنف " + std::to_string(i)))
            .bind(3, std::string_view("Item " + std::to_string(i)))
            .bind(4, std::string_view(id + "u0"));
        item.run();
        for (int v = 0; v < 2; ++v) {
            const std::string uid = id + "u" + std::to_string(v);
            // The carton is 12 pieces at 12 times the price: 12 × 11.5 = 138. Serials leave ten
            // places per item, and i is widened before it is multiplied.
            unit.bind(1, std::string_view(uid))
                .bind(2, std::string_view(id))
                .bind(3, std::string_view(v == 0 ? "حبة" : "كرتون"))
                .bind(4, std::string_view(v == 0 ? "Piece" : "Carton"))
                .bind(5, std::string_view(std::to_string(6000000000000LL + qint64(i) * 10 + v)))
                .bind(6, v == 0 ? 11.5 : 138.0)
                .bind(7, v == 0 ? 1.0 : 12.0);
            unit.run();
        }
    }
}

// Past cash sales of 5 lines, one every 150 seconds, each with its movements and voucher.
void addPastSales(DatabaseService &svc)
{
    // Needs the accounts 421 and 12101 and the catalog to be there, and leaves the transaction to
    // its caller.
    Database &db = svc.database();
    const std::string user = cashier(db, false).id->toStdString();
    const std::string salesId = svc.accountByNo(QStringLiteral("421"))->id->toStdString();
    const std::string cashId = svc.accountByNo(QStringLiteral("12101"))->id->toStdString();
    auto sale =
        db.prepare("INSERT INTO sales (id, invoiceId, invoiceNo, customer, customerName, customerTaxNo, user, "
                   "userName, type, cash, ePayment, tax, discount, total, paid, address, createdAt, syncStatus, "
                   "lastModified) VALUES (?, NULL, ?, NULL, NULL, NULL, ?, 'Admin', 'Cash', ?, 0.0, ?, 0.0, ?, "
                   "?, NULL, ?, 1, ?)");
    auto line =
        db.prepare("INSERT INTO sales_items (id, item, category, unit, unitName, unitNameEn, name, nameEn, qty, "
                   "price, tax, discount, invoiceId, extras, syncStatus, lastModified) VALUES (?, ?, 'c1', ?, "
                   "'حبة', 'Piece', ?, ?, 1.0, ?, ?, 0.0, ?, '', 1, ?)");
    auto move = db.prepare("INSERT INTO stock_movements (id, itemUnit, type, quantity, priceAtTransaction, reference, "
                           "notes, user, createdAt, syncStatus, lastModified) VALUES (?, ?, 'OUT', 1.0, ?, ?, "
                           "'Sale to Walk-in customer (حبة)', ?, ?, 1, ?)");
    auto bond = db.prepare("INSERT INTO bonds (id, serialNo, fromAccount, fromName, toAccount, toName, user, userName, "
                           "type, price, note, createdAt, syncStatus, lastModified) VALUES (?, ?, ?, 'المبيعات', ?, "
                           "'الخزينة الرئيسية', ?, 'Admin', 'sale_cash', ?, ?, ?, 1, ?)");
    const QDateTime first(QDate(2024, 6, 1), QTime(8, 0));
    char no[16];
    for (int s = 0; s < pastSales(); ++s) {
        const std::string id = "sale" + std::to_string(s);
        std::snprintf(no, sizeof no, "%09d", s + 1);
        // Every 150 seconds makes 576 sales a day. The widening to 64 bits keeps the product from
        // overflowing at large counts.
        const std::string when = DateTimes::toIso(first.addSecs(qint64(s) * 150)).toStdString();
        // Cash, total and paid are the same amount, so no change is given. Each line has quantity
        // 1, so the sale's tax is the line tax times the number of lines.
        sale.bind(1, std::string_view(id))
            .bind(2, std::string_view(no))
            .bind(3, std::string_view(user))
            .bind(4, kSaleTotal)
            .bind(5, kLinesPerSale * kLineTax)
            .bind(6, kSaleTotal)
            .bind(7, kSaleTotal)
            .bind(8, std::string_view(when))
            .bind(9, std::string_view(when));
        sale.run();
        const std::string reference = std::string("Sale ") + no;
        for (int l = 0; l < kLinesPerSale; ++l) {
            const std::string lineId = id + "l" + std::to_string(l);
            // Consecutive items, wrapping at the end of the catalog. The stock update after the
            // loop takes the same quantity from each item, which matches the movements when the
            // number of lines is a multiple of the number of items: 200 sales of 5 lines over 100
            // items take 10 from each.
            const int i = (s * kLinesPerSale + l) % items();
            const std::string itemId = "item" + std::to_string(i);
            line.bind(1, std::string_view(lineId))
                .bind(2, std::string_view(itemId))
                .bind(3, std::string_view(itemId + "u0"))
                .bind(4, std::string_view("صنف " + std::to_string(i)))
                .bind(5, std::string_view("Item " + std::to_string(i)))
                .bind(6, kLinePrice)
                .bind(7, kLineTax)
                .bind(8, std::string_view(id))
                .bind(9, std::string_view(when));
            line.run();
            move.bind(1, std::string_view("m" + lineId))
                .bind(2, std::string_view(itemId))
                .bind(3, kLinePrice)
                .bind(4, std::string_view(reference))
                .bind(5, std::string_view(user))
                .bind(6, std::string_view(when))
                .bind(7, std::string_view(when));
            move.run();
        }
        // The voucher goes from the sales account to the cash account and carries the invoice's
        // number as its serial.
        bond.bind(1, std::string_view("b" + id))
            .bind(2, std::string_view(no))
            .bind(3, std::string_view(salesId))
            .bind(4, std::string_view(cashId))
            .bind(5, std::string_view(user))
            .bind(6, kSaleTotal)
            .bind(7, std::string_view(reference + " - Cash"))
            .bind(8, std::string_view(when))
            .bind(9, std::string_view(when));
        bond.run();
    }
    // What the vouchers moved, up both chains; the stock the lines took.
    db.execute("UPDATE accounts SET balance = balance + ? WHERE accountNo IN ('421', '42', '4', '12101', '121', '12', "
               "'1')",
               Json::array({kSaleTotal * pastSales()}));
    // The reserved rounding service is no item sold: its stock stays as the opening made it.
    db.execute("UPDATE items SET qty = qty - ? WHERE id <> ?",
               Json::array({double(pastSales()) * kLinesPerSale / items(), ss(RoundingLine::kItemId)}));
    // Each sale wrote one voucher, so both counters end on the same number: after 200 sales,
    // 000000200.
    char last[16];
    std::snprintf(last, sizeof last, "%09d", pastSales());
    db.execute("UPDATE device SET currentSell = ?, currentBond = ?", Json::array({last, last}));
}

namespace {
// The tax is 15 percent of the price: 8 × 0.15 = 1.2.
constexpr double kPurchaseLinePrice = 8, kPurchaseLineTax = 1.2;
const char *const kPurchaseTypes[4] = {"Cash", "E-Payment", "Dual", "Delayed"};
} // namespace

bool hasPastPurchases(Database &db)
{
    // At least as many is enough, so purchases made by a benchmark on top of these do not cause
    // them to be added again.
    return db.scalar("SELECT COUNT(*) FROM purchases").get<qint64>() >= pastPurchases();
}

// Writes purchases, their lines and the device's counter. Stock, movements, vouchers and account
// balances are left as they are, so the stock does not reflect these purchases.
void addPastPurchases(DatabaseService &svc)
{
    Database &db = svc.database();
    const User user = cashier(db, false);
    const std::string userId = user.id->toStdString();
    // One supplier account serves for all the purchases; just the supplier name varies. Without an
    // account under 211 the id is an empty string.
    const Json supplier = db.scalar("SELECT id FROM accounts WHERE parentNo = '211' ORDER BY rowid LIMIT 1");
    const std::string supplierId = supplier.is_string() ? supplier.get<std::string>() : std::string();
    auto head = db.prepare("INSERT INTO purchases (id, invoiceId, invoiceNo, supplier, supplierName, supplierTaxNo, "
                           "user, userName, type, cash, ePayment, tax, discount, total, createdAt, syncStatus, "
                           "lastModified) VALUES (?, NULL, ?, ?, ?, NULL, ?, 'Admin', ?, ?, ?, ?, 0.0, ?, ?, 1, ?)");
    auto line = db.prepare("INSERT INTO purchases_items (id, item, name, nameEn, unit, unitName, unitNameEn, qty, price, "
                           "tax, invoiceId, expiryDate, syncStatus, lastModified) VALUES (?, ?, ?, ?, ?, 'حبة', "
                           "'Piece', 10.0, ?, ?, ?, NULL, 1, ?)");
    // The 10 is the quantity written into the line's insert, and the two must agree. A line comes
    // to 10 × (8 + 1.2) = 92, of which 12 is tax.
    const double total = kLinesPerPurchase * 10 * (kPurchaseLinePrice + kPurchaseLineTax);
    const double tax = kLinesPerPurchase * 10 * kPurchaseLineTax;
    const QDateTime first(QDate(2024, 6, 1), QTime(8, 0));
    char no[16];
    db.transaction([&] {
        for (int p = 0; p < pastPurchases(); ++p) {
            // Ids begin with the time in hexadecimal as record ids do, so that they sort by age.
            const QDateTime at = first.addSecs(qint64(p) * 150);
            const qint64 ms = at.toMSecsSinceEpoch();
            char id[32];
            // Eleven hexadecimal digits hold the milliseconds of these dates, and the zeros in
            // front make text order equal to time order. The 13 digits of p keep ids distinct;
            // together they are 24 characters, which fits the buffer with its end mark.
            std::snprintf(id, sizeof id, "%011llx%013d", static_cast<unsigned long long>(ms), p);
            std::snprintf(no, sizeof no, "%09d", p + 1);
            const std::string when = DateTimes::toIso(at).toStdString();
            const std::string type = kPurchaseTypes[p % 4];
            // Dual is paid half in cash and half electronically, and Delayed leaves both at 0, so
            // cash and ePayment add up to the total except for Delayed.
            const double cash = type == "Cash" ? total : type == "Dual" ? total / 2 : 0;
            const double ePayment = type == "E-Payment" ? total : type == "Dual" ? total / 2 : 0;
            head.bind(1, std::string_view(id))
                .bind(2, std::string_view(no))
                .bind(3, std::string_view(supplierId))
                .bind(4, std::string_view("Supplier " + std::to_string(p % 1000)))
                .bind(5, std::string_view(userId))
                .bind(6, std::string_view(type))
                .bind(7, cash)
                .bind(8, ePayment)
                .bind(9, tax)
                .bind(10, total)
                .bind(11, std::string_view(when))
                .bind(12, std::string_view(when));
            head.run();
            for (int l = 0; l < kLinesPerPurchase; ++l) {
                const int i = (p * kLinesPerPurchase + l) % items();
                const std::string itemId = "item" + std::to_string(i);
                line.bind(1, std::string_view(std::string(id) + "l" + std::to_string(l)))
                    .bind(2, std::string_view(itemId))
                    .bind(3, std::string_view("صنف " + std::to_string(i)))
                    .bind(4, std::string_view("Item " + std::to_string(i)))
                    .bind(5, std::string_view(itemId + "u0"))
                    .bind(6, kPurchaseLinePrice)
                    .bind(7, kPurchaseLineTax)
                    .bind(8, std::string_view(id))
                    .bind(9, std::string_view(when));
                line.run();
            }
        }
        // The counter is set in the same transaction as the rows, so it is not committed without
        // them.
        std::snprintf(no, sizeof no, "%09d", pastPurchases());
        db.execute("UPDATE device SET currentBuy = ?", Json::array({no}));
    });
}

void build(const QString &path)
{
    {
        // The block closes this connection before the service opens the file. The device row has
        // to exist by then, because addPastSales sets its counters with an UPDATE, which does
        // nothing on an empty table.
        DatabaseModel model(QStringLiteral("sarvo.db"), nullptr, TableDefinitions::getAllTables());
        model.init(path);
        model.database()->insert("device", deviceRow());
    }
    auto svc = DatabaseService::open(nullptr, path);
    EnhancedSalesExtension::initDeviceData(*svc);
    svc->database().transaction([&] {
        addAccounts(*svc);
        addCatalog(svc->database());
        addPastSales(*svc);
    });
}

namespace {
// One minute after the first sale. Both series advance by 150 seconds, so vouchers at 8:01:00 and
// 8:03:30 fall between sales at 8:00:00 and 8:02:30 and never share a time with one.
const QDateTime kFirstManualVoucher(QDate(2024, 6, 1), QTime(8, 1));
} // namespace

int manualVouchers()
{
    return kManualVouchers / smallShare;
}

void addManualVouchers(DatabaseService &svc)
{
    Database &db = svc.database();
    // Each past sale has one voucher, so a store with both kinds holds at least this many. That
    // makes a second call do nothing.
    if (db.scalar("SELECT COUNT(*) FROM bonds").get<qint64>() >= pastSales() + manualVouchers())
        return;
    const User user = cashier(db, false);
    const std::string userId = user.id->toStdString();
    const std::string cashId = svc.accountByNo(QStringLiteral("12101"))->id->toStdString();
    std::vector<std::pair<std::string, std::string>> customers;
    for (const Account &a : svc.accounts())
        if (a.parentNo == QStringLiteral("125") && a.id)
            customers.emplace_back(a.id->toStdString(), a.name.toStdString());
    // Also keeps the remainder by customers.size() below from dividing by zero.
    if (customers.empty())
        throw std::runtime_error("the store has no customers");
    auto bond = db.prepare("INSERT INTO bonds (id, serialNo, fromAccount, fromName, toAccount, toName, user, userName, "
                           "type, price, note, createdAt, syncStatus, lastModified) VALUES (?, ?, ?, ?, ?, ?, ?, "
                           "'Admin', ?, ?, NULL, ?, 1, ?)");
    const char *const types[3] = {"incoming", "outgoing", "transfer"};
    // What the vouchers move, per account (to: +, from: -), applied up the chains at the end.
    std::map<std::string, double> net;
    char no[16];
    db.transaction([&] {
        for (int v = 0; v < manualVouchers(); ++v) {
            // Ids begin with the time in hexadecimal as record ids do, so that they sort by age.
            const QDateTime when = kFirstManualVoucher.addSecs(qint64(v) * 150);
            char id[32];
            std::snprintf(id, sizeof id, "%011llx%013d", static_cast<unsigned long long>(when.toMSecsSinceEpoch()), v);
            std::snprintf(no, sizeof no, "%09d", pastSales() + v + 1);
            const auto &customer = customers[size_t(v) % customers.size()];
            // Every third voucher is a receipt, from customer to cash. The other two types,
            // outgoing and transfer, go from cash to the customer.
            const bool receipt = v % 3 == 0;
            const std::string stamp = DateTimes::toIso(when).toStdString();
            bond.bind(1, std::string_view(id))
                .bind(2, std::string_view(no))
                .bind(3, std::string_view(receipt ? customer.first : cashId))
                .bind(4, std::string_view(receipt ? customer.second : std::string("الخزينة الرئيسية")))
                .bind(5, std::string_view(receipt ? cashId : customer.first))
                .bind(6, std::string_view(receipt ? std::string("الخزينة الرئيسية") : customer.second))
                .bind(7, std::string_view(userId))
                .bind(8, std::string_view(types[v % 3]))
                .bind(9, 10.0 + v % 500)
                .bind(10, std::string_view(stamp))
                .bind(11, std::string_view(stamp));
            bond.run();
            // The same formula as the price bound above, and it must stay so, or the balances
            // would part from the vouchers. Prices run from 10 to 509 and start over: v = 499
            // gives 509, v = 500 gives 10.
            const double price = 10.0 + v % 500;
            net[receipt ? customer.first : cashId] -= price;
            net[receipt ? cashId : customer.first] += price;
        }
        for (const auto &[id, amount] : net) {
            const Account *at = svc.accountById(QString::fromStdString(id));
            // Climbs from the account to the top of its chart. The limit on steps ends the climb
            // even if the parents form a ring.
            for (size_t steps = 0; at && steps < svc.accounts().size(); ++steps) {
                // The sign follows the type of each account on the way up: a net of -10 lowers a
                // debtor's balance by 10 and raises that of any other type by 10.
                db.execute("UPDATE accounts SET balance = balance + ? WHERE id = ?",
                           Json::array({at->type == QLatin1String("debtor") ? amount : -amount, at->id->toStdString()}));
                at = at->parentNo ? svc.accountByNo(*at->parentNo) : nullptr;
            }
        }
        // Manual vouchers carry on from the sales' serials: with 200 sales and 50 vouchers they
        // run from 000000201 to 000000250.
        std::snprintf(no, sizeof no, "%09d", pastSales() + manualVouchers());
        db.execute("UPDATE device SET currentBond = ?", Json::array({no}));
    });
    // The rows were changed by direct SQL, so the service has to read the device and the chart
    // again to see the new counter and balances.
    svc.deviceHelper().reloadCachedDevice();
    svc.accountChart().reload();
}

// Can be called before each benchmark: every layer is added when its own test finds it missing, so
// an interrupted preparation goes on from the layers already present.
void ensureBigStore(const QString &path)
{
    if (!QFileInfo::exists(path))
        build(path);
    auto svc = DatabaseService::open(nullptr, path);
    if (!hasPastPurchases(svc->database()))
        addPastPurchases(*svc);
    addManualVouchers(*svc);
}

} // namespace BenchStore
