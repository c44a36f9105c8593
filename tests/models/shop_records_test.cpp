/*
 * Checks how shop, user, shift and stock movement records turn into stored rows and server objects
 * and back again. Small factory functions build one filled-in record of each type, and the tests
 * alter copies of these. Rows go through toMap and fromMap, server objects through toServerUpdate
 * and fromServer; the two forms differ in key names, in how an absent value is written and in
 * whether the sync state is carried. The failure tables spoil a fresh copy per case and expect
 * RecordFormatError, so a case can't pass because of an earlier one's damage.
 */
#include "models/device.h"
#include "models/fields.h"
#include "models/session.h"
#include "models/stock_movement.h"
#include "models/user.h"
#include "record_keys.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The odd milliseconds are deliberate: a writer or reader that dropped them would break the
// round-trip comparisons. The 5 ms in kEnd also proves zero padding, since it has to be written as
// .005 and not .5.
const QDateTime kStamp(QDate(2025, 5, 1), QTime(9, 30, 15, 250), Qt::LocalTime);
const QDateTime kStart(QDate(2025, 5, 1), QTime(8, 0), Qt::LocalTime);
const QDateTime kEnd(QDate(2025, 5, 1), QTime(16, 45, 30, 5), Qt::LocalTime);

// addressEn is left without a value while logo is an empty text, so the round trips also show that
// the two stay distinct. syncStatus is 1 here, unlike in the other factories, so a reader that
// fell back to 0 would be noticed.
Device shop(std::optional<QString> id = QStringLiteral("d1"))
{
    Device d;
    d.id = std::move(id);
    d.uuid = "uuid-1";
    d.companyName = "شركة";
    d.shopName = "متجر";
    d.currentSell = "000000041";
    d.currentBuy = "000000007";
    d.currentBond = "000000103";
    d.shopNameEn = "Shop";
    d.regNo = "1010";
    d.taxNo = "300000000000003";
    d.address = "الرياض";
    d.addressEn = std::nullopt;
    d.note = "شكرا";
    d.logo = "";
    d.taxPerc = 15;
    d.contacts = {"0500000000", "shop@example.com"};
    d.lastClosing = QDateTime(QDate(2025, 6, 30), QTime(0, 0), Qt::LocalTime);
    d.closeEvery = 3;
    d.createdAt = kStart;
    d.syncStatus = 1;
    d.lastModified = kStamp;
    return d;
}

// The password holds a comma and a space on purpose: roles are stored as comma-joined text, and
// the password must not be split or trimmed the same way.
User cashier(std::optional<QString> id = QStringLiteral("u1"))
{
    return User{.id = std::move(id), .name = "سارة", .username = "sara", .roles = {"sell", "sales"},
                .password = "p@ss, word", .syncStatus = 0, .lastModified = kStamp};
}

// Without an argument the shift is still open, and passing an end time gives a finished one.
Session shift(std::optional<QDateTime> finished = std::nullopt)
{
    return Session{.id = "s1", .user = "u1", .userName = "سارة", .started = kStart, .finished = finished,
                   .syncStatus = 0, .lastModified = kStamp};
}

StockMovement movement()
{
    return StockMovement{.id = "m1", .itemUnit = "i1", .type = "OUT", .quantity = 2.5,
                         .priceAtTransaction = 11.5, .reference = "Sale 000000041", .notes = std::nullopt,
                         .user = "u1", .createdAt = kStart, .syncStatus = 0, .lastModified = kStamp};
}

