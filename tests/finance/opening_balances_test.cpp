// Typed opening balances are vouchers and typed stock is movements: a store made when
// they were only the accounts' stored balances and the items' stored stock has them
// turned into opening vouchers and movements at start, once and in one transaction
// each, with every period's figures kept. Each conversion is marked by a row of
// sync_metadata; the store's version stays 1.
#include "ledger_fixture.h"
#include "seeded_store_fixture.h"

#include "models/bond.h"
#include "models/item.h"
#include "models/stock_movement.h"
#include "models/user.h"
#include "services/balance_engine.h"
#include "services/helpers/account_helper.h"
#include "services/helpers/bond_helper.h"
#include "services/opening_balances.h"
#include "services/stored_balances.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <map>

namespace {

using Cents = BalanceEngine::Cents;

// The store as a build before the conversions left it: no conversion marked, the
// version as that build set it.
void makeOlder(Ledger &l, qint64 version = 1)
{
    l.db().exec("DELETE FROM sync_metadata WHERE tableName LIKE 'converted:%'");
    l.db().exec("PRAGMA user_version = " + std::to_string(version));
}

qint64 version(Ledger &l)
{
    return l.db().scalar("PRAGMA user_version").get<qint64>();
}

bool marked(Ledger &l, const QString &mark)
{
    return OpeningBalances::converted(l.db(), mark);
}

// The typed parts of a store made before they were vouchers: a leaf with vouchers of
// its own, a credit-normal leaf, a group, a leaf below 0 and the capital account itself.
void typeOldBalances(Ledger &l)
{
    l.addAccount(QStringLiteral("125002"), QStringLiteral("125"), QStringLiteral("debtor"));
    l.addAccount(QStringLiteral("211002"), QStringLiteral("211"), QStringLiteral("creditor"));
    ASSERT_TRUE(l.bonds().createBond(l.voucher(QStringLiteral("421"), QStringLiteral("12101"), 100, at(2025, 3, 1))));
    ASSERT_TRUE(l.bonds().createBond(l.voucher(QStringLiteral("125001"), QStringLiteral("12101"), 20, at(2025, 3, 2))));
    for (const auto &[no, typed] : std::vector<std::pair<const char *, double>>{
             {"125001", 50}, {"211002", 70}, {"121", 30}, {"125002", -20}, {"31", 5}})
        l.db().execute("UPDATE accounts SET balance = balance + ? WHERE accountNo = ?", Json::array({typed, no}));
    makeOlder(l);
}

// The line naming a typed part posted as an opening voucher.
std::string posted(const char *accountNo, const char *figure, const char *against = "31")
{
    const std::string why = std::string(against) == "31" ? "the accounts above it do not hold"
                                                         : std::string("account ") + against + " above it does not hold";
    return std::string("Account ") + accountNo + ": " + figure + " of its stored balance, which no voucher gave it and "
           + why + ", is its typed opening balance: posted as an opening voucher against account " + against + "\n";
}

std::vector<Bond> openingVouchers(Ledger &l)
{
    std::vector<Bond> out;
    for (const Json &row : l.db().query("SELECT * FROM bonds WHERE type = 'opening_balance' ORDER BY serialNo"))
        out.push_back(Bond::fromMap(row));
    return out;
}

Cents ownFigure(const BalanceEngine &engine, const QDateTime &t, const char *no)
{
    return engine.ownAsAt(*engine.indexOfNo(QString::fromLatin1(no)), t);
}

} // namespace

