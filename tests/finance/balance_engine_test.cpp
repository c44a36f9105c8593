// The balance engine: own and rolled figures, movements of a range,
// over small charts, the seeded chart with a week of vouchers, and a random history
// written through the voucher writer.
#include "ledger_fixture.h"

#include "services/balance_engine.h"
#include "services/enhanced_sales_extension.h"
#include "services/helpers/account_helper.h"
#include "services/helpers/bond_helper.h"
#include "services/opening_balances.h"
#include "services/service_parts.h"
#include "utils/date_time.h"

#include <gtest/gtest.h>
#include <map>
#include <random>

namespace {

using Cents = BalanceEngine::Cents;

// A voucher between accounts given by id.
Bond engineTestVoucher(DatabaseService &svc, const QString &fromId, const QString &toId, double price,
                       const QDateTime &createdAt)
{
    Bond b;
    b.serialNo = ServiceParts::documentCounters(svc).getCurrentBondNo();
    b.fromAccount = fromId;
    b.fromName = QStringLiteral("من");
    b.toAccount = toId;
    b.toName = QStringLiteral("إلى");
    b.user = QStringLiteral("u1");
    b.userName = QStringLiteral("Admin");
    b.type = QStringLiteral("transfer");
    b.price = price;
    b.createdAt = createdAt;
    return b;
}

// Through the voucher writer.
std::optional<Bond> engineTestPost(DatabaseService &svc, const QString &fromId, const QString &toId, double price,
                                   const QDateTime &createdAt)
{
    return svc.bondHelper().createBond(engineTestVoucher(svc, fromId, toId, price, createdAt));
}

// As a store may hold one from before the voucher writer refused accounts outside the
// chart: the row, and the balances of the side that is in the chart moved.
void engineTestPostDangling(DatabaseService &svc, const QString &fromId, const QString &toId, double price,
                            const QDateTime &createdAt)
{
    svc.database().insert("bonds", engineTestVoucher(svc, fromId, toId, price, createdAt).toMap());
    svc.accountChart().balanceFrom(fromId, price);
    svc.accountChart().balanceTo(toId, price);
    ServiceParts::documentCounters(svc).increaseBond();
}

// The figure of the account with that number, or a marker when it is missing.
Cents engineTestFigure(const BalanceEngine &engine, const std::vector<Cents> &figures, const char *no)
{
    const auto i = engine.indexOfNo(QString::fromLatin1(no));
    return i ? figures[static_cast<size_t>(*i)] : Cents(-999999999);
}

TEST(BalanceEngine, FormatsCentsWithoutNegativeZero)
{
    EXPECT_EQ(BalanceEngine::format(0), QStringLiteral("0.00"));
    EXPECT_EQ(BalanceEngine::format(-0), QStringLiteral("0.00"));
    EXPECT_EQ(BalanceEngine::format(5), QStringLiteral("0.05"));
    EXPECT_EQ(BalanceEngine::format(-5), QStringLiteral("-0.05"));
    EXPECT_EQ(BalanceEngine::format(192000), QStringLiteral("1920.00"));
    EXPECT_EQ(BalanceEngine::format(-10001), QStringLiteral("-100.01"));
    EXPECT_EQ(BalanceEngine::toCents(-0.001), 0);
    EXPECT_EQ(BalanceEngine::toCents(0.105 + 0.2), 31);
    EXPECT_EQ(BalanceEngine::format(BalanceEngine::toCents(-0.004)), QStringLiteral("0.00"));
}

// Opening vouchers on a leaf and on a group, postings straight on a group, a loop of
// parent links and a voucher side naming no account. A stored balance is never read.
TEST(BalanceEngine, OwnAndRolledFigures)
{
    Ledger l;
    l.addAccount(QStringLiteral("125002"), QStringLiteral("125"), QStringLiteral("debtor"));
    l.addAccount(QStringLiteral("71"), QStringLiteral("72"), QStringLiteral("debtor"));
    l.addAccount(QStringLiteral("72"), QStringLiteral("71"), QStringLiteral("debtor"));
    l.svc().accountChart().reload();
    DatabaseService &svc = l.svc();
    const auto post = [&](const QString &accountId, double balance) {
        OpeningBalances::post(svc.accountChart(), ServiceParts::documentCounters(svc), svc.shopState(), svc.bondHelper(),
                              accountId, balance, at(2025, 1, 1));
    };
    post(Ledger::idOf("125002"), 50); // typed on a leaf
    post(Ledger::idOf("121"), 30);    // typed on a group
    const QDateTime day = at(2025, 2, 10, 10);
    ASSERT_TRUE(engineTestPost(svc, Ledger::idOf("421"), Ledger::idOf("12101"), 100, day));
    ASSERT_TRUE(engineTestPost(svc, Ledger::idOf("421"), Ledger::idOf("125"), 40, day));     // straight on a group
    ASSERT_TRUE(engineTestPost(svc, Ledger::idOf("125001"), Ledger::idOf("12101"), 15, day));
    ASSERT_TRUE(engineTestPost(svc, Ledger::idOf("421"), Ledger::idOf("71"), 10, day));      // into the loop
    engineTestPostDangling(svc, QStringLiteral("no-such-account"), Ledger::idOf("12101"), 25, day);
    engineTestPostDangling(svc, Ledger::idOf("12101"), QStringLiteral(""), 7, day);
    // A stored balance that no voucher made counts nowhere.
    l.db().exec("UPDATE accounts SET balance = balance + 1000 WHERE accountNo = '125001'");
    l.svc().accountChart().reload();

    const BalanceEngine engine(l.db());
    const auto now = engine.asAt(at(2030, 1, 1));
    const auto before = engine.asAt(day);

    struct Row
    {
        const char *no;
        Cents beforeOwn, beforeRolled, own, rolled;
    };
    const Row rows[] = {
        {"125002", 5000, 5000, 5000, 5000},
        {"121", 3000, 3000, 3000, 3000 + 10000 + 1500 + 2500 - 700},
        {"12101", 0, 0, 10000 + 1500 + 2500 - 700, 10000 + 1500 + 2500 - 700},
        {"125", 0, 5000, 4000, 4000 - 1500 + 5000},
        {"125001", 0, 0, -1500, -1500},
        {"12", 0, 8000, 0, 3000 + 13300 + 7500},
        {"1", 0, 8000, 0, 3000 + 13300 + 7500},
        {"31", -8000, -8000, -8000, -8000},
        {"3", 0, -8000, 0, -8000},
        {"421", 0, 0, -15000, -15000},
        {"4", 0, 0, 0, -15000},
        {"71", 0, 0, 1000, 1000},
        {"72", 0, 0, 0, 1000},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.no);
        EXPECT_EQ(engineTestFigure(engine, now.own, r.no), r.own);
        EXPECT_EQ(engineTestFigure(engine, now.rolled, r.no), r.rolled);
        // Before the day of the vouchers only the opening vouchers are there.
        EXPECT_EQ(engineTestFigure(engine, before.own, r.no), r.beforeOwn);
        EXPECT_EQ(engineTestFigure(engine, before.rolled, r.no), r.beforeRolled);
        const int i = *engine.indexOfNo(QString::fromLatin1(r.no));
        EXPECT_EQ(engine.ownAsAt(i, day), r.beforeOwn);
        EXPECT_EQ(engine.ownAsAt(i, at(2030, 1, 1)), r.own);
    }
    // Normal side: the credit-normal sales account shows its sales as positive.
    const int sales = *engine.indexOfNo(QStringLiteral("421"));
    EXPECT_EQ(engine.normal(sales, now.own[size_t(sales)]), 15000);
    EXPECT_EQ(BalanceEngine::toCents(l.storedBalance(QStringLiteral("421"))), 15000);

