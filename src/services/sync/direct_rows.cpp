/*
 * Turns the JSON text of one downloaded element into typed cells for the store's tables, without
 * building a Json tree on the way. readDirect() picks a reader by table name and parses with this
 * thread's simdjson parser; the reader collects the known fields with Found and writes them
 * through Row in column order. A document or item gives its own row, then a removal of its earlier
 * lines or units, then a row for each new one. A field that is not of the plain kind makes the
 * reader give false; the rows written so far are then cleared and the element is left to the
 * record's ordinary reader.
 */
#include "services/sync/direct_rows.h"

#include "models/item_unit.h"
#include "models/rounding_item.h"
#include "services/store_texts.h"
#include "utils/amount_limit.h"
#include "utils/bson_id.h"
#include "utils/date_time.h"

#include <simdjson.h>

#include <array>
#include <cmath>
#include <cstring>

namespace TableDownload {

namespace {

using Element = simdjson::dom::element;
using Type = simdjson::dom::element_type;

// A table with how each of its columns keeps its texts (StoreTexts).
struct Spec
{
    DirectTable table;
    // Runs parallel to table.columns: entry i tells how column i keeps its text, and Row::text()
    // looks it up by the column it is writing.
    std::vector<StoreTexts::Kept> kept;

    Spec(const char *name, std::vector<const char *> columns) : table{name, std::move(columns)}
    {
        const char *unique = uniqueColumnOf(name);
        for (const char *column : table.columns) {
            // kept has not yet grown for this column, so its size is the column's index: invoiceNo
            // of sales gives 2, serialNo of bonds gives 1.
            if (unique && std::strcmp(column, unique) == 0)
                table.uniqueColumn = int(kept.size());
            kept.push_back(StoreTexts::keptAs(name, column));
        }
    }
};

// The columns in the order of the records' row forms (Item::toMap, ItemUnit::toMap, ...).
const Spec kItems{"items",
                  {"id", "name", "nameEn", "image", "type", "unit", "taxPerc", "qty", "price", "category",
                   "categoryName", "lowStockThreshold", "qtyReminderEnabled", "expiryReminderEnabled", "reorderIndex",
                   "syncStatus", "lastModified"}};
// unitId stands before item here, while kUnitKeys has them the other way round, so unitRow()
// writes field 3 before field 2.
const Spec kItemUnits{"item_units",
                      {"id", "unitId", "item", "name", "nameEn", "serialNo", "qty", "price", "purchasePrice",
                       "minSellPrice", "syncStatus", "lastModified"}};
const Spec kSales{"sales",
                  {"id", "invoiceId", "invoiceNo", "customer", "customerName", "customerTaxNo", "user", "userName",
                   "type", "cash", "ePayment", "tax", "discount", "total", "paid", "address", "createdAt",
                   "syncStatus", "lastModified"}};
const Spec kSaleLines{"sales_items",
                      {"id", "item", "category", "name", "nameEn", "unit", "unitName", "unitNameEn", "qty", "price",
                       "tax", "discount", "invoiceId", "extras", "syncStatus", "lastModified"}};
const Spec kPurchases{"purchases",
                      {"id", "invoiceId", "supplier", "supplierName", "supplierTaxNo", "user", "userName", "type",
                       "invoiceNo", "cash", "ePayment", "tax", "discount", "total", "createdAt", "syncStatus",
                       "lastModified"}};
const Spec kPurchaseLines{"purchases_items",
                          {"id", "item", "name", "nameEn", "unit", "unitName", "unitNameEn", "qty", "price", "tax",
                           "invoiceId", "syncStatus", "lastModified", "expiryDate"}};
const Spec kVouchers{"bonds",
                     {"id", "serialNo", "fromAccount", "fromName", "toAccount", "toName", "user", "userName", "type",
                      "note", "price", "createdAt", "syncStatus", "lastModified"}};
const Spec kMovements{"stock_movements",
                      {"id", "itemUnit", "type", "quantity", "priceAtTransaction", "reference", "notes", "user",
                       "createdAt", "syncStatus", "lastModified"}};

// The fields of an object that a reader reads, each found at most once: a repeated
// one is left to the reader (which takes its later value).
template <size_t N> class Found
{
public:
    explicit Found(const std::array<std::string_view, N> &keys) : m_keys(keys) {}

    // Walks the members once and files each known value under the index of its key; unknown keys
    // are skipped. False for anything but an object, and for a known key that comes twice.
    bool gather(const Element &object)
    {
        simdjson::dom::object members;
        if (object.get(members))
            return false;
        for (const auto field : members) {
            for (size_t i = 0; i < N; ++i) {
                if (field.key != m_keys[i])
                    continue;
                if (m_found[i])
                    return false;
                m_found[i] = true;
                m_values[i] = field.value;
                break;
            }
        }
        return true;
    }
    // Absent or null, as the readers take both.
    bool missing(size_t i) const { return !m_found[i] || m_values[i].is_null(); }
    bool present(size_t i) const { return m_found[i]; }
    // A field that was not found has an unset element here, which must not be read. Ask missing()
    // or present() first; the Row methods test their missing argument before they touch the value.
    const Element &operator[](size_t i) const { return m_values[i]; }

private:
    // Held by reference, so the key array must outlive this object, as the constexpr arrays below
    // do.
    const std::array<std::string_view, N> &m_keys;
    std::array<bool, N> m_found{};
    std::array<Element, N> m_values{};
};

// The texts of the dates read last on this thread and what they are stored as.
struct DateMemo
{
    std::string read;
    std::string stored;
    qint64 nowMs = -1;
    std::string now;
};
// One per thread, so it needs no lock and lives on from row to row and from element to element.
thread_local DateMemo t_dates;

// Writes the cells of one row, column by column, as the record's reader and row form
// would; false as soon as a field is not of the plain kind.
class Row
{
public:
    // Opens the row at once, so the next cell appended is its first. A caller that needs the index
    // of the id's cell takes nextCell() before it constructs this.
    Row(DirectRows &rows, const Spec &spec) : m_rows(rows), m_spec(spec) { rows.beginRow(spec.table); }

