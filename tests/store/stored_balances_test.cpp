// The balances the accounts store follow vouchers that another SQLite client wrote:
// a voucher replaced with a new amount or its amount changed moves no stored balance
// while it is written, and the next opening of the store mends every stored balance to
// its vouchers, with one warning. A typed balance on the capital chain that an earlier
// version left in a stored balance alone becomes a voucher first, and only the part
// that can be told from another client's vouchers.
#include "models/bond.h"
#include "seeded_store_fixture.h"
#include "services/enhanced_sales_extension.h"
#include "services/helpers/bond_helper.h"
#include "services/stored_balances.h"
#include "services/sync/recovered_totals.h"
#include "services/sync/sync_service.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

Json deviceRow()
{
    return Json{{"id", "dev1"},          {"uuid", "uuid-1"},          {"companyName", "Co"},
                {"shopName", "Shop"},    {"currentSell", "000000000"}, {"currentBuy", "000000000"},
                {"currentBond", "000000000"}, {"taxPerc", 15.0},      {"contacts", ""},
                {"syncStatus", 1},       {"lastModified", "2024-01-01T00:00:00.000"}};
}

// Writes through a connection of its own, as the sqlite3 shell does: none of the
// program's functions, its own pragmas.
void writeAside(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char *error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

class StoredBalancesTest : public ::testing::Test
{
protected:
    QString path() const { return m_dir.file(QStringLiteral("sarvo.db")); }

    // A provisioned store with the seeded chart; its typed balances are converted.
    std::unique_ptr<DatabaseService> openShop()
    {
        if (!QFile::exists(path()))
            openMigratedStore(path())->insert("device", deviceRow());
        auto svc = DatabaseService::open(nullptr, path());
        if (!svc->accountByNo(QStringLiteral("12101")))
            EnhancedSalesExtension::initDeviceData(*svc);
        return svc;
    }

    static QString idOf(DatabaseService &svc, const char *accountNo)
    {
        return svc.accountByNo(QString::fromLatin1(accountNo))->id.value_or(QString());
    }

    static void voucher(DatabaseService &svc, const char *id, const char *from, const char *to, double amount)
    {
        Bond b;
        b.id = QString::fromLatin1(id);
        b.serialNo = QString::fromLatin1(id);
        b.fromAccount = idOf(svc, from);
        b.toAccount = idOf(svc, to);
        b.price = amount;
        b.type = QStringLiteral("transfer");
        b.createdAt = QDateTime(QDate(2025, 3, 10), QTime(9, 0));
        b.user = QStringLiteral("u1");
        ASSERT_TRUE(svc.bondHelper().createBond(b));
    }

    TempSupportDir m_dir;
};

} // namespace

