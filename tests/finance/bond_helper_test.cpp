/*
 * Posts vouchers through createBond and checks every trace one leaves: its number, the balances of
 * two accounts and their ancestors, the bonds row, the device counter and the sync queue. Most
 * tests build a fresh Ledger, post one or more vouchers and compare cached and stored state with
 * worked figures. The failure tests then break a posting by a duplicate number, a throwing
 * listener or a refused amount, and expect state to read as it did before that voucher. The rest
 * cover filters, nested transactions and two services writing to one store file.
 */
#include "ledger_fixture.h"
#include "l10n/language.h"
#include "services/helpers/account_helper.h"
#include "services/helpers/bond_helper.h"
#include "services/service_parts.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <stdexcept>

namespace {

using Moves = std::map<QString, double>;

// Checks each balance twice, in the cache and in the table, because a posting has to keep the two
// in step. Accounts left out of the map are not looked at, so a case must list an account, with 0
// if need be, to prove it stayed put.
void expectBalances(Ledger &l, const Moves &expected, const char *label)
{
    for (const auto &[no, amount] : expected) {
        EXPECT_DOUBLE_EQ(l.balance(no), amount) << label << ": cached " << no.toStdString();
        EXPECT_DOUBLE_EQ(l.storedBalance(no), amount) << label << ": stored " << no.toStdString();
    }
}

// Builds one expected queue entry in the form "table OP id", so that whole queues can be compared
// as lists of strings.
std::string q(const char *table, const char *op, const QString &id)
{
    return std::string(table) + " " + op + " " + id.toStdString();
}

TEST(Vouchers, NumbersComeFromTheVoucherCounter)
{
    struct Case
    {
        const char *counter;
        std::vector<const char *> stored; // voucher numbers already in the table
        const char *serial;               // the number the voucher gets
        const char *next;                 // the number offered afterwards
    };
    // The counter holds the last number used, and a new voucher takes the next free one. From 41
    // that is 42, but 43 if 42 is already stored, and 45 if 42 to 44 are. After 999999999 the
    // count wraps to 000000001, so nine digits are kept and zero is not given out.
    const std::vector<Case> cases = {
        {"000000041", {}, "000000042", "000000043"},
        {"999999999", {}, "000000001", "000000002"},
        {"000000041", {"000000042"}, "000000043", "000000044"},
        {"000000041", {"000000042", "000000043", "000000044"}, "000000045", "000000046"},
    };
    for (const Case &c : cases) {
        Ledger l({.currentBond = QString::fromLatin1(c.counter)});
        // These rows go straight into the table, past createBond, so the numbers are taken while
        // the counter still stands at c.counter.
        for (const char *no : c.stored) {
            Bond old = l.voucher(QStringLiteral("421"), QStringLiteral("12101"), 1);
            old.serialNo = QString::fromLatin1(no);
            l.db().insert("bonds", old.toMap());
        }
        const auto stored = l.bonds().createBond(l.voucher(QStringLiteral("421"), QStringLiteral("12101"), 10));
        ASSERT_TRUE(stored) << c.counter;
        EXPECT_EQ(stored->serialNo, QString::fromLatin1(c.serial)) << c.counter;
        // Skipped numbers count as used: with 42 to 44 taken, the counter lands on 45 and not on
        // 42. The cached device and its row must agree.
        EXPECT_EQ(l.svc().device()->currentBond, QString::fromLatin1(c.serial)) << c.counter;
        EXPECT_EQ(l.db().scalar("SELECT currentBond FROM device").get<std::string>(), c.serial) << c.counter;
        // currentBond is the number last used, while getCurrentBondNo gives the one to offer next,
        // so the two differ by one here.
        EXPECT_EQ(ServiceParts::documentCounters(l.svc()).getCurrentBondNo(), QString::fromLatin1(c.next)) << c.counter;
    }
}

TEST(Vouchers, BalancesMoveUpBothChainsByEachAccountsType)
{
    struct Case
    {
        const char *label;
        const char *from;
        const char *to;
        double price;
        Moves after;
    };
    // The from side is credited and the to side debited. A debtor account grows by a debit and
    // shrinks by a credit, a creditor account the other way round, and every ancestor moves too.
    // When the customer pays 50, 125001 and 125 fall by 50 while 12101 and 121 rise by 50; the
    // chains meet at 12, where -50 and +50 leave 0, and so also at 1.
    const std::vector<Case> cases = {
        {"cash sale", "421", "12101", 115.0,
         {{"421", 115}, {"42", 115}, {"4", 115}, {"12101", 115}, {"121", 115}, {"12", 115}, {"1", 115},
          {"422", 0}, {"125", 0}}},
        {"customer pays cash", "125001", "12101", 50.0,
         {{"125001", -50}, {"125", -50}, {"12", 0}, {"1", 0}, {"12101", 50}, {"121", 50}}},
        {"purchase from a supplier", "211001", "541", 80.0,
         {{"211001", 80}, {"211", 80}, {"21", 80}, {"2", 80}, {"541", 80}, {"54", 80}, {"5", 80}}},
    };
    for (const Case &c : cases) {
        // The expected figures are absolute balances, so each case needs a ledger that starts from
        // zero.
        Ledger l;
        ASSERT_TRUE(l.bonds().createBond(l.voucher(QString::fromLatin1(c.from), QString::fromLatin1(c.to), c.price)))
            << c.label;
        expectBalances(l, c.after, c.label);
    }
}

TEST(Vouchers, AnAccountOfAnotherTypeThanItsParentMovesByItsOwnType)
{
    Ledger l;
    // A creditor account under a debtor parent. Debiting it with 10 gives -10 on the account
    // itself, yet +10 on 121, 12 and 1: the sign is worked out afresh at each step of the walk,
    // not carried up from the leaf.
    l.addAccount(QStringLiteral("12102"), QStringLiteral("121"), QStringLiteral("creditor"));
    ASSERT_TRUE(l.bonds().createBond(l.voucher(QStringLiteral("421"), QStringLiteral("12102"), 10)));
    expectBalances(l, {{"12102", -10}, {"121", 10}, {"12", 10}, {"1", 10}}, "mixed chain");
}

TEST(Vouchers, EachWriteQueuesItsRowsInOrder)
{
    Ledger l;
    const auto stored = l.bonds().createBond(l.voucher(QStringLiteral("421"), QStringLiteral("12101"), 115));
    ASSERT_TRUE(stored);
    // The credited chain comes first, from leaf to root, then the debited chain, and the voucher
    // last. The comparison is exact, so an extra, missing or reordered entry fails it.
    const std::vector<std::string> expected = {
        q("accounts", "UPDATE", Ledger::idOf("421")),   q("accounts", "UPDATE", Ledger::idOf("42")),
        q("accounts", "UPDATE", Ledger::idOf("4")),     q("accounts", "UPDATE", Ledger::idOf("12101")),
        q("accounts", "UPDATE", Ledger::idOf("121")),   q("accounts", "UPDATE", Ledger::idOf("12")),
        q("accounts", "UPDATE", Ledger::idOf("1")),     q("bonds", "CREATE", *stored->id),
    };
    EXPECT_EQ(l.queue(), expected);
    // The device counter is not sent to the server.
    EXPECT_EQ(l.db().scalar("SELECT syncStatus FROM accounts WHERE accountNo = '421'").get<int>(), 0);
}

TEST(Vouchers, StoredVoucherIsTheRowReadBack)
{
    Ledger l;
    Bond b = l.voucher(QStringLiteral("421"), QStringLiteral("12101"), 12.5, at(2025, 5, 3, 14, 0));
    b.note = QStringLiteral("Sale 000000007 Cash");
    const auto stored = l.bonds().createBond(b);
    ASSERT_TRUE(stored && stored->id);
    // Compares whole optionals: the row must be found and every field that Bond's equality covers
    // must match what createBond returned.
    EXPECT_EQ(l.bonds().findBond(*stored->id), stored);
    EXPECT_EQ(stored->note, b.note);
    EXPECT_EQ(stored->createdAt, at(2025, 5, 3, 14, 0));
    EXPECT_EQ(stored->syncStatus, 0);
    // An unknown id yields an empty result, not an exception.
    EXPECT_FALSE(l.bonds().findBond(QStringLiteral("missing")));
}

// The walk stops at a parent number that no account carries.
TEST(Vouchers, AnAccountWhoseParentIsMissingMovesAlone)
{
    Ledger l;
    l.addAccount(QStringLiteral("777"), QStringLiteral("77"), QStringLiteral("debtor"));
    ASSERT_TRUE(l.bonds().createBond(l.voucher(QStringLiteral("421"), QStringLiteral("777"), 5)));
    // The gap ends the walk on its own side alone: 777 takes its 5, and the credited side still
    // climbs from 421 to 4.
    expectBalances(l, {{"777", 5}, {"421", 5}, {"4", 5}}, "orphan parent");
}

TEST(Vouchers, DuplicateNumberFailsBeforeAnythingMoves)
{
    // With the counter at 9 the first voucher takes 000000010, the very number the second one is
    // then given by hand.
    Ledger l({.currentBond = QStringLiteral("000000009")});
    ASSERT_TRUE(l.bonds().createBond(l.voucher(QStringLiteral("421"), QStringLiteral("12101"), 10)));
    const auto queued = l.queue();
    Bond again = l.voucher(QStringLiteral("421"), QStringLiteral("12101"), 99);
    // A number set by the caller is kept as it is. It is not moved on to the next free one, as
    // happens with numbers drawn from the counter, so the insert meets the table's constraint.
    again.serialNo = QStringLiteral("000000010");
    // Written out instead of EXPECT_THROW because the exception itself is examined: it must report
    // a constraint violation, not just some database error.
    try {
        l.bonds().createBond(again);
        FAIL() << "a duplicate voucher number was stored";
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.isConstraint());
    }
    EXPECT_EQ(l.count("bonds"), 1);
    // The balances show the first voucher's 10 alone, with nothing of the refused 99.
    expectBalances(l, {{"421", 10}, {"4", 10}, {"12101", 10}, {"1", 10}}, "after the refused duplicate");
    EXPECT_EQ(l.svc().device()->currentBond, QStringLiteral("000000010"));
    EXPECT_EQ(l.queue(), queued);
}

