// A downloaded record read straight from its text gives the rows its record's reader
// gives, or leaves the record to the reader: never another row.
#include "models/fields.h"
#include "models/rounding_item.h"
#include "services/sync/direct_rows.h"
#include "services/sync/record_writes.h"
#include "test_support.h"
#include "utils/date_time.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace DirectRowsTest {

using TableDownload::DirectRows;

// Each record the way the server sends a plain one.
const char *const kAt = "2024-02-01T10:00:00.000";

Json plainItem()
{
    return Json{{"_id", "i1"},          {"name", "شاي"},    {"nameEn", "Tea"},   {"type", "item"},
                {"unit", "iu1"},        {"taxPerc", 15},    {"qty", 5.5},        {"reorderIndex", 3},
                {"price", nullptr},     {"category", "c1"}, {"categoryName", "مشروبات"},
                {"qtyReminderEnabled", true}, {"expiryReminderEnabled", 1}, {"lowStockThreshold", 4},
                {"lastModified", kAt},
                {"units", Json::array({{{"_id", "iu1"}, {"item", "i1"}, {"unitId", "un1"}, {"name", "حبة"},
                                        {"serialNo", "111"}, {"qty", 1}, {"price", 10}, {"purchasePrice", 5},
                                        {"minSellPrice", 0}, {"lastModified", kAt}},
                                       {{"id", "iu2"}, {"item", "i1"}, {"unitId", "un2"}, {"name", "كرتون"},
                                        {"nameEn", "Carton"}, {"serialNo", "112"}, {"qty", 12}, {"price", 110.5},
                                        {"purchasePrice", 60}, {"minSellPrice", 100}, {"syncStatus", 3}}})}};
}

Json plainSale()
{
    return Json{{"_id", "sa1"},         {"invoiceNo", "000000001"}, {"user", "u1"},      {"userName", "Admin"},
                {"type", "Cash"},       {"cash", 11.5},             {"ePayment", 0},     {"tax", 1.5},
                {"discount", 0},        {"total", 11.5},            {"paid", 11.5},      {"createdAt", kAt},
                {"customer", "a9"},     {"customerName", "زبون"},  {"address", "شارع 1\nالرياض"},
                {"items", Json::array({{{"_id", "sl1"}, {"item", "i1"}, {"name", "شاي"}, {"unit", "iu1"},
                                        {"unitName", "حبة"}, {"qty", 1}, {"price", 10}, {"tax", 1.5},
                                        {"discount", 0}, {"invoiceId", "sa1"}, {"extras", "sugar,milk"},
                                        {"category", "c1"}, {"lastModified", kAt}},
                                       {{"_id", "sl2"}, {"item", "i2"}, {"name", "قهوة"}, {"nameEn", "Coffee"},
                                        {"unit", "iu3"}, {"unitName", "حبة"}, {"unitNameEn", "Piece"},
                                        {"qty", 2.5}, {"price", 3}, {"tax", 0.45}, {"discount", 0.1},
                                        {"invoiceId", "sa1"}}})}};
}

Json plainPurchase()
{
    return Json{{"_id", "pu1"},     {"supplier", "a2"}, {"supplierName", "مورد"}, {"user", "u1"},
                {"userName", "Admin"}, {"invoiceNo", "7"}, {"type", "Cash"},      {"cash", 23},
                {"ePayment", 0},    {"tax", 3},         {"discount", 0},          {"total", 23},
                {"createdAt", kAt}, {"supplierTaxNo", "300"},
                {"items", Json::array({{{"item", "i1"}, {"name", "شاي"}, {"unit", "iu1"}, {"unitName", "حبة"},
                                        {"invoiceId", "pu1"}, {"qty", 2}, {"price", 10}, {"tax", 1.5},
                                        {"expiryDate", "2025-01-01T00:00:00.000"}},
                                       {{"_id", "pl2"}, {"item", "i2"}, {"name", "قهوة"}, {"unit", "iu3"},
                                        {"unitName", "حبة"}, {"invoiceId", "pu1"}, {"qty", 1}, {"price", 3},
                                        {"tax", 0.45}, {"lastModified", kAt}}})}};
}

