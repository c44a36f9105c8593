#include "services/database_service.h"
#include "services/helpers/text_search.h"
#include "services/database_model.h"
#include "services/models/table_definitions.h"
#include "services/opening_balances.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

// Collects the column called name in the order the rows arrive, so a query compared by position
// needs its own ORDER BY, and each query must return that column as text.
std::vector<std::string> names(Database &db, const std::string &sql, const Json &args = Json::array())
{
    std::vector<std::string> out;
    for (const auto &row : db.query(sql, args))
        out.push_back(row["name"].get<std::string>());
    return out;
}

TEST(ColumnSql, ClausesAndDefaults)
{
    // The positional values after the type are not-null, primary key, autoincrement and default:
    // {"id", integer, false, true, true} gives PRIMARY KEY AUTOINCREMENT without NOT NULL.
    struct Case { DatabaseColumn column; std::string clause; };
    // A default is written by its C++ type: qint64(0) gives 0, 0.0 keeps its decimal point, and a
    // string is quoted. CURRENT_TIMESTAMP is therefore stored as that very word, not as the time
    // of the insert.
    const std::vector<Case> cases = {
        {{"id", ColumnType::text, true, true}, "id TEXT PRIMARY KEY NOT NULL"},
        {{"id", ColumnType::integer, false, true, true}, "id INTEGER PRIMARY KEY AUTOINCREMENT"},
        {{"syncStatus", ColumnType::integer, false, false, false, qint64(0)}, "syncStatus INTEGER DEFAULT 0"},
        {{"status", ColumnType::text, true, false, false, std::string("open")}, "status TEXT NOT NULL DEFAULT 'open'"},
        {{"totalRevenue", ColumnType::real, true, false, false, 0.0}, "totalRevenue REAL NOT NULL DEFAULT 0.0"},
        {{"lastModified", ColumnType::datetime, false, false, false, std::string("CURRENT_TIMESTAMP")},
         "lastModified DATETIME DEFAULT 'CURRENT_TIMESTAMP'"},
        {{"blob", ColumnType::blob}, "blob BLOB"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.column.sql(), c.clause);
}

TEST(TableSql, StatementsAndAlters)
{
    const auto tables = TableDefinitions::getAllTables();
    // Fatal on a mismatch, because the loop and the fixed positions 4, 10 and 14 below index into
    // this list.
    ASSERT_EQ(tables.size(), 20u);
    const std::vector<std::string> order = {"users", "categories", "items", "item_units", "units", "accounts",
        "sessions", "sales", "sales_items", "purchases", "purchases_items", "bonds", "device", "stock_movements",
        "financial_periods", "sync_queue", "sync_metadata", "pos_printers", "price_previews", "price_preview_items"};
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(tables[i].tableName, order[i]);

    const auto &units = tables[4];
    EXPECT_EQ(units.createSql(), "CREATE TABLE IF NOT EXISTS units (id TEXT PRIMARY KEY NOT NULL, name TEXT, "
                                 "nameEn TEXT, syncStatus INTEGER DEFAULT 0, lastModified DATETIME DEFAULT "
                                 "'CURRENT_TIMESTAMP');");
    EXPECT_EQ(units.createIndexesSql(),
              std::vector<std::string>{"CREATE INDEX IF NOT EXISTS idx_units_sync ON units (syncStatus, lastModified);"});
    // The argument is what the table already has. With id, name and nameEn present, the two
    // remaining columns come back as one ALTER each, in declared order.
    EXPECT_EQ(units.generateAlterSql({"id", "name", "nameEn"}),
              (std::vector<std::string>{
                  "ALTER TABLE units ADD COLUMN syncStatus INTEGER DEFAULT 0;",
                  "ALTER TABLE units ADD COLUMN lastModified DATETIME DEFAULT 'CURRENT_TIMESTAMP';"}));
    // Names are compared exactly.
    EXPECT_EQ(units.generateAlterSql({"ID", "name", "nameEn", "syncStatus", "lastModified"}).size(), 1u);
    EXPECT_TRUE(units.generateIndexAlterSql({"idx_units_sync"}).empty());

    const auto &periods = tables[14];
    EXPECT_EQ(periods.indexes.back().createSql(),
              "CREATE UNIQUE INDEX IF NOT EXISTS idx_financial_periods_unique ON financial_periods (startDate, endDate);");
    // SQLite's ADD COLUMN appends at the end, so a column declared last sits in the same place in
    // a new table and in an older one that lacked only that column.
    const auto &purchaseLines = tables[10];
    EXPECT_EQ(purchaseLines.columns.back().name, "expiryDate");
}

TEST(Store, NewFileHasEveryDeclaredTableColumnAndIndex)
{
    TempSupportDir dir;
    auto db = openMigratedStore(dir.file("sarvo.db"));
    const auto tables = TableDefinitions::getAllTables();
    // Tables get their rowid in sqlite_master as they are created, which lets the declared ones be
    // compared by position. Names beginning with sqlite_ belong to SQLite itself.
    std::vector<std::string> created = names(*db, "SELECT name FROM sqlite_master WHERE type='table' AND name NOT "
                                                  "LIKE 'sqlite_%' ORDER BY rowid");
    // The declared tables first; after them the tables derived from them: the search
    // indexes (each with FTS5's own tables, and its table's copies of the rows a write
    // replaces) and the vouchers' monthly sums.
    std::vector<std::string> derived;
    for (const TextSearch::Index &index : TextSearch::indexes()) {
        // The empty suffix is the virtual table itself. There is no _content among the others,
        // since FTS5 makes that table only for an index that keeps its own copy of the text.
        const std::string name = TextSearch::indexName(index.table);
        for (const char *suffix : {"", "_data", "_idx", "_docsize", "_config"})
            derived.push_back(name + suffix);
        derived.push_back(index.table + "_replaced");
    }
    derived.push_back("bond_month_sums");
    // Each search index adds six names, five from FTS5 and one _replaced, and the monthly sums add
    // one more. Fatal because begin() + 20 and created[i] below rely on this size.
    ASSERT_EQ(created.size(), 20u + derived.size());
    std::vector<std::string> madeAfter(created.begin() + 20, created.end());
    // Both lists are sorted, so the order in which the derived tables are made does not matter,
    // only that none is lacking or extra.
    std::sort(madeAfter.begin(), madeAfter.end());
    std::sort(derived.begin(), derived.end());
    EXPECT_EQ(madeAfter, derived);
    for (size_t i = 0; i < tables.size(); ++i) {
        const auto &t = tables[i];
        EXPECT_EQ(created[i], t.tableName);
        // SQLite keeps the CREATE TABLE text as it was given, less the IF NOT EXISTS and ';'.
        const auto sql = db->scalar("SELECT sql FROM sqlite_master WHERE name=?", Json::array({t.tableName}));
        std::string expected = t.createSql();
        // Cuts by length, not by search: the first 27 characters go, whatever they are, so
        // createSql must begin with exactly this prefix. The units statement becomes "CREATE TABLE
        // units (...)".
        expected.replace(0, std::string("CREATE TABLE IF NOT EXISTS ").size(), "CREATE TABLE ");
        expected.pop_back();
        EXPECT_EQ(sql.get<std::string>(), expected);
        // The name filter leaves out the sqlite_autoindex entries that SQLite makes for primary
        // keys and unique constraints, so that only indexes created by a statement are counted.
        const auto indexes = names(*db, "SELECT name FROM sqlite_master WHERE type='index' AND tbl_name=? AND name NOT "
                                        "LIKE 'sqlite_%' ORDER BY name", Json::array({t.tableName}));
        EXPECT_EQ(indexes.size(), t.indexes.size()) << t.tableName;
    }
    EXPECT_TRUE(AutoMigration::pendingStatements(*db, tables).empty());
    // Thirteen synchronised tables carry a sync index; device and financial_periods do not.
    EXPECT_EQ(db->scalar("SELECT count(*) FROM sqlite_master WHERE type='index' AND name LIKE '%\\_sync' ESCAPE '\\'")
                  .get<int>(), 13);
}

TEST(Store, MigrationCompletesAndTouchesNothingElse)
{
    TempSupportDir dir;
    const QString path = dir.file("old.db");
    {
        // This handle goes out of scope before openMigratedStore opens the same file, so the
        // migration starts from what is on disk.
        auto db = Database::open(path);
        // An older declaration: units without its sync columns, with an extra column,
        // accounts holding an index by a declared name on other columns, no sales table.
        db->exec("CREATE TABLE units (id TEXT PRIMARY KEY NOT NULL, name TEXT, nameEn TEXT, legacy TEXT)");
        db->exec("INSERT INTO units (id, name, nameEn, legacy) VALUES ('u1', 'حبة', 'Piece', 'keep')");
        db->exec("CREATE TABLE accounts (id TEXT PRIMARY KEY NOT NULL, name TEXT, accountNo TEXT)");
        db->exec("CREATE INDEX idx_accounts_type ON accounts (name)");
        // A complete store has version 1 too, so the number cannot tell that this file is behind;
        // what it lacks shows only in its tables, columns and indexes.
        db->exec("PRAGMA user_version = 1");
    }
    auto db = openMigratedStore(path);
    const auto unitCols = names(*db, "SELECT name FROM pragma_table_info('units')");
    // The undeclared legacy column keeps its place, and the added ones follow it in declared
    // order.
    EXPECT_EQ(unitCols, (std::vector<std::string>{"id", "name", "nameEn", "legacy", "syncStatus", "lastModified"}));
    const auto row = db->queryOne("SELECT * FROM units WHERE id='u1'");
    ASSERT_TRUE(row);
    EXPECT_EQ((*row)["legacy"], "keep");
    // A row written before the ALTER reads the new column's default. The timestamp works only as a
    // quoted constant: SQLite refuses a real CURRENT_TIMESTAMP default when adding a column to a
    // table with rows.
    EXPECT_EQ((*row)["syncStatus"], 0);
    EXPECT_EQ((*row)["lastModified"], "CURRENT_TIMESTAMP");
    // The index that exists under a declared name keeps its own columns.
    const auto idx = db->scalar("SELECT sql FROM sqlite_master WHERE name='idx_accounts_type'");
    EXPECT_EQ(idx.get<std::string>(), "CREATE INDEX idx_accounts_type ON accounts (name)");
    EXPECT_TRUE(db->queryOne("SELECT name FROM sqlite_master WHERE name='sales'"));
    EXPECT_TRUE(db->queryOne("SELECT name FROM sqlite_master WHERE name='idx_sales_invoiceNo'"));
    EXPECT_TRUE(db->queryOne("SELECT name FROM sqlite_master WHERE name='idx_accounts_accountNo'"));
    // Nothing is pending although idx_accounts_type covers other columns than declared, because an
    // existing index is matched by name alone.
    EXPECT_TRUE(AutoMigration::pendingStatements(*db, TableDefinitions::getAllTables()).empty());
}

// The store's version is 1 for ever: the starts that convert what older stores hold
// mark their work in sync_metadata, once, and leave the version alone.
TEST(Store, TheVersionStaysOneAcrossStarts)
{
    TempSupportDir dir;
    {
        auto db = openMigratedStore(dir.file("sarvo.db"));
        EXPECT_EQ(db->scalar("PRAGMA user_version").get<qint64>(), 1);
        db->insert("device", Json{{"id", "dev1"}, {"uuid", "uuid-1"}, {"companyName", "شركة"}, {"shopName", "متجر"},
                                  {"currentSell", "000000000"}, {"currentBuy", "000000000"},
                                  {"currentBond", "000000000"}, {"taxPerc", 15.0}, {"contacts", ""}});
    }
    // The second pass opens a store that already carries the three marks, and the count must still
    // be 3.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        const auto service = DatabaseService::open(nullptr, dir.file("sarvo.db"));
        Database &db = service->database();
        EXPECT_EQ(db.scalar("PRAGMA user_version").get<qint64>(), 1);
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM sync_metadata WHERE tableName IN (?, ?, ?)",
                            Json::array({ss(OpeningBalances::kBalancesMark), ss(OpeningBalances::kCapitalMark),
                                         ss(OpeningBalances::kStockMark)}))
                      .get<qint64>(),
                  3);
    }
}

