// Storing a downloaded table's file into the store: what the rows and their search
// index hold afterwards, whichever way the rows went in.
#include "sync_server_fixture.h"

#include "services/balance_engine.h"
#include "services/database.h"
#include "services/database_service.h"
#include "services/sync/sync_service.h"
#include "services/sync/table_download.h"
#include "test_support.h"
#include "utils/password_hash.h"

#include <QFile>
#include <functional>

namespace {

void writeReply(const QString &path, const Json &records)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray::fromStdString(records.dump()));
}

// Vouchers b<n> whose numbers are "s<n + 1>z".
Json vouchers(int count)
{
    Json out = Json::array();
    const Json model = sampleTables()["bonds"][0];
    for (int b = 0; b < count; ++b) {
        Json voucher = model;
        voucher["_id"] = "b" + std::to_string(b);
        voucher["serialNo"] = "s" + std::to_string(b + 1) + "z";
        out.push_back(voucher);
    }
    return out;
}

// The vouchers whose search index holds `text`, read through `db`.
qint64 indexed(Database &db, const std::string &text)
{
    return db.scalar("SELECT count(*) FROM bonds_search WHERE bonds_search MATCH ?", Json::array({text})).get<qint64>();
}

bool indexIsWhole(Database &db)
{
    try {
        db.execute("INSERT INTO bonds_search(bonds_search, rank) VALUES ('integrity-check', 1)");
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

// A connection that searched the vouchers' empty index before their download stores
// them, finds them through it, and keeps the index whole as it writes on: the rows
// written aside and copied in, or written from the reply, are indexed through FTS5's own
// statements, never by writing its tables (a connection keeps what it read of those).
TEST(DownloadedSearchIndex, ASearchBeforeTheDownloadSeesTheIndexAfterIt)
{
    for (const bool aside : {true, false}) {
        SCOPED_TRACE(aside ? "rows written aside" : "rows written from the reply");
        TempSupportDir dir;
        auto db = openMigratedStore(dir.file("sarvo.db"));
        const QString reply = dir.file("bonds.json");
        writeReply(reply, vouchers(3000));
        ASSERT_EQ(indexed(*db, "s2999z"), 0);

        const auto written = aside ? TableDownload::TableAside::start(*db, QStringLiteral("bonds"), reply) : nullptr;
        if (aside)
            ASSERT_TRUE(written && written->rowsOf(reply));
        ASSERT_EQ(TableDownload::storeFile(*db, QStringLiteral("bonds"), reply, written.get()), 3000);
        EXPECT_EQ(indexed(*db, "s2999z"), 1);
        EXPECT_EQ(indexed(*db, "s1z"), 1);
        EXPECT_TRUE(indexIsWhole(*db));

        // A voucher written afterwards, as any SQLite client writes one: the index's
        // trigger takes it, and the downloaded ones stay found.
        db->execute("INSERT INTO bonds (id, serialNo, fromAccount, fromName, toAccount, toName, user, userName, type, "
                    "price, createdAt) SELECT 'later', 'later77', fromAccount, fromName, toAccount, toName, user, "
                    "userName, type, price, createdAt FROM bonds WHERE id = 'b0'");
        EXPECT_EQ(indexed(*db, "later77"), 1);
        EXPECT_EQ(indexed(*db, "s2999z"), 1);
        EXPECT_EQ(indexed(*db, "s1500z"), 1);
        EXPECT_TRUE(indexIsWhole(*db));
        db->execute("UPDATE bonds SET serialNo = 'renamed88' WHERE id = 'b2998'");
        EXPECT_EQ(indexed(*db, "s2999z"), 0);
        EXPECT_EQ(indexed(*db, "renamed88"), 1);
        EXPECT_TRUE(indexIsWhole(*db));
    }
}

// The vouchers' monthly sums are summed aside with their rows (off the store's writer)
// and copied in with them: the store then holds exactly the sums of its vouchers, and
// keeps them following each later write.
TEST(DownloadedSearchIndex, MonthlySumsOfVouchersWrittenAsideAreTheVouchersSums)
{
    TempSupportDir dir;
    auto db = openMigratedStore(dir.file("sarvo.db"));
    const QString reply = dir.file("bonds.json");
    Json records = vouchers(600);
    for (size_t b = 0; b < records.size(); ++b) {
        records[b]["fromAccount"] = "a" + std::to_string(b % 7);
        records[b]["toAccount"] = "a" + std::to_string(b % 5 + 7);
        records[b]["price"] = 0.01 * double(b) + 0.005; // halves of a cent round as money does
        records[b]["createdAt"] = "2024-" + std::string(b % 12 < 9 ? "0" : "") + std::to_string(b % 12 + 1)
                                  + "-15T10:00:00.000";
    }
    writeReply(reply, records);
    const auto written = TableDownload::TableAside::start(*db, QStringLiteral("bonds"), reply);
    ASSERT_TRUE(written && written->rowsOf(reply));
    {
        auto scratch = Database::open(written->scratchPath());
        EXPECT_EQ(scratch->scalar("SELECT count(*) FROM bond_month_sums").get<qint64>(), 12 * 12);
    }
    ASSERT_EQ(TableDownload::storeFile(*db, QStringLiteral("bonds"), reply, written.get()), 600);
    ASSERT_TRUE(BalanceEngine::hasMonthSums(*db));
    // The sums as the store makes them from its vouchers, against those it holds.
    auto sums = [&] {
        return db->query("SELECT account, month, debit, credit FROM bond_month_sums ORDER BY account, month");
    };
    const Json copied = sums();
    db->exec("DROP TRIGGER bond_month_sums_insert");
    ASSERT_TRUE(BalanceEngine::ensureMonthSums(*db));
    EXPECT_EQ(copied, sums());
    EXPECT_EQ(copied.size(), 12u * 12u);

    auto debit = [&] {
        return db->scalar("SELECT debit FROM bond_month_sums WHERE account = 'a7' AND month = '2024-01'").get<qint64>();
    };
    const qint64 before = debit();
    db->execute("UPDATE bonds SET price = price + 1 WHERE id = 'b0'");
    EXPECT_EQ(debit(), before + 100);
}

// Rows written aside are copied only into tables that are all empty: a sales table that
// is empty while lines of an earlier download remain is written from the reply, without
// a copy tried and refused first, and keeps every line.
TEST(DownloadedSearchIndex, RowsWrittenAsideAreNotTriedWhereLinesRemain)
{
    TempSupportDir dir;
    auto db = openMigratedStore(dir.file("sarvo.db"));
    const Json sales = sampleTables()["sales"];
    Json earlier = sales[0]["items"][0];
    earlier["_id"] = "sl0";
    db->execute("INSERT INTO sales_items (id, item, name, qty, price, invoiceId) VALUES (?, 'i1', 'x', 1, 1, 'sa0')",
                Json::array({earlier["_id"]}));
    const QString reply = dir.file("sales.json");
    writeReply(reply, sales);
    const auto written = TableDownload::TableAside::start(*db, QStringLiteral("sales"), reply);
    ASSERT_TRUE(written && written->rowsOf(reply));
    int stored = 0;
    const std::string said = diagnosticsOf(
        [&] { stored = TableDownload::storeFile(*db, QStringLiteral("sales"), reply, written.get()); });
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(said.find("cannot be copied in"), std::string::npos) << said;
    EXPECT_EQ(db->scalar("SELECT group_concat(id, ' ') FROM (SELECT id FROM sales_items ORDER BY id)"), "sl0 sl1");
}

namespace {

// Stores `records` as the download of `table` into `db`; the error, or "" once stored.
std::string storeReply(Database &db, const TempSupportDir &dir, const char *table, const Json &records)
{
    const QString reply = dir.file(QStringLiteral("%1.json").arg(QLatin1String(table)));
    writeReply(reply, records);
    try {
        TableDownload::storeFile(db, QString::fromLatin1(table), reply);
    } catch (const std::exception &e) {
        return e.what();
    }
    return {};
}

} // namespace

// Names, notes and searched texts reach the store without control characters, whatever
// the server sent; a note or an address of several lines keeps its line ends and tabs.
// Ids, references and passwords are stored as they came.
TEST(DownloadedTexts, ControlCharactersAreLeftOutOfNamesNotesAndSearchTexts)
{
    using namespace std::string_literals;
    struct Case
    {
        const char *table;
        std::function<void(Json &)> send; // changes the sample record
        const char *query;                // the stored value
        const char *stored;
    };
    const std::vector<Case> cases{
        {"users", [](Json &r) { r["name"] = "Ad\u0007min"; }, "SELECT name FROM users", "Admin"},
        {"users", [](Json &r) { r["username"] = "ad\x1b[2Jmin"; }, "SELECT username FROM users", "ad[2Jmin"},
        {"items", [](Json &r) { r["name"] = "شاي\u0000أخضر"s; }, "SELECT name FROM items", "شايأخضر"},
        {"items", [](Json &r) { r["nameEn"] = "Green\ttea\n"; }, "SELECT nameEn FROM items", "Greentea"},
        {"items", [](Json &r) { r["categoryName"] = "Drin\u009bks"; }, "SELECT categoryName FROM items", "Drinks"},
        // A directional control left open goes, a pair stays.
        {"items", [](Json &r) { r["name"] = "Cola \u202eexe.gpj"; }, "SELECT name FROM items", "Cola exe.gpj"},
        {"accounts", [](Json &r) { r["name"] = "Sami \u2066050\u2069\u2067"; }, "SELECT name FROM accounts",
         "Sami \u2066050\u2069"},
        {"items", [](Json &r) { r["units"][0]["serialNo"] = "62810\r\n01"; }, "SELECT serialNo FROM item_units",
         "6281001"},
        {"items", [](Json &r) { r["units"][0]["name"] = "\u007fحبة"; }, "SELECT name FROM item_units", "حبة"},
        {"categories", [](Json &r) { r["nameEn"] = "Dri\u0085nks"; }, "SELECT nameEn FROM categories", "Drinks"},
        {"units", [](Json &r) { r["name"] = "\u0002حبة"; }, "SELECT name FROM units", "حبة"},
        {"accounts", [](Json &r) { r["name"] = "Sami\u0000"s; }, "SELECT name FROM accounts", "Sami"},
        {"accounts", [](Json &r) { r["address"] = "Line 1\r\nLine\u00072\tx"; }, "SELECT address FROM accounts",
         "Line 1\r\nLine2\tx"},
        {"accounts",
         [](Json &r) {
             r["accountNo"] = "11\u000101";
             r["phone"] = "050\t123";
         },
         "SELECT accountNo || '/' || phone FROM accounts", "1101/050123"},
        {"financial_periods", [](Json &r) { r["notes"] = "closed\nby\u001b hand"; }, "SELECT notes FROM financial_periods",
         "closed\nby hand"},
        {"sessions", [](Json &r) { r["userName"] = "Ad\u0008min"; }, "SELECT userName FROM sessions", "Admin"},
        {"sales", [](Json &r) { r["customerName"] = "Sa\u0000mi"s; }, "SELECT customerName FROM sales", "Sami"},
        {"sales", [](Json &r) { r["invoiceNo"] = "0000\u000300001"; }, "SELECT invoiceNo FROM sales", "000000001"},
        {"sales", [](Json &r) { r["items"][0]["name"] = "شا\u0001ي"; }, "SELECT name FROM sales_items", "شاي"},
        {"purchases", [](Json &r) { r["supplierName"] = "مور\u0007د"; }, "SELECT supplierName FROM purchases", "مورد"},
        {"purchases", [](Json &r) { r["items"][0]["unitName"] = "حبة\u0009"; }, "SELECT unitName FROM purchases_items",
         "حبة"},
        {"bonds", [](Json &r) { r["fromName"] = "Ca\u0000sh"s; }, "SELECT fromName FROM bonds", "Cash"},
        {"bonds", [](Json &r) { r["note"] = "Rent\tMay\n\u0007paid"; }, "SELECT note FROM bonds", "Rent\tMay\npaid"},
        {"bonds", [](Json &r) { r["_id"] = "b\u00071"; }, "SELECT id FROM bonds", "b\u00071"},
        {"stock_movements", [](Json &r) { r["notes"] = "count\u0000ed\n"s; }, "SELECT notes FROM stock_movements",
         "counted\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.table) + ": " + c.query);
        TempSupportDir dir;
        auto db = openMigratedStore(dir.file("sarvo.db"));
        Json record = sampleTables()[c.table][0];
        c.send(record);
        ASSERT_EQ(storeReply(*db, dir, c.table, Json::array({record})), "");
        EXPECT_EQ(db->scalar(c.query), c.stored);
    }
    // A password is hashed as it came: the text with its control character signs in.
    TempSupportDir dir;
    auto db = openMigratedStore(dir.file("sarvo.db"));
    Json user = sampleTables()["users"][0];
    user["password"] = "se\u0001cret";
    ASSERT_EQ(storeReply(*db, dir, "users", Json::array({user})), "");
    const QString stored = qs(db->scalar("SELECT password FROM users").get<std::string>());
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("se\u0001cret"), stored));
}

// The device record that provisions an installation keeps its names, notes and
// contact lines without control characters.
TEST(DownloadedTexts, TheDeviceRecordIsKeptWithoutControlCharacters)
{
    using namespace std::string_literals;
    TempSupportDir dir;
    auto svc = DatabaseService::open(nullptr, dir.file("sarvo.db"), [](Database &db, SyncParts parts) {
        return std::make_unique<SyncService>(db, std::move(parts), QUrl());
    });
    const Json payload{{"_id", "dev9"},
                       {"uuid", "uuid-recovered"},
                       {"company", {{"name", "Sho\u0007p Co"}}},
                       {"shopName", "متجر\u0000"s},
                       {"shopNameEn", "The\tShop"},
                       {"address", "Street 1\nCity\u001b"},
                       {"note", "Open\t9-5\n\u0008daily"},
                       {"contacts", Json::array({"050\u0001123"})},
                       {"currentSell", "000000010"},
                       {"currentBuy", "000000000"},
                       {"currentBond", "000000000"},
                       {"taxPerc", 15},
                       {"closeEvery", 12},
                       {"lastClosing", "2024-01-01T00:00:00.000"},
                       {"createdAt", "2024-01-01T00:00:00.000"}};
    ASSERT_TRUE(svc->syncService().handleDeviceRecovery(payload));
    const auto device = svc->device();
    ASSERT_TRUE(device);
    EXPECT_EQ(device->companyName, QStringLiteral("Shop Co"));
    EXPECT_EQ(device->shopName, QStringLiteral("متجر"));
    EXPECT_EQ(device->shopNameEn, QStringLiteral("TheShop"));
    EXPECT_EQ(device->address, QStringLiteral("Street 1\nCity"));
    EXPECT_EQ(device->note, QStringLiteral("Open\t9-5\ndaily"));
    EXPECT_EQ(device->contacts, QStringList{QStringLiteral("050123")});
}

namespace {

// `count` copies of `table`'s sample record, the i-th changed by `change`.
Json samples(const char *table, int count, const std::function<void(int, Json &)> &change)
{
    Json out = Json::array();
    for (int i = 0; i < count; ++i) {
        Json record = sampleTables()[table][0];
        change(i, record);
        out.push_back(record);
    }
    return out;
}

std::vector<std::string> storedIds(Database &db, const char *table)
{
    std::vector<std::string> ids;
    for (const Json &row : db.query(std::string("SELECT id FROM ") + table + " ORDER BY rowid"))
        ids.push_back(row["id"].get<std::string>());
    return ids;
}

} // namespace

using DownloadedAmountsTest = SyncServerTest;

// A downloaded record holding a number beyond the amount bound (a voucher of 9.2e16, a
// line's quantity, a balance, an opening balance inside a period, a variation's price)
// is left out with a warning and counted in the table's result; the rest of the table
// is stored, and its sums stay far from overflow. The vouchers are written aside (the
// store is a file): the same records are left out there.
TEST_F(DownloadedAmountsTest, RecordsBeyondTheAmountBoundAreLeftOutAndCounted)
{
    struct Case
    {
        const char *table;
        Json records;
        std::vector<std::string> stored;
    };
    const std::vector<double> prices{50, 9.2e16, 1e12, -2e12, -1e12};
    const std::vector<Case> cases{
        {"bonds", samples("bonds", 5, [&](int i, Json &r) {
             r["_id"] = "b" + std::to_string(i);
             r["serialNo"] = "00000000" + std::to_string(i);
             r["price"] = prices[size_t(i)];
         }),
         {"b0", "b2", "b4"}},
        {"sales", samples("sales", 3, [](int i, Json &r) {
             const std::string id = "sa" + std::to_string(i);
             r["_id"] = id;
             r["invoiceNo"] = "00000000" + std::to_string(i);
             r["items"][0]["_id"] = id + "l";
             r["items"][0]["invoiceId"] = id;
             if (i == 1)
                 r["items"][0]["qty"] = 1e13;
             if (i == 2)
                 r["total"] = "5e15"; // a number in a text reads as the number
         }),
         {"sa0"}},
        {"accounts", samples("accounts", 2, [](int i, Json &r) {
             r["_id"] = "a" + std::to_string(i);
             r["accountNo"] = "110" + std::to_string(i);
             if (i == 1)
                 r["creditLimit"] = 1e15;
         }),
         {"a0"}},
        {"financial_periods", samples("financial_periods", 2, [](int i, Json &r) {
             r["_id"] = "fp" + std::to_string(i);
             r["startDate"] = std::to_string(2020 + i) + "-01-01T00:00:00.000";
             r["endDate"] = std::to_string(2020 + i) + "-12-31T23:59:59.000";
             r["openingBalances"] = Json{{"1101", i == 1 ? 5e12 : 250.0}};
         }),
         {"fp0"}},
        {"items", samples("items", 2, [](int i, Json &r) {
             const std::string id = "i" + std::to_string(i);
             r["_id"] = id;
             r["name"] = "item " + id;
             r["unit"] = id + "u";
             r["units"][0]["_id"] = id + "u";
             r["units"][0]["item"] = id;
             r["units"][0]["serialNo"] = "62" + std::to_string(i);
             if (i == 1)
                 r["units"][0]["price"] = 2e12;
         }),
         {"i0"}},
    };
    Json seed = Json::object();
    for (const Case &c : cases)
        seed[c.table] = c.records;
    m_server.post(QStringLiteral("/__control/seed"), seed);

    TempSupportDir dir;
    auto svc = DatabaseService::open(nullptr, dir.file("sarvo.db"), [this](Database &db, SyncParts parts) {
        auto sync = std::make_unique<SyncService>(db, std::move(parts), m_server.url());
        sync->setPushInterval(3600000);
        return sync;
    });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        std::optional<TableDownloadResult> result;
        svc->syncService().recoverDataFromServer(QString::fromLatin1(c.table), nullptr,
                                                 [&](const TableDownloadResult &r) { result = r; });
        ASSERT_TRUE(waitUntil([&] { return result.has_value(); }, 30000));
        EXPECT_TRUE(result->ok) << result->error.toStdString();
        EXPECT_EQ(result->records, int(c.stored.size()));
        EXPECT_EQ(result->leftOut, int(c.records.size() - c.stored.size()));
        EXPECT_EQ(storedIds(svc->database(), c.table), c.stored);
    }
    EXPECT_EQ(storedIds(svc->database(), "sales_items"), std::vector<std::string>{"sa0l"});
    EXPECT_EQ(storedIds(svc->database(), "item_units"), std::vector<std::string>{"i0u"});
    EXPECT_EQ(svc->database().scalar("SELECT SUM(price) FROM bonds"), 50.0);
}