TEST(OpeningBalances, AStoreOfTypedBalancesIsConvertedOnceAtStart)
{
    Ledger l;
    typeOldBalances(l);
    if (HasFatalFailure())
        return;
    std::map<QString, double> before;
    for (const Json &row : l.db().query("SELECT accountNo, balance FROM accounts"))
        before[qs(row["accountNo"].get<std::string>())] = row["balance"].get<double>();
    l.db().exec("DELETE FROM sync_queue");

    const std::string console = saidOf([&] { l.reopen(); });
    EXPECT_EQ(console, posted("121", "30.00") + posted("125001", "50.00") + posted("31", "5.00", "3")
                           + posted("125002", "-20.00") + posted("211002", "70.00"));
    EXPECT_EQ(version(l), 1);
    EXPECT_TRUE(marked(l, OpeningBalances::kBalancesMark));
    EXPECT_TRUE(marked(l, OpeningBalances::kCapitalMark));

    // One voucher per typed part, on the side that gives the account its balance,
    // dated just before the store's first voucher: against the capital, and the
    // capital's own against the account above it.
    struct Want
    {
        const char *from;
        const char *to;
        double price;
    };
    const Want wanted[] = {
        {"31", "121", 30}, {"31", "125001", 50}, {"125002", "31", 20}, {"211002", "31", 70}, {"31", "3", 5}};
    auto made = openingVouchers(l);
    ASSERT_EQ(made.size(), 5u);
    std::sort(made.begin(), made.end(), [](const Bond &a, const Bond &b) {
        return std::pair(a.fromAccount, a.toAccount) < std::pair(b.fromAccount, b.toAccount);
    });
    std::vector<Want> sorted(std::begin(wanted), std::end(wanted));
    std::sort(sorted.begin(), sorted.end(), [](const Want &a, const Want &b) {
        return std::pair(Ledger::idOf(QString::fromLatin1(a.from)), Ledger::idOf(QString::fromLatin1(a.to)))
               < std::pair(Ledger::idOf(QString::fromLatin1(b.from)), Ledger::idOf(QString::fromLatin1(b.to)));
    });
    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(made[i].fromAccount, Ledger::idOf(QString::fromLatin1(sorted[i].from)));
        EXPECT_EQ(made[i].toAccount, Ledger::idOf(QString::fromLatin1(sorted[i].to)));
        EXPECT_DOUBLE_EQ(made[i].price, sorted[i].price);
        EXPECT_EQ(made[i].note, QStringLiteral("Opening balance"));
        EXPECT_EQ(made[i].user, QStringLiteral("system"));
        EXPECT_EQ(made[i].createdAt, at(2025, 3, 1).addMSecs(-1));
    }
    // Each is queued for the server like any voucher.
    EXPECT_EQ(l.db().scalar("SELECT COUNT(*) FROM sync_queue WHERE tableName = 'bonds' AND operation = 'CREATE'")
                  .get<qint64>(),
              5);

    // The typed accounts keep their balances; the groups above them now hold them too
    // (but the capital's, which "3" never held); every balance is its vouchers.
    for (const char *no : {"125001", "211002", "121", "125002"})
        EXPECT_NEAR(l.storedBalance(QString::fromLatin1(no)), before.at(QString::fromLatin1(no)), 1e-9) << no;
    EXPECT_NEAR(l.storedBalance(QStringLiteral("125")), before.at(QStringLiteral("125")) + 50 - 20, 1e-9);
    EXPECT_NEAR(l.storedBalance(QStringLiteral("12")), before.at(QStringLiteral("12")) + 30 + 50 - 20, 1e-9);
    EXPECT_NEAR(l.storedBalance(QStringLiteral("31")), before.at(QStringLiteral("31")) + 30 + 50 - 20 - 70, 1e-9);
    EXPECT_TRUE(StoredBalances::offTheirVouchers(l.db()).empty());
    const BalanceEngine engine(l.db());
    EXPECT_NEAR(l.storedBalance(QStringLiteral("3")), before.at(QStringLiteral("3")) + 30 + 50 - 20 - 70, 1e-9);

    // The figures of the periods are the typed parts and the vouchers, as before.
    const QDateTime afterAll = at(2026, 1, 1);
    EXPECT_EQ(ownFigure(engine, afterAll, "125001"), 5000 - 2000);
    EXPECT_EQ(ownFigure(engine, afterAll, "211002"), -7000);
    EXPECT_EQ(ownFigure(engine, afterAll, "121"), 3000);
    EXPECT_EQ(ownFigure(engine, at(2025, 3, 1, 12), "125001"), 5000);
    EXPECT_EQ(ownFigure(engine, at(2025, 3, 1), "125001"), 5000); // from the first voucher's moment on

    // The next start converts nothing more.
    l.reopen();
    EXPECT_EQ(openingVouchers(l).size(), 5u);
}

