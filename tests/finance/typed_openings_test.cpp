// An older store's stored balances hold typed openings beyond their vouchers, and what
// vouchers that moved no stored balance (another client's) left: its conversion posts
// only the typed part, once, on the account it was typed on, sets every stored balance
// to its vouchers and names every figure it posts or sets, account by account.
#include "ledger_fixture.h"
#include "rest_checks.h"

#include "services/helpers/bond_helper.h"
#include "services/opening_balances.h"
#include "services/stored_balances.h"

#include <gtest/gtest.h>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <random>
#include <set>

namespace {

using Cents = Money::Cents;

struct Typed
{
    const char *no;
    double figure; // on the account's normal side
};

struct Voucher
{
    const char *from;
    const char *to;
    double amount;
};

// The chart of the ledger fixture with a few more customers and a supplier.
void addAccounts(Ledger &l)
{
    for (const char *no : {"125002", "125003", "125004"})
        l.addAccount(QString::fromLatin1(no), QStringLiteral("125"), QStringLiteral("debtor"));
    l.addAccount(QStringLiteral("211002"), QStringLiteral("211"), QStringLiteral("creditor"));
}

// The store as a build before typed balances were vouchers left it: each typed figure in
// its one account's stored balance, each unmoved voucher in the vouchers only.
void makeOlder(Ledger &l, const std::vector<Typed> &typed, const std::vector<Voucher> &unmoved)
{
    for (const Typed &t : typed)
        l.db().execute("UPDATE accounts SET balance = balance + ? WHERE accountNo = ?",
                       Json::array({t.figure, t.no}));
    for (const Voucher &v : unmoved)
        l.storeVoucherRow(QString::fromLatin1(v.from), QString::fromLatin1(v.to), v.amount, at(2025, 3, 5));
    l.db().exec("DELETE FROM sync_metadata WHERE tableName LIKE 'converted:%'");
}

// The opening vouchers as "from -> to amount", sorted.
std::vector<std::string> openings(Ledger &l)
{
    std::vector<std::string> out;
    for (const Json &row : l.db().query(
             "SELECT f.accountNo AS fromNo, t.accountNo AS toNo, b.price FROM bonds AS b JOIN accounts AS f ON f.id = "
             "b.fromAccount JOIN accounts AS t ON t.id = b.toAccount WHERE b.type = 'opening_balance'"))
        out.push_back(row["fromNo"].get<std::string>() + " -> " + row["toNo"].get<std::string>() + " "
                      + Money::text(Money::cents(row["price"].get<double>())).toStdString());
    std::sort(out.begin(), out.end());
    return out;
}

// What the conversion said of each account: the figures of its lines, added up.
std::map<std::string, Cents> namedFigures(const std::string &said)
{
    static const QRegularExpression line(QStringLiteral("^Account (\\S+): (-?[0-9]+\\.[0-9]{2}) "),
                                         QRegularExpression::MultilineOption);
    std::map<std::string, Cents> out;
    for (auto it = line.globalMatch(QString::fromStdString(said)); it.hasNext();) {
        const auto m = it.next();
        out[m.captured(1).toStdString()] += Money::cents(m.captured(2).toDouble());
    }
    return out;
}

// The checks every conversion must pass, given the figures before it: every stored
// balance is its vouchers; the lines name, account by account, every figure between a
// stored balance and its vouchers (what was posted and what was set); every group that no
// voucher names (an opening of its own among them) is the sum of its sub-accounts; the
// next opening says nothing.
void expectWhole(Ledger &l, const StoredBalances::Figures &before, const std::string &said)
{
    EXPECT_TRUE(StoredBalances::offTheirVouchers(l.db()).empty());
    std::map<std::string, Cents> differences;
    for (size_t i = 0; i < before.size(); ++i)
        if (before.stored[i] && Money::cents(*before.stored[i]) != before.vouchers[i])
            differences[before.numbers[i].toStdString()] = Money::cents(*before.stored[i]) - before.vouchers[i];
    EXPECT_EQ(namedFigures(said), differences) << said;

    const StoredBalances::Figures after = StoredBalances::figures(l.db());
    std::set<std::string> named;
    for (const Json &row : l.db().query("SELECT DISTINCT a.accountNo FROM bonds AS b JOIN accounts AS a ON a.id IN "
                                        "(b.fromAccount, b.toAccount)"))
        named.insert(row["accountNo"].get<std::string>());
    std::vector<Cents> below(after.size(), 0);
    std::vector<bool> group(after.size(), false);
    for (size_t i = 0; i < after.size(); ++i)
        if (after.parents[i] >= 0) {
            below[size_t(after.parents[i])] += after.sign[i] * Money::cents(after.stored[i].value_or(0));
            group[size_t(after.parents[i])] = true;
        }
    for (size_t i = 0; i < after.size(); ++i)
        if (group[i] && !named.count(after.numbers[i].toStdString()))
            EXPECT_EQ(after.sign[i] * Money::cents(after.stored[i].value_or(0)), below[i])
                << "group " << after.numbers[i].toStdString();

    const auto made = openings(l);
    EXPECT_EQ(saidOf([&] { l.reopen(); }), "");
    EXPECT_EQ(openings(l), made);
}

} // namespace