    // Movements of the day: debits and credits apart, rolled by plain addition.
    const auto m = engine.movement(day, day.addDays(1));
    EXPECT_EQ(engineTestFigure(engine, m.ownDebit, "12101"), 10000 + 1500 + 2500);
    EXPECT_EQ(engineTestFigure(engine, m.ownCredit, "12101"), 700);
    EXPECT_EQ(engineTestFigure(engine, m.rolledDebit, "12"), 10000 + 1500 + 2500 + 4000);
    EXPECT_EQ(engineTestFigure(engine, m.rolledCredit, "12"), 700 + 1500);
    EXPECT_EQ(engineTestFigure(engine, m.rolledDebit, "72"), 1000);
    EXPECT_EQ(engineTestFigure(engine, m.rolledCredit, "4"), 15000);
}

// A picked range runs from its first day at 00:00 to the day after its last day at 00:00.
TEST(BalanceEngine, RangeEdges)
{
    Ledger l;
    const QString from = Ledger::idOf("421"), to = Ledger::idOf("12101");
    ASSERT_TRUE(engineTestPost(l.svc(), from, to, 1, at(2025, 1, 31, 23, 59, 59, 999))); // before
    ASSERT_TRUE(engineTestPost(l.svc(), from, to, 10, at(2025, 2, 1)));                  // at the start
    ASSERT_TRUE(engineTestPost(l.svc(), from, to, 100, at(2025, 2, 28, 23, 59, 59, 999))); // last moment
    ASSERT_TRUE(engineTestPost(l.svc(), from, to, 1000, at(2025, 3, 1)));                 // the next day

    const BalanceEngine engine(l.db());
    const QDateTime start = at(2025, 2, 1), end = at(2025, 3, 1);
    const auto m = engine.movement(start, end);
    EXPECT_EQ(engineTestFigure(engine, m.ownDebit, "12101"), 11000);
    EXPECT_EQ(engineTestFigure(engine, m.ownCredit, "421"), 11000);
    EXPECT_EQ(engineTestFigure(engine, engine.asAt(start).own, "12101"), 100);
    EXPECT_EQ(engineTestFigure(engine, engine.asAt(end).own, "12101"), 11100);
    EXPECT_EQ(engineTestFigure(engine, engine.asAt(end.addMSecs(1)).own, "12101"), 111100);
}

