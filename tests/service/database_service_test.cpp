/*
 * Opens DatabaseService on real store files and checks what it keeps in step: the cached device,
 * accounts, user and shift, the document counters, and the sync_queue rows that its writes leave.
 * Rows that must be there at the opening are written first through openMigratedStore; that
 * connection is closed and the service then opens the same path. Later steps go through the
 * service's helpers, and the tests compare the cached objects with direct SQL reads and count the
 * queue. Rows put in by plain SQL bypass the helpers and leave nothing in the queue, so the counts
 * cover the service's own writes alone.
 */
#include "models/account.h"
#include "models/item.h"
#include "models/item_unit.h"
#include "models/message_data.h"
#include "models/rounding_line.h"
#include "services/alert_stack.h"
#include "services/database_service.h"
#include "services/helpers/account_helper.h"
#include "services/helpers/row_stamp.h"
#include "services/service_parts.h"
#include "services/sync/sync_service.h"
#include "seeded_store_fixture.h"
#include "test_support.h"
#include "utils/app_paths.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// Builds the device row a test starts from. The three counters are text, so a test can give them
// leading zeros, no padding or letters.
Json deviceRow(const QString &sell, const QString &buy, const QString &bond, const QString &logo = QString())
{
    Json row = {{"id", "dev1"}, {"uuid", "uuid-1"}, {"companyName", "شركة"}, {"shopName", "متجر"},
                {"currentSell", ss(sell)}, {"currentBuy", ss(buy)}, {"currentBond", ss(bond)}, {"taxPerc", 15.0}, {"contacts", ""},
                {"lastModified", "2024-01-01T00:00:00.000"}};
    // A null logo, the default, leaves the column out of the insert. An empty but non-null string
    // would still be written.
    if (!logo.isNull())
        row["logo"] = ss(logo);
    return row;
}

// A temporary store with the service open on it. Members are destroyed in reverse order, so svc
// goes before the directory object that its file lives under.
struct Store
{
    TempSupportDir dir;
    std::unique_ptr<DatabaseService> svc;

    explicit Store(std::optional<Json> device = std::nullopt)
    {
        // The device has to be in the file before the service opens, because the opening reads it.
        // The seeding connection ends with this block, ahead of the open below.
        if (device) {
            auto db = openMigratedStore(dir.file("sarvo.db"));
            db->insert("device", *device);
        }
        svc = DatabaseService::open(nullptr, dir.file("sarvo.db"));
    }
    // Ordering by id gives the entries in the order they were queued, which the tests that index
    // into the result depend on.
    std::vector<Json> queue() { return svc->database().query("SELECT tableName, recordId, operation FROM sync_queue ORDER BY id"); }
};

// With no device row the opening asks once for the recovery socket and never for the sync one. The
// counters have no row to count from, so both reading and advancing them throw.
TEST(DatabaseService, WithoutDeviceOpensRecoveryChannelAndCountersFail)
{
    Store s;
    EXPECT_FALSE(s.svc->device());
    EXPECT_EQ(s.svc->syncService().recoverySocketRequests(), 1);
    EXPECT_EQ(s.svc->syncService().syncSocketRequests(), 0);
    EXPECT_THROW(ServiceParts::documentCounters(*s.svc).getCurrentSellNo(), std::runtime_error);
    EXPECT_THROW(ServiceParts::documentCounters(*s.svc).increaseBond(), std::runtime_error);
}

TEST(DatabaseService, DocumentNumbers)
{
    struct Case { const char *current; const char *next; };
    // The next number is the current one plus one, padded to nine digits: "7" gives "000000008".
    // After 999999999 it wraps to 000000001, so zero is not given to a document.
    const std::vector<Case> cases = {{"000000041", "000000042"}, {"999999999", "000000001"}, {"7", "000000008"},
                                     {"0", "000000001"}};
    for (const auto &c : cases) {
        // Each case gets its own store with the same text in all three counters. No documents are
        // stored, so the candidate is free and comes back unchanged.
        Store s(deviceRow(QString::fromLatin1(c.current), QString::fromLatin1(c.current), QString::fromLatin1(c.current)));
        EXPECT_EQ(ServiceParts::documentCounters(*s.svc).getCurrentSellNo(), QString::fromLatin1(c.next)) << c.current;
        EXPECT_EQ(ServiceParts::documentCounters(*s.svc).getCurrentBuyNo(), QString::fromLatin1(c.next)) << c.current;
        EXPECT_EQ(ServiceParts::documentCounters(*s.svc).getCurrentBondNo(), QString::fromLatin1(c.next)) << c.current;
    }
    // A counter with a letter in it must throw. Reading only its leading digits would turn "12a"
    // into 13 and number a sale wrongly.
    Store bad(deviceRow(QStringLiteral("12a"), QStringLiteral("1"), QStringLiteral("1")));
    EXPECT_THROW(ServiceParts::documentCounters(*bad.svc).getCurrentSellNo(), std::runtime_error);
}

