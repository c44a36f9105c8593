// The store stays writable by a plain SQLite client: its triggers need no function or
// tokenizer of this program. The cents the monthly sums' triggers compute in plain SQL
// are Money::cents's, and rows the sqlite3 shell writes are found by the searches and
// counted in the monthly sums at the program's next start.
#include "models/account.h"
#include "services/balance_engine.h"
#include "services/database.h"
#include "services/helpers/text_search.h"
#include "test_support.h"
#include "utils/money.h"

#include <QProcess>
#include <QStandardPaths>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <iomanip>
#include <limits>
#include <map>
#include <set>
#include <tuple>
#include <random>

namespace {

// Amounts on and next to half cents of every size below 1e13, both signs, sums and
// products as arithmetic leaves them, and any double (random bits) in that range.
std::vector<double> amountsNearHalfCents()
{
    std::vector<double> out = {0.0,    -0.0,  903.895, 1.005,  -0.005, 2.675,   0.1 + 0.2, 1.0049999999999999,
                               0.285,  0.125, 1.015,   0.0049, 0.005,  0.00499, 1e-300,    5e-324,
                               1e12,   -1e12, 9999999999999.995,   1e13 - 0.005};
    std::mt19937_64 random(20240611);
    for (double magnitude = 1; magnitude < 1e13; magnitude *= 10) {
        std::uniform_int_distribution<qint64> whole(0, qint64(magnitude));
        for (int i = 0; i < 400; ++i) {
            const double k = double(whole(random)) + double(random() % 100) / 100.0;
            for (const double a : {k + 0.005, k - 0.005, k + 0.0049999, k + 0.0050001, k * 1.15, k / 3, k + 0.1 + 0.2})
                out.push_back(std::fabs(a) < 1e13 ? a : 0.0);
        }
    }
    std::vector<double> positive = out;
    for (const double a : positive)
        out.push_back(-a);
    for (int i = 0; i < 20000; ++i) {
        const quint64 bits = random();
        double a = 0;
        std::memcpy(&a, &bits, sizeof a);
        if (std::isfinite(a) && std::fabs(a) < 1e13)
            out.push_back(a);
    }
    return out;
}

TEST(PlainSqlite, CentsSqlGivesMoneyCents)
{
    auto db = Database::open(QStringLiteral(":memory:"));
    db->exec("CREATE TABLE amounts (price REAL)");
    const std::vector<double> amounts = amountsNearHalfCents();
    db->transaction([&] {
        for (const double a : amounts)
            db->execute("INSERT INTO amounts VALUES (?)", Json::array({a}));
        db->execute("INSERT INTO amounts VALUES (NULL)");
    });
    auto st = db->prepare("SELECT price, " + centsSql("price") + " FROM amounts ORDER BY rowid");
    size_t row = 0;
    int wrong = 0;
    for (; st.step(); ++row) {
        if (row == amounts.size()) {
            EXPECT_TRUE(st.isNull(1));
            continue;
        }
        const double a = amounts[row];
        if (st.integer(1) != Money::cents(a) && ++wrong <= 10)
            ADD_FAILURE() << std::setprecision(17) << a << ": " << st.integer(1) << " cents in SQL, " << Money::cents(a);
    }
    EXPECT_EQ(row, amounts.size() + 1);
    EXPECT_EQ(wrong, 0);
    // Beyond 1e13 the hundredfold is rounded; the infinities give 0 as Money::cents does.
    EXPECT_EQ(db->scalar("SELECT " + centsSql("1e15")).get<qint64>(), Money::cents(1e15));
    EXPECT_EQ(db->scalar("SELECT " + centsSql("-9e999")).get<qint64>(), 0);
    // Nothing but SQLite's own SQL: a connection without the program's function takes it.
    EXPECT_EQ(centsSql("price").find("money_cents"), std::string::npos);
}

// Runs the sqlite3 shell on the store; its error output, "" when it succeeded.
std::string runShell(const QString &shell, const QString &store, const std::string &sql)
{
    QProcess run;
    run.start(shell, {QStringLiteral("-bail"), store, QString::fromStdString(sql)});
    if (!run.waitForFinished(60000))
        return "the sqlite3 shell did not finish";
    const std::string errors = run.readAllStandardError().toStdString();
    if (run.exitCode() != 0 && errors.empty())
        return "exit code " + std::to_string(run.exitCode());
    return errors;
}

std::vector<std::string> idsOf(Database &db, const std::string &table, const std::string &text,
                               const std::vector<std::string> &columns)
{
    std::string like;
    Json args = Json::array();
    for (const std::string &column : columns) {
        like += (like.empty() ? "" : " OR ") + column + " LIKE ? ESCAPE '\\'";
        args.push_back("%" + text + "%");
    }
    const Filter narrowed = TextSearch::narrowed(&db, table, columns, QString::fromStdString(text), Filter(like, args));
    EXPECT_NE(narrowed.clause.find("json_each"), std::string::npos) << "the index narrows " << text;
    std::vector<std::string> out;
    for (const Json &row : db.query("SELECT id FROM " + table + " WHERE " + narrowed.clause + " ORDER BY id", narrowed.args))
        out.push_back(row["id"].get<std::string>());
    return out;
}

using Ids = std::vector<std::string>;

using MonthSums = std::map<std::pair<std::string, std::string>, std::pair<qint64, qint64>>;

// Per account and month, the cents of the vouchers on each side, summed from the vouchers
// themselves (Money::cents of each) and as the store's monthly sums hold them.
MonthSums sumsOfVouchers(Database &db)
{
    MonthSums out;
    for (const Json &row : db.query("SELECT fromAccount, toAccount, price, createdAt FROM bonds")) {
        const qint64 cents = Money::cents(row["price"].get<double>());
        const std::string month = row["createdAt"].get<std::string>().substr(0, 7);
        out[{row["toAccount"].get<std::string>(), month}].first += cents;
        out[{row["fromAccount"].get<std::string>(), month}].second += cents;
    }
    return out;
}

MonthSums storedMonthSums(Database &db)
{
    MonthSums out;
    for (const Json &row : db.query("SELECT account, month, debit, credit FROM bond_month_sums WHERE debit <> 0 OR credit <> 0"))
        out[{row["account"].get<std::string>(), row["month"].get<std::string>()}] = {row["debit"].get<qint64>(),
                                                                                    row["credit"].get<qint64>()};
    return out;
}

// Each (term, row, column) the table's search index holds, as read through an fts5vocab
// table made on this connection.
std::multiset<std::tuple<std::string, qint64, std::string>> indexedTerms(Database &db, const std::string &index)
{
    db.exec("DROP TABLE IF EXISTS temp.terms_of_index");
    db.exec("CREATE VIRTUAL TABLE temp.terms_of_index USING fts5vocab(main, " + index + ", instance)");
    std::multiset<std::tuple<std::string, qint64, std::string>> out;
    for (const Json &row : db.query("SELECT term, doc, col FROM temp.terms_of_index"))
        out.emplace(row["term"].get<std::string>(), row["doc"].get<qint64>(), row["col"].get<std::string>());
    db.exec("DROP TABLE temp.terms_of_index");
    return out;
}

TEST(PlainSqlite, TheSqliteShellWritesAProgramStore)
{
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty())
        GTEST_SKIP() << "the sqlite3 shell is not on PATH (Debian package sqlite3)";
    TempSupportDir dir;
    const QString path = dir.file(QStringLiteral("sarvo.db"));
    {
        auto db = openMigratedStore(path);
        for (int i = 1; i <= 3; ++i) {
            const std::string n = std::to_string(i);
            db->insert("sales", Json{{"id", "s" + n}, {"invoiceNo", "INV-00" + n}, {"customerName", "Customer " + n},
                                     {"userName", "Admin"}, {"type", "Cash"}, {"total", 10.0},
                                     {"createdAt", "2025-01-0" + n + "T10:00:00.000"}});
            db->insert("items", Json{{"id", "i" + n}, {"name", "Tea " + n}, {"nameEn", "Tea"}, {"categoryName", "Drinks"},
                                     {"type", "item"}, {"category", "c1"}, {"unit", "u1"}});
            db->insert("bonds", Json{{"id", "b" + n}, {"serialNo", "V" + n}, {"fromAccount", "cash"}, {"fromName", "Cash"},
                                     {"toAccount", "bank"}, {"toName", "Bank"}, {"user", "u1"}, {"userName", "Admin"},
                                     {"type", "transfer"}, {"price", 100.005 * i}, {"createdAt", "2025-0" + n + "-15T10:00:00.000"}});
        }
        // Made by this program: no trigger, index or view needs anything of it.
        EXPECT_EQ(db->scalar("SELECT count(*) FROM sqlite_master WHERE sql LIKE '%money_cents%' OR sql LIKE '%ngram%'")
                      .get<qint64>(),
                  0);
    }
    const std::string written = runShell(shell, path, R"(
        INSERT INTO sales (id, invoiceNo, customerName, userName, type, total, createdAt)
            VALUES ('s4', 'INV-004', 'Zaid Qasim', 'Admin', 'Cash', 5, '2025-02-01T09:00:00.000');
        UPDATE sales SET customerName = 'Huda Yusuf' WHERE id = 's2';
        DELETE FROM sales WHERE id = 's3';
        INSERT INTO items (id, name, nameEn, categoryName, type, category, unit)
            VALUES ('i4', 'قهوة عربية', 'Qahwa', 'Drinks', 'item', 'c1', 'u1');
        UPDATE items SET name = 'Green Tea', nameEn = 'Matcha' WHERE id = 'i2';
        DELETE FROM items WHERE id = 'i3';
        INSERT INTO bonds (id, serialNo, fromAccount, fromName, toAccount, toName, user, userName, type, price, createdAt)
            VALUES ('b4', 'V4', 'bank', 'Bank', 'cash', 'Cash', 'u1', 'Admin', 'transfer', 903.895, '2025-02-20T10:00:00.000');
        UPDATE bonds SET price = 2.675, toName = 'Safe' WHERE id = 'b1';
        DELETE FROM bonds WHERE id = 'b3';
    )");
    ASSERT_EQ(written, "");