// A store provisioned with the seeded chart of accounts.
class SeededChartStore
{
public:
    SeededChartStore()
    {
        qputenv("SEED_ADMIN_PASSWORD",
                "pbkdf2-sha256$1000$c2FsdHNhbHQ=$AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=");
        {
            auto db = openMigratedStore(m_dir.file("sarvo.db"));
            db->insert("device", Json{{"id", "dev1"}, {"uuid", "uuid-1"}, {"companyName", "C"}, {"shopName", "S"},
                                      {"currentSell", "000000000"}, {"currentBuy", "000000000"},
                                      {"currentBond", "000000000"}, {"taxPerc", 15.0}, {"contacts", ""}});
        }
        m_svc = DatabaseService::open(nullptr, m_dir.file("sarvo.db"));
        const bool seeded = EnhancedSalesExtension::initDeviceData(*m_svc);
        qunsetenv("SEED_ADMIN_PASSWORD");
        EXPECT_TRUE(seeded);
    }
    DatabaseService &svc() { return *m_svc; }
    QString id(const char *no) const
    {
        const Account *a = m_svc->accountByNo(QString::fromLatin1(no));
        return a ? *a->id : QString();
    }
    void addAccount(const char *no, const char *name, const char *parentNo)
    {
        const Account *parent = m_svc->accountByNo(QString::fromLatin1(parentNo));
        ASSERT_NE(parent, nullptr);
        Account a;
        a.name = QString::fromUtf8(name);
        a.accountNo = QString::fromLatin1(no);
        a.parentNo = QString::fromLatin1(parentNo);
        a.type = parent->type;
        a.subType = parent->subType;
        ASSERT_TRUE(m_svc->accountHelper().createAccount(a));
    }
    // Every account's figure as at now, on its normal side, equals its stored balance.
    void expectRolledMatchStored(const BalanceEngine &engine)
    {
        const auto now = engine.asAt(DateTimes::now().addMSecs(1));
        for (size_t i = 0; i < engine.chart().size(); ++i) {
            const Account &a = engine.chart()[i];
            const double stored = m_svc->database()
                                      .scalar("SELECT balance FROM accounts WHERE id = ?", Json::array({ss(*a.id)}))
                                      .get<double>();
            EXPECT_EQ(engine.normal(int(i), now.rolled[i]), BalanceEngine::toCents(stored))
                << a.accountNo.toStdString();
        }
    }

private:
    TempSupportDir m_dir;
    std::unique_ptr<DatabaseService> m_svc;
};