// Another client's sale of 77 into the cash box moved no stored balance, and a customer's
// balance of 300 was typed: one opening voucher, the customer's; the sale's 77 on the two
// chains is no typed opening and is set to the vouchers, each figure named.
TEST(TypedOpenings, AVoucherThatMovedNothingIsNoOpeningAndEveryFigureIsNamed)
{
    Ledger l;
    ASSERT_TRUE(l.bonds().createBond(l.voucher(QStringLiteral("31"), QStringLiteral("12101"), 5000, at(2025, 3, 1))));
    ASSERT_TRUE(l.bonds().createBond(l.voucher(QStringLiteral("421"), QStringLiteral("12101"), 2299.64, at(2025, 3, 2))));
    makeOlder(l, {{"125001", 300}}, {{"421", "12101", 77}});
    EXPECT_DOUBLE_EQ(l.storedBalance(QStringLiteral("1")), 7299.64);
    const StoredBalances::Figures before = StoredBalances::figures(l.db());

    const std::string said = saidOf([&] { l.reopen(); });
    const std::string held = " between its stored balance and its vouchers is no typed opening balance (vouchers that "
                             "moved no stored balance left it: ";
    const std::string set = "): the stored balance is set to its vouchers\n";
    EXPECT_EQ(said, "Account 1: -77.00" + held + "other accounts hold its other side" + set +
                        "Account 4: -77.00" + held + "other accounts hold its other side" + set +
                        "Account 12: -77.00" + held + "the accounts above it hold it too" + set +
                        "Account 121: -77.00" + held + "the accounts above it hold it too" + set +
                        "Account 12101: -77.00" + held + "the accounts above it hold it too" + set +
                        "Account 125001: 300.00 of its stored balance, which no voucher gave it and the accounts above "
                        "it do not hold, is its typed opening balance: posted as an opening voucher against account 31\n"
                        "Account 42: -77.00" + held + "the accounts above it hold it too" + set +
                        "Account 421: -77.00" + held + "the accounts above it hold it too" + set);
    EXPECT_EQ(openings(l), std::vector<std::string>{"31 -> 125001 300.00"});
    // The assets are what their vouchers give, the sale of 77 and the customer's 300 among them.
    EXPECT_DOUBLE_EQ(l.storedBalance(QStringLiteral("1")), 7376.64 + 300);
    EXPECT_DOUBLE_EQ(l.storedBalance(QStringLiteral("4")), 2376.64);
    expectWhole(l, before, said);
}

