/*
 * The tests pin the two forms of a purchase and its lines: the row form for the local store and
 * the form exchanged with the server. A row holds "id" and syncStatus and leaves the lines to rows
 * of their own, while the server form uses "_id", nests the lines and carries no syncStatus.
 * Records are built by the helpers, written in one form, sometimes damaged, and read back by the
 * matching reader. The last test depends on the current language, which is shared state and is put
 * back after each block.
 */
#include "l10n/language.h"
#include "models/buy.h"
#include "models/buy_item.h"
#include "models/fields.h"
#include "record_keys.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const QDateTime kStamp(QDate(2025, 5, 1), QTime(9, 30, 15, 250), Qt::LocalTime);
// It differs from the modification stamp in day and time, so mixing up createdAt and lastModified
// would be noticed. The 7 milliseconds check padding: they must be written as .007.
const QDateTime kCreated(QDate(2025, 4, 30), QTime(18, 5, 0, 7), Qt::LocalTime);
const QDateTime kExpiry(QDate(2026, 1, 31), QTime(0, 0), Qt::LocalTime);

// The price and tax are long fractions that add up to about 10 at a rate of 15 %, so any rounding
// while writing or reading would break the equality checks. The invoice id equals the purchase's
// default id, which lets a line written under "b1" compare equal to the original. There is no
// English unit name, and the display test relies on that.
BuyItem line(std::optional<QString> id = QStringLiteral("l1"))
{
    return BuyItem{.id = std::move(id), .item = "i1", .name = "حليب", .nameEn = "Milk", .unit = "u1",
                   .unitName = "كرتون", .unitNameEn = std::nullopt, .qty = 3, .price = 8.695652173913043,
                   .tax = 1.3043478260869552, .invoiceId = "b1", .syncStatus = 0, .lastModified = kStamp,
                   .expiryDate = kExpiry};
}

// The two lines have the ids "l1" and "l2" in that order, so sorting rows by id gives back the
// order of this list.
Buy purchase(std::optional<QString> id = QStringLiteral("b1"))
{
    return Buy{.id = std::move(id), .invoiceId = std::nullopt, .supplier = "s1", .supplierName = "مورد",
               .supplierTaxNo = "300000000000003", .user = "u9", .userName = "Admin", .type = "Delayed",
               .invoiceNo = "000000012", .cash = 0, .ePayment = 0, .tax = 3.91, .discount = 0.5,
               .total = 29.5, .items = {line(), line("l2")}, .createdAt = kCreated, .syncStatus = 0,
               .lastModified = kStamp};
}

// Holds a language for the length of a scope. The destructor restores the earlier one even when a
// failed ASSERT returns from the test early, so later tests do not inherit the change.
class LanguageGuard
{
public:
    // The old code is saved in the initializer list, which runs before the body switches the
    // language; the other way round it would save the new one.
    explicit LanguageGuard(const QString &code) : m_saved(Language::current()) { Language::setCurrent(code); }
    ~LanguageGuard() { Language::setCurrent(m_saved); }

private:
    QString m_saved;
};