// A week of February on the seeded chart: the trial balance and the chart as at the
// end of the month.
TEST(BalanceEngine, SeededChartWeekOfFebruary)
{
    SeededChartStore s;
    s.addAccount("12501", "عميل", "125");
    s.addAccount("512001", "إيجار المحل", "512");
    struct V
    {
        double price;
        const char *from, *to;
    };
    const V vouchers[] = {{2000, "31", "12101"},   {1000, "421", "12101"}, {100, "12101", "422"},
                          {500, "12101", "541"},   {200, "12101", "512001"}, {300, "421", "12501"},
                          {120, "12501", "12101"}, {400, "12101", "12201"}};
    int day = 10;
    for (const V &v : vouchers) {
        ASSERT_FALSE(s.id(v.from).isEmpty()) << v.from;
        ASSERT_FALSE(s.id(v.to).isEmpty()) << v.to;
        ASSERT_TRUE(engineTestPost(s.svc(), s.id(v.from), s.id(v.to), v.price, at(2025, 2, day++, 10)));
    }

    const BalanceEngine engine(s.svc().database());
    const auto end = engine.asAt(at(2025, 3, 1));
    // The trial balance: every account whose own figure is not 0.00, by number as text.
    std::map<QString, Cents> debit, credit;
    Cents debits = 0, credits = 0;
    for (size_t i = 0; i < engine.chart().size(); ++i) {
        if (end.own[i] > 0)
            debits += debit[engine.chart()[i].accountNo] = end.own[i];
        else if (end.own[i] < 0)
            credits += credit[engine.chart()[i].accountNo] = -end.own[i];
    }
    const std::map<QString, Cents> expectedDebit = {{"12101", 192000}, {"12201", 40000}, {"12501", 18000},
                                                    {"422", 10000},    {"512001", 20000}, {"541", 50000}};
    const std::map<QString, Cents> expectedCredit = {{"31", 200000}, {"421", 130000}};
    EXPECT_EQ(debit, expectedDebit);
    EXPECT_EQ(credit, expectedCredit);
    EXPECT_EQ(debits, 330000);
    EXPECT_EQ(credits, 330000);

    // The chart: rolled figures as at the end, on the normal side.
    const std::map<const char *, Cents> chart = {{"1", 250000}, {"121", 192000}, {"3", 200000},  {"4", 120000},
                                                 {"421", 130000}, {"422", -10000}, {"5", 70000}, {"54", 50000},
                                                 {"2", 0},       {"6", 0}};
    for (const auto &[no, cents] : chart) {
        const int i = *engine.indexOfNo(QString::fromLatin1(no));
        EXPECT_EQ(engine.normal(i, end.rolled[size_t(i)]), cents) << no;
    }
    // Before the first voucher everything is 0; the month's movements are the figures.
    const auto before = engine.asAt(at(2025, 2, 1));
    for (Cents c : before.rolled)
        EXPECT_EQ(c, 0);
    const auto m = engine.movement(at(2025, 2, 1), at(2025, 3, 1));
    EXPECT_EQ(engineTestFigure(engine, m.ownDebit, "12101"), 312000);
    EXPECT_EQ(engineTestFigure(engine, m.ownCredit, "12101"), 120000);
    s.expectRolledMatchStored(engine);
}