Json plainVoucher()
{
    return Json{{"_id", "b1"},     {"serialNo", "000000001"}, {"fromAccount", "a1"}, {"fromName", "الصندوق"},
                {"toAccount", "a2"}, {"toName", "y"},           {"user", "u1"},        {"userName", "Admin"},
                {"type", "receipt"}, {"price", 50},            {"note", "Sale 1\tpaid"}, {"createdAt", kAt}};
}

Json plainMovement()
{
    return Json{{"_id", "m1"},     {"item", "i1"}, {"type", "IN"}, {"user", "u1"}, {"quantity", 100},
                {"priceAtTransaction", 4.25}, {"reference", "Opening stock"}, {"createdAt", kAt}};
}

struct Table
{
    const char *name;
    std::function<Json()> plain;
};

const std::vector<Table> &tables()
{
    static const std::vector<Table> all{{"items", plainItem},   {"sales", plainSale},
                                        {"purchases", plainPurchase}, {"bonds", plainVoucher},
                                        {"stock_movements", plainMovement}};
    return all;
}

// A value of a row compared with its kind: an integer is bound as one, a real as one.
bool sameValue(const Json &a, const Json &b)
{
    const auto kind = [](const Json &v) {
        return v.is_number_integer() ? Json::value_t::number_integer : v.type();
    };
    return kind(a) == kind(b) && a == b;
}

// A text the reader made up (a fresh id, the time now) where the record had none: both
// made up alike.
bool madeUpAlike(const std::string &column, const Json &reader, const Json &direct)
{
    if (!reader.is_string() || !direct.is_string())
        return false;
    if (column == "id")
        return reader.get<std::string>().size() == 24 && direct.get<std::string>().size() == 24;
    if (column == "lastModified") {
        const auto a = DateTimes::parse(std::string_view(reader.get_ref<const std::string &>()));
        const auto b = DateTimes::parse(std::string_view(direct.get_ref<const std::string &>()));
        return a && b && std::abs(a->msecsTo(*b)) < 60000 && std::abs(a->msecsTo(DateTimes::now())) < 60000;
    }
    return false;
}

// What the reader's path makes of the element: its writes, or why it leaves it out or
// refuses it.
struct ByReader
{
    TableDownload::Writes writes;
    std::string leftOut;
    std::string refused;
};

ByReader byReader(const char *table, const std::string &text)
{
    ByReader out;
    try {
        TableDownload::Converted c = TableDownload::convertedOf(QString::fromLatin1(table),
                                                                TableDownload::parseElement(text));
        out.writes = std::move(c.writes);
        out.leftOut = c.leftOut;
    } catch (const std::exception &e) {
        out.refused = e.what();
    }
    return out;
}

// Replaces the id the reader made up for the record (none came with it) by the direct
// rows' own, wherever the reader's rows name it (its lines' document).
void takeMadeUpId(TableDownload::Writes &writes, const Json &directId)
{
    const Json readerId = writes.front().row["id"];
    if (readerId == directId || !madeUpAlike("id", readerId, directId))
        return;
    for (TableDownload::Write &w : writes) {
        if (w.deleteBy && w.key == readerId)
            w.key = directId;
        for (auto it = w.row.begin(); !w.deleteBy && it != w.row.end(); ++it)
            if (it.value() == readerId)
                it.value() = directId;
    }
}