TEST(Vouchers, FailureMidwayStoresNothing)
{
    struct Case
    {
        const char *label;
        int failOnAccountUpdate; // 0: fail when the voucher is announced instead
    };
    // Updates are counted along the walk: 421, 42 and 4 are the first to third, and 12101 is the
    // fourth. Failing at 3 stops at the end of the credit side, and failing at 4 stops with that
    // side complete and the debit side just begun.
    for (const Case c : {Case{"third account of the walk", 3}, Case{"first account of the debit side", 4},
                         Case{"announcing the voucher", 0}}) {
        Ledger l({.currentBond = QStringLiteral("000000041")});
        // Posted before the listener is replaced, so it succeeds and is not counted. It leaves
        // balances other than zero and the counter at 42, which shows that a failure returns to
        // the earlier state and not to an empty one.
        ASSERT_TRUE(l.bonds().createBond(l.voucher(QStringLiteral("125001"), QStringLiteral("12101"), 7)));
        const auto queued = l.queue();
        int updates = 0;
        // A copy of the fixture's handler, still called for the updates before the failing one, so
        // that there are queue entries to undo.
        auto queueAccount = l.svc().listener().onAccountUpdated;
        l.svc().listener().onAccountUpdated = [&](const Account &a) {
            if (++updates == c.failOnAccountUpdate)
                throw std::runtime_error("disk full");
            queueAccount(a);
        };
        // With 0 the account handler does not throw, since the count starts at 1. All seven
        // account updates go through and the failure comes at the very last step.
        if (c.failOnAccountUpdate == 0)
            l.svc().listener().onBondCreated = [](const Bond &) { throw std::runtime_error("disk full"); };

        EXPECT_THROW(l.bonds().createBond(l.voucher(QStringLiteral("421"), QStringLiteral("12101"), 100)),
                     std::runtime_error)
            << c.label;
        EXPECT_EQ(l.count("bonds"), 1) << c.label;
        // These are the first voucher's figures: 7 on 12101 and 121, -7 on 125001, and 0 on 12 and
        // 1 where its two sides cancel. Nothing of the 100 may remain in cache or table.
        expectBalances(l, {{"421", 0}, {"42", 0}, {"4", 0}, {"12101", 7}, {"121", 7}, {"12", 0}, {"1", 0},
                           {"125001", -7}},
                       c.label);
        EXPECT_EQ(l.svc().device()->currentBond, QStringLiteral("000000042")) << c.label;
        EXPECT_EQ(l.db().scalar("SELECT currentBond FROM device").get<std::string>(), "000000042") << c.label;
        // The number 43 that the failed voucher would have taken is offered again, so a failure
        // leaves no gap in the numbering.
        EXPECT_EQ(ServiceParts::documentCounters(l.svc()).getCurrentBondNo(), QStringLiteral("000000043")) << c.label;
        EXPECT_EQ(l.queue(), queued) << c.label;
    }
}