    // The next start finds its indexes and sums as it made them and keeps them.
    auto db = openMigratedStore(path);
    EXPECT_EQ(idsOf(*db, "sales", "Zaid", {"invoiceNo", "customerName", "userName"}), Ids{"s4"});
    EXPECT_EQ(idsOf(*db, "sales", "Huda", {"customerName"}), Ids{"s2"});
    EXPECT_EQ(idsOf(*db, "sales", "Customer", {"customerName"}), Ids{"s1"});
    EXPECT_EQ(idsOf(*db, "sales", "INV", {"invoiceNo"}), (Ids{"s1", "s2", "s4"}));
    EXPECT_EQ(idsOf(*db, "sales", "04", {"invoiceNo"}), Ids{"s4"});
    EXPECT_EQ(idsOf(*db, "sales", "3", {"invoiceNo", "customerName"}), Ids{});
    EXPECT_EQ(idsOf(*db, "items", "قهوة", {"name"}), Ids{"i4"});
    EXPECT_EQ(idsOf(*db, "items", "قه", {"name"}), Ids{"i4"});
    EXPECT_EQ(idsOf(*db, "items", "green", {"name", "nameEn"}), Ids{"i2"});
    EXPECT_EQ(idsOf(*db, "items", "Tea", {"name"}), (Ids{"i1", "i2"}));
    EXPECT_EQ(idsOf(*db, "items", "Tea", {"nameEn"}), Ids{"i1"});
    EXPECT_EQ(idsOf(*db, "items", "3", {"name"}), Ids{});
    EXPECT_EQ(idsOf(*db, "bonds", "Safe", {"toName"}), Ids{"b1"});
    EXPECT_EQ(idsOf(*db, "bonds", "V", {"serialNo"}), (Ids{"b1", "b2", "b4"}));
    EXPECT_EQ(idsOf(*db, "bonds", "V3", {"serialNo"}), Ids{});

