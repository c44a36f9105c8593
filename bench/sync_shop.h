#pragma once

// The shop of bench_sync: the data folder the sync server's double serves (its tables'
// files), and the check of a store recovered from it against what was written.
#include "models/rounding_item.h"
#include "services/database.h"
#include "utils/json.h"

#include <QFile>
#include <QString>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace SyncShop {

// The big shop: 50,000 items with 100,000 unit variations, 200,000 sales with 1,000,000
// lines and 400,000 vouchers, 200,000 purchases with 1,000,000 lines; with BENCH_SMALL set,
// a fiftieth of it (for the test command's quick run).
struct Size
{
    int items = 50000;
    int sales = 200000;
    int purchases = 200000;
    int accounts = 400;
    int sessions = 2000;
    int movements = 1000; // half the items of the first thousand: an IN and an OUT each
};
inline const Size &size()
{
    static const Size big;
    static const Size small{1000, 4000, 4000, 400, 200, 1000};
    return qEnvironmentVariableIsSet("BENCH_SMALL") ? small : big;
}
inline constexpr int kLinesPerSale = 5;
inline constexpr int kLinesPerPurchase = 5;
inline constexpr int kVouchersPerSale = 2;
inline constexpr int kUsers = 5;
inline constexpr const char *kWhen = "2024-06-01T08:00:00.000";
// The marker of a complete data folder, naming its size.
inline QString completeMarker(const QString &dir)
{
    const Size &s = size();
    // ("-ids": the records' ids are made as the program makes them.)
    return dir + QStringLiteral("/.complete-%1-%2-%3-ids").arg(s.items).arg(s.sales).arg(s.purchases);
}

// Writes one table file of the double's data folder, element by element.
class TableWriter
{
public:
    TableWriter(const QString &dir, const char *table)
        : m_file(std::fopen((dir + u'/' + QLatin1String(table) + QStringLiteral(".json")).toLocal8Bit().constData(),
                            "wb"))
    {
        if (!m_file)
            throw std::runtime_error(std::string("cannot write the data of ") + table);
        std::fputc('[', m_file);
    }
    ~TableWriter()
    {
        std::fputs("]\n", m_file);
        std::fclose(m_file);
    }
    void add(const std::string &record)
    {
        if (m_count++ > 0)
            std::fputc(',', m_file);
        std::fwrite(record.data(), 1, record.size(), m_file);
    }

private:
    std::FILE *m_file;
    qint64 m_count = 0;
};

inline std::string str(const std::string &s)
{
    return '"' + s + '"';
}

// A record's id as the program makes them (BsonId: the milliseconds of its making in 11
// hexadecimal digits, then 13 more): the shop's records of one kind made one after
// another, so that their ids ascend as the server sends them. `kind` tells the tables'
// records apart.
inline std::string recordId(int kind, qint64 n)
{
    char id[32];
    std::snprintf(id, sizeof id, "%011llx%01x%012llx", 0x18fd3a5c400ULL + static_cast<unsigned long long>(n) * 1000,
                  kind, static_cast<unsigned long long>(n));
    return id;
}
enum IdKind { kItemId, kUnitId, kSaleId, kSaleLineId, kPurchaseId, kPurchaseLineId, kVoucherId, kMovementId };

