#include "models/sell.h"

#include "models/fields.h"
#include "models/row_builder.h"
#include "models/row_dates.h"
#include "services/database.h"
#include "utils/bson_id.h"

#include <cstring>

namespace {
// The columns of `sales` in their declared order.
constexpr const char *salesColumns[] = {"id", "invoiceId", "invoiceNo", "customer", "customerName",
    "customerTaxNo", "user", "userName", "type", "cash", "ePayment", "tax", "discount", "total", "paid",
    "address", "createdAt", "syncStatus", "lastModified"};
constexpr int salesColumnCount = sizeof salesColumns / sizeof salesColumns[0];

bool hasDeclaredColumns(const Statement &st)
{
    if (st.columnCount() != salesColumnCount)
        return false;
    for (int i = 0; i < salesColumnCount; ++i) {
        if (std::strcmp(st.columnName(i), salesColumns[i]) != 0)
            return false;
    }
    return true;
}

// Thrown inside fromStatement when a column holds something other than the usual
// kind; the row is then read by name, which gives the reader's own result or error.
struct UnusualValue {};

QString textAt(const Statement &st, int col)
{
    if (st.isNull(col))
        throw UnusualValue();
    return st.text(col);
}

std::optional<QString> optTextAt(const Statement &st, int col)
{
    if (st.isNull(col))
        return std::nullopt;
    return st.text(col);
}

double realAt(const Statement &st, int col)
{
    const Json v = st.value(col);
    if (v.is_number_float())
        return v.get<double>();
    if (v.is_number_integer())
        return static_cast<double>(v.get<qint64>());
    throw UnusualValue();
}

std::optional<double> optRealAt(const Statement &st, int col)
{
    if (st.isNull(col))
        return std::nullopt;
    return realAt(st, col);
}

std::optional<QDateTime> canonicalDateAt(const Statement &st, int col)
{
    if (st.isNull(col))
        return std::nullopt;
    if (auto d = RowDates::parseCanonical(st.stdText(col)))
        return d;
    throw UnusualValue();
}

QDateTime dateAt(const Statement &st, int col)
{
    if (auto d = canonicalDateAt(st, col))
        return *d;
    throw UnusualValue();
}

QDateTime dateOrNowAt(const Statement &st, int col)
{
    if (auto d = canonicalDateAt(st, col))
        return *d;
    return DateTimes::now();
}

int syncStatusAt(const Statement &st, int col)
{
    const Json v = st.value(col);
    if (v.is_null())
        return 0;
    if (!v.is_number_integer())
        throw UnusualValue();
    return static_cast<int>(v.get<qint64>());
}
} // namespace

Json Sell::toMap() const
{
    RowBuilder row(salesColumnCount);
    row.text("id", id ? *id : BsonId::generate())
        .optText("invoiceId", invoiceId)
        .text("invoiceNo", invoiceNo)
        .optText("customer", customer)
        .optText("customerName", customerName)
        .optText("customerTaxNo", customerTaxNo)
        .text("user", user)
        .text("userName", userName)
        .text("type", type)
        .real("cash", cash)
        .real("ePayment", ePayment)
        .real("tax", tax)
        .real("discount", discount)
        .real("total", total)
        .optReal("paid", paid)
        .optText("address", address)
        .date("createdAt", createdAt)
        .integer("syncStatus", syncStatus)
        .date("lastModified", lastModified);
    return row.take();
}

Json Sell::toServerCreate() const
{
    Json lines = Json::array();
    for (const SellItem &line : items)
        lines.push_back(line.toServerUpdate());

    RowBuilder form(19);
    form.optText("_id", id)
        .optText("invoiceId", invoiceId)
        .text("invoiceNo", invoiceNo)
        .optText("customer", customer)
        .optText("customerName", customerName)
        .optText("customerTaxNo", customerTaxNo)
        .text("user", user)
        .text("userName", userName)
        .text("type", type)
        .real("cash", cash)
        .real("ePayment", ePayment)
        .real("tax", tax)
        .real("discount", discount)
        .real("total", total)
        .optReal("paid", paid)
        .add("items", std::move(lines))
        .optText("address", address)
        .date("createdAt", createdAt)
        .date("lastModified", lastModified);
    return form.take();
}

Json Sell::toServerUpdate() const
{
    return toServerCreate();
}

Sell Sell::fromMap(const Json &map)
{
    return Sell{
        .id = Fields::optText(map, "id"),
        .invoiceId = Fields::optText(map, "invoiceId"),
        .invoiceNo = Fields::text(map, "invoiceNo"),
        .customer = Fields::optText(map, "customer"),
        .customerName = Fields::optText(map, "customerName"),
        .customerTaxNo = Fields::optText(map, "customerTaxNo"),
        .user = Fields::text(map, "user"),
        .userName = Fields::text(map, "userName"),
        .type = Fields::text(map, "type"),
        .cash = Fields::real(map, "cash"),
        .ePayment = Fields::real(map, "ePayment"),
        .tax = Fields::real(map, "tax"),
        .discount = Fields::real(map, "discount"),
        .total = Fields::real(map, "total"),
        .paid = Fields::optReal(map, "paid"),
        .address = Fields::optText(map, "address"),
        .items = {},
        .createdAt = RowDates::date(map, "createdAt"),
        .syncStatus = static_cast<int>(Fields::intOrZero(map, "syncStatus")),
        .lastModified = RowDates::dateOrNow(map, "lastModified"),
    };
}

Sell Sell::fromStatement(const Statement &st)
{
    if (!hasDeclaredColumns(st))
        return fromMap(st.row());
    try {
        // Designated initialisers run in order: the columns are read left to right.
        return Sell{
            .id = optTextAt(st, 0),
            .invoiceId = optTextAt(st, 1),
            .invoiceNo = textAt(st, 2),
            .customer = optTextAt(st, 3),
            .customerName = optTextAt(st, 4),
            .customerTaxNo = optTextAt(st, 5),
            .user = textAt(st, 6),
            .userName = textAt(st, 7),
            .type = textAt(st, 8),
            .cash = realAt(st, 9),
            .ePayment = realAt(st, 10),
            .tax = realAt(st, 11),
            .discount = realAt(st, 12),
            .total = realAt(st, 13),
            .paid = optRealAt(st, 14),
            .address = optTextAt(st, 15),
            .items = {},
            .createdAt = dateAt(st, 16),
            .syncStatus = syncStatusAt(st, 17),
            .lastModified = dateOrNowAt(st, 18),
        };
    } catch (const UnusualValue &) {
        return fromMap(st.row());
    }
}

Sell Sell::fromServer(const Json &object)
{
    if (!object.is_object())
        throw RecordFormatError("sale is not a map");
    Json header = object;
    header["id"] = object.contains("_id") ? object["_id"] : Json(nullptr);
    header["syncStatus"] = 1;
    Sell sale = fromMap(header);

    const auto lines = object.find("items");
    if (lines == object.end() || !lines->is_array())
        throw RecordFormatError("field \"items\": missing list of lines");
    sale.items.reserve(static_cast<qsizetype>(lines->size()));
    for (const Json &element : *lines) {
        if (!element.is_object())
            throw RecordFormatError("field \"items\": a line is not a map");
        Json line = element;
        line["id"] = element.contains("_id") ? element["_id"] : Json(nullptr);
        line["syncStatus"] = 1;
        const auto category = element.find("category");
        if (category == element.end() || category->is_null())
            line["category"] = "";
        sale.items.append(SellItem::fromMap(line));
    }
    return sale;
}