// The get calls give the number after the stored counter and do not move it; increaseSell does.
// From 41 the row and the cached device both become 42, and the next number offered is then 43.
TEST(DatabaseService, AdvancingACounterRereadsTheDeviceAndQueuesNothing)
{
    Store s(deviceRow(QStringLiteral("000000041"), QStringLiteral("000000001"), QStringLiteral("000000001")));
    ServiceParts::documentCounters(*s.svc).increaseSell();
    EXPECT_EQ(s.svc->device()->currentSell, QStringLiteral("000000042"));
    EXPECT_EQ(s.svc->database().scalar("SELECT currentSell FROM device").get<std::string>(), "000000042");
    EXPECT_EQ(ServiceParts::documentCounters(*s.svc).getCurrentSellNo(), QStringLiteral("000000043"));
    // Advancing the counter is a local change to the device row, so it must leave no entry for the
    // server.
    EXPECT_TRUE(s.queue().empty());
}

TEST(DatabaseService, StaleCounterMovesPastNumbersAlreadyStored)
{
    // A recovered installation: its counter says 3, but sales up to 500 came down.
    Store s(deviceRow(QStringLiteral("000000003"), QStringLiteral("000000000"), QStringLiteral("000000000")));
    // The rows go in out of order so that the highest number counts, not the last one inserted.
    // The candidate 4 is taken, and the answer is 500 + 1 = 501, not the first gap at 5.
    for (const char *no : {"000000004", "000000500", "000000010"})
        s.svc->database().execute("INSERT INTO sales (id, invoiceNo) VALUES (?, ?)", Json::array({no, no}));
    // A number that is not all digits must neither break the search for the highest one nor count
    // towards it.
    s.svc->database().execute("INSERT INTO sales (id, invoiceNo) VALUES ('x', 'R-12')");
    EXPECT_EQ(ServiceParts::documentCounters(*s.svc).getCurrentSellNo(), QStringLiteral("000000501"));
    // A free candidate is taken as it is.
    EXPECT_EQ(ServiceParts::documentCounters(*s.svc).getCurrentBuyNo(), QStringLiteral("000000001"));
}

// The shift belongs to whoever opened it: a second user signing in, or the user signing out,
// leaves the same session in place. One row in sessions and one CREATE in the queue prove that no
// second shift was started on the way.
TEST(DatabaseService, SetUserOpensAShiftOnlyWhenNoneIsOpen)
{
    Store s(deviceRow(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")));
    for (const char *id : {"u1", "u2"})
        s.svc->database().execute("INSERT INTO users (id, name, username, roles, password) VALUES (?, 'N', ?, '', 'x')",
                                  Json::array({id, id}));
    User alice;
    alice.id = QStringLiteral("u1");
    alice.name = QStringLiteral("Alice");
    // With no shift open, setting the user creates one and copies the user's id and name into it.
    s.svc->setUser(alice);
    ASSERT_TRUE(s.svc->session());
    EXPECT_EQ(s.svc->session()->user, QStringLiteral("u1"));
    EXPECT_EQ(s.svc->session()->userName, QStringLiteral("Alice"));
    const auto opened = s.svc->session()->id;

    User bob = alice;
    bob.id = QStringLiteral("u2");
    s.svc->setUser(bob);
    EXPECT_EQ(s.svc->session()->id, opened);
    // Signing out clears the user but not the session, so the shift stays open for the next
    // sign-in.
    s.svc->setUser(std::nullopt);
    EXPECT_FALSE(s.svc->user());
    EXPECT_EQ(s.svc->session()->id, opened);
    EXPECT_EQ(s.svc->database().scalar("SELECT count(*) FROM sessions").get<int>(), 1);
    const auto q = s.queue();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0]["tableName"], "sessions");
    EXPECT_EQ(q[0]["operation"], "CREATE");
}