    // The monthly sums are the vouchers' own, each to the cent by Money::cents.
    ASSERT_TRUE(BalanceEngine::hasMonthSums(*db));
    std::map<std::string, qint64> balance;
    for (const Json &row : db->query("SELECT fromAccount, toAccount, price FROM bonds")) {
        const qint64 cents = Money::cents(row["price"].get<double>());
        balance[row["toAccount"].get<std::string>()] += cents;
        balance[row["fromAccount"].get<std::string>()] -= cents;
    }
    EXPECT_EQ(storedMonthSums(*db), sumsOfVouchers(*db));
    EXPECT_EQ(balance["bank"], Money::cents(2.675) + Money::cents(200.01) - Money::cents(903.895));

    // The trial balance (read through the monthly sums) gives the same balances.
    std::vector<Account> chart(2);
    chart[0].id = QStringLiteral("cash");
    chart[0].accountNo = QStringLiteral("11");
    chart[0].type = QStringLiteral("debtor");
    chart[1].id = QStringLiteral("bank");
    chart[1].accountNo = QStringLiteral("12");
    chart[1].type = QStringLiteral("debtor");
    const BalanceEngine engine(*db, chart);
    const auto figures = engine.asAt(QDateTime(QDate(2025, 6, 1), QTime(0, 0)));
    EXPECT_EQ(figures.own[0], balance["cash"]);
    EXPECT_EQ(figures.own[1], balance["bank"]);
}

