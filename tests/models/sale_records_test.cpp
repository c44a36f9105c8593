/*
 * Checks that a sale and its lines keep their values as they pass between the record in memory,
 * the local database row and the server object, and that the figures of a line come out exact. The
 * fixtures line() and sale() carry fixed times, so whole records can be compared with ==.
 * failureOf turns a reader's RecordFormatError into text, which lets tables of damaged input run
 * in a loop. expectSameReading then walks a statement and reads the current row twice, from its
 * typed columns and by name, and wants the same sale or the same error. The current language is
 * shared by the whole process, so tests that change it do so through a guard.
 */
#include "l10n/language.h"
#include "models/fields.h"
#include "models/row_builder.h"
#include "models/sell.h"
#include "models/sell_item.h"
#include "record_keys.h"
#include "services/database.h"
#include "services/row_readers.h"
#include "test_support.h"
#include "utils/date_time.h"

#include <gtest/gtest.h>

#include <functional>

// Failures show the records in their row form.
static void PrintTo(const Sell &s, std::ostream *os) { *os << s.toMap().dump(); }
// toMap takes the sale id as an argument, so the line's own is handed back to it; otherwise a
// failure about invoiceId would print a misleading value.
static void PrintTo(const SellItem &l, std::ostream *os) { *os << l.toMap(l.invoiceId).dump(); }