TEST_F(StoredBalancesTest, AnotherClientsVoucherWritesAreMendedAtTheNextOpening)
{
    {
        auto svc = openShop();
        voucher(*svc, "v1", "31", "12101", 1000);     // capital paid in
        voucher(*svc, "v2", "421", "12101", 250.75);  // a cash sale
        voucher(*svc, "v3", "12101", "12201", 300);   // cash to the bank
        voucher(*svc, "v4", "421", "125", 80.40);     // sold on credit
    }
    ASSERT_TRUE(StoredBalances::offTheirVouchers(*openMigratedStore(path())).empty());

    // A voucher replaced with a new amount, another's amount changed, and a new one that
    // names an account the store does not hold.
    writeAside(path(), "INSERT OR REPLACE INTO bonds (id, serialNo, fromAccount, fromName, toAccount, toName, user, "
                       "userName, type, price, createdAt) SELECT id, serialNo, fromAccount, fromName, toAccount, "
                       "toName, user, userName, type, 275.25, createdAt FROM bonds WHERE id = 'v2';"
                       "UPDATE bonds SET price = 120.05 WHERE id = 'v4';"
                       "INSERT INTO bonds (id, serialNo, fromAccount, fromName, toAccount, toName, user, userName, "
                       "type, price, createdAt) SELECT 'v5', '000000099', 'gone', 'Gone', toAccount, toName, user, "
                       "userName, type, 10, createdAt FROM bonds WHERE id = 'v3';");
    std::vector<StoredBalances::Off> off;
    Json queued;
    {
        // Read without mending: the writes left the stored balances behind.
        auto db = Database::open(path());
        off = StoredBalances::offTheirVouchers(*db);
        queued = db->query("SELECT * FROM sync_queue ORDER BY rowid");
    }
    QStringList offNumbers;
    for (const StoredBalances::Off &o : off)
        offNumbers << o.accountNo;
    offNumbers.sort();
    // Both chains of each changed voucher, but for the account outside the chart; "12"
    // and "1" hold both sides of v3's move and v5's debit.
    EXPECT_EQ(offNumbers, QString::fromLatin1("1 12 121 12101 122 12201 125 4 42 421").split(QLatin1Char(' ')));

    std::unique_ptr<DatabaseService> svc;
    const std::string printed = diagnosticsOf([&] { svc = openShop(); });
    EXPECT_NE(printed.find("Stored balances mended to their vouchers: " + std::to_string(off.size()) + " accounts\n"),
              std::string::npos)
        << printed;
    // Each account mended is named in the log with its balance before and after.
    const struct
    {
        const char *number;
        const char *before;
        const char *after;
    } named[] = {{"12101", "950.75", "975.25"}, {"125", "80.4", "120.05"}, {"421", "331.15", "395.30"}};
    for (const auto &account : named) {
        const QString line = QStringLiteral("Stored balance of account %1 (%2) mended to its vouchers: %3 -> %4\n")
                                 .arg(QString::fromLatin1(account.number),
                                      svc->accountByNo(QString::fromLatin1(account.number))->name,
                                      QString::fromLatin1(account.before), QString::fromLatin1(account.after));
        EXPECT_NE(printed.find(line.toStdString()), std::string::npos) << line.toStdString() << printed;
    }
    EXPECT_TRUE(StoredBalances::offTheirVouchers(svc->database()).empty());
    // The cached chart reads the mended figures: 1000 + 275.25 - 300 in the cash box.
    EXPECT_DOUBLE_EQ(svc->accountByNo(QStringLiteral("12101"))->balance, 975.25);
    EXPECT_DOUBLE_EQ(svc->accountByNo(QStringLiteral("125"))->balance, 120.05);
    EXPECT_DOUBLE_EQ(svc->accountByNo(QStringLiteral("12201"))->balance, 310);
    // The server keeps no balances: nothing is queued for it.
    EXPECT_EQ(Json(svc->database().query("SELECT * FROM sync_queue ORDER BY rowid")), queued);
    // A store without its monthly sums gives the same figures from the vouchers.
    {
        auto db = Database::open(path());
        db->exec("DROP TRIGGER bond_month_sums_insert");
        EXPECT_TRUE(StoredBalances::offTheirVouchers(*db).empty());
    }
    svc.reset();
    expectStoreCheckPasses(path());

    // Nothing left to mend: the next opening says nothing.
    EXPECT_EQ(saidOf([&] { svc = openShop(); }).find("Stored balances"), std::string::npos);
}