// The direct rows of the element against the reader's; a difference is named.
std::string differenceOf(const char *table, const std::string &text, const DirectRows &direct)
{
    ByReader reader = byReader(table, text);
    if (!reader.refused.empty())
        return "the reader refuses it: " + reader.refused;
    if (!reader.leftOut.empty())
        return "the reader leaves it out: " + reader.leftOut;
    if (reader.writes.size() != direct.writes().size())
        return "the reader writes " + std::to_string(reader.writes.size()) + " times, the direct rows "
               + std::to_string(direct.writes().size());
    takeMadeUpId(reader.writes, direct.rowOf(direct.writes().front())["id"]);
    for (size_t i = 0; i < reader.writes.size(); ++i) {
        const TableDownload::Write &r = reader.writes[i];
        const DirectRows::Write &d = direct.writes()[i];
        const std::string where = "write " + std::to_string(i) + " (" + r.table + ")";
        if (std::string(r.table) != d.table->name || (r.deleteBy == nullptr) != (d.deleteBy == nullptr))
            return where + ": another table or kind of write";
        // The repeated keys are looked for in the column the store's unique index names.
        const char *unique = TableDownload::uniqueColumnOf(d.table->name);
        const int at = d.table->uniqueColumn;
        if ((unique == nullptr) != (at < 0) || (unique && std::string(d.table->columns[size_t(at)]) != unique))
            return where + ": the unique column is not " + (unique ? unique : "none");
        const Json row = direct.rowOf(d);
        if (r.deleteBy) {
            if (std::string(r.deleteBy) != d.deleteBy || !sameValue(r.key, row))
                return where + ": another removal";
            continue;
        }
        if (r.row.size() != row.size())
            return where + ": other columns " + row.dump();
        for (auto it = r.row.begin(); it != r.row.end(); ++it) {
            const auto other = row.find(it.key());
            if (other == row.end())
                return where + ": no column " + it.key();
            if (!sameValue(it.value(), *other) && !madeUpAlike(it.key(), it.value(), *other))
                return where + ": column " + it.key() + " is " + other->dump() + ", the reader's "
                       + it.value().dump();
        }
    }
    return {};
}

struct Case
{
    const char *name;
    const char *table;
    std::function<void(Json &)> change; // of the plain record
    bool direct;                        // read straight (else left to the reader)
    const char *raw = nullptr;          // the element's text itself, when JSON values cannot say it
};

void checkCase(const Case &c)
{
    SCOPED_TRACE(std::string(c.table) + ": " + c.name);
    std::string text;
    if (c.raw) {
        text = c.raw;
    } else {
        const auto table = std::find_if(tables().begin(), tables().end(),
                                        [&](const Table &t) { return std::string(t.name) == c.table; });
        Json element = table->plain();
        if (c.change)
            c.change(element);
        text = element.dump();
    }
    DirectRows rows;
    const bool read = TableDownload::readDirect(QString::fromLatin1(c.table), text, rows);
    EXPECT_EQ(read, c.direct);
    if (read)
        EXPECT_EQ(differenceOf(c.table, text, rows), "");
    else
        EXPECT_TRUE(rows.empty());
}

} // namespace DirectRowsTest

using namespace DirectRowsTest;