// Rows replaced by a plain SQLite client leave nothing of themselves in the monthly sums
// or the search indexes: INSERT OR REPLACE (by id, by a unique number, by rowid, two rows
// at once), an upsert, INSERT OR IGNORE, UPDATE (of amounts, accounts, months, keys and
// rowids), UPDATE OR REPLACE and DELETE, written by the sqlite3 shell with its
// recursive_triggers off (a REPLACE's deletions then run no delete trigger) and on.
TEST(PlainSqlite, RowsReplacedByTheShellLeaveNothingBehind)
{
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty())
        GTEST_SKIP() << "the sqlite3 shell is not on PATH (Debian package sqlite3)";
    const std::string columns = "id, serialNo, fromAccount, fromName, toAccount, toName, user, userName, type, price, createdAt";
    const auto voucher = [](const std::string &id, const std::string &serial, const std::string &from,
                            const std::string &to, const std::string &price, const std::string &month) {
        return "'" + id + "', '" + serial + "', '" + from + "', 'From " + id + "', '" + to + "', 'To " + id
               + "', 'u1', 'Admin', 'transfer', " + price + ", '2025-" + month + "-15T10:00:00.000'";
    };
    const std::string writes =
        // By id, its number kept; by number, a new id; one row by id and another by number.
        "INSERT OR REPLACE INTO bonds (" + columns + ") VALUES (" + voucher("b1", "V1", "cash", "bank", "50.005", "03") + ");"
        "INSERT OR REPLACE INTO bonds (" + columns + ") VALUES (" + voucher("b9", "V2", "bank", "sales", "7.5", "04") + ");"
        "REPLACE INTO bonds (" + columns + ") VALUES (" + voucher("b3", "V4", "sales", "cash", "12.345", "01") + ");"
        // By rowid, and two rows in one statement.
        "INSERT OR REPLACE INTO bonds (rowid, " + columns + ") VALUES ((SELECT rowid FROM bonds WHERE id = 'b5'), "
            + voucher("b10", "V10", "cash", "sales", "0.125", "05") + ");"
        "INSERT OR REPLACE INTO bonds (" + columns + ") VALUES (" + voucher("b6", "V6", "bank", "cash", "1", "02") + "), ("
            + voucher("b12", "V7", "cash", "bank", "2.675", "02") + ");"
        // An upsert moving a voucher to another account and month; an insert ignored.
        "INSERT INTO bonds (" + columns + ") VALUES (" + voucher("b1", "V1", "cash", "sales", "903.895", "06")
            + ") ON CONFLICT (id) DO UPDATE SET price = excluded.price, toAccount = excluded.toAccount, "
              "createdAt = excluded.createdAt;"
        "INSERT OR IGNORE INTO bonds (" + columns + ") VALUES (" + voucher("b9", "V99", "cash", "bank", "1000", "01") + ");"
        // Updates: an amount and a month, a number taken from another voucher (which goes),
        // a rowid and an id changed.
        "UPDATE bonds SET price = 7.125, createdAt = '2025-07-01T00:00:00.000' WHERE id = 'b10';"
        "UPDATE OR REPLACE bonds SET serialNo = 'V10' WHERE id = 'b9';"
        "UPDATE bonds SET rowid = 1000 WHERE id = 'b9';"
        "UPDATE bonds SET id = 'b13' WHERE id = 'b12';"
        "UPDATE OR REPLACE bonds SET id = 'b13', price = 4 WHERE id = 'b6';"
        "DELETE FROM bonds WHERE id = 'b8';"
        // Search indexes of the other tables.
        "INSERT OR REPLACE INTO items (id, name, nameEn, categoryName, type, category, unit) "
            "VALUES ('i1', 'Coffee', 'Qahwa', 'Hot', 'item', 'c1', 'u1');"
        "INSERT OR REPLACE INTO sales (id, invoiceNo, customerName, userName, type, total, createdAt) "
            "VALUES ('s9', 'INV-002', 'Zaid Qasim', 'Admin', 'Cash', 5, '2025-02-01T09:00:00.000');"
        "UPDATE OR REPLACE sales SET invoiceNo = 'INV-001' WHERE id = 's3';";
    for (const char *triggers : {"OFF", "ON"}) {
        SCOPED_TRACE(std::string("recursive_triggers ") + triggers);
        TempSupportDir dir;
        const QString path = dir.file(QStringLiteral("sarvo.db"));
        {
            auto db = openMigratedStore(path);
            const char *accounts[] = {"cash", "bank", "sales"};
            for (int i = 1; i <= 8; ++i) {
                const std::string n = std::to_string(i);
                db->insert("bonds", Json{{"id", "b" + n}, {"serialNo", "V" + n}, {"fromAccount", accounts[i % 3]},
                                         {"fromName", "From"}, {"toAccount", accounts[(i + 1) % 3]}, {"toName", "To"},
                                         {"user", "u1"}, {"userName", "Admin"}, {"type", "transfer"},
                                         {"price", 100.005 * i}, {"createdAt", "2025-0" + n + "-15T10:00:00.000"}});
                if (i > 3)
                    continue;
                db->insert("items", Json{{"id", "i" + n}, {"name", "Tea " + n}, {"nameEn", "Tea"}, {"categoryName", "Drinks"},
                                         {"type", "item"}, {"category", "c1"}, {"unit", "u1"}});
                db->insert("sales", Json{{"id", "s" + n}, {"invoiceNo", "INV-00" + n}, {"customerName", "Customer " + n},
                                         {"userName", "Admin"}, {"type", "Cash"}, {"total", 10.0},
                                         {"createdAt", "2025-01-0" + n + "T10:00:00.000"}});
            }
        }
        ASSERT_EQ(runShell(shell, path, std::string("PRAGMA recursive_triggers = ") + triggers + ";" + writes), "");

        auto db = openMigratedStore(path);
        // The shell's writes as intended: what was replaced is gone.
        EXPECT_EQ(db->scalar("SELECT group_concat(id, ' ') FROM (SELECT id FROM bonds ORDER BY id)").get<std::string>(),
                  "b1 b13 b3 b9");
        ASSERT_TRUE(BalanceEngine::hasMonthSums(*db));
        const auto expectInStep = [&] {
            EXPECT_EQ(storedMonthSums(*db), sumsOfVouchers(*db));
            // Each index holds the texts of the rows there are, as one made afresh from them.
            for (const TextSearch::Index &index : TextSearch::indexes()) {
                SCOPED_TRACE(index.table);
                const std::string name = TextSearch::indexName(index.table);
                const auto kept = indexedTerms(*db, name);
                db->exec("DROP TABLE " + name);
                ASSERT_TRUE(TextSearch::ensure(*db));
                EXPECT_EQ(kept, indexedTerms(*db, name));
            }
        };
        expectInStep();
        // The program's own writes afterwards take nothing out twice.
        db->insert("bonds", Json{{"id", "b20"}, {"serialNo", "V20"}, {"fromAccount", "cash"}, {"fromName", "From"},
                                 {"toAccount", "bank"}, {"toName", "To"}, {"user", "u1"}, {"userName", "Admin"},
                                 {"type", "transfer"}, {"price", 3.5}, {"createdAt", "2025-07-02T10:00:00.000"}});
        db->execute("UPDATE bonds SET serialNo = 'V21', price = 4.5 WHERE id = 'b20'");
        db->upsert("items", Json{{"id", "i1"}, {"name", "Mint Tea"}, {"type", "item"}, {"unit", "u1"}});
        expectInStep();
    }
}

// A statement inside a transaction keeps the former pages it changes in a journal of its
// own; past the size kept in memory, that journal goes to a file. Dropping a table of
// several megabytes (an older program's search index, dropped at the first start of its
// store) overwrites each freed page when the library deletes securely, so its journal
// passes that size: it must reach the file whole, not fail with "database or disk is full".
TEST(PlainSqlite, ALargeStatementInsideATransactionSpillsItsJournal)
{
    TempSupportDir dir;
    auto db = Database::open(dir.file(QStringLiteral("spill.db")));
    db->exec("PRAGMA secure_delete = ON");
    db->exec("CREATE TABLE blocks (b BLOB)");
    db->transaction([&] {
        db->exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                 "INSERT INTO blocks SELECT randomblob(3000) FROM n");
    });
    EXPECT_NO_THROW(db->transaction([&] {
        db->exec("CREATE TABLE other (x)");
        db->exec("DROP TABLE blocks");
    }));
    EXPECT_EQ(db->scalar("SELECT count(*) FROM sqlite_master WHERE name = 'blocks'"), 0);
}

} // namespace
