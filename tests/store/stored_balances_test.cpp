// The balances the accounts store follow vouchers that another SQLite client wrote:
// a voucher replaced with a new amount or its amount changed moves no stored balance
// while it is written, and the next opening of the store mends every stored balance to
// its vouchers, with one warning, while a typed balance that no voucher carries
// (the capital account's, left by the conversion of an older store) stays.
#include "models/bond.h"
#include "seeded_store_fixture.h"
#include "services/enhanced_sales_extension.h"
#include "services/helpers/bond_helper.h"
#include "services/stored_balances.h"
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

// An older store's typed balance on the capital account and the one above it, which no
// voucher against the capital can carry, stays in their stored balances through every
// mend: recorded when the conversion keeps it, or taken from those stored balances at
// the first mend of a store an earlier version converted without a record.
TEST_F(StoredBalancesTest, ATypedBalanceThatNoVoucherCarriesStays)
{
    struct Case
    {
        const char *what;
        bool recorded;      // by this version's conversion
        const char *change; // a plain client's write afterwards
        double capital;     // what "31" and "3" then hold
        const char *printed;
    };
    const Case cases[] = {
        {"recorded, the capital's voucher changed", true, "UPDATE bonds SET price = 1500 WHERE id = 'v1'", 6500,
         "Stored balances mended to their vouchers: 6 accounts\n"},
        {"converted without a record", false, "UPDATE bonds SET price = 250 WHERE id = 'v2'", 6000,
         "Typed balances without a voucher kept in 2 accounts of the capital chain\n"
         "Stored balances mended to their vouchers: 7 accounts\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path());
        {
            auto svc = openShop();
            voucher(*svc, "v1", "31", "12101", 1000);
            voucher(*svc, "v2", "421", "12101", 200);
        }
        // As an older version left it: 5000 typed on the capital, not yet converted.
        writeAside(path(), "UPDATE accounts SET balance = balance + 5000 WHERE accountNo IN ('31', '3');"
                           "DELETE FROM sync_metadata WHERE tableName = 'converted:opening-balances';"
                           "DROP TABLE kept_opening_balances;");
        saidOf([&] { openShop(); });
        if (!c.recorded)
            writeAside(path(), "DROP TABLE kept_opening_balances;");
        writeAside(path(), c.change);

        std::unique_ptr<DatabaseService> svc;
        const std::string printed = saidOf([&] { svc = openShop(); });
        EXPECT_EQ(printed, c.printed);
        EXPECT_DOUBLE_EQ(svc->accountByNo(QStringLiteral("31"))->balance, c.capital);
        EXPECT_DOUBLE_EQ(svc->accountByNo(QStringLiteral("3"))->balance, c.capital);
        EXPECT_TRUE(StoredBalances::offTheirVouchers(svc->database()).empty());
    }
}