    // Fields::text / Fields::optText, kept as StoreTexts keeps the column.
    bool text(const Element &v, bool missing, bool required)
    {
        if (missing) {
            if (required)
                return false;
            m_rows.addNull();
            return next();
        }
        std::string_view s;
        // get() gives an error code, so a true result means that the value is no string.
        if (v.get(s) || !plainText(s))
            return false;
        // The parsed text goes into the cells directly unless cleaning could change it, which
        // saves a copy for the rest.
        const StoreTexts::Kept kept = m_spec.kept[m_column];
        if (kept != StoreTexts::Kept::AsItIs && StoreTexts::mayChange(s)) {
            std::string cleaned(s);
            StoreTexts::keep(cleaned, kept);
            m_rows.addText(cleaned);
        } else {
            m_rows.addText(s);
        }
        return next();
    }
    // An id taken as it came, or a fresh one where there is none (the row forms').
    bool id(const Element &v, bool missing)
    {
        if (missing) {
            // The fresh id is stored as a cell like a given one, so the removal and the lines that
            // refer to this cell use the same id.
            m_rows.addText(BsonId::generate().toStdString());
            return next();
        }
        std::string_view s;
        if (v.get(s) || !plainText(s))
            return false;
        // Not cleaned as text() does it: the references in other rows must go on matching the id
        // as it came.
        m_rows.addText(s);
        return next();
    }
    bool fixedText(std::string_view s)
    {
        m_rows.addText(s);
        return next();
    }
    // Fields::real / Fields::optReal, within the amount bound (a figure beyond it leaves
    // the record out, which the reader's path says).
    bool real(const Element &v, bool missing, bool required)
    {
        if (missing) {
            if (required)
                return false;
            m_rows.addNull();
            return next();
        }
        double value = 0;
        // simdjson keeps signed, unsigned and floating numbers apart; all three become a double
        // here. The unsafe getters rely on the type just switched on. A number written as a string
        // falls to the default and is refused.
        switch (v.type()) {
        case Type::INT64:
            value = double(v.get_int64().value_unsafe());
            break;
        case Type::UINT64:
            value = double(v.get_uint64().value_unsafe());
            break;
        case Type::DOUBLE:
            value = v.get_double().value_unsafe();
            // A negative zero is read as an integer 0 by the reader's parser.
            if (value == 0 && std::signbit(value))
                return false;
            break;
        default:
            return false;
        }
        if (!AmountLimit::within(value))
            return false;
        m_rows.addReal(value);
        return next();
    }
    // Fields::intOrZero (required: Fields::parsedInt of a number).
    bool integer(const Element &v, bool missing, bool required)
    {
        if (missing) {
            if (required)
                return false;
            return integerValue(0);
        }
        // A whole number written as 5.0 is a DOUBLE to simdjson and is refused, as is one above
        // the signed 64-bit range, which is a UINT64.
        if (v.type() != Type::INT64)
            return false;
        return integerValue(v.get_int64().value_unsafe());
    }
    bool integerValue(qint64 value)
    {
        if (!AmountLimit::within(double(value)))
            return false;
        m_rows.addInteger(value);
        return next();
    }
    // Fields::flag: the number 1 or true.
    bool flag(const Element &v, bool missing)
    {
        bool on = false;
        if (!missing) {
            switch (v.type()) {
            case Type::BOOL:
                on = v.get_bool().value_unsafe();
                break;
            case Type::INT64:
                on = double(v.get_int64().value_unsafe()) == 1.0;
                break;
            case Type::UINT64:
                on = double(v.get_uint64().value_unsafe()) == 1.0;
                break;
            case Type::DOUBLE:
                on = v.get_double().value_unsafe() == 1.0;
                break;
            default:
                // Another type, even the text "1", counts as off and does not refuse the row. So
                // true, 1 and 1.0 store 1, while 2 and "1" store 0.
                break;
            }
        }
        return integerValue(on ? 1 : 0);
    }
    // Fields::date / Fields::optDate / Fields::dateOrNow, stored as the row forms write
    // them (DateTimes::toIsoUtf8).
    enum class When { Required, Optional, OrNow };
    bool date(const Element &v, bool missing, When when)
    {
        if (missing) {
            if (when == When::Required)
                return false;
            if (when == When::Optional)
                m_rows.addNull();
            else
                m_rows.addText(now());
            return next();
        }
        std::string_view s;
        if (v.get(s))
            return false;
        // Stands for the present time with OrNow alone; with the other two kinds this text goes on
        // to the date parser.
        if (when == When::OrNow && s == "CURRENT_TIMESTAMP") {
            m_rows.addText(now());
            return next();
        }
        DateMemo &memo = t_dates;
        // Parsing and formatting are skipped when the text equals the one read last, which pays
        // off where consecutive fields or lines carry the same date.
        if (s != memo.read) {
            const std::optional<QDateTime> parsed = DateTimes::parse(s);
            if (!parsed)
                return false;
            // Filled after a successful parse, so a refused text leaves the earlier pair whole.
            memo.read.assign(s);
            memo.stored = DateTimes::toIsoUtf8(*parsed);
        }
        m_rows.addText(memo.stored);
        return next();
    }
    // A sale line's add-ons: Fields::splitList joined again with ",", so pieces that are
    // only white space go.
    bool addOns(const Element &v, bool missing)
    {
        if (missing)
            return fixedText("");
        std::string_view s;
        if (v.get(s))
            return false;
        if (!plainText(s))
            return false;
        std::string joined;
        size_t from = 0;
        // The bound includes the size so that the piece after a last comma is visited too; from
        // then ends at size + 1. For "a, ,b" the pieces are "a", " " and "b", and the joined text
        // is "a,b".
        while (from <= s.size()) {
            const size_t comma = std::min(s.find(',', from), s.size());
            const std::string_view piece = s.substr(from, comma - from);
            bool blank = true;
            bool maybeSpace = false; // a character beyond ASCII that may be white space
            for (const char c : piece) {
                const auto byte = static_cast<unsigned char>(c);
                // An ASCII character decides by itself, a longer one by its lead byte;
                // continuation bytes, 0x80 to 0xbf, match neither branch and change nothing. The
                // bytes c3 a9 make a piece non-blank at c3.
                if (byte < 0x80) {
                    if (!(byte == ' ' || (byte >= '\t' && byte <= '\r')))
                        blank = false;
                } else if (byte >= 0xc0) {
                    // The white space beyond ASCII (U+0085, U+00A0, U+1680, U+2000-U+200A,
                    // U+2028, U+2029, U+202F, U+205F, U+3000) starts with one of these.
                    if (byte == 0xc2 || byte == 0xe1 || byte == 0xe2 || byte == 0xe3)
                        maybeSpace = true;
                    else
                        blank = false;
                }
            }
            // Whether such a piece is only white space is Qt's to say.
            if (blank && maybeSpace)
                return false;
            // The piece goes in untrimmed, so " a" keeps its space. The comma is added before a
            // piece when something already stands in the text, which leaves none at either end.
            if (!blank) {
                if (!joined.empty())
                    joined += ',';
                joined += piece;
            }
            from = comma + 1;
        }
        return textValue(joined);
    }