TEST(DatabaseService, LogoReadOnlyFromAPictureInsideTheApplicationFolder)
{
    TempSupportDir outside;
    // The lambda returns void because ASSERT_TRUE needs that. A failed save leaves only the
    // lambda, and the test goes on to fail at its logo checks.
    auto writePng = [](const QString &path) {
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(Qt::red);
        ASSERT_TRUE(img.save(path, "PNG"));
    };
    {
        // The path names no file: the service must still open, with no logo.
        Store s(deviceRow(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("/nonexistent/logo.png")));
        EXPECT_FALSE(s.svc->logo());
    }
    {
        // Store is not used here, because the picture's path has to be known and the file written
        // before the device row that names it.
        TempSupportDir dir;
        const QString path = dir.file("logo.png");
        writePng(path);
        auto db = openMigratedStore(dir.file("sarvo.db"));
        db->insert("device", deviceRow(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), path));
        // Closes the seeding connection before the service opens the same file.
        db.reset();
        auto svc = DatabaseService::open(nullptr, dir.file("sarvo.db"));
        ASSERT_TRUE(svc->logo());
        // Decoding the bytes shows that the logo is a readable picture, not merely that something
        // was loaded.
        EXPECT_FALSE(QImage::fromData(*svc->logo()).isNull());
    }
    {
        TempSupportDir dir;
        QFile text(dir.file("logo.png"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        // The file exists and is called .png, but its content does not decode, so the content
        // decides and not the extension.
        text.write("not a picture");
        // Closing flushes the text to disk, so the service reads the whole file when it opens.
        text.close();
        auto db = openMigratedStore(dir.file("sarvo.db"));
        db->insert("device", deviceRow(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), dir.file("logo.png")));
        db.reset();
        auto svc = DatabaseService::open(nullptr, dir.file("sarvo.db"));
        EXPECT_FALSE(svc->logo());
    }
}

// A failed atomic write must undo the database and also what is held in memory. An SQL rollback
// does not touch cached objects, so without a reload the account would still show 10 and the
// device 42.
TEST(DatabaseService, AtomicallyRollsBackAndReloadsCaches)
{
    Store s(deviceRow(QStringLiteral("000000041"), QStringLiteral("1"), QStringLiteral("1")));
    Account cash;
    cash.id = QStringLiteral("a1");
    cash.name = QStringLiteral("Cash");
    cash.accountNo = QStringLiteral("12101");
    cash.type = QStringLiteral("debtor");
    ASSERT_TRUE(s.svc->accountHelper().createAccount(cash));
    // Creating the account queues an entry of its own, so the later check compares with this count
    // and not with zero.
    const auto queued = s.queue().size();
    EXPECT_THROW(ServiceParts::atomicWrites(*s.svc)([&] {
        s.svc->accountChart().balanceTo(QStringLiteral("a1"), 10.0);
        ServiceParts::documentCounters(*s.svc).increaseSell();
        // Inside the block the cache already shows the new balance. This proves there was
        // something to undo when the exception comes.
        EXPECT_EQ(s.svc->accountById(QStringLiteral("a1"))->balance, 10.0);
        // The exception has to pass out of atomicWrites after the rollback, so the caller learns
        // that nothing was kept.
        throw std::runtime_error("midway");
    }), std::runtime_error);
    EXPECT_EQ(s.svc->accountById(QStringLiteral("a1"))->balance, 0.0);
    EXPECT_EQ(s.svc->device()->currentSell, QStringLiteral("000000041"));
    EXPECT_EQ(s.queue().size(), queued);
}