TEST(PurchaseForms, KeysInOrder)
{
    const Buy buy = purchase();
    struct Case { const char *form; Json map; std::vector<std::string> keys; };
    // Order counts as well as presence. The header row has no items, and toMap of a line takes the
    // purchase's id as an argument, which the server form of a line does not.
    const std::vector<Case> cases = {
        {"Buy.toMap", buy.toMap(),
         {"id", "invoiceId", "supplier", "supplierName", "supplierTaxNo", "user", "userName", "type", "invoiceNo",
          "cash", "ePayment", "tax", "discount", "total", "createdAt", "syncStatus", "lastModified"}},
        {"Buy.toServerCreate", buy.toServerCreate(),
         {"_id", "invoiceId", "supplier", "supplierName", "supplierTaxNo", "user", "userName", "type",
          "invoiceNo", "cash", "ePayment", "tax", "discount", "total", "items", "createdAt", "lastModified"}},
        {"BuyItem.toMap", line().toMap("b1"),
         {"id", "item", "name", "nameEn", "unit", "unitName", "unitNameEn", "qty", "price", "tax", "invoiceId",
          "syncStatus", "lastModified", "expiryDate"}},
        {"BuyItem.toServerCreate", line().toServerCreate(),
         {"item", "name", "nameEn", "unit", "unitName", "unitNameEn", "qty", "price", "tax", "invoiceId",
          "lastModified", "expiryDate"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(keysOf(c.map), c.keys) << c.form;
}

TEST(PurchaseForms, ServerFormCarriesLinesWithoutIdsAndNoSyncStatus)
{
    Buy buy = purchase();
    // A status other than the default is set so that the equality and the absence checks below
    // hold for a purchase with a pending state too.
    buy.syncStatus = -1;
    const Json server = buy.toServerCreate();
    EXPECT_EQ(server, buy.toServerUpdate());
    EXPECT_EQ(server["_id"], "b1");
    EXPECT_EQ(server["createdAt"], "2025-04-30T18:05:00.007");
    ASSERT_EQ(server["items"].size(), 2u);
    // Both lines do have ids in memory, yet neither "id" nor "_id" is sent, so the server form
    // alone cannot tell which stored line it came from.
    for (const Json &l : server["items"]) {
        EXPECT_FALSE(l.contains("id"));
        EXPECT_FALSE(l.contains("_id"));
        EXPECT_FALSE(l.contains("syncStatus"));
        EXPECT_EQ(l["expiryDate"], "2026-01-31T00:00:00.000");
    }

    // The server form of an unsaved purchase has "_id" present and null. No id is made up here,
    // unlike in toMap.
    buy.id.reset();
    EXPECT_TRUE(buy.toServerCreate()["_id"].is_null());
}

TEST(PurchaseForms, LineInvoiceIdDiffersBetweenForms)
{
    BuyItem l = line();
    l.invoiceId.clear(); // still being entered
    // The row takes the invoice id from the argument, so a line can be stored before its own field
    // is filled. The server form uses the field as it stands, here still empty.
    EXPECT_EQ(l.toMap("b7")["invoiceId"], "b7");
    EXPECT_EQ(l.toServerCreate()["invoiceId"], "");
}

TEST(PurchaseForms, MissingIdsGetFreshOnesInTheRowOnly)
{
    // The purchase is const and keeps no generated id, so two calls give two different keys. A
    // caller that stores the lines under the header must therefore settle the id once, before
    // writing, or the rows would not belong together.
    const Buy buy = purchase(std::nullopt);
    const std::string first = buy.toMap()["id"];
    const std::string second = buy.toMap()["id"];
    EXPECT_EQ(first.size(), 24u);
    EXPECT_NE(first, second);
    EXPECT_FALSE(buy.id.has_value());

    const BuyItem l = line(std::nullopt);
    EXPECT_EQ(std::string(l.toMap("b1")["id"]).size(), 24u);
    EXPECT_FALSE(l.id.has_value());
}

TEST(PurchaseForms, RowRoundTrip)
{
    const Buy buy = purchase();
    // The row does not hold the lines, so the reader returns an empty list and the expected record
    // has to drop its own.
    Buy expected = buy;
    expected.items.clear();
    EXPECT_EQ(Buy::fromMap(buy.toMap()), expected);

    // A return refers to an earlier purchase and has a negative total; the sign and the missing
    // tax number must both survive.
    Buy ret = purchase();
    ret.type = "Return";
    ret.invoiceId = "b0";
    ret.supplierTaxNo.reset();
    ret.total = -29.5;
    ret.items.clear();
    EXPECT_EQ(Buy::fromMap(ret.toMap()), ret);

    // The expiry date is tried both present and empty, as null must read back as no date rather
    // than as an invalid one.
    for (const auto &expiry : {std::optional<QDateTime>(kExpiry), std::optional<QDateTime>()}) {
        BuyItem l = line();
        l.expiryDate = expiry;
        EXPECT_EQ(BuyItem::fromMap(l.toMap("b1")), l);
    }
}

TEST(PurchaseForms, RowsGoThroughTheStore)
{
    TempSupportDir dir;
    auto db = openMigratedStore(dir.file("sarvo.db"));
    const Buy buy = purchase();
    db->insert("purchases", buy.toMap());
    // The lines are written one by one under the header's id, since inserting the header map
    // stores none of them.
    for (const BuyItem &l : buy.items)
        db->insert("purchases_items", l.toMap(*buy.id));

    const auto header = db->queryOne("SELECT * FROM purchases WHERE id=?", Json::array({"b1"}));
    ASSERT_TRUE(header.has_value());
    Buy read = Buy::fromMap(*header);
    // The list comparison depends on order, so the rows are sorted by id before they are appended;
    // without it the order of rows would be up to the database.
    for (const Json &row : db->query("SELECT * FROM purchases_items WHERE invoiceId=? ORDER BY id",
                                     Json::array({"b1"})))
        read.items.append(BuyItem::fromMap(row));
    EXPECT_EQ(read, buy);
}

TEST(PurchaseForms, ExpiryDateAbsentReadsAsNoneAndIsWrittenAsNull)
{
    Json row = line().toMap("b1");
    row.erase("expiryDate");
    const BuyItem l = BuyItem::fromMap(row);
    EXPECT_FALSE(l.expiryDate.has_value());
    const Json written = l.toMap("b1");
    // The key must exist before it is read, because indexing a const map with a missing key is not
    // allowed. It is written as null, not left out, so the row has the same set of keys with or
    // without a date.
    ASSERT_TRUE(written.contains("expiryDate"));
    EXPECT_TRUE(written["expiryDate"].is_null());
    EXPECT_TRUE(l.toServerCreate()["expiryDate"].is_null());
}

TEST(PurchaseForms, RealsParsedFromTheirText)
{
    // Amounts may arrive as an integer or as numeric text, so 12 reads as 12.0 and "7.25" as 7.25.
    // A missing syncStatus is no error and reads as 0.
    Json row = purchase().toMap();
    row["cash"] = 12;
    row["ePayment"] = "7.25";
    row.erase("syncStatus");
    const Buy buy = Buy::fromMap(row);
    EXPECT_DOUBLE_EQ(buy.cash, 12.0);
    EXPECT_DOUBLE_EQ(buy.ePayment, 7.25);
    EXPECT_EQ(buy.syncStatus, 0);
}

TEST(PurchaseForms, LastModifiedAbsentIsNow)
{
    Json row = line().toMap("b1");
    row.erase("lastModified");
    // The reader takes the clock itself, so the result is only bounded: one second of slack on
    // each side absorbs the time between the calls.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const BuyItem l = BuyItem::fromMap(row);
    EXPECT_GE(l.lastModified, before);
    EXPECT_LE(l.lastModified, QDateTime::currentDateTime().addSecs(1));
}

TEST(PurchaseForms, ReaderFailures)
{
    struct Case { const char *what; std::function<void(Json &)> spoil; };
    // Numeric text is accepted for amounts, but "abc" and a boolean are not, and a number is not
    // turned into a name. The creation time has no fallback, unlike lastModified, which becomes
    // the current time when absent.
    const std::vector<Case> header = {
        {"supplier none", [](Json &m) { m["supplier"] = nullptr; }},
        {"supplier absent", [](Json &m) { m.erase("supplier"); }},
        {"supplierName a number", [](Json &m) { m["supplierName"] = 5; }},
        {"invoiceNo absent", [](Json &m) { m.erase("invoiceNo"); }},
        {"cash absent", [](Json &m) { m.erase("cash"); }},
        {"total not numeric", [](Json &m) { m["total"] = "abc"; }},
        {"tax a boolean", [](Json &m) { m["tax"] = true; }},
        {"createdAt absent", [](Json &m) { m.erase("createdAt"); }},
        {"createdAt not a date", [](Json &m) { m["createdAt"] = "yesterday"; }},
    };
    for (const auto &c : header) {
        Json row = purchase().toMap();
        c.spoil(row);
        EXPECT_THROW(Buy::fromMap(row), RecordFormatError) << c.what;
    }

    // The decimal mark must be a point, so "1,5" fails instead of being cut to 1. An expiry date
    // may be absent, but a value that is present must be a date text: the number 20260131 is
    // refused, not read as a day.
    const std::vector<Case> lines = {
        {"item absent", [](Json &m) { m.erase("item"); }},
        {"unitName none", [](Json &m) { m["unitName"] = nullptr; }},
        {"qty absent", [](Json &m) { m.erase("qty"); }},
        {"price not numeric", [](Json &m) { m["price"] = "1,5"; }},
        {"invoiceId absent", [](Json &m) { m.erase("invoiceId"); }},
        {"expiryDate a number", [](Json &m) { m["expiryDate"] = 20260131; }},
        {"expiryDate not a date", [](Json &m) { m["expiryDate"] = "soon"; }},
    };
    for (const auto &c : lines) {
        Json row = line().toMap("b1");
        c.spoil(row);
        EXPECT_THROW(BuyItem::fromMap(row), RecordFormatError) << c.what;
    }
}

TEST(PurchaseServer, ReadsPurchaseWithLines)
{
    // The object comes from the writer itself, so this also checks that the reader understands
    // what toServerCreate sends. Only the first line is then given an "_id", to show both cases in
    // one list.
    Json object = purchase().toServerCreate();
    object["syncStatus"] = 0; // ignored: what comes from the server is 1
    object["items"][0]["_id"] = "srv-line";
    const Buy buy = Buy::fromServer(object);

    EXPECT_EQ(buy.id, QStringLiteral("b1"));
    EXPECT_EQ(buy.syncStatus, 1);
    ASSERT_EQ(buy.items.size(), 2);
    EXPECT_EQ(buy.items[0].id, QStringLiteral("srv-line"));
    EXPECT_FALSE(buy.items[1].id.has_value());
    for (const BuyItem &l : buy.items) {
        EXPECT_EQ(l.syncStatus, 1);
        EXPECT_EQ(l.invoiceId, "b1");
        EXPECT_EQ(l.expiryDate, kExpiry);
        EXPECT_EQ(l.qty, 3.0);
    }
    // A line without a server id is given one when its row is written.
    EXPECT_EQ(std::string(buy.items[1].toMap(*buy.id)["id"]).size(), 24u);
}

TEST(PurchaseServer, LineFromServer)
{
    Json object = line().toServerCreate();
    object["id"] = "stray"; // only "_id" names the line
    // The incoming status is overwritten whatever it says: -1 here still reads as 1.
    object["syncStatus"] = -1;
    const BuyItem l = BuyItem::fromServer(object);
    EXPECT_FALSE(l.id.has_value());
    EXPECT_EQ(l.syncStatus, 1);

    object["_id"] = "l5";
    EXPECT_EQ(BuyItem::fromServer(object).id, QStringLiteral("l5"));
}

TEST(PurchaseServer, Failures)
{
    struct Case { const char *what; std::function<void(Json &)> spoil; };
    // Lines are required on this path, unlike in the row reader. One bad line, even the second,
    // makes the whole purchase fail; it is not skipped, so a caller cannot end up with part of a
    // purchase.
    const std::vector<Case> cases = {
        {"no items", [](Json &m) { m.erase("items"); }},
        {"items none", [](Json &m) { m["items"] = nullptr; }},
        {"items not a list", [](Json &m) { m["items"] = "[]"; }},
        {"a line not a map", [](Json &m) { m["items"][0] = 3; }},
        {"a line without qty", [](Json &m) { m["items"][1].erase("qty"); }},
        {"supplier none", [](Json &m) { m["supplier"] = nullptr; }},
    };
    for (const auto &c : cases) {
        Json object = purchase().toServerCreate();
        c.spoil(object);
        EXPECT_THROW(Buy::fromServer(object), RecordFormatError) << c.what;
    }
    // A list at the top level is refused with the same exception as a bad field, so callers need
    // to handle only one type.
    EXPECT_THROW(Buy::fromServer(Json::array()), RecordFormatError);
}

TEST(PurchaseLineNames, DisplayNamesFollowTheLanguage)
{
    BuyItem l = line();
    {
        // The inner braces limit how long the guard lives, so the first language is restored
        // before the next block sets its own.
        LanguageGuard en("en");
        EXPECT_EQ(l.displayName(), "Milk");
        EXPECT_EQ(l.unitDisplayName(), "كرتون"); // no English unit name
        l.nameEn = QString();
        EXPECT_EQ(l.displayName(), "حليب"); // an empty English name falls back to the name
    }
    {
        LanguageGuard ar("ar");
        EXPECT_EQ(l.displayName(), "حليب");
        // An English unit name now exists, so the result shows that Arabic ignores it, and not
        // merely that nothing else was available.
        l.unitNameEn = "Carton";
        EXPECT_EQ(l.unitDisplayName(), "كرتون");
    }
}

} // namespace