// Left for a later start, with nothing written: a chart without "31", a failure (the
// whole conversion is one transaction) and a recovery not finished. A store without
// typed parts is marked converted at once.
TEST(OpeningBalances, AConversionThatCannotRunWritesNothing)
{
    const auto unconverted = [](Ledger &l) {
        EXPECT_EQ(version(l), 1);
        EXPECT_FALSE(marked(l, OpeningBalances::kBalancesMark));
        EXPECT_TRUE(openingVouchers(l).empty());
        EXPECT_DOUBLE_EQ(l.storedBalance(QStringLiteral("125001")), 50 - 20);
        EXPECT_DOUBLE_EQ(l.storedBalance(QStringLiteral("125")), -20);
    };
    {
        SCOPED_TRACE("no capital account");
        Ledger l;
        typeOldBalances(l);
        l.db().exec("DELETE FROM accounts WHERE accountNo = '31'");
        EXPECT_EQ(saidOf([&] { l.reopen(); }),
                  "Opening balances are kept in the accounts: the chart has no capital account 31\n");
        unconverted(l);
        // The chart gets its capital account: the next start converts.
        l.addAccount(QStringLiteral("31"), QStringLiteral("3"), QStringLiteral("creditor"));
        l.reopen();
        EXPECT_EQ(openingVouchers(l).size(), 4u);
        EXPECT_EQ(version(l), 1);
        EXPECT_TRUE(marked(l, OpeningBalances::kBalancesMark));
    }
    {
        SCOPED_TRACE("a failure");
        Ledger l;
        typeOldBalances(l);
        l.db().exec("CREATE TRIGGER no_vouchers BEFORE INSERT ON bonds BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
        const std::string console = saidOf([&] { l.reopen(); });
        EXPECT_EQ(console.rfind("Error turning opening balances into vouchers: ", 0), 0u) << console;
        EXPECT_NE(console.find("disk is full\n"), std::string::npos) << console;
        unconverted(l);
        EXPECT_EQ(l.db().scalar("SELECT COUNT(*) FROM sync_queue WHERE tableName = 'bonds'").get<qint64>(), 2);
    }
    {
        SCOPED_TRACE("a recovery not finished");
        Ledger l;
        typeOldBalances(l);
        l.db().insert("sync_metadata", Json{{"tableName", "__recovery__"}, {"lastSync", "2025-01-01T00:00:00.000"}});
        l.reopen();
        unconverted(l);
    }
    {
        // Amounts finer than a cent leave no part; a stored balance that does not read
        // as a number is no typed part either.
        SCOPED_TRACE("nothing typed");
        Ledger l;
        ASSERT_TRUE(l.bonds().createBond(l.voucher(QStringLiteral("421"), QStringLiteral("12101"), 10.005, at(2025, 3, 1))));
        ASSERT_TRUE(l.bonds().createBond(l.voucher(QStringLiteral("421"), QStringLiteral("12101"), 0.1, at(2025, 3, 1))));
        l.db().exec("UPDATE accounts SET balance = 'many' WHERE accountNo = '12101'");
        makeOlder(l);
        const std::string console = saidOf([&] { l.reopen(); });
        EXPECT_EQ(console.find("opening"), std::string::npos) << console;
        EXPECT_EQ(version(l), 1);
        EXPECT_TRUE(marked(l, OpeningBalances::kBalancesMark));
        EXPECT_TRUE(openingVouchers(l).empty());
    }
}

// A typed balance of a new account is posted at once, by the signed-in user; a
// balance of less than half a cent posts nothing.
TEST(OpeningBalances, ANewAccountsBalanceIsItsOpeningVoucher)
{
    Ledger l;
    User clerk;
    clerk.id = QStringLiteral("clerk");
    clerk.name = QStringLiteral("Clerk");
    l.svc().setUser(clerk);
    for (const auto &[no, typed] : std::vector<std::pair<const char *, double>>{{"125007", 12.5}, {"125008", 0.004}}) {
        Account a;
        a.accountNo = QString::fromLatin1(no);
        a.name = a.accountNo;
        a.parentNo = QStringLiteral("125");
        a.type = QStringLiteral("debtor");
        a.balance = typed;
        ASSERT_TRUE(l.svc().accountHelper().createAccount(a));
    }
    const auto made = openingVouchers(l);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].toAccount, l.svc().accountByNo(QStringLiteral("125007"))->id.value_or(QString()));
    EXPECT_EQ(made[0].fromAccount, Ledger::idOf(QStringLiteral("31")));
    EXPECT_EQ(made[0].user, QStringLiteral("clerk"));
    EXPECT_EQ(made[0].userName, QStringLiteral("Clerk"));
    EXPECT_DOUBLE_EQ(l.balance(QStringLiteral("125007")), 12.5);
    EXPECT_DOUBLE_EQ(l.balance(QStringLiteral("125008")), 0);
    EXPECT_DOUBLE_EQ(l.balance(QStringLiteral("125")), 12.5);
    EXPECT_DOUBLE_EQ(l.balance(QStringLiteral("31")), 12.5); // credit-normal capital

    // An account edit never moves a balance, whatever the record holds.
    Account edited = *l.svc().accountByNo(QStringLiteral("125007"));
    edited.name = QStringLiteral("Renamed");
    edited.balance = 999;
    ASSERT_TRUE(l.svc().accountHelper().updateAccount(edited));
    EXPECT_DOUBLE_EQ(l.storedBalance(QStringLiteral("125007")), 12.5);
    EXPECT_EQ(openingVouchers(l).size(), 1u);
}