// Every plain record of each table, and every plain variation of its fields, is read
// straight into the rows its reader gives.
TEST(DirectRows, PlainRecordsGiveTheReadersRows)
{
    const std::vector<Case> cases{
        {"as the server sends it", "items", nullptr, true},
        {"no units", "items", [](Json &e) { e.erase("units"); }, true},
        {"units null", "items", [](Json &e) { e["units"] = nullptr; }, true},
        {"no id: a fresh one", "items", [](Json &e) { e.erase("_id"); }, true},
        {"its own id key is the reader's _id", "items", [](Json &e) { e["id"] = "other"; }, true},
        {"flags off, as 0, false, a text, a list", "items",
         [](Json &e) {
             e["qtyReminderEnabled"] = "1";
             e["expiryReminderEnabled"] = Json::array({1});
         },
         true},
        {"flag on as 1.0", "items", [](Json &e) { e["qtyReminderEnabled"] = 1.0; }, true},
        {"threshold null", "items", [](Json &e) { e["lowStockThreshold"] = nullptr; }, true},
        {"unit without any id: a fresh one", "items", [](Json &e) { e["units"][0].erase("_id"); }, true},
        {"unit id null, _id given", "items",
         [](Json &e) {
             e["units"][0]["id"] = nullptr;
         },
         true},
        {"unit hidden false", "items", [](Json &e) { e["units"][0]["hidden"] = false; }, true},
        {"no lastModified: now", "items", [](Json &e) { e.erase("lastModified"); }, true},
        {"a name with a control character, cleaned", "items", [](Json &e) { e["name"] = "شا\x01ي\x7f"; }, true},
        {"an unpaired override in a name, dropped", "items",
         [](Json &e) { e["nameEn"] = "Tea \xe2\x80\xae" "x"; }, true},
        {"a paired isolate in a name, kept", "items",
         [](Json &e) { e["nameEn"] = "Tea \xe2\x81\xa6" "12" "\xe2\x81\xa9"; }, true},
        {"a control character where no cleaning is", "items", [](Json &e) { e["type"] = "it\x02" "em"; }, true},
        {"marks, emoji, U+FFFE, U+2028", "items",
         [](Json &e) {
             e["name"] = "a\xe2\x80\x8f" "b\xf0\x9f\x98\x80" "c\xef\xbf\xbe";
             e["image"] = "\xe2\x80\xa8path";
         },
         true},
        {"a zone in a date, read as local time", "items",
         [](Json &e) { e["lastModified"] = "2024-02-01T10:00:00Z"; }, true},
        {"a date alone and a space", "items",
         [](Json &e) {
             e["lastModified"] = "2024-02-01";
             e["units"][0]["lastModified"] = "2024-02-01 10:00";
         },
         true},
        {"CURRENT_TIMESTAMP: now", "items", [](Json &e) { e["lastModified"] = "CURRENT_TIMESTAMP"; }, true},
        {"big numbers within the bound", "items",
         [](Json &e) {
             e["qty"] = 1e12;
             e["units"][0]["price"] = -999999999999.99;
         },
         true},

        {"as the server sends it", "sales", nullptr, true},
        {"no id: a fresh one, its lines under it", "sales", [](Json &e) { e.erase("_id"); }, true},
        {"no lines", "sales", [](Json &e) { e["items"] = Json::array(); }, true},
        {"paid null", "sales", [](Json &e) { e["paid"] = nullptr; }, true},
        {"a line's own sale is not its row's", "sales", [](Json &e) { e["items"][0]["invoiceId"] = "other"; }, true},
        {"category null: empty", "sales", [](Json &e) { e["items"][0]["category"] = nullptr; }, true},
        {"add-ons: empty pieces go", "sales", [](Json &e) { e["items"][0]["extras"] = ",a,, ,b ,\t"; }, true},
        {"add-ons null", "sales", [](Json &e) { e["items"][0]["extras"] = nullptr; }, true},
        {"add-ons of Arabic pieces", "sales", [](Json &e) { e["items"][0]["extras"] = "سكر, حليب"; }, true},
        {"an address of several lines keeps its line ends", "sales",
         [](Json &e) { e["address"] = "a\r\nb\tc\x01"; }, true},
        {"an invoice number with a tab, cleaned", "sales", [](Json &e) { e["invoiceNo"] = "0001\t"; }, true},
        {"integers for every figure", "sales",
         [](Json &e) {
             e["cash"] = 12;
             e["items"][1]["qty"] = 3;
         },
         true},
        {"an unknown key of any kind", "sales", [](Json &e) { e["extra"] = Json{{"deep", {1, 2, {{"x", nullptr}}}}}; },
         true},

        {"as the server sends it", "purchases", nullptr, true},
        {"no expiry dates", "purchases", [](Json &e) { e["items"][0]["expiryDate"] = nullptr; }, true},
        {"no lines", "purchases", [](Json &e) { e["items"] = Json::array(); }, true},

        {"as the server sends it", "bonds", nullptr, true},
        {"no note", "bonds", [](Json &e) { e.erase("note"); }, true},
        {"a note with a control character", "bonds", [](Json &e) { e["note"] = "a\x02" "b\nc"; }, true},

        {"as the server sends it", "stock_movements", nullptr, true},
        {"no price, reference or notes", "stock_movements",
         [](Json &e) {
             e.erase("priceAtTransaction");
             e.erase("reference");
         },
         true},
    };
    for (const Case &c : cases)
        checkCase(c);
}