namespace {

// The milliseconds are not zero, so a form that cut them off would fail the comparisons. Local
// time is used because the row text carries no zone and is read back as local.
const QDateTime kStamp(QDate(2025, 5, 1), QTime(9, 30, 15, 250), Qt::LocalTime);
// Seven milliseconds must be written as .007; a writer without zero padding would turn them into
// .7, which is 700.
const QDateTime kCreated(QDate(2025, 4, 30), QTime(18, 5, 0, 7), Qt::LocalTime);

// Price and tax are what 10 with 15 % tax included splits into: 8.6957 + 1.3043. unitNameEn is
// left empty on purpose, so the forms have a null to carry.
SellItem line(std::optional<QString> id = QStringLiteral("l1"))
{
    return SellItem{.id = std::move(id), .item = "i1", .category = "c1", .name = "عصير", .nameEn = "Juice",
                    .unit = "iu1", .unitName = "علبة", .unitNameEn = std::nullopt, .qty = 2,
                    .price = 8.695652173913043, .tax = 1.3043478260869552, .discount = 0.5, .invoiceId = "s1",
                    .extras = {"a1", "a2"}, .syncStatus = 0, .lastModified = kStamp};
}

Sell sale(std::optional<QString> id = QStringLiteral("s1"))
{
    return Sell{.id = std::move(id), .invoiceId = std::nullopt, .invoiceNo = "000000042", .customer = "acc1",
                .customerName = "عميل", .customerTaxNo = std::nullopt, .user = "u1", .userName = "Admin",
                .type = "Cash", .cash = 20, .ePayment = 0, .tax = 2.61, .discount = 1, .total = 19,
                .paid = 20.5, .address = std::nullopt, .items = {line(), line("l2")}, .createdAt = kCreated,
                .syncStatus = 0, .lastModified = kStamp};
}

// Sets the language for one scope and puts the earlier one back even when an ASSERT leaves the
// test early. Guards may be nested, as they unwind in reverse order.
class LanguageGuard
{
public:
    // m_saved is initialised before the body runs, so it holds the language from before the
    // change.
    explicit LanguageGuard(const QString &code) : m_saved(Language::current()) { Language::setCurrent(code); }
    ~LanguageGuard() { Language::setCurrent(m_saved); }

private:
    QString m_saved;
};

// The reader's error text, or the empty text when it succeeds.
std::string failureOf(const std::function<void()> &read)
{
    // Only RecordFormatError counts as a refusal. Another exception type escapes and fails the
    // test, so a reader that breaks in a different way is not mistaken for one that rejects its
    // input.
    try {
        read();
    } catch (const RecordFormatError &e) {
        return e.what();
    }
    return {};
}

// The rate comes first, as tax over price rounded to two decimals. That rate is applied to the
// price less the discount, and the total multiplies the result by the quantity.
TEST(SaleLineArithmetic, PerLineFigures)
{
    // For qty 2, price 10, tax 1.5, discount 1: the rate is 1.5 / 10 = 15 %, the discounted unit
    // is 9, its tax 1.35, and the total 2 × (9 + 1.35) = 20.7. Price, tax and discount are thus
    // all per unit, with the price before tax.
    struct Case { double qty, price, tax, discount, taxPerc, taxAfterDisc, totalPrice; };
    const std::vector<Case> cases = {
        // No price: no rate, no tax, the discount alone.
        {3, 0, 0, 2, 0.0, 0.0, -6.0},
        // Made from 10 tax included at 15 %: the ratio 14.999999999999986 rounds to 15; the
        // figures are exact on the decimals the price and tax stand for, to the billionth.
        {1, 8.695652173913043, 1.3043478260869552, 0, 15.0, 1.304347826, 10.0},
        // The rounded rate is used, not tax / price.
        {1, 3, 1, 0, 33.33, 0.9999, 3.9999},
        // A negative rate adds no tax.
        {2, 10, -1, 0, -10.0, 0.0, 20.0},
        {2, 10, 1.5, 1, 15.0, 1.35, 20.7},
        // Exact halves go away from zero (15.625 -> 15.63, 3.125 -> 3.13, -15.625 -> -15.63).
        {1, 1, 0.15625, 0, 15.63, 0.1563, 1.1563},
        {1, 2, 0.0625, 0, 3.13, 0.0626, 2.0626},
        {1, 1, -0.15625, 0, -15.63, 0.0, 1.0},
        // Figures are read as the decimals they stand for: 0.02675 over 1 is 2.675 %, and
        // 0.0155 over 10 is 0.155 %, each exactly half way (their doubles lie a hair below).
        {1, 1, 0.02675, 0, 2.68, 0.0268, 1.0268},
        {1, 10, 0.0155, 0, 0.16, 0.016, 10.016},
    };
    for (const auto &c : cases) {
        SellItem l = line();
        l.qty = c.qty;
        l.price = c.price;
        l.tax = c.tax;
        l.discount = c.discount;
        SCOPED_TRACE(testing::Message() << "price " << c.price << " tax " << c.tax);
        // EXPECT_EQ on doubles allows no tolerance, so a change in the order of rounding that
        // moves the last bit fails here.
        EXPECT_EQ(l.taxPerc(), c.taxPerc);
        EXPECT_EQ(l.taxAfterDisc(), c.taxAfterDisc);
        EXPECT_EQ(l.totalPrice(), c.totalPrice);
    }
}

TEST(SaleLineNames, PickedByLanguage)
{
    SellItem l = line();
    // The optional now holds an empty text instead of nothing, so the fallback has to look at the
    // content and not just at has_value().
    l.unitNameEn = QString();
    {
        // The inner block ends this guard before the English one is made, so the two do not
        // overlap.
        LanguageGuard ar(QStringLiteral("ar"));
        EXPECT_EQ(l.displayName(), QStringLiteral("عصير"));
        EXPECT_EQ(l.unitDisplayName(), QStringLiteral("علبة"));
    }
    LanguageGuard en(QStringLiteral("en"));
    EXPECT_EQ(l.displayName(), QStringLiteral("Juice"));
    // An empty English name falls back to the name.
    EXPECT_EQ(l.unitDisplayName(), QStringLiteral("علبة"));
    // A blank name must fall back too, which a plain isEmpty() test would miss; the absent name
    // follows below.
    l.nameEn = QStringLiteral(" ");
    EXPECT_EQ(l.displayName(), QStringLiteral("عصير"));
    l.nameEn.reset();
    EXPECT_EQ(l.displayName(), QStringLiteral("عصير"));
}

// Order matters here as well as presence. The row form has "id" and syncStatus but no items, as
// lines are stored in rows of their own; the server form has "_id" and items but no syncStatus. A
// line's server form also drops its category.
TEST(SaleForms, KeysInOrder)
{
    const Sell s = sale();
    const std::vector<std::string> saleServerKeys = {"_id", "invoiceId", "invoiceNo", "customer", "customerName",
        "customerTaxNo", "user", "userName", "type", "cash", "ePayment", "tax", "discount", "total", "paid", "items",
        "address", "createdAt", "lastModified"};
    struct Case { const char *form; Json map; std::vector<std::string> keys; };
    const std::vector<Case> cases = {
        {"Sell.toMap", s.toMap(),
         {"id", "invoiceId", "invoiceNo", "customer", "customerName", "customerTaxNo", "user", "userName", "type",
          "cash", "ePayment", "tax", "discount", "total", "paid", "address", "createdAt", "syncStatus",
          "lastModified"}},
        {"Sell.toServerCreate", s.toServerCreate(), saleServerKeys},
        {"Sell.toServerUpdate", s.toServerUpdate(), saleServerKeys},
        {"SellItem.toMap", line().toMap("s9"),
         {"id", "item", "category", "name", "nameEn", "unit", "unitName", "unitNameEn", "qty", "price", "tax",
          "discount", "invoiceId", "extras", "syncStatus", "lastModified"}},
        {"SellItem.toServerUpdate", line().toServerUpdate(),
         {"_id", "item", "name", "nameEn", "unit", "unitName", "unitNameEn", "qty", "price", "tax", "discount",
          "invoiceId", "extras", "lastModified"}},
    };
    // Comparing whole key lists catches an added, missing or moved key alike, with the form's name
    // in the failure.
    for (const auto &c : cases)
        EXPECT_EQ(keysOf(c.map), c.keys) << c.form;
    // Both server forms must stay equal in values too, not just in keys; a field changed in one of
    // them has to be changed in the other.
    EXPECT_EQ(s.toServerCreate(), s.toServerUpdate());
}

TEST(SaleForms, Values)
{
    const Sell s = sale();
    const Json row = s.toMap();
    EXPECT_EQ(row["id"], "s1");
    EXPECT_TRUE(row["invoiceId"].is_null());
    // cash is the whole number 20, yet it must be written as a floating-point value and not as an
    // integer.
    EXPECT_TRUE(row["cash"].is_number_float());
    EXPECT_EQ(row["paid"], 20.5);
    EXPECT_EQ(row["createdAt"], "2025-04-30T18:05:00.007");
    EXPECT_EQ(row["lastModified"], "2025-05-01T09:30:15.250");
    EXPECT_EQ(row["syncStatus"], 0);

    const Json server = s.toServerCreate();
    ASSERT_EQ(server["items"].size(), 2u);
    EXPECT_EQ(server["items"][0], line().toServerUpdate());
    EXPECT_EQ(server["items"][1]["_id"], "l2");

    // The row carries the sale id it is stored under; the server form the line's own.
    SellItem tabLine = line();
    // A line still in a tab belongs to no sale. Its null invoiceId becomes an empty text in the
    // server form, not a JSON null, while the row takes the id passed to toMap.
    tabLine.invoiceId = QString();
    tabLine.extras.clear();
    const Json lineRow = tabLine.toMap("s7");
    EXPECT_EQ(lineRow["invoiceId"], "s7");
    // The list of extras is stored as one text joined by commas, so no extras gives an empty text
    // rather than null.
    EXPECT_EQ(lineRow["extras"], "");
    EXPECT_EQ(lineRow["category"], "c1");
    EXPECT_TRUE(lineRow["unitNameEn"].is_null());
    EXPECT_EQ(tabLine.toServerUpdate()["invoiceId"], "");
    EXPECT_EQ(line().toServerUpdate()["extras"], "a1,a2");
}

TEST(SaleForms, MissingIdIsMadeForTheRowOnly)
{
    // Each toMap call makes a fresh id of 24 characters and leaves the record as it was. Code that
    // must know the stored id, for example to pass it to the lines, has to read it from that one
    // map or set it beforehand; a second call gives another id. The server form makes none and
    // writes null.
    const Sell s = sale(std::nullopt);
    const Json first = s.toMap();
    const Json second = s.toMap();
    EXPECT_EQ(first["id"].get<std::string>().size(), 24u);
    EXPECT_NE(first["id"], second["id"]);
    EXPECT_FALSE(s.id.has_value());
    EXPECT_TRUE(s.toServerCreate()["_id"].is_null());

    const SellItem l = line(std::nullopt);
    EXPECT_NE(l.toMap("s1")["id"], l.toMap("s1")["id"]);
    EXPECT_FALSE(l.id.has_value());
    EXPECT_TRUE(l.toServerUpdate()["_id"].is_null());
}

TEST(SaleReaders, RoundTrips)
{
    // The sale row has no items, so fromMap returns a sale without lines, and the original must
    // drop its own before the two can be equal.
    Sell s = sale();
    Sell back = Sell::fromMap(s.toMap());
    EXPECT_TRUE(back.items.isEmpty());
    s.items.clear();
    EXPECT_EQ(back, s);

    // A line read from its row has lost its unit variation, and takes the sale id passed in.
    SellItem l = line();
    // The unit is set before the row is written, to prove that it is left out; toMap has no key
    // for it.
    l.itemUnit = ItemUnit{.id = "iu1", .item = "i1", .unitId = "u1", .name = "علبة", .nameEn = std::nullopt,
                          .serialNo = "628", .qty = 1, .price = 10, .minSellPrice = 9, .purchasePrice = 7};
    // "s5" differs from the line's own "s1", which shows that the id in the row wins over the one
    // in the object.
    SellItem lineBack = SellItem::fromMap(l.toMap("s5"));
    EXPECT_FALSE(lineBack.itemUnit.has_value());
    EXPECT_EQ(lineBack.invoiceId, "s5");
    l.itemUnit.reset();
    l.invoiceId = "s5";
    EXPECT_EQ(lineBack, l);
}

// Records that come from the server are marked with syncStatus 1, although the form carries no
// such key and the source had 0.
TEST(SaleReaders, ServerObjects)
{
    const Sell s = sale();
    const Sell back = Sell::fromServer(s.toServerCreate());
    EXPECT_EQ(back.id, s.id);
    EXPECT_EQ(back.syncStatus, 1);
    EXPECT_EQ(back.paid, s.paid);
    EXPECT_EQ(back.createdAt, kCreated);
    ASSERT_EQ(back.items.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const SellItem &got = back.items[i];
        SellItem expected = s.items[i];
        // The server form carries no category; the line's "_id" becomes its id.
        expected.category = QString();
        expected.syncStatus = 1;
        EXPECT_EQ(got, expected) << i;
    }

    // Without "_id" the reader leaves the id empty instead of making one up or failing. A category
    // is not part of the form written here, but is taken over when the object has it.
    Json object = s.toServerCreate();
    object.erase("_id");
    object["items"][0].erase("_id");
    object["items"][1]["category"] = "kitchen";
    const Sell noIds = Sell::fromServer(object);
    EXPECT_FALSE(noIds.id.has_value());
    EXPECT_FALSE(noIds.items[0].id.has_value());
    EXPECT_EQ(noIds.items[1].category, "kitchen");

    // An empty list is a valid sale without lines, whereas a missing items key is refused, as the
    // failure cases show.
    Json emptyLines = s.toServerCreate();
    emptyLines["items"] = Json::array();
    EXPECT_TRUE(Sell::fromServer(emptyLines).items.isEmpty());
}

// A row may be looser than what toMap writes: whole numbers and numeric texts are accepted as
// amounts, an absent paid stays absent, an absent syncStatus reads as 0, and an absent
// lastModified becomes the time of reading.
TEST(SaleReaders, RowValues)
{
    Json row = sale().toMap();
    row.erase("paid");
    row.erase("syncStatus");
    row["cash"] = 12;
    row["total"] = "19.5";
    // The lower bound is taken before the read, with a millisecond to spare, and the upper one
    // after it, so the time filled in has to fall between them.
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1);
    row.erase("lastModified");
    const Sell s = Sell::fromMap(row);
    EXPECT_FALSE(s.paid.has_value());
    EXPECT_EQ(s.syncStatus, 0);
    EXPECT_EQ(s.cash, 12.0);
    EXPECT_EQ(s.total, 19.5);
    EXPECT_GE(s.lastModified, before);
    EXPECT_LE(s.lastModified, QDateTime::currentDateTime());