// Each story: typed figures and vouchers that moved nothing in an older store; the opening
// vouchers its conversion must post; every leaf then holds its vouchers and its typed
// figure (the capital aside, which holds every opening's other side).
TEST(TypedOpenings, OnlyWhatNoGroupHoldsAsWellIsATypedOpening)
{
    struct Story
    {
        const char *what;
        std::vector<Typed> typed;
        std::vector<Voucher> unmoved;
        std::vector<std::string> openings;
    };
    const Story stories[] = {
        {"a customer's typed balance", {{"125001", 300}}, {}, {"31 -> 125001 300.00"}},
        {"a supplier's typed balance", {{"211001", 70}}, {}, {"211001 -> 31 70.00"}},
        {"a voucher that moved nothing", {}, {{"421", "12101", 77}}, {}},
        {"a group's own typed balance", {{"121", 30}}, {}, {"31 -> 121 30.00"}},
        {"a group's typed balance and a voucher below it of the other sign",
         {{"121", 30}}, {{"421", "12101", 77}}, {"31 -> 121 30.00"}},
        {"a leaf's typed balance and a voucher on it of the other sign",
         {{"125001", 50}}, {{"421", "125001", 20}}, {"31 -> 125001 50.00"}},
        {"a leaf's typed balance and a voucher on it of its sign",
         {{"125001", 50}}, {{"125001", "12101", 20}}, {"31 -> 125001 50.00"}},
        {"several leaves under one group, a voucher on one of them",
         {{"125001", 300}, {"125002", -50}}, {{"421", "125003", 77}},
         {"125002 -> 31 50.00", "31 -> 125001 300.00"}},
        {"differences of both signs under one group",
         {{"125001", 300}, {"125002", -50}}, {{"125003", "12101", 25}},
         {"125002 -> 31 50.00", "31 -> 125001 300.00"}},
        {"a typed leaf with a voucher, among typed leaves",
         {{"125001", 300}, {"125002", -50}, {"125003", 120}}, {{"421", "125001", 77}},
         {"125002 -> 31 50.00", "31 -> 125001 300.00", "31 -> 125003 120.00"}},
        {"a transfer between two sub-accounts beside typed ones",
         {{"125001", 300}, {"125002", 40}}, {{"125003", "125004", 60}},
         {"31 -> 125001 300.00", "31 -> 125002 40.00"}},
        {"a voucher on the group itself beside a typed leaf", {{"125001", 50}}, {{"421", "125", 20}},
         {"31 -> 125001 50.00"}},
        {"typed on a leaf and on each group above it as well",
         {{"125001", 300}, {"125", 300}, {"12", 300}, {"1", 300}}, {}, {"31 -> 125001 300.00"}},
        {"a group typed beyond its sub-accounts", {{"125001", 300}, {"125", 400}}, {},
         {"31 -> 125 100.00", "31 -> 125001 300.00"}},
        {"vouchers on both chains and typed leaves on both",
         {{"125001", 300}, {"211002", 45}}, {{"421", "12101", 77}, {"211001", "541", 33}},
         {"211002 -> 31 45.00", "31 -> 125001 300.00"}},
        {"the capital typed", {{"31", 5000}}, {}, {"31 -> 3 5000.00"}},
        {"the capital typed on 31 and on 3 as well", {{"31", 5000}, {"3", 5000}}, {}, {"31 -> 3 5000.00"}},
        {"the capital typed and another client's voucher on it", {{"31", 5000}}, {{"31", "12101", 700}},
         {"31 -> 3 5000.00"}},
        {"a figure typed on 3 alone, which no voucher can carry", {{"3", 5000}}, {}, {}},
        {"an account whose group is missing", {{"999001", 40}}, {}, {"31 -> 999001 40.00"}},
    };
    for (const Story &story : stories) {
        SCOPED_TRACE(story.what);
        Ledger l;
        addAccounts(l);
        l.addAccount(QStringLiteral("999001"), QStringLiteral("999"), QStringLiteral("debtor"));
        for (const Voucher &v : std::vector<Voucher>{{"31", "12101", 5000}, {"421", "12101", 2299.64},
                                                     {"421", "125001", 150}, {"125001", "12101", 100},
                                                     {"211001", "541", 80}, {"12101", "211001", 30}})
            ASSERT_TRUE(l.bonds().createBond(l.voucher(QString::fromLatin1(v.from), QString::fromLatin1(v.to),
                                                       v.amount, at(2025, 3, 1))));
        makeOlder(l, story.typed, story.unmoved);
        const StoredBalances::Figures before = StoredBalances::figures(l.db());

        const std::string said = saidOf([&] { l.reopen(); });
        EXPECT_EQ(openings(l), story.openings) << said;
        for (size_t i = 0; i < before.size(); ++i) {
            const std::string no = before.numbers[i].toStdString();
            const bool leaf = std::none_of(before.parents.begin(), before.parents.end(), [&](int p) {
                return p == int(i);
            });
            if (!leaf || no == "31")
                continue;
            Cents typed = 0;
            for (const Typed &t : story.typed)
                typed += no == t.no ? Money::cents(t.figure) : 0;
            EXPECT_EQ(Money::cents(l.storedBalance(before.numbers[i])), before.vouchers[i] + typed) << no;
        }
        expectWhole(l, before, said);
    }
}