TEST(Vouchers, UnsetVoucherSlotIsSkipped)
{
    Ledger l;
    // An empty listener slot must be tested before it is called; the voucher is still stored and
    // numbered, it just isn't announced.
    l.svc().listener().onBondCreated = nullptr;
    ASSERT_TRUE(l.bonds().createBond(l.voucher(QStringLiteral("421"), QStringLiteral("12101"), 3)));
    EXPECT_EQ(l.count("bonds"), 1);
    EXPECT_EQ(l.queue().size(), 7u); // the account changes only
    EXPECT_EQ(l.svc().device()->currentBond, QStringLiteral("000000001"));
}

TEST(Vouchers, FailedVoucherInsideACallersTransactionLeavesTheRestOfIt)
{
    Ledger l;
    bool caught = false;
    // createBond runs here inside a transaction that the caller has already opened. A failing
    // voucher has to undo its own writes and leave the earlier ones of the same transaction alone.
    ServiceParts::atomicWrites(l.svc())([&] {
        ASSERT_TRUE(l.bonds().createBond(l.voucher(QStringLiteral("421"), QStringLiteral("12101"), 10)));
        l.svc().listener().onBondCreated = [](const Bond &) { throw std::runtime_error("refused"); };
        // The exception is caught inside the body so that it does not leave the outer transaction,
        // which can then commit the first voucher.
        try {
            l.bonds().createBond(l.voucher(QStringLiteral("125001"), QStringLiteral("12101"), 500));
        } catch (const std::runtime_error &) {
            caught = true;
        }
    });
    // Without this check the test could pass its other expectations although the second voucher
    // had not failed as intended.
    EXPECT_TRUE(caught);
    EXPECT_EQ(l.count("bonds"), 1);
    // 12101 keeps the first voucher's 10, not 510, and the counter stands at 1, not 2.
    expectBalances(l, {{"12101", 10}, {"1", 10}, {"125001", 0}, {"125", 0}}, "after the caller's commit");
    EXPECT_EQ(l.svc().device()->currentBond, QStringLiteral("000000001"));
}