    row["paid"] = 12;
    EXPECT_EQ(Sell::fromMap(row).paid, 12.0);
    // A date in another readable form.
    row["createdAt"] = "2025-04-30 18:05:00";
    EXPECT_EQ(Sell::fromMap(row).createdAt, QDateTime(QDate(2025, 4, 30), QTime(18, 5), Qt::LocalTime));

    // The text is split at commas, blank parts are dropped and the others keep their spaces: "a1,,
    // ,a2" gives a1, an empty part, a space and a2, of which two remain. A null pointer in the
    // table stands for a row without the key.
    struct Case { const char *extras; QStringList expected; };
    const std::vector<Case> cases = {
        {"a1,, ,a2", {"a1", "a2"}},
        {" a1 ,a2", {" a1 ", "a2"}},
        {"", {}},
        {nullptr, {}},
        {"Damaged goods", {"Damaged goods"}},
    };
    for (const auto &c : cases) {
        Json lineRow = line().toMap("s1");
        if (c.extras)
            lineRow["extras"] = c.extras;
        else
            lineRow.erase("extras");
        EXPECT_EQ(SellItem::fromMap(lineRow).extras, c.expected) << (c.extras ? c.extras : "(absent)");
    }
}

TEST(SaleReaders, Failures)
{
    using Edit = std::function<void(Json &)>;
    // Each edit damages one field of a good record, so a failure can be traced to that field. An
    // optional field may be missing but not of the wrong type: customer is refused as a number,
    // and paid as a text that is no number.
    struct Case { const char *what; Edit edit; };
    const std::vector<Case> saleCases = {
        {"invoiceNo absent", [](Json &m) { m.erase("invoiceNo"); }},
        {"user null", [](Json &m) { m["user"] = nullptr; }},
        {"type a number", [](Json &m) { m["type"] = 3; }},
        {"customer a number", [](Json &m) { m["customer"] = 7; }},
        {"cash absent", [](Json &m) { m.erase("cash"); }},
        {"tax not numeric", [](Json &m) { m["tax"] = "abc"; }},
        {"total a boolean", [](Json &m) { m["total"] = true; }},
        {"paid not numeric", [](Json &m) { m["paid"] = "x"; }},
        {"createdAt absent", [](Json &m) { m.erase("createdAt"); }},
        {"createdAt not a date", [](Json &m) { m["createdAt"] = "yesterday"; }},
        {"syncStatus a text", [](Json &m) { m["syncStatus"] = "1"; }},
        {"lastModified not a date", [](Json &m) { m["lastModified"] = "soon"; }},
    };
    for (const auto &c : saleCases) {
        // The row is built anew for each case, so one edit does not hide the effect of the next.
        Json row = sale().toMap();
        c.edit(row);
        EXPECT_NE(failureOf([&] { Sell::fromMap(row); }), "") << c.what;
    }

    // A line's row needs its category and invoiceId, unlike its server form, which has no category
    // at all.
    const std::vector<Case> lineCases = {
        {"category absent", [](Json &m) { m.erase("category"); }},
        {"invoiceId absent", [](Json &m) { m.erase("invoiceId"); }},
        {"qty absent", [](Json &m) { m.erase("qty"); }},
        {"discount null", [](Json &m) { m["discount"] = nullptr; }},
        {"extras a number", [](Json &m) { m["extras"] = 5; }},
    };
    for (const auto &c : lineCases) {
        Json row = line().toMap("s1");
        c.edit(row);
        EXPECT_NE(failureOf([&] { SellItem::fromMap(row); }), "") << c.what;
    }

    // One bad line makes the whole sale fail; it is not skipped, as that would leave a sale whose
    // total no longer matches its lines.
    const std::vector<Case> serverCases = {
        {"items absent", [](Json &m) { m.erase("items"); }},
        {"items not a list", [](Json &m) { m["items"] = "l1"; }},
        {"a line not a map", [](Json &m) { m["items"][0] = 5; }},
        {"a line without qty", [](Json &m) { m["items"][1].erase("qty"); }},
        {"createdAt absent", [](Json &m) { m.erase("createdAt"); }},
    };
    for (const auto &c : serverCases) {
        Json object = sale().toServerCreate();
        c.edit(object);
        EXPECT_NE(failureOf([&] { Sell::fromServer(object); }), "") << c.what;
    }
    // Input that is no object at all, here a list and a text, must raise the same error type as a
    // bad field.
    EXPECT_NE(failureOf([] { Sell::fromServer(Json::array()); }), "");
    EXPECT_NE(failureOf([] { Sell::fromMap(Json("row")); }), "");
}