inline void writeShop(const QString &dir)
{
    const std::string at = str(kWhen);
    {
        TableWriter users(dir, "users");
        for (int u = 0; u < kUsers; ++u)
            users.add(R"({"_id":"u)" + std::to_string(u) + R"(","name":"User )" + std::to_string(u)
                      + R"(","username":"user)" + std::to_string(u) + R"(","password":"secret)" + std::to_string(u)
                      + R"(","roles":["sell","buy"],"lastModified":)" + at + "}");
    }
    {
        TableWriter categories(dir, "categories");
        for (int c = 0; c < 50; ++c)
            categories.add(R"({"_id":"c)" + std::to_string(c) + R"(","name":"فئة )" + std::to_string(c)
                           + R"(","type":"sellAndPurchase"})");
        TableWriter units(dir, "units");
        units.add(R"({"_id":"un1","name":"حبة","nameEn":"Piece"})");
        units.add(R"({"_id":"un2","name":"كرتون","nameEn":"Carton"})");
    }
    {
        TableWriter items(dir, "items");
        for (int i = 0; i < size().items; ++i) {
            const std::string id = recordId(kItemId, i);
            std::string r = R"({"_id":")" + id + R"(","name":"صنف )" + std::to_string(i) + R"(","nameEn":"Item )"
                            + std::to_string(i) + R"(","type":"item","unit":")" + recordId(kUnitId, qint64(i) * 2)
                            + R"(","category":"c1","categoryName":"فئة 1","taxPerc":15,"qty":100,"reorderIndex":)"
                            + std::to_string(i) + R"(,"price":null,"qtyReminderEnabled":true,"lowStockThreshold":5,"units":[)";
            for (int v = 0; v < 2; ++v) {
                if (v)
                    r += ',';
                r += R"({"_id":")" + recordId(kUnitId, qint64(i) * 2 + v) + R"(","item":")" + id + R"(","unitId":"un)"
                     + std::to_string(v + 1) + R"(","name":")" + (v ? "كرتون" : "حبة") + R"(","serialNo":")"
                     + std::to_string(6000000000000LL + qint64(i) * 10 + v) + R"(","qty":)" + (v ? "12" : "1")
                     + R"(,"price":)" + (v ? "138" : "11.5") + R"(,"purchasePrice":8,"minSellPrice":0})";
            }
            items.add(r + "]}");
        }
    }
    {
        TableWriter accounts(dir, "accounts");
        for (int a = 0; a < size().accounts; ++a)
            accounts.add(R"({"_id":"a)" + std::to_string(a) + R"(","name":"حساب )" + std::to_string(a)
                         + R"(","accountNo":")" + std::to_string(1250000 + a)
                         + R"(","type":"debtor","subType":"budget","isGeneral":false,"isPrimary":false,"balance":0,"creditLimit":0,"parentNo":"125"})");
        TableWriter periods(dir, "financial_periods");
        periods.add(R"({"_id":"fp1","periodName":"2024","status":"open","startDate":"2024-01-01T00:00:00.000","endDate":"2024-12-31T23:59:59.000","createdAt":)"
                    + at
                    + R"(,"totalRevenue":0,"totalExpenses":0,"netIncome":0,"totalAssets":0,"totalLiabilities":0,"totalEquity":0,"isYearEnd":0})");
        TableWriter sessions(dir, "sessions");
        for (int s = 0; s < size().sessions; ++s)
            sessions.add(R"({"_id":"s)" + std::to_string(s) + R"(","user":"u0","userName":"User 0","started":)" + at
                         + R"(,"finished":)" + at + "}");
    }
    {
        TableWriter sales(dir, "sales");
        TableWriter bonds(dir, "bonds");
        char no[16];
        for (int s = 0; s < size().sales; ++s) {
            const std::string id = recordId(kSaleId, s);
            std::snprintf(no, sizeof no, "%09d", s + 1);
            std::string r = R"({"_id":")" + id + R"(","invoiceNo":")" + no
                            + R"(","user":"u0","userName":"User 0","type":"Cash","cash":57.5,"ePayment":0,"tax":7.5,"discount":0,"total":57.5,"paid":57.5,"createdAt":)"
                            + at + R"(,"items":[)";
            for (int l = 0; l < kLinesPerSale; ++l) {
                const qint64 itemNo = (qint64(s) * kLinesPerSale + l) % size().items;
                const std::string item = recordId(kItemId, itemNo);
                const std::string unit = recordId(kUnitId, itemNo * 2);
                if (l)
                    r += ',';
                r += R"({"_id":")" + recordId(kSaleLineId, qint64(s) * kLinesPerSale + l) + R"(","item":")" + item
                     + R"(","name":"صنف","unit":")" + unit + R"(","unitName":"حبة","qty":1,"price":10,"tax":1.5,"discount":0,"invoiceId":")" + id
                     + R"(","extras":""})";
            }
            sales.add(r + "]}");
            for (int b = 0; b < kVouchersPerSale; ++b) {
                char serial[16];
                std::snprintf(serial, sizeof serial, "%09d", s * kVouchersPerSale + b + 1);
                bonds.add(R"({"_id":")" + recordId(kVoucherId, qint64(s) * kVouchersPerSale + b) + R"(","serialNo":")" + serial
                          + R"(","fromAccount":"a1","fromName":"المبيعات","toAccount":"a2","toName":"الخزينة","user":"u0","userName":"User 0","type":")"
                          + (b ? "receipt" : "sale_cash") + R"(","price":57.5,"note":"Sale )" + no + R"(","createdAt":)"
                          + at + "}");
            }
        }
    }
    {
        TableWriter purchases(dir, "purchases");
        for (int p = 0; p < size().purchases; ++p) {
            const std::string id = recordId(kPurchaseId, p);
            std::string r = R"({"_id":")" + id + R"(","supplier":"a2","supplierName":"مورد","user":"u0","userName":"User 0","invoiceNo":")"
                            + std::to_string(p + 1)
                            + R"(","type":"Cash","cash":115,"ePayment":0,"tax":15,"discount":0,"total":115,"createdAt":)"
                            + at + R"(,"items":[)";
            // Purchase lines come without ids: the download gives them fresh ones.
            for (int l = 0; l < kLinesPerPurchase; ++l) {
                const qint64 itemNo = (qint64(p) * kLinesPerPurchase + l) % size().items;
                r += std::string(l ? "," : "") + R"({"item":")" + recordId(kItemId, itemNo) + R"(","name":"صنف","unit":")"
                     + recordId(kUnitId, itemNo * 2) + R"(","unitName":"حبة","invoiceId":")" + id + R"(","qty":2,"price":10,"tax":1.5})";
            }
            purchases.add(r + "]}");
        }
        // As the program writes them: the item's id, "IN" or "OUT" and a quantity above 0;
        // each item's adding up to the stock it came down with.
        TableWriter movements(dir, "stock_movements");
        for (int m = 0; m < size().movements; ++m) {
            const bool in = m % 2 == 0;
            movements.add(R"({"_id":")" + recordId(kMovementId, m) + R"(","item":")" + recordId(kItemId, m / 2)
                          + R"(","type":")" + (in ? "IN" : "OUT") + R"(","user":"u0","quantity":)"
                          + (in ? "101" : "1") + R"(,"createdAt":)" + at + "}");
        }
    }
    QFile marker(completeMarker(dir));
    marker.open(QIODevice::WriteOnly);
}