TEST(Vouchers, FindAndCountWithFilters)
{
    Ledger l;
    // Days 1 to 4 carry prices 10 to 40. Odd days are sale_cash and even days incoming, so each
    // type has two rows.
    for (int day : {1, 2, 3, 4}) {
        Bond b = l.voucher(QStringLiteral("421"), QStringLiteral("12101"), day * 10.0, at(2025, 6, day, 12));
        b.type = day % 2 ? QStringLiteral("sale_cash") : QStringLiteral("incoming");
        ASSERT_TRUE(l.bonds().createBond(b));
    }
    // The dates are compared as text. That works because the ISO form has fixed widths and so
    // sorts by time. The bounds run from the first to the last millisecond, taking in all of days
    // 2 and 3.
    const Filter range("createdAt >= ? AND createdAt <= ?",
                       Json::array({"2025-06-02T00:00:00.000", "2025-06-03T23:59:59.999"}));
    EXPECT_EQ(l.svc().rows().bonds().find(range).size(), 2u);
    EXPECT_EQ(l.svc().rows().bonds().count(range), 2);
    EXPECT_EQ(l.svc().rows().bonds().count(), 4);
    EXPECT_EQ(l.svc().rows().bonds().count(Filter("type = ?", Json::array({"incoming"}))), 2);
    ListOptions page;
    page.limit = 2;
    page.offset = 1;
    page.orderBy = "createdAt DESC";
    // Newest first the prices are 40, 30, 20, 10; offset 1 drops the 40 and limit 2 leaves 30 and
    // 20.
    const auto paged = l.svc().rows().bonds().find({}, page);
    ASSERT_EQ(paged.size(), 2u);
    EXPECT_DOUBLE_EQ(paged[0].price, 30);
    EXPECT_DOUBLE_EQ(paged[1].price, 20);
}