TEST(Store, ConstraintsOfTheDeclaredSchema)
{
    TempSupportDir dir;
    auto db = openMigratedStore(dir.file("sarvo.db"));
    // Two vouchers without a number collide on the unique empty serial.
    const std::string bond = "INSERT INTO bonds (id, fromAccount, fromName, toAccount, toName, user, userName, type, "
                             "price, createdAt) VALUES (?, 'a', 'A', 'b', 'B', 'u', 'U', 'transfer', 1, 'x')";
    db->execute(bond, Json::array({"b1"}));
    try {
        db->execute(bond, Json::array({"b2"}));
        FAIL() << "second voucher without number stored";
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.isConstraint());
    }
    // Queue ids are never reused.
    db->execute("INSERT INTO sync_queue (tableName, recordId, operation) VALUES ('units', 'x', 'CREATE')");
    const auto first = db->lastInsertRowId();
    // Emptying the table is the point: a plain INTEGER PRIMARY KEY would start again from 1, while
    // AUTOINCREMENT remembers the largest id ever given.
    db->exec("DELETE FROM sync_queue");
    db->execute("INSERT INTO sync_queue (tableName, recordId, operation) VALUES ('units', 'y', 'CREATE')");
    EXPECT_GT(db->lastInsertRowId(), first);
}