// Compares the order of the keys as well as their names. The expected lists are not alphabetical,
// so this relies on Json keeping insertion order. An open shift's row leaves out "finished" and a
// finished one appends it last, while the server form has the key in both states. The server forms
// listed here use "_id" and leave out syncStatus.
TEST(ShopForms, KeysInOrder)
{
    struct Case { const char *form; Json map; std::vector<std::string> keys; };
    const std::vector<Case> cases = {
        {"Device.toMap", shop().toMap(),
         {"id", "uuid", "companyName", "shopName", "currentSell", "currentBuy", "currentBond", "shopNameEn",
          "regNo", "taxNo", "taxPerc", "address", "addressEn", "note", "logo", "contacts", "lastClosing",
          "createdAt", "closeEvery", "syncStatus", "lastModified"}},
        {"User.toMap", cashier().toMap(),
         {"id", "name", "username", "roles", "password", "syncStatus", "lastModified"}},
        {"User.toServerUpdate", cashier().toServerUpdate(),
         {"_id", "name", "username", "roles", "password", "lastModified"}},
        {"Session.toMap open", shift().toMap(),
         {"id", "user", "userName", "started", "syncStatus", "lastModified"}},
        {"Session.toMap finished", shift(kEnd).toMap(),
         {"id", "user", "userName", "started", "syncStatus", "lastModified", "finished"}},
        {"Session.toServerUpdate", shift().toServerUpdate(),
         {"_id", "user", "userName", "started", "finished", "lastModified"}},
        {"StockMovement.toMap", movement().toMap(),
         {"id", "itemUnit", "type", "quantity", "priceAtTransaction", "reference", "notes", "user", "createdAt",
          "syncStatus", "lastModified"}},
        {"StockMovement.toServerUpdate", movement().toServerUpdate(),
         {"_id", "item", "type", "quantity", "priceAtTransaction", "reference", "notes", "user", "createdAt",
          "lastModified"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(keysOf(c.map), c.keys) << c.form;
}

TEST(ShopForms, RowRoundTrips)
{
    EXPECT_EQ(Device::fromMap(shop().toMap()), shop());
    EXPECT_EQ(User::fromMap(cashier().toMap()), cashier());
    EXPECT_EQ(Session::fromMap(shift().toMap()), shift());
    EXPECT_EQ(Session::fromMap(shift(kEnd).toMap()), shift(kEnd));
    EXPECT_EQ(StockMovement::fromMap(movement().toMap()), movement());
    // Optional values that are missing must come back missing, not as 0 or an empty text.
    StockMovement bare = movement();
    bare.priceAtTransaction.reset();
    bare.reference.reset();
    EXPECT_EQ(StockMovement::fromMap(bare.toMap()), bare);
}

TEST(ShopForms, RowsGoThroughTheStore)
{
    TempSupportDir dir;
    // The same records pass through the migrated tables, so a key without a matching column, or a
    // column that changes a value's type, shows up here and not in the in-memory round trips.
    auto db = openMigratedStore(dir.file("sarvo.db"));
    db->insert("device", shop().toMap());
    db->insert("users", cashier().toMap());
    db->insert("sessions", shift(kEnd).toMap());
    db->insert("stock_movements", movement().toMap());

    EXPECT_EQ(Device::fromMap(*db->queryOne("SELECT * FROM device")), shop());
    EXPECT_EQ(User::fromMap(*db->queryOne("SELECT * FROM users")), cashier());
    EXPECT_EQ(Session::fromMap(*db->queryOne("SELECT * FROM sessions")), shift(kEnd));
    EXPECT_EQ(StockMovement::fromMap(*db->queryOne("SELECT * FROM stock_movements")), movement());

    // Updating with an open shift's map leaves the stored end time alone.
    db->update("sessions", shift().toMap(), "id=?", Json::array({"s1"}));
    EXPECT_EQ(Session::fromMap(*db->queryOne("SELECT * FROM sessions")).finished, kEnd);
}

// A record without an id gets a new 24-character one on every toMap call, and the record itself is
// not changed. Code that needs the id it stored must therefore keep the map, as a second call
// gives a different id. The server form makes up nothing and sends null.
TEST(ShopForms, FreshIdsInRowsOnly)
{
    Session s = shift();
    s.id.reset();
    EXPECT_NE(s.toMap()["id"], s.toMap()["id"]);
    EXPECT_TRUE(s.toServerUpdate()["_id"].is_null());
    EXPECT_FALSE(s.id.has_value());

    User u = cashier(std::nullopt);
    EXPECT_EQ(std::string(u.toMap()["id"]).size(), 24u);
    EXPECT_TRUE(u.toServerUpdate()["_id"].is_null());
}

// Contacts are joined with commas without escaping, so the stored text doesn't keep every list
// intact. An empty list is stored as "" and reads back as one empty entry; "Riyadh, KSA" comes
// back as two entries, the second with its leading space.
TEST(DeviceRecord, ContactLines)
{
    struct Case { QStringList contacts; std::string stored; QStringList readBack; };
    const std::vector<Case> cases = {
        {{}, "", {""}},
        {{"0500", "0511"}, "0500,0511", {"0500", "0511"}},
        {{"Riyadh, KSA"}, "Riyadh, KSA", {"Riyadh", " KSA"}},
    };
    for (const auto &c : cases) {
        Device d = shop();
        d.contacts = c.contacts;
        const Json row = d.toMap();
        EXPECT_EQ(row["contacts"], c.stored);
        EXPECT_EQ(Device::fromMap(row).contacts, c.readBack) << c.stored;
    }
}

TEST(DeviceRecord, RowReaderDetails)
{
    // Numbers held as text are accepted for these two fields, and a row without syncStatus reads
    // as 0.
    Json row = shop().toMap();
    row["closeEvery"] = "6";
    row["taxPerc"] = "15";
    row.erase("syncStatus");
    const Device d = Device::fromMap(row);
    EXPECT_EQ(d.closeEvery, 6);
    EXPECT_EQ(d.taxPerc, 15.0);
    EXPECT_EQ(d.syncStatus, 0);

    // The reader refuses these rows instead of filling in defaults. closeEvery may be the text "6"
    // but not 3.5, which would otherwise have to be cut to a whole number.
    struct Case { const char *what; std::function<void(Json &)> spoil; };
    const std::vector<Case> cases = {
        {"uuid absent", [](Json &m) { m.erase("uuid"); }},
        {"taxPerc absent", [](Json &m) { m.erase("taxPerc"); }},
        {"lastClosing absent", [](Json &m) { m.erase("lastClosing"); }},
        {"lastClosing the default literal", [](Json &m) { m["lastClosing"] = "CURRENT_TIMESTAMP"; }},
        {"createdAt not a date", [](Json &m) { m["createdAt"] = "x"; }},
        {"closeEvery fractional", [](Json &m) { m["closeEvery"] = 3.5; }},
        {"closeEvery absent", [](Json &m) { m.erase("closeEvery"); }},
        {"contacts absent", [](Json &m) { m.erase("contacts"); }},
        {"shopNameEn a number", [](Json &m) { m["shopNameEn"] = 1; }},
    };
    for (const auto &c : cases) {
        Json bad = shop().toMap();
        c.spoil(bad);
        EXPECT_THROW(Device::fromMap(bad), RecordFormatError) << c.what;
    }
}

// Reshapes a row into what the server sends: the id under "_id", the company name inside a
// "company" object and the contacts as an array. The extra "vat" key and the numeric contact are
// there to show that the reader ignores the one and turns the other into text.
Json serverDevice()
{
    Json o = shop().toMap();
    o.erase("id");
    o.erase("companyName");
    o.erase("syncStatus");
    o["_id"] = "d9";
    o["company"] = {{"name", "شركة"}, {"vat", "x"}};
    o["contacts"] = Json::array({"0500", 966511});
    return o;
}

TEST(DeviceRecord, FromServer)
{
    const Device d = Device::fromServer(serverDevice());
    EXPECT_EQ(d.id, QStringLiteral("d9"));
    EXPECT_EQ(d.companyName, "شركة");
    EXPECT_EQ(d.contacts, (QStringList{"0500", "966511"}));
    // The object carries no syncStatus; a downloaded record is marked 1 by the reader itself.
    EXPECT_EQ(d.syncStatus, 1);
    EXPECT_EQ(d.lastModified, kStamp);

    // Missing contacts are tolerated from the server and give an empty list, whereas a stored row
    // without them is refused.
    Json noContacts = serverDevice();
    noContacts.erase("contacts");
    EXPECT_TRUE(Device::fromServer(noContacts).contacts.isEmpty());

    Json noLastModified = serverDevice();
    noLastModified.erase("lastModified");
    // Without a lastModified the reader takes the current time. The second of slack is needed
    // because the clock may be read for the bound after the record was made.
    EXPECT_GE(Device::fromServer(noLastModified).lastModified, QDateTime::currentDateTime().addSecs(-1));

    struct Case { const char *what; std::function<void(Json &)> spoil; };
    const std::vector<Case> cases = {
        {"company without name", [](Json &m) { m["company"] = Json::object(); }},
        {"no company", [](Json &m) { m.erase("company"); }},
        {"company a text", [](Json &m) { m["company"] = "شركة"; }},
        {"contacts a text", [](Json &m) { m["contacts"] = "0500"; }},
        {"currentSell absent", [](Json &m) { m.erase("currentSell"); }},
    };
    for (const auto &c : cases) {
        Json bad = serverDevice();
        c.spoil(bad);
        EXPECT_THROW(Device::fromServer(bad), RecordFormatError) << c.what;
    }
}

// Clearing the roles stores "", which reads back as a list with one empty entry and not as an
// empty list. That entry must grant nothing, so code can't test for "no roles" by asking whether
// the list is empty.
TEST(UserRecord, RolesAndPassword)
{
    User u = cashier();
    u.roles.clear();
    const Json row = u.toMap();
    EXPECT_EQ(row["roles"], "");
    const User read = User::fromMap(row);
    EXPECT_EQ(read.roles, QStringList{""});
    EXPECT_FALSE(read.hasPermission("sell"));
    EXPECT_FALSE(read.isAdministrator());

    // The password travels unchanged in both forms.
    EXPECT_EQ(cashier().toMap()["password"], "p@ss, word");
    EXPECT_EQ(cashier().toServerUpdate()["password"], "p@ss, word");
    EXPECT_EQ(cashier().toServerUpdate()["roles"], "sell,sales");
}

TEST(UserRecord, Administrator)
{
    const QStringList all = User::permissionKeys();
    // Stops the test on a mismatch, because front() and back() below must not be called on an
    // empty list.
    ASSERT_EQ(all.size(), 17);
    EXPECT_EQ(all.front(), "sell");
    EXPECT_EQ(all.back(), "closeSession");

    // An administrator holds every permission key, whatever the order or extras. The two lists
    // built from 16 keys plus one more entry also have 17 entries, so a check that merely compared
    // sizes would pass them.
    QStringList shuffled = all;
    std::reverse(shuffled.begin(), shuffled.end());
    QStringList sixteenPlusDuplicate = all.mid(1);
    sixteenPlusDuplicate << "sales";
    QStringList sixteenPlusUnknown = all.mid(0, 16);
    sixteenPlusUnknown << "superUser";

    struct Case { const char *what; QStringList roles; bool admin; };
    const std::vector<Case> cases = {
        {"all 17", all, true},
        {"all 17 in another order", shuffled, true},
        {"all 17 and more", all + QStringList{"extra"}, true},
        {"16 keys", all.mid(1), false},
        {"16 keys and a duplicate", sixteenPlusDuplicate, false},
        {"16 keys and an unknown key", sixteenPlusUnknown, false},
        {"none", {}, false},
    };
    for (const auto &c : cases) {
        User u = cashier();
        u.roles = c.roles;
        EXPECT_EQ(u.isAdministrator(), c.admin) << c.what;
    }
}

TEST(UserRecord, FromServer)
{
    Json object = cashier().toServerUpdate();
    object["_id"] = "srv-u";
    object["roles"] = Json::array({"sell", "reports"});
    // Set to 0 so that the 1 expected below can't have come from the object: the reader overrides
    // what was sent.
    object["syncStatus"] = 0;
    const User u = User::fromServer(object);
    EXPECT_EQ(u.id, QStringLiteral("srv-u"));
    EXPECT_EQ(u.roles, (QStringList{"sell", "reports"}));
    EXPECT_EQ(u.syncStatus, 1);
    EXPECT_EQ(u.password, "p@ss, word");

    // An echo of the joined text is read the same way.
    object["roles"] = "sell,reports";
    EXPECT_EQ(User::fromServer(object).roles, (QStringList{"sell", "reports"}));

    object.erase("roles");
    EXPECT_THROW(User::fromServer(object), RecordFormatError);
}

// Text fields are not converted from numbers, and syncStatus is refused as the text "1", although
// a device's closeEvery accepts "6". Leniency is decided per field, so changing a shared reader
// could alter either behaviour.
TEST(UserRecord, ReaderFailures)
{
    struct Case { const char *what; std::function<void(Json &)> spoil; };
    const std::vector<Case> cases = {
        {"username absent", [](Json &m) { m.erase("username"); }},
        {"roles none", [](Json &m) { m["roles"] = nullptr; }},
        {"password a number", [](Json &m) { m["password"] = 790358; }},
        {"syncStatus a text", [](Json &m) { m["syncStatus"] = "1"; }},
        {"lastModified not a date", [](Json &m) { m["lastModified"] = "never"; }},
    };
    for (const auto &c : cases) {
        Json row = cashier().toMap();
        c.spoil(row);
        EXPECT_THROW(User::fromMap(row), RecordFormatError) << c.what;
    }
}

TEST(SessionRecord, OpenAndFinishedForms)
{
    const Session open = shift();
    EXPECT_TRUE(open.isOpen());
    EXPECT_FALSE(open.toMap().contains("finished"));
    // The open state is sent to the server as an explicit null, while the row leaves the key out
    // so that an update can't erase a stored end time.
    EXPECT_TRUE(open.toServerUpdate()["finished"].is_null());

    const Session done = shift(kEnd);
    EXPECT_FALSE(done.isOpen());
    EXPECT_EQ(done.toMap()["finished"], "2025-05-01T16:45:30.005");
    EXPECT_EQ(done.toServerUpdate()["finished"], "2025-05-01T16:45:30.005");

    // A null end time in a row reads as an open shift, just as a missing key does.
    Json row = done.toMap();
    row["finished"] = nullptr;
    EXPECT_FALSE(Session::fromMap(row).finished.has_value());

    Json server = done.toServerUpdate();
    server["_id"] = "s7";
    const Session downloaded = Session::fromServer(server);
    EXPECT_EQ(downloaded.id, QStringLiteral("s7"));
    EXPECT_EQ(downloaded.syncStatus, 1);
    EXPECT_EQ(downloaded.finished, kEnd);

    for (const char *key : {"user", "userName", "started"}) {
        Json bad = done.toMap();
        bad.erase(key);
        EXPECT_THROW(Session::fromMap(bad), RecordFormatError) << key;
    }
}

// The item's id is called itemUnit in the record and its row but "item" on the server, so both
// directions must rename it. Sending the server form back through fromServer checks the pair
// together, and syncStatus goes from 0 to 1 on the way.
TEST(StockMovementRecord, ItemIdTravelsUnderItem)
{
    const Json server = movement().toServerUpdate();
    EXPECT_EQ(server["item"], "i1");
    EXPECT_FALSE(server.contains("itemUnit"));

    const StockMovement downloaded = StockMovement::fromServer(server);
    EXPECT_EQ(downloaded.itemUnit, "i1");
    EXPECT_EQ(downloaded.id, QStringLiteral("m1"));
    EXPECT_EQ(downloaded.syncStatus, 1);
    EXPECT_EQ(downloaded.priceAtTransaction, 11.5);

    Json row = movement().toMap();
    row.erase("priceAtTransaction");
    row["quantity"] = "4";
    const StockMovement read = StockMovement::fromMap(row);
    EXPECT_FALSE(read.priceAtTransaction.has_value());
    EXPECT_EQ(read.quantity, 4.0);

    // A missing price is allowed, but one that is present and not numeric is an error and is not
    // read as "no price".
    struct Case { const char *what; std::function<void(Json &)> spoil; };
    const std::vector<Case> cases = {
        {"createdAt a number", [](Json &m) { m["createdAt"] = 1746000000; }},
        {"quantity absent", [](Json &m) { m.erase("quantity"); }},
        {"priceAtTransaction not numeric", [](Json &m) { m["priceAtTransaction"] = "n/a"; }},
        {"user absent", [](Json &m) { m.erase("user"); }},
    };
    for (const auto &c : cases) {
        Json bad = movement().toMap();
        c.spoil(bad);
        EXPECT_THROW(StockMovement::fromMap(bad), RecordFormatError) << c.what;
    }
}

} // namespace