    // Each reader ends its row with this test. Cells carry no column names, so a row with one cell
    // too few or too many would put values under the wrong columns in rowOf().
    bool done() const { return m_column == m_spec.table.columns.size(); }

private:
    // A text the reader takes as it is: one holding a byte-order mark (which the reader
    // drops where a text starts) is the reader's.
    static bool plainText(std::string_view s) { return s.find("\xef\xbb\xbf") == std::string_view::npos; }

    bool textValue(std::string_view s)
    {
        m_rows.addText(s);
        return next();
    }
    // Called once for each cell written, which keeps m_column on the column that comes next. It
    // gives true so that the writers can end with it and be chained with &&.
    bool next()
    {
        ++m_column;
        return true;
    }
    static const std::string &now()
    {
        DateMemo &memo = t_dates;
        const QDateTime current = DateTimes::now();
        const qint64 ms = current.toMSecsSinceEpoch();
        // The clock is read at each call, but the text is made again only when the millisecond has
        // changed. The reference given back is good until then; addText() copies it at once.
        if (ms != memo.nowMs) {
            memo.now = DateTimes::toIsoUtf8(current);
            memo.nowMs = ms;
        }
        return memo.now;
    }

    DirectRows &m_rows;
    const Spec &m_spec;
    size_t m_column = 0;
};

using When = Row::When;

// ---------------------------------------------------------------- items

constexpr std::array<std::string_view, 17> kItemKeys{
    "_id",      "name",         "nameEn",           "image",          "type",
    "unit",     "taxPerc",      "qty",              "price",          "category",
    "categoryName", "lowStockThreshold", "qtyReminderEnabled", "expiryReminderEnabled", "reorderIndex",
    "units",    "lastModified"};
// unitRow() names these fields by their bare positions, so a key put in the middle shifts the
// numbers after it. The other key lists and their readers are tied in the same way.
constexpr std::array<std::string_view, 14> kUnitKeys{
    "id",  "_id",   "item",         "unitId",        "name",       "nameEn",       "serialNo",
    "qty", "price", "purchasePrice", "minSellPrice", "syncStatus", "lastModified", "hidden"};

bool unitRow(DirectRows &rows, const Element &element)
{
    Found<kUnitKeys.size()> f(kUnitKeys);
    if (element.type() != Type::OBJECT || !f.gather(element))
        return false;
    // A variation hidden where it was pushed is the reader's (Item::fromServer).
    bool hidden = false;
    // A value here that is no boolean fails get() and is passed over, so the variation is still
    // read.
    if (f.present(13) && !f[13].get(hidden) && hidden)
        return false;
    // Its own "id", else its "_id" (Item::fromServer).
    const size_t id = !f.missing(0) ? 0 : 1;
    Row row(rows, kItemUnits);
    // The && chain runs from left to right and stops at the first refusal, which keeps the cells
    // in column order. syncStatus is read from the variation itself, 0 when absent, where the
    // other readers write a fixed 1.
    return row.id(f[id], f.missing(id)) && row.text(f[3], f.missing(3), true) && row.text(f[2], f.missing(2), true)
           && row.text(f[4], f.missing(4), true) && row.text(f[5], f.missing(5), false)
           && row.text(f[6], f.missing(6), true) && row.real(f[7], f.missing(7), true)
           && row.real(f[8], f.missing(8), true) && row.real(f[9], f.missing(9), true)
           && row.real(f[10], f.missing(10), true) && row.integer(f[11], f.missing(11), false)
           && row.date(f[12], f.missing(12), When::OrNow) && row.done();
}

bool itemRows(DirectRows &rows, const Element &element)
{
    Found<kItemKeys.size()> f(kItemKeys);
    if (!f.gather(element))
        return false;
    // The reserved rounding service: the reader's, whatever it came as.
    static const std::string rounding = RoundingLine::kItemId.toStdString();
    std::string_view id;
    // An _id that is no string gets past this test but is refused by row.id() below.
    if (!f.missing(0) && !f[0].get(id) && id == rounding)
        return false;
    simdjson::dom::array units;
    // Absent or null means an item without variations; any other value that is no array refuses
    // the item.
    if (!f.missing(15) && f[15].get(units))
        return false;
    // Taken before the row begins: the id is the row's first cell, so this is its index, and the
    // removal below points to it.
    const quint32 idCell = rows.nextCell();
    Row row(rows, kItems);
    // Field 15 is the list of units, which has no column of its own. The fixed 1 fills column 15,
    // syncStatus, and the numbers of fields and columns meet again at 16, lastModified.
    const bool read = row.id(f[0], f.missing(0)) && row.text(f[1], f.missing(1), true)
                      && row.text(f[2], f.missing(2), false) && row.text(f[3], f.missing(3), false)
                      && row.text(f[4], f.missing(4), true) && row.text(f[5], f.missing(5), true)
                      && row.real(f[6], f.missing(6), true) && row.real(f[7], f.missing(7), true)
                      && row.real(f[8], f.missing(8), false) && row.text(f[9], f.missing(9), false)
                      && row.text(f[10], f.missing(10), false) && row.integer(f[11], f.missing(11), false)
                      && row.flag(f[12], f.missing(12)) && row.flag(f[13], f.missing(13))
                      && row.integer(f[14], f.missing(14), true) && row.integerValue(1)
                      && row.date(f[16], f.missing(16), When::OrNow) && row.done();
    if (!read)
        return false;
    // Queued between the item and its units, so that writes carried out in order do not delete the
    // new units. It is queued for an item without units too: its earlier ones go and none take
    // their place.
    rows.removal(kItemUnits.table, "item", idCell);
    if (!f.missing(15))
        for (const Element unit : units)
            if (!unitRow(rows, unit))
                return false;
    return true;
}

// ---------------------------------------------------------------- sales

constexpr std::array<std::string_view, 19> kSaleKeys{
    "_id",      "invoiceId", "invoiceNo", "customer", "customerName", "customerTaxNo", "user",
    "userName", "type",      "cash",      "ePayment", "tax",          "discount",      "total",
    "paid",     "address",   "createdAt", "lastModified", "items"};
// syncStatus is a column of the line but no key here, because the reader writes it as a constant.
// Fields and columns therefore part at 14: column 14 takes the 1 and column 15 takes field 14.
constexpr std::array<std::string_view, 15> kSaleLineKeys{
    "_id", "item",     "category",  "name",   "nameEn",      "unit",     "unitName", "unitNameEn",
    "qty", "price",    "tax",       "discount", "invoiceId", "extras", "lastModified"};

bool saleLineRow(DirectRows &rows, const Element &element, std::string_view saleId)
{
    Found<kSaleLineKeys.size()> f(kSaleLineKeys);
    if (element.type() != Type::OBJECT || !f.gather(element))
        return false;
    // The line's own sale is read (a text), but the row takes the sale it came under.
    std::string_view ownSale;
    if (f.missing(12) || f[12].get(ownSale))
        return false;
    Row row(rows, kSaleLines);
    // A line without a category takes "" (Sell::fromServer).
    auto category = [&] { return f.missing(2) ? row.fixedText("") : row.text(f[2], false, true); };
    // category() is called inside the chain and not before it, because it appends a cell and that
    // cell must be the row's third.
    return row.id(f[0], f.missing(0)) && row.text(f[1], f.missing(1), true) && category()
           && row.text(f[3], f.missing(3), true) && row.text(f[4], f.missing(4), false)
           && row.text(f[5], f.missing(5), true) && row.text(f[6], f.missing(6), true)
           && row.text(f[7], f.missing(7), false) && row.real(f[8], f.missing(8), true)
           && row.real(f[9], f.missing(9), true) && row.real(f[10], f.missing(10), true)
           && row.real(f[11], f.missing(11), true) && row.fixedText(saleId) && row.addOns(f[13], f.missing(13))
           && row.integerValue(1) && row.date(f[14], f.missing(14), When::OrNow) && row.done();
}

// A document's lines after its own row (the row whose id is at `idCell`): its earlier
// lines removed, then each line read by `lineRow`.
bool linesOf(DirectRows &rows, const Spec &linesTable, quint32 idCell, const simdjson::dom::array &lines,
             bool (*lineRow)(DirectRows &, const Element &, std::string_view))
{
    rows.removal(linesTable.table, "invoiceId", idCell);
    // Copied, because the lines append to the same text storage, which may move as it grows. The
    // document's own row must be the first write: readDirect() empties the rows before the reader
    // runs, and the reader has just written that row.
    const std::string documentId(rows.text(rows.cellsOf(rows.writes().front())[0]));
    for (const Element line : lines)
        if (!lineRow(rows, line, documentId))
            return false;
    return true;
}

bool saleRows(DirectRows &rows, const Element &element)
{
    Found<kSaleKeys.size()> f(kSaleKeys);
    simdjson::dom::array lines;
    // The lines must be an array. An empty one is accepted and gives the sale's row and the
    // removal with nothing after them.
    if (!f.gather(element) || f.missing(18) || f[18].get(lines))
        return false;
    const quint32 idCell = rows.nextCell();
    Row row(rows, kSales);
    // Of the amounts, paid (14) may be absent and is then stored as null; the other five are
    // required. createdAt has no fallback, so a sale without it is refused, while lastModified
    // falls back to the present time.
    const bool read = row.id(f[0], f.missing(0)) && row.text(f[1], f.missing(1), false)
                      && row.text(f[2], f.missing(2), true) && row.text(f[3], f.missing(3), false)
                      && row.text(f[4], f.missing(4), false) && row.text(f[5], f.missing(5), false)
                      && row.text(f[6], f.missing(6), true) && row.text(f[7], f.missing(7), true)
                      && row.text(f[8], f.missing(8), true) && row.real(f[9], f.missing(9), true)
                      && row.real(f[10], f.missing(10), true) && row.real(f[11], f.missing(11), true)
                      && row.real(f[12], f.missing(12), true) && row.real(f[13], f.missing(13), true)
                      && row.real(f[14], f.missing(14), false) && row.text(f[15], f.missing(15), false)
                      && row.date(f[16], f.missing(16), When::Required) && row.integerValue(1)
                      && row.date(f[17], f.missing(17), When::OrNow) && row.done();
    // The && matters: after a refused header the first write is an incomplete row, and linesOf()
    // would take the id from it.
    return read && linesOf(rows, kSaleLines, idCell, lines, saleLineRow);
}

// ---------------------------------------------------------------- purchases

constexpr std::array<std::string_view, 17> kPurchaseKeys{
    "_id",      "invoiceId", "supplier", "supplierName", "supplierTaxNo", "user",     "userName",
    "type",     "invoiceNo", "cash",     "ePayment",     "tax",           "discount", "total",
    "createdAt", "lastModified", "items"};
constexpr std::array<std::string_view, 13> kPurchaseLineKeys{
    "_id",   "item", "name", "nameEn",    "unit",         "unitName",  "unitNameEn",
    "qty",   "price", "tax", "invoiceId", "lastModified", "expiryDate"};

bool purchaseLineRow(DirectRows &rows, const Element &element, std::string_view purchaseId)
{
    Found<kPurchaseLineKeys.size()> f(kPurchaseLineKeys);
    if (element.type() != Type::OBJECT || !f.gather(element))
        return false;
    std::string_view ownPurchase;
    // As in saleLineRow(), the line's own reference has to be a text for the line to be accepted,
    // yet purchaseId is what the row stores.
    if (f.missing(10) || f[10].get(ownPurchase))
        return false;
    Row row(rows, kPurchaseLines);
    // expiryDate (12) is the one optional date: absent or null is stored as null. A value there
    // that is no text refuses the line, and with it the whole purchase, since linesOf() stops at
    // the first refusal.
    return row.id(f[0], f.missing(0)) && row.text(f[1], f.missing(1), true) && row.text(f[2], f.missing(2), true)
           && row.text(f[3], f.missing(3), false) && row.text(f[4], f.missing(4), true)
           && row.text(f[5], f.missing(5), true) && row.text(f[6], f.missing(6), false)
           && row.real(f[7], f.missing(7), true) && row.real(f[8], f.missing(8), true)
           && row.real(f[9], f.missing(9), true) && row.fixedText(purchaseId) && row.integerValue(1)
           && row.date(f[11], f.missing(11), When::OrNow) && row.date(f[12], f.missing(12), When::Optional)
           && row.done();
}

bool purchaseRows(DirectRows &rows, const Element &element)
{
    Found<kPurchaseKeys.size()> f(kPurchaseKeys);
    simdjson::dom::array lines;
    if (!f.gather(element) || f.missing(16) || f[16].get(lines))
        return false;
    // The index of the purchase's id cell, taken before its row begins, for the removal that
    // linesOf() queues.
    const quint32 idCell = rows.nextCell();
    Row row(rows, kPurchases);
    // The optional fields are not those of a sale: supplierName (3) is required here, where a sale
    // may lack customerName, and there is no paid amount. Column 15 takes the fixed 1, so field 15
    // goes to column 16.
    const bool read = row.id(f[0], f.missing(0)) && row.text(f[1], f.missing(1), false)
                      && row.text(f[2], f.missing(2), true) && row.text(f[3], f.missing(3), true)
                      && row.text(f[4], f.missing(4), false) && row.text(f[5], f.missing(5), true)
                      && row.text(f[6], f.missing(6), true) && row.text(f[7], f.missing(7), true)
                      && row.text(f[8], f.missing(8), true) && row.real(f[9], f.missing(9), true)
                      && row.real(f[10], f.missing(10), true) && row.real(f[11], f.missing(11), true)
                      && row.real(f[12], f.missing(12), true) && row.real(f[13], f.missing(13), true)
                      && row.date(f[14], f.missing(14), When::Required) && row.integerValue(1)
                      && row.date(f[15], f.missing(15), When::OrNow) && row.done();
    return read && linesOf(rows, kPurchaseLines, idCell, lines, purchaseLineRow);
}

// ---------------------------------------------------------------- vouchers, movements

constexpr std::array<std::string_view, 13> kVoucherKeys{
    "_id",  "serialNo", "fromAccount", "fromName", "toAccount", "toName",      "user",
    "userName", "type", "note",        "price",    "createdAt", "lastModified"};

bool voucherRow(DirectRows &rows, const Element &element)
{
    Found<kVoucherKeys.size()> f(kVoucherKeys);
    if (!f.gather(element))
        return false;
    Row row(rows, kVouchers);
    // A voucher is a single row, so no cell index is kept and no removal is queued. Of the fields
    // read with text(), only note (9) may be missing.
    return row.id(f[0], f.missing(0)) && row.text(f[1], f.missing(1), true) && row.text(f[2], f.missing(2), true)
           && row.text(f[3], f.missing(3), true) && row.text(f[4], f.missing(4), true)
           && row.text(f[5], f.missing(5), true) && row.text(f[6], f.missing(6), true)
           && row.text(f[7], f.missing(7), true) && row.text(f[8], f.missing(8), true)
           && row.text(f[9], f.missing(9), false) && row.real(f[10], f.missing(10), true)
           && row.date(f[11], f.missing(11), When::Required) && row.integerValue(1)
           && row.date(f[12], f.missing(12), When::OrNow) && row.done();
}

constexpr std::array<std::string_view, 10> kMovementKeys{
    "_id",   "item",  "type",      "quantity", "priceAtTransaction",
    "reference", "notes", "user", "createdAt", "lastModified"};

bool movementRow(DirectRows &rows, const Element &element)
{
    Found<kMovementKeys.size()> f(kMovementKeys);
    if (!f.gather(element))
        return false;
    Row row(rows, kMovements);
    // A movement may lack its price, reference and notes (4 to 6), which are then stored as null;
    // without a quantity, an item, a type, a user or a creation date it is refused.
    return row.id(f[0], f.missing(0)) && row.text(f[1], f.missing(1), true) && row.text(f[2], f.missing(2), true)
           && row.real(f[3], f.missing(3), true) && row.real(f[4], f.missing(4), false)
           && row.text(f[5], f.missing(5), false) && row.text(f[6], f.missing(6), false)
           && row.text(f[7], f.missing(7), true) && row.date(f[8], f.missing(8), When::Required)
           && row.integerValue(1) && row.date(f[9], f.missing(9), When::OrNow) && row.done();
}

using Reader = bool (*)(DirectRows &, const Element &);

// Gives null for a table that has no direct reader. Lines and unit variations have no entry of
// their own, since they are read inside their document or item.
Reader readerOf(const QString &tableName)
{
    if (tableName == u"items")
        return itemRows;
    if (tableName == u"sales")
        return saleRows;
    if (tableName == u"purchases")
        return purchaseRows;
    if (tableName == u"bonds")
        return voucherRow;
    if (tableName == u"stock_movements")
        return movementRow;
    return nullptr;
}

// This thread's parser and the copy of an element's text with the room after it that
// the parser reads ahead into.
struct Parsing
{
    simdjson::dom::parser parser;
    std::string padded;
};
// Kept from one element to the next, so the parser's buffers and the padded text are used again,
// without being shared between threads.
thread_local Parsing t_parsing;

} // namespace

// The vectors keep their storage, so one object can serve element after element without allocating
// it anew.
void DirectRows::clear()
{
    m_writes.clear();
    m_cells.clear();
    m_texts.clear();
}

// Notes where the row's cells will start, so they must be appended right after this call and
// before another row begins. The table is held by pointer and must outlive the writes, as the
// constant specs do.
void DirectRows::beginRow(const DirectTable &table)
{
    m_writes.push_back(Write{&table, nextCell(), nullptr});
}

// Appends no cell: keyCell is the index of one already written, the id of the owning row. The
// column name being non-null is what marks a write as a removal.
void DirectRows::removal(const DirectTable &table, const char *column, quint32 keyCell)
{
    m_writes.push_back(Write{&table, keyCell, column});
}

void DirectRows::addNull()
{
    m_cells.push_back(Cell{});
}

void DirectRows::addInteger(qint64 value)
{
    Cell c;
    c.kind = Cell::Kind::Integer;
    c.integer = value;
    m_cells.push_back(c);
}

void DirectRows::addReal(double value)
{
    Cell c;
    c.kind = Cell::Kind::Real;
    c.real = value;
    m_cells.push_back(c);
}

void DirectRows::addText(std::string_view value)
{
    Cell c;
    c.kind = Cell::Kind::Text;
    // The offset is taken before the text is appended. A position is kept and not a pointer,
    // because the buffer may move as it grows. With "abc" already stored, "de" gets offset 3 and
    // size 2.
    c.offset = quint32(m_texts.size());
    c.size = quint32(value.size());
    m_texts.append(value);
    m_cells.push_back(c);
}

Json DirectRows::rowOf(const Write &w) const
{
    auto valueOf = [&](const Cell &c) -> Json {
        switch (c.kind) {
        case Cell::Kind::Null:
            return Json(nullptr);
        case Cell::Kind::Integer:
            return Json(c.integer);
        case Cell::Kind::Real:
            return Json(c.real);
        case Cell::Kind::Text:
            return Json(std::string(text(c)));
        }
        return Json(nullptr);
    };
    // A removal has a single value, the key to delete by, and gives it bare; a row gives an object
    // with its column names.
    if (w.deleteBy)
        return valueOf(m_cells[w.firstCell]);
    Json row = Json::object();
    const Cell *cells = cellsOf(w);
    // Pairs cell i with column i. This holds because the readers write in column order and check
    // the count with done().
    for (size_t i = 0; i < w.table->columns.size(); ++i)
        row[w.table->columns[i]] = valueOf(cells[i]);
    return row;
}

std::string_view DirectRows::idOf(const Write &w) const
{
    // Relies on id being the first column, as it is in the specs above. An id cell of another kind
    // gives an empty view.
    const Cell &id = cellsOf(w)[0];
    return id.kind == Cell::Kind::Text ? text(id) : std::string_view();
}

// Works from literals alone, so the constructor of Spec can call it while the specs are being
// built. It also answers for users and accounts, which have no direct reader here.
const char *uniqueColumnOf(std::string_view table)
{
    if (table == "users")
        return "username";
    if (table == "accounts")
        return "accountNo";
    if (table == "sales")
        return "invoiceNo";
    if (table == "bonds")
        return "serialNo";
    return nullptr;
}

bool readsDirect(const QString &tableName)
{
    // Asks the same table of readers as readDirect(), so the two agree on which tables are
    // covered.
    return readerOf(tableName) != nullptr;
}

bool readDirect(const QString &tableName, std::string_view elementText, DirectRows &rows)
{
    // Emptied before the table is even looked up, so that no rows of an earlier element are left
    // when there is no reader. linesOf() also counts on starting from nothing.
    rows.clear();
    const Reader reader = readerOf(tableName);
    if (!reader)
        return false;
    Parsing &parsing = t_parsing;
    parsing.padded.assign(elementText);
    // The parser may read SIMDJSON_PADDING bytes past the end of the text, and the false given to
    // it below tells it not to make a padded copy itself. The room must therefore be allocated
    // here; the size stays that of the text.
    parsing.padded.reserve(elementText.size() + simdjson::SIMDJSON_PADDING);
    Element element;
    // The element refers to memory of the parser that this thread's next parse uses again, so the
    // reader copies into rows whatever is to last.
    if (parsing.parser.parse(parsing.padded.data(), parsing.padded.size(), false).get(element)
        || element.type() != Type::OBJECT || !reader(rows, element)) {
        // The reader may have written a document and some of its lines before it met the field it
        // refused; none of that may reach the caller.
        rows.clear();
        return false;
    }
    return true;
}

} // namespace TableDownload