// The recovered store against what writeShop wrote: every table's rows, the documents'
// sums, and the totals the recovery makes again (the balances posted from the vouchers,
// the stock as it came down). Prints each mismatch.
inline bool recoveredEqualsSource(Database &db)
{
    struct Expected
    {
        const char *what;
        std::string sql;
        double value;
    };
    auto count = [](const char *table) { return std::string("SELECT COUNT(*) FROM ") + table; };
    // What the program makes of its own, apart from what it recovered: the reserved
    // rounding service (made when the recovery finishes, the shop's server having none),
    // queued for the server as the one change to push.
    const std::string rounding = "'" + RoundingLine::kItemId.toStdString() + "'";
    const std::string ownItems = "SELECT COUNT(*) FROM items WHERE id = " + rounding;
    const std::string ownQueued = "SELECT COUNT(*) FROM sync_queue WHERE tableName = 'items' AND operation = 'CREATE' "
                                  "AND recordId = " + rounding;
    const std::string recovered = " WHERE id <> " + rounding;
    const double voucherAmount = 57.5;
    const Size &n = size();
    const double sales = n.sales, purchases = n.purchases, items = n.items;
    const std::vector<Expected> expected{
        {"rounding service (the program's own)", ownItems, 1},
        {"rounding service queued for the server", ownQueued, 1},
        {"queued changes in all", "SELECT COUNT(*) FROM sync_queue", 1},
        {"users", count("users"), kUsers},
        {"categories", count("categories"), 50},
        {"units", count("units"), 2},
        {"items", count("items") + recovered, items},
        {"item_units", count("item_units"), items * 2},
        {"accounts", count("accounts"), double(n.accounts)},
        {"financial_periods", count("financial_periods"), 1},
        {"sessions", count("sessions"), double(n.sessions)},
        {"sales", count("sales"), sales},
        {"sales_items", count("sales_items"), sales * kLinesPerSale},
        {"purchases", count("purchases"), purchases},
        {"purchases_items", count("purchases_items"), purchases * kLinesPerPurchase},
        {"purchase lines with an id of their own", "SELECT COUNT(DISTINCT id) FROM purchases_items",
         purchases * kLinesPerPurchase},
        {"bonds", count("bonds"), sales * kVouchersPerSale},
        {"stock_movements", count("stock_movements"), double(n.movements)},
        {"sales' totals", "SELECT SUM(total) FROM sales", sales * 57.5},
        {"sales lines' amounts", "SELECT SUM(qty * price) FROM sales_items", sales * kLinesPerSale * 10},
        {"purchases' totals", "SELECT SUM(total) FROM purchases", purchases * 115},
        {"purchase lines' amounts", "SELECT SUM(qty * price) FROM purchases_items",
         purchases * kLinesPerPurchase * 20},
        {"vouchers' amounts", "SELECT SUM(price) FROM bonds", sales * kVouchersPerSale * voucherAmount},
        {"balance of a1 (every voucher's from-account)", "SELECT balance FROM accounts WHERE id = 'a1'",
         -sales * kVouchersPerSale * voucherAmount},
        {"balance of a2 (every voucher's to-account)", "SELECT balance FROM accounts WHERE id = 'a2'",
         sales * kVouchersPerSale * voucherAmount},
        {"other accounts with a balance", "SELECT COUNT(*) FROM accounts WHERE id NOT IN ('a1', 'a2') AND balance <> 0", 0},
        {"items' stock", "SELECT SUM(qty) FROM items" + recovered, items * 100.0},
        {"sales found by the search index", "SELECT COUNT(*) FROM sales_search WHERE sales_search MATCH '\"User 0\"'",
         sales},
        {"vouchers found by the search index",
         "SELECT COUNT(*) FROM bonds_search WHERE bonds_search MATCH '\"الخزينة\"'", sales * kVouchersPerSale},
    };
    bool equal = true;
    for (const Expected &e : expected) {
        const Json got = db.scalar(e.sql);
        if (!got.is_number() || got.get<double>() != e.value) {
            std::fprintf(stderr, "  recovered %s: %s, the source has %.2f\n", e.what, got.dump().c_str(), e.value);
            equal = false;
        }
    }
    if (equal)
        std::fprintf(stderr, "  the recovered store equals the source (%zu figures)\n", expected.size());
    return equal;
}

} // namespace SyncShop