// Below a stored balance that is no amount nothing tells a typed part from what vouchers
// left: the differences there are set to their vouchers, each named with why.
TEST(TypedOpenings, NothingBelowABalanceThatIsNoAmountIsTakenAsTyped)
{
    Ledger l;
    addAccounts(l);
    makeOlder(l, {{"125001", 300}}, {{"421", "125002", 40}});
    l.db().exec("UPDATE accounts SET balance = 'many' WHERE accountNo = '125'");
    const StoredBalances::Figures before = StoredBalances::figures(l.db());

    const std::string said = saidOf([&] { l.reopen(); });
    const std::string below = " between its stored balance and its vouchers is no typed opening balance (the stored "
                              "balance of account 125 above it is no amount, so nothing tells a typed part in it): the "
                              "stored balance is set to its vouchers\n";
    EXPECT_NE(said.find("The stored balance of account 125 does not read as a number: it is set to what its vouchers "
                        "give\n"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("Account 125001: 300.00" + below), std::string::npos) << said;
    EXPECT_NE(said.find("Account 125002: -40.00" + below), std::string::npos) << said;
    EXPECT_TRUE(openings(l).empty());
    expectWhole(l, before, said);
}

// Random older stores: vouchers through the program, typed figures on any leaf (the
// capital among them), vouchers that moved nothing between two leaves (one typed leaf at
// most holding one, no leaf two: what the figures can tell). After the
// conversion every stored balance is its vouchers, every figure is named, no group gets
// an opening of its own (but "3", the other side of the capital's), every group is the sum
// of its sub-accounts, and every leaf holds its vouchers and its typed figure. A longer
// sweep: SARVO_SWEEP_HISTORIES stores from SARVO_SWEEP_SEED.
TEST(TypedOpenings, RandomOlderStoresConvertToTheirTypedFigures)
{
    const std::vector<const char *> leaves = {"12101",  "125001", "125002", "125003", "125004", "211001",
                                              "211002", "31",     "421",    "422",    "541",    "61"};
    std::mt19937 random(RestChecks::sweepSeed(20251217));
    const auto pick = [&] { return leaves[random() % leaves.size()]; };
    const auto amount = [&] { return double(1 + random() % 2000000) / 100.0; };
    int typedFigures = 0, unmovedVouchers = 0;
    const int stories = RestChecks::sweepSize(24);
    for (int story = 0; story < stories; ++story) {
        SCOPED_TRACE(story);
        Ledger l;
        addAccounts(l);
        for (int n = 5 + int(random() % 10); n-- > 0;) {
            const char *from = pick();
            const char *to = pick();
            if (from != to)
                ASSERT_TRUE(l.bonds().createBond(
                    l.voucher(QString::fromLatin1(from), QString::fromLatin1(to), amount(), at(2025, 3, 1))));
        }
        std::vector<Typed> typed;
        for (int n = int(random() % 5); n-- > 0;)
            typed.push_back({pick(), random() % 3 == 0 ? -amount() : amount()});
        // What the figures can tell: at most one such voucher on a leaf, and one typed
        // leaf at most holding one.
        std::set<std::string> typedLeaves, used;
        for (const Typed &t : typed)
            typedLeaves.insert(t.no);
        std::vector<Voucher> unmoved;
        int onTyped = 0;
        for (int n = int(random() % 4); n-- > 0;) {
            const char *from = pick();
            const char *to = pick();
            const int typedEnds = int(typedLeaves.count(from) + typedLeaves.count(to));
            if (from != to && !used.count(from) && !used.count(to) && onTyped + typedEnds <= 1) {
                unmoved.push_back({from, to, amount()});
                used.insert({from, to});
                onTyped += typedEnds;
            }
        }
        std::string told = "typed:";
        for (const Typed &t : typed)
            told += std::string(" ") + t.no + " " + std::to_string(t.figure);
        told += "; moved nothing:";
        for (const Voucher &v : unmoved)
            told += std::string(" ") + v.from + " -> " + v.to + " " + std::to_string(v.amount);
        SCOPED_TRACE(told);
        typedFigures += int(typed.size());
        unmovedVouchers += int(unmoved.size());
        makeOlder(l, typed, unmoved);
        const StoredBalances::Figures before = StoredBalances::figures(l.db());

        const std::string said = saidOf([&] { l.reopen(); });
        for (const std::string &opening : openings(l)) {
            const QStringList words = QString::fromStdString(opening).split(QLatin1Char(' '));
            const QString other = words[0] == QLatin1String("31") ? words[2] : words[0];
            EXPECT_TRUE(words.contains(QStringLiteral("31"))
                        && (other == QLatin1String("3")
                            || std::find(leaves.begin(), leaves.end(), other.toStdString()) != leaves.end()))
                << opening;
        }
        for (const char *no : leaves) {
            if (std::string_view(no) == "31")
                continue;
            const auto index = before.byNo.at(no);
            Cents figure = 0;
            for (const Typed &t : typed)
                figure += std::string_view(no) == t.no ? Money::cents(t.figure) : 0;
            EXPECT_EQ(Money::cents(l.storedBalance(QString::fromLatin1(no))), before.vouchers[size_t(index)] + figure)
                << no << "\n" << said;
        }
        expectWhole(l, before, said);
    }
    EXPECT_GT(typedFigures, stories);
    EXPECT_GT(unmovedVouchers, stories / 2);
}