// What is not plain goes to the reader, whose rules then decide it: refused, left out,
// or stored as it makes it.
TEST(DirectRows, AnythingElseIsLeftToTheReader)
{
    const std::vector<Case> cases{
        {"a number given as a text", "items", [](Json &e) { e["qty"] = "5.5"; }, false},
        {"a whole number given as a text", "items", [](Json &e) { e["reorderIndex"] = "3"; }, false},
        {"a whole number given as a real", "items", [](Json &e) { e["reorderIndex"] = 3.0; }, false},
        {"a required field missing", "items", [](Json &e) { e.erase("unit"); }, false},
        {"a required field null", "items", [](Json &e) { e["taxPerc"] = nullptr; }, false},
        {"a text given as a number", "items", [](Json &e) { e["name"] = 7; }, false},
        {"a figure beyond the amount bound", "items", [](Json &e) { e["units"][1]["price"] = 1e12 + 1; }, false},
        {"a whole number beyond the amount bound", "items", [](Json &e) { e["lowStockThreshold"] = 2000000000000; },
         false},
        {"units not a list", "items", [](Json &e) { e["units"] = Json::object(); }, false},
        {"a unit not a map", "items", [](Json &e) { e["units"][0] = 3; }, false},
        {"a hidden unit", "items", [](Json &e) { e["units"][0]["hidden"] = true; }, false},
        {"the rounding service", "items", [](Json &e) { e["_id"] = RoundingLine::kItemId.toStdString(); }, false},
        {"an id given as a number", "items", [](Json &e) { e["_id"] = 12; }, false},
        {"a date it cannot read", "items", [](Json &e) { e["lastModified"] = "2024-13-01T10:00:00.000"; }, false},
        {"a date given as a number", "items", [](Json &e) { e["lastModified"] = 1700000000; }, false},
        {"a repeated field", "items", nullptr, false,
         R"({"_id":"i1","name":"a","name":"b","type":"item","unit":"u","taxPerc":1,"qty":1,"reorderIndex":1})"},
        {"a negative zero", "items", nullptr, false,
         R"({"_id":"i1","name":"a","type":"item","unit":"u","taxPerc":-0.0,"qty":1,"reorderIndex":1})"},
        {"an integer beyond 64 bits", "items", nullptr, false,
         R"({"_id":"i1","name":"a","type":"item","unit":"u","taxPerc":1,"qty":123456789012345678901234,"reorderIndex":1})"},
        {"a lone surrogate", "items", nullptr, false,
         R"({"_id":"i1","name":"\ud800","type":"item","unit":"u","taxPerc":1,"qty":1,"reorderIndex":1})"},
        {"bytes that are not UTF-8", "items", nullptr, false,
         "{\"_id\":\"i1\",\"name\":\"\xff\",\"type\":\"item\",\"unit\":\"u\",\"taxPerc\":1,\"qty\":1,\"reorderIndex\":1}"},
        {"not JSON", "items", nullptr, false, R"({"_id":"i1",)"},
        {"not a map", "items", nullptr, false, R"([1,2])"},

        {"no lines", "sales", [](Json &e) { e.erase("items"); }, false},
        {"a line without its sale", "sales", [](Json &e) { e["items"][0].erase("invoiceId"); }, false},
        {"a line's category a number", "sales", [](Json &e) { e["items"][0]["category"] = 1; }, false},
        {"a line's discount missing", "sales", [](Json &e) { e["items"][1].erase("discount"); }, false},
        {"add-ons of blank pieces beyond ASCII", "sales",
         [](Json &e) { e["items"][0]["extras"] = "a,\xc2\xa0"; }, false},
        {"a creation date missing", "sales", [](Json &e) { e.erase("createdAt"); }, false},
        {"a figure as true", "sales", [](Json &e) { e["tax"] = true; }, false},
        {"a byte-order mark opening a name", "sales", [](Json &e) { e["items"][0]["name"] = "\xef\xbb\xbf" "a"; },
         false},
        {"a byte-order mark inside an id", "sales", [](Json &e) { e["_id"] = "s\xef\xbb\xbf" "a"; }, false},

        {"a line's expiry it cannot read", "purchases", [](Json &e) { e["items"][0]["expiryDate"] = "soon"; },
         false},
        {"a voucher's amount beyond the bound", "bonds", [](Json &e) { e["price"] = -1e13; }, false},
        {"a movement without its item", "stock_movements", [](Json &e) { e.erase("item"); }, false},
    };
    for (const Case &c : cases)
        checkCase(c);
    // The tables whose records are few are read by their readers alone.
    DirectRows rows;
    EXPECT_FALSE(TableDownload::readDirect(QStringLiteral("users"), R"({"_id":"u1"})", rows));
    EXPECT_FALSE(TableDownload::readsDirect(QStringLiteral("accounts")));
}
