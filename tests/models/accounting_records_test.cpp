/*
 * Checks that accounts, vouchers and financial periods keep their values when written as store
 * rows or server objects and read back. Four builders return fixed records by value, so a test can
 * edit its copy without touching another test. The tests turn these records into maps with the
 * write forms, compare keys, types and values, and feed the maps to fromMap or fromServer. The
 * failure tests spoil one entry of a valid map, which ties the expected RecordFormatError to that
 * entry. The last test sends the same records through a migrated in-memory database.
 */
#include "models/account.h"
#include "models/balance_map.h"
#include "models/bond.h"
#include "models/fields.h"
#include "models/financial_period.h"
#include "record_keys.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The 250 milliseconds make the round trips fail if a form drops fractions of a second.
const QDateTime kStamp(QDate(2025, 5, 1), QTime(9, 30, 15, 250), Qt::LocalTime);

// Local midnight, which the row form writes without a zone, as in "2025-05-01T00:00:00.000".
QDateTime day(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(0, 0), Qt::LocalTime);
}

// The values are picked to show losses: balance 250.5 has a fraction and differs from the 0 a
// create sends, the digits in accountNo and phone must stay text, and taxNo and relatedTo are
// empty so that nulls are covered beside the filled parentNo.
Account customer()
{
    return Account{.id = "a1", .name = "محمد", .accountNo = "125001", .isGeneral = false, .isPrimary = false,
                   .type = "debtor", .subType = "budget", .phone = "0500000000", .balance = 250.5,
                   .creditLimit = 1000, .taxNo = std::nullopt, .parentNo = "125", .relatedTo = std::nullopt,
                   .address = "الرياض", .syncStatus = 0, .lastModified = kStamp};
}

// A voucher with no note, so the plain round trip covers the null; a test that needs note text
// sets it on its own copy.
Bond voucher()
{
    return Bond{.id = "b1", .serialNo = "000000007", .fromAccount = "a2", .fromName = "الصندوق",
                .toAccount = "a1", .toName = "محمد", .user = "u1", .userName = "admin", .type = "outgoing",
                .note = std::nullopt, .price = 50, .createdAt = QDateTime(QDate(2025, 5, 3), QTime(14, 0), Qt::LocalTime),
                .syncStatus = 0, .lastModified = kStamp};
}

// The balance keys are deliberately out of sorted order (421, 12101, 125 and 4, 5, 1), so a form
// that sorts them is noticed. The trailing space in "first " shows whether entries get trimmed.
FinancialPeriod closedPeriod()
{
    return FinancialPeriod{
        .id = "p1", .periodName = "مايو - يوليو 2025", .startDate = day(2025, 5, 1), .endDate = day(2025, 7, 31),
        .status = "closed", .openingBalances = {{"421", 0}, {"12101", 1500.75}, {"125", -20}},
        .closingBalances = {{"4", 300}, {"5", 30}, {"1", 70}}, .totalRevenue = 300, .totalExpenses = 30,
        .netIncome = 270, .totalAssets = 70, .totalLiabilities = 0, .totalEquity = 0, .closedBy = "system",
        .closedAt = QDateTime(QDate(2025, 8, 1), QTime(8, 0), Qt::LocalTime), .notes = "Default initial financial period",
        .adjustmentEntries = {"first ", "second"}, .isYearEnd = false, .createdAt = kStamp, .syncStatus = 0,
        .lastModified = kStamp};
}

// The sparse counterpart of closedPeriod: no id, no closing data, empty balances and entries. A
// test that compares a record read back with this one must set an id first, since toMap would
// otherwise make one up.
FinancialPeriod openPeriod()
{
    return FinancialPeriod{.id = std::nullopt, .periodName = "السنة المالية 2025", .startDate = day(2025, 10, 1),
                           .endDate = day(2025, 12, 31), .status = "open", .isYearEnd = true, .createdAt = kStamp};
}