TEST(SaleRowDates, SameAsTheGeneralReadersAndWriters)
{
    // The list covers a leap day with the last millisecond, a time in UTC, a year of three digits
    // and an invalid time.
    const std::vector<QDateTime> times = {kStamp, kCreated, QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999)),
        QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC), QDateTime(QDate(999, 12, 31), QTime(1, 2, 3, 4)),
        QDateTime()};
    for (const QDateTime &t : times) {
        // Both writers must give the same text for every entry, the invalid time included.
        EXPECT_EQ(qs(DateTimes::toIsoUtf8(t)), DateTimes::toIso(t)) << DateTimes::toIso(t).toStdString();
        // Reading back is asked just of valid times from the year 1000 on. QDateTime compares
        // instants, so the UTC entry must return as the same moment in local time.
        if (t.isValid() && t.date().year() >= 1000)
            EXPECT_EQ(DateTimes::parseCanonical(DateTimes::toIsoUtf8(t)), t.toLocalTime());
    }

    // Canonical means the exact shape toMap writes: a T, three digits of milliseconds and no more,
    // and a date and hour that exist. 30 February and hour 24 have the shape but are turned down.
    struct Case { const char *text; bool canonical; };
    const std::vector<Case> cases = {
        {"2025-05-01T09:30:15.250", true},
        {"2025-05-01 09:30:15.250", false},
        {"2025-05-01T09:30:15.250123", false},
        {"2025-05-01T09:30:15", false},
        {"2025-02-30T09:30:15.250", false},
        {"2025-05-01T24:30:15.250", false},
        {"2025-05-01T09:30:15.25x", false},
        {"CURRENT_TIMESTAMP", false},
    };
    for (const auto &c : cases) {
        // The nested braces make an object with the single key "at", which is what Fields::date
        // looks up.
        const Json m = {{"at", c.text}};
        EXPECT_EQ(DateTimes::parseCanonical(c.text).has_value(), c.canonical) << c.text;
        // Whatever the form, the record reader gives what the general text reader gives.
        const auto general = DateTimes::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(DateTimes::parse(std::string_view(c.text)), general) << c.text;
        // A text the general reader cannot parse must become a RecordFormatError, and one it can
        // parse must not.
        const std::string failure = failureOf([&] { Fields::date(m, "at"); });
        EXPECT_EQ(failure.empty(), general.has_value()) << c.text;
        if (general)
            EXPECT_EQ(Fields::date(m, "at"), *general) << c.text;
    }
    EXPECT_NE(failureOf([] { Fields::date(Json::object(), "at"); }), "");
}