// A voucher whose amount is NaN or infinite is refused before anything is written.
TEST(Vouchers, AmountsThatAreNotFiniteNumbersAreRefused)
{
    // NaN compares false with everything, so neither a "not above zero" nor an "above the bound"
    // comparison would stop it. Once added to a balance it would spread to every later sum.
    for (const double price : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(price);
        Ledger l;
        try {
            l.bonds().createBond(l.voucher(QStringLiteral("421"), QStringLiteral("12101"), price));
            ADD_FAILURE() << "the voucher was not refused";
        } catch (const std::invalid_argument &e) {
            EXPECT_STREQ(e.what(), "Amounts must be finite numbers");
        }
        EXPECT_EQ(l.count("bonds"), 0);
        expectBalances(l, {{"421", 0}, {"4", 0}, {"12101", 0}, {"1", 0}}, "refused");
        EXPECT_TRUE(l.queue().empty());
        EXPECT_EQ(l.svc().device()->currentBond, QStringLiteral("000000000"));
    }
}

// What the voucher screen refuses, createBond refuses too, in the interface
// language and before anything is written: an account outside the chart would move
// one side alone, and the bound keeps cents exact.
TEST(Vouchers, RefusesWhatTheVoucherScreenRefuses)
{
    struct Case
    {
        const char *what;
        const char *from;
        const char *to;
        double price;
        const char *english;
        const char *arabic;
    };
    // Near 1e12 neighbouring doubles lie about 0.0001 apart, so one cent above the bound is still
    // a distinct value and must be refused. At 1e15 the gap is 0.125, too coarse for cents.
    const Case cases[] = {
        {"debited account outside the chart", "421", "99999", 40, "The voucher's account is not in the chart of accounts",
         "حساب السند غير موجود في دليل الحسابات"},
        {"credited account outside the chart", "99999", "12101", 40,
         "The voucher's account is not in the chart of accounts", "حساب السند غير موجود في دليل الحسابات"},
        {"from an account to itself", "12101", "12101", 40, "Cannot transfer to the same account",
         "لا يمكن التحويل إلى نفس الحساب"},
        {"zero", "421", "12101", 0, "The amount must be greater than zero", "يجب أن يكون المبلغ أكبر من الصفر"},
        {"negative", "421", "12101", -5, "The amount must be greater than zero", "يجب أن يكون المبلغ أكبر من الصفر"},
        {"above the bound", "421", "12101", 1e15, "Amounts and quantities cannot exceed 1,000,000,000,000",
         "لا يمكن أن تتجاوز المبالغ والكميات 1,000,000,000,000"},
        {"just above the bound", "421", "12101", 1000000000000.01,
         "Amounts and quantities cannot exceed 1,000,000,000,000", "لا يمكن أن تتجاوز المبالغ والكميات 1,000,000,000,000"},
    };
    for (const Case &c : cases) {
        for (const char *language : {"en", "ar"}) {
            SCOPED_TRACE(std::string(c.what) + " / " + language);
            Ledger l;
            // The language is a static setting shared by the whole process, so it is put back to
            // English once the message has been compared; otherwise later tests would get Arabic
            // texts.
            Language::setCurrent(QString::fromLatin1(language));
            try {
                l.bonds().createBond(l.voucher(QString::fromLatin1(c.from), QString::fromLatin1(c.to), c.price));
                ADD_FAILURE() << "the voucher was not refused";
            } catch (const std::invalid_argument &e) {
                EXPECT_EQ(QString::fromUtf8(e.what()),
                          QString::fromUtf8(std::string(language) == "en" ? c.english : c.arabic));
            }
            Language::setCurrent(QStringLiteral("en"));
            EXPECT_EQ(l.count("bonds"), 0);
            expectBalances(l, {{"421", 0}, {"4", 0}, {"12101", 0}, {"1", 0}}, "refused");
            EXPECT_TRUE(l.queue().empty());
            EXPECT_EQ(l.svc().device()->currentBond, QStringLiteral("000000000"));
        }
    }
    // The bound itself is taken.
    Ledger l;
    // 1e12 passes where 1000000000000.01 does not: the limit is inclusive.
    ASSERT_TRUE(l.bonds().createBond(l.voucher(QStringLiteral("421"), QStringLiteral("12101"), 1e12)));
    expectBalances(l, {{"421", 1e12}, {"12101", 1e12}}, "at the bound");
}

