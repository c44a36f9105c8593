#include "services/sync/table_download.h"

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
#include "services/database.h"
#include "utils/password_hash.h"

#include <fstream>

namespace TableDownload {

namespace {

// The row's id as the child rows' document id.
Json idOf(const Json &row)
{
    return row.at("id");
}

void storeItem(Database &db, const Json &element)
{
    const Item item = Item::fromServer(element);
    const Json row = item.toMap();
    db.upsert("items", row);
    // Variations without an id get a fresh one: drop the earlier download's rows first.
    db.execute("DELETE FROM item_units WHERE item = ?", Json::array({idOf(row)}));
    for (const ItemUnit &unit : item.units)
        db.upsert("item_units", unit.toMap());
}

void storeSale(Database &db, const Json &element)
{
    const Sell sale = Sell::fromServer(element);
    const Json row = sale.toMap();
    db.upsert("sales", row);
    const QString id = qs(idOf(row).get<std::string>());
    db.execute("DELETE FROM sales_items WHERE invoiceId = ?", Json::array({idOf(row)}));
    for (const SellItem &line : sale.items)
        db.upsert("sales_items", line.toMap(id));
}

void storePurchase(Database &db, const Json &element)
{
    const Buy purchase = Buy::fromServer(element);
    const Json row = purchase.toMap();
    db.upsert("purchases", row);
    const QString id = qs(idOf(row).get<std::string>());
    // Purchase lines carry no id on the server: a second download replaces them.
    db.execute("DELETE FROM purchases_items WHERE invoiceId = ?", Json::array({idOf(row)}));
    for (const BuyItem &line : purchase.items)
        db.upsert("purchases_items", line.toMap(id));
}

void storeUser(Database &db, const Json &element)
{
    User user = User::fromServer(element);
    user.password = PasswordHash::forStorage(user.password);
    db.upsert("users", user.toMap());
}

class ArrayError : public RecordFormatError
{
public:
    ArrayError() : RecordFormatError("the reply is not a JSON array of records") {}
};

} // namespace

const QStringList &tableNames()
{
    static const QStringList names{
        QStringLiteral("users"),    QStringLiteral("items"),    QStringLiteral("categories"),
        QStringLiteral("units"),    QStringLiteral("accounts"), QStringLiteral("financial_periods"),
        QStringLiteral("sessions"), QStringLiteral("sales"),    QStringLiteral("purchases"),
        QStringLiteral("bonds"),    QStringLiteral("stock_movements"),
    };
    return names;
}

bool isDownloadable(const QString &tableName)
{
    return tableNames().contains(tableName);
}

void storeElement(Database &db, const QString &tableName, const Json &element)
{
    if (!element.is_object())
        throw RecordFormatError("a record of the reply is not a JSON object");
    if (tableName == u"users")
        storeUser(db, element);
    else if (tableName == u"items")
        storeItem(db, element);
    else if (tableName == u"categories")
        db.upsert("categories", Category::fromServer(element).toMap());
    else if (tableName == u"units")
        db.upsert("units", Unit::fromServer(element).toMap());
    else if (tableName == u"accounts")
        db.upsert("accounts", Account::fromServer(element).toMap());
    else if (tableName == u"financial_periods")
        db.upsert("financial_periods", FinancialPeriod::fromServer(element).toMap());
    else if (tableName == u"sessions")
        db.upsert("sessions", Session::fromServer(element).toMap());
    else if (tableName == u"sales")
        storeSale(db, element);
    else if (tableName == u"purchases")
        storePurchase(db, element);
    else if (tableName == u"bonds")
        db.upsert("bonds", Bond::fromServer(element).toMap());
    else if (tableName == u"stock_movements")
        db.upsert("stock_movements", StockMovement::fromServer(element).toMap());
    else
        throw RecordFormatError("not a downloadable table: " + tableName.toStdString());
}

int storeFile(Database &db, const QString &tableName, const QString &path)
{
    if (!isDownloadable(tableName))
        throw RecordFormatError("not a downloadable table: " + tableName.toStdString());
    int stored = 0;
    db.transaction([&] {
        std::ifstream in(path.toStdString(), std::ios::binary);
        if (!in)
            throw RecordFormatError("the downloaded table cannot be read back");
        bool sawArray = false;
        // Each element is stored as soon as it is complete and then dropped, so only
        // one record at a time is held in memory.
        Json::parser_callback_t callback = [&](int depth, Json::parse_event_t event, Json &parsed) {
            if (depth == 0) {
                if (event == Json::parse_event_t::array_start)
                    sawArray = true;
                else if (event != Json::parse_event_t::array_end)
                    throw ArrayError();
                return true;
            }
            if (depth == 1) {
                if (event == Json::parse_event_t::object_end) {
                    storeElement(db, tableName, parsed);
                    ++stored;
                    return false;
                }
                if (event == Json::parse_event_t::value || event == Json::parse_event_t::array_end)
                    throw RecordFormatError("a record of the reply is not a JSON object");
            }
            return true;
        };
        try {
            [[maybe_unused]] const Json emptied = Json::parse(in, callback, true);
        } catch (const Json::parse_error &) {
            // The parser's message quotes the reply's text, which may hold a password.
            throw RecordFormatError("the reply is not valid JSON");
        }
        if (!sawArray)
            throw ArrayError();
    });
    return stored;
}

} // namespace TableDownload