TEST(SaleRowDates, TextsToUtf8)
{
    // The last text is a lone surrogate, which has no valid UTF-8 form; both conversions must
    // replace it in the same way. The others cover a null text, plain ASCII, Arabic and an
    // accented letter.
    for (const QString &text : {QString(), QStringLiteral("Cash"), QStringLiteral("عميل نقدي"),
                                QStringLiteral("Café"), QString(QChar(0xD800))})
        EXPECT_EQ(RowBuilder::utf8(text), text.toStdString());
}

// Reading the current row from its typed columns and, by name, with fromMap.
struct Outcome
{
    // One of the two is filled: the sale on success, the error text on refusal.
    std::optional<Sell> sale;
    std::string error;
};

// Runs a single reading; the caller invokes it once per reader and compares the outcomes.
Outcome readBoth(const std::function<Sell()> &read)
{
    try {
        return {read(), {}};
    } catch (const RecordFormatError &e) {
        return {std::nullopt, e.what()};
    }
}

void expectSameReading(Database &db, const std::string &sql, int expectedRows)
{
    // Both readers work on the row the statement stands on, so neither may step it; the next
    // step() comes after the comparison.
    auto st = db.prepare(sql);
    int rows = 0;
    while (st.step()) {
        ++rows;
        const Json row = st.row();
        SCOPED_TRACE(row.dump());
        Outcome fast = readBoth([&] { return RowReaders::sell(st); });
        const Outcome byName = readBoth([&] { return Sell::fromMap(row); });
        EXPECT_EQ(fast.error, byName.error);
        ASSERT_EQ(fast.sale.has_value(), byName.sale.has_value());
        // Both refused the row with the same text, so there is no sale to compare.
        if (!fast.sale)
            continue;
        // A missing or unreadable stored time reads as now, which differs by the call.
        const Json stored = row.contains("lastModified") ? row["lastModified"] : Json();
        if (!stored.is_string() || stored == "CURRENT_TIMESTAMP")
            fast.sale->lastModified = byName.sale->lastModified;
        EXPECT_EQ(*fast.sale, *byName.sale);
    }
    // Without this count, a query that returned no rows would pass with nothing compared.
    EXPECT_EQ(rows, expectedRows);
}

