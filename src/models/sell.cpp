/*
 * Moves a sales document between its struct, its row form and its server form. The row leaves the
 * lines out, while the server form carries them as a list. Reading from the server reuses the row
 * reader on an adapted copy of the header, then reads each line and files it among the items or as
 * the rounding line. A malformed header or line throws, so no partial sale is returned.
 */
#include "models/sell.h"

#include "models/fields.h"
#include "models/row_builder.h"
#include "utils/bson_id.h"



Json Sell::toMap() const
{
    // The keys below follow the order of `columns`, which also gives the capacity, so a new column
    // has to be added in both places.
    RowBuilder row(int(columns.size()));
    // A sale without an id gets one in this row only; the struct stays without it, so a second
    // call generates another.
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
    for (const SellItem &line : this->lines())
        lines.push_back(line.toServerUpdate());

    // The 19 keys are the row's without syncStatus and with the lines. An unset id goes out as
    // null here, where the row form would generate one.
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
    // An update sends the whole document again, lines included, not just the changed fields.
    return toServerCreate();
}

Sell Sell::fromMap(const Json &map)
{
    // Designated initialisers have to keep the order in which the struct declares its fields.
    // `rounding` is not named and so stays unset.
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
        .createdAt = Fields::date(map, "createdAt"),
        .syncStatus = static_cast<int>(Fields::intOrZero(map, "syncStatus")),
        .lastModified = Fields::dateOrNow(map, "lastModified"),
    };
}

Sell Sell::fromServer(const Json &object, QList<SellItem> *listed)
{
    if (!object.is_object())
        throw RecordFormatError("sale is not a map");
    Json header = object;
    // The row reader looks for "id", the server object has "_id". The contains() test is needed
    // because operator[] on a const object must not be given a missing key.
    header["id"] = object.contains("_id") ? object["_id"] : Json(nullptr);
    // Any status in the object is overwritten with 1, here and for each line below.
    header["syncStatus"] = 1;
    Sell sale = fromMap(header);

    const auto lines = object.find("items");
    // An empty list passes; a missing one does not.
    if (lines == object.end() || !lines->is_array())
        throw RecordFormatError("field \"items\": missing list of lines");
    sale.items.reserve(static_cast<qsizetype>(lines->size()));
    for (const Json &element : *lines) {
        if (!element.is_object())
            throw RecordFormatError("field \"items\": a line is not a map");
        Json line = element;
        line["id"] = element.contains("_id") ? element["_id"] : Json(nullptr);
        line["syncStatus"] = 1;
        // The line's server form is written without a category, but the row reader reads one as
        // text, so an absent or null category becomes empty text.
        const auto category = element.find("category");
        if (category == element.end() || category->is_null())
            line["category"] = "";
        SellItem read = SellItem::fromMap(line);
        // The copy for `listed` has to be taken before the move below, which gives the line's
        // contents away.
        if (listed)
            listed->append(read);
        sale.addLine(std::move(read));
    }
    return sale;
}