// One stored balance beyond the bound of amounts (or not finite) no longer stops the
// conversion at every start: it is no typed part, and is handled one way from then on:
// a warning says the opening sets it to its vouchers, and the opening does so (nothing
// is said of it again); every other typed balance becomes its voucher, once.
TEST(OpeningBalances, ABalanceBeyondTheBoundIsReportedAndTheOthersConverted)
{
    Ledger l;
    typeOldBalances(l);
    if (HasFatalFailure())
        return;
    l.addAccount(QStringLiteral("125003"), QStringLiteral("125"), QStringLiteral("debtor"));
    l.db().exec("UPDATE accounts SET balance = balance + 1e13 WHERE accountNo = '211002'");
    l.db().exec("UPDATE accounts SET balance = 9e999 WHERE accountNo = '125003'"); // infinity
    makeOlder(l);

    // The chart's reader says its own word on the infinite balance (it reads it as 0).
    std::string console;
    for (const QString &line : QString::fromStdString(saidOf([&] { l.reopen(); })).split(QLatin1Char('\n')))
        if (!line.isEmpty() && !line.startsWith(QLatin1String("Error reading account acc-125003: ")))
            console += line.toStdString() + "\n";
    EXPECT_EQ(console,
              posted("121", "30.00") + posted("125001", "50.00") + posted("31", "5.00", "3") + posted("125002", "-20.00")
                  + "The stored balance 10000000000070 of account 211002 is beyond what an amount may be: it is no "
                    "typed opening, and it is set to what its vouchers give\n"
                    "The stored balance inf of account 125003 is beyond what an amount may be: it is no typed opening, "
                    "and it is set to what its vouchers give\n");
    EXPECT_TRUE(marked(l, OpeningBalances::kBalancesMark));
    std::vector<std::pair<QString, double>> made;
    for (const Bond &b : openingVouchers(l))
        made.emplace_back(b.fromAccount == Ledger::idOf(QStringLiteral("31")) ? b.toAccount : b.fromAccount, b.price);
    std::sort(made.begin(), made.end());
    std::vector<std::pair<QString, double>> wanted{{Ledger::idOf(QStringLiteral("121")), 30},
                                                   {Ledger::idOf(QStringLiteral("125001")), 50},
                                                   {Ledger::idOf(QStringLiteral("125002")), 20},
                                                   {Ledger::idOf(QStringLiteral("3")), 5}};
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(made, wanted);
    EXPECT_DOUBLE_EQ(l.storedBalance(QStringLiteral("211002")), 0);
    EXPECT_DOUBLE_EQ(l.storedBalance(QStringLiteral("125003")), 0);

    EXPECT_EQ(saidOf([&] { l.reopen(); }), "");
    EXPECT_EQ(openingVouchers(l).size(), 4u);
}

// A store an earlier build converted marked itself with version 2: it counts as having
// its balances converted (nothing more is posted against "31") and goes back to version
// 1, once. The capital's typed part that build left in "31" alone becomes its voucher,
// and the stored balances are its vouchers from then on. Its typed stock, which that
// build left without movements, is converted.
TEST(OpeningBalances, AStoreAtVersionTwoKeepsItsBalancesAndGetsItsStockConverted)
{
    Ledger l;
    typeOldBalances(l);
    if (HasFatalFailure())
        return;
    Item rice;
    rice.id = QStringLiteral("rice");
    rice.name = QStringLiteral("Rice");
    rice.type = QStringLiteral("item");
    rice.qty = 7;
    l.db().insert("items", rice.toMap());
    makeOlder(l, 2);

    const auto before = [](const char *accountNo, const char *figure) {
        return std::string("Account ") + accountNo + ": " + figure + " between its stored balance and its vouchers is "
               "no typed opening balance (the accounts' typed balances were turned into vouchers before): the stored "
               "balance is set to its vouchers\n";
    };
    EXPECT_EQ(saidOf([&] { l.reopen(); }), before("121", "30.00") + before("125001", "50.00")
                                               + posted("31", "5.00", "3") + before("125002", "-20.00")
                                               + before("211002", "70.00"));
    EXPECT_EQ(version(l), 1);
    EXPECT_TRUE(marked(l, OpeningBalances::kBalancesMark));
    EXPECT_TRUE(marked(l, OpeningBalances::kStockMark));
    ASSERT_EQ(openingVouchers(l).size(), 1u);
    EXPECT_EQ(openingVouchers(l)[0].toAccount, Ledger::idOf(QStringLiteral("3")));
    EXPECT_EQ(l.db().scalar("SELECT COUNT(*) FROM stock_movements WHERE itemUnit = 'rice' AND type = 'IN' AND "
                            "quantity = 7 AND reference = 'Opening stock'").get<qint64>(),
              1);
    l.reopen();
    EXPECT_EQ(version(l), 1);
    EXPECT_EQ(l.count("stock_movements"), 1);
}