// The row form has "id" and "syncStatus"; the server forms have "_id" and leave "syncStatus" out.
// An account's update form also lacks "balance", which its create form carries.
TEST(AccountingForms, KeysInOrder)
{
    // Keys are held in a vector, so the comparison covers their order as well as their presence:
    // moving a field within a form fails here.
    struct Case { const char *form; Json map; std::vector<std::string> keys; };
    const std::vector<Case> cases = {
        {"Account.toMap", customer().toMap(),
         {"id", "name", "accountNo", "isGeneral", "isPrimary", "type", "subType", "phone", "balance", "creditLimit",
          "taxNo", "parentNo", "relatedTo", "address", "syncStatus", "lastModified"}},
        {"Account.toServerCreate", customer().toServerCreate(),
         {"_id", "name", "accountNo", "isGeneral", "isPrimary", "type", "subType", "phone", "balance",
          "creditLimit", "taxNo", "parentNo", "relatedTo", "address", "lastModified"}},
        {"Account.toServerUpdate", customer().toServerUpdate(),
         {"_id", "name", "accountNo", "isGeneral", "isPrimary", "type", "subType", "phone", "creditLimit",
          "taxNo", "parentNo", "relatedTo", "address", "lastModified"}},
        {"Bond.toMap", voucher().toMap(),
         {"id", "serialNo", "fromAccount", "fromName", "toAccount", "toName", "user", "userName", "type", "note",
          "price", "createdAt", "syncStatus", "lastModified"}},
        {"Bond.toServerUpdate", voucher().toServerUpdate(),
         {"_id", "serialNo", "fromAccount", "fromName", "toAccount", "toName", "user", "userName", "type", "note",
          "price", "createdAt", "lastModified"}},
        {"FinancialPeriod.toMap", closedPeriod().toMap(),
         {"id", "periodName", "startDate", "endDate", "status", "openingBalances", "closingBalances",
          "totalRevenue", "totalExpenses", "netIncome", "totalAssets", "totalLiabilities", "totalEquity",
          "closedBy", "closedAt", "notes", "adjustmentEntries", "isYearEnd", "createdAt", "syncStatus",
          "lastModified"}},
        {"FinancialPeriod.toServerCreate", closedPeriod().toServerCreate(),
         {"_id", "periodName", "startDate", "endDate", "status", "openingBalances", "closingBalances",
          "totalRevenue", "totalExpenses", "netIncome", "totalAssets", "totalLiabilities", "totalEquity",
          "closedBy", "closedAt", "notes", "adjustmentEntries", "isYearEnd", "createdAt", "lastModified"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(keysOf(c.map), c.keys) << c.form;
}

// A record without an id gets a 24-character one in its row, while the server forms send null for
// it.
TEST(AccountingForms, MissingIdIsFreshInRowsAndNullOnTheServer)
{
    Account account = customer();
    account.id.reset();
    Bond bond = voucher();
    bond.id.reset();
    const FinancialPeriod period = openPeriod();
    for (const Json &row : {account.toMap(), bond.toMap(), period.toMap()})
        EXPECT_EQ(row["id"].get<std::string>().size(), 24u);
    // Two calls on the same record give two different ids, and the record itself stays without
    // one. Code that needs the id afterwards has to take it from the row it wrote, or set it
    // before calling toMap.
    EXPECT_NE(account.toMap()["id"], account.toMap()["id"]);
    EXPECT_FALSE(account.id.has_value());
    for (const Json &server : {account.toServerCreate(), account.toServerUpdate(), bond.toServerUpdate(),
                               period.toServerCreate()})
        EXPECT_TRUE(server["_id"].is_null());
}

// Flags are the numbers 0 and 1 in a row but real booleans on the server, and isPrimary is
// switched on here so that both values are seen in both forms.
TEST(AccountForms, Values)
{
    Account account = customer();
    account.isPrimary = true;
    const Json row = account.toMap();
    EXPECT_EQ(row["isGeneral"], 0);
    EXPECT_EQ(row["isPrimary"], 1);
    EXPECT_TRUE(row["balance"].is_number_float());
    // creditLimit was given as the whole number 1000 and must still be written as a float.
    EXPECT_TRUE(row["creditLimit"].is_number_float());
    EXPECT_TRUE(row["taxNo"].is_null());

    const Json created = account.toServerCreate();
    EXPECT_EQ(created["isGeneral"], false);
    EXPECT_EQ(created["isPrimary"], true);
    // A create sends the integer 0 whatever the account holds, here 250.5, and an update sends no
    // balance at all, so a local balance does not reach the server through either form.
    EXPECT_TRUE(created["balance"].is_number_integer());
    EXPECT_EQ(created["balance"], 0);
    EXPECT_FALSE(account.toServerUpdate().contains("balance"));
    EXPECT_FALSE(created.contains("syncStatus"));
}

TEST(AccountReaders, RoundTrips)
{
    const Account account = customer();
    EXPECT_EQ(Account::fromMap(account.toMap()), account);

    // The update form has no balance, yet fromServer throws without one, so the test adds it.
    // Given as text, it also shows that "99.5" is parsed to 99.5.
    Json server = account.toServerUpdate();
    server["balance"] = "99.5"; // taken from the server's object, parsed from its text
    const Account received = Account::fromServer(server);
    EXPECT_EQ(received.balance, 99.5);
    // The server form carries no syncStatus; the reader sets 1 itself, where the local record had
    // 0.
    EXPECT_EQ(received.syncStatus, 1);
    EXPECT_EQ(received.id, "a1");
    Account expected = account;
    expected.balance = 99.5;
    expected.syncStatus = 1;
    EXPECT_EQ(received, expected);
}

// An account flag in a row is false for 0, 0.0 and false, and true for the other values tried,
// null and 2 among them. A period's isYearEnd follows a different rule, where null and 2 are
// false.
TEST(AccountReaders, RowFlags)
{
    struct Case { Json value; bool expected; };
    const std::vector<Case> cases = {
        {nullptr, true}, {0, false}, {1, true}, {2, true}, {0.0, false}, {false, false}, {true, true},
    };
    for (const auto &c : cases) {
        Json row = customer().toMap();
        row["isGeneral"] = c.value;
        row["isPrimary"] = c.value;
        const Account account = Account::fromMap(row);
        EXPECT_EQ(account.isGeneral, c.expected) << c.value.dump();
        EXPECT_EQ(account.isPrimary, c.expected) << c.value.dump();
    }
    // A missing key counts like null and gives true.
    Json row = customer().toMap();
    row.erase("isGeneral");
    EXPECT_TRUE(Account::fromMap(row).isGeneral);
}

// Covers absent keys, wrong types, text that is no number and an impossible date (month 13). The
// server reader is stricter about flags than the row reader: the number 1 is refused where a
// boolean is due.
TEST(AccountReaders, Failures)
{
    using Edit = std::function<void(Json &)>;
    struct Case { const char *what; Edit edit; bool fromServer; };
    const std::vector<Case> cases = {
        {"name absent", [](Json &m) { m.erase("name"); }, false},
        {"accountNo number", [](Json &m) { m["accountNo"] = 125; }, false},
        {"type null", [](Json &m) { m["type"] = nullptr; }, false},
        {"subType absent", [](Json &m) { m.erase("subType"); }, false},
        {"phone number", [](Json &m) { m["phone"] = 500; }, false},
        {"balance absent", [](Json &m) { m.erase("balance"); }, false},
        {"creditLimit text", [](Json &m) { m["creditLimit"] = "much"; }, false},
        {"lastModified not a date", [](Json &m) { m["lastModified"] = "2025-13-01"; }, false},
        {"server isGeneral 1", [](Json &m) { m["isGeneral"] = 1; }, true},
        {"server isPrimary absent", [](Json &m) { m.erase("isPrimary"); }, true},
        {"server balance absent", [](Json &m) { m.erase("balance"); }, true},
    };
    for (const auto &c : cases) {
        // Server cases start from the create form because it has a balance. Starting from the
        // update form, the missing balance would throw in every case and hide whether the edit
        // itself is caught.
        Json m = c.fromServer ? customer().toServerCreate() : customer().toMap();
        c.edit(m);
        if (c.fromServer)
            EXPECT_THROW(Account::fromServer(m), RecordFormatError) << c.what;
        else
            EXPECT_THROW(Account::fromMap(m), RecordFormatError) << c.what;
    }
}

TEST(BondReaders, RoundTripsAndValues)
{
    const Bond bond = voucher();
    const Json row = bond.toMap();
    EXPECT_TRUE(row["note"].is_null());
    EXPECT_TRUE(row["price"].is_number_float());
    EXPECT_EQ(row["createdAt"], "2025-05-03T14:00:00.000");
    EXPECT_EQ(Bond::fromMap(row), bond);

    // A row may hold a whole number in the price column and lack syncStatus; the price still reads
    // as 50.0 and the status falls back to 0.
    Json stored = row;
    stored["price"] = 50; // an integer in the column
    stored.erase("syncStatus");
    const Bond read = Bond::fromMap(stored);
    EXPECT_EQ(read.price, 50.0);
    EXPECT_FALSE(read.note.has_value());
    EXPECT_EQ(read.syncStatus, 0);

    // Sends a filled note in Arabic through the server form, the case the voucher builder leaves
    // out. Besides the note, the expected record differs from the original in syncStatus, which
    // the reader sets to 1.
    Bond noted = bond;
    noted.note = "فاتورة 000000012";
    Bond expected = noted;
    expected.syncStatus = 1;
    EXPECT_EQ(Bond::fromServer(noted.toServerUpdate()), expected);
}

// Removes one required key at a time from a fresh row. "note" and "syncStatus" are not in the list
// because a voucher reads without them.
TEST(BondReaders, Failures)
{
    for (const char *key : {"serialNo", "fromAccount", "fromName", "toAccount", "toName", "user", "userName",
                            "type", "price", "createdAt"}) {
        Json m = voucher().toMap();
        m.erase(key);
        EXPECT_THROW(Bond::fromMap(m), RecordFormatError) << key;
    }
    Json m = voucher().toMap();
    m["createdAt"] = "now";
    EXPECT_THROW(Bond::fromMap(m), RecordFormatError);
    // The row is built again so that the bad date from the step before cannot cause the throw
    // expected for the price.
    m = voucher().toMap();
    // A boolean is refused and not taken as 1.
    m["price"] = true;
    EXPECT_THROW(Bond::fromMap(m), RecordFormatError);
}

// Rows have flat columns, so the balance maps are stored as JSON text and the entries as one
// comma-joined text.
TEST(PeriodForms, RowValues)
{
    const Json row = closedPeriod().toMap();
    EXPECT_EQ(row["startDate"], "2025-05-01T00:00:00.000");
    EXPECT_EQ(row["endDate"], "2025-07-31T00:00:00.000");
    EXPECT_EQ(row["closedAt"], "2025-08-01T08:00:00.000");
    // An exact text comparison: it fixes the key order and the float form, so 0 is written as 0.0
    // and -20 as -20.0.
    EXPECT_EQ(row["openingBalances"], R"({"421":0.0,"12101":1500.75,"125":-20.0})");
    EXPECT_EQ(row["closingBalances"], R"({"4":300.0,"5":30.0,"1":70.0})");
    // The joining comma comes straight after the first entry's own trailing space, giving "first
    // ,second".
    EXPECT_EQ(row["adjustmentEntries"], "first ,second");
    EXPECT_EQ(row["isYearEnd"], 0);
    EXPECT_TRUE(row["totalEquity"].is_number_float());

    // Empty maps and lists become null in a row, not "{}" or an empty text. The server form of the
    // same period sends empty objects and arrays.
    const Json empty = openPeriod().toMap();
    EXPECT_TRUE(empty["openingBalances"].is_null());
    EXPECT_TRUE(empty["closingBalances"].is_null());
    EXPECT_TRUE(empty["adjustmentEntries"].is_null());
    EXPECT_TRUE(empty["closedAt"].is_null());
    EXPECT_TRUE(empty["closedBy"].is_null());
    EXPECT_EQ(empty["isYearEnd"], 1);
}

// On the server, balances are real objects and entries a real array, but isYearEnd stays the
// number 1 or 0, unlike an account's boolean flags.
TEST(PeriodForms, ServerValues)
{
    const Json server = closedPeriod().toServerCreate();
    EXPECT_EQ(server["openingBalances"], (Json{{"421", 0.0}, {"12101", 1500.75}, {"125", -20.0}}));
    // Checks the order separately: 421, 12101, 125 as in the builder, where sorting as text would
    // put 12101 first.
    EXPECT_EQ(keysOf(server["openingBalances"]), (std::vector<std::string>{"421", "12101", "125"}));
    EXPECT_EQ(server["adjustmentEntries"], (Json{"first ", "second"}));
    EXPECT_TRUE(server["isYearEnd"].is_number_integer());
    EXPECT_EQ(server["isYearEnd"], 0);

    const Json empty = openPeriod().toServerCreate();
    EXPECT_EQ(empty["openingBalances"], Json::object());
    EXPECT_EQ(empty["closingBalances"], Json::object());
    EXPECT_EQ(empty["adjustmentEntries"], Json::array());
    EXPECT_EQ(empty["isYearEnd"], 1);
}

TEST(PeriodReaders, RoundTrips)
{
    const FinancialPeriod closed = closedPeriod();
    EXPECT_EQ(FinancialPeriod::fromMap(closed.toMap()), closed);

    // The create form reads back: "isYearEnd" arrives as the 1 or 0 it was sent as.
    FinancialPeriod expected = closed;
    expected.syncStatus = 1;
    EXPECT_EQ(FinancialPeriod::fromServer(closed.toServerCreate()), expected);

    FinancialPeriod open = openPeriod();
    // Without a fixed id, toMap would write a fresh one and the server form null, and the
    // comparisons below would fail.
    open.id = "p2";
    EXPECT_EQ(FinancialPeriod::fromMap(open.toMap()), open);
    expected = open;
    expected.syncStatus = 1;
    EXPECT_EQ(FinancialPeriod::fromServer(open.toServerCreate()), expected);
}

// Unreadable balance text gives an empty map and no exception, and one bad value empties the whole
// map: in {"1":"x","2":3} the good 3 is lost too. Numeric text is accepted, so "12.5" reads as
// 12.5, and the stored key order is kept.
TEST(PeriodReaders, StoredBalanceMaps)
{
    struct Case { Json stored; BalanceMap expected; };
    const std::vector<Case> cases = {
        {nullptr, {}},
        {"", {}},
        {"not json", {}},
        {"[1,2]", {}},
        {"5", {}},
        {R"({"1":"x","2":3})", {}},
        {R"({"1":true})", {}},
        {R"({"1":null})", {}},
        {R"({"2":"12.5","1":3})", {{"2", 12.5}, {"1", 3}}},
        {R"({"111":0,"125":-7.25})", {{"111", 0}, {"125", -7.25}}},
    };
    for (const auto &c : cases) {
        Json row = closedPeriod().toMap();
        row["openingBalances"] = c.stored;
        const FinancialPeriod period = FinancialPeriod::fromMap(row);
        EXPECT_EQ(period.openingBalances, c.expected) << c.stored.dump();
        // A damaged openingBalances column must leave closingBalances as it was.
        EXPECT_EQ(period.closingBalances, closedPeriod().closingBalances) << c.stored.dump();
    }
}

// Entries are split at commas, blank pieces are dropped and the rest stay untrimmed. "first ,,
// ,second" splits into "first ", "", " " and "second", of which the first and last remain.
TEST(PeriodReaders, StoredEntriesAndYearEnd)
{
    struct EntriesCase { Json stored; QStringList expected; };
    const std::vector<EntriesCase> entries = {
        {nullptr, {}},
        {"", {}},
        {"first ,, ,second", {"first ", "second"}},
        {" a ,b", {" a ", "b"}},
        {",", {}},
    };
    for (const auto &c : entries) {
        Json row = closedPeriod().toMap();
        row["adjustmentEntries"] = c.stored;
        EXPECT_EQ(FinancialPeriod::fromMap(row).adjustmentEntries, c.expected) << c.stored.dump();
    }

    struct FlagCase { Json stored; bool expected; };
    // Of the stored values tried, 1 alone means true; null, 2 and -1 are false, where an account's
    // flags would read null and 2 as true.
    const std::vector<FlagCase> flags = {{1, true}, {0, false}, {nullptr, false}, {2, false}, {-1, false}};
    for (const auto &c : flags) {
        Json row = closedPeriod().toMap();
        row["isYearEnd"] = c.stored;
        EXPECT_EQ(FinancialPeriod::fromMap(row).isYearEnd, c.expected) << c.stored.dump();
    }
}

// The server reader takes isYearEnd as a boolean or as 1 and 0, the latter being what
// toServerCreate sends.
TEST(PeriodReaders, ServerValues)
{
    const Json base = closedPeriod().toServerCreate();

    struct FlagCase { Json value; bool expected; };
    for (const auto &c : std::vector<FlagCase>{{true, true}, {false, false}, {1, true}, {0, false}}) {
        Json m = base;
        m["isYearEnd"] = c.value;
        EXPECT_EQ(FinancialPeriod::fromServer(m).isYearEnd, c.expected) << c.value.dump();
    }

    Json m = base;
    m.erase("openingBalances");
    m["closingBalances"] = nullptr;
    m.erase("adjustmentEntries");
    // The nested braces make an object with one pair, whose text value is parsed to 10.5. The flat
    // braces on the next line make an array of two values, since its elements are not pairs.
    m["openingBalances"] = Json{{"12101", "10.5"}};
    m["adjustmentEntries"] = Json{"x", 3};
    const FinancialPeriod period = FinancialPeriod::fromServer(m);
    EXPECT_EQ(period.openingBalances, (BalanceMap{{"12101", 10.5}}));
    EXPECT_TRUE(period.closingBalances.isEmpty());
    // A number in the list is turned into text, so 3 becomes "3".
    EXPECT_EQ(period.adjustmentEntries, (QStringList{"x", "3"}));

    // With the three collections absent, the period still reads, and they come out empty.
    m.erase("openingBalances");
    m.erase("closingBalances");
    m.erase("adjustmentEntries");
    const FinancialPeriod bare = FinancialPeriod::fromServer(m);
    EXPECT_TRUE(bare.openingBalances.isEmpty());
    EXPECT_TRUE(bare.adjustmentEntries.isEmpty());
}

// Server objects are held to a stricter rule than rows: balances given as the text "{}" or holding
// the value "x" throw, whereas bad balance text in a row reads as an empty map. A missing
// isYearEnd throws as well.
TEST(PeriodReaders, Failures)
{
    using Edit = std::function<void(Json &)>;
    struct Case { const char *what; Edit edit; bool fromServer; };
    const std::vector<Case> cases = {
        {"periodName absent", [](Json &m) { m.erase("periodName"); }, false},
        {"status number", [](Json &m) { m["status"] = 1; }, false},
        {"startDate absent", [](Json &m) { m.erase("startDate"); }, false},
        {"endDate not a date", [](Json &m) { m["endDate"] = "soon"; }, false},
        {"createdAt null", [](Json &m) { m["createdAt"] = nullptr; }, false},
        {"closedAt not a date", [](Json &m) { m["closedAt"] = "x"; }, false},
        {"totalRevenue absent", [](Json &m) { m.erase("totalRevenue"); }, false},
        {"netIncome text", [](Json &m) { m["netIncome"] = "lots"; }, false},
        {"server isYearEnd absent", [](Json &m) { m.erase("isYearEnd"); }, true},
        {"server isYearEnd text", [](Json &m) { m["isYearEnd"] = "true"; }, true},
        {"server balances not a map", [](Json &m) { m["openingBalances"] = "{}"; }, true},
        {"server balance not a number", [](Json &m) { m["closingBalances"] = Json{{"4", "x"}}; }, true},
        {"server entries not a list", [](Json &m) { m["adjustmentEntries"] = "a,b"; }, true},
        {"server totalAssets absent", [](Json &m) { m.erase("totalAssets"); }, true},
    };
    for (const auto &c : cases) {
        Json m = c.fromServer ? closedPeriod().toServerCreate() : closedPeriod().toMap();
        c.edit(m);
        if (c.fromServer)
            EXPECT_THROW(FinancialPeriod::fromServer(m), RecordFormatError) << c.what;
        else
            EXPECT_THROW(FinancialPeriod::fromMap(m), RecordFormatError) << c.what;
    }
}

// The status is matched with its exact case: "Open" is neither open, closed nor locked, so an
// unknown status makes all three answers false.
TEST(PeriodStatus, Properties)
{
    struct Case { const char *status; bool open, closed, locked; };
    for (const auto &c : std::vector<Case>{{"open", true, false, false}, {"closed", false, true, false},
                                           {"locked", false, false, true}, {"Open", false, false, false}}) {
        FinancialPeriod p = openPeriod();
        p.status = QString::fromLatin1(c.status);
        EXPECT_EQ(p.isOpen(), c.open) << c.status;
        EXPECT_EQ(p.isClosed(), c.closed) << c.status;
        EXPECT_EQ(p.isLocked(), c.locked) << c.status;
    }
}

TEST(BalanceMapOrder, SetReplacesInPlaceAndAddStartsFromZero)
{
    BalanceMap m{{"421", 5}, {"125", 1}};
    m.set("111", 0);
    m.set("421", 7);
    m.add("125", 2.5);
    m.add("541", -3);
    const std::vector<BalanceMap::Entry> entries(m.begin(), m.end());
    EXPECT_EQ(entries, (std::vector<BalanceMap::Entry>{{"421", 7}, {"125", 3.5}, {"111", 0}, {"541", -3}}));
    // Asking for an absent account gives 0 and must not insert it, which the contains check after
    // it confirms.
    EXPECT_EQ(m.value("999"), 0);
    EXPECT_FALSE(m.contains("999"));
    // Equality depends on order, so the period round trips above also prove that the balances keep
    // their order.
    EXPECT_NE((BalanceMap{{"1", 1}, {"2", 2}}), (BalanceMap{{"2", 2}, {"1", 1}}));
}

// Shows that the tables have a column for each key the row forms write, and that column types do
// not alter values: a numeric column would turn the serial "000000007" into 7 and the phone
// "0500000000" into 500000000.
TEST(AccountingReaders, RowsThroughTheStore)
{
    auto db = openMigratedStore(QStringLiteral(":memory:"));
    const Account account = customer();
    const Bond bond = voucher();
    const FinancialPeriod closed = closedPeriod();
    FinancialPeriod open = openPeriod();
    // The fixed id is needed both for the lookup by "p2" and for the comparison with the record
    // read back.
    open.id = "p2";
    db->insert("accounts", account.toMap());
    db->insert("bonds", bond.toMap());
    db->insert("financial_periods", closed.toMap());
    db->insert("financial_periods", open.toMap());

    EXPECT_EQ(Account::fromMap(*db->queryOne("SELECT * FROM accounts")), account);
    EXPECT_EQ(Bond::fromMap(*db->queryOne("SELECT * FROM bonds")), bond);
    // Two periods are stored, so these queries select by id; the accounts and bonds tables hold
    // one row each and need no condition.
    EXPECT_EQ(FinancialPeriod::fromMap(*db->queryOne("SELECT * FROM financial_periods WHERE id = ?", Json::array({"p1"}))),
              closed);
    EXPECT_EQ(FinancialPeriod::fromMap(*db->queryOne("SELECT * FROM financial_periods WHERE id = ?", Json::array({"p2"}))),
              open);
}

} // namespace