TEST(Store, UnopenableFileNamesFileAndReason)
{
    TempSupportDir dir;
    // SQLite creates a missing file but not its folders, so this open has to fail.
    const QString path = dir.file("missing/dir/sarvo.db");
    try {
        openMigratedStore(path);
        FAIL() << "opened a file in a missing folder";
    } catch (const DatabaseError &e) {
        EXPECT_NE(std::string(e.what()).find(path.toStdString()), std::string::npos) << e.what();
    }
    QFile garbage(dir.file("garbage.db"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // The content must be wrong rather than absent, as SQLite takes an empty file for a new
    // database. It may notice a bad header only at the first statement, so the throw is expected
    // from opening and migrating together.
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();
    EXPECT_THROW(openMigratedStore(dir.file("garbage.db")), DatabaseError);
}

TEST(Database, TransactionsRollBackWholeAndNest)
{
    TempSupportDir dir;
    auto db = openMigratedStore(dir.file("sarvo.db"));
    EXPECT_THROW(db->transaction([&] {
        db->execute("INSERT INTO units (id, name) VALUES ('a', 'A')");
        // The inner transaction finishes without error, yet its row is held by the outer one and
        // goes when that fails: the count below is 0, not 1.
        db->transaction([&] { db->execute("INSERT INTO units (id, name) VALUES ('b', 'B')"); });
        throw std::runtime_error("fail");
    }), std::runtime_error);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM units").get<int>(), 0);
    db->transaction([&] {
        db->execute("INSERT INTO units (id, name) VALUES ('a', 'A')");
        // The duplicate id 'a' fails the inner body after 'b' went in. Only the inner work is
        // undone; the exception stops here, so the outer transaction commits its own 'a'.
        EXPECT_THROW(db->transaction([&] {
            db->execute("INSERT INTO units (id, name) VALUES ('b', 'B')");
            db->execute("INSERT INTO units (id, name) VALUES ('a', 'again')");
        }), DatabaseError);
    });
    EXPECT_EQ(db->scalar("SELECT group_concat(id) FROM units").get<std::string>(), "a");
}

// SQLite ends the whole transaction by itself on some failures (a full disk, an I/O
// error; here a trigger's RAISE(ROLLBACK)). A body that catches that failure and goes on
// writes nothing more: each later statement is refused, and so is the commit.
TEST(Database, NothingIsWrittenAfterTheStoreEndsTheTransaction)
{
    TempSupportDir dir;
    auto db = openMigratedStore(dir.file("sarvo.db"));
    db->exec("CREATE TRIGGER end_it BEFORE INSERT ON units WHEN NEW.id = 'x' BEGIN SELECT RAISE(ROLLBACK, 'ended'); END");
    bool refusedAfter = false;
    // The body catches both failures and returns normally, so the exception expected here comes
    // from the commit.
    EXPECT_THROW(db->transaction([&] {
        db->execute("INSERT INTO units (id, name) VALUES ('a', 'A')");
        EXPECT_THROW(db->execute("INSERT INTO units (id, name) VALUES ('x', 'X')"), DatabaseError);
        try {
            // After the trigger's rollback SQLite is back in autocommit mode, where this insert
            // would be stored by itself at once if it were let through.
            db->execute("INSERT INTO units (id, name) VALUES ('b', 'B')");
        } catch (const DatabaseError &) {
            refusedAfter = true;
        }
    }), DatabaseError);
    EXPECT_TRUE(refusedAfter);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM units").get<int>(), 0);
    // The connection writes again once the transaction is over.
    db->transaction([&] { db->execute("INSERT INTO units (id, name) VALUES ('c', 'C')"); });
    // The trigger still exists but fires only for id 'x'. The result holds neither 'a', undone by
    // the rollback, nor 'b', which was refused.
    EXPECT_EQ(db->scalar("SELECT group_concat(id) FROM units").get<std::string>(), "c");
}

} // namespace