// A movement on an account is carried up through parentNo to the root, each account changing by
// its own type: balanceFrom raises a creditor account and balanceTo raises a debtor one.
TEST(DatabaseService, BalanceWalkFollowsTheTypeOfEachAccount)
{
    Store s(deviceRow(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")));
    struct A { const char *id, *no, *parent, *type; };
    // Two chains and one loop. Account c climbs 12101, 121, 12, 1, four debtors; s climbs 421, 42,
    // 4, three creditors; "loop" names itself as its parent.
    for (const A &a : {A{"r1", "1", nullptr, "debtor"}, A{"g12", "12", "1", "debtor"}, A{"g121", "121", "12", "debtor"},
                       A{"c", "12101", "121", "debtor"}, A{"r4", "4", nullptr, "creditor"}, A{"g42", "42", "4", "creditor"},
                       A{"s", "421", "42", "creditor"}, A{"loop", "9", "9", "debtor"}}) {
        Account acc;
        acc.id = QString::fromLatin1(a.id);
        acc.name = QString::fromLatin1(a.id);
        acc.accountNo = QString::fromLatin1(a.no);
        // A root keeps parentNo unset, and that is where the walk ends.
        if (a.parent)
            acc.parentNo = QString::fromLatin1(a.parent);
        acc.type = QString::fromLatin1(a.type);
        ASSERT_TRUE(s.svc->accountHelper().createAccount(acc));
    }
    // Creating the accounts filled the queue. Emptying it lets the counts below stand for balance
    // updates alone.
    s.svc->database().exec("DELETE FROM sync_queue");
    s.svc->accountChart().balanceFrom(QStringLiteral("s"), 115.0);
    s.svc->accountChart().balanceTo(QStringLiteral("c"), 115.0);
    for (const char *id : {"s", "g42", "r4", "c", "g121", "g12", "r1"}) {
        // The cached account and the stored row are checked separately, since the walk has to
        // change both.
        EXPECT_EQ(s.svc->accountById(QString::fromLatin1(id))->balance, 115.0) << id;
        EXPECT_EQ(s.svc->database().scalar("SELECT balance FROM accounts WHERE id=?", Json::array({id})).get<double>(), 115.0);
    }
    // One entry for each account moved: three on the creditor chain and four on the debtor chain.
    EXPECT_EQ(s.queue().size(), 7u);
    // A self-parented account moves once and the walk stops.
    s.svc->accountChart().balanceTo(QStringLiteral("loop"), 5.0);
    EXPECT_EQ(s.svc->accountById(QStringLiteral("loop"))->balance, 5.0);
    // An unknown account moves nothing.
    s.svc->accountChart().balanceTo(QStringLiteral("missing"), 5.0);
    // The looping account added one entry to the seven, and the unknown id added none.
    EXPECT_EQ(s.queue().size(), 8u);
}

TEST(DatabaseService, ListenerQueuesWritesAndSkipsUnsetSlots)
{
    Store s(deviceRow(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")));
    // No id is set here; createAccount gives one, and the later steps use the account it returns.
    Account acc;
    acc.name = QStringLiteral("Customer");
    acc.accountNo = QStringLiteral("12501");
    const auto created = s.svc->accountHelper().createAccount(acc);
    ASSERT_TRUE(created);
    s.svc->accountHelper().updateAccount(*created);
    // An empty slot must be skipped, not called, since calling an empty std::function throws. The
    // update that follows therefore leaves no queue entry.
    s.svc->listener().onAccountUpdated = nullptr;
    s.svc->accountHelper().updateAccount(*created);
    EXPECT_EQ(s.svc->accountHelper().deleteAccount(*created), 1);
    EXPECT_EQ(s.svc->accountById(*created->id), nullptr);
    // The deletion is queued too.
    const auto q = s.queue();
    // Four writes were made but three are queued: the second update ran while its slot was empty.
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[0]["operation"], "CREATE");
    EXPECT_EQ(q[1]["operation"], "UPDATE");
    EXPECT_EQ(q[1]["recordId"], ss(*created->id));
    EXPECT_EQ(q[2]["operation"], "DELETE");
    EXPECT_EQ(q[2]["recordId"], ss(*created->id));
}

} // namespace

namespace {
// increaseSell is called after the document is stored, so it must settle on the number just used.
// Adding one past the highest stored sale would give 43 here and leave 42 behind the counter as a
// skipped number.
TEST(DatabaseService, CounterFollowsTheNumberTheDocumentTook)
{
    // Normal case: the document takes the next number and the counter follows it.
    Store s(deviceRow(QStringLiteral("000000041"), QStringLiteral("1"), QStringLiteral("1")));
    const QString no = ServiceParts::documentCounters(*s.svc).getCurrentSellNo();
    s.svc->database().execute("INSERT INTO sales (id, invoiceNo) VALUES ('a', ?)", Json::array({ss(no)}));
    ServiceParts::documentCounters(*s.svc).increaseSell();
    EXPECT_EQ(s.svc->device()->currentSell, QStringLiteral("000000042"));
    EXPECT_EQ(ServiceParts::documentCounters(*s.svc).getCurrentSellNo(), QStringLiteral("000000043"));

    // A stale counter: the document took a later number, the counter moves up to it.
    Store stale(deviceRow(QStringLiteral("000000003"), QStringLiteral("1"), QStringLiteral("1")));
    for (const char *n : {"000000004", "000000500"})
        stale.svc->database().execute("INSERT INTO sales (id, invoiceNo) VALUES (?, ?)", Json::array({n, n}));
    // Sales 4 and 500 are stored, so the counter's candidate 4 is taken and the sale gets 501. The
    // counter itself still says 3 until increaseSell runs.
    const QString taken = ServiceParts::documentCounters(*stale.svc).getCurrentSellNo();
    EXPECT_EQ(taken, QStringLiteral("000000501"));
    stale.svc->database().execute("INSERT INTO sales (id, invoiceNo) VALUES ('x', ?)", Json::array({ss(taken)}));
    ServiceParts::documentCounters(*stale.svc).increaseSell();
    // The counter jumps from 3 straight to 501, the number the sale took, and the next one offered
    // is 502.
    EXPECT_EQ(stale.svc->device()->currentSell, QStringLiteral("000000501"));
    EXPECT_EQ(ServiceParts::documentCounters(*stale.svc).getCurrentSellNo(), QStringLiteral("000000502"));
}
// A stored balance that cannot be read never stops the start: it reads as 0, with an
// error line naming the account.
TEST(DatabaseService, AnUnreadableStoredBalanceReadsAsZero)
{
    // These are SQL literals: a null, three texts, and 9e999, which is too large for a double and
    // is stored as infinity.
    for (const char *stored : {"NULL", "'NaN'", "'Infinity'", "9e999", "'abc'"}) {
        SCOPED_TRACE(stored);
        TempSupportDir dir;
        {
            auto db = openMigratedStore(dir.file("sarvo.db"));
            db->insert("device", deviceRow(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")));
            // Account 1101 is the control. It keeps its 12.5 and must not be named in the log, so
            // one bad row does not affect its neighbour.
            for (const char *no : {"1101", "1102"}) {
                Account a;
                a.id = QStringLiteral("acc-") + QString::fromLatin1(no);
                a.name = QString::fromLatin1(no);
                a.accountNo = QString::fromLatin1(no);
                a.type = QStringLiteral("debtor");
                a.subType = QStringLiteral("budget");
                a.balance = 12.5;
                db->insert("accounts", a.toMap());
            }
            // The literal is joined into the statement because a bound value would arrive as text:
            // NULL and 9e999 would lose their meaning.
            db->exec(std::string("UPDATE accounts SET balance = ") + stored + " WHERE id = 'acc-1102'");
        }
        std::unique_ptr<DatabaseService> svc;
        // The accounts are read during the opening, so the opening itself has to run inside the
        // capture. svc is declared outside so that it outlives the lambda.
        const std::string console = diagnosticsOf([&] { svc = DatabaseService::open(nullptr, dir.file("sarvo.db")); });
        ASSERT_TRUE(svc);
        ASSERT_TRUE(svc->accountByNo(QStringLiteral("1101")) && svc->accountByNo(QStringLiteral("1102")));
        EXPECT_EQ(svc->accountByNo(QStringLiteral("1101"))->balance, 12.5);
        EXPECT_EQ(svc->accountByNo(QStringLiteral("1102"))->balance, 0.0);
        EXPECT_NE(console.find("Error reading account acc-1102: its balance is not a number; it reads as 0"),
                  std::string::npos)
            << console;
        EXPECT_EQ(console.find("acc-1101"), std::string::npos);
    }
}
} // namespace

namespace {
// A store of an earlier version holding a shop (its device record and chart) gets the
// rounding service at its opening, queued for the server once; a store without a shop,
// or whose recovery is under way (it makes the service as it finishes), gets none yet,
// and one that holds the service keeps it as it is.
TEST(DatabaseService, AnEarlierShopsStoreGetsTheRoundingServiceAtItsOpening)
{
    // One starting state of the store and its outcome. The flags say which rows are seeded; made
    // says whether the opening must create the service row and queue it.
    struct Case
    {
        const char *what;
        bool device, chart, recovering, held;
        bool made;
    };
    const std::vector<Case> cases = {
        {"a shop of an earlier version", true, true, false, false, true},
        {"a shop whose recovery is under way", true, true, true, false, false},
        {"a device without its first data", true, false, false, false, false},
        {"no device", false, true, false, false, false},
        {"a shop that holds it", true, true, false, true, false},
    };
    const Json id = ss(RoundingLine::kItemId);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempSupportDir dir;
        const QString path = dir.file("sarvo.db");
        Json held = stampedRow(RoundingLine::service().toMap());
        held["syncStatus"] = 1; // as downloaded
        {
            auto db = openMigratedStore(path);
            if (c.device)
                db->insert("device", deviceRow(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")));
            // A single account is enough for the store to count as having its chart.
            if (c.chart)
                db->insert("accounts", Json{{"id", "a1"}, {"name", "الأصول"}, {"accountNo", "1"}, {"isGeneral", 1},
                                            {"isPrimary", 1}, {"type", "debtor"}, {"subType", "budget"},
                                            {"balance", 0}, {"creditLimit", 0}, {"syncStatus", 1}});
            // This row in sync_metadata marks a recovery that has not finished, and it alone turns
            // the first case into one where nothing is made.
            if (c.recovering)
                db->insert("sync_metadata", Json{{"tableName", "__recovery__"}, {"lastSync", "2024-01-01T00:00:00.000"}});
            if (c.held)
                db->insert("items", held);
        }
        // The second opening meets the first one's result: the row must not be made twice, nor its
        // CREATE queued again.
        for (int opening = 0; opening < 2; ++opening) {
            auto svc = DatabaseService::open(nullptr, path);
            Database &db = svc->database();
            const auto row = db.queryOne("SELECT * FROM items WHERE id = ?", Json::array({id}));
            EXPECT_EQ(bool(row), c.made || c.held) << opening;
            // Comparing whole items, with their time stamp and sync status, shows that a held row
            // was not rewritten.
            if (c.held)
                EXPECT_EQ(Item::fromMap(*row), Item::fromMap(held));
            EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM sync_queue WHERE tableName = 'items' AND recordId = ? "
                                "AND operation = 'CREATE'",
                                Json::array({id})),
                      c.made ? 1 : 0)
                << opening;
            EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM items"), c.made || c.held ? 1 : 0);
        }
    }
}

// The rounding service's row written over by hand or by another device ("Free gift", an
// item, a stock of 7, a unit variation with a barcode) is set back at the opening: the
// service's row, no unit variation, a warning naming what was found, and the row queued
// for the server once; the next opening finds nothing to set back.
TEST(DatabaseService, AChangedRoundingServiceIsSetBackAtTheOpening)
{
    TempSupportDir dir;
    const QString path = dir.file("sarvo.db");
    const Json id = ss(RoundingLine::kItemId);
    {
        auto db = openMigratedStore(path);
        db->insert("device", deviceRow(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")));
        db->insert("accounts", Json{{"id", "a1"}, {"name", "الأصول"}, {"accountNo", "1"}, {"isGeneral", 1},
                                    {"isPrimary", 1}, {"type", "debtor"}, {"subType", "budget"},
                                    {"balance", 0}, {"creditLimit", 0}, {"syncStatus", 1}});
        // Starts from the correct row and alters chosen fields, so the differences the service
        // finds are exactly those set here.
        Json changed = stampedRow(RoundingLine::service().toMap());
        changed["name"] = "Free gift";
        changed["nameEn"] = "Free gift";
        changed["type"] = "item";
        changed["qty"] = 7;
        changed["unit"] = "gift-piece";
        changed["syncStatus"] = 1;
        db->insert("items", changed);
        ItemUnit piece;
        piece.id = QStringLiteral("gift-piece");
        piece.item = RoundingLine::kItemId;
        piece.serialNo = QStringLiteral("6280007");
        piece.qty = 1;
        db->insert("item_units", piece.toMap());
    }
    // The first opening repairs the row and warns. The second must find it in order, so the queue
    // count stays at one and no warning comes.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        std::unique_ptr<DatabaseService> svc;
        const std::string said = diagnosticsOf([&] { svc = DatabaseService::open(nullptr, path); });
        Database &db = svc->database();
        Item stored = Item::fromMap(*db.queryOne("SELECT * FROM items WHERE id = ?", Json::array({id})));
        Item expected = RoundingLine::service();
        // The repair writes these two fields afresh, so they are taken from the stored row and the
        // comparison covers the rest.
        expected.lastModified = stored.lastModified;
        expected.syncStatus = stored.syncStatus;
        EXPECT_EQ(stored, expected);
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM item_units WHERE item = ?", Json::array({id})), 0);
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM sync_queue WHERE tableName = 'items' AND recordId = ?",
                            Json::array({id})),
                  1);
        const bool warned = said.find("The rounding service's row had been changed (named \"Free gift\" / \"Free "
                                      "gift\", of type item, a stock of 7, 1 unit variation(s) (primary "
                                      "\"gift-piece\")): it was set back")
                            != std::string::npos;
        // The warning is expected on the first opening only; the captured text is printed if that
        // fails.
        EXPECT_EQ(warned, opening == 0) << said;
    }
}
} // namespace