namespace {

void storeItem(Ledger &l, const char *id, const Json &qty)
{
    Item item;
    item.id = QString::fromLatin1(id);
    item.name = QString::fromLatin1(id);
    item.type = QStringLiteral("item");
    Json row = item.toMap();
    row["qty"] = qty;
    l.db().insert("items", row);
}

void storeMovement(Ledger &l, const char *item, const char *type, double quantity, const QDateTime &when)
{
    StockMovement m;
    m.id = QString::fromLatin1(item) + QString::number(l.count("stock_movements"));
    m.itemUnit = QString::fromLatin1(item);
    m.type = QString::fromLatin1(type);
    m.quantity = quantity;
    m.reference = QStringLiteral("Sale 000000001");
    m.user = QStringLiteral("u1");
    m.createdAt = when;
    m.lastModified = when;
    l.db().insert("stock_movements", m.toMap());
}

} // namespace

// An older store keeps typed stock without movements: each item's stock that its
// movements do not give becomes one "Opening stock" movement, dated just before the
// store's first movement and queued for the server, the stock figure kept, so that a
// recovery gives it back. A figure beyond the bound is reported and left; the next
// start converts nothing more.
TEST(OpeningBalances, AnOlderStoresTypedStockBecomesOpeningMovementsOnce)
{
    Ledger l;
    storeItem(l, "typed", 120);           // typed, never moved
    storeItem(l, "sold", 100);            // typed 108, then 8 sold
    storeMovement(l, "sold", "OUT", 8, at(2025, 5, 2));
    storeItem(l, "moved", 12);            // every unit moved by documents
    storeMovement(l, "moved", "IN", 12, at(2025, 5, 1));
    storeItem(l, "owed", -3);             // sold below nothing
    storeItem(l, "huge", 1e300);
    storeItem(l, "words", "many");
    makeOlder(l);
    l.clearQueue();

    const std::string console = saidOf([&] { l.reopen(); });
    EXPECT_EQ(console, "The stored stock 1.0000000000000001e+300 of item huge is beyond what a quantity may be: it is "
                       "left as it is, without a movement\n");
    EXPECT_TRUE(marked(l, OpeningBalances::kStockMark));
    std::map<std::string, std::string> openings;
    for (const Json &m : l.db().query("SELECT * FROM stock_movements WHERE reference = 'Opening stock'")) {
        const StockMovement movement = StockMovement::fromMap(m);
        EXPECT_EQ(movement.createdAt, at(2025, 5, 1).addMSecs(-1));
        EXPECT_EQ(movement.user, QStringLiteral("system"));
        openings[movement.itemUnit.toStdString()] = movement.type.toStdString() + " " + QString::number(movement.quantity).toStdString();
    }
    EXPECT_EQ(openings, (std::map<std::string, std::string>{{"typed", "IN 120"}, {"sold", "IN 108"}, {"owed", "OUT 3"}}));
    EXPECT_EQ(l.db().scalar("SELECT COUNT(*) FROM sync_queue WHERE tableName = 'stock_movements' AND operation = 'CREATE'")
                  .get<qint64>(),
              3);
    for (const auto &[id, qty] : std::vector<std::pair<const char *, double>>{{"typed", 120}, {"sold", 100}, {"moved", 12}, {"owed", -3}}) {
        EXPECT_EQ(l.db().scalar("SELECT qty FROM items WHERE id = ?", Json::array({id})).get<double>(), qty) << id;
        EXPECT_DOUBLE_EQ(l.db().scalar("SELECT TOTAL(CASE type WHEN 'IN' THEN quantity ELSE -quantity END) FROM "
                                       "stock_movements WHERE itemUnit = ?",
                                       Json::array({id}))
                             .get<double>(),
                         qty)
            << id;
    }

    EXPECT_EQ(saidOf([&] { l.reopen(); }), "");
    EXPECT_EQ(l.count("stock_movements"), 5);
}
