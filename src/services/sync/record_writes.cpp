#include "services/sync/record_writes.h"

#include "models/account.h"
#include "models/bond.h"
#include "models/buy.h"
#include "models/category.h"
#include "models/fields.h"
#include "models/financial_period.h"
#include "models/item.h"
#include "models/sell.h"
#include "models/session.h"
#include "models/stock_movement.h"
#include "models/unit.h"
#include "models/user.h"
#include "services/store_texts.h"
#include "services/sync/bounded_json.h"
#include "utils/amount_limit.h"
#include "utils/canonical_json.h"
#include "utils/password_hash.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace TableDownload {

namespace {

Writes one(const char *table, Json row)
{
    Writes w;
    w.push_back(Write::upsert(table, std::move(row)));
    return w;
}

// The row's id as the child rows' document id.
Json idOf(const Json &row)
{
    return row.at("id");
}

Writes itemWrites(const Json &element)
{
    const Item item = Item::fromServer(element);
    Writes w;
    w.push_back(Write::upsert("items", item.toMap()));
    // Variations without an id get a fresh one: drop the earlier download's rows first.
    w.push_back(Write::removeBy("item_units", "item", idOf(w.front().row)));
    for (const ItemUnit &unit : item.units)
        w.push_back(Write::upsert("item_units", unit.toMap()));
    return w;
}

Writes saleWrites(const Json &element)
{
    // The lines as the server lists them, every one in its order.
    QList<SellItem> lines;
    const Sell sale = Sell::fromServer(element, &lines);
    Writes w;
    w.push_back(Write::upsert("sales", sale.toMap()));
    const Json id = idOf(w.front().row);
    const QString documentId = qs(id.get<std::string>());
    w.push_back(Write::removeBy("sales_items", "invoiceId", id));
    for (const SellItem &line : lines)
        w.push_back(Write::upsert("sales_items", line.toMap(documentId)));
    return w;
}

Writes purchaseWrites(const Json &element)
{
    QList<BuyItem> lines;
    const Buy purchase = Buy::fromServer(element, &lines);
    Writes w;
    w.push_back(Write::upsert("purchases", purchase.toMap()));
    const Json id = idOf(w.front().row);
    const QString documentId = qs(id.get<std::string>());
    // Purchase lines carry no id on the server: a second download replaces them.
    w.push_back(Write::removeBy("purchases_items", "invoiceId", id));
    for (const BuyItem &line : lines)
        w.push_back(Write::upsert("purchases_items", line.toMap(documentId)));
    return w;
}

Writes userWrites(const Json &element)
{
    User user = User::fromServer(element);
    user.password = PasswordHash::forStorage(user.password);
    return one("users", user.toMap());
}

// True when every number in `value` is finite (a reader takes "NaN" and "Infinity"
// for numbers; the store would keep a NaN as NULL and an infinity in every sum).
bool finiteNumbers(const Json &value)
{
    if (value.is_number_float())
        return std::isfinite(value.get<double>());
    if (value.is_structured()) {
        for (const Json &part : value)
            if (!finiteNumbers(part))
                return false;
    }
    return true;
}

void requireFiniteNumbers(const Writes &writes)
{
    for (const Write &w : writes) {
        if (w.deleteBy)
            continue;
        for (auto it = w.row.begin(); it != w.row.end(); ++it) {
            if (finiteNumbers(it.value()))
                continue;
            const Json id = w.row.value("id", Json());
            throw RecordFormatError("record " + (id.is_string() ? id.get<std::string>() : std::string("without id"))
                                    + ": field \"" + it.key() + "\" is not a finite number");
        }
    }
}

// A downloaded row's names, notes and searched texts are kept as every text that
// enters is (StoreTexts).
void cleanTexts(Writes &writes)
{
    for (Write &w : writes)
        if (!w.deleteBy)
            StoreTexts::clean(w.table, w.row);
}

// The first number in `value` beyond the amount bound, if any.
const Json *beyondBound(const Json &value)
{
    if (value.is_number())
        return AmountLimit::within(value.get<double>()) ? nullptr : &value;
    if (value.is_structured()) {
        for (const Json &part : value)
            if (const Json *found = beyondBound(part))
                return found;
    }
    return nullptr;
}

// The columns that hold a map of amounts as its JSON text (a period's balances).
bool holdsAmountsAsText(const Write &w, const std::string &column)
{
    return std::strcmp(w.table, "financial_periods") == 0
           && (column == "openingBalances" || column == "closingBalances");
}

// Why the record is left out: a number of it (an amount, a quantity, any figure of its
// lines) beyond the amount bound, which no document takes and whose sums would
// overflow; or empty.
std::string outOfBound(const Writes &writes)
{
    for (const Write &w : writes) {
        if (w.deleteBy)
            continue;
        for (auto it = w.row.begin(); it != w.row.end(); ++it) {
            Json amounts;
            if (it.value().is_string() && holdsAmountsAsText(w, it.key()))
                amounts = Json::parse(it.value().get_ref<const std::string &>(), nullptr, false);
            const Json *number = beyondBound(amounts.is_discarded() || amounts.is_null() ? it.value() : amounts);
            if (!number)
                continue;
            const Json id = writes.front().row.value("id", Json());
            std::string where = "field \"" + it.key() + "\"";
            if (&w != &writes.front())
                where += std::string(" of its ") + w.table + " row";
            return "record " + (id.is_string() ? id.get<std::string>() : std::string("without id")) + ": " + where
                   + " is " + number->dump() + ", beyond the amount bound";
        }
    }
    return {};
}

Writes readerWrites(const QString &tableName, const Json &element)
{
    if (!element.is_object())
        throw RecordFormatError("a record of the reply is not a JSON object");
    if (tableName == u"users")
        return userWrites(element);
    if (tableName == u"items")
        return itemWrites(element);
    if (tableName == u"categories")
        return one("categories", Category::fromServer(element).toMap());
    if (tableName == u"units")
        return one("units", Unit::fromServer(element).toMap());
    if (tableName == u"accounts")
        return one("accounts", Account::fromServer(element).toMap());
    if (tableName == u"financial_periods")
        return one("financial_periods", FinancialPeriod::fromServer(element).toMap());
    if (tableName == u"sessions")
        return one("sessions", Session::fromServer(element).toMap());
    if (tableName == u"sales")
        return saleWrites(element);
    if (tableName == u"purchases")
        return purchaseWrites(element);
    if (tableName == u"bonds")
        return one("bonds", Bond::fromServer(element).toMap());
    if (tableName == u"stock_movements")
        return one("stock_movements", StockMovement::fromServer(element).toMap());
    throw RecordFormatError("not a downloadable table: " + tableName.toStdString());
}

} // namespace

Converted convertedOf(const QString &tableName, const Json &element)
{
    Converted c{readerWrites(tableName, element), {}, {}};
    requireFiniteNumbers(c.writes);
    c.leftOut = outOfBound(c.writes);
    if (!c.leftOut.empty())
        c.writes.clear();
    else
        cleanTexts(c.writes);
    return c;
}

void LeftOut::note(const std::string &reason)
{
    if (reasons.size() < kReasonsKept)
        reasons.push_back(reason);
    ++count;
}

std::vector<std::string> writtenTables(const std::string &table)
{
    if (table == "items")
        return {table, "item_units"};
    if (table == "sales")
        return {table, "sales_items"};
    if (table == "purchases")
        return {table, "purchases_items"};
    return {table};
}

Converted convertElement(const QString &tableName, const std::string &text)
{
    Converted c;
    if (readDirect(tableName, text, c.direct))
        return c;
    return convertedOf(tableName, parseElement(text));
}

Json parseElement(const std::string &text)
{
    std::optional<Json> element = CanonicalJson::parse(text, BoundedJson::kMaxDepth - 1);
    if (!element)
        throw RecordFormatError("the reply is not valid JSON");
    return std::move(*element);
}

} // namespace TableDownload