// A store an earlier version converted kept the capital's typed opening in the stored
// balances of "31" alone (a typed balance moved no account above it). Its first opening
// now takes as typed only what "3" above does not hold as well from a voucher: a voucher
// another client wrote on "31" before the upgrade (700) is in "3"'s difference too, and
// opposite on the cash box's chain, so it is no typed opening, and every account it left
// is set to its vouchers. A capital typed on "3" as well as on "31" is "31"'s, posted once.
// The typed part becomes an opening voucher between "31" and "3", queued for the server, so
// a recovery, which makes every balance from the vouchers, keeps it; the record an earlier
// build of this version kept of it on this device is dropped. Each figure is named.
TEST_F(StoredBalancesTest, AnEarlierConversionsTypedCapitalBecomesAVoucherAndOnlyIt)
{
    struct Case
    {
        const char *what;
        double typed;        // on "31" alone, left by the earlier conversion
        double typedOnThree; // on "3", typed as well
        bool recorded;       // in kept_opening_balances, by an earlier build of this version
        bool otherVoucher;   // 700 from "31" to the cash box, by another client, before the upgrade
        double capital;      // "31" afterwards
        std::string printed;
    };
    const auto held = [](const char *accountNo, const char *why) {
        return std::string("Account ") + accountNo + ": -700.00 between its stored balance and its vouchers is no "
               "typed opening balance (vouchers that moved no stored balance left it: " + why + "): the stored "
               "balance is set to its vouchers\n";
    };
    const std::string above = "the accounts above it hold it too";
    const std::string voucherLeft = held("1", "other accounts hold its other side")
                                    + held("3", "other accounts hold its other side") + held("12", above.c_str())
                                    + held("121", above.c_str()) + held("12101", above.c_str());
    const std::string posted = "Account 31: 5000.00 of its stored balance, which no voucher gave it and account 3 above "
                               "it does not hold, is its typed opening balance: posted as an opening voucher against "
                               "account 3\n";
    const Case cases[] = {
        {"another client's voucher on the capital, nothing typed", 0, 0, false, true, 1700,
         voucherLeft + held("31", above.c_str())},
        {"a typed capital and another client's voucher", 5000, 0, false, true, 6700,
         voucherLeft + posted + held("31", above.c_str())},
        {"a typed capital recorded on this device", 5000, 0, true, false, 6000, posted},
        {"a capital typed on 31 and on 3 as well", 5000, 5000, false, false, 6000,
         "Account 3: 5000.00 between its stored balance and its vouchers is no typed opening balance (it is the typed "
         "opening balance of accounts below it, typed on it as well): the stored balance is set to its vouchers\n"
             + posted},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path());
        {
            auto svc = openShop();
            voucher(*svc, "v1", "31", "12101", 1000);
            voucher(*svc, "v2", "421", "12101", 200);
        }
        // As the earlier version left it: converted, the capital's typed part in "31" alone.
        writeAside(path(), "DELETE FROM sync_metadata WHERE tableName = 'converted:capital-openings';"
                           "DELETE FROM sync_queue;");
        writeAside(path(), ("UPDATE accounts SET balance = balance + " + std::to_string(c.typed)
                            + " WHERE accountNo = '31'; UPDATE accounts SET balance = balance + "
                            + std::to_string(c.typedOnThree) + " WHERE accountNo = '3';")
                               .c_str());
        if (c.recorded)
            writeAside(path(), ("CREATE TABLE kept_opening_balances (account TEXT PRIMARY KEY, cents INTEGER NOT NULL) "
                                "WITHOUT ROWID; INSERT INTO kept_opening_balances SELECT id, "
                                + std::to_string(qint64(c.typed * 100)) + " FROM accounts WHERE accountNo = '31';")
                                   .c_str());
        if (c.otherVoucher)
            writeAside(path(), "INSERT INTO bonds (id, serialNo, fromAccount, fromName, toAccount, toName, user, "
                               "userName, type, price, createdAt) SELECT 'v9', '000000009', fromAccount, fromName, "
                               "toAccount, toName, user, userName, 'transfer', 700, createdAt FROM bonds WHERE id = 'v1';");

        std::unique_ptr<DatabaseService> svc;
        const std::string printed = saidOf([&] { svc = openShop(); });
        EXPECT_EQ(printed, c.printed);
        EXPECT_DOUBLE_EQ(svc->accountByNo(QStringLiteral("31"))->balance, c.capital);
        // "3" holds the vouchers of the accounts below it, the typed part's netted out.
        EXPECT_DOUBLE_EQ(svc->accountByNo(QStringLiteral("3"))->balance, c.otherVoucher ? 1700 : 1000);
        EXPECT_TRUE(StoredBalances::offTheirVouchers(svc->database()).empty());
        const Json openings = svc->database().query(
            "SELECT b.price, f.accountNo AS fromNo, t.accountNo AS toNo, q.operation FROM bonds AS b JOIN accounts AS f "
            "ON f.id = b.fromAccount JOIN accounts AS t ON t.id = b.toAccount LEFT JOIN sync_queue AS q ON "
            "q.tableName = 'bonds' AND q.recordId = b.id WHERE b.type = 'opening_balance'");
        if (c.typed > 0)
            EXPECT_EQ(openings, Json::parse(R"([{"price": 5000.0, "fromNo": "31", "toNo": "3", "operation": "CREATE"}])"));
        else
            EXPECT_EQ(openings, Json::array());
        EXPECT_EQ(svc->database().scalar("SELECT COUNT(*) FROM sqlite_master WHERE name = 'kept_opening_balances'"), 0);

        // A recovery makes every balance again from the vouchers: the typed part stays.
        svc.reset();
        {
            auto db = Database::open(path());
            RecoveredTotals::rebuild(*db);
            EXPECT_DOUBLE_EQ(db->scalar("SELECT balance FROM accounts WHERE accountNo = '31'").get<double>(), c.capital);
        }
        // Nothing left to say at the next opening.
        EXPECT_EQ(saidOf([&] { svc = openShop(); }), "");
    }
}