TEST(SaleStatementReader, AgreesWithTheMapReader)
{
    TempSupportDir dir;
    // dir is declared before db and so outlives it: the store is closed before its folder object
    // is destroyed.
    auto db = openMigratedStore(dir.file(QStringLiteral("sarvo.db")));
    Sell plain = sale(QStringLiteral("s1"));
    db->insert("sales", plain.toMap());
    Sell walkIn = sale(QStringLiteral("s2"));
    walkIn.invoiceNo = "000000043";
    walkIn.customer.reset();
    walkIn.customerName.reset();
    walkIn.paid.reset();
    walkIn.address = QStringLiteral("Riyadh");
    walkIn.syncStatus = 1;
    db->insert("sales", walkIn.toMap());

    const std::string insert = "INSERT INTO sales (id, invoiceNo, user, userName, type, cash, ePayment, tax, "
                               "discount, total, paid, createdAt";
    // Defaults: syncStatus 0 and the literal text CURRENT_TIMESTAMP.
    db->execute(insert + ") VALUES ('s3', '3', 'u', 'U', 'Cash', 1, 0, 0, 0, 1, NULL, '2025-01-02T03:04:05.006')");
    // Numeric text in a REAL column is stored as a number; a date in another form.
    db->execute(insert + ", lastModified) VALUES ('s4', '4', 'u', 'U', 'Cash', '12.5', 0, 0, 0, 12.5, '13', "
                         "'2025-01-02 03:04:05', '2025-01-02T03:04:05.006123')");
    // Rows that no reader accepts.
    db->execute(insert + ") VALUES ('s5', '5', 'u', 'U', 'Cash', 'abc', 0, 0, 0, 1, NULL, '2025-01-02T03:04:05.006')");
    // From here on the typed reader must notice a NULL itself, since the column read gives no
    // error for one.
    db->execute(insert + ") VALUES ('s6', '6', NULL, 'U', 'Cash', 1, 0, 0, 0, 1, NULL, '2025-01-02T03:04:05.006')");
    db->execute(insert + ") VALUES ('s7', '7', 'u', 'U', 'Cash', 1, 0, 0, 0, 1, NULL, NULL)");
    // SQLite's integer read would quietly turn 1.5 into 1, so the typed reader has to look at the
    // stored type to refuse it as the map reader does.
    db->execute(insert + ", syncStatus) VALUES ('s8', '8', 'u', 'U', 'Cash', 1, 0, 0, 0, 1, NULL, "
                         "'2025-01-02T03:04:05.006', 1.5)");
    // The createdAt text has the canonical shape but names 30 February, so checking the shape
    // alone is not enough.
    db->execute(insert + ", lastModified) VALUES ('s9', '9', 'u', 'U', 'Cash', 1, 0, 0, 0, 1, NULL, "
                         "'2025-02-30T03:04:05.006', NULL)");

    expectSameReading(*db, "SELECT * FROM sales ORDER BY id", 9);

    // Agreement would also hold if both readers were wrong in the same way, so one row is compared
    // with the sale it was written from.
    auto st = db->prepare("SELECT * FROM sales WHERE id = 's1'");
    ASSERT_TRUE(st.step());
    plain.items.clear();
    EXPECT_EQ(RowReaders::sell(st), plain);
}