// Two services on one store file (a second window or process): each adds its moves in
// the table, so neither overwrites the other's with a balance from its own cache.
TEST(Vouchers, TwoWritersOnOneStoreKeepEachOthersMoves)
{
    Ledger l;
    // Asks SQLite for the path of the open main database, so that the second service works on the
    // same file and not on a store of its own.
    const Json path = l.db().scalar("SELECT file FROM pragma_database_list WHERE name = 'main'");
    ASSERT_TRUE(path.is_string());
    auto other = DatabaseService::open(nullptr, qs(path.get<std::string>()));
    // Fills the second service's cache before the first voucher exists, which is what makes its
    // balances stale below.
    other->accountChart().reload();

    ASSERT_TRUE(l.bonds().createBond(l.voucher(QStringLiteral("421"), QStringLiteral("12101"), 100)));
    // The other service still holds the balances from before that voucher.
    ASSERT_EQ(other->accountByNo(QStringLiteral("12101"))->balance, 0);
    Bond second = l.voucher(QStringLiteral("421"), QStringLiteral("12101"), 30);
    // The number is asked for after the first voucher is in the shared table, and it must be one
    // that is still free.
    second.serialNo = ServiceParts::documentCounters(*other).getCurrentBondNo();
    ASSERT_TRUE(other->bondHelper().createBond(second));
    // Now the first service is the stale one: its cache has not seen the other's 30.
    ASSERT_TRUE(l.bonds().createBond(l.voucher(QStringLiteral("125001"), QStringLiteral("12101"), 5)));

    for (const char *no : {"421", "42", "4"}) {
        SCOPED_TRACE(no);
        EXPECT_DOUBLE_EQ(l.storedBalance(QString::fromLatin1(no)), 130);
        // 100 + 30. The second service started from a cached 0 and must show the 100 it had not
        // seen as well, so its own write also has to bring its cache up to date.
        EXPECT_DOUBLE_EQ(other->accountByNo(QString::fromLatin1(no))->balance, 130);
    }
    for (const char *no : {"12101", "121"}) {
        SCOPED_TRACE(no);
        EXPECT_DOUBLE_EQ(l.storedBalance(QString::fromLatin1(no)), 135);
        // 100 + 30 + 5. Just the first service's cache is checked here, because it wrote last and
        // the other has not touched these accounts since.
        EXPECT_DOUBLE_EQ(l.balance(QString::fromLatin1(no)), 135);
    }
    // The last voucher credits 125001 and debits 12101, both below 1, so its 5 cancels out there
    // and 130 remains.
    EXPECT_DOUBLE_EQ(l.storedBalance(QStringLiteral("1")), 130);
    EXPECT_EQ(l.count("bonds"), 3);
}

} // namespace

// The voucher handed back is the stored one as its row reads, without reading it: its
// stamps, and a date given in UTC as its stored text reads.
TEST(Vouchers, TheVoucherHandedBackIsTheStoredOne)
{
    Ledger l;
    Bond voucher = l.voucher(QStringLiteral("421"), QStringLiteral("12101"), 10.25);
    // Given in UTC and with milliseconds, so that a returned voucher still holding the caller's
    // value would differ from the row if either is stored differently.
    voucher.createdAt = QDateTime(QDate(2025, 3, 30), QTime(0, 30, 15, 250), Qt::UTC);
    voucher.note = QStringLiteral("سند قبض");
    // The caller's 1 must not survive: a voucher just written has syncStatus 0, in the returned
    // copy as in the row.
    voucher.syncStatus = 1;
    const auto stored = l.bonds().createBond(voucher);
    ASSERT_TRUE(stored);
    const auto read = l.bonds().findBond(*stored->id);
    ASSERT_TRUE(read);
    EXPECT_EQ(*stored, *read);
    // QDateTime's equality compares the instant and not how it is expressed, so the time spec
    // needs a check of its own.
    EXPECT_EQ(stored->createdAt.timeSpec(), read->createdAt.timeSpec());
    EXPECT_EQ(stored->syncStatus, 0);
}