// A random history written through the voucher writer: the own figures balance as at
// any moment, and the rolled figures as at now are the stored balances.
TEST(BalanceEngine, RandomHistoryBalancesAndMatchesStoredBalances)
{
    SeededChartStore s;
    for (int i = 1; i <= 5; ++i) {
        const QByteArray no = "1250" + QByteArray::number(i);
        s.addAccount(no.constData(), "عميل", "125");
    }
    // Accounts without children outside class "6".
    std::vector<QString> leaves;
    for (const Account &a : s.svc().accounts()) {
        const bool hasChildren = std::any_of(s.svc().accounts().begin(), s.svc().accounts().end(),
                                             [&](const Account &c) { return c.parentNo == a.accountNo; });
        if (!hasChildren && !a.accountNo.startsWith(QLatin1Char('6')))
            leaves.push_back(*a.id);
    }
    ASSERT_GT(leaves.size(), 10u);

    std::mt19937 rng(20250214);
    std::uniform_int_distribution<size_t> pick(0, leaves.size() - 1);
    std::uniform_int_distribution<int> cents(1, 500000);
    std::uniform_int_distribution<int> minutes(0, 180 * 24 * 60);
    const QDateTime origin = at(2025, 1, 1);
    s.svc().database().transaction([&] {
        for (int n = 0; n < 300; ++n) {
            const size_t from = pick(rng);
            size_t to = pick(rng);
            if (to == from)
                to = (to + 1) % leaves.size();
            ASSERT_TRUE(engineTestPost(s.svc(), leaves[from], leaves[to], cents(rng) / 100.0,
                                       origin.addSecs(qint64(minutes(rng)) * 60)));
        }
    });

    const BalanceEngine engine(s.svc().database());
    for (int k = 0; k < 8; ++k) {
        const QDateTime end = origin.addSecs(qint64(minutes(rng)) * 60);
        const auto f = engine.asAt(end);
        Cents debits = 0, credits = 0;
        for (Cents c : f.own)
            (c > 0 ? debits : credits) += c > 0 ? c : -c;
        EXPECT_EQ(debits, credits) << end.toString(Qt::ISODate).toStdString();
        // One account's figure alone is the same, groups included.
        for (int i = 0; i < int(f.own.size()); ++i)
            EXPECT_EQ(engine.ownAsAt(i, end), f.own[size_t(i)]) << engine.chart()[size_t(i)].accountNo.toStdString();
        // A period's movements: debits and credits of the whole chart agree too.
        const auto m = engine.movement(origin, end);
        Cents d = 0, c = 0;
        for (size_t i = 0; i < m.ownDebit.size(); ++i) {
            d += m.ownDebit[i];
            c += m.ownCredit[i];
        }
        EXPECT_EQ(d, c);
    }
    s.expectRolledMatchStored(engine);

    // Amounts finer than a cent (a sale's total with its tax can be one): the chart still
    // balances and one account's figure alone is still the chart's.
    s.svc().database().transaction([&] {
        for (int n = 0; n < 40; ++n) {
            const size_t from = pick(rng);
            const size_t to = (pick(rng) + 1) % leaves.size();
            // The voucher writer refuses a voucher from an account to itself.
            ASSERT_TRUE(engineTestPost(s.svc(), leaves[from], leaves[to == from ? (to + 1) % leaves.size() : to],
                                       (cents(rng) + 0.4537) / 100.0, origin.addSecs(qint64(minutes(rng)) * 60)));
        }
    });
    const BalanceEngine finer(s.svc().database());
    for (int k = 0; k < 4; ++k) {
        const QDateTime end = origin.addSecs(qint64(minutes(rng)) * 60);
        const auto f = finer.asAt(end);
        Cents debits = 0, credits = 0;
        for (Cents c : f.own)
            (c > 0 ? debits : credits) += c > 0 ? c : -c;
        EXPECT_EQ(debits, credits) << end.toString(Qt::ISODate).toStdString();
        for (int i = 0; i < int(f.own.size()); ++i)
            EXPECT_EQ(finer.ownAsAt(i, end), f.own[size_t(i)]) << finer.chart()[size_t(i)].accountNo.toStdString();
    }
}

TEST(BalanceEngine, StoreHasCoveringIndexesForTheBalances)
{
    // A store made before the indexes existed gets them when it is opened.
    TempSupportDir dir;
    {
        auto db = openMigratedStore(dir.file("old.db"));
        db->exec("DROP INDEX idx_bonds_toAccount_balance; DROP INDEX idx_bonds_fromAccount_balance;");
    }
    auto reopened = openMigratedStore(dir.file("old.db"));
    Ledger l;
    for (Database *db : {reopened.get(), &l.db()})
        for (const char *name : {"idx_bonds_toAccount_balance", "idx_bonds_fromAccount_balance"})
            EXPECT_EQ(db->scalar("SELECT count(*) FROM sqlite_master WHERE type='index' AND name=?",
                                 Json::array({name})).get<qint64>(), 1) << name;
    // Each account's vouchers of a side are a range of its covering index.
    std::string plan;
    for (const char *side : {"toAccount", "fromAccount"})
        for (const Json &r : l.db().query(std::string("EXPLAIN QUERY PLAN SELECT j.key, (SELECT SUM(price) FROM bonds "
                                                      "WHERE ") + side + " = j.value AND createdAt < ?2) "
                                          "FROM json_each(?1) AS j", Json::array({"[]", "2025"})))
            plan += r["detail"].get<std::string>() + "\n";
    EXPECT_NE(plan.find("COVERING INDEX idx_bonds_toAccount_balance (toAccount=? AND createdAt<?)"),
              std::string::npos) << plan;
    EXPECT_NE(plan.find("COVERING INDEX idx_bonds_fromAccount_balance (fromAccount=? AND createdAt<?)"),
              std::string::npos) << plan;
}

} // namespace