TEST(SaleStatementReader, ColumnsInAnotherOrder)
{
    // A file whose columns stand in another order, or a query naming fewer columns,
    // is read by name.
    auto db = Database::open(QStringLiteral(":memory:"));
    // lastModified and syncStatus come first here, so a reader that trusted fixed column positions
    // would put values into the wrong fields.
    db->exec("CREATE TABLE sales (lastModified DATETIME, syncStatus INTEGER, id TEXT, invoiceId TEXT, "
             "invoiceNo TEXT, customer TEXT, customerName TEXT, customerTaxNo TEXT, user TEXT, userName TEXT, "
             "type TEXT, cash REAL, ePayment REAL, tax REAL, discount REAL, total REAL, paid REAL, address TEXT, "
             "createdAt DATETIME)");
    Sell s = sale();
    s.items.clear();
    db->insert("sales", s.toMap());
    expectSameReading(*db, "SELECT * FROM sales", 1);
    // customer, paid, syncStatus, lastModified and others are not selected, and must read as
    // absent keys do by name.
    expectSameReading(*db, "SELECT id, invoiceNo, user, userName, type, cash, ePayment, tax, discount, total, "
                           "createdAt FROM sales",
                      1);
    auto st = db->prepare("SELECT * FROM sales");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(RowReaders::sell(st), s);
}

} // namespace
